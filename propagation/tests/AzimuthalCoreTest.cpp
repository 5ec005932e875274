// The azimuthal map's core: settings limits, scale, projection against
// PROJ's azimuthal-equidistant projection, the pointer readout and the
// drawing of the state lines.
#include "propagation/core/AzimuthalMap.h"

#include "geo/core/MapLineObject.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace qm::prop::azimuthal;

TEST(AzimuthalSettings, OpeningDefaultsAndLimits)
{
    struct Case {
        int64_t radius;
        double lat, lon;
        int64_t wantRadius;
        double wantLat, wantLon;
    };
    const Case cases[] = {
        {0, 0, 0, 7000, 40, -75.5},         // never saved: home, 7000 km
        {500, 10, 20, 1000, 10, 20},
        {30000, 10, 20, 20035, 10, 20},
        {5000, 0, 20, 5000, 0, 20},          // only (0, 0) counts as unset
        {5000, 95, 200, 5000, 89.999, 180},
        {5000, -90, -200, 5000, -89.999, -180},
    };
    for (const Case& c : cases) {
        int64_t r = c.radius;
        double lat = c.lat, lon = c.lon;
        openingSettings(r, lat, lon, 40, -75.5);
        EXPECT_EQ(r, c.wantRadius);
        EXPECT_EQ(lat, c.wantLat);
        EXPECT_EQ(lon, c.wantLon);
    }
}

TEST(AzimuthalSettings, TypedValuesAreCorrectedSilently)
{
    EXPECT_EQ(clampCenterLat(95), 89.999);
    EXPECT_EQ(clampCenterLat(-95), -89.999);
    EXPECT_EQ(clampCenterLat(90), 89.999);    // a pole has no bearings
    EXPECT_EQ(clampCenterLat(-90), -89.999);
    EXPECT_EQ(clampCenterLat(45.5), 45.5);
    EXPECT_EQ(clampCenterLon(200), 180);
    EXPECT_EQ(clampCenterLon(-200), -180);
    EXPECT_EQ(clampRadius(0), 1000);
    EXPECT_EQ(clampRadius(1500.7), 1500.7);
    EXPECT_EQ(clampRadius(99999), 20035);
}

TEST(AzimuthalView, ScaleLeavesTwentyFivePixelsAround)
{
    AzimuthalView v;
    v.maxKm = 7000;
    v.setArea(627, 627);
    EXPECT_DOUBLE_EQ(v.outerRadius(), 288.5);
    EXPECT_EQ(v.xoffset, 313.5);
    v.setArea(800, 600);
    EXPECT_DOUBLE_EQ(v.outerRadius(), 275);
    EXPECT_EQ(v.xoffset, 400);
    EXPECT_EQ(v.yoffset, 300);
    EXPECT_EQ(v.xscale, v.yscale);
}

TEST(AzimuthalView, ProjectionMatchesProjAzimuthalEquidistant)
{
    QFile f(QStringLiteral(QM_GRAYLINE_DATA "/aeqd-ref.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    AzimuthalView v;
    v.mapCenterLat = 40;
    v.mapCenterLon = -75.5;
    v.maxKm = 7000;
    v.setArea(627, 627);
    int n = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList p = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(p.size(), 4);
        double km = 0;
        const QPointF got = v.project(p[0].toDouble(), p[1].toDouble(), km);
        EXPECT_LT(QLineF(got, QPointF(p[2].toDouble(), p[3].toDouble())).length(), 0.5) << line.toStdString();
        ++n;
    }
    EXPECT_EQ(n, 20);
}

TEST(AzimuthalView, ReadoutUnderThePointer)
{
    AzimuthalView v;
    v.mapCenterLat = 40;
    v.mapCenterLon = -75.5;
    v.maxKm = 7000;
    v.setArea(627, 627);
    Readout r = readout(v, 313.5, 213.5);   // 100 pixels straight up
    EXPECT_DOUBLE_EQ(r.bearing, 0);
    EXPECT_DOUBLE_EQ(r.km, 100 / v.xscale);
    EXPECT_NEAR(r.lon, -75.5, 1e-9);
    EXPECT_NEAR(r.lat, 40 + r.km / 6371.2 * 180 / M_PI, 1e-9);
    EXPECT_TRUE(r.title.startsWith(QStringLiteral("0°   2426 km    Lat: 61.8°   Lon:-75.5"))) << r.title.toStdString();

    r = readout(v, 313.5, 313.5);
    EXPECT_EQ(r.km, 0);
    EXPECT_NEAR(r.lat, 40, 1e-12);
    EXPECT_NEAR(r.lon, -75.5, 1e-12);
    // Right is east, down is south, left is west.
    EXPECT_DOUBLE_EQ(readout(v, 400, 313.5).bearing, 90);
    EXPECT_DOUBLE_EQ(readout(v, 313.5, 400).bearing, 180);
    EXPECT_DOUBLE_EQ(readout(v, 200, 313.5).bearing, 270);
}

TEST(AzimuthalMap, SegmentsBeyondTheRadiusAreLeftOutWhole)
{
    AzimuthalView v;
    v.mapCenterLat = 40;
    v.mapCenterLon = -75.5;
    v.maxKm = 1000;
    v.setArea(627, 627);
    auto line = std::make_shared<MapLineObject>();
    // Inside: a short east-west line near the centre. Then one segment out to 2000 km away.
    line->lat = {40.5, 40.5, 55};
    line->lon = {-76.5, -74.5, -74.5};
    line->numCoord = 3;
    QImage img(627, 627, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter g(&img);
        paintMap(g, v, {line});
    }
    int blueInside = 0, blueOutside = 0;
    for (int y = 0; y < 627; ++y)
        for (int x = 0; x < 627; ++x) {
            if (img.pixelColor(x, y) != QColor(0, 0, 255))
                continue;
            (y < 250 ? blueOutside : blueInside)++;
        }
    EXPECT_GT(blueInside, 20);
    EXPECT_EQ(blueOutside, 0);
    // The rose is black; the centre spokes cross at the centre.
    EXPECT_EQ(img.pixelColor(313, 100), QColor(0, 0, 0));
}
