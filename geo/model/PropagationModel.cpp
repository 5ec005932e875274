#include "geo/model/PropagationModel.h"

#include "geo/model/FastMath.h"
#include "geo/model/Ionosphere.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>

namespace qm::prop {
namespace {

namespace iono = qm::prop::iono;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kEarthRadiusKm = 6371.2;

// Virtual reflection heights that set the hop geometry and the hop count.
// They are fixed so that the hop count depends on the path length alone.
constexpr double kHeightE = 110.0;
constexpr double kHeightF2 = 320.0;
constexpr double kHeightD = 100.0;          // where the ray crosses the absorbing D region
constexpr double kMinElevation = 3.0 * kDeg; // lowest useful take-off angle

// F2 control points: the midpoint up to 4000 km, else 2000 km in from each end.
constexpr double kSingleControlKm = 4000.0;
constexpr double kEndControlKm = 2000.0;

// Losses that the power budget adds besides spreading and absorption.
constexpr double kGroundLossPerExtraHopDb = 2.0;
constexpr double kExcessSystemLossDb = 8.72;

// Geomagnetic north pole of a centred dipole (recent epochs).
constexpr double kPoleLat = 80.7 * kDeg;
constexpr double kPoleLon = -72.7 * kDeg;

// Electron gyrofrequency at the magnetic equator on the ground, MHz.
constexpr double kGyroEquatorMHz = 0.84;

double clampD(double v, double lo, double hi)
{
    if (!std::isfinite(v))
        return lo;
    return std::min(std::max(v, lo), hi);
}

double wrapLonDeg(double lon)
{
    if (!std::isfinite(lon))
        return 0.0;
    if (lon >= -180.0 && lon < 180.0)
        return lon;
    lon = std::fmod(lon + 180.0, 360.0);
    if (lon < 0)
        lon += 360.0;
    return lon - 180.0;
}

// ---- spherical geometry -------------------------------------------------

struct GeoPoint {
    double lat; // radians
    double lon; // radians
};

// Points of the sphere as unit vectors: distances along a great circle, solar
// zenith angles and dipole latitudes then need no trigonometry per point.
struct Vec3 {
    double x, y, z;
};
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 toVec(GeoPoint p)
{
    const fast::SinCos lat = fast::sinCos(p.lat), lon = fast::sinCos(p.lon);
    return {lat.cos * lon.cos, lat.cos * lon.sin, lat.sin};
}

GeoPoint toGeo(Vec3 v)
{
    return {fast::asin(v.z), fast::atan2(v.y, v.x)};
}

// A map asks for many paths from one home: keep its vector.
Vec3 homeVec(GeoPoint a)
{
    thread_local GeoPoint last{1e9, 1e9};
    thread_local Vec3 vec{};
    if (a.lat != last.lat || a.lon != last.lon) {
        last = a;
        vec = toVec(a);
    }
    return vec;
}

// The great circle from A to B, walked by fraction of its length.
class GreatCircle {
public:
    GreatCircle(GeoPoint a, GeoPoint b) : a_(homeVec(a))
    {
        // A map goes row by row: the latitude of B repeats.
        thread_local double lastLat = 1e9;
        thread_local fast::SinCos lat{};
        if (b.lat != lastLat) {
            lastLat = b.lat;
            lat = fast::sinCos(b.lat);
        }
        const fast::SinCos lon = fast::sinCos(b.lon);
        const Vec3 bv{lat.cos * lon.cos, lat.cos * lon.sin, lat.sin};
        const double c = std::clamp(dot(a_, bv), -1.0, 1.0);
        Vec3 u = bv - a_ * c;
        double n = std::sqrt(dot(u, u));
        if (n < 1e-12) {
            // Same place or the antipode: any direction will do; take east.
            u = {-std::sin(a.lon), std::cos(a.lon), 0.0};
            n = 1.0;
        }
        u_ = u * (1.0 / n);
        angle_ = fast::atan2(n, c);
        sinAngle_ = n;
        cosAngle_ = c;
    }

    double lengthKm() const { return angle_ * kEarthRadiusKm; }

    // Direction of the path at A (unit tangent vector).
    Vec3 startDirection() const { return u_; }
    Vec3 start() const { return a_; }

    Vec3 vecAt(double fraction) const
    {
        const fast::SinCos d = fast::sinCos(angle_ * fraction);
        return a_ * d.cos + u_ * d.sin;
    }
    GeoPoint at(double fraction) const { return toGeo(vecAt(fraction)); }

    // The midpoint, by the half-angle formulas.
    Vec3 midpoint() const
    {
        const double c = std::sqrt(std::max(0.0, (1 + cosAngle_) / 2)), s = std::sqrt(std::max(0.0, (1 - cosAngle_) / 2));
        return a_ * c + u_ * s;
    }

    // The point `fromEnd` (sine and cosine of its angle) back from B towards A.
    Vec3 fromEnd(fast::SinCos back) const
    {
        // B and the direction of travel there, without trigonometry.
        const Vec3 b = a_ * cosAngle_ + u_ * sinAngle_;
        const Vec3 t = u_ * cosAngle_ - a_ * sinAngle_;
        return b * back.cos - t * back.sin;
    }

    // |sin| of the path's angle at the centre.
    double sinAngle() const { return sinAngle_; }

    // Calls f(point) at count points from `fromKm`, `stepKm` apart, then at
    // count points from stepKm - fromKm: both ends of every hop, where its ray
    // crosses a layer `fromKm` in from the hop's ends.
    // Angles come as their sines and cosines.
    template <typename F>
    void walkHopEnds(fast::SinCos d0, fast::SinCos step, int count, F&& f) const
    {
        walk(d0, step, count, f);
        // The second start, step - d0, by the difference formulas.
        walk({step.sin * d0.cos - step.cos * d0.sin, step.cos * d0.cos + step.sin * d0.sin}, step, count, f);
    }

private:
    template <typename F>
    void walk(fast::SinCos d0, fast::SinCos step, int count, F& f) const
    {
        Vec3 p = a_ * d0.cos + u_ * d0.sin;
        Vec3 q = u_ * d0.cos - a_ * d0.sin; // direction of travel
        for (int i = 0; i < count; ++i) {
            f(p);
            const Vec3 next = p * step.cos + q * step.sin;
            q = q * step.cos - p * step.sin;
            p = next;
        }
    }

public:

