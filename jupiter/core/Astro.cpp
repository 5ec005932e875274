/*
 * Finds where the Sun, the planets, Jupiter's central meridian and Io stand at a UT instant, from
 * short trigonometric series and orbital elements that drift linearly. The date becomes a day
 * count, the count gives angles, and rotations bring these into the wanted frame.
 * ConvertRADECToAltAz takes the right ascension and declination of either predict method, while
 * JupiterClass keeps its own day count. Intermediates live in members, so a calculator object
 * serves one calculation at a time.
 */
#include "Astro.h"

#include <cmath>

namespace qm::jupiter {

namespace {
const double kPi = 4 * std::atan(1.0);
const double kTwoPi = 2 * kPi;
} // namespace

namespace astro {

double FNday(double y, double m, double d, double h)
{
    const int64_t q1 = static_cast<int64_t>(std::trunc(m + 9)) / 12;
    const int64_t q2 = static_cast<int64_t>(std::trunc(7 * (y + q1))) / 4;
    const int64_t q3 = static_cast<int64_t>(std::trunc(275 * m)) / 9;
    return 367 * y - q2 + q3 + d - 730531.5 + h / 24.0;
}

double FNipart(double x)
{
    return std::trunc(x);
}

double FNrange(double x)
{
    const double b = x / kTwoPi;
    // The fraction keeps the sign of x, so a negative one gets a turn added: -pi/2 becomes 3 pi/2.
    const double a = kTwoPi * (b - FNipart(b));
    return a < 0 ? a + kTwoPi : a;
}

double FNatn2(double y, double x)
{
    // The plain arctangent covers only the right half-plane, so the signs pick the quadrant: (y,
    // x) = (-1, -1) gives pi/4 + pi = 5 pi/4.
    double a = std::atan(y / x);
    if (x < 0)
        a += kPi;
    if (y < 0 && x > 0)
        a += kTwoPi;
    return a;
}

double FNasin(double x)
{
    return std::atan(x / std::sqrt(1 - x * x));
}

} // namespace astro

// Mean longitude plus a two-term correction for the uneven speed along the orbit. Reads rads,
// which is 0 until predict has set it.
double SunClass::FNsun(double d) const
{
    const double L = FNrange(280.461 * rads + 0.9856474 * rads * d);
    const double g = FNrange(357.528 * rads + 0.9856003 * rads * d);
    return FNrange(L + 1.915 * rads * std::sin(g) + 0.02 * rads * std::sin(2 * g));
}

void SunClass::predict(double year, double month, double day, double hour, double minute, double second, double& ra,
                       double& dec)
{
    pi = kPi;
    tpi = 2 * pi;
    rads = pi / 180;
    degs = 180 / pi;
    const double d = FNday(year, month, day, hour) + minute / 1440 + second / 86400;
    const double lambda = FNsun(d);
    const double obliq = 23.439 * rads - 0.0000004 * rads * d;
    const double alpha = FNatn2(std::cos(obliq) * std::sin(lambda), std::cos(lambda));
    const double delta = FNasin(std::sin(obliq) * std::sin(lambda));
    ra = alpha * degs / 15;
    dec = delta * degs;
}

void RAClass::ConvertRADECToAltAz(double year, double month, double day, double hour, double minute, double second,
                                  double ra, double dec, double lat, double lon, double& alt, double& az) const
{
    const double d = FNday(year, month, day, hour) + minute / 24 / 60 + second / 24 / 3600;
    const double ut = hour + minute / 60 + second / 3600;
    // d already holds the fraction of the day, so an hour adds 15 + 0.985647 / 24, about 15.041
    // degrees, the sidereal rate.
    double lst = 100.46 + 0.985647 * d + lon + 15 * ut;
    while (lst < 0)
        lst += 360;
    while (lst > 360)
        lst -= 360;
    double ha = lst - 15 * ra;
    while (ha < 0)
        ha += 360;
    while (ha > 360)
        ha -= 360;
    const double H = ha * kPi / 180;
    const double phi = kPi * lat / 180;
    const double delta = kPi * dec / 180;
    const double a = std::asin(std::sin(delta) * std::sin(phi) + std::cos(delta) * std::cos(phi) * std::cos(H));
    // Rounding near the zenith can push the quotient just past 1.
    double q = (std::sin(delta) - std::sin(a) * std::sin(phi)) / (std::cos(a) * std::cos(phi));
    if (q > 1)
        q = 1;
    else if (q < -1)
        q = -1;
    const double A = std::acos(q);
    alt = a * 180 / kPi;
    az = A * 180 / kPi;
    // The arccosine covers only the eastern half, 0 to 180. A positive sine of the hour angle
    // means west of the meridian, so 150 becomes 210.
    if (std::sin(H) > 0)
        az = 360 - az;
}

namespace {
// Base and rate per day of i, node, perihelion (degrees), a (AU), e, L (degrees).
struct Element {
    double base, rate;
};
const Element kElements[9][6] = {
    {{7.00487, -1.78797e-7}, {48.33167, -3.3942e-6}, {77.45645, 4.36208e-6}, {0.38709893, 1.80698e-11},
     {0.20563069, 6.91855e-10}, {252.25084, 4.092338796}},
    {{3.39471, -2.17507e-8}, {76.68069, -7.5815e-6}, {131.53298, -8.27439e-7}, {0.72333199, 2.51882e-11},
     {0.00677323, -1.35195e-9}, {181.97973, 1.602130474}},
    {{0.00005, -3.56985e-7}, {-11.26064, -0.00013863}, {102.94719, 9.11309e-6}, {1.00000011, -1.36893e-12},
     {0.01671022, -1.04148e-9}, {100.46435, 0.985609101}},
    {{1.85061, -1.93703e-7}, {49.57854, -7.7587e-6}, {336.04084, 1.187e-5}, {1.52366231, -1.977e-9},
     {0.09341233, -3.25859e-9}, {355.45332, 0.524033035}},
    {{1.3053, -3.15613e-8}, {100.55615, 9.25675e-6}, {14.75385, 6.38779e-6}, {5.20336301, 1.66289e-8},
     {0.04839266, -3.52635e-9}, {34.40438, 0.083086762}},
    {{2.48446, 4.64674e-8}, {113.71504, -1.21e-5}, {92.43194, -1.48216e-5}, {9.53707032, -8.25544e-8},
     {0.0541506, -1.00649e-8}, {49.94432, 0.033470629}},
    {{0.76986, -1.58947e-8}, {74.22988, 1.27873e-5}, {170.96424, 9.9822e-6}, {19.19126393, 4.16222e-8},
     {0.04716771, -5.24298e-9}, {313.23218, 0.011731294}},
    {{1.76917, -2.76827e-8}, {131.72169, -1.1503e-6}, {44.97135, -6.42201e-6}, {30.06896348, -3.42768e-8},
     {0.00858587, 6.88296e-10}, {304.88003, 0.0059810572}},
    {{17.14175, 8.41889e-8}, {110.30347, -2.839e-7}, {224.06676, -1.00578e-6}, {39.48168677, -2.10574e-8},
     {0.24880766, 1.77002e-9}, {238.92881, 0.013831834}},
};
} // namespace

bool PlanetPositionClass::FNelement(double d)
{
    for (int p = 0; p < 9; ++p) {
        for (int k = 0; k < 6; ++k) {
            double v = kElements[p][k].base + kElements[p][k].rate * d;
            if (k < 3)
                v *= rads;
            else if (k == 5)
                v = FNrange(rads * v);
            // Slot 0 stays unused: the Earth, p = 2, fills 13 to 18 and Jupiter, p = 4, fills 25
            // to 30. predict relies on these positions.
            el[6 * p + k + 1] = v;
        }
    }
    return true;
}

// Solves E - ecc * sin(E) = m, then turns E into the true anomaly by the half-angle tangent. ecc
// must stay below 1, or the root has no real value.
double PlanetPositionClass::FNkep(double m, double ecc, double eps) const
{
    double E = m;
    double delta = 0.05;
    const double tol = std::pow(10.0, -eps);
    // Converges within a few passes for every orbit of the table; the cap
    // keeps a stray argument from spinning for ever.
    for (int pass = 0; pass < 50 && std::fabs(delta) >= tol; ++pass) {
        // delta is the residual, not the step, so the loop ends once the equation held to 10^-eps;
        // the initial 0.05 lets the first pass run.
        delta = E - ecc * std::sin(E) - m;
        E = E - delta / (1 - ecc * std::cos(E));
    }
    double v = 2 * std::atan(std::sqrt((1 + ecc) / (1 - ecc)) * std::tan(E / 2));
    if (v < 0)
        v += kTwoPi;
    return v;
}

void PlanetPositionClass::predict(int planet, double year, double month, double day, double hour, double minute,
                                  double& ra, double& dec, double& distance)
{
    pi = kPi;
    tpi = 2 * pi;
    degs = 180 / pi;
    rads = pi / 180;
    if (planet < 1 || planet > 9)
        return;
    const double dn = FNday(year, month, day, hour + minute / 60);
    FNelement(dn);
    const int base = 6 * (planet - 1);
    const double i = el[base + 1], node = el[base + 2], peri = el[base + 3], a = el[base + 4], e = el[base + 5],
                 L = el[base + 6];
    // The Earth's inclination and node are left out: it is taken to move in the ecliptic plane,
    // which is why zg is simply zh.
    const double pe = el[15], ae = el[16], ee = el[17], Le = el[18];

    const double Me = FNrange(Le - pe);
    const double ve = FNkep(Me, ee, 12);
    const double rEarth = ae * (1 - ee * ee) / (1 + ee * std::cos(ve));
    const double xe = rEarth * std::cos(ve + pe);
    const double ye = rEarth * std::sin(ve + pe);

    const double M = FNrange(L - peri);
    const double v = FNkep(M, e, 12);
    const double r = a * (1 - e * e) / (1 + e * std::cos(v));
    // peri is a longitude counted through the node, so taking node off leaves the angle from the
    // node along the orbit.
    const double u = v + peri - node;
    const double xh = r * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(i));
    const double yh = r * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(i));
    const double zh = r * std::sin(u) * std::sin(i);

    // Planet minus Earth gives the geocentric vector; turning it about the x axis by the obliquity
    // makes it equatorial.
    const double xg = xh - xe, yg = yh - ye, zg = zh;
    const double ecl = 23.429292 * rads;
    const double xq = xg;
    const double yq = yg * std::cos(ecl) - zg * std::sin(ecl);
    const double zq = yg * std::sin(ecl) + zg * std::cos(ecl);
    ra = FNatn2(yq, xq) * degs / 15;
    dec = std::atan(zq / std::sqrt(xq * xq + yq * yq)) * degs;
    distance = std::sqrt(xq * xq + yq * yq + zq * zq);
}

