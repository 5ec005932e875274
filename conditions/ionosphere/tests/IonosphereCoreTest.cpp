/*
 * Checks the rules behind the map and ionosonde windows without opening one: table contents, row
 * handling, picture scaling, map choice and the reading of a trace from a plot. Most checks are
 * tables of cases run through one function, with the case printed on failure. The alarm tests
 * paint single pixels on a white picture, so the expected reading follows from the pixel's row
 * alone.
 */
#include "conditions/ionosphere/core/FrequencyAlarm.h"
#include "conditions/ionosphere/core/Ionosondes.h"
#include "conditions/ionosphere/core/MapTables.h"

#include <gtest/gtest.h>

#include <set>

using namespace qm::ionosphere;

TEST(MapTables, ListsTheMapsWithTheirTableEntries)
{
    const auto& d = dLayerMaps();
    ASSERT_EQ(d.size(), 21u);
    // The indices run without a gap from 11 to 31, so a map left out or swapped shows up at its
    // position.
    for (size_t i = 0; i < d.size(); ++i)
        EXPECT_EQ(d[i].urlIndex, int(11 + i));
    EXPECT_STREQ(d[0].title, "Global D Layer 1 dB Attenuation");
    EXPECT_STREQ(d[6].title, "Global D Layer 10MHz Attenuation");
    EXPECT_STREQ(d[20].title, "South Pole D Layer 30 MHz Attenuation");
    // A set drops duplicates, so 21 entries left means that no title was copied twice.
    std::set<std::string> titles;
    for (const auto& m : d)
        titles.insert(m.title);
    EXPECT_EQ(titles.size(), 21u);

    const auto& a = auroraMaps();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_STREQ(a[0].title, "Northern Hemisphere Aurora Forecast");
    EXPECT_EQ(a[0].urlIndex, 80);
    EXPECT_STREQ(a[1].title, "Southern Hemisphere Aurora Forecast");
    EXPECT_EQ(a[1].urlIndex, 81);
}

TEST(MapTables, DrawSizeOnTheDefaultCanvas)
{
    const QSize canvas(600, 348);
    struct Case {
        QSize picture;
        bool truncate;
        QSizeF drawn;
    };
    // The pair for 300 x 199 shows what the flag does: height limits the scale to 348 / 199,
    // giving a width of 524 when truncated and about 524.62 when not. The 800 x 600 picture is
    // larger than the canvas and is reduced by 348 / 600 to 464 x 348.
    const Case cases[] = {
        {{200, 200}, true, {348, 348}},
        {{300, 199}, true, {524, 348}},
        {{1200, 400}, true, {600, 200}},
        {{800, 600}, true, {348.0 / 600 * 800, 348}},
        {{600, 348}, true, {600, 348}},
        {{200, 200}, false, {348, 348}},
        {{1200, 400}, false, {600, 200}},
        {{300, 199}, false, {348.0 / 199 * 300, 348}},
        {{300, 100}, false, {600, 200}},
    };
    for (const Case& c : cases) {
        const QSizeF s = mapDrawSize(c.picture, canvas, c.truncate);
        EXPECT_DOUBLE_EQ(s.width(), c.drawn.width()) << c.picture.width() << "x" << c.picture.height() << " " << c.truncate;
        EXPECT_DOUBLE_EQ(s.height(), c.drawn.height()) << c.picture.width() << "x" << c.picture.height();
    }
    EXPECT_NEAR(mapDrawSize({300, 199}, canvas, false).width(), 524.62, 0.01);
    // A zero width must give an empty size instead of a division by zero.
    EXPECT_TRUE(mapDrawSize({0, 10}, canvas, false).isEmpty());
}

TEST(MapTables, ShownMapForTicksAndChoices)
{
    // 21 maps and the cycle row; maps 0 and 3 have pictures.
    auto has = [](int i) { return i == 0 || i == 3; };
    struct Case {
        int selected, visible;
        ShownMap expected;
    };
    const Case cases[] = {
        {21, -1, {0, true}},   // cycling starts at map 0
        {21, 0, {1, true}},    // and steps on whether or not the map has a picture
        {21, 20, {0, true}},   // wrapping after the last map
        {3, 0, {3, true}},     // a map row with a picture is shown
        {3, 3, {3, false}},    // the shown one is not drawn again
        {5, 3, {3, false}},    // a map without a picture keeps the one shown
        {5, -1, {-1, false}},
        {-1, 2, {2, false}},
    };
    for (const Case& c : cases) {
        const ShownMap s = nextShownMap(c.selected, 22, c.visible, 21, has);
        EXPECT_EQ(s.visible, c.expected.visible) << c.selected << " " << c.visible;
        EXPECT_EQ(s.repaint, c.expected.repaint) << c.selected << " " << c.visible;
    }
    // Two maps: north, south, north.
    auto none = [](int) { return false; };
    // Row 2 of 3 is the cycle row. The callback denies every picture, yet the map still advances
    // from 0 to 1 and wraps back to 0.
    EXPECT_EQ(nextShownMap(2, 3, 0, 2, none).visible, 1);
    EXPECT_EQ(nextShownMap(2, 3, 1, 2, none).visible, 0);
}

