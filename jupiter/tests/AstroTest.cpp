// The calculators against the worked figures of their method.
#include "jupiter/core/Astro.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qm::jupiter;

TEST(Astro, DayNumberCountsFromJ2000Noon)
{
    EXPECT_DOUBLE_EQ(astro::FNday(2000, 1, 1, 0), -0.5);
    EXPECT_DOUBLE_EQ(astro::FNday(2000, 1, 1, 12), 0);
    EXPECT_DOUBLE_EQ(astro::FNday(2024, 3, 1, 0) - astro::FNday(2024, 2, 28, 0), 2);   // leap day
    EXPECT_DOUBLE_EQ(astro::FNipart(-2.7), -2);
    EXPECT_DOUBLE_EQ(astro::FNrange(-0.5), 2 * M_PI - 0.5);
    EXPECT_NEAR(astro::FNatn2(-1, 1), 7 * M_PI / 4, 1e-12);
    EXPECT_NEAR(astro::FNatn2(1, -1), 3 * M_PI / 4, 1e-12);
}

TEST(Astro, SunPositionWorkedFigures)
{
    struct Case {
        double y, mo, d, h, mi, s, ra, dec;
    } cases[] = {
        {2000, 1, 1, 12, 0, 0, 18.7525, -23.0334},
        {2024, 3, 20, 3, 6, 0, 0.0003, 0.0019},
    };
    SunClass sc;
    for (const auto& c : cases) {
        double ra = -1, dec = -1;
        sc.predict(c.y, c.mo, c.d, c.h, c.mi, c.s, ra, dec);
        EXPECT_NEAR(ra, c.ra, 0.00006) << c.y;
        EXPECT_NEAR(dec, c.dec, 0.00006) << c.y;
    }
}

TEST(Astro, HorizonCoordinates)
{
    RAClass rac;
    double alt = 0, az = 0;
    // Equator, Greenwich, a body at ra 0, dec 0: LST 358.508, west of the meridian.
    rac.ConvertRADECToAltAz(2024, 3, 20, 12, 0, 0, 0, 0, 0, 0, alt, az);
    EXPECT_NEAR(alt, 88.508, 0.0006);
    EXPECT_NEAR(az, 90, 1e-9);

    // Put the body on the meridian (hour angle 0, sin H = 0): az stays A.
    const double d = astro::FNday(2024, 3, 20, 12);
    double lst = std::fmod(100.46 + 0.985647 * d + 15 * 12, 360);
    rac.ConvertRADECToAltAz(2024, 3, 20, 12, 0, 0, lst / 15, 10, 50, 0, alt, az);
    EXPECT_NEAR(alt, 50, 1e-6);
    EXPECT_NEAR(az, 180, 1e-6);   // south of the zenith
    rac.ConvertRADECToAltAz(2024, 3, 20, 12, 0, 0, lst / 15, 70, 50, 0, alt, az);
    EXPECT_NEAR(az, 0, 1e-6);     // north of it
    rac.ConvertRADECToAltAz(2024, 3, 20, 12, 0, 0, lst / 15 - 1e-4, 10, 50, 0, alt, az);
    EXPECT_GT(az, 180);           // a hair west: 360 - A

    // At the zenith and at the pole the azimuth stays a number.
    rac.ConvertRADECToAltAz(2024, 3, 20, 12, 0, 0, lst / 15, 50, 50, 0, alt, az);
    EXPECT_NEAR(alt, 90, 1e-6);
    EXPECT_FALSE(std::isnan(alt));
    rac.ConvertRADECToAltAz(2024, 3, 20, 12, 0, 0, 3, 20, 90, 0, alt, az);
    EXPECT_NEAR(alt, 20, 1e-9);
}

TEST(Astro, JupiterPositionWorkedFigures)
{
    struct Case {
        double y, mo, d, h, mi, ra, dec, dist;
    } cases[] = {
        {2000, 1, 1, 12, 0, 1.5981, 8.630, 4.622},
        {2024, 11, 1, 6, 30, 5.2844, 22.335, 4.271},
    };
    PlanetPositionClass ppc;
    for (const auto& c : cases) {
        double ra = 0, dec = 0, dist = 0;
        ppc.predict(5, c.y, c.mo, c.d, c.h, c.mi, ra, dec, dist);
        EXPECT_NEAR(ra, c.ra, 0.00006) << c.y;
        EXPECT_NEAR(dec, c.dec, 0.0006) << c.y;
        EXPECT_NEAR(dist, c.dist, 0.0006) << c.y;
    }
    // Hour 6, minute 30 is hour 6.5.
    double ra1 = 0, dec1 = 0, d1 = 0, ra2 = 0, dec2 = 0, d2 = 0;
    ppc.predict(5, 2024, 11, 1, 6, 30, ra1, dec1, d1);
    ppc.predict(5, 2024, 11, 1, 6.5, 0, ra2, dec2, d2);
    EXPECT_DOUBLE_EQ(ra1, ra2);
    EXPECT_DOUBLE_EQ(dec1, dec2);
    // The Earth seen from itself: only its tiny inclination is left.
    ppc.predict(3, 2024, 11, 1, 6, 30, ra1, dec1, d1);
    EXPECT_LT(d1, 1e-4);
    // No such planet: the outs stay.
    ra1 = 7;
    ppc.predict(10, 2024, 11, 1, 6, 30, ra1, dec1, d1);
    EXPECT_EQ(ra1, 7);
}

TEST(Astro, KeplerSolver)
{
    PlanetPositionClass ppc;
    double ra = 0, dec = 0, dist = 0;
    ppc.predict(5, 2000, 1, 1, 12, 0, ra, dec, dist);   // sets the constants
    for (double m : {0.0, 1.0, 3.0, 6.2})
        EXPECT_NEAR(ppc.FNkep(m, 0, 12), m, 1e-12);
    for (double e : {0.0, 0.0167, 0.2488})
        EXPECT_DOUBLE_EQ(ppc.FNkep(0, e, 12), 0);
    // An eccentricity no orbit has still returns.
    EXPECT_FALSE(std::isinf(ppc.FNkep(3.1, 0.999999, 12)));
}

TEST(Astro, CentralMeridianAndIoPhaseWorkedFigures)
{
    struct Case {
        int y, mo, d, h, mi;
        double cml, phase;
    } cases[] = {
        {2000, 1, 1, 0, 0, 339.639, 245.172},
        {2024, 1, 1, 0, 0, 168.942, 219.724},
        {2024, 11, 1, 6, 30, 194.432, 14.163},
    };
    JupiterClass jc;
    for (const auto& c : cases) {
        double cml = 0, phase = 0;
        jc.ComputePositions(c.y, c.mo, c.d, c.h, c.mi, 0, cml, phase);
        EXPECT_NEAR(cml, c.cml, 0.0006) << c.y;
        EXPECT_NEAR(phase, c.phase, 0.0006) << c.y;
    }
    EXPECT_EQ(JupiterClass::FPMod(725, 360), 5);
    EXPECT_EQ(JupiterClass::FPMod(-10, 360), -10);
    // From 1955 on both angles lie in [0, 360).
    for (int y = 1955; y <= 2100; y += 7) {
        double cml = 0, phase = 0;
        jc.ComputePositions(y, 1, 1, 0, 0, 0, cml, phase);
        EXPECT_GE(cml, 0);
        EXPECT_LT(cml, 360);
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, 360);
    }
}