// Truncates the quotient, so the result takes the sign of x: with y = 360, 750 gives 30 but -30
// stays -30.
double JupiterClass::FPMod(double x, double y)
{
    return x - y * static_cast<double>(static_cast<int64_t>(x / y));
}

// Needs th and d0 from ComputePositions. The order matters: the angles up to k give the distances,
// dt gives the light delay, and the rotation angles are then taken at dl.
void JupiterClass::Compute()
{
    d = th / 24 + d0;
    v = FPMod(157.0456 + 0.0011159 * d, 360);
    m = FPMod(357.2148 + 0.9856003 * d, 360);
    n = FPMod(94.3455 + 0.0830853 * d + 0.33 * std::sin(kr * v), 360);
    j = FPMod(351.4266 + 0.9025179 * d - 0.33 * std::sin(kr * v), 360);
    a = 1.916 * std::sin(kr * m) + 0.02 * std::sin(kr * 2 * m);
    b = 5.552 * std::sin(kr * n) + 0.167 * std::sin(kr * 2 * n);
    k = j + a - b;
    r = 1.00014 - 0.01672 * std::cos(kr * m) - 0.00014 * std::cos(kr * 2 * m);
    re = 5.20867 - 0.25192 * std::cos(kr * n) - 0.0061 * std::cos(kr * 2 * n);
    dt = std::sqrt(re * re + r * r - 2 * re * r * std::cos(kr * k));
    sp = std::sin(kr * k) * r / dt;
    ps = sp / 0.017452;
    // Light covers about 173 AU a day, so dl is the moment it left Jupiter.
    dl = d - dt / 173;
    pb = ps - b;
    // The planet turns 870.4529 degrees a day. Whole days drop two full turns, 870.4529 - 720 =
    // 150.4529, which changes nothing modulo 360.
    xi = 150.4529 * std::floor(dl) + 870.4529 * (dl - std::floor(dl));
    L3 = FPMod(274.319 + pb + xi + 0.51816, 360);
    U1 = 101.5265 + 203.405863 * dl + pb;
    U2 = 67.81114 + 101.291632 * dl + pb;
    z = FPMod(2 * (U1 - U2), 360);
    U1 = U1 + 0.472 * std::sin(kr * z);
    U1 = FPMod(U1 + 180, 360);
}

void JupiterClass::ComputePositions(int year, int month, int day, int hour, int minute, int second, double& cml,
                                    double& ioPhase)
{
    yy = year;
    e = std::floor((yy - 1) / 100);
    f = 2 - e + std::floor(e / 4);
    // Julian date of January 1, 0h, with f as the Gregorian century correction. For 2000: 730134 +
    // 1721423 - 13 + 0.5 = 2451544.5.
    jd = std::floor(365.25 * (yy - 1)) + 1721423 + f + 0.5;
    d0 = jd - 2435108;
    const int doy = dayOfYear(year, month, day);
    th = (doy - 1) * 24.0 + hour + minute / 60.0 + second / 3600.0;
    Compute();
    cml = L3;
    ioPhase = U1;
}

int dayOfYear(int year, int month, int day)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The clamp keeps the table index valid; the day is taken as given.
    const int mo = month < 1 ? 1 : (month > 12 ? 12 : month);
    return before[mo - 1] + day + (leap && mo > 2 ? 1 : 0);
}

} // namespace qm::jupiter
