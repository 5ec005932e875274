// The grayline map's core: its own sun, the shading and composition of the
// map picture, the great-circle paths and titles, the beacon schedule and
// the receiver's frequency reports.
#include "propagation/core/BeaconSchedule.h"
#include "propagation/core/GraylineMap.h"
#include "propagation/core/SunPosition.h"

#include "base/core/Moment.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace qm::prop;
using namespace qm::prop::grayline;

namespace {

double moment(int y, int mo, int d, int h, int mi, int s)
{
    return qm::momentOf(QDate(y, mo, d), QTime(h, mi, s));
}

int blend(int map, int shade) { return (85 * map + 170 * shade + 127) / 255; }

} // namespace

TEST(SunPosition, JulianDatesAndSiderealTime)
{
    EXPECT_DOUBLE_EQ(sun::JulianDate(moment(2000, 1, 1, 0, 0, 0)), 2451545);
    EXPECT_DOUBLE_EQ(sun::JulianDate(moment(2000, 1, 1, 23, 59, 59)), 2451545);
    EXPECT_DOUBLE_EQ(sun::JulianTime(moment(2000, 1, 1, 0, 0, 0)), 2451544.5);
    EXPECT_DOUBLE_EQ(sun::JulianTime(moment(2000, 1, 1, 12, 0, 0)), 2451545.0);
    EXPECT_NEAR(sun::GMST(2451544.5), 6.6645, 1e-4);
    EXPECT_NEAR(sun::GMST(2451545.0), 18.6974, 1e-4);
}

TEST(SunPosition, SubsolarPointsOfTheTheory)
{
    struct Case {
        double t;
        int D;
        double lat, lon;
    };
    const Case cases[] = {
        {moment(2021, 6, 21, 12, 0, 0), 11495, 23.4417, -0.0575},
        {moment(2000, 1, 1, 12, 0, 0), 3654, -22.9944, 1.3917},
        {moment(2019, 12, 31, 23, 59, 59), 10957, -23.1348, 179.6993},
        {moment(2024, 3, 20, 0, 0, 0), -1, 0.3460, -177.2203},
        {moment(1985, 7, 1, 6, 30, 0), 182, 23.1413, 82.9517},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qm::momentDateTime(c.t).toString(Qt::ISODate).toStdString());
        if (c.D > 0) {
            EXPECT_EQ(sun::DayCount(c.t), c.D);
        }
        const sun::SubsolarPoint p = sun::FindSun(c.t);
        EXPECT_NEAR(p.lat, c.lat, 1e-4);
        EXPECT_NEAR(p.lon, c.lon, 1e-4);
    }
    // Within one UTC day only the sidereal time moves the point.
    const sun::SubsolarPoint a = sun::FindSun(moment(2010, 5, 5, 0, 0, 1));
    const sun::SubsolarPoint b = sun::FindSun(moment(2010, 5, 5, 23, 0, 0));
    EXPECT_EQ(a.lat, b.lat);
    EXPECT_NE(a.lon, b.lon);
}

