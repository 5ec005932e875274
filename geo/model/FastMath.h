#pragma once
// Inline elementary functions for the model's hot paths (a world map makes
// tens of thousands of predictions). Plain series after a range reduction: no
// table, no branch on the data beyond the reduction. Accuracy (checked against
// the C library in FastMathTest): sine and cosine to 1e-15 near the model's
// angles, the inverse functions to 1e-12 radian or better, logarithm,
// exponential and powers to a few 1e-15 relative; far below anything the
// model resolves. Arguments outside the reduced ranges (zero, negative,
// huge, not finite) go to the C library.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qm::prop::fast {

struct SinCos {
    double sin, cos;
};

// Sine and cosine of any finite angle (radians).
inline SinCos sinCos(double x)
{
    // x = k pi/2 + r with |r| <= pi/4; pi/2 in two parts keeps r exact enough.
    constexpr double kTwoOverPi = 2.0 / std::numbers::pi;
    constexpr double kPiOver2Hi = 1.5707963267948966192;   // nearest double to pi/2
    constexpr double kPiOver2Lo = 6.123233995736766036e-17; // pi/2 - kPiOver2Hi
    // Round to the nearest integer by the 1.5 * 2^52 shift (no SSE4.1 needed).
    constexpr double kShift = 6755399441055744.0;
    const double k = (x * kTwoOverPi + kShift) - kShift;
    const double r = (x - k * kPiOver2Hi) - k * kPiOver2Lo;
    const double r2 = r * r;
    // Taylor series to r^17 and r^18: the next terms are below 1e-19 for |r| <= pi/4.
    const double s = r + r * r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880
                     + r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000
                     + r2 * (1.0 / 355687428096000))))))));
    const double c = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320
                     + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200
                     + r2 * (1.0 / 20922789888000 + r2 * (-1.0 / 6402373705728000)))))))));
    switch (static_cast<long long>(k) & 3) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

inline double sin(double x) { return sinCos(x).sin; }
inline double cos(double x) { return sinCos(x).cos; }

// 1/n for the series below (all n, despite the name's odd ones in atan and log), kept exact at compile time.
inline constexpr auto kOddReciprocal = [] {
    struct Table {
        double v[32];
        constexpr double operator[](int n) const { return v[n]; }
    } t{};
    for (int n = 1; n < 32; ++n)
        t.v[n] = 1.0 / n;
    return t;
}();

// atan(t) for 0 <= t <= tan(pi/8), by its series to t^31 (error below 1e-12).
inline double atanSmall(double t)
{
    const double z = t * t;
    double p = 1.0 / 31;
#pragma GCC unroll 16
    for (int n = 29; n >= 1; n -= 2)
        p = kOddReciprocal[n] - z * p;
    return t * p;
}

// atan2 with the C library's quadrants; 0 for (0, 0).
inline double atan2(double y, double x)
{
    constexpr double kPi = std::numbers::pi;
    constexpr double kTanPi8 = 0.41421356237309504880; // sqrt(2) - 1
    const double ay = std::abs(y), ax = std::abs(x);
    if (ay == 0 && ax == 0)
        return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
    // Angle of (ax, ay) in [0, pi/2], from the octant below pi/4 or its mirror.
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax; // 0..1
    // Above tan(pi/8): atan t = pi/4 - atan((1 - t)/(1 + t)).
    double a = t <= kTanPi8 ? atanSmall(t) : kPi / 4 - atanSmall((1 - t) / (1 + t));
    if (steep)
        a = kPi / 2 - a;
    if (std::signbit(x))
        a = kPi - a;
    return std::copysign(a, y);
}

inline double asin(double z)
{
    const double c = z < -1 ? -1 : (z > 1 ? 1 : z);
    return atan2(c, std::sqrt((1 - c) * (1 + c)));
}

inline double acos(double z)
{
    const double c = z < -1 ? -1 : (z > 1 ? 1 : z);
    return atan2(std::sqrt((1 - c) * (1 + c)), c);
}

constexpr double kLn2Hi = 6.93147180369123816490e-01; // ln 2 in two parts
constexpr double kLn2Lo = 1.90821492927058770002e-10;

// Natural logarithm.
inline double log(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int biased = int(bits >> 52); // sign bit included: negatives land above 0x7ff
    if (biased <= 0 || biased >= 0x7ff)
        return std::log(x); // zero, subnormal, negative, infinite or NaN
    int e = biased - 1023;
    double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL); // [1, 2)
    if (m > std::numbers::sqrt2) {
        m *= 0.5;
        ++e;
    }
    // ln m = 2 atanh s with s = (m - 1)/(m + 1), |s| <= 0.1716: series to s^23.
    const double sv = (m - 1) / (m + 1), z = sv * sv;
    double p = 1.0 / 23;
#pragma GCC unroll 16
    for (int n = 21; n >= 1; n -= 2)
        p = kOddReciprocal[n] + z * p;
    return e * kLn2Hi + (e * kLn2Lo + 2 * sv * p);
}

inline double log10(double x)
{
    return log(x) * (1.0 / std::numbers::ln10);
}

// Exponential.
inline double exp(double x)
{
    if (!(x > -700.0 && x < 700.0))
        return std::exp(x);
    constexpr double kShift = 6755399441055744.0;
    const double k = (x * (1.0 / std::numbers::ln2) + kShift) - kShift;
    const double r = (x - k * kLn2Hi) - k * kLn2Lo; // |r| <= 0.347
    // Taylor series to r^14: the next term is below 1e-18.
    double p = 1.0;
#pragma GCC unroll 16
    for (int n = 14; n >= 1; --n)
        p = 1.0 + r * p * kOddReciprocal[n];
    const std::int64_t ki = static_cast<std::int64_t>(k);
    return p * std::bit_cast<double>(static_cast<std::uint64_t>(ki + 1023) << 52);
}

// x^y for x > 0 (anything else goes to the C library).
inline double pow(double x, double y)
{
    if (!(x > 0) || !std::isfinite(y))
        return std::pow(x, y);
    return exp(y * log(x));
}

inline double cbrt(double x)
{
    return x > 0 ? exp(log(x) * (1.0 / 3)) : std::cbrt(x);
}

}  // namespace qm::prop::fast
