/*
 * Pins down chart drawing to the pixel: bar strips drawn by renderBars, axis ranges and ticks from
 * layoutAxis, whole XY charts, and the conversions between dates and chart time. The bar tests
 * render a small image through bars() and then read back single pixels, columns or rectangles. The
 * axis and time tests check computed values without drawing. No state is shared between tests, but
 * the expected numbers follow from the image sizes chosen, so changing a size means working them
 * out again.
 */
#include "base/chart/Chart.h"

#include "tests/support/QtPrinters.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

using namespace qm::chart;

namespace {

const QColor kGreen(0, 205, 0);
const QColor kGrey(200, 200, 200);
const QColor kBlack(0, 0, 0);

// Repeats one colour for as many entries as there are values, so the two lists handed to
// renderBars have equal length.
QImage bars(QSize size, const std::vector<double>& values, const BarScale& scale, const QColor& colour = kGreen)
{
    std::vector<QColor> colours(values.size(), colour);
    return renderBars(size, values, colours, scale);
}

// Rows of column x that hold the colour, top to bottom, as "first..last" (empty when none).
QString rowsOf(const QImage& img, int x, const QColor& c)
{
    // Keeps just the outermost matching rows: a gap inside a bar would not show in the result.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(x, y) == c) {
            if (first < 0) first = y;
            last = y;
        }
    return first < 0 ? QString() : QStringLiteral("%1..%2").arg(first).arg(last);
}

// QRect's right and bottom are inclusive, hence the <= in both loops; an empty rectangle gives
// false.
bool anyPixelOtherThan(const QImage& img, const QRect& r, const QColor& c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != c)
                return true;
    return false;
}

} // namespace

TEST(StripBars, PitchSlotsAndSeparators)
{
    // Every value equals the maximum, so the bars are full height and row 30 crosses them all. 754
    // / 100 is 7.54, and the pitch expected is the whole number 7.
    const QImage img = bars({754, 60}, std::vector<double>(100, 400), {0, 400, false});
    EXPECT_EQ(barPitch(754, 100), 7);
    // Bars six pixels wide at 1, 8, 15 ... 694, one black column between them.
    for (int x : {1, 6, 8, 13, 694, 699})
        EXPECT_EQ(img.pixelColor(x, 30), kGreen) << x;
    // 7 and 14 are separators, 700 follows the last bar (694..699), and 752 lies in the unused
    // black field before the frame column 753.
    for (int x : {7, 14, 700, 752})
        EXPECT_EQ(img.pixelColor(x, 30), kBlack) << x;
    // The frame stays grey on the left, right and bottom edges.
    EXPECT_EQ(img.pixelColor(0, 30), kGrey);
    EXPECT_EQ(img.pixelColor(753, 30), kGrey);
    EXPECT_EQ(img.pixelColor(3, 59), kGrey);
    // The top edge is probed right of the bars, because a bar at the maximum covers row 0 as well.
    EXPECT_EQ(img.pixelColor(720, 0), kGrey);

    // The index is x / pitch cut to a whole number, so 699 / 7 gives 99, while 700 / 7 gives 100,
    // one past the last entry.
    EXPECT_EQ(barIndexAt(0, 7, 100), 0);
    EXPECT_EQ(barIndexAt(699, 7, 100), 99);
    EXPECT_EQ(barIndexAt(700, 7, 100), -1);   // right of the last bar
    EXPECT_EQ(barIndexAt(-3, 7, 100), 0);     // truncated toward zero
    EXPECT_EQ(barIndexAt(-7, 7, 100), -1);
    EXPECT_EQ(barIndexAt(5, 0, 100), -1);     // no pitch, no bar
}

