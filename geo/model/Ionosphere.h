#pragma once
// The F2 layer from the CCIR numerical maps (foF2 and M(3000)F2, Jones and
// Gallet series in modified dip, latitude, longitude and UT) and the IGRF main
// field that gives the modified dip. The data files live in the program's
// resources (ionosphere/ccir11.asc .. ccir22.asc, ionosphere/IGRF14.shc); they
// are read once, checked, and then shared read-only by every thread.
#include "geo/model/FastMath.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace qm::prop::iono {

// Sizes of the map series.
constexpr int kF2Harmonics = 13;   // diurnal terms of foF2 (6 harmonics)
constexpr int kF2Functions = 76;   // geographic functions of foF2
constexpr int kMHarmonics = 9;     // diurnal terms of M(3000)F2 (4 harmonics)
constexpr int kMFunctions = 49;    // geographic functions of M(3000)F2
constexpr int kCcirNumbers = 2 * kF2Harmonics * kF2Functions + 2 * kMHarmonics * kMFunctions; // 2858

// One month of maps, in the file's own order: [solar level][function][harmonic],
// level 0 for R12 = 0 and level 1 for R12 = 100.
struct CcirMonth {
    double f2[2][kF2Functions][kF2Harmonics];
    double m3[2][kMFunctions][kMHarmonics];
};

// Parses a ccirNN.asc text. Throws std::runtime_error naming `name` when the
// text is short, long or holds anything but numbers.
CcirMonth parseCcir(const QByteArray& text, const QString& name);

// IGRF Gauss coefficients (nT) at each epoch of the model.
struct Igrf {
    int maxDegree = 0;
    std::vector<double> epochs;
    // Per epoch, g(n,m) at [n * (maxDegree + 1) + m], h(n,m) likewise.
    std::vector<std::vector<double>> g, h;
};

// Parses an IGRF .shc text; throws std::runtime_error naming `name` when damaged.
Igrf parseIgrf(const QByteArray& text, const QString& name);

// The main field at a point: north, east and down components in nT, in the
// local geodetic frame (WGS84), at `heightKm` above the ellipsoid.
struct FieldVector {
    double north = 0, east = 0, down = 0;
};
FieldVector igrfField(const Igrf& model, double year, double latDeg, double lonDeg, double heightKm);

// Modified dip (Rawer): tan(modip) = I / sqrt(cos(lat)), I the dip in radians.
double modipDegFromDip(double dipRad, double latDeg);

// Modified dip at 300 km computed directly from the field of `year`.
double modipDeg(const Igrf& model, double year, double latDeg, double lonDeg);

// The field epoch of every prediction: the block carries no year.
constexpr double kFieldEpoch = 2025.0;
constexpr double kMapHeightKm = 300.0;

// Everything read from the resources, plus the modified dip and the electron
// gyrofrequency at 300 km on a grid computed once at kFieldEpoch.
class IonosphereData {
public:
    // The shared copy, read from the resources on first use. Throws
    // std::runtime_error with a sentence naming the file when one is missing,
    // short or damaged; a later call tries again.
    static const IonosphereData& shared();

    // Reads the files from a folder (tests); throws like shared().
    static std::unique_ptr<IonosphereData> load(const QString& folder);

    const CcirMonth& month(int month) const { return months_[size_t(month - 1)]; }
    const Igrf& igrf() const { return igrf_; }

    // From the field grid at kFieldEpoch; the modified dip stays within a few
    // hundredths of a degree of the direct value.
    struct GridValues {
        double dipRad;   // magnetic dip at 300 km
        double gyroMHz;  // electron gyrofrequency at 300 km
    };
    GridValues gridAt(double latDeg, double lonDeg) const;

    static constexpr double kGridStepDeg = 1.0;

private:
    IonosphereData() = default;
    void buildGrid();

    std::array<CcirMonth, 12> months_{};
    Igrf igrf_;
    int gridLats_ = 0, gridLons_ = 0;
    std::vector<float> fieldGrid_; // north, east, down (nT) at each node
};

// Inline: the model's hot path builds it into its own code.
inline IonosphereData::GridValues IonosphereData::gridAt(double latDeg, double lonDeg) const
{
    // The field components are smooth everywhere, the dip is not (it peaks in
    // a cone at the dip poles), so the grid holds the components.
    const double y = (std::clamp(latDeg, -90.0, 90.0) + 90) / kGridStepDeg;
    double lon = lonDeg + 180;
    if (!(lon >= 0 && lon < 360.0)) {
        lon = std::fmod(lon, 360.0);
        if (!(lon >= 0))
            lon = std::isfinite(lon) ? lon + 360 : 0.0;
    }
    const double x = lon / kGridStepDeg;
    const int i = std::min(int(y), gridLats_ - 2);
    const int j = std::min(int(x), gridLons_ - 2);
    const double fy = y - i, fx = x - j;
    const float* a = fieldGrid_.data() + (size_t(i) * size_t(gridLons_) + size_t(j)) * 3;
    const float* b = a + size_t(gridLons_) * 3;
    double c[3];
    for (int k = 0; k < 3; ++k) {
        const double top = a[k] + fx * (a[k + 3] - a[k]);
        const double bottom = b[k] + fx * (b[k + 3] - b[k]);
        c[k] = top + fy * (bottom - top);
    }
    const double horizontal2 = c[0] * c[0] + c[1] * c[1];
    GridValues out;
    out.dipRad = fast::atan2(c[2], std::sqrt(horizontal2));
    // Electron gyrofrequency: 2.8 MHz per gauss (1e5 nT).
    out.gyroMHz = 2.8e-5 * std::sqrt(horizontal2 + c[2] * c[2]);
    return out;
}

