// The inline trigonometry against the C library over the ranges the model uses
// and a little beyond, with the quadrants and edges that trip range reductions.
#include "geo/model/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace fast = qm::prop::fast;

TEST(FastMath, SineAndCosineMatchTheLibrary)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> angle(-20.0, 20.0);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = i < 64 ? (i - 32) * std::numbers::pi / 4 : angle(rng);
        const fast::SinCos sc = fast::sinCos(x);
        worst = std::max({worst, std::abs(sc.sin - std::sin(x)), std::abs(sc.cos - std::cos(x))});
    }
    EXPECT_LT(worst, 1e-14); // the reduction of |x| up to 20 costs a few ulps
    EXPECT_EQ(fast::sin(0.0), 0.0);
    EXPECT_EQ(fast::cos(0.0), 1.0);
}

TEST(FastMath, InverseFunctionsMatchTheLibrary)
{
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> coord(-3.0, 3.0), unit(-1.0, 1.0);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double y = coord(rng), x = coord(rng), z = unit(rng);
        worst = std::max({worst, std::abs(fast::atan2(y, x) - std::atan2(y, x)),
                          std::abs(fast::asin(z) - std::asin(z)), std::abs(fast::acos(z) - std::acos(z))});
    }
    EXPECT_LT(worst, 1e-12);
    // Axes, diagonals and the ends of the domain.
    const double edges[][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1},
                               {0, 0}, {1e-300, 1}, {1, 1e-300}, {0.41421356237309504880, 1}};
    for (const auto& e : edges)
        EXPECT_NEAR(fast::atan2(e[0], e[1]), std::atan2(e[0], e[1]), 1e-13) << e[0] << ", " << e[1];
    for (double z : {-1.0, -0.5, 0.0, 0.5, 1.0, 1.5, -1.5})
        EXPECT_NEAR(fast::asin(z), std::asin(std::clamp(z, -1.0, 1.0)), 1e-13) << z;
}

TEST(FastMath, LogarithmExponentialAndPowersMatchTheLibrary)
{
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> expo(-30.0, 30.0), power(-3.0, 8.0);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = std::exp(expo(rng)), y = power(rng), e = expo(rng);
        const double rel[] = {(fast::log(x) - std::log(x)) / std::max(1.0, std::abs(std::log(x))),
                              (fast::exp(e) - std::exp(e)) / std::exp(e),
                              (fast::pow(x, y) - std::pow(x, y)) / std::pow(x, y),
                              (fast::cbrt(x) - std::cbrt(x)) / std::cbrt(x),
                              (fast::log10(x) - std::log10(x)) / std::max(1.0, std::abs(std::log10(x)))};
        for (double r : rel)
            worst = std::max(worst, std::abs(r));
    }
    EXPECT_LT(worst, 1e-13);
    // Exact points and what the reduction hands to the library.
    EXPECT_EQ(fast::log(1.0), 0.0);
    EXPECT_EQ(fast::exp(0.0), 1.0);
    EXPECT_NEAR(fast::log(std::numbers::sqrt2), std::log(std::numbers::sqrt2), 1e-16);
    EXPECT_TRUE(std::isinf(fast::log(0.0)));
    EXPECT_TRUE(std::isnan(fast::log(-1.0)));
    EXPECT_EQ(fast::exp(-800.0), 0.0);
    EXPECT_TRUE(std::isinf(fast::exp(800.0)));
    EXPECT_EQ(fast::pow(0.0, 1.3), 0.0);
    EXPECT_NEAR(fast::pow(1e-310, 0.5), std::pow(1e-310, 0.5), 1e-168);
    EXPECT_EQ(fast::cbrt(-8.0), -2.0);
}