TEST(SunPosition, AgreesWithTheEphemerisReference)
{
    QFile f(QStringLiteral(QM_GRAYLINE_DATA "/subsolar-ref.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    int n = 0;
    double worstLat = 0, worstLon = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList p = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(p.size(), 3);
        const QDateTime utc = QDateTime::fromString(p[0], Qt::ISODate);
        ASSERT_TRUE(utc.isValid()) << line.toStdString();
        const sun::SubsolarPoint s = sun::FindSun(qm::momentOf(utc.date(), utc.time()));
        double dLon = std::fabs(s.lon - p[2].toDouble());
        dLon = std::min(dLon, 360 - dLon);
        worstLat = std::max(worstLat, std::fabs(s.lat - p[1].toDouble()));
        worstLon = std::max(worstLon, dLon);
        EXPECT_LT(std::fabs(s.lat - p[1].toDouble()), 1.0) << line.toStdString();
        EXPECT_LT(dLon, 1.5) << line.toStdString();
        ++n;
    }
    EXPECT_EQ(n, 100);
    RecordProperty("worstLat", QString::number(worstLat).toStdString());
    RecordProperty("worstLon", QString::number(worstLon).toStdString());
}

TEST(GraylineShading, ClassesAndTheirStrictEdges)
{
    EXPECT_EQ(shadeLevel(1), 255);
    EXPECT_EQ(shadeLevel(1e-9), 100);
    EXPECT_EQ(shadeLevel(0.25), int(155 * 0.5 + 100));
    EXPECT_EQ(shadeLevel(0), 70);                       // sun on the horizon
    EXPECT_EQ(shadeLevel(std::cos(102 * M_PI / 180) + 1e-12), 70);
    EXPECT_EQ(shadeLevel(-0.20791169081775934), 30);   // exactly 12 degrees below
    EXPECT_EQ(shadeLevel(-0.5), 30);
    EXPECT_EQ(shadeLevel(-0.9781476007338057), 10);
    EXPECT_EQ(shadeLevel(-1), 10);
}

TEST(GraylineRenderer, OverAGreyMapOnlyTheBlendedShadesAppear)
{
    QImage grey(100, 60, QImage::Format_RGB32);   // any size is stretched to 720 x 512
    grey.fill(QColor(128, 128, 128));
    GraylineRenderer r(grey);
    const double sunLat = 15.5, sunLong = -40.25;
    r.recomputeShading(sunLat, sunLong);
    GraylineFrame frame;
    frame.sunLat = sunLat;
    frame.sunLong = sunLong;
    frame.homeLat = -60;
    frame.homeLon = 100;
    const QImage& out = r.compose(frame);
    ASSERT_EQ(out.size(), QSize(720, 512));

    const double k = M_PI / 180;
    int horizonPixels = 0;
    std::set<int> levels;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 720; ++x) {
            // The two markers lie under the shading; checked below.
            if (std::hypot(x - mapX(sunLong), y - mapY(sunLat)) < 8 || std::hypot(x - mapX(100), y - mapY(-60)) < 6)
                continue;
            const double lat = (256 - y) / 2.84444 * k, lon = (x - 360) / 2.0 * k;
            const double c = std::cos(lat) * std::cos(sunLat * k) * std::cos(sunLong * k - lon)
                             + std::sin(lat) * std::sin(sunLat * k);
            const int level = shadeLevel(c);
            levels.insert(level <= 70 ? level : 100);
            const QRgb px = out.pixel(x, y);
            ASSERT_EQ(qRed(px), blend(128, level)) << x << "," << y;
            ASSERT_EQ(qGreen(px), qRed(px));
            ASSERT_EQ(qBlue(px), qRed(px));
            if (c == 0)
                ++horizonPixels;
        }
    }
    EXPECT_EQ(levels, (std::set<int>{10, 30, 70, 100}));
    // The markers: the sun yellow and home near-black, both under the shading.
    const int sx = int(mapX(sunLong)), sy = int(mapY(sunLat));
    const QRgb sunPx = out.pixel(sx, sy);
    EXPECT_EQ(qRed(sunPx), blend(255, qGray(r.shading().pixel(sx, sy))));
    EXPECT_EQ(qBlue(sunPx), blend(0, qGray(r.shading().pixel(sx, sy))));
    const int hx = int(mapX(100)), hy = int(mapY(-60));
    EXPECT_EQ(qRed(out.pixel(hx, hy)), blend(5, qGray(r.shading().pixel(hx, hy))));
}