    // Cosine of the angle between the path's plane and the meridian plane at
    // a point of the path: 1 east-west, 0 north-south.
    double eastWestness(Vec3 p) const
    {
        // The path's direction at p is along the normal n x p; its east part
        // is (n x p) . east.
        const Vec3 n = cross(a_, u_);
        const Vec3 t = cross(n, p);
        const double h = std::sqrt(p.x * p.x + p.y * p.y);
        if (h < 1e-12)
            return 0.0;
        const Vec3 east{-p.y / h, p.x / h, 0.0};
        return std::min(1.0, std::abs(dot(t, east)));
    }

private:
    static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

    Vec3 a_;
    Vec3 u_;
    double angle_ = 0;
    double sinAngle_ = 0, cosAngle_ = 1;
};

// Longest hop for a reflection height at the lowest take-off angle.
double maxHopKm(double heightKm)
{
    const double r = kEarthRadiusKm;
    const double incidence = std::asin(r * std::cos(kMinElevation) / (r + heightKm));
    return 2 * r * (kPi / 2 - kMinElevation - incidence);
}

const double kMaxHopF2Km = maxHopKm(kHeightF2);
const double kMaxHopEKm = maxHopKm(kHeightE);

// Secant of the incidence angle at the E-layer height of a hop of groundKm
// reflected at the F2 height (what E-layer screening needs).
double secAtEForF2Hop(double groundKm)
{
    const double r = kEarthRadiusKm;
    const fast::SinCos half = fast::sinCos(groundKm / (2 * r));
    const double up = half.cos - r / (r + kHeightF2), across = half.sin;
    const double cosElev = across / std::sqrt(up * up + across * across);
    const double sinAtE = r * cosElev / (r + kHeightE);
    return 1.0 / std::sqrt(std::max(1.0 - sinAtE * sinAtE, 1e-6));
}

// The angle at the earth's centre from a hop's end to where its ray, leaving at
// elevation e, meets the height where its incidence has sine sinAtHeight:
// (pi/2 - e) - asin(sinAtHeight), by the difference formulas; kept between 0
// and half the hop (sine and cosine of that half given).
fast::SinCos angleToHeight(double sinElev, double cosElev, double sinAtHeight, fast::SinCos halfHop)
{
    const double s = std::min(sinAtHeight, 1.0), c = std::sqrt(std::max(0.0, 1 - s * s));
    const fast::SinCos a{cosElev * c - sinElev * s, sinElev * c + cosElev * s};
    if (a.sin < 0)
        return {0.0, 1.0};
    if (a.sin * halfHop.cos > a.cos * halfHop.sin) // beyond the middle of the hop
        return halfHop;
    return a;
}

// Twice an angle.
fast::SinCos doubled(fast::SinCos a)
{
    return {2 * a.sin * a.cos, (a.cos - a.sin) * (a.cos + a.sin)};
}

// One hop of ground length d reflected at virtual height h.
struct Hop {
    double secAtLayer;  // secant of the incidence angle at the reflection height
    double secAtD;      // secant of the incidence angle in the D region
    double secAtE;      // secant of the incidence angle at the E-layer height
    double slantKm;     // ray length of the hop
    fast::SinCos toD;   // angle from a hop end to where the ray meets the D region (at most half the hop)
    fast::SinCos angle; // angle of the whole hop
};

Hop hopGeometry(double groundKm, double heightKm)
{
    const double r = kEarthRadiusKm;
    const fast::SinCos half = fast::sinCos(groundKm / (2 * r));
    const double up = half.cos - r / (r + heightKm);
    const double toRay = 1.0 / std::sqrt(up * up + half.sin * half.sin);
    const double cosElev = half.sin * toRay, sinElev = up * toRay;
    const double sinAtLayer = r * cosElev / (r + heightKm);
    const double sinAtD = r * cosElev / (r + kHeightD);
    const double sinAtE = r * cosElev / (r + kHeightE);
    // sin^2 of a quarter hop, (1 - cos)/2 written so that short hops keep precision.
    const double sinQuarter2 = half.sin * half.sin / (2 * (1 + half.cos));
    // Half the hop as a straight ray.
    const double halfSlant = std::sqrt(heightKm * heightKm + 4 * r * (r + heightKm) * sinQuarter2);
    Hop hop;
    hop.secAtLayer = 1.0 / std::sqrt(std::max(1.0 - sinAtLayer * sinAtLayer, 1e-6));
    hop.secAtD = 1.0 / std::sqrt(std::max(1.0 - sinAtD * sinAtD, 1e-6));
    hop.secAtE = 1.0 / std::sqrt(std::max(1.0 - sinAtE * sinAtE, 1e-6));
    hop.slantKm = 2 * halfSlant;
    hop.toD = angleToHeight(sinElev, cosElev, sinAtD, half);
    hop.angle = doubled(half);
    return hop;
}

// ---- sun ------------------------------------------------------------------

// Solar declination for a day of the year (radians); good to a few tenths of a degree.
double solarDeclination(int month, int day)
{
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int dayOfYear = kDaysBefore[month - 1] + day;
    return -23.44 * kDeg * std::cos(2 * kPi / 365.0 * (dayOfYear + 10));
}

struct Sun {
    double sinDecl;
    double cosDecl;
    double tanDecl;
    double decl;
    double utHours;
    Vec3 toward; // unit vector to the subsolar point

    Sun(double declination, double ut) : sinDecl(std::sin(declination)), cosDecl(std::cos(declination)),
        tanDecl(std::tan(declination)), decl(declination), utHours(ut)
    {
        const double subsolarLon = (12.0 - ut) * 15.0 * kDeg;
        toward = {cosDecl * std::cos(subsolarLon), cosDecl * std::sin(subsolarLon), sinDecl};
    }