TEST(StripBars, NarrowPitches)
{
    // A firstColumn of -1 expects no green at all on the sampled row; a secondColumn of -1 beside
    // a real firstColumn expects exactly one green pixel.
    struct Case { int count; double pitch; int firstColumn; int secondColumn; };
    // 300 entries: one-pixel bars at 1, 3, 5...; 400: no width; 800: all on the frame column.
    const Case cases[] = {{300, 2, 1, 3}, {400, 1, -1, -1}, {800, 0, 0, -1}};
    for (const Case& c : cases) {
        // 200 on a scale to 400 fills rows 29..58, so the row sampled below, 50, lies inside any
        // bar that is drawn.
        const QImage img = bars({754, 60}, std::vector<double>(size_t(c.count), 200), {0, 400, false});
        EXPECT_EQ(barPitch(754, c.count), c.pitch) << c.count;
        int coloured = 0;
        for (int x = 0; x < 754; ++x)
            if (img.pixelColor(x, 50) == kGreen) ++coloured;
        if (c.firstColumn < 0) {
            EXPECT_EQ(coloured, 0) << c.count;
            continue;
        }
        EXPECT_EQ(img.pixelColor(c.firstColumn, 50), kGreen) << c.count;
        // With pitch 2 a bar keeps one pixel and the next one is its separator: green at 1, black
        // at 2, green at 3.
        if (c.secondColumn >= 0) {
            EXPECT_EQ(img.pixelColor(c.secondColumn, 50), kGreen) << c.count;
            EXPECT_EQ(img.pixelColor(c.firstColumn + 1, 50), kBlack) << c.count;
        } else {
            EXPECT_EQ(coloured, 1) << c.count;
        }
    }
}

TEST(StripBars, HeightsOnLinearAndLogScales)
{
    struct Case { const char* what; BarScale scale; double value; QString rows; };
    // Half the scale on 60 rows is 30 rows, 29..58, standing on the frame row 59. The full scale
    // would need 60 rows, one more than there are above the frame, so it stops at row 0. On the
    // log scale 20 is half way because 400 is 20 squared.
    const Case cases[] = {
        {"half of 0..400", {0, 400, false}, 200, "29..58"},
        {"maximum fills the field", {0, 400, false}, 400, "0..58"},
        {"above the maximum is cut at the top", {0, 400, false}, 900, "0..58"},
        {"placeholder -1", {0, 400, false}, -1, ""},
        {"zero", {0, 400, false}, 0, ""},
        {"ln 20 on 0..ln 400 is half", {0, std::log(400.0), false}, std::log(20.0), "29..58"},
        {"K 9 on 0..9", {0, 9, false}, 9, "0..58"},
        {"log maximum", {0, 400, true}, 400, "0..58"},
        {"log 20 is half of ln 400", {0, 400, true}, 20, "29..58"},
        {"log 1 gives nothing", {0, 400, true}, 1, ""},
        {"log 0 gives nothing", {0, 400, true}, 0, ""},
        {"log below 1 colours the bottom frame row only", {0, 400, true}, 0.5, "59..59"},
    };
    for (const Case& c : cases) {
        // A lone entry gets the whole width, so column 300 is inside its bar. The colour differs
        // from the frame and the background, so rowsOf counts bar pixels alone.
        const QImage img = bars({754, 60}, {c.value}, c.scale, QColor(10, 20, 30));
        EXPECT_EQ(rowsOf(img, 300, QColor(10, 20, 30)), c.rows) << c.what;
    }
    // On a linear scale a negative value is held at 0. On a log scale a value below 1 keeps its
    // negative height, which goes with the 59..59 case above.
    EXPECT_DOUBLE_EQ(barHeight(-1, {0, 400, false}, 60), 0);
    EXPECT_LT(barHeight(0.5, {0, 400, true}, 60), 0);
}

TEST(StripBars, NoEntriesDrawsNothing)
{
    // Neither frame nor background is expected here: the image stays fully transparent.
    const QImage img = bars({100, 40}, {}, {});
    EXPECT_FALSE(anyPixelOtherThan(img, img.rect(), Qt::transparent));
}

