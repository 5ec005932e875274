// The orbit model's worked figures.
#include "satellites/core/KeplerClass.h"

#include "base/core/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

using qm::sat::KeplerClass;

namespace {

// The worked example's element set: epoch 24123.5, 51.6 deg, node 200,
// e 0.0005, perigee 90, mean anomaly 10, 15.5 rev/day, revolution 12345.
const char* kName = "TESTSAT";
const char* kLine1 = "1 99001U 24001A   24123.50000000  .00001000  00000-0  10000-3 0  9991";
const char* kLine2 = "2 99001  51.6000 200.0000 0005000  90.0000  10.0000 15.50000000123450";

KeplerClass workedModel()
{
    KeplerClass k;
    k.ParseTwoLineElement(QString::fromLatin1(kName), QString::fromLatin1(kLine1), QString::fromLatin1(kLine2));
    k.SetSiteParameters(40, -75, 0, 1.0);
    return k;
}

double deg(double rad) { return rad * 57.29577957855229; }

} // namespace

// A field of more digits than a whole number holds reads as the largest one,
// not as undefined (found by fuzzing: a line 2 whose revolution field ran on).
TEST(KeplerClass, OverlongNumbersInAnElementSet)
{
    KeplerClass k;
    k.ParseTwoLineElement(QStringLiteral("X"), QString::fromLatin1(kLine1).left(64) + "88888888888888888888888",
                          QString::fromLatin1(kLine2).left(63) + "88888888888888888888888");
    EXPECT_EQ(k.EpochOrbitNum, 9200000000000000000LL);
    EXPECT_EQ(k.ElementSet, 9200000000000000000LL);
    // An epoch with a year of 15 digits is counted at once (it once looped for ever).
    KeplerClass far;
    far.ParseTwoLineElement(QStringLiteral("X"), QString::fromLatin1(kLine1).left(18) + "999999999999999123.5 x",
                            QString::fromLatin1(kLine2));
    EXPECT_GT(far.EpochDay, 3e17);
}