    // Cosine of the solar zenith angle at a place.
    double cosZenith(GeoPoint p) const
    {
        const double hourAngle = (utHours - 12.0) * 15.0 * kDeg + p.lon;
        return std::sin(p.lat) * sinDecl + std::cos(p.lat) * cosDecl * std::cos(hourAngle);
    }
    double cosZenith(Vec3 p) const { return dot(p, toward); }
    double zenithDeg(GeoPoint p) const { return std::acos(std::clamp(cosZenith(p), -1.0, 1.0)) / kDeg; }
};

// Hours since sunset or until sunrise, whichever is nearer, at a place in the
// dark (latitude by its sine and cosine, longitude in radians).
double hoursFromDaylight(double sinLat, double cosLat, double lon, const Sun& sun)
{
    const double tanLat = sinLat / std::max(cosLat, 1e-16);
    const double cosSunsetHa = std::clamp(-tanLat * sun.tanDecl, -1.0, 1.0);
    const double sunsetHa = fast::acos(cosSunsetHa); // 0 in polar night
    // The hour angle brought into -pi..pi.
    const double x = (sun.utHours - 12.0) * 15.0 * kDeg + lon;
    constexpr double kShift = 6755399441055744.0;
    const double turns = (x * (0.5 / kPi) + kShift) - kShift;
    const double ha = x - turns * (2 * kPi);
    return std::max(0.0, (std::abs(ha) - sunsetHa) / (15.0 * kDeg));
}

const Vec3 kDipolePole = toVec({kPoleLat, kPoleLon});

// Electron gyrofrequency at a height for a centred dipole field.
double gyroFrequencyMHz(Vec3 p, double heightKm = kHeightD)
{
    const double s = dot(p, kDipolePole); // sine of the geomagnetic latitude
    const double q = kEarthRadiusKm / (kEarthRadiusKm + heightKm);
    return kGyroEquatorMHz * q * q * q * std::sqrt(1 + 3 * s * s);
}

// ---- layers ---------------------------------------------------------------

// E-layer critical frequency, ITU-R P.1239 closed form (Muggleton): foE^4 = A B C D.
// The product B C D of season, latitude and time of day, at a place given by
// sin and cos of its latitude and its longitude, with cos chi of the sun there.
double eLayerShape(double sinLat, double cosLat, double lon, double cosChi, const Sun& sun)
{
    const double absSinLat = std::abs(sinLat);
    constexpr double kSin12 = 0.20791169081775931, kSin32 = 0.52991926423320490;
    // Noon zenith angle |lat - decl|, at most 80 degrees.
    constexpr double kCos80 = 0.17364817766693033;
    const double cosNoon = std::max(cosLat * sun.cosDecl + sinLat * sun.sinDecl, kCos80);
    double m, x, y;
    if (absSinLat <= kSin32) {
        m = -1.93 + 1.92 * cosLat;
        x = 23;
        y = 116;
    } else {
        m = 0.11 - 0.49 * cosLat;
        x = 92;
        y = 35;
    }
    const double c = x + y * cosLat;
    const double pExp = absSinLat <= kSin12 ? 1.31 : 1.2;
    constexpr double kCos73 = 0.29237170472273677;
    constexpr double kLn0072 = -2.6310891599660815; // night values 0.072^p
    constexpr double kLnNight12 = 1.2 * kLn0072, kLnNight131 = 1.31 * kLn0072;
    // By day B D is cosNoon^m cosChi^p, one exponential.
    if (cosChi >= kCos73)
        return fast::exp(m * fast::log(cosNoon) + pExp * fast::log(cosChi)) * c;
    const double lnB = m * fast::log(cosNoon);
    if (cosChi >= 0) {
        // Near sunset the layer outlives the geometric cosine.
        const double chi = fast::acos(cosChi) / kDeg;
        const double c2 = (chi - 50) * (chi - 50), c4 = c2 * c2;
        const double shift = 6.27e-13 * c4 * c4;
        return fast::exp(lnB + pExp * fast::log(fast::cos((chi - shift) * kDeg))) * c;
    }
    // After sunset it decays by a factor e^-1.4 an hour (before sunrise alike).
    return fast::exp(lnB + (pExp > 1.25 ? kLnNight131 : kLnNight12) - 1.4 * hoursFromDaylight(sinLat, cosLat, lon, sun)) * c;
}

double foEFromShape(double shape, double flux)
{
    const double a = 1 + 0.0094 * (flux - 66);
    const double nightFloor = 0.004 * (1 + 0.021 * flux) * (1 + 0.021 * flux);
    return std::sqrt(std::sqrt(std::max(a * shape, nightFloor)));
}

double criticalFrequencyE(GeoPoint p, const Sun& sun, double flux)
{
    return foEFromShape(eLayerShape(std::sin(p.lat), std::cos(p.lat), p.lon, sun.cosZenith(p), sun), flux);
}

double criticalFrequencyE(Vec3 v, const Sun& sun, double flux)
{
    return foEFromShape(eLayerShape(v.z, std::sqrt(v.x * v.x + v.y * v.y), fast::atan2(v.y, v.x), sun.cosZenith(v), sun),
                        flux);
}

// ---- F2 layer ----------------------------------------------------------------
//
// foF2 and M(3000)F2 from the CCIR numerical maps (Ionosphere.h). The series of
// one month and solar level, and its reduction to one UT, are shared by every
// point of a map and every frequency of a chart, so each thread keeps the last
// ones it made.

class SeriesCache {
public:
    const iono::MixedMonth& mixed(int month, int flux, double r12)
    {
        if (month != month_ || flux != flux_) {
            if (!mixed_)
                mixed_ = std::make_unique<iono::MixedMonth>();
            iono::mixSolarLevel(iono::IonosphereData::shared().month(month), r12, *mixed_);
            month_ = month;
            flux_ = flux;
            for (bool& v : hourValid_)
                v = false;
        }
        return *mixed_;
    }