TEST(XYAxes, FixedLinearLogAndAutomaticLayouts)
{
    Axis k;
    k.scale = AxisScale::Linear;
    k.min = 0;
    k.max = 10;
    k.majorStep = 1;
    // The data range 2..3 must not narrow the fixed limits 0..10, which at a step of 1 give 11
    // ticks.
    AxisLayout l = layoutAxis(k, 2, 3, 430);
    ASSERT_EQ(l.ticks.size(), 11u);
    EXPECT_EQ(l.ticks.front().label, "0");
    EXPECT_EQ(l.ticks.back().label, "10");
    // The pixel arguments belong to the low and the high end, in that order: 460 + 5/10 * (30 -
    // 460) = 245. Passing the larger pixel first makes values grow upwards.
    EXPECT_DOUBLE_EQ(l.toPixel(5, 460, 30), 245);

    Axis flares;
    flares.scale = AxisScale::Log;
    flares.min = 1e-9;
    flares.max = 1e-2;
    flares.decadeLabels = {" ", "A", "B", "C", "M", "X", " ", " "};
    l = layoutAxis(flares, 1e-7, 1e-5, 430);
    // 1e-9 to 1e-2 is seven decades, so eight ticks, matching the eight labels; tick 1 is 1e-8 and
    // tick 5 is 1e-4.
    ASSERT_EQ(l.ticks.size(), 8u);
    EXPECT_EQ(l.ticks[1].label, "A");
    EXPECT_NEAR(l.ticks[1].value, 1e-8, 1e-20);
    EXPECT_EQ(l.ticks[5].label, "X");
    EXPECT_NEAR(l.ticks[5].value, 1e-4, 1e-16);
    // 1e-4 lies five of the seven decades up: 700 * 5/7 = 500.
    EXPECT_NEAR(l.toPixel(1e-4, 0, 700), 500, 1e-9);
    // Zero has no logarithm, so its position is NaN, which a caller has to test for before
    // drawing.
    EXPECT_TRUE(std::isnan(l.toPixel(0, 0, 700)));

    // Flux-like data without zero and without extension: the range hugs the data.
    Axis flux;
    flux.includeZero = false;
    flux.topExtension = flux.bottomExtension = 0;
    l = layoutAxis(flux, 68.4, 181.2, 430);
    EXPECT_GT(l.lo, 0);
    EXPECT_LE(l.lo, 68.4);
    EXPECT_GE(l.hi, 181.2);
    EXPECT_LT(l.hi - l.lo, 200);

    // A time axis over six hours: whole-hour ticks at least an hour apart.
    Axis time;
    time.timeSteps = true;
    time.minTickInc = 3600;
    time.topExtension = time.bottomExtension = 0;
    time.labelFormat = chartTimeLabels("hh:nn");
    const double t0 = chartTime(2024, 3, 14, 6, 10, 0);
    l = layoutAxis(time, t0, t0 + 6 * 3600, 1600);
    ASSERT_GE(l.ticks.size(), 2u);
    EXPECT_GE(l.ticks[1].value - l.ticks[0].value, 3600);
    // The data begin at 06:10, yet the first tick is the whole hour before them.
    EXPECT_EQ(l.ticks[0].label, "06:00");
    for (const Tick& t : l.ticks)
        EXPECT_EQ(std::fmod(t.value, 3600.0), 0) << t.label.toStdString();

    // No data at all still gives a drawable range.
    l = layoutAxis(Axis{}, NAN, NAN, 300);
    EXPECT_LT(l.lo, l.hi);
}

TEST(XYChartRender, PlotAreaBorderGridAndSeries)
{
    XYChart c;
    c.size = {800, 500};
    c.title = "Planetary K Index - Updated 2024-03-14 12:00:00";
    // 431 rows put the edges at 30 and 460, 430 pixels apart, so one K unit is exactly 43 pixels
    // and grid lines fall on whole rows.
    c.plotArea = {60, 30, 680, 431};
    c.xAxis.title = "Time (UTC)";
    c.yAxis.title = "Planetary K Index";
    c.yAxis.scale = AxisScale::Linear;
    c.yAxis.max = 10;
    c.yAxis.majorStep = 1;
    c.xAxis.scale = AxisScale::Linear;
    c.xAxis.max = 100;
    c.series.push_back({"Long", {0, 100}, {5, 5}, QColor(255, 0, 0), 1});
    const QImage img = c.render();
    ASSERT_EQ(img.size(), QSize(800, 500));

    const QColor border(0xC0, 0xC0, 0xC0);
    // Edges are inclusive: 739 and 460. K = 1 is therefore at 460 - 43 = 417 and K = 5 at 460 -
    // 215 = 245.
    const int right = 60 + 680 - 1, bottom = 30 + 431 - 1;
    EXPECT_EQ(img.pixelColor(60, 100), border);
    EXPECT_EQ(img.pixelColor(right, 100), border);
    EXPECT_EQ(img.pixelColor(100, 30), border);
    EXPECT_EQ(img.pixelColor(100, bottom), border);
    EXPECT_EQ(img.pixelColor(100, 417), border);              // grid line of K = 1
    EXPECT_EQ(img.pixelColor(400, 245), QColor(255, 0, 0));    // K = 5
    // White directly above and below shows that the line is one pixel thick.
    EXPECT_EQ(img.pixelColor(400, 244), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(400, 246), QColor(255, 255, 255));
    // x = 50 is half of the 679 pixels between columns 60 and 739: 60 + 339.5 = 399.5.
    EXPECT_EQ(c.toPixel(50, 5), QPointF(399.5, 245));
    // Title, tick labels and axis titles are drawn outside the plot.
    EXPECT_TRUE(anyPixelOtherThan(img, QRect(200, 0, 400, 28), Qt::white));
    EXPECT_TRUE(anyPixelOtherThan(img, QRect(0, 40, 58, 400), Qt::white));
    EXPECT_TRUE(anyPixelOtherThan(img, QRect(60, bottom + 2, 680, 38), Qt::white));

    // The PNG decodes to the same picture.
    QImage back;
    ASSERT_TRUE(back.loadFromData(c.makeChart(), "PNG"));
    EXPECT_EQ(back.size(), img.size());
    EXPECT_EQ(back.pixelColor(400, 245), QColor(255, 0, 0));
}

