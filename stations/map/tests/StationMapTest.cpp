/*
 * Tests the map code on its own, without a station window: which values a popup row accepts, how
 * zoom and drag change the view, where a position lands, which pixels are painted and which
 * station a click picks. The picture and pick tests put their stations on the centre's latitude
 * and space them with lonFor, so expected positions are plain pixel offsets along the middle row.
 */
#include "MapFixtures.h"

#include "stations/map/core/StationMap.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qm::stations::map;
using maptest::am;
using maptest::amSource;

namespace {

// Both sizes are even, so the view's centre falls on the whole pixel (480, 174).
constexpr int W = 960;
constexpr int H = 348;

MapView viewAt(double lat, double lon, double scale = 30000)
{
    MapView v;
    v.centerLat = lat;
    v.centerLon = lon;
    v.mapScale = scale;
    return v;
}

bool isRed(QRgb c)
{
    // Only pure red counts, so a pixel blended with its background is not taken for a mark or a
    // label.
    return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0;
}

// Degrees of longitude that move a point dx pixels at the view's scale.
double lonFor(const MapView& v, double dx)
{
    // At scale 30000 a degree is 30000 / 360 = 83.3 px, so a dx of 200 gives 2.4 degrees.
    return v.centerLon + dx * 360 / v.mapScale;
}

} // namespace

TEST(StationMapSelection, RowsOfEachBand)
{
    struct Case {
        const BandPolicy* band;
        const char* row;
        double low, high;
        bool logged;
    } cases[] = {
        {&kAMBand, "All", 0, 2000, false},
        {&kAMBand, "Logged", 0, 2000, true},
        {&kAMBand, "1280", 1275, 1285, false},
        {&kAMBand, "", 0, 2000, false},
        {&kFMBand, "All", 88.1, 107.9, false},
        {&kFMBand, "98.1", 98.0, 98.19999999999999, false},
        {&kTVBand, "7", 7, 7, false},
        {&kTVBand, "Logged", 2, 83, true},
    };
    for (const Case& c : cases) {
        const Selection s = selectionFor(*c.band, QString::fromLatin1(c.row));
        // The limits are results of floating-point arithmetic, so they are compared with a
        // tolerance of a few units in the last place.
        EXPECT_DOUBLE_EQ(s.low, c.low) << c.row;
        EXPECT_DOUBLE_EQ(s.high, c.high) << c.row;
        EXPECT_EQ(s.loggedOnly, c.logged) << c.row;
    }
    const Selection s1280 = selectionFor(kAMBand, "1280");
    // Both ends of a row's range belong to it, so a station on 1285 shows under 1280 (1275 to
    // 1285) and also under 1290.
    EXPECT_TRUE(s1280.accepts(1285, false));
    EXPECT_FALSE(s1280.accepts(1285.1, false));
    EXPECT_TRUE(selectionFor(kAMBand, "1290").accepts(1285, false));
}

TEST(StationMapView, ZoomStaysDrawableAndDragReturns)
{
    // Zero, negative and NaN scales fall back to the default, while one that is merely too large
    // is cut to the maximum.
    EXPECT_EQ(drawableScale(0), kDefaultScale);
    EXPECT_EQ(drawableScale(-5), kDefaultScale);
    EXPECT_EQ(drawableScale(NAN), kDefaultScale);
    EXPECT_EQ(drawableScale(45000), 45000);
    EXPECT_EQ(drawableScale(1e12), kMaxScale);

    MapView v = viewAt(40, -75);
    // The loops run far more steps than the range needs, so both limits must hold exactly however
    // often a button is pressed.
    for (int i = 0; i < 200; ++i)
        v.zoomIn();
    EXPECT_EQ(v.mapScale, kMaxScale);
    for (int i = 0; i < 400; ++i)
        v.zoomOut();
    EXPECT_EQ(v.mapScale, kMinScale);

    MapView z = viewAt(40, -75, 30000);
    z.zoomIn();
    z.zoomOut();
    EXPECT_NEAR(z.mapScale, 30000, 1e-9);

    MapView d = viewAt(40, -75, 36000);   // 100 px per degree
    // The map follows the pointer: 50 px right at 100 px per degree moves the centre 0.5 degrees
    // west, and 20 px up moves it 0.2 degrees south.
    d.drag(100, 100, 150, 80);
    EXPECT_NEAR(d.centerLon, -75.5, 1e-12);
    EXPECT_NEAR(d.centerLat, 39.8, 1e-12);
    d.drag(150, 80, 100, 100);
    EXPECT_NEAR(d.centerLon, -75, 1e-12);
    EXPECT_NEAR(d.centerLat, 40, 1e-12);
}

TEST(StationMapProjection, CentreAtMiddleAndLatitudeClamped)
{
    const MapView v = viewAt(40, -75);
    const Projection p = Projection::of(v, W, H);
    const QPointF c = p.at(40, -75);
    EXPECT_NEAR(c.x(), W / 2.0, 1e-9);
    EXPECT_NEAR(c.y(), H / 2.0, 1e-9);
    // The points are compared exactly: the pole must give the very same finite position as 89.9,
    // not one close to it.
    EXPECT_EQ(p.at(90, 0), p.at(89.9, 0));
    // Longitudes do not wrap: 179.9 W lies almost a whole scale from 179.9 E.
    EXPECT_NEAR(p.at(0, 179.9).x() - p.at(0, -179.9).x(), 359.8 / 360 * 30000, 1e-6);
}