    const iono::HourSeries& hour(int month, int flux, double r12, int hour)
    {
        const iono::MixedMonth& m = mixed(month, flux, r12);
        if (!hourValid_[hour]) {
            iono::reduceToHour(m, hour, hours_[hour]);
            hourValid_[hour] = true;
        }
        return hours_[hour];
    }

private:
    int month_ = -1;
    int flux_ = -1;
    std::unique_ptr<iono::MixedMonth> mixed_;
    iono::HourSeries hours_[24];
    bool hourValid_[24] = {};
};

SeriesCache& seriesCache()
{
    thread_local SeriesCache cache;
    return cache;
}

// The diurnal terms of the maps at each whole UT hour.
struct DiurnalTable {
    double terms[24][iono::kF2Harmonics];
    DiurnalTable()
    {
        for (int h = 0; h < 24; ++h)
            iono::diurnalTerms(h, terms[h], iono::kF2Harmonics);
    }
};
const DiurnalTable kDiurnal;

// The part of the F2 basic MUF that depends on the control point only
// (ITU-R P.1240): B, the longest hop dmax and the distance factor at 3000 km.
struct F2Profile {
    double foF2, b, dmax, c3000, gyroMHz;
};

double distanceFactor(double z)
{
    return 0.74 + z * (-0.591 + z * (-0.424 + z * (-0.090 + z * (0.088 + z * (0.181 + z * 0.096)))));
}

F2Profile f2Profile(double foF2, double m3000, double foE, double gyroMHz)
{
    const double x = std::max(foF2 / std::max(foE, 1e-3), 2.0);
    const double b = m3000 - 0.124 + (m3000 * m3000 - 4) * (0.0215 + 0.005 * fast::sin(7.854 / x - 1.9635));
    const double x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
    const double dmax = std::clamp(4780 + (12610 + 2140 / x2 - 49720 / x4 + 688900 / x6) * (1 / b - 0.303),
                                   1000.0, 4000.0);
    return {foF2, b, dmax, distanceFactor(1 - 6000 / dmax), gyroMHz};
}

// The F2 basic MUF for a hop of groundKm: the distance factor grows from 0 at
// vertical incidence (where the MUF is foF2 + fH/2) to that of the longest
// hop, dmax, which is at most 4000 km and also limits the hop.
double f2BasicMuf(const F2Profile& p, double groundKm)
{
    const double d = std::clamp(groundKm, 0.0, p.dmax);
    const double cd = distanceFactor(1 - 2 * d / p.dmax);
    return (1 + cd / p.c3000 * (p.b - 1)) * p.foF2 + p.gyroMHz / 2 * (1 - d / p.dmax);
}

double f2BasicMuf(double foF2, double m3000, double foE, double gyroMHz, double groundKm)
{
    return f2BasicMuf(f2Profile(foF2, m3000, foE, gyroMHz), groundKm);
}

constexpr double kLongReflectionKm = 300.0; // reflection height of the long-path geometry

// What the F2 MUF needs at a control point.
struct F2Control {
    GeoPoint p;        // (not set on controls from the shared ring: nothing reads them there)
    Vec3 v;
    double foE;        // at the flux as given: the E layer that screens
    F2Profile profile; // of the F2 MUF: foF2, M(3000)F2 and foE at the saturated flux
    double gyroLongMHz; // dipole gyrofrequency at the long-path reflection height
    // The noon and lowest basic MUF of the day (long paths), when already known.
    bool dayKnown = false;
    double noonMuf = 0, minMuf = 0;
};

// The flux of R12 = 150, where the maps saturate; the shape of the profile under
// the F2 peak (foF2/foE in the MUF) saturates with them.
constexpr double kSaturationFlux = 63.7 + 0.728 * 150 + 0.00089 * 150 * 150;

double f2BasicMuf(const F2Control& c, double groundKm)
{
    return f2BasicMuf(c.profile, groundKm);
}

// ---- losses ---------------------------------------------------------------

// George's absorption index for one passage through the D region.
// Its dependence on the sun, max(cos^1.3(0.881 chi), 0.02), tabulated over cos chi
// (smooth there, so linear steps of 1/1024 keep it to about 1e-6).
class SunFactorTable {
public:
    SunFactorTable()
    {
        for (int i = 0; i <= kSteps; ++i) {
            const double cosChi = -1.0 + 2.0 * i / kSteps;
            const double c = std::cos(0.881 * std::acos(cosChi));
            values_[i] = std::max(std::pow(std::max(c, 0.0), 1.3), 0.02);
        }
    }
    double operator()(double cosChi) const
    {
        const double x = (std::clamp(cosChi, -1.0, 1.0) + 1.0) * (kSteps / 2.0);
        const int i = std::min(int(x), kSteps - 1);
        return values_[i] + (x - i) * (values_[i + 1] - values_[i]);
    }

private:
    static constexpr int kSteps = 2048;
    double values_[kSteps + 1];
};
const SunFactorTable kSunFactor;

double absorptionIndex(double cosChi, double sunspots)
{
    return (1 + 0.0037 * sunspots) * kSunFactor(cosChi);
}

struct ModeResult {
    double powerDbw;
    double mufMHz;
    int hops;
    Layer layer;
};

struct PathContext {
    GreatCircle path;
    double distanceKm;
    Sun sun;
    double sunspots;
    double flux;
    double freqMHz;
    double txDbw;
    int month;
    int day;
    int fluxKey; // the flux as given, the key of the cached map series
    double log10Freq;
};

// The ionosphere at a control point: what the F2 MUF and the screening need.
struct ControlValues {
    double foF2, m3000, foE, foEProfile, gyroMHz;
};

ControlValues controlValues(const PathContext& ctx, Vec3 at, GeoPoint p)
{
    ControlValues c;
    const auto field = iono::IonosphereData::shared().gridAt(p.lat / kDeg, p.lon / kDeg);
    const double cosLat = std::sqrt(at.x * at.x + at.y * at.y);
    const double cosLon = cosLat > 1e-12 ? at.x / cosLat : 1.0, sinLon = cosLat > 1e-12 ? at.y / cosLat : 0.0;
    const iono::F2Values v = iono::evaluate(seriesCache().hour(ctx.month, ctx.fluxKey, ctx.sunspots, int(ctx.sun.utHours)),
                                            iono::sinModip(field.dipRad, cosLat), cosLat, cosLon, sinLon);
    c.foF2 = std::max(v.foF2, 0.1);
    c.m3000 = std::max(v.m3000, 1.0);
    const double shape = eLayerShape(at.z, cosLat, p.lon, ctx.sun.cosZenith(at), ctx.sun);
    c.foE = foEFromShape(shape, ctx.flux);
    c.foEProfile = ctx.flux > kSaturationFlux ? foEFromShape(shape, kSaturationFlux) : c.foE;
    c.gyroMHz = field.gyroMHz;
    return c;
}

F2Control makeControl(Vec3 at, GeoPoint p, const ControlValues& v)
{
    F2Control c;
    c.p = p;
    c.v = at;
    c.foE = v.foE;
    c.profile = f2Profile(v.foF2, v.m3000, v.foEProfile, v.gyroMHz);
    c.gyroLongMHz = gyroFrequencyMHz(at, kLongReflectionKm);
    return c;
}

F2Control f2ControlAt(const PathContext& ctx, Vec3 at)
{
    const GeoPoint p = toGeo(at);
    return makeControl(at, p, controlValues(ctx, at, p));
}

// sin and cos of 2000 km at the centre of the earth.
const fast::SinCos kEndControlAngle = fast::sinCos(kEndControlKm / kEarthRadiusKm);

// Power for a mode of `hops` equal hops off a layer, given that mode's MUF.
double modePowerDbw(const PathContext& ctx, const Hop& hop, int hops, double mufMHz, Layer layer)
{
    const double f = ctx.freqMHz;

    // D-region absorption: both passages of every hop, each at its own sun.
    double absorption = 0.0;
    double gyroSum = 0.0;
    double indexSum = 0.0;
    auto passage = [&](Vec3 p) {
        indexSum += absorptionIndex(ctx.sun.cosZenith(p), ctx.sunspots);
        gyroSum += gyroFrequencyMHz(p);
    };
    ctx.path.walkHopEnds(hop.toD, hop.angle, hops, passage);
    const double gyro = gyroSum / (2 * hops);
    const double perUnitIndex = 677.2 * hop.secAtD / (fast::pow(f + gyro, 1.98) + 10.2);
    absorption = perUnitIndex * indexSum / 2; // mean index of the two passages, per hop

    const double spreading = 32.45 + 20 * (ctx.log10Freq + fast::log10(hops * hop.slantKm));

    double aboveMuf = 0.0;
    if (f > mufMHz) {
        const double over = f / mufMHz - 1;
        aboveMuf = layer == Layer::E ? 130 * over * over : 36 * std::sqrt(over);
    }
    const double ground = kGroundLossPerExtraHopDb * (hops - 1);
    return ctx.txDbw - (spreading + absorption + aboveMuf + ground + kExcessSystemLossDb);
}

// ---- long paths -----------------------------------------------------------
//
// Beyond 9000 km single modes no longer describe the signal; ITU-R P.533 uses
// an empirical field-strength formula instead, between a lower reference
// frequency set by D-region absorption and an upper one set by the basic MUF.
// From 7000 to 9000 km the two methods are blended in dB.

constexpr double kLongPathFromKm = 7000.0;
static_assert(kLongPathFromKm > kSingleControlKm, "long paths have a control point near each end");
constexpr double kLongPathOnlyKm = 9000.0;
constexpr double kLongMufHopKm = 4000.0;    // at least dmax: the basic MUF is F2(dmax)MUF
constexpr double kPenetrationKm = 90.0;     // where the ray crosses the absorbing region
constexpr double kAbsorptionHopKm = 3000.0; // longest hop in the lower-frequency sum

struct LongPathResult {
    double powerDbw;
    double basicMufMHz;
};

// Ray length of a hop of groundKm reflected at heightKm, as two straight legs.
double slantRangeKm(double groundKm, double heightKm)
{
    const double r = kEarthRadiusKm;
    const double sinQuarter = fast::sin(groundKm / (4 * r));
    return 2 * std::sqrt(heightKm * heightKm + 4 * r * (r + heightKm) * sinQuarter * sinQuarter);
}

// The noon value and the lowest hourly value of the basic MUF of the day. They
// depend on the place, month, day and solar level only, so each thread keeps
// them on a 5-degree grid, filled node by node as paths reach it, and
// interpolates between nodes.
class DayGrid {
public:
    struct Values {
        double noonMuf;
        double minMuf;
    };

