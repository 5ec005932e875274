// The FM and TV pictures and picks of the station-map core: which stations
// each row draws, the order of home dot and frame, and picks that find
// exactly the marks the picture draws, at any picture size.
#include "stations/fmtv/core/FmTvStations.h"
#include "stations/map/core/MarkStamps.h"
#include "base/core/Paths.h"
#include "geo/core/MapFiles.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace qm::fmtv;
using namespace qm::stations::map;

namespace {

constexpr int W = 960;
constexpr int H = 348;

// mapScale is the width of 360 degrees of longitude in pixels: at 30000 one degree is about 83 px.
MapView viewAt(double lat, double lon, double scale = 30000)
{
    MapView v;
    v.centerLat = lat;
    v.centerLon = lon;
    v.mapScale = scale;
    return v;
}

// Position has no default here, since every picture and pick depends on it; logged decides whether
// the "Logged" row shows the station.
std::shared_ptr<FMStationClass> fm(const QString& call, double mhz, double lat, double lon, bool logged = false)
{
    auto s = std::make_shared<FMStationClass>();
    s->callsign = call;
    s->frequency = mhz;
    s->latitude = lat;
    s->longitude = lon;
    s->logged = logged;
    return s;
}

// Takes both channels, so that a test can set them apart and show which one chooses the row.
std::shared_ptr<TVStationClass> tv(const QString& call, int64_t rf, int64_t virt, double lat, double lon)
{
    auto s = std::make_shared<TVStationClass>();
    s->callsign = call;
    s->rf_channel = rf;
    s->virtual_channel = virt;
    s->latitude = lat;
    s->longitude = lon;
    return s;
}

// Only pure red counts; a pixel blended with its surroundings at the rim of a dot does not.
bool isRed(QRgb c)
{
    return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0;
}

// Is the station's dot drawn? Its centre pixel is red.
bool dotAt(const QImage& pic, const MapView& v, double lat, double lon)
{
    // The projection depends on the picture size, so it is given the size of the picture itself.
    // The position has to fall inside the picture, because the pixel is read without a bounds
    // check.
    const QPointF p = Projection::of(v, pic.width(), pic.height()).at(lat, lon);
    return isRed(pic.pixel(int(p.x()), int(p.y())));
}

// Draws with no map lines. The default home at 0, 0 is far outside the views used here, so its dot
// can't cover a station.
QImage fmPicture(const MapView& v, const FmList& list, const QString& row, double homeLat = 0, double homeLon = 0,
                 int w = W, int h = H)
{
    return DrawStationMap(v, w, h, MapLayers{}, kFMBand, row, *fmSource(list), homeLat, homeLon);
}

} // namespace

