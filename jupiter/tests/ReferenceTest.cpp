// The calculators against positions of two independent ephemerides (the
// fixture and its sources are described in tools/make-jupiter-reference.sh).
#include "jupiter/core/Astro.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>

using namespace qm::jupiter;

namespace {
// Smallest difference of two angles in degrees.
double angleDiff(double a, double b)
{
    // The fold to at most 180 keeps angles on either side of north close together: 359 and 1
    // differ by 358, which is returned as 2.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}
} // namespace

// Each quantity keeps one running worst over the whole table, so the limits at the end judge the
// largest error and the printed line shows how much room is left. A row with the wrong number of
// columns ends the test at once, because the later columns could not be read.
TEST(JupiterReference, PositionsAgreeWithTheEphemerides)
{
    QFile f(QM_JUPITER_TEST_DATA "/reference.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The count includes the heading line that the loop skips, so at least 99 positions are
    // compared.
    ASSERT_GE(lines.size(), 100);
    SunClass sc;
    RAClass rac;
    PlanetPositionClass ppc;
    JupiterClass jc;
    double worstSun = 0, worstJup = 0, worstAlt = 0, worstCml = 0, worstPhase = 0;
    for (const QString& line : lines.mid(1)) {
        const QStringList v = line.split(',');
        ASSERT_EQ(v.size(), 10) << line.toStdString();
        const QDateTime t = QDateTime::fromString(v[0], Qt::ISODate).toUTC();
        const QDate d = t.date();
        const QTime tm = t.time();
        const double lat = v[1].toDouble(), lon = v[2].toDouble();
        double ra = 0, dec = 0, dist = 0, alt = 0, az = 0, cml = 0, phase = 0;
        sc.predict(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), ra, dec);
        // Right ascension is in hours, and 15 degrees per hour puts its error on the same scale as
        // the declination's.
        worstSun = std::max({worstSun, angleDiff(ra * 15, v[3].toDouble() * 15), std::fabs(dec - v[4].toDouble())});
        ppc.predict(5, d.year(), d.month(), d.day(), tm.hour(), tm.minute(), ra, dec, dist);
        worstJup = std::max({worstJup, angleDiff(ra * 15, v[5].toDouble() * 15), std::fabs(dec - v[6].toDouble())});
        // By now ra and dec hold Jupiter's place, written over the Sun's by ppc.predict, so the
        // altitude compared is Jupiter's.
        rac.ConvertRADECToAltAz(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), ra, dec, lat, lon,
                                alt, az);
        worstAlt = std::max(worstAlt, std::fabs(alt - v[7].toDouble()));
        jc.ComputePositions(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), cml, phase);
        worstCml = std::max(worstCml, angleDiff(cml, v[8].toDouble()));
        worstPhase = std::max(worstPhase, angleDiff(phase, v[9].toDouble()));
    }
    EXPECT_LT(worstSun, 0.05);
    EXPECT_LT(worstJup, 0.2);
    EXPECT_LT(worstAlt, 1.0);
    EXPECT_LT(worstCml, 1.0);
    EXPECT_LT(worstPhase, 1.0);
    std::printf("worst: sun %.4f, jupiter %.4f, altitude %.3f, cml %.3f, io phase %.3f degrees\n", worstSun, worstJup,
                worstAlt, worstCml, worstPhase);
}