    bool matches(const PathContext& ctx) const
    {
        return month_ == ctx.month && day_ == ctx.day && flux_ == ctx.fluxKey;
    }
    void reset(const PathContext& ctx)
    {
        month_ = ctx.month;
        day_ = ctx.day;
        flux_ = ctx.fluxKey;
        std::fill(std::begin(filled_), std::end(filled_), false);
    }

    Values at(const PathContext& ctx, GeoPoint p)
    {
        const double y = (std::clamp(p.lat / kDeg, -90.0, 90.0) + 90.0) / kStepDeg;
        // p.lon is within -pi..pi.
        double lon = p.lon / kDeg + 180.0;
        if (lon >= 360.0)
            lon -= 360.0;
        if (!(lon >= 0))
            lon = lon < 0 ? lon + 360.0 : 0.0;
        const double x = lon / kStepDeg;
        const int i = std::min(int(y), kLats - 2), j = std::min(int(x), kLons - 2);
        const double fy = y - i, fx = x - j;
        const Values& a = node(ctx, i, j);
        const Values& b = node(ctx, i, j + 1);
        const Values& c = node(ctx, i + 1, j);
        const Values& d = node(ctx, i + 1, j + 1);
        auto mix = [&](double va, double vb, double vc, double vd) {
            const double top = va + fx * (vb - va);
            const double bottom = vc + fx * (vd - vc);
            return top + fy * (bottom - top);
        };
        return {mix(a.noonMuf, b.noonMuf, c.noonMuf, d.noonMuf), mix(a.minMuf, b.minMuf, c.minMuf, d.minMuf)};
    }

private:
    static constexpr double kStepDeg = 5.0;
    static constexpr int kLats = 37, kLons = 73;

    const Values& node(const PathContext& ctx, int i, int j)
    {
        const int at = i * kLons + j;
        if (!filled_[at]) {
            values_[at] = compute(ctx, {(-90.0 + i * kStepDeg) * kDeg, (-180.0 + j * kStepDeg) * kDeg});
            filled_[at] = true;
        }
        return values_[at];
    }