TEST(FmTvPicture, RowsDrawTheirBandOnly)
{
    const MapView v = viewAt(40, -75);
    // Four stations spread west to east, 60 px apart.
    const double dLon = 60 * 360 / v.mapScale;
    // The step is 60 * 360 / 30000 = 0.72 degrees. 87.9 is below the lowest row and appears in
    // none, not even "All"; 98.0 and 98.2 lie on either side of row 98.1, which takes the lower
    // one only.
    const FmList list{fm("WAAA", 87.9, 40, -75 - dLon), fm("WBBB", 98.0, 40, -75), fm("WCCC", 98.2, 40, -75 + dLon),
                      fm("WDDD", 107.9, 40, -75 + 2 * dLon, true)};
    struct Case {
        const char* row;
        bool drawn[4];
    } cases[] = {
        {"All", {false, true, true, true}},
        {"Logged", {false, false, false, true}},
        {"98.1", {false, true, false, false}},
        {"88.1", {false, false, false, false}},
        {"107.9", {false, false, false, true}},
    };
    // The flags follow list order, west to east, and each row gets a fresh picture of the same
    // list.
    for (const Case& c : cases) {
        const QImage pic = fmPicture(v, list, c.row);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dotAt(pic, v, 40, list[size_t(i)]->longitude), c.drawn[i]) << c.row << " station " << i;
    }

    // TV: the RF channel decides, never the virtual one.
    const TvList tvs{tv("WSEV", 7, 9, 40, -75), tv("WNIN", 9, 7, 40, -75 + dLon), tv("WOFF", 90, 7, 40, -75 - dLon)};
    const auto tsrc = tvSource(tvs);
    // WSEV has RF 7 and virtual 9, WNIN the reverse, so a choice by virtual channel would swap the
    // next two results.
    const QImage seven = DrawStationMap(v, W, H, MapLayers{}, kTVBand, "7", *tsrc, 0, 0);
    EXPECT_TRUE(dotAt(seven, v, 40, -75));
    EXPECT_FALSE(dotAt(seven, v, 40, -75 + dLon));
    const QImage all = DrawStationMap(v, W, H, MapLayers{}, kTVBand, "All", *tsrc, 0, 0);
    EXPECT_TRUE(dotAt(all, v, 40, -75 + dLon));
    EXPECT_FALSE(dotAt(all, v, 40, -75 - dLon));   // channel 90 is in no row
    // None of these stations was marked as logged, so the row draws no dot.
    const QImage logged = DrawStationMap(v, W, H, MapLayers{}, kTVBand, "Logged", *tsrc, 0, 0);
    EXPECT_FALSE(dotAt(logged, v, 40, -75));
}

TEST(FmTvPicture, HomeDotAndFrameOrderPerBand)
{
    const MapView v = viewAt(40, -75);
    // Home 2 px from the left edge: its dot reaches under the frame's line.
    const double homeLon = -75 + (2 - W / 2.0) * 360 / v.mapScale;
    // Both lists are empty, leaving just the home dot and the frame to paint near the edge.
    const QImage fmPic = fmPicture(v, {}, "All", 40, homeLon);
    const QImage tvPic = DrawStationMap(v, W, H, MapLayers{}, kTVBand, "All", *tvSource({}), 40, homeLon);
    const QRgb green = qRgb(0, 165, 0);
    // At x = 0 the dot and the frame's line overlap, and the color tells which was painted last:
    // the black line for FM, the green dot for TV. At x = 4 only the dot is there, which shows
    // that it was drawn in both.
    EXPECT_EQ(fmPic.pixel(0, H / 2), qRgb(0, 0, 0));
    EXPECT_EQ(tvPic.pixel(0, H / 2), green);
    EXPECT_EQ(fmPic.pixel(4, H / 2), green);
    EXPECT_EQ(tvPic.pixel(4, H / 2), green);
}

TEST(FmTvPick, SquareReachAndOnlyDrawnStations)
{
    const MapView v = viewAt(40, -75);
    // Both stations share one position, with the undrawn one first, so a pick that ignored the row
    // would answer 0.
    const FmList list{fm("WLOW", 87.9, 40, -75), fm("WAAA", 98.1, 40, -75)};
    const auto src = fmSource(list);
    const QPointF at = Projection::of(v, W, H).at(40, -75);
    // 87.9 is drawn for no row, so the pick passes it for the one under it.
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "All", *src, at.x() + 7, at.y() + 7), 1);
    // 8 px along one axis misses, while 7 px along both axes at once hits, although that is nearly
    // 10 px away in a straight line. The reach is therefore a square, not a circle.
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "All", *src, at.x() + 8, at.y()), -1);
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "All", *src, at.x(), at.y() - 8), -1);
    // The station isn't logged yet, so this row has nothing to pick.
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "Logged", *src, at.x(), at.y()), -1);
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "98.3", *src, at.x(), at.y()), -1);
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "98.1", *src, at.x(), at.y()), 1);
    // The source was built before this change and still shows it, because the list and the source
    // refer to the same record.
    list[1]->logged = true;
    EXPECT_EQ(PickStation(v, W, H, kFMBand, "Logged", *src, at.x(), at.y()), 1);

    const TvList tvs{tv("WOFF", 1, 7, 40, -75), tv("WSEV", 7, 9, 40, -75)};
    const auto tsrc = tvSource(tvs);
    // RF channel 1 is below the lowest TV row, so the pick passes over WOFF to index 1.
    EXPECT_EQ(PickStation(v, W, H, kTVBand, "All", *tsrc, at.x(), at.y()), 1);
    // 9 is only the virtual channel of WSEV, and picks go by RF channel just as the drawing does.
    EXPECT_EQ(PickStation(v, W, H, kTVBand, "9", *tsrc, at.x(), at.y()), -1);
}

