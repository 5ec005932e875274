#include "satellites/core/KeplerClass.h"

#include "base/core/Clock.h"
#include "base/core/TextUtil.h"

#include <cmath>

namespace qm::sat {

namespace {

// Floating-point error can push a cosine a hair outside [-1, 1].
double clampUnit(double x)
{
    if (x > 1)
        return 1;
    if (x < -1)
        return -1;
    if (std::isnan(x))
        return 1;
    return x;
}

// Day number of 1904-01-01 00:00 UTC, the origin of date seconds.
constexpr double kDayNumberOf1904 = -6209;

} // namespace

KeplerClass::KeplerClass()
{
    latArray.assign(6, 0.0);
    lonArray.assign(6, 0.0);
    elArray.assign(6, 0.0);
}

double KeplerClass::GetDay(int64_t year, int64_t month, double day)
{
    double x = day;
    // Whole years counted at once (365 days, 366 when divisible by 4): an
    // element set can hold a year of any size, which a loop would never end.
    const auto floorDiv4 = [](int64_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
    if (year > RefYear)
        x += 365.0 * double(year - RefYear) + double(floorDiv4(year - 1) - floorDiv4(RefYear - 1));
    else if (year < RefYear)
        x -= 365.0 * double(RefYear - year) + double(floorDiv4(RefYear - 1) - floorDiv4(year - 1));
    for (int64_t m = 1; m < month && m <= 12; ++m)
        x += (m == 2 && year % 4 == 0) ? 29 : MonthDays[m - 1];
    return x;
}

void KeplerClass::init()
{
    RefYear = -79;
    PI = 3.14159265;
    PI2 = 6.2831853;
    RadiansPerDegree = PI / 180;
    DegreesPerRadian = 180 / PI;
    MinutesPerDay = 1440;
    SecondsPerDay = 86400;
    HalfSecond = 0.5 / 86400;
    EarthRadius = 6378.16;
    C = 299792.5;
    SiderealSolar = 1.0027379093;
    RefSidereal = 0.27518504;
    EarthFlat = 1 / 298.25;
    static const int64_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < 12; ++i)
        MonthDays[i] = days[i];
}

void KeplerClass::SetSiteParameters(double latitude, double longitude, double altitude, double minElevation)
{
    // init may not have run on a new model; the conversion needs its constant.
    const double rpd = RadiansPerDegree != 0 ? RadiansPerDegree : 3.14159265 / 180;
    SiteLat = latitude * rpd;
    SiteLong = -longitude * rpd;
    SiteAltitude = altitude / 1000.0;   // metres, as the Preferences field says
    SiteMinElev = minElevation * rpd;
}

void KeplerClass::GetSimulationParams(int64_t year, int64_t month, int64_t day, double hour, double minute,
                                      double second)
{
    StartTime = GetDay(year - 2000, month, double(day)) + (hour + minute / 60 + second / 3600) / 24;
    StepTime = 1.0 / double(MinutesPerDay) / 60;
}

void KeplerClass::SetStartDateSeconds(int64_t dateSeconds)
{
    int64_t days = dateSeconds / 86400;
    int64_t sec = dateSeconds % 86400;
    if (sec < 0) {
        sec += 86400;
        --days;
    }
    const double hour = double(sec / 3600), minute = double((sec / 60) % 60), second = double(sec % 60);
    StartTime = (kDayNumberOf1904 + double(days)) + (hour + minute / 60 + second / 3600) / 24;
    StepTime = 1.0 / double(MinutesPerDay) / 60;
}

void KeplerClass::GetPrecession()
{
    const double q = std::pow(EarthRadius / SemiMajorAxis, 3.5);
    const double w = SQR(1 - SQR(Eccentricity));
    const double ci = std::cos(Inclination);
    RAANPrecession = 9.95 * q * ci / w * RadiansPerDegree;
    PerigeePrecession = 4.97 * q * (5 * SQR(ci) - 1) / w * RadiansPerDegree;
}

void KeplerClass::CalcPosition()
{
    if (!elementsLoaded)
        return;
    lastStartTime = StartTime;
    SemiMajorAxis = 331.25 * std::exp(2.0 / 3.0 * std::log(double(MinutesPerDay) / epochMeanMotion));
    GetPrecession();
    ReferenceOrbit = EpochMeanAnomaly / PI2 + double(EpochOrbitNum);
    PrevDay = -10000;
    PrevOrbitNum = -10000;
    // Two evaluations one second apart, so Velocity is the range rate of
    // this instant whatever this object computed before.
    PrevTime = StartTime - 3 * StepTime;
    CurrentTime = StartTime - 2 * StepTime;
    DoPositionCalculation();
    CurrentTime = CurrentTime + StepTime;
    DoPositionCalculation();
    CurrentTime = CurrentTime + StepTime;
    firstTime = 0;
    loopCount = loopCount + 1;
}

double KeplerClass::Kepler(double M, double e) const
{
    double E = M;
    for (int n = 0; n < 200; ++n) {
        const double delta = (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
        E = E - delta;
        if (std::fabs(delta) < 1e-6)
            break;
    }
    double v;
    if (std::fabs(E - PI) < 1e-6)
        v = PI;
    else
        v = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(E / 2));
    if (v < 0)
        v += PI2;
    return v;
}

void KeplerClass::GetSubSatPoint()
{
    const double dt = CurrentTime - EpochDay;
    const double argPerigee = dt * PerigeePrecession + EpochArgPerigee;
    const double u = argPerigee + TrueAnomaly;
    SSPLat = std::asin(clampUnit(std::sin(Inclination) * std::sin(u)));
    const double node = EpochRAAN - dt * RAANPrecession;
    double lambda = std::acos(clampUnit(std::cos(u) / std::cos(SSPLat)));
    const bool positive = (Inclination > PI / 2 && SSPLat < 0) || (Inclination < PI / 2 && SSPLat > 0);
    if (!positive)
        lambda = -lambda;
    const double alpha = node + lambda;
    const double theta = PI2 * (CurrentTime * SiderealSolar + RefSidereal);
    const double x = -(alpha - theta);
    SSPLong = x - PI2 * std::floor(x / PI2);
}

void KeplerClass::GetBearings()
{
    const double cb = std::sin(SiteLat) * std::sin(SSPLat)
        + std::cos(SiteLat) * std::cos(SSPLat) * std::cos(SiteLong - SSPLong);
    const double sb = std::sqrt(std::max(0.0, 1 - cb * cb));
    Azimuth = std::acos(clampUnit((std::sin(SSPLat) - std::sin(SiteLat) * cb) / std::cos(SiteLat) / sb));
    double d = SiteLong - SSPLong;
    if (d < -PI)
        d += PI2;
    if (d > PI)
        d -= PI2;
    if (d < 0)
        Azimuth = PI2 - Azimuth;
    const double rho = (1 - EarthFlat / 2 + EarthFlat / 2 * std::cos(2 * SiteLat)) * EarthRadius + SiteAltitude;
    Elevation = std::atan((Radius * cb - rho) / (Radius * sb));
    Range = std::sqrt(Radius * Radius + rho * rho - 2 * Radius * rho * cb);
}

void KeplerClass::DoPositionCalculation()
{
    AverageMotion = CurrentMotion = epochMeanMotion;
    SemiMajorAxis = 331.25 * std::exp(2.0 / 3.0 * std::log(double(MinutesPerDay) / epochMeanMotion));
    CurrentOrbit = (CurrentTime - EpochDay) * AverageMotion + ReferenceOrbit;
    OrbitNum = int64_t(CurrentOrbit);
    MeanAnomaly = (CurrentOrbit - double(OrbitNum)) * PI2;
    TmpTime = CurrentTime;
    TrueAnomaly = Kepler(MeanAnomaly, Eccentricity);
    Radius = SemiMajorAxis * (1 - SQR(Eccentricity)) / (1 + Eccentricity * std::cos(TrueAnomaly));
    GetSubSatPoint();
    PrevRange = Range;
    GetBearings();
    Velocity = (Range - PrevRange) / ((CurrentTime - PrevTime) * SecondsPerDay);
    Day = int64_t(std::floor(CurrentTime + HalfSecond));
    PrevOrbitNum = OrbitNum;
    PrevDay = Day;
    for (size_t k = 0; k < BeaconFreq.size() && k < Doppler.size(); ++k)
        Doppler[k] = -BeaconFreq[k] * Velocity / C;
    theLongitude = 360 - SSPLong * DegreesPerRadian;
    double phase = std::trunc(MeanAnomaly / PI2 * MaxPhase + perigeePhase);
    if (MaxPhase > 0) {
        while (phase < 0)
            phase += MaxPhase;
        while (phase >= MaxPhase)
            phase -= MaxPhase;
    }
    Phase = int64_t(phase);
    PrevVisible = 1;
    PrevTime = CurrentTime;
    CurrentTime = TmpTime;
    if (theLongitude > 180)
        theLongitude -= 360;
}

void KeplerClass::CalcPositionRange(int64_t count)
{
    SemiMajorAxis = 331.25 * std::exp(2.0 / 3.0 * std::log(double(MinutesPerDay) / epochMeanMotion));
    GetPrecession();
    ReferenceOrbit = EpochMeanAnomaly / PI2 + double(EpochOrbitNum);
    PrevDay = -10000;
    PrevOrbitNum = -10000;
    PrevTime = StartTime - 2 * StepTime;
    CurrentTime = StartTime - StepTime;
    for (int i = 0; i < 2; ++i) {
        DoPositionCalculation();
        CurrentTime = CurrentTime + double(appstepTime) * StepTime;
    }
    const size_t n = count > 0 ? size_t(count) : 0;
    latArray.assign(n + 1, 0.0);
    lonArray.assign(n + 1, 0.0);
    elArray.assign(n + 1, 0.0);
    arrayStartTime = CurrentTime;
    for (size_t j = 0; j < n; ++j) {
        DoPositionCalculation();
        latArray[j] = SSPLat * DegreesPerRadian;
        lonArray[j] = theLongitude;
        elArray[j] = Elevation * DegreesPerRadian;
        CurrentTime = CurrentTime + double(appstepTime) * StepTime;
    }
    firstTime = 0;
    loopCount = loopCount + 1;
}

void KeplerClass::AddBeaconFreq(double mhz)
{
    BeaconFreq.push_back(mhz * 1000000);
    Doppler.push_back(0);
}

void KeplerClass::CalculateCurrentPosition()
{
    const QDateTime now = qm::Clock::nowUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    init();
    GetSimulationParams(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    CalcPosition();
}

int64_t KeplerClass::ParseTwoLineElement(const QString& nameLine, QString line1, QString line2)
{
    line1.chop(1);
    line2.chop(1);
    init();
    auto from = [](const QString& line, int column) { return line.mid(column - 1); };
    noradID = qm::leadingInteger(from(line2, 3));
    name = nameLine;
    line1 += QLatin1Char(' ');
    line2 += QLatin1Char(' ');
    const double epoch = qm::leadingNumber(from(line1, 19));
    const int64_t yy = qm::wholeNumber(epoch / 1000);
    const double dayOfYear = epoch - 1000.0 * double(yy);
    EpochYear = yy;
    EpochDay = GetDay(yy, 1, dayOfYear);
    ElementSet = qm::leadingInteger(from(line1, 65));
    Inclination = qm::leadingNumber(from(line2, 9)) * RadiansPerDegree;
    EpochRAAN = qm::leadingNumber(from(line2, 18)) * RadiansPerDegree;
    Eccentricity = qm::leadingNumber(QStringLiteral("0.") + from(line2, 27));
    EpochArgPerigee = qm::leadingNumber(from(line2, 35)) * RadiansPerDegree;
    EpochMeanAnomaly = qm::leadingNumber(from(line2, 44)) * RadiansPerDegree;
    epochMeanMotion = qm::leadingNumber(from(line2, 53));
    OrbitalDecay = qm::leadingNumber(from(line1, 34));
    EpochOrbitNum = qm::leadingInteger(from(line2, 64));
    perigeePhase = 0;
    MaxPhase = 360;
    NumModes = 0;
    elementsLoaded = true;
    return noradID;
}

double dayNumberOfDateSeconds(int64_t dateSeconds)
{
    return kDayNumberOf1904 + double(dateSeconds) / 86400.0;
}

int64_t dateSecondsNow() { return qm::Clock::nowUtc().toSecsSinceEpoch() + kUnixToDateSeconds; }

void copyElementFields(const KeplerClass& s, KeplerClass& t, bool withDerived)
{
    t.appstepTime = s.appstepTime;
    t.init();
    t.noradID = s.noradID;
    t.name = s.name;
    t.EpochDay = s.EpochDay;
    t.EpochYear = s.EpochYear;
    t.ElementSet = s.ElementSet;
    t.Inclination = s.Inclination;
    t.EpochRAAN = s.EpochRAAN;
    t.Eccentricity = s.Eccentricity;
    t.EpochArgPerigee = s.EpochArgPerigee;
    t.MeanAnomaly = s.MeanAnomaly;
    t.epochMeanMotion = s.epochMeanMotion;
    t.OrbitalDecay = s.OrbitalDecay;
    t.EpochOrbitNum = s.EpochOrbitNum;
    t.AverageMotion = s.AverageMotion;
    t.CurrentMotion = s.CurrentMotion;
    t.CurrentOrbit = s.CurrentOrbit;
    t.CurrentTime = s.CurrentTime;
    t.Day = s.Day;
    t.EpochMeanAnomaly = s.EpochMeanAnomaly;
    if (withDerived) {
        t.MinutesPerDay = s.MinutesPerDay;
        t.perigeePhase = s.perigeePhase;
        t.PerigeePrecession = s.PerigeePrecession;
        t.Phase = s.Phase;
        t.RAANPrecession = s.RAANPrecession;
        t.ReferenceOrbit = s.ReferenceOrbit;
        t.RefYear = s.RefYear;
        t.SemiMajorAxis = s.SemiMajorAxis;
        t.TrueAnomaly = s.TrueAnomaly;
        t.OrbitNum = s.OrbitNum;
        t.Radius = s.Radius;
        t.RefSidereal = s.RefSidereal;
    } else {
        t.perigeePhase = 0;
    }
    t.MaxPhase = 360;
    t.NumModes = 0;
    t.elementsLoaded = true;
}

} // namespace qm::sat