    static Values compute(const PathContext& ctx, GeoPoint p)
    {
        const double latDeg = p.lat / kDeg, lonDeg = p.lon / kDeg;
        const auto field = iono::IonosphereData::shared().gridAt(latDeg, lonDeg);
        iono::GeoFunctions g;
        iono::geoFunctions(iono::modipDegFromDip(field.dipRad, latDeg), latDeg, lonDeg, g);
        // The day at this point: the map series reduced to the place.
        iono::PlaceSeries day;
        iono::reduceToPlace(seriesCache().mixed(ctx.month, ctx.fluxKey, ctx.sunspots), g, day);
        auto mufAt = [&](double utHours, const double* terms) {
            const iono::F2Values v = iono::evaluate(day, terms);
            const Sun at(ctx.sun.decl, utHours);
            return f2BasicMuf(std::max(v.foF2, 0.1), std::max(v.m3000, 1.0),
                              criticalFrequencyE(p, at, std::min(ctx.flux, kSaturationFlux)), field.gyroMHz,
                              kLongMufHopKm);
        };
        const double noonUt = std::remainder(12.0 - lonDeg / 15.0, 24.0);
        double noonTerms[iono::kF2Harmonics];
        iono::diurnalTerms(noonUt, noonTerms, iono::kF2Harmonics);
        // The lowest MUF of the day comes with the lowest foF2, in the night.
        int lowHour = 0;
        double lowest = 1e9;
        for (int h = 0; h < 24; ++h) {
            double f = 0;
            for (int s = 0; s < iono::kF2Harmonics; ++s)
                f += day.f2[s] * kDiurnal.terms[h][s];
            if (f < lowest) {
                lowest = f;
                lowHour = h;
            }
        }
        return {mufAt(noonUt, noonTerms), mufAt(lowHour, kDiurnal.terms[lowHour])};
    }

    int month_ = -1, day_ = -1, flux_ = -1;
    bool filled_[kLats * kLons] = {};
    Values values_[kLats * kLons];
};

DayGrid& dayGrid(const PathContext& ctx)
{
    thread_local DayGrid grid;
    if (!grid.matches(ctx))
        grid.reset(ctx);
    return grid;
}

// Every path longer than 4000 km has a control point 2000 km from A, on one
// circle around A whatever the path; its ionosphere depends on the direction
// alone. A map sends every path from one home at one hour, so each thread
// keeps that circle every 0.25 degree of azimuth (8.7 km apart), filled node by
// node as paths reach it, and interpolates between nodes.
class HomeRing {
public:
    F2Control control(const PathContext& ctx, GeoPoint home)
    {
        if (home.lat != home_.lat || home.lon != home_.lon || ctx.month != month_ || ctx.day != day_
            || ctx.sun.utHours != hour_ || ctx.fluxKey != flux_) {
            home_ = home;
            month_ = ctx.month;
            day_ = ctx.day;
            hour_ = ctx.sun.utHours;
            flux_ = ctx.fluxKey;
            // A new generation empties every node at once (charts change the hour often).
            if (++generation_ == 0) {
                std::fill(std::begin(filled_), std::end(filled_), 0u);
                generation_ = 1;
            }
            const Vec3 a = ctx.path.start();
            const double h = std::sqrt(a.x * a.x + a.y * a.y);
            // East and north at A (at a pole, those of its meridian).
            east_ = h > 1e-12 ? Vec3{-a.y / h, a.x / h, 0.0} : Vec3{-fast::sin(home.lon), fast::cos(home.lon), 0.0};
            north_ = {a.y * east_.z - a.z * east_.y, a.z * east_.x - a.x * east_.z, a.x * east_.y - a.y * east_.x};
            const fast::SinCos d = fast::sinCos(kEndControlKm / kEarthRadiusKm);
            centre_ = a * d.cos;
            radius_ = d.sin;
        }
        const Vec3 u = ctx.path.startDirection();
        const double azimuth = fast::atan2(dot(u, east_), dot(u, north_)); // -pi..pi
        const double x = (azimuth + kPi) / kStep;
        const int i = std::clamp(int(x), 0, kNodes - 1);
        const double f = x - i;
        const Node& lo = node(ctx, i);
        const Node& hi = node(ctx, i + 1);
        auto mix = [f](double a, double b) { return a + f * (b - a); };
        F2Control c;
        c.foE = mix(lo.foE, hi.foE);
        c.profile = {mix(lo.profile.foF2, hi.profile.foF2), mix(lo.profile.b, hi.profile.b),
                     mix(lo.profile.dmax, hi.profile.dmax), mix(lo.profile.c3000, hi.profile.c3000),
                     mix(lo.profile.gyroMHz, hi.profile.gyroMHz)};
        c.gyroLongMHz = mix(lo.gyroLongMHz, hi.gyroLongMHz);
        c.dayKnown = true;
        c.noonMuf = mix(lo.noonMuf, hi.noonMuf);
        c.minMuf = mix(lo.minMuf, hi.minMuf);
        return c;
    }

private:
    static constexpr int kNodes = 1440; // intervals of 0.25 degree
    static constexpr double kStep = 2 * kPi / kNodes;

    // What a control point of the ring holds.
    struct Node {
        double foE;
        F2Profile profile;
        double gyroLongMHz, noonMuf, minMuf;
    };

    const Node& node(const PathContext& ctx, int i)
    {
        if (filled_[i] != generation_) {
            const fast::SinCos az = fast::sinCos(-kPi + i * kStep);
            const Vec3 at = centre_ + (north_ * az.cos + east_ * az.sin) * radius_;
            const GeoPoint p = toGeo(at);
            const F2Control c = makeControl(at, p, controlValues(ctx, at, p));
            const DayGrid::Values day = dayGrid(ctx).at(ctx, p);
            values_[i] = {c.foE, c.profile, c.gyroLongMHz, day.noonMuf, day.minMuf};
            filled_[i] = generation_;
        }
        return values_[i];
    }

