#pragma once
// The orbit model of one satellite: a two-body ellipse whose node and
// perigee drift at the secular J2 rates, with a constant mean motion. The
// sub-satellite point is on a spherical Earth; only the observer's distance
// from the centre uses the flattening. Times are day numbers (days since
// 1921 January 0.0 UTC).
//
//     KeplerClass k;
//     k.ParseTwoLineElement(nameLine, line1, line2);
//     k.SetSiteParameters(lat, lonEast, altitudeMetres, 1.0);
//     k.init(); k.GetSimulationParams(2024, 5, 3, 6, 22, 0); k.CalcPosition();
//     // k.SSPLat, k.theLongitude, k.Azimuth, k.Elevation, k.Range, k.Velocity
//
// CalcPosition gives the state one second before the requested instant and
// Velocity from two evaluations one second apart, so the range rate never
// depends on when the previous computation ran.
#include <QString>

#include <cstdint>
#include <vector>

namespace qm::sat {

class KeplerClass {
public:
    KeplerClass();

    // Fills the model from one element set; returns its NORAD number.
    int64_t ParseTwoLineElement(const QString& nameLine, QString line1, QString line2);
    double GetDay(int64_t year, int64_t month, double day);
    void init();
    // Altitude in metres above the spheroid.
    void SetSiteParameters(double latitude, double longitude, double altitude, double minElevation);
    void GetSimulationParams(int64_t year, int64_t month, int64_t day, double hour, double minute, double second);
    void CalcPosition();
    void GetPrecession();
    double Kepler(double meanAnomaly, double eccentricity) const;
    void GetSubSatPoint();
    void GetBearings();
    static double SQR(double x) { return x * x; }
    void DoPositionCalculation();
    void CalcPositionRange(int64_t count);
    void AddBeaconFreq(double mhz);
    // The present moment (qm::Clock).
    void CalculateCurrentPosition();
    void CalculatePositionRange(int64_t count, int64_t unused) { CalcPositionRange(count); }

    // Sets StartTime from date seconds (seconds since 1904-01-01 UTC) the way
    // GetSimulationParams does from the calendar fields of that second.
    void SetStartDateSeconds(int64_t dateSeconds);

    QString name;
    double EpochDay = 0;
    int64_t EpochYear = 0;
    int64_t MonthDays[13] = {};
    int64_t RefYear = 0;
    double PI = 0;
    double PI2 = 0;
    double RadiansPerDegree = 0;
    int64_t ElementSet = 0;
    double Inclination = 0;
    double Eccentricity = 0;
    double EpochArgPerigee = 0;
    double EpochMeanAnomaly = 0;
    double epochMeanMotion = 0;
    double OrbitalDecay = 0;
    int64_t EpochOrbitNum = 0;
    double perigeePhase = 0;
    double MaxPhase = 0;
    int64_t NumModes = 0;
    double EpochRAAN = 0;
    double SiteLat = 0;
    double SiteLong = 0;
    double SiteAltitude = 0;
    double SiteMinElev = 0;
    double StartTime = 0;
    double StepTime = 0;
    int64_t MinutesPerDay = 0;
    double DegreesPerRadian = 0;
    double SecondsPerDay = 0;
    double HalfSecond = 0;
    double EarthRadius = 0;
    double C = 0;
    double SemiMajorAxis = 0;
    double ReferenceOrbit = 0;
    int64_t PrevDay = 0;
    double PrevTime = 0;
    std::vector<double> BeaconFreq;
    double CurrentTime = 0;
    double AverageMotion = 0;
    double CurrentMotion = 0;
    double CurrentOrbit = 0;
    int64_t OrbitNum = 0;
    double MeanAnomaly = 0;
    double TmpTime = 0;
    double TrueAnomaly = 0;
    double Radius = 0;
    double SSPLat = 0;
    double SSPLong = 0;
    double Velocity = 0;
    double PrevRange = 0;
    double Range = 0;
    int64_t Day = 0;
    int64_t PrevOrbitNum = 0;
    double theLongitude = 0;
    int64_t Phase = 0;
    int64_t PrevVisible = 0;
    int64_t firstTime = 0;
    int64_t loopCount = 0;
    double Azimuth = 0;
    double Elevation = 0;
    std::vector<double> Doppler;
    double RAANPrecession = 0;
    double PerigeePrecession = 0;
    double SiderealSolar = 0;
    double RefSidereal = 0;
    double EarthFlat = 0;
    std::vector<double> latArray;
    std::vector<double> lonArray;
    double arrayStartTime = 0;
    double lastStartTime = 0;
    std::vector<double> elArray;
    int64_t appstepTime = 0;
    QString satType;
    bool SatDisplayOK = false;
    double satAOSTimes = 0;
    double SatMaxEl = 0;
    int64_t noradID = 0;
    bool elementsLoaded = false;
};

// Day number of a date-seconds instant (seconds since 1904-01-01 00:00 UTC).
double dayNumberOfDateSeconds(int64_t dateSeconds);
// Date seconds of now (qm::Clock), whole seconds.
int64_t dateSecondsNow();
inline constexpr int64_t kUnixToDateSeconds = 2082844800;

// Copies the element fields the private models of the track, pass search
// and copies take from a satellite's model (init is run on the target
// first; the site is left to the caller).
void copyElementFields(const KeplerClass& from, KeplerClass& to, bool withDerived);

} // namespace qm::sat