TEST(StationMapPicture, StationsHomeFrameAndBackground)
{
    const MapView v = viewAt(40, -75);
    std::vector<std::shared_ptr<AMStationClass>> list{
        am("WCTR", 1280, 40, -75),
        am("WLOW", 1274.9, 40, lonFor(v, -200)),
        am("WIN5", 1285, 40, lonFor(v, 200)),
        am("WLOG", 1280, 40, lonFor(v, 300), true),
    };
    auto src = amSource(list);
    const MapLayers layers;
    // Home 100 px left of the centre.
    const QImage pic = DrawStationMap(v, W, H, layers, kAMBand, "1280", *src, 40, lonFor(v, -100));
    // ASSERT ends the test here on a wrong size, before pixels outside the picture would be read.
    ASSERT_EQ(pic.size(), QSize(W, H));
    EXPECT_TRUE(isRed(pic.pixel(W / 2, H / 2)));
    EXPECT_TRUE(isRed(pic.pixel(W / 2 + 200, H / 2)));
    // WLOW would sit at x 280, but the row 1280 starts at 1275, so the background shows there.
    EXPECT_EQ(pic.pixel(W / 2 - 200, H / 2), qRgb(255, 255, 255));   // 1274.9 is outside the row
    EXPECT_EQ(pic.pixel(W / 2 - 100, H / 2), qRgb(0, 165, 0));
    EXPECT_EQ(pic.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(pic.pixel(W - 1, H - 1), qRgb(0, 0, 0));
    EXPECT_EQ(pic.pixel(W / 2, 20), qRgb(255, 255, 255));

    // Every drawn station is labelled: black for WCTR, red for the logged WLOG.
    auto labelColours = [&](int x0, int y0) {
        // The box searched lies up and to the right of the mark, 46 by 14 pixels, and begins 4 px
        // aside so that the mark itself is not counted.
        int red = 0, black = 0;
        for (int y = y0 - 14; y < y0; ++y)
            for (int x = x0 + 4; x < x0 + 50; ++x) {
                const QRgb c = pic.pixel(x, y);
                red += isRed(c);
                black += c == qRgb(0, 0, 0);
            }
        return std::pair(red, black);
    };
    // A count above 10 proves that text is there without tying the test to the exact shapes of a
    // font.
    EXPECT_GT(labelColours(W / 2, H / 2).second, 10);
    EXPECT_GT(labelColours(W / 2 + 300, H / 2).first, 10);
    EXPECT_EQ(labelColours(W / 2 + 300, H / 2).second, 0);
}

TEST(StationMapPicture, LoggedRowDrawsLoggedOnlyAndTvHomeOverFrame)
{
    const MapView v = viewAt(40, -75);
    std::vector<std::shared_ptr<AMStationClass>> list{am("WNOT", 1000, 40, -75),
                                                      am("WLOG", 1000, 40, lonFor(v, 100), true)};
    auto src = amSource(list);
    // Home at longitude 0 is 75 degrees from the centre, or 6250 px, so its mark cannot cover the
    // pixels tested.
    const QImage pic = DrawStationMap(v, W, H, {}, kAMBand, "Logged", *src, -80, 0);
    EXPECT_EQ(pic.pixel(W / 2, H / 2), qRgb(255, 255, 255));
    EXPECT_TRUE(isRed(pic.pixel(W / 2 + 100, H / 2)));

    // Home on the top-left corner: the TV picture draws it over the frame.
    const QImage tv = DrawStationMap(v, W, H, {}, kTVBand, "All", *amSource({}), 40, lonFor(v, -W / 2.0) + 1e-9);
    const QImage amPic = DrawStationMap(v, W, H, {}, kAMBand, "All", *amSource({}), 40, lonFor(v, -W / 2.0) + 1e-9);
    // Home is placed at the left edge, where its mark and the frame compete for the same pixel;
    // the added 1e-9 degrees keeps rounding from putting it just outside.
    EXPECT_EQ(tv.pixel(0, H / 2), qRgb(0, 165, 0));
    EXPECT_EQ(amPic.pixel(0, H / 2), qRgb(0, 0, 0));
}

TEST(StationMapPick, SquareFirstInListAndOnlyWhatIsDrawn)
{
    const MapView v = viewAt(40, -75);
    std::vector<std::shared_ptr<AMStationClass>> list{
        am("WOFF", 1010, 40, -75),                       // another row
        am("WNOT", 1000, 40, -75),                       // not logged
        am("WFAR", 1000, 40, lonFor(v, 7)),
        am("WNEAR", 1000, 40, -75, true),
    };
    auto src = amSource(list);
    // 7.9 px on both axes picks, 8 px does not.
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "1000", *src, W / 2.0 + 7.9, H / 2.0 + 7.9), 1);
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "1000", *src, W / 2.0 - 8, H / 2.0), -1);
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "1000", *src, W / 2.0, H / 2.0 + 8), -1);
    // WNOT and WNEAR are 14 px away here, and WFAR, 7 px right of the centre, is the only one in
    // reach.
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "1000", *src, W / 2.0 + 14, H / 2.0), 2);
    // First in list order wins over the nearer one; "Logged" picks only logged ones.
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "1000", *src, W / 2.0 + 3, H / 2.0), 1);
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "Logged", *src, W / 2.0 + 3, H / 2.0), 3);
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "1280", *src, W / 2.0, H / 2.0), -1);
    // Outside the picture nothing is drawn, so nothing is picked.
    std::vector<std::shared_ptr<AMStationClass>> edge{am("WOUT", 1000, 40, lonFor(v, -W / 2.0 - 3))};
    // WOUT lies at x -3, only 5 px from the click, so distance alone would have picked it.
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "All", *amSource(edge), 2, H / 2.0), -1);
    EXPECT_EQ(PickStation(v, W, H, kAMBand, "All", *amSource({}), W / 2.0, H / 2.0), -1);
}