TEST(Ionosondes, StationsChartsAndAddresses)
{
    const auto& st = ionosondeStations();
    // Two stations with the same code would request the same file; 70 distinct codes rule that
    // out.
    std::set<std::string> codes;
    for (const Station& s : st)
        codes.insert(s.code);
    EXPECT_EQ(codes.size(), 70u);
    EXPECT_EQ(stationRowText(st[0]), "09429 Chongquing, China");
    EXPECT_EQ(stationRowText(st[4]), "AT138 Athens, Greece");
    EXPECT_EQ(stationRowText(st[48]), "NI63_ Norfolk Island");
    EXPECT_EQ(stationRowText(st[69]), "YG431 Yamagawa, Japan");
    // The letter O, not the digit 0, in these codes.
    const std::pair<int, const char*> letterO[] = {{12, "CW46O"}, {27, "HO54K"}, {42, "MO155"}, {55, "RO041"},
                                                   {58, "SO147"}, {59, "SO166"}, {62, "TO536"}};
    for (const auto& [row, code] : letterO)
        EXPECT_STREQ(st[size_t(row)].code, code) << row;
    EXPECT_STREQ(st[39].code, "MA155");
    EXPECT_STREQ(st[2].code, "AS00Q");

    EXPECT_STREQ(ionosondeCharts()[1].text, "foES");
    EXPECT_EQ(plotPath(0, 0), "/stp/IONO/rt-iono/realtime/09429_foF2.png");
    EXPECT_EQ(plotPath(4, 1), "/stp/IONO/rt-iono/realtime/AT138_foEs.png");
    EXPECT_EQ(plotPath(48, 2), "/stp/IONO/rt-iono/realtime/NI63__hmF2.png");
    // Both rows lie one past the end of their tables and fall back to row 0 separately.
    EXPECT_EQ(plotPath(70, 3), plotPath(0, 0));

    // 2^40 does not fit an int, so the last pair checks that the value is compared before it is
    // narrowed.
    const std::pair<int64_t, int> rows[] = {{0, 0}, {69, 69}, {70, 0}, {-1, 0}, {int64_t(1) << 40, 0}};
    for (const auto& [saved, row] : rows)
        EXPECT_EQ(rowOrZero(saved, 70), row) << saved;
}

namespace {

// Opaque alpha, red 0, green 128, blue 255. The match is exact: the case with blue 254 finds no
// trace.
constexpr QRgb kTrace = 0xff0080ffu;

QImage plot(std::initializer_list<QPoint> trace, QSize size = {800, 600}, QRgb colour = kTrace)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (const QPoint& p : trace)
        img.setPixel(p, colour);
    return img;
}

} // namespace