TEST(XYChartRender, LogSeriesAndDegenerateCharts)
{
    XYChart c;
    c.size = {600, 400};
    c.plotArea = {60, 30, 480, 330};
    c.yAxis.scale = AxisScale::Log;
    c.yAxis.min = 1e-9;
    c.yAxis.max = 1e-2;
    c.yAxis.labelFont = QFont(QStringLiteral("Times"), 16, QFont::Bold, true);
    c.yAxis.decadeLabels = {" ", "A", "B", "C", "M", "X", " ", " "};
    // A zero flux breaks the line instead of failing.
    c.series.push_back({"Short", {1, 2, 3, 4}, {1e-6, 0, 1e-6, 1e-6}, QColor(0, 0, 255), 1});
    const QImage img = c.render();
    // Half way between the last two points, which have equal values, so the probe sits on a level
    // piece of line after the break at x = 2.
    const QPointF p = c.toPixel(3.5, 1e-6);
    EXPECT_EQ(img.pixelColor(int(p.x()), int(std::round(p.y()))), QColor(0, 0, 255));

    // A plot area of no size draws the title and nothing else, without failing.
    XYChart small;
    small.size = {100, 60};
    small.title = "GOES X-Ray Flux";
    // Width and height come out negative here, -20 and -10.
    small.plotArea = {60, 30, 100 - 120, 60 - 70};
    small.series = c.series;
    EXPECT_EQ(small.render().size(), QSize(100, 60));
    XYChart none;
    // With no size set there is no picture: a null image and no PNG bytes.
    EXPECT_TRUE(none.render().isNull());
    EXPECT_TRUE(none.makeChart().isEmpty());
}

TEST(ChartTimes, ConvertAndPrint)
{
    // Chart time counts seconds from midnight on 1 January of year 1.
    EXPECT_EQ(chartTime(1, 1, 1, 0, 0, 0), 0);
    const double t = chartTime(2024, 1, 15, 12, 34, 0);
    // In these patterns mm is the month and nn the minutes.
    EXPECT_EQ(formatChartTime(t, "mm/dd/yyyy hh:nn"), "01/15/2024 12:34");
    EXPECT_EQ(formatChartTime(t + 59, "yyyy-mm-dd hh:nn:ss"), "2024-01-15 12:34:59");
    EXPECT_EQ(chartTime(QDateTime(QDate(2024, 1, 15), QTime(12, 34), Qt::UTC)), t);
    EXPECT_EQ(dateTimeFromChartTime(t), QDateTime(QDate(2024, 1, 15), QTime(12, 34), Qt::UTC));
    EXPECT_EQ(formatChartTime(0, "yyyy-mm-dd hh:nn"), "0001-01-01 00:00");
    // 29 February of a leap year has no day once moved: it runs into March.
    EXPECT_EQ(chartTime(2024, 2, 29, 0, 0, 0), chartTime(2024, 3, 1, 0, 0, 0));
    // The scale runs from 28 February straight into 1 March, so an hour added to 23:00 crosses no
    // leap day.
    EXPECT_EQ(chartTime(2024, 2, 28, 23, 0, 0) + 3600, chartTime(2024, 3, 1, 0, 0, 0));
}