TEST(GraylineRenderer, ShadingCoversEveryPixelWithThePartsGrid)
{
    GraylineRenderer r(QImage{});
    // Sun over 0 N 0 E: the equator at Greenwich is full day, its antipode deep night.
    r.recomputeShading(0, 0);
    EXPECT_EQ(qGray(r.shading().pixel(360, 256)), 255);
    EXPECT_EQ(qGray(r.shading().pixel(0, 256)), 10);
    // Longitude 90 E (x = 540) on the equator has c = cos 90 deg, a hair above 0.
    EXPECT_EQ(qGray(r.shading().pixel(540, 256)), 100);
    // The last row and column are the map's own (-89.65 lat, 179.5 lon).
    EXPECT_EQ(qGray(r.shading().pixel(719, 511)), shadeLevel(std::cos(-255 / 2.84444 * M_PI / 180)
                                                              * std::cos(-179.5 * M_PI / 180)));
}

TEST(GraylineRenderer, FitKeepsProportionsInTheTopLeftCorner)
{
    EXPECT_EQ(fitSize(1440, 1024), QSize(1440, 1024));
    EXPECT_EQ(fitSize(1000, 512), QSize(720, 512));
    EXPECT_EQ(fitSize(720, 1000), QSize(720, 512));
    EXPECT_EQ(fitSize(720, 512), QSize(720, 512));
}

TEST(GraylinePaths, TitlesGiveDistanceAndBearingFromHome)
{
    EXPECT_EQ(positionTitle(52, 5, 40, -75),
              "Grayline Map Lat: 52   Long:5  Distance: 6000 km  Bearing: 49 deg");
    EXPECT_EQ(positionTitle(-34, 151, 40, -75),
              "Grayline Map Lat: -34   Long:151  Distance: 15922 km  Bearing: 264 deg");
    EXPECT_TRUE(positionTitle(60, -75, 40, -75).endsWith("Bearing: 360 deg"));
    EXPECT_TRUE(positionTitle(10, -75, 40, -75).endsWith("Bearing: 180 deg"));
    EXPECT_TRUE(positionTitle(-10.7, 10.9, 40, -75).startsWith("Grayline Map Lat: -11   Long:11  "));
    EXPECT_TRUE(beaconTitle("LU4AA", "Argentina", -34.62, -58.35, 40, -75)
                    .startsWith("LU4AA Argentina Latitude: -35   Longitude:-58  Distance: "));
}

TEST(GraylinePaths, ColoursByTargetIndex)
{
    struct Case {
        int index;
        QColor shortPath, longPath;
    };
    const Case cases[] = {
        {0, {255, 255, 255}, {84, 84, 84}},
        {1, {230, 25, 75}, {76, 8, 24}},
        {16, {170, 255, 195}, {56, 84, 64}},
        {17, {255, 255, 255}, {85, 85, 85}},
        {30, {255, 255, 255}, {85, 85, 85}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortPathColour(c.index), c.shortPath) << c.index;
        EXPECT_EQ(longPathColour(c.index), c.longPath) << c.index;
    }
}

TEST(GraylinePaths, TargetSelection)
{
    const std::vector<double> none;
    // The beacon wins over the pointer.
    auto t = selectTargets(40, -73, 10.42, -66.85, none, none);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].lat, 10.42);
    EXPECT_TRUE(t[0].hasPath);
    // Stations replace both.
    t = selectTargets(40, -73, 10.42, -66.85, {52, 0, -999}, {5, 0, 3});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].hasPath);
    EXPECT_FALSE(t[1].hasPath);   // (0, 0): a marker only
    EXPECT_FALSE(t[2].hasPath);
    // A pointer on exactly (0, 0) hides everything, stations included.
    EXPECT_TRUE(selectTargets(0, 0, -999, -999, {52}, {5}).empty());
    // No pointer and no beacon: a target without a position.
    t = selectTargets(-999, -999, -999, -999, none, none);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FALSE(t[0].hasPath);
}