TEST(FrequencyAlarm, ReadsTheRightMostTraceColumn)
{
    struct Case {
        const char* what;
        QImage picture;
        int chart;
        double threshold;
        AlarmOutcome outcome;
        QPoint pixel;
    };
    // The search goes from the right-most column leftwards and from the top of a column down, so
    // {781, 400} wins over the higher {700, 100}, and {500, 200} over {500, 300}. Columns 45 and
    // 782 and rows 38 and 559 lie just outside the area read. A missing picture counts as not
    // checked, not as a wrong size.
    const Case cases[] = {
        {"foF2 row 341", plot({{400, 341}}), 0, 5, AlarmOutcome::Sound, {400, 341}},
        {"foF2 row 342", plot({{400, 342}}), 0, 5, AlarmOutcome::Below, {400, 342}},
        {"foEs row 428", plot({{400, 428}}), 1, 5, AlarmOutcome::Sound, {400, 428}},
        {"foEs row 429", plot({{400, 429}}), 1, 5, AlarmOutcome::Below, {400, 429}},
        {"12 MHz exactly", plot({{737, 39}}), 0, 12, AlarmOutcome::Sound, {737, 39}},
        {"corner (738, 81)", plot({{738, 81}}), 0, 0.1, AlarmOutcome::NoTrace, {}},
        {"corner (781, 39)", plot({{781, 39}}), 0, 0.1, AlarmOutcome::NoTrace, {}},
        {"(737, 81) reads", plot({{737, 81}}), 0, 0.1, AlarmOutcome::Sound, {737, 81}},
        {"(738, 82) reads", plot({{738, 82}}), 0, 0.1, AlarmOutcome::Sound, {738, 82}},
        {"corner passed over", plot({{781, 39}, {781, 300}}), 0, 0.1, AlarmOutcome::Sound, {781, 300}},
        {"blue 254", plot({{400, 100}}, {800, 600}, 0xff0080feu), 0, 0.1, AlarmOutcome::NoTrace, {}},
        {"right column first", plot({{781, 400}, {700, 100}}), 0, 5, AlarmOutcome::Below, {781, 400}},
        {"top of the column", plot({{500, 300}, {500, 200}}), 0, 5, AlarmOutcome::Sound, {500, 200}},
        {"row 558 is 0 MHz", plot({{500, 558}}), 0, 0.1, AlarmOutcome::Below, {500, 558}},
        {"outside the area", plot({{45, 100}, {782, 100}, {400, 38}, {400, 559}}), 0, 0.1, AlarmOutcome::NoTrace, {}},
        {"no trace", plot({}), 1, 1, AlarmOutcome::NoTrace, {}},
        {"threshold 0.09", plot({{400, 100}}), 0, 0.09, AlarmOutcome::NotChecked, {}},
        {"threshold 0", plot({{400, 100}}), 0, 0, AlarmOutcome::NotChecked, {}},
        {"hmF2", plot({}, {10, 10}), 2, 5, AlarmOutcome::NotChecked, {}},
        {"800 x 599", plot({}, {800, 599}), 0, 5, AlarmOutcome::WrongSize, {}},
        {"799 x 600", plot({}, {799, 600}), 1, 5, AlarmOutcome::WrongSize, {}},
        {"no picture", QImage(), 0, 5, AlarmOutcome::NotChecked, {}},
    };
    for (const Case& c : cases) {
        const AlarmReading r = checkFrequencyAlarm(c.picture, true, c.threshold, c.chart);
        EXPECT_EQ(int(r.outcome), int(c.outcome)) << c.what;
        // The pixel is compared only when a trace was found; the other outcomes leave it open.
        if (c.outcome == AlarmOutcome::Sound || c.outcome == AlarmOutcome::Below) {
            EXPECT_EQ(r.pixel, c.pixel) << c.what;
        }
    }
    EXPECT_EQ(int(checkFrequencyAlarm(plot({{400, 100}}), false, 5, 0).outcome), int(AlarmOutcome::NotChecked));
    // Row 558 is 0 MHz and row 39 is 12 MHz on foF2, which makes 43.25 rows per MHz: (558 - 341) /
    // 43.25 is about 5.017. The foEs reading fits a scale of 20 MHz over the same 519 rows: (558 -
    // 429) / 25.95 is about 4.971.
    EXPECT_NEAR(checkFrequencyAlarm(plot({{400, 341}}), true, 5, 0).mhz, 5.017, 0.001);
    EXPECT_NEAR(checkFrequencyAlarm(plot({{400, 429}}), true, 5, 1).mhz, 4.971, 0.001);
    EXPECT_DOUBLE_EQ(checkFrequencyAlarm(plot({{737, 39}}), true, 12, 0).mhz, 12.0);
    EXPECT_NEAR(checkFrequencyAlarm(plot({{781, 400}}), true, 5, 0).mhz, 3.653, 0.001);
}

TEST(FrequencyAlarm, ReadsOtherPixelFormatsExactly)
{
    // A premultiplied or 8-bit picture reads the same colours.
    const QImage base = plot({{600, 341}});
    // The base picture is opaque, so these conversions keep its colours exactly and the same pixel
    // must be found in each format.
    for (QImage::Format f : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888, QImage::Format_ARGB32}) {
        const AlarmReading r = checkFrequencyAlarm(base.convertToFormat(f), true, 5, 0);
        EXPECT_EQ(int(r.outcome), int(AlarmOutcome::Sound)) << int(f);
        EXPECT_EQ(r.pixel, QPoint(600, 341));
    }
    // A translucent trace colour is not the opaque trace.
    QImage translucent(800, 600, QImage::Format_ARGB32);
    translucent.fill(Qt::white);
    // The same red, green and blue as the trace but alpha 200, so the comparison has to include
    // alpha to reject it.
    translucent.setPixel(600, 341, qRgba(0, 128, 255, 200));
    EXPECT_EQ(int(checkFrequencyAlarm(translucent, true, 5, 0).outcome), int(AlarmOutcome::NoTrace));
}