TEST(FmTvPick, AfterAResizePicksFindTheDrawnMarks)
{
    // At 36000 one degree of longitude is 100 px, so the stations lie 80 px right and 90 px left
    // of the center and fit even the 600 px picture.
    const MapView v = viewAt(40, -75, 36000);
    const FmList list{fm("WAAA", 98.1, 40.3, -74.2), fm("WBBB", 100.1, 39.6, -75.9)};
    const auto src = fmSource(list);
    // The same view and source serve all three sizes, so only the size passed to the drawing, the
    // pick and the projection changes.
    for (QSize size : {QSize(W, H), QSize(600, 500), QSize(1301, 777)}) {
        const QImage pic = fmPicture(v, list, "All", 0, 0, size.width(), size.height());
        int found = 0;
        // The scan keeps one pixel away from the edges, because it also reads the four neighbors
        // of each pixel.
        for (int y = 1; y < pic.height() - 1; ++y)
            for (int x = 1; x < pic.width() - 1; ++x)
                if (isRed(pic.pixel(x, y)) && isRed(pic.pixel(x - 1, y)) && isRed(pic.pixel(x + 1, y)) &&
                    isRed(pic.pixel(x, y - 1)) && isRed(pic.pixel(x, y + 1))) {
                    // The middle of a dot: the pick there is a station drawn there.
                    const int64_t i = PickStation(v, size.width(), size.height(), kFMBand, "All", *src, x, y);
                    // Has to be an ASSERT: a pick of -1 would index far outside the list in the
                    // lines that follow.
                    ASSERT_GE(i, 0) << x << "," << y;
                    const QPointF p = Projection::of(v, size.width(), size.height())
                                          .at(list[size_t(i)]->latitude, list[size_t(i)]->longitude);
                    EXPECT_LT(std::abs(p.x() - x), 3);
                    EXPECT_LT(std::abs(p.y() - y), 3);
                    ++found;
                }
        // If no dot was drawn, the checks inside the loops would never run and the test would pass
        // empty; this catches that.
        EXPECT_GT(found, 0) << size.width();
    }
}