TEST(GraylinePaths, PathsRunFromHomeToTheTarget)
{
    const auto s = pathSegments(40, -75, 52, 5, false);
    ASSERT_EQ(s.size(), 401u);
    EXPECT_EQ(s.front().p1(), QPointF(mapX(-75), mapY(40)));
    EXPECT_LT(QLineF(s.back().p2(), QPointF(mapX(5), mapY(52))).length(), 0.5);
    // Evenly spaced: every step the same length along the arc (here, on the map, close to it).
    // The long path leaves home the other way and arrives at the same target.
    const auto l = pathSegments(40, -75, 52, 5, true);
    ASSERT_FALSE(l.empty());
    EXPECT_LT(l[1].p2().x(), mapX(-75));   // heads west first
    EXPECT_LT(QLineF(l.back().p2(), QPointF(mapX(5), mapY(52))).length(), 0.5);

    // Across the date line the path leaves one edge and comes back at the other: no line across.
    const auto p = pathSegments(40, -75, -34, 151, false);
    bool nearLeft = false, nearRight = false;
    for (const QLineF& seg : p) {
        EXPECT_LT(std::fabs(seg.dx()), 40) << seg.x1() << " " << seg.x2();
        nearLeft = nearLeft || std::min(seg.x1(), seg.x2()) < 5;
        nearRight = nearRight || std::max(seg.x1(), seg.x2()) > 715;
    }
    EXPECT_LT(p.size(), 401u);
    EXPECT_TRUE(nearLeft);
    EXPECT_TRUE(nearRight);

    // Home itself and its antipode have no defined path.
    EXPECT_TRUE(pathSegments(40, -75, 40, -75, false).empty());
    EXPECT_TRUE(pathSegments(40, -75, -40, 105, false).empty());
    EXPECT_TRUE(pathSegments(40, -75, -40, 105, true).empty());
}

