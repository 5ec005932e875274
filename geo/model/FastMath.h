#pragma once
// Inline trigonometry for the model's hot paths (a world map makes tens of
// thousands of predictions). Plain series after a range reduction: no table,
// no branch on the data beyond the reduction. Accuracy (checked against the C
// library in FastMathTest): sine and cosine to 1e-15 near the model's angles, the inverse
// functions to 1e-12 radian or better, which is far below anything the
// model's geometry resolves.
#include <cmath>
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

// atan(t) for 0 <= t <= tan(pi/8), by its series to t^31 (error below 1e-12).
inline double atanSmall(double t)
{
    const double z = t * t;
    double p = 1.0 / 31;
    for (int n = 29; n >= 1; n -= 2)
        p = 1.0 / n - z * p;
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

}  // namespace qm::prop::fast
