#pragma once
// The program's one chart module, drawn with QPainter (no widgets):
//
//  - strip charts: a row of coloured bars on a black field in a grey frame,
//    on a linear or logarithmic height scale (paintBars, renderBars);
//  - XY line charts: a title, a plot area with border and grid, linear,
//    logarithmic or automatic axes with titles and tick labels, and series
//    joined in array order (XYChart::render, XYChart::makeChart for PNG).
//
//     qm::chart::XYChart c;
//     c.size = {800, 500};
//     c.title = "Planetary K Index";
//     c.plotArea = {60, 30, 700, 430};
//     c.yAxis.scale = qm::chart::AxisScale::Linear;
//     c.yAxis.min = 0; c.yAxis.max = 10; c.yAxis.majorStep = 1;
//     c.xAxis.timeSteps = true; c.xAxis.minTickInc = 3600;
//     c.xAxis.labelFormat = qm::chart::chartTimeLabels("hh:nn");
//     c.series.push_back({"Kp", xs, ys, QColor(255, 0, 0), 1});
//     QImage picture = c.render();
//
// Chart times (the X values of the space-weather graphs) are seconds from
// 1904-01-01 00:00 to a UTC date and time moved 1903 years later; the
// helpers at the end convert and print them.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace qm::chart {

// ------------------------------------------------------------------ bars

struct BarScale {
    double min = 0;              // value at the bottom edge (linear scale only)
    double max = 400;            // value at the top edge
    bool logarithmic = false;    // height ln(v) / ln(max) of the field; v <= 0 counts as 1
};

struct BarStyle {
    QColor field = QColor(0, 0, 0);
    QColor frame = QColor(200, 200, 200);
};

// Horizontal pitch of count bars across width pixels: floor(width / count),
// 0 when count < 1.
double barPitch(double width, int64_t count);
// Height in pixels of a bar of value v on a field fieldHeight pixels high.
// Linear: (v - min) / (max - min) * h, never below 0 but not limited at the
// top. Logarithmic: ln(v) / ln(max) * h, negative for 0 < v < 1.
double barHeight(double value, const BarScale& scale, double fieldHeight);
// Index of the bar whose slot holds x, or -1 (outside, or pitch 0).
int64_t barIndexAt(double x, double pitch, int64_t count);

// Paints a width x height strip: the field, a one-pixel frame, then bar i
// in columns 1 + i * pitch up to (i + 1) * pitch - 1 (a black column between
// neighbours), rising from the bottom frame row. A negative height colours
// only the bottom frame row under the bar. Draws nothing at all when there
// are no values. colours must hold one colour per value.
void paintBars(QPainter& p, int width, int height, std::span<const double> values,
               std::span<const QColor> colours, const BarScale& scale, const BarStyle& style = {});
QImage renderBars(QSize size, std::span<const double> values, std::span<const QColor> colours,
                  const BarScale& scale, const BarStyle& style = {});

// ------------------------------------------------------------------ XY charts

enum class AxisScale {
    Auto,     // range and ticks chosen from the data
    Linear,   // fixed min..max
    Log,      // fixed min..max (both > 0), one tick per decade
};

struct Axis {
    QString title;
    int titleSize = 8;                   // points
    QColor titleColour = QColor(0, 0, 0);

    AxisScale scale = AxisScale::Auto;
    double min = 0;                      // Linear, Log
    double max = 0;                      // Linear, Log
    double majorStep = 0;                // Linear: labelled tick step; 0 = chosen from the length
    double minorStep = 0;                // Linear: unlabelled tick step; 0 = none
    // Auto: the smallest step between ticks, whether steps are times
    // (minutes, hours, days, weeks of chart time), the share of the data's
    // span added above and below, and whether 0 is drawn into the range.
    double minTickInc = 0;
    bool timeSteps = false;
    double topExtension = 0.1;
    double bottomExtension = 0.1;
    bool includeZero = true;

    QStringList decadeLabels;            // Log: one text per decade from min upward
    std::function<QString(double)> labelFormat;   // tick text; default: plain number
    std::optional<QFont> labelFont;      // default: the application font at labelSize
    int labelSize = 8;
    QColor axisColour;                   // invalid: the plot border stands for the axis line
    QColor labelColour = QColor(0, 0, 0);
    QColor tickColour = QColor(0, 0, 0);
};

struct Tick {
    double value = 0;
    QString label;
    bool major = true;
};

// An axis as drawn: its range, whether it is logarithmic, and its ticks.
struct AxisLayout {
    double lo = 0;
    double hi = 1;
    bool log = false;
    std::vector<Tick> ticks;

    // Position of v between the pixel p0 (lo) and p1 (hi); NaN where v has
    // no place (v <= 0 on a log axis, or not finite).
    double toPixel(double v, double p0, double p1) const;
};

// Lays an axis out for data from dataMin to dataMax (NaN when there is no
// data) on lengthPx pixels.
AxisLayout layoutAxis(const Axis& axis, double dataMin, double dataMax, double lengthPx);

struct Series {
    QString name;
    std::vector<double> x;
    std::vector<double> y;
    QColor colour = QColor(255, 0, 0);
    int lineWidth = 1;
};

struct XYChart {
    QSize size;
    QColor background = QColor(255, 255, 255);
    QString title;                       // top centre
    int titleSize = 12;
    QColor titleColour = QColor(0, 0, 0);
    QRect plotArea;                      // nothing of the plot is drawn when it is empty
    QColor plotBackground;               // invalid: the chart background shows
    QColor plotBorder = QColor(0xC0, 0xC0, 0xC0);
    QColor horizontalGrid = QColor(0xC0, 0xC0, 0xC0);   // invalid: none
    QColor verticalGrid;                 // invalid: none
    Axis xAxis;
    Axis yAxis;
    std::vector<Series> series;

    AxisLayout xLayout() const;
    AxisLayout yLayout() const;
    // Pixel of a data point, NaN coordinates where it has none.
    QPointF toPixel(double x, double y) const;

    void paint(QPainter& p) const;
    QImage render() const;               // null for an empty size
    QByteArray makeChart() const;        // PNG data; empty for an empty size
};

// ------------------------------------------------------------------ chart times

// Seconds from 1904-01-01 00:00:00 to year + 1903, month, day, hour, minute,
// second on the Gregorian calendar (no zone). A day past a month's end (29
// February of a year that is no leap year once moved) runs into the next
// month.
double chartTime(int year, int month, int day, int hour, int minute, int second);
double chartTime(const QDateTime& utc);
// The UTC date and time a chart time stands for (the inverse of chartTime).
QDateTime dateTimeFromChartTime(double t);
// A chart time printed with the fields yyyy, mm (month), dd, hh, nn
// (minute) and ss; other characters stand as they are ("mm/dd/yyyy hh:nn").
QString formatChartTime(double t, const QString& pattern);
std::function<QString(double)> chartTimeLabels(const QString& pattern);

} // namespace qm::chart
