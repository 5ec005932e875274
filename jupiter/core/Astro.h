#pragma once
// Low-precision positions of the Sun and the planets, horizon coordinates,
// and Jupiter's System III central meridian longitude and Io phase.
// Instants are UT calendar fields; right ascension in hours, other angles in
// degrees, longitude east positive, azimuth from north through east.
#include <array>
#include <cstdint>

namespace qm::jupiter {

// Helpers shared by the calculators (angles in radians).
namespace astro {
// Days from 2000 January 1, 12h UT; exact from 1900 March 1 to 2100 February 28.
double FNday(double y, double m, double d, double h);
double FNipart(double x);                 // integer part toward zero
double FNrange(double x);                 // x reduced into [0, 2 pi)
double FNatn2(double y, double x);        // full-circle arctangent, [0, 2 pi) for x != 0
double FNasin(double x);
} // namespace astro

class SunClass {
public:
    double rads = 0, degs = 0, pi = 0, tpi = 0;

    // Apparent right ascension (hours, 0 <= ra < 24) and declination (degrees).
    void predict(double year, double month, double day, double hour, double minute, double second, double& ra,
                 double& dec);
    double FNday(double y, double m, double d, double h) const { return astro::FNday(y, m, d, h); }
    double FNasin(double x) const { return astro::FNasin(x); }
    double FNatn2(double y, double x) const { return astro::FNatn2(y, x); }
    double FNipart(double x) const { return astro::FNipart(x); }
    double FNrange(double x) const { return astro::FNrange(x); }
    double FNsun(double d) const;   // apparent ecliptic longitude, radians
};

class RAClass {
public:
    // Altitude and azimuth (degrees) of a body for an observer; no refraction.
    void ConvertRADECToAltAz(double year, double month, double day, double hour, double minute, double second,
                             double ra, double dec, double lat, double lon, double& alt, double& az) const;
    double FNday(double y, double m, double d, double h) const { return astro::FNday(y, m, d, h); }
};

class PlanetPositionClass {
public:
    double pi = 0, tpi = 0, degs = 0, rads = 0;
    std::array<double, 57> el{};   // 1..54: i, node, perihelion, a, e, L of planets 1..9

    // Geocentric right ascension (hours), declination (degrees) and distance
    // (AU) of planet 1..9; another number leaves the outs untouched.
    void predict(int planet, double year, double month, double day, double hour, double minute, double& ra,
                 double& dec, double& distance);
    double FNday(double y, double m, double d, double h) const { return astro::FNday(y, m, d, h); }
    double FNatn2(double y, double x) const { return astro::FNatn2(y, x); }
    double FNipart(double x) const { return astro::FNipart(x); }
    double FNrange(double x) const { return astro::FNrange(x); }
    bool FNelement(double d);
    // True anomaly (radians, [0, 2 pi)) by Newton's method, at most 50 passes.
    double FNkep(double m, double ecc, double eps) const;
};

class JupiterClass {
public:
    double kr = 0.017453294444444444;
    double e = 0, f = 0, jd = 0, d0 = 0, yy = 0, th = 0, L3 = 0, U1 = 0, U2 = 0, d = 0, v = 0, m = 0, n = 0, j = 0,
           a = 0, b = 0, k = 0, r = 0, re = 0, sp = 0, ps = 0, dt = 0, dl = 0, pb = 0, xi = 0, z = 0;

    void Compute();
    void ComputePositions(int year, int month, int day, int hour, int minute, int second, double& cml,
                          double& ioPhase);
    static double FPMod(double x, double y);
};

// Day of the year, 1..366, of a Gregorian date (month 1..12).
int dayOfYear(int year, int month, int day);

} // namespace qm::jupiter