TEST(KeplerClass, DayNumbers)
{
    KeplerClass k;
    k.init();
    struct Case {
        int64_t y, m;
        double d, want;
    } cases[] = {{-79, 1, 0, 0}, {-80, 12, 31, 0}, {0, 1, 1, 28855}, {24, 1, 1, 37621}, {24, 3, 1, 37681}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(k.GetDay(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
    // Whole years count as the year-by-year sum, on both sides of the reference year.
    for (int64_t y = -300; y <= 300; ++y) {
        double sum = 0;
        for (int64_t v = std::min<int64_t>(y, k.RefYear); v < std::max<int64_t>(y, k.RefYear); ++v)
            sum += (v % 4 == 0) ? 366 : 365;
        EXPECT_DOUBLE_EQ(k.GetDay(y, 1, 0), y >= k.RefYear ? sum : -sum) << y;
    }
    k.GetSimulationParams(2024, 3, 1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(k.StartTime, 37681.5);
    EXPECT_DOUBLE_EQ(k.StepTime, 1.0 / 86400);
    // Date seconds give the same start as the calendar fields.
    KeplerClass j;
    j.init();
    const QDateTime t(QDate(2024, 5, 3), QTime(6, 22, 1), Qt::UTC);
    j.SetStartDateSeconds(t.toSecsSinceEpoch() + qm::sat::kUnixToDateSeconds);
    k.GetSimulationParams(2024, 5, 3, 6, 22, 1);
    EXPECT_EQ(j.StartTime, k.StartTime);
}

TEST(KeplerClass, SiteAxesAndDrift)
{
    KeplerClass k;
    k.init();
    k.SetSiteParameters(0, -77, 1500, 1);
    EXPECT_NEAR(k.SiteLong, 1.3439035225, 1e-10);
    EXPECT_DOUBLE_EQ(k.SiteAltitude, 1.5);   // metres in, kilometres held

    auto axis = [&](double n) { return 331.25 * std::exp(2.0 / 3.0 * std::log(1440 / n)); };
    EXPECT_NEAR(axis(1), 42240.68, 0.01);
    EXPECT_NEAR(axis(15.5), 6794.80, 0.01);

    k.SemiMajorAxis = axis(15.5);
    k.Inclination = 51.64 * k.RadiansPerDegree;
    k.Eccentricity = 0.0007;
    k.GetPrecession();
    // The node rate is subtracted from the epoch's node.
    EXPECT_NEAR(-deg(k.RAANPrecession), -4.948, 0.001);
    EXPECT_NEAR(deg(k.PerigeePrecession), 3.687, 0.001);
    k.SemiMajorAxis = axis(14.2);
    k.Inclination = 98.7 * k.RadiansPerDegree;
    k.GetPrecession();
    EXPECT_NEAR(-deg(k.RAANPrecession), 0.983, 0.001);
}

TEST(KeplerClass, KeplersEquation)
{
    KeplerClass k;
    k.init();
    EXPECT_NEAR(k.Kepler(1.0, 0.1), 1.17947, 1e-5);
    EXPECT_EQ(k.Kepler(k.PI, 0.3), k.PI);
    for (double m = 0; m < k.PI2; m += 0.37)
        EXPECT_NEAR(k.Kepler(m, 0), m, 1e-8) << m;
}

TEST(KeplerClass, WorkedExample)
{
    KeplerClass k = workedModel();
    EXPECT_EQ(k.EpochYear, 24);
    EXPECT_DOUBLE_EQ(k.EpochDay, 37743.5);
    EXPECT_DOUBLE_EQ(k.Eccentricity, 0.0005);
    EXPECT_NEAR(k.epochMeanMotion, 15.5, 1e-8);   // revolution digits read on as decimals
    k.init();
    k.GetSimulationParams(2024, 5, 3, 6, 22, 0);
    k.CalcPosition();
    EXPECT_NEAR(k.SemiMajorAxis, 6794.796, 1e-3);
    EXPECT_EQ(k.OrbitNum, 12356);
    EXPECT_EQ(k.Phase, 320);
    EXPECT_NEAR(deg(k.SSPLat), 38.7354, 1e-3);
    EXPECT_NEAR(k.theLongitude, -81.4090, 1e-3);
    EXPECT_NEAR(deg(k.Azimuth), 257.731, 1e-3);
    EXPECT_NEAR(deg(k.Elevation), 33.186, 1e-3);
    EXPECT_NEAR(k.Range, 723.186, 1e-3);
    EXPECT_DOUBLE_EQ(k.CurrentTime, k.StartTime);
    // The first computation already gives the range rate, not Range per second.
    EXPECT_NEAR(k.Velocity, -5.313, 0.05);

    k.init();
    k.GetSimulationParams(2024, 5, 3, 6, 22, 1);
    k.CalcPosition();
    EXPECT_NEAR(k.Range, 717.873, 1e-3);
    EXPECT_NEAR(deg(k.Elevation), 33.521, 1e-3);
    EXPECT_NEAR(k.Velocity, -5.313, 1e-3);

    // A late tick still gives the rate of its own instant.
    KeplerClass late = workedModel();
    late.init();
    late.GetSimulationParams(2024, 5, 3, 6, 20, 0);
    late.CalcPosition();
    late.init();
    late.GetSimulationParams(2024, 5, 3, 6, 22, 1);
    late.CalcPosition();
    EXPECT_NEAR(late.Velocity, -5.313, 1e-3);

    k.AddBeaconFreq(145.8);
    ASSERT_EQ(k.BeaconFreq.size(), 1u);
    EXPECT_DOUBLE_EQ(k.BeaconFreq[0], 145800000);
    k.CalcPosition();
    EXPECT_DOUBLE_EQ(k.Doppler[0], -145800000 * k.Velocity / 299792.5);
}

TEST(KeplerClass, LongitudesAndAzimuthHalves)
{
    KeplerClass k = workedModel();
    for (auto [ssp, want] : {std::pair{0.0, 0.0}, {k.PI / 2, -90.0}, {3 * k.PI / 2, 90.0}}) {
        double lon = 360 - ssp * k.DegreesPerRadian;
        if (lon > 180)
            lon -= 360;
        EXPECT_NEAR(lon, want, 1e-9);
    }
    // Over a day: azimuth east of the observer in [0, PI], west in [PI, 2 PI];
    // longitudes in (-180, 180].
    for (int m = 0; m < 1440; m += 7) {
        k.init();
        k.GetSimulationParams(2024, 5, 3, m / 60, m % 60, 0);
        k.CalcPosition();
        EXPECT_GT(k.theLongitude, -180);
        EXPECT_LE(k.theLongitude, 180);
        double d = k.SiteLong - k.SSPLong;
        if (d < -k.PI)
            d += k.PI2;
        if (d > k.PI)
            d -= k.PI2;
        if (d < 0)
            EXPECT_GE(k.Azimuth, k.PI - 1e-9);
        else
            EXPECT_LE(k.Azimuth, k.PI + 1e-9);
    }
}

TEST(KeplerClass, ModelWithoutElementsIsLeftAlone)
{
    qm::Clock::setForTest([] { return QDateTime(QDate(2024, 5, 3), QTime(6, 22, 0), Qt::UTC); });
    KeplerClass k;
    k.CalculateCurrentPosition();
    EXPECT_EQ(k.Range, 0);
    EXPECT_EQ(k.SSPLat, 0);
    EXPECT_EQ(k.loopCount, 0);
    EXPECT_EQ(k.EarthRadius, 6378.16);
    qm::Clock::setForTest({});
}

TEST(KeplerClass, SiderealAngleAtDayZero)
{
    KeplerClass k;
    k.init();
    EXPECT_NEAR(k.RefSidereal * 360, 99.0666144, 1e-6);
}