// The map series mixed for one solar level: [function][harmonic].
struct MixedMonth {
    double f2[kF2Functions][kF2Harmonics];
    double m3[kMFunctions][kMHarmonics];
};
// Both maps saturate above R12 = 150.
void mixSolarLevel(const CcirMonth& month, double r12, MixedMonth& out);

// The diurnal terms at a UT: 1, sin T, cos T, sin 2T, cos 2T, ... with
// T = 15 degrees x UT - 180 degrees.
void diurnalTerms(double utHours, double* terms, int count);

// The geographic functions at a point for both maps.
struct GeoFunctions {
    double f2[kF2Functions];
    double m3[kMFunctions];
};
void geoFunctions(double modipDeg, double latDeg, double lonDeg, GeoFunctions& out);
// The same from the sine of the modified dip and the cosine of the latitude and
// the cosine and sine of the longitude, without trigonometry.
void geoFunctions(double sinModip, double cosLat, double cosLon, double sinLon, GeoFunctions& out);
// sin(modip) from the dip (radians) and cos(latitude).
inline double sinModip(double dipRad, double cosLat)
{
    const double c = cosLat > 0 ? cosLat : 0.0;
    const double n = dipRad * dipRad + c;
    return n > 0 ? dipRad / __builtin_sqrt(n) : 0.0;
}

// A mixed month reduced to one UT: the coefficient of each geographic function.
struct HourSeries {
    double f2[kF2Functions];
    double m3[kMFunctions];
};
void reduceToHour(const MixedMonth& mixed, double utHours, HourSeries& out);

struct F2Values {
    double foF2 = 0;   // MHz
    double m3000 = 0;  // M(3000)F2
};
F2Values evaluate(const HourSeries& series, const GeoFunctions& g);
namespace detail {
// One map's sum: order 0 is a polynomial in x, each order m adds
// c^m (cos(m lon) P(x) + sin(m lon) Q(x)) with the pairs interleaved.
template <int Orders>
inline __attribute__((always_inline)) double mapSum(const double* coef, const int (&degree)[Orders], const double* xp,
                                                    const double* cm, const double* cosM, const double* sinM)
{
    double sum = 0;
    int k = 0;
#pragma GCC unroll 12
    for (int i = 0; i <= degree[0]; ++i)
        sum += coef[k++] * xp[i];
#pragma GCC unroll 9
    for (int m = 1; m < Orders; ++m) {
        double pc = 0, ps = 0;
#pragma GCC unroll 12
        for (int i = 0; i <= degree[m]; ++i) {
            pc += coef[k] * xp[i];
            ps += coef[k + 1] * xp[i];
            k += 2;
        }
        sum += cm[m] * (cosM[m] * pc + sinM[m] * ps);
    }
    return sum;
}
}  // namespace detail

// The same sums without storing the functions (sin modip, cos latitude, cos
// and sin longitude as in geoFunctions). Inline: the model's hot path builds
// it into its own code.
inline F2Values evaluate(const HourSeries& series, double x, double c, double c1, double s1)
{
    static constexpr int kF2Order[9] = {11, 11, 8, 4, 1, 0, 0, 0, 0};
    static constexpr int kMOrder[7] = {6, 7, 5, 2, 1, 0, 0};
    double xp[12], cm[9], cosM[9], sinM[9];
    xp[0] = 1;
    for (int i = 1; i < 12; ++i)
        xp[i] = xp[i - 1] * x;
    cm[0] = 1;
    cosM[0] = 1;
    sinM[0] = 0;
    for (int m = 1; m < 9; ++m) {
        cm[m] = cm[m - 1] * c;
        cosM[m] = cosM[m - 1] * c1 - sinM[m - 1] * s1;
        sinM[m] = sinM[m - 1] * c1 + cosM[m - 1] * s1;
    }
    return {detail::mapSum(series.f2, kF2Order, xp, cm, cosM, sinM), detail::mapSum(series.m3, kMOrder, xp, cm, cosM, sinM)};
}


// A mixed month reduced to one place: the Fourier coefficients of the day.
struct PlaceSeries {
    double f2[kF2Harmonics];
    double m3[kMHarmonics];
};
void reduceToPlace(const MixedMonth& mixed, const GeoFunctions& g, PlaceSeries& out);
F2Values evaluate(const PlaceSeries& series, const double* terms /* kF2Harmonics diurnal terms */);

// foF2 and M(3000)F2 at one point, month, UT and R12, the direct way (tests
// and single calls).
F2Values f2At(const IonosphereData& data, int month, double utHours, double r12, double modipDeg,
              double latDeg, double lonDeg);

}  // namespace qm::prop::iono
