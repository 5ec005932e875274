#include "propagation/core/MufMap.h"
#include "propagation/tests/FakeMapPredictor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qm::prop;
using namespace qm::prop::mufmap;

namespace {

MapParams params(int64_t freq = 14, int64_t flux = 120)
{
    MapParams p;
    p.month = 3;
    p.day = 7;
    p.time = 13;
    p.flux = flux;
    p.freq = freq;
    p.dBtx = 20;
    return p;
}

bool near(const std::vector<double>& values, double v, double tol = 1e-9)
{
    return std::any_of(values.begin(), values.end(), [&](double x) { return std::abs(x - v) <= tol; });
}

} // namespace

TEST(MufMapGreys, SignalToGrey)
{
    const struct {
        double dB;
        int grey;
    } cases[] = {
        {-17.0, 40}, {-17.01, 20}, {-100, 20}, {-16.99, 40}, {-16.75, 41}, {0, 108}, {36.74, 254}, {36.75, 255}, {90, 255},
        {std::nan(""), 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(greyFromDb(c.dB), c.grey) << c.dB;
}

TEST(MufMapGrid, SampledLatitudesAndSkippedCells)
{
    qm::test::FakeMapPredictor fake;
    fake.value = 0;
    GridInputs in{params(), 40, -75.5, 0};
    ASSERT_TRUE(computeShadeLayer(in, fake.predictor()).has_value());
    const auto calls = fake.calls();
    // Only cells on the picture are predicted: 180 columns x 128 rows.
    EXPECT_EQ(calls.size(), size_t(180 * 128));
    std::vector<double> lats, lons;
    for (const auto& c : calls) {
        lats.push_back(c.latB);
        lons.push_back(c.lonB);
    }
    EXPECT_TRUE(near(lats, 89.9));                   // Y = 256 samples 90.70, held at 89.9
    EXPECT_TRUE(near(lats, 254 / 2.84444));          // Y = 252: 89.30
    EXPECT_NEAR(254 / 2.84444, 89.30, 0.005);
    EXPECT_TRUE(near(lats, -250 / 2.84444));         // Y = -252: -87.89, the bottom drawn row
    EXPECT_NEAR(-250 / 2.84444, -87.89, 0.005);
    EXPECT_FALSE(near(lats, -254 / 2.84444));        // Y = -256 lies below the picture
    EXPECT_TRUE(near(lons, -179));
    EXPECT_TRUE(near(lons, 179));
    EXPECT_FALSE(near(lons, 181));                   // X = 360 lies right of the picture
    // Every prediction runs from home with the map's parameters.
    for (const auto& c : calls) {
        ASSERT_EQ(c.latA, 40);
        ASSERT_EQ(c.lonA, -75.5);
        ASSERT_EQ(c.freq, 14);
        ASSERT_EQ(c.flux, 120);
        ASSERT_EQ(c.hour, 13);
        ASSERT_EQ(c.month, 3);
        ASSERT_EQ(c.day, 7);
        ASSERT_EQ(c.dBtx, 20);
    }
}

TEST(MufMapGrid, LongitudesBesideHomeAndItsAntipodeAreNudged)
{
    const struct {
        double home;
        std::vector<double> nudged;
        std::vector<double> absent;
    } cases[] = {
        {-77.0, {-77.01, 102.99}, {-77, 103}},
        {3.0, {2.99, -177.01}, {3, -177}},
        {-77.5, {}, {-77.51}},   // falls between the odd whole degrees: no column moves
    };
    for (const auto& c : cases) {
        qm::test::FakeMapPredictor fake;
        GridInputs in{params(), 10, c.home, 0};
        ASSERT_TRUE(computeShadeLayer(in, fake.predictor()).has_value());
        std::vector<double> lons;
        for (const auto& call : fake.calls())
            lons.push_back(call.lonB);
        for (double v : c.nudged)
            EXPECT_TRUE(near(lons, v, 1e-9)) << c.home << " " << v;
        for (double v : c.absent)
            EXPECT_FALSE(near(lons, v, 1e-9)) << c.home << " " << v;
    }
    EXPECT_DOUBLE_EQ(sampleLongitude(360, 3.0), 181);   // home + 180 = 183 matches no column
}

TEST(MufMapGrid, FindGrayMUFClampsTheWindowFieldsInPlace)
{
    qm::test::FakeMapPredictor fake;
    fake.value = 10;
    MapParams p = params(45, 50);
    p.month = 13;
    p.day = 0;
    p.time = 25;
    p.dBtx = -3;
    PropagationBlock block;
    int64_t hops = 0;
    const double dB = FindGrayMUF(p, block, 190, 95, -200, -91, 2.5, fake.predictor(), hops);
    EXPECT_EQ(dB, 12.5);   // the user's offset is added
    EXPECT_EQ(hops, 1);
    EXPECT_EQ(p.freq, 40);
    EXPECT_EQ(p.flux, 65);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 1);
    EXPECT_EQ(p.time, 23);
    EXPECT_EQ(p.dBtx, 0);
    const auto c = fake.calls().at(0);
    EXPECT_EQ(c.freq, 40);
    EXPECT_EQ(c.flux, 65);
    EXPECT_EQ(c.lonB, 180);
    EXPECT_EQ(c.latB, 90);
    EXPECT_EQ(c.lonA, -180);
    EXPECT_EQ(c.latA, -90);
    EXPECT_EQ(block.get(PropagationBlock::Constant), 1.0);
}

TEST(MufMapGrid, ShadeLayerAndBlend)
{
    qm::test::FakeMapPredictor fake;
    // West half -17 dB (grey 40), east half 36.75 dB (255).
    fake.byPlace = [](double, double lon) { return lon < 0 ? -17.0 : 36.75; };
    const auto shade = computeShadeLayer(GridInputs{params(), 40, -75.5, 0}, fake.predictor());
    ASSERT_TRUE(shade.has_value());
    ASSERT_EQ(shade->size(), QSize(720, 512));
    EXPECT_EQ(shade->pixel(0, 0), qRgb(40, 40, 40));
    EXPECT_EQ(shade->pixel(359, 511), qRgb(40, 40, 40));
    EXPECT_EQ(shade->pixel(360, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shade->pixel(719, 511), qRgb(255, 255, 255));

    QImage base(720, 512, QImage::Format_RGB32);
    base.fill(qRgb(100, 0, 255));
    const QImage map = composeMap(base, *shade);
    const auto mix = [](int s, int m) { return int(std::lround((180.0 * s + 75.0 * m) / 255)); };
    EXPECT_EQ(map.pixel(10, 10), qRgb(mix(40, 100), mix(40, 0), mix(40, 255)));
    EXPECT_EQ(map.pixel(700, 500), qRgb(mix(255, 100), mix(255, 0), mix(255, 255)));
    // A world picture of another size is stretched to 720 x 512.
    QImage small(36, 16, QImage::Format_RGB32);
    small.fill(qRgb(100, 0, 255));
    EXPECT_EQ(baseMap(small).size(), QSize(720, 512));
    EXPECT_EQ(composeMap(small, *shade).pixel(10, 10), map.pixel(10, 10));
}

TEST(MufMapGrid, CancelledGridGivesNothing)
{
    qm::test::FakeMapPredictor fake;
    EXPECT_FALSE(computeShadeLayer(GridInputs{params(), 0, 0, 0}, fake.predictor(), [] { return true; }).has_value());
    EXPECT_TRUE(fake.calls().empty());
    // Stopped part-way, by any of the threads.
    std::atomic<int> asked{0};
    const auto stop = [&asked] { return ++asked > 500; };
    EXPECT_FALSE(computeShadeLayer(GridInputs{params(), 0, 0, 0}, fake.predictor(), stop, 3).has_value());
    EXPECT_LT(fake.callCount(), size_t(600));
}

TEST(MufMapFit, KeepsProportionsFromTheTopLeft)
{
    EXPECT_EQ(fitMap(760, 512, 720, 512), QSize(720, 512));
    EXPECT_EQ(fitMap(1000, 400, 720, 512), QSize(562, 400));
    EXPECT_EQ(fitMap(720, 1000, 720, 512), QSize(720, 512));
    EXPECT_EQ(fitMap(1440, 1024, 720, 512), QSize(1440, 1024));
}

TEST(MufMapPointer, CanvasToMapPosition)
{
    MapPoint p = pointerPosition(540, 128, 720, 512);
    EXPECT_DOUBLE_EQ(p.lon, 90);
    EXPECT_DOUBLE_EQ(p.lat, 45);
    p = pointerPosition(0, 0, 720, 512);
    EXPECT_DOUBLE_EQ(p.lon, -180);
    EXPECT_DOUBLE_EQ(p.lat, 90);
    // 20 pixels right of a 720-pixel map: longitude 190, held at 180.
    p = pointerPosition(740, 600, 720, 512);
    EXPECT_DOUBLE_EQ(p.lon, 190);
    EXPECT_DOUBLE_EQ(clampPoint(p).lon, 180);
    EXPECT_DOUBLE_EQ(clampPoint(p).lat, -90);
    // Before any map is drawn.
    p = clampPoint(pointerPosition(0, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(p.lon) && std::isfinite(p.lat));
}

TEST(MufMapPointer, SReadings)
{
    const struct {
        double dB;
        const char* s;
    } cases[] = {
        {-1, "0"}, {2.99, "0"}, {3, "1"}, {12.3, "2"}, {27, "5"}, {53.99, "9"}, {54, "9+0dB"}, {60, "9+6dB"},
        {66, "9+12dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sReading(c.dB), c.s) << c.dB;
}

TEST(MufMapPointer, Readouts)
{
    EXPECT_EQ(pointerReadout(45, 90, 12.3, 1), "Lat: 45   Long:90 Est Signal: 12 dB S2 Hops: 1");
    EXPECT_EQ(pointerReadout(45, 90, -20, 1), "Lat: 45   Long:90 Reception not possible ");
    EXPECT_EQ(pointerReadout(-33.6, -70.4, -19.5, 3), "Lat: -34   Long:-70 Est Signal: -20 dB S0 Hops: 3");
    EXPECT_EQ(pointerReadout(std::nan(""), 0, std::nan(""), 1).endsWith(" Reception not possible "), true);
}

TEST(MufMapFields, TimeTextAndWheel)
{
    const struct {
        const char* text;
        int64_t hour;
    } times[] = {{"1430", 14}, {"930", 9}, {"", 0}, {"abc", 0}, {"2500", 25}, {"0905", 9}};
    for (const auto& t : times)
        EXPECT_EQ(hourFromTimeText(QString::fromLatin1(t.text)), t.hour) << t.text;

    const struct {
        const char* text;
        double deltaY;
        int freq;
    } wheel[] = {{"2", 120, 2}, {"50", -120, 50}, {"", -1, 2}, {"7.9", 3, 6}, {"14", -0.5, 15}, {"14", 0, 14},
                 {"99", 120, 50}};
    for (const auto& w : wheel)
        EXPECT_EQ(wheelFrequency(QString::fromLatin1(w.text), w.deltaY), w.freq) << w.text << " " << w.deltaY;
}

TEST(MufMapGrid, SharedAmongThreadsGivesTheSameLayerAndPassesErrorsOn)
{
    qm::test::FakeMapPredictor fake;
    fake.byPlace = [](double lat, double lon) { return lat / 3 + lon / 7; };
    const GridInputs in{params(), 40, -75.5, 0};
    const auto one = computeShadeLayer(in, fake.predictor(), {}, 1);
    const auto four = computeShadeLayer(in, fake.predictor(), {}, 4);
    ASSERT_TRUE(one && four);
    EXPECT_EQ(*one, *four);
    EXPECT_EQ(fake.callCount(), size_t(2 * 180 * 128));

    const MapPredictor failing = [](const QByteArray&, int64_t&) -> double {
        throw std::runtime_error("prediction entry missing");
    };
    EXPECT_THROW(computeShadeLayer(in, failing, {}, 4), std::runtime_error);
}
