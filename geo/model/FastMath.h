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

// Series coefficients, worked out at compile time.
template <int N>
struct Coefficients {
    double c[N];
};

// c[0] + c[1] z + ... + c[N-1] z^(N-1) by Estrin's scheme: independent pairs
// instead of one long chain of multiply-adds, so the terms overlap in the CPU.
template <int N>
inline double series(const double* c, double z, double z2, double z4, double z8)
{
    static_assert(N >= 1 && N <= 16);
    if constexpr (N == 1)
        return c[0];
    else if constexpr (N == 2)
        return c[0] + z * c[1];
    else if constexpr (N <= 4)
        return series<2>(c, z, z2, z4, z8) + z2 * series<N - 2>(c + 2, z, z2, z4, z8);
    else if constexpr (N <= 8)
        return series<4>(c, z, z2, z4, z8) + z4 * series<N - 4>(c + 4, z, z2, z4, z8);
    else
        return series<8>(c, z, z2, z4, z8) + z8 * series<N - 8>(c + 8, z, z2, z4, z8);
}

template <int N>
inline double series(const Coefficients<N>& k, double z)
{
    const double z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    return series<N>(k.c, z, z2, z4, z8);
}

// sin r / r and cos r as series in r^2, to r^16 and r^18 (the next terms are
// below 1e-18 for |r| <= pi/4).
inline constexpr auto kSinSeries = [] {
    Coefficients<9> k{};
    double term = 1;
    for (int n = 0; n < 9; ++n) {
        k.c[n] = term;
        term = -term / ((2 * n + 2) * (2 * n + 3));
    }
    return k;
}();
inline constexpr auto kCosSeries = [] {
    Coefficients<10> k{};
    double term = 1;
    for (int n = 0; n < 10; ++n) {
        k.c[n] = term;
        term = -term / ((2 * n + 1) * (2 * n + 2));
    }
    return k;
}();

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
    const double s = r * series(kSinSeries, r2);
    const double c = series(kCosSeries, r2);
    // Quadrant by bit operations, not a jump: the quadrant of a map's angles
    // is no pattern the processor could learn.
    const std::uint64_t q = static_cast<std::uint64_t>(static_cast<std::int64_t>(k)) & 3;
    const std::uint64_t sb = std::bit_cast<std::uint64_t>(s), cb = std::bit_cast<std::uint64_t>(c);
    const std::uint64_t swap = 0 - (q & 1); // all ones in quadrants 1 and 3
    const std::uint64_t sinBits = (sb ^ ((sb ^ cb) & swap)) ^ ((q & 2) << 62);
    const std::uint64_t cosBits = (cb ^ ((sb ^ cb) & swap)) ^ (((q + 1) & 2) << 62);
    return {std::bit_cast<double>(sinBits), std::bit_cast<double>(cosBits)};
}

inline double sin(double x) { return sinCos(x).sin; }
inline double cos(double x) { return sinCos(x).cos; }

// atan t / t as a series in t^2 to t^18 (error below 1e-15 for |t| <= tan(pi/16)).
inline constexpr auto kAtanSeries = [] {
    Coefficients<10> k{};
    for (int n = 0; n < 10; ++n)
        k.c[n] = (n % 2 ? -1.0 : 1.0) / (2 * n + 1);
    return k;
}();

inline double atanSmall(double t)
{
    return t * series(kAtanSeries, t * t);
}

// atan2 with the C library's quadrants; 0 for (0, 0).
inline double atan2(double y, double x)
{
    constexpr double kPi = std::numbers::pi;
    constexpr double kTanPi16 = 0.19891236737965800691;
    constexpr double kTan3Pi16 = 0.66817863791929891999;
    constexpr double kTanPi8 = 0.41421356237309504880;
    const double ay = std::abs(y), ax = std::abs(x);
    if (ay == 0 && ax == 0)
        return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
    // Angle of (ax, ay) in [0, pi/2], from the octant below pi/4 or its mirror,
    // with selects rather than branches (map angles follow no pattern).
    const bool steep = ay > ax;
    const double t = (steep ? ax : ay) / (steep ? ay : ax); // 0..1
    // atan t = atan c + atan((t - c)/(1 + t c)) with c = 0, tan(pi/8) or 1,
    // whichever brings the argument within tan(pi/16) of 0.
    const bool low = t <= kTanPi16, high = t > kTan3Pi16;
    const double centre = low ? 0.0 : (high ? 1.0 : kTanPi8);
    const double offset = low ? 0.0 : (high ? kPi / 4 : kPi / 8);
    double a = offset + atanSmall((t - centre) / (1 + t * centre));
    a = steep ? kPi / 2 - a : a;
    a = std::signbit(x) ? kPi - a : a;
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

// atanh s / s as a series in s^2, to s^18.
inline constexpr auto kAtanhSeries = [] {
    Coefficients<10> k{};
    for (int n = 0; n < 10; ++n)
        k.c[n] = 1.0 / (2 * n + 1);
    return k;
}();

// e^r as a series, to r^13 (the next term is below 1e-18 for |r| <= ln 2 / 2).
inline constexpr auto kExpSeries = [] {
    Coefficients<14> k{};
    double term = 1;
    for (int n = 0; n < 14; ++n) {
        k.c[n] = term;
        term /= n + 1;
    }
    return k;
}();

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
    // ln m = 2 atanh s with s = (m - 1)/(m + 1), |s| <= 0.1716: series to s^19.
    const double sv = (m - 1) / (m + 1);
    const double p = series(kAtanhSeries, sv * sv);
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
    const double p = series(kExpSeries, r);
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