    GeoPoint home_{1e9, 1e9};
    int month_ = -1, day_ = -1, flux_ = -1;
    double hour_ = -1;
    Vec3 east_{}, north_{}, centre_{};
    double radius_ = 0;
    std::uint32_t generation_ = 0;
    std::uint32_t filled_[kNodes + 1] = {}; // the generation each node was filled in
    Node values_[kNodes + 1];
};

HomeRing& homeRing()
{
    // On the heap: only the threads that predict need it.
    thread_local std::unique_ptr<HomeRing> ring;
    if (!ring)
        ring = std::make_unique<HomeRing>();
    return *ring;
}

LongPathResult longPath(const PathContext& ctx, const F2Control (&controls)[2])
{
    const double f = ctx.freqMHz;
    const double distance = ctx.distanceKm;

    // Basic MUF: the lower F2(dmax)MUF of the control points 2000 km in from each
    // end. Above it the field fades out up to fM = K fB, K from how the MUF
    // stands against its noon value and how deep its night minimum is.
    // Angle between the path at its midpoint and the east-west direction, 0..1 of 90 degrees.
    const double nsShare = fast::acos(ctx.path.eastWestness(ctx.path.midpoint())) / (kPi / 2);
    const double w = 0.1 + nsShare * (0.2 - 0.1);
    const double x = 1.2 + nsShare * (0.2 - 1.2);
    const double y = 0.6 + nsShare * (0.4 - 0.6);
    const F2Control* low = nullptr;
    double basicMuf = 0.0;
    for (const F2Control* c : {&controls[0], &controls[1]}) {
        const double muf = f2BasicMuf(*c, kLongMufHopKm);
        if (!low || muf < basicMuf) {
            low = c;
            basicMuf = muf;
        }
    }
    const DayGrid::Values day = low->dayKnown ? DayGrid::Values{low->noonMuf, low->minMuf} : dayGrid(ctx).at(ctx, low->p);
    const double noonMuf = day.noonMuf;
    const double minMuf = std::min({noonMuf, basicMuf, day.minMuf});
    const double k = 1.2 + w * basicMuf / noonMuf + x * (fast::cbrt(noonMuf / basicMuf) - 1)
                     + y * (minMuf / noonMuf) * (minMuf / noonMuf);
    const double upperRef = k * basicMuf;
    const double gyro = (controls[0].gyroLongMHz + controls[1].gyroLongMHz) / 2;

    // Virtual slant range over hops of at most dmax reflected at 300 km.
    const int hops = static_cast<int>(std::ceil(distance / kLongMufHopKm - 1e-9));
    const double slantKm = hops * slantRangeKm(distance / hops, kLongReflectionKm);

    // Lower reference frequency: absorption where the rays of hops no longer
    // than 3000 km (reflected at 300 km) cross 90 km, sunlit crossings only.
    const int absorptionHops = static_cast<int>(std::ceil(distance / kAbsorptionHopKm - 1e-9));
    const double absorptionHopKm = distance / absorptionHops;
    const double r = kEarthRadiusKm;
    const fast::SinCos half = fast::sinCos(absorptionHopKm / (2 * r));
    const double sinHalf = half.sin, cosHalf = half.cos;
    const double up = cosHalf - r / (r + kLongReflectionKm);
    const double toRay = 1.0 / std::sqrt(up * up + sinHalf * sinHalf);
    const double sinI = std::min(r * sinHalf * toRay / (r + kPenetrationKm), 1.0);
    const double cosI = std::sqrt(std::max(1 - sinI * sinI, 1e-6));
    const fast::SinCos toPenetration = angleToHeight(up * toRay, sinHalf * toRay, sinI, half);
    double sunlitSum = 0.0;
    auto crossing = [&](Vec3 p) {
        const double cosChi = ctx.sun.cosZenith(p);
        sunlitSum += std::sqrt(std::max(cosChi, 0.0)); // sunlit crossings only
    };
    ctx.path.walkHopEnds(toPenetration, doubled(half), absorptionHops, crossing);
    const double lnSlant = fast::log(slantKm);
    const double term = (1 + 0.009 * ctx.sunspots) * sunlitSum / (cosI * (std::log(9.5e6) - lnSlant));
    const double dayLower = 5.3 * std::sqrt(term) - gyro;
    const double nightLower = std::sqrt(distance / 3000.0);
    const double lowerRef = std::max(dayLower, nightLower);

    // Field strength for 3 MW e.i.r.p. in free space, scaled between fL and fM.
    const double e0 = 139.6 - 20 / std::numbers::ln10 * lnSlant;
    const double m2 = (upperRef + gyro) * (upperRef + gyro);
    const double fg2 = (f + gyro) * (f + gyro);
    const double shape = 1 - m2 / (m2 + lowerRef * lowerRef)
                                 * ((lowerRef + gyro) * (lowerRef + gyro) / fg2 + fg2 / m2);
    // Focusing towards the antipode, at most 15 dB.
    const double angle = distance / kEarthRadiusKm;
    const double focusing = std::min(15.0, 10 * fast::log10(angle / std::max(ctx.path.sinAngle(), 1e-9)));
    const double txDbKw = ctx.txDbw - 30.0;
    const double field = e0 * shape - 36.4 + txDbKw + focusing;
    // Power into an isotropic antenna.
    return {field - 20 * ctx.log10Freq - 107.2, basicMuf};
}

}  // namespace

double sunspotNumberFromFlux(double flux)
{
    if (!(flux > 63.7))
        return 0.0;
    return (-0.728 + std::sqrt(0.728 * 0.728 + 4 * 0.00089 * (flux - 63.7))) / (2 * 0.00089);
}

// The model is arithmetic from end to end: on processors with FMA and AVX2 a
// copy built for them (every call inlined into it) takes about a third less
// time; elsewhere the portable one runs. Same method, same results to rounding.
// Not under ThreadSanitizer: the loader runs the clones' resolver before the
// sanitizer's runtime is up, and the program dies before main.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) \
    && !defined(__SANITIZE_THREAD__)
#define QM_MODEL_CLONES __attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#else
#define QM_MODEL_CLONES
#endif

QM_MODEL_CLONES Prediction predict(const PathRequest& in)
{
    // Bring every input into the range the model is defined on.
    const int month = std::clamp(in.month, 1, 12);
    const int day = std::clamp(in.day, 1, 31);
    const int hour = ((in.hourUtc % 24) + 24) % 24;
    const double flux = clampD(static_cast<double>(in.solarFlux), 0.0, 400.0);
    const double freq = clampD(in.freqMHz, 0.1, 1000.0);
    const GeoPoint a{clampD(in.latA, -90, 90) * kDeg, wrapLonDeg(in.lonA) * kDeg};
    const GeoPoint b{clampD(in.latB, -90, 90) * kDeg, wrapLonDeg(in.lonB) * kDeg};

    // The sun is the same for every path of a map.
    thread_local int sunKey = -1;
    thread_local Sun sunNow(0.0, 0.0);
    if (const int key = (month * 32 + day) * 24 + hour; key != sunKey) {
        sunNow = Sun(solarDeclination(month, day), double(hour));
        sunKey = key;
    }
    // So is the frequency.
    thread_local double lastFreq = -1, lastLog10Freq = 0;
    if (freq != lastFreq) {
        lastFreq = freq;
        lastLog10Freq = fast::log10(freq);
    }
    PathContext ctx{GreatCircle(a, b), 0.0, sunNow, sunspotNumberFromFlux(flux), std::max(flux, 63.7), freq,
                    in.txDbw, month, day, in.solarFlux, lastLog10Freq};
    ctx.distanceKm = ctx.path.lengthKm();
    const double distance = ctx.distanceKm;

    // F2: fewest hops that fit. Control points as in ITU-R P.533: the midpoint
    // of a path up to 4000 km, else the points 2000 km in from each end, the
    // lower MUF counting.
    const int hopsF2 = std::max(1, static_cast<int>(std::ceil(distance / kMaxHopF2Km - 1e-9)));
    const double hopKmF2 = distance / hopsF2;
    // Beyond 9000 km the modes give the hop count only.
    const bool modesCarry = distance < kLongPathOnlyKm;
    const Hop hopF2 = modesCarry ? hopGeometry(hopKmF2, kHeightF2) : Hop{};
    F2Control controls[2];
    int controlCount = 1;
    if (distance <= kSingleControlKm) {
        controls[0] = f2ControlAt(ctx, ctx.path.midpoint());
    } else {
        const double edge = kEndControlKm / distance;
        controls[0] = in.shareMapValues ? homeRing().control(ctx, a) : f2ControlAt(ctx, ctx.path.vecAt(edge));
        controls[1] = f2ControlAt(ctx, ctx.path.fromEnd(kEndControlAngle));
        controlCount = 2;
    }
    auto f2MufForHop = [&](double hopKm) {
        double muf = f2BasicMuf(controls[0], hopKm);
        if (controlCount == 2)
            muf = std::min(muf, f2BasicMuf(controls[1], hopKm));
        return muf;
    };
    // The E layer that may screen the F2 rays, judged where the ray first meets
    // it: at the control point on the transmitter's side. Beyond 4000 km that
    // point no longer moves as the path grows, so neither does the screening,
    // and the hop count never falls with distance.
    const double foE = controls[0].foE;
    const double mufF2 = f2MufForHop(hopKmF2);

    // E-layer screening: below 1.05 foE sec(i) at 110 km the E layer turns an
    // F2 ray back. Beyond one E hop, steeper rays of a higher-order mode may
    // still get through, so the signal takes the lowest order (up to three more
    // hops) that is not screened; within one E hop the E mode takes over. The
    // order only grows with the path, and so does the hop count.
    const int hopsE = std::max(1, static_cast<int>(std::ceil(distance / kMaxHopEKm - 1e-9)));
    const int extraOrders = hopsE == 1 ? 0 : 3;
    int hops = hopsF2;
    double secAtE = modesCarry ? hopF2.secAtE : secAtEForF2Hop(hopKmF2);
    while (freq < 1.05 * foE * secAtE && hops < hopsF2 + extraOrders) {
        ++hops;
        secAtE = secAtEForF2Hop(distance / hops);
    }
    const bool screened = freq < 1.05 * foE * secAtE;
    const double modeMuf = hops == hopsF2 ? mufF2 : f2MufForHop(distance / hops);
    ModeResult best{0.0, mufF2, hops, Layer::F2};
    double mufE = 0.0;
    double circuitMuf = mufF2;
    if (modesCarry) {
        best.powerDbw = modePowerDbw(ctx, hops == hopsF2 ? hopF2 : hopGeometry(distance / hops, kHeightF2), hops,
                                     modeMuf, Layer::F2);
        if (hopsE == 1 || screened) {
            const Hop hopE = hopGeometry(distance / hopsE, kHeightE);
            const double muf = criticalFrequencyE(ctx.path.midpoint(), ctx.sun, ctx.flux) * hopE.secAtLayer;
            const double powerE = modePowerDbw(ctx, hopE, hopsE, muf, Layer::E);
            if (hopsE == 1) {
                // One E hop: its own mode, taken when it is the stronger or F2 is screened.
                mufE = muf;
                if (screened || powerE > best.powerDbw)
                    best = {powerE, muf, 1, Layer::E};
            } else {
                // Every F2 order screened: the energy travels by E hops, so the signal
                // is no stronger than they carry (the hop count stays the F2 one).
                best.powerDbw = std::min(best.powerDbw, powerE);
            }
        }
        circuitMuf = std::max(mufE, mufF2);
    }

    // Long paths: the empirical method, blended in over 7000 to 9000 km. The hop
    // count stays that of the mode analysis so that it never falls with distance.
    if (distance > kLongPathFromKm) {
        const LongPathResult lp = longPath(ctx, controls);
        if (distance >= kLongPathOnlyKm) {
            best.powerDbw = lp.powerDbw;
            circuitMuf = lp.basicMufMHz;
        } else {
            const double share = (distance - kLongPathFromKm) / (kLongPathOnlyKm - kLongPathFromKm);
            best.powerDbw += share * (lp.powerDbw - best.powerDbw);
        }
    }

    Prediction out;
    out.powerDbw = best.powerDbw;
    out.signalDb = best.powerDbw - kSignalZeroDbw;
    out.hops = best.hops;
    out.layer = best.layer;
    out.f2MufMHz = mufF2;
    out.eMufMHz = mufE;
    out.circuitMufMHz = circuitMuf;
    out.distanceKm = distance;
    return out;
}

}  // namespace qm::prop