TEST(FmTvPicture, KeptStampsPaintWhatAFreshRenderingPaints)
{
    // A few hundred stations around a view, some labels crossing the edges.
    FmList list;
    // The steps of 17 and 23 have no common factor, so the positions repeat only after 391
    // stations and no two of the 300 coincide. Every seventh is logged.
    for (int i = 0; i < 300; ++i)
        list.push_back(fm(QStringLiteral("W%1").arg(QChar('A' + i % 26)) + QString::number(i), 88.1 + 0.2 * (i % 100),
                          39 + (i % 17) * 0.13, -76.5 + (i % 23) * 0.14, i % 7 == 0));
    // Kept for the whole test, so that stamps left by one drawing are there for the next, across
    // moves, zooms, rows and sizes.
    MarkStamps kept;
    MapView v = viewAt(40, -75, 36000);
    const auto src = fmSource(list);
    // Draws the same picture twice, once with the stamps gathered so far and once with an empty
    // set. Equal images mean that reuse changed no pixel.
    auto same = [&](const MapView& view, const QString& row, int w, int h) {
        MarkStamps fresh;
        const QImage a = DrawStationMap(view, w, h, MapLayers{}, kFMBand, row, *src, 40, -75, kept);
        const QImage b = DrawStationMap(view, w, h, MapLayers{}, kFMBand, row, *src, 40, -75, fresh);
        return a == b;
    };
    EXPECT_TRUE(same(v, "All", W, H));
    for (int step = 0; step < 6; ++step) {
        // v is not reset, so the small moves add up and each is compared from a new position.
        v.drag(0, 0, 3, -2);
        EXPECT_TRUE(same(v, "All", W, H)) << "drag " << step;
    }
    v.zoomIn();
    EXPECT_TRUE(same(v, "Logged", W, H));
    // Two steps out after one step in leaves the view at a scale not drawn before, now with
    // another row and picture size as well.
    v.zoomOut();
    v.zoomOut();
    EXPECT_TRUE(same(v, "98.1", 700, 500));
    // The list changes under the kept stamps: marks, call signs, places, new records.
    list[3]->logged = !list[3]->logged;
    list[5]->callsign = "KNEW";
    list[8]->latitude += 0.2;
    list.push_back(fm("WLAST", 98.1, 40.1, -74.9));
    // The source is built again from the longer list, while kept still holds what it gathered
    // before the records changed. Stale stamps would show up as a difference in the next
    // comparison.
    const auto grown = fmSource(list);
    MarkStamps fresh;
    EXPECT_EQ(DrawStationMap(v, W, H, MapLayers{}, kFMBand, "All", *grown, 40, -75, kept),
              DrawStationMap(v, W, H, MapLayers{}, kFMBand, "All", *grown, 40, -75, fresh));
    // Stamped marks sit where the picture's own drawing puts them, to the pixel.
    const QImage stamped = DrawStationMap(v, W, H, MapLayers{}, kFMBand, "All", *grown, 40, -75, fresh);
    // This is the position of WLAST. Its center is rounded to the nearest pixel here, where dotAt
    // cuts the fraction off.
    const QPointF at = Projection::of(v, W, H).at(40.1, -74.9);
    EXPECT_TRUE(isRed(stamped.pixel(int(std::floor(at.x() + 0.5)), int(std::floor(at.y() + 0.5)))));
}

TEST(FmTvPicture, KeptLineOrdinatesDrawWhatWorkedOutOnesDraw)
{
    qm::Paths::setTestResources(QStringLiteral(QM_FMTV_RESOURCES));
    qm::geo::MapLines states, counties;
    qm::geo::ReadMapFiles(states, counties);
    // The path is put back before the ASSERT below, which leaves the test at once on failure and
    // would otherwise keep the test path set for later tests.
    qm::Paths::setTestResources({});
    // With no county lines read, the pictures could match without comparing anything.
    ASSERT_FALSE(counties.empty());
    // The same lines without the ordinates the reader kept.
    auto bare = [](const qm::geo::MapLines& lines) {
        qm::geo::MapLines out;
        for (const auto& l : lines) {
            // Each line is copied before its ordinates are cleared, because the list holds
            // pointers and clearing through them would strip the original set too.
            auto c = std::make_shared<MapLineObject>(*l);
            c->mercator.clear();
            out.push_back(c);
        }
        return out;
    };
    // Named variables, because MapLayers is given their addresses and they must last through every
    // drawing in the loop.
    const qm::geo::MapLines bareStates = bare(states), bareCounties = bare(counties);
    // From about 16 px per degree of longitude at 5800 to about 1111 at 400000, so a small
    // difference in an ordinate has a chance to show at some scale.
    for (double scale : {5800.0, 30000.0, 400000.0}) {
        const MapView v = viewAt(38.9, -77.0, scale);
        const QImage kept = DrawStationMap(v, W, H, MapLayers{&states, &counties, true}, kFMBand, "All",
                                           *fmSource({}), 40, -75);
        const QImage worked = DrawStationMap(v, W, H, MapLayers{&bareStates, &bareCounties, true}, kFMBand, "All",
                                             *fmSource({}), 40, -75);
        EXPECT_EQ(kept, worked) << scale;
    }
}