TEST(GraylinePaths, DrawnOverTheShadingWithTheirMarkers)
{
    QImage grey(720, 512, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    GraylineRenderer r(grey);
    r.recomputeShading(0, 0);
    GraylineFrame frame;
    frame.homeLat = 40;
    frame.homeLon = -75;
    frame.drawPaths = true;
    frame.targets = selectTargets(-999, -999, -999, -999, {52, 0}, {5, 0});
    const QImage& out = r.compose(frame);
    // The markers; the long path, drawn last, arrives at (52, 5) through its marker.
    const auto redAround = [&](const QImage& img, int cx, int cy) {
        int n = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                n += img.pixelColor(x, y) == QColor(255, 5, 5);
        return n;
    };
    EXPECT_GE(redAround(out, 370, 108), 25);
    EXPECT_EQ(out.pixelColor(371, 106), QColor(255, 5, 5));
    EXPECT_GE(redAround(out, 360, 256), 35);   // (0, 0): marker only
    int white = 0, grey84 = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 720; ++x) {
            const QColor c = out.pixelColor(x, y);
            white += c == QColor(255, 255, 255);
            grey84 += c == QColor(84, 84, 84);
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(grey84, 400);

    // The same frame without paths shows neither path colour.
    frame.drawPaths = false;
    const QImage& bare = r.compose(frame);
    EXPECT_EQ(redAround(bare, 370, 108), 0);
}

TEST(GraylineTime, TypedMomentsCarryIntoNeighbouringDays)
{
    const QDate d(2023, 6, 10);
    struct Case {
        double hhmm;
        QDateTime expected;
    };
    const Case cases[] = {
        {930, QDateTime(d, QTime(9, 30), Qt::UTC)},
        {2400, QDateTime(d.addDays(1), QTime(0, 0), Qt::UTC)},
        {75, QDateTime(d, QTime(1, 15), Qt::UTC)},
        {-30, QDateTime(d.addDays(-1), QTime(23, 30), Qt::UTC)},
        {0, QDateTime(d, QTime(0, 0), Qt::UTC)},
        {1259.9, QDateTime(d, QTime(12, 59), Qt::UTC)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedMoment(d, c.hhmm), c.expected) << c.hhmm;
    EXPECT_EQ(timeFieldText(QTime(9, 5)), "0905");
    EXPECT_EQ(timeFieldText(QTime(0, 0)), "0000");
}

TEST(BeaconSchedule, TheBeaconOnTheAirByBandAndSlot)
{
    BeaconSchedule s;
    s.AddBeacons();
    ASSERT_EQ(s.numBeacons, 18);
    EXPECT_EQ(s.beaconCall[0], "4U1UN");
    EXPECT_EQ(s.beaconCountry[17], "Venezuela");
    EXPECT_EQ(s.beaconTime[14], (std::array<int, 7>{140, 150, 160, 170, 0, 0, 0}));
    EXPECT_EQ(s.beaconTime[17], (std::array<int, 7>{170, 0, 10, 20, 30, 0, 0}));
    struct Case {
        int band, minute, second, row;
    };
    const Case cases[] = {
        {0, 0, 5, 0}, {1, 0, 5, 17}, {2, 0, 5, 16}, {3, 0, 5, 15}, {4, 0, 5, 14},
        {0, 59, 59, 17}, {0, 1, 25, 8}, {0, 3, 9, 0}, {4, 2, 59, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.beaconOnAir(c.band, c.minute, c.second), c.row)
            << c.band << " " << c.minute << ":" << c.second;
    EXPECT_EQ(s.beaconOnAir(-1, 0, 5), -1);
    // The table holds at most 31 rows.
    for (int i = 0; i < 20; ++i)
        s.AddBeacon("X", "Y", 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s.numBeacons, 31);
}

TEST(BeaconSchedule, ReceiverFrequenciesSelectPopupRows)
{
    struct Case {
        double kHz;
        std::optional<int> row;
    };
    const Case cases[] = {
        {21150, 3}, {14100.499, 1}, {14100.5, std::nullopt}, {14099.499, std::nullopt},
        {14099.5, 1}, {28200, 5}, {0, 0}, {0.49, 0}, {7100, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupRowForKHz(c.kHz), c.row) << c.kHz;

    EXPECT_EQ(freqItemsHz(QStringLiteral("mode:3|freq:24930000")), std::vector<double>{24930000});
    EXPECT_EQ(freqItemsHz(QStringLiteral("FREQ:abc")), std::vector<double>{0});
    EXPECT_EQ(freqItemsHz(QStringLiteral("freq:14100000|freq:18110000")), (std::vector<double>{14100000, 18110000}));
    EXPECT_EQ(freqItemsHz(QStringLiteral("freq:7100000:x")), std::vector<double>{7100000});
    EXPECT_EQ(freqItemsHz(QString::fromLatin1("freq:21150000\0", 14)), std::vector<double>{21150000});
    EXPECT_TRUE(freqItemsHz(QStringLiteral("mode:3|frequency:1")).empty());
}

TEST(GraylineRenderer, BeaconLabelSideFollowsTheHemisphere)
{
    QImage grey(720, 512, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    GraylineRenderer r(grey);
    r.recomputeShading(0, 0);   // full day around (0, 0): the label box blends to a light grey
    GraylineFrame frame;
    frame.homeLat = -60;
    frame.homeLon = -150;
    frame.beaconName = QStringLiteral("CS3B");
    const auto boxRightOf = [&](double lon) {
        frame.beaconLat = 10;
        frame.beaconLon = lon;
        const QImage& out = r.compose(frame);
        const int xb = int(mapX(lon)), yb = int(mapY(10));
        // Inside the white box, 12 pixels to one side of the dot.
        const QColor right = out.pixelColor(xb + 12, yb + 6);
        const QColor left = out.pixelColor(xb - 12, yb + 6);
        EXPECT_NE(right, left);
        return right.red() > left.red();
    };
    EXPECT_TRUE(boxRightOf(0));     // xb = 360: to the right
    EXPECT_FALSE(boxRightOf(0.5));  // xb = 361: to the left
}
