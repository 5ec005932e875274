/*
 * Draws strips of coloured bars and line charts with axes. For a line chart, paint turns each axis
 * and the range of its data into an AxisLayout, and grid, series, ticks and labels all take their
 * pixels from that layout, so they agree. Later painting covers earlier painting, so the order of
 * the steps matters. NaN marks a missing range or a point with no place, and the painting code
 * tests for it. Layouts are not stored: xLayout and yLayout scan the series again on each call.
 * The time helpers turn dates into axis values and axis values back into label text.
 */
#include "Chart.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::chart {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Limits each tick loop on its own, so a tiny step on a wide range ends after 1000 ticks instead
// of filling memory.
constexpr int kMaxTicks = 1000;

QString plainNumber(double v)
{
    // Rounding residue around zero would otherwise print as something like 1e-17.
    if (std::fabs(v) < 1e-12)
        return QStringLiteral("0");
    return QString::number(v, 'g', 6);
}

QString tickText(const Axis& axis, double v)
{
    return axis.labelFormat ? axis.labelFormat(v) : plainNumber(v);
}

// The smallest "nice" step of at least raw: 1, 2 or 5 times a power of ten.
double niceStep(double raw)
{
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // mag is the power of ten at or below raw. For raw = 37.5 it is 10; 10 and 20 are too small,
    // so the step is 50.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * mag >= raw * (1 - 1e-9))
            return m * mag;
    return 10 * mag;
}

// The smallest step of whole time units (seconds of chart time) of at least raw.
double niceTimeStep(double raw)
{
    // The list must stay in ascending order, because the first entry that is large enough wins.
    // The entries of 30 days and more are fixed lengths and do not follow calendar months.
    static const double steps[] = {
        1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800,
        3600, 7200, 10800, 21600, 43200,
        86400, 2 * 86400, 7 * 86400, 14 * 86400, 30 * 86400, 91 * 86400, 182 * 86400, 365 * 86400,
    };
    for (double s : steps)
        if (s >= raw * (1 - 1e-9))
            return s;
    // Past a year the step is a nice number of 365-day years: a raw step of 3 years becomes 5.
    return 365 * 86400 * niceStep(raw / (365 * 86400));
}

// Appends the labelled ticks first and the unlabelled ones after them, so the list as a whole is
// not sorted by value. A step of 0 leaves out its kind.
void addLinearTicks(const Axis& axis, AxisLayout& out, double step, double minor)
{
    if (step > 0) {
        // The first multiple of step inside the range: lo = 7 with step 5 gives 10. The tolerance
        // keeps a quotient such as 3.0000000000000004 from rounding up to 4 and losing the first
        // tick.
        const double first = std::ceil(out.lo / step - 1e-9) * step;
        for (int i = 0; i < kMaxTicks; ++i) {
            // Multiplying from first, rather than adding step repeatedly, keeps rounding errors
            // from building up along the axis.
            const double v = first + i * step;
            if (v > out.hi + step * 1e-9)
                break;
            // A tick meant to be zero becomes exactly 0, so a custom labelFormat does not receive
            // the residue either.
            const double clean = std::fabs(v) < step * 1e-9 ? 0 : v;
            out.ticks.push_back({clean, tickText(axis, clean), true});
        }
    }
    if (minor > 0) {
        const double first = std::ceil(out.lo / minor - 1e-9) * minor;
        for (int i = 0; i < kMaxTicks; ++i) {
            const double v = first + i * minor;
            if (v > out.hi + minor * 1e-9)
                break;
            // remainder gives the signed distance to the nearest multiple of step, so a value just
            // below a major tick is caught as well as one just above. With step 1 and minor 0.25,
            // the tick at 1.0 is dropped and 0.25, 0.5 and 0.75 stay.
            const bool onMajor = step > 0 && std::fabs(std::remainder(v, step)) < step * 1e-9;
            if (!onMajor)
                out.ticks.push_back({v, QString(), false});
        }
    }
}

void addLogTicks(const Axis& axis, AxisLayout& out)
{
    // Needs lo > 0, which layoutAxis ensures. A range of 1e-9 to 1e-2 gives k from -9 to -2, which
    // is eight ticks.
    const int first = int(std::ceil(std::log10(out.lo) - 1e-9));
    const int last = int(std::floor(std::log10(out.hi) + 1e-9));
    for (int k = first, i = 0; k <= last && i < kMaxTicks; ++k, ++i) {
        const double v = std::pow(10.0, k);
        // Labels are counted from the first decade tick inside the range, not from lo itself: with
        // lo = 2 the first text belongs to 10. Decades beyond the end of the list get a formatted
        // number.
        const QString label = i < axis.decadeLabels.size() ? axis.decadeLabels[i] : tickText(axis, v);
        out.ticks.push_back({v, label, true});
    }
}

QFont sizedFont(int points)
{
    QFont f;
    // Qt accepts only point sizes above 0.
    f.setPointSize(std::max(1, points));
    return f;
}

} // namespace

// ------------------------------------------------------------------ bars

double barPitch(double width, int64_t count)
{
    if (count < 1)
        return 0;
    // Rounding down gives all bars the same whole width and leaves the remainder as empty field on
    // the right: 296 bars on 754 pixels get a pitch of 2 and use 592 columns.
    return std::floor(width / double(count));
}

double barHeight(double value, const BarScale& scale, double fieldHeight)
{
    if (scale.logarithmic) {
        // The base of the logarithm cancels out: value 10 with max 1000 fills a third of the
        // field. scale.min plays no part here. A max of exactly 1 makes the divisor 0, and
        // paintBars skips the non-finite result.
        const double l = value > 0 ? std::log(value) : 0;
        return l / std::log(scale.max) * fieldHeight;
    }
    const double h = (value - scale.min) / (scale.max - scale.min) * fieldHeight;
    // NaN fails this comparison and is passed on, so paintBars can tell a missing value from a
    // height of 0.
    return h < 0 ? 0 : h;
}

int64_t barIndexAt(double x, double pitch, int64_t count)
{
    if (!(pitch > 0))
        return -1;
    // A slot includes the empty column between bars, so a pitch of 2 puts x = 7.9 in bar 3. The
    // range is tested while q is still a double, because a huge quotient might not fit int64_t.
    const double q = std::trunc(x / pitch);
    if (q < 0 || q >= double(count))
        return -1;
    return int64_t(q);
}

void paintBars(QPainter& p, int width, int height, std::span<const double> values,
               std::span<const QColor> colours, const BarScale& scale, const BarStyle& style)
{
    // If the spans differ in length, the surplus entries are ignored and do not narrow the pitch.
    const int64_t count = int64_t(std::min(values.size(), colours.size()));
    if (count < 1 || width <= 0 || height <= 0)
        return;
    const int pitch = int(barPitch(width, count));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(0, 0, width, height);
    p.fillRect(0, 0, width, height, style.field);
    p.setPen(QPen(style.frame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width - 1, height - 1);   // a QRect outline covers w + 1 pixels
    p.setPen(Qt::NoPen);
    const int bottom = height - 1;             // the bottom frame row
    for (int64_t i = 0; i < count; ++i) {
        const double hgt = barHeight(values[size_t(i)], scale, height);
        // A value without a finite height leaves its slot empty; the bars after it keep their
        // places.
        if (!std::isfinite(hgt))
            continue;
        // Columns 1 + i * pitch .. (i + 1) * pitch - 1; with a pitch of 0 the
        // slot turns over onto the frame column.
        int64_t x0 = 1 + i * pitch;
        // With a pitch of 3, bar 2 fills columns 7 and 8, and column 9 stays field. A pitch of 1
        // leaves a bar no column, so x0 equals x1 and it is skipped.
        int64_t x1 = (i + 1) * pitch;          // one past the last column
        if (x1 < x0)
            std::swap(x0, x1);
        if (x1 <= x0 || x0 >= width)
            continue;
        int y0, y1;
        if (hgt > 0) {
            // Limiting the height before the cast keeps a huge value from overflowing int; the
            // clip cuts off what rises above the strip. On a 60-pixel strip a height of 20 gives
            // y0 = 39 and fills rows 39 to 58, just above the frame row 59.
            const double rows = std::min(std::round(hgt), double(height) + 1);
            y0 = bottom - int(rows);
            y1 = bottom;
        } else if (hgt < 0) {
            // Negative heights come from the logarithmic scale, since barHeight stops the linear
            // one at 0.
            y0 = bottom;                       // only the frame row lies inside
            y1 = height;
        } else {
            continue;
        }
        // A height that rounds to 0 rows ends here.
        if (y1 <= y0)
            continue;
        p.fillRect(QRect(int(x0), y0, int(std::min<int64_t>(x1, width) - x0), y1 - y0), colours[size_t(i)]);
    }
    p.restore();
}

QImage renderBars(QSize size, std::span<const double> values, std::span<const QColor> colours,
                  const BarScale& scale, const BarStyle& style)
{
    if (size.isEmpty())
        return {};
    QImage img(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and paintBars draws nothing when there are no values;
    // the result is then fully transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintBars(p, size.width(), size.height(), values, colours, scale, style);
    return img;
}

// ------------------------------------------------------------------ axes

double AxisLayout::toPixel(double v, double p0, double p1) const
{
    if (!std::isfinite(v))
        return kNaN;
    if (log) {
        if (v <= 0)
            return kNaN;
        // p0 may be larger than p1, as it is for Y, where lo lies at the bottom. Values outside
        // lo..hi land beyond the pixels and are not clamped. With lo 1e-9, hi 1e-2, p0 459 and p1
        // 30, the value 1e-6 lies 3/7 of the way, at about 275.
        return p0 + (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo)) * (p1 - p0);
    }
    return p0 + (v - lo) / (hi - lo) * (p1 - p0);
}

AxisLayout layoutAxis(const Axis& axis, double dataMin, double dataMax, double lengthPx)
{
    AxisLayout out;
    const bool haveData = std::isfinite(dataMin) && std::isfinite(dataMax);
    const double spacing = axis.timeSteps ? 100 : 40;   // pixels per tick, at least
    // At least 1, so a very short or empty plot does not lead to a division by zero below.
    const double maxTicks = std::max(1.0, std::floor(lengthPx / spacing));

    switch (axis.scale) {
    case AxisScale::Log: {
        out.log = true;
        // The data range is not used for this scale. An unusable min becomes 1 and an unusable max
        // one decade above lo, which keeps the logarithms finite and hi above lo.
        out.lo = axis.min > 0 ? axis.min : 1;
        out.hi = axis.max > out.lo ? axis.max : out.lo * 10;
        addLogTicks(axis, out);
        return out;
    }
    case AxisScale::Linear: {
        out.lo = axis.min;
        // The given limits are kept as they are, not rounded to the step. From 0 to 10 over 430
        // pixels there is room for 10 intervals, so the chosen step is 1.
        out.hi = axis.max > axis.min ? axis.max : axis.min + 1;
        const double step = axis.majorStep > 0 ? axis.majorStep : niceStep((out.hi - out.lo) / maxTicks);
        addLinearTicks(axis, out, step, axis.minorStep);
        return out;
    }
    case AxisScale::Auto:
        break;
    }

    double lo = haveData ? dataMin : 0;
    double hi = haveData ? dataMax : 1;
    if (lo > hi)
        std::swap(lo, hi);
    // Time axes are left out because zero is the start of chart time, and including it would
    // squeeze the data into a sliver.
    if (axis.includeZero && !axis.timeSteps) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    if (hi - lo <= 0) {
        // A single value still needs a span: half an hour each way on a time axis, otherwise a
        // tenth of the value, or 1 around zero.
        const double pad = axis.timeSteps ? 1800 : (lo != 0 ? std::fabs(lo) * 0.1 : 1);
        lo -= pad;
        hi += pad;
    }
    const double span = hi - lo;
    // Remembered before the range is extended, so that padding alone cannot push data without
    // negative values below zero. Data of 0 to 10 with extensions of 0.1 gives 0 to 11, not -1 to
    // 11.
    const bool wasNonNegative = lo >= 0;
    hi += span * std::max(0.0, axis.topExtension);
    lo -= span * std::max(0.0, axis.bottomExtension);
    if (wasNonNegative && lo < 0)
        lo = 0;
    double raw = (hi - lo) / maxTicks;
    // Applied before the rounding, so the final step is still a nice one and not below minTickInc.
    raw = std::max(raw, axis.minTickInc);
    const double step = axis.timeSteps ? niceTimeStep(raw) : niceStep(raw);
    // Both ends move outward to multiples of step, so ticks sit on the ends: 0 to 11 with step 2
    // becomes 0 to 12. For times the multiples count from a midnight, which puts hourly ticks on
    // whole hours and daily ticks on midnights.
    out.lo = std::floor(lo / step + 1e-9) * step;
    out.hi = std::ceil(hi / step - 1e-9) * step;
    // A tiny span lying on a multiple of step can round to the same value at both ends, and
    // toPixel would then divide by zero.
    if (out.hi <= out.lo)
        out.hi = out.lo + step;
    addLinearTicks(axis, out, step, 0);
    return out;
}

// ------------------------------------------------------------------ XY charts

namespace {

void dataRange(const std::vector<Series>& series, bool useX, bool positiveOnly, double& lo, double& hi)
{
    // NaN stays in both when no value qualifies, which layoutAxis reads as having no data.
    lo = kNaN;
    hi = kNaN;
    for (const Series& s : series) {
        const std::vector<double>& v = useX ? s.x : s.y;
        for (double d : v) {
            if (!std::isfinite(d) || (positiveOnly && d <= 0))
                continue;
            if (std::isnan(lo) || d < lo) lo = d;
            if (std::isnan(hi) || d > hi) hi = d;
        }
    }
}

AxisLayout layoutFor(const XYChart& c, bool xAxis)
{
    const Axis& a = xAxis ? c.xAxis : c.yAxis;
    double lo, hi;
    dataRange(c.series, xAxis, a.scale == AxisScale::Log, lo, hi);
    return layoutAxis(a, lo, hi, xAxis ? c.plotArea.width() : c.plotArea.height());
}

QFont labelFontOf(const Axis& a) { return a.labelFont ? *a.labelFont : sizedFont(a.labelSize); }

} // namespace

AxisLayout XYChart::xLayout() const { return layoutFor(*this, true); }

AxisLayout XYChart::yLayout() const { return layoutFor(*this, false); }

QPointF XYChart::toPixel(double x, double y) const
{
    const QRect& pa = plotArea;
    const double left = pa.left(), right = pa.left() + pa.width() - 1;
    const double top = pa.top(), bottom = pa.top() + pa.height() - 1;
    // Y passes bottom first because pixel rows count downward. Both axes are laid out anew here,
    // so for many points it is cheaper to keep the two layouts, as paint does.
    return {xLayout().toPixel(x, left, right), yLayout().toPixel(y, bottom, top)};
}

void XYChart::paint(QPainter& p) const
{
    if (size.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), size), background);

    if (!title.isEmpty()) {
        p.setFont(sizedFont(titleSize));
        p.setPen(titleColour);
        p.drawText(QRect(0, 3, size.width(), QFontMetrics(p.font()).height()), Qt::AlignHCenter | Qt::AlignTop,
                   title);
    }

    const QRect& pa = plotArea;
    // The title is already drawn at this point, so a chart without a plot area still shows it.
    if (pa.width() <= 0 || pa.height() <= 0) {
        p.restore();
        return;
    }
    const AxisLayout xl = xLayout();
    const AxisLayout yl = yLayout();
    const int left = pa.left(), right = pa.left() + pa.width() - 1;
    const int top = pa.top(), bottom = pa.top() + pa.height() - 1;
    auto px = [&](double v) { return xl.toPixel(v, left, right); };
    auto py = [&](double v) { return yl.toPixel(v, bottom, top); };

    if (plotBackground.isValid())
        p.fillRect(pa, plotBackground);

    // Grid lines at the labelled ticks.
    if (horizontalGrid.isValid()) {
        p.setPen(QPen(horizontalGrid, 1));
        for (const Tick& t : yl.ticks)
            if (t.major) {
                // Rounded to a whole pixel so that the line falls on a single row.
                const double y = std::round(py(t.value));
                if (y >= top && y <= bottom)
                    p.drawLine(QPointF(left, y), QPointF(right, y));
            }
    }
    if (verticalGrid.isValid()) {
        p.setPen(QPen(verticalGrid, 1));
        for (const Tick& t : xl.ticks)
            if (t.major) {
                const double x = std::round(px(t.value));
                if (x >= left && x <= right)
                    p.drawLine(QPointF(x, top), QPointF(x, bottom));
            }
    }

    // The series, in array order, broken where a point has no place.
    p.save();
    // Points outside a fixed axis range get pixels outside the plot, and the clip keeps their
    // lines off the labels and title.
    p.setClipRect(pa);
    for (const Series& s : series) {
        QPen pen(s.colour, std::max(1, s.lineWidth));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        QPainterPath path;
        bool open = false;
        const size_t n = std::min(s.x.size(), s.y.size());
        for (size_t i = 0; i < n; ++i) {
            const double x = px(s.x[i]);
            const double y = py(s.y[i]);
            if (!std::isfinite(x) || !std::isfinite(y)) {
                // The next point with a place starts a new piece through moveTo. If the third of
                // five points is NaN, the path joins 1 to 2 and 4 to 5; a point alone between two
                // gaps draws no line.
                open = false;
                continue;
            }
            // Far-off points are pulled in so the path stays drawable.
            const QPointF pt(std::clamp(x, -1e6, 1e6), std::clamp(y, -1e6, 1e6));
            if (open) {
                path.lineTo(pt);
            } else {
                path.moveTo(pt);
                open = true;
            }
        }
        p.drawPath(path);
    }
    p.restore();

    // Border, then the axis lines where they have a colour of their own.
    p.setPen(QPen(plotBorder, 1));
    p.setBrush(Qt::NoBrush);
    // Drawn after the clip is lifted and over the series, so the lines do not cover the border.
    p.drawRect(left, top, right - left, bottom - top);
    if (xAxis.axisColour.isValid()) {
        p.setPen(QPen(xAxis.axisColour, 1));
        p.drawLine(left, bottom, right, bottom);
    }
    if (yAxis.axisColour.isValid()) {
        p.setPen(QPen(yAxis.axisColour, 1));
        p.drawLine(left, top, left, bottom);
    }

    // Y ticks and labels on the left.
    const QFont yFont = labelFontOf(yAxis);
    const QFontMetrics yfm(yFont);
    int widest = 0;
    p.setFont(yFont);
    for (const Tick& t : yl.ticks) {
        const double y = py(t.value);
        // The half pixel lets a tick through that rounding puts on the edge.
        if (!std::isfinite(y) || y < top - 0.5 || y > bottom + 0.5)
            continue;
        const int yi = int(std::round(y));
        if (yAxis.tickColour.isValid()) {
            p.setPen(yAxis.tickColour);
            p.drawLine(left - (t.major ? 4 : 2), yi, left - 1, yi);
        }
        if (t.major && !t.label.isEmpty()) {
            p.setPen(yAxis.labelColour);
            const int w = yfm.horizontalAdvance(t.label);
            // The Y title is placed to the left of the widest label drawn here.
            widest = std::max(widest, w);
            // The box ends six columns short of the plot, which leaves a gap beside the four-pixel
            // major ticks.
            p.drawText(QRect(0, yi - yfm.height() / 2, left - 6, yfm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       t.label);
        }
    }

    // X ticks and labels below.
    const QFont xFont = labelFontOf(xAxis);
    const QFontMetrics xfm(xFont);
    p.setFont(xFont);
    for (const Tick& t : xl.ticks) {
        const double x = px(t.value);
        if (!std::isfinite(x) || x < left - 0.5 || x > right + 0.5)
            continue;
        const int xi = int(std::round(x));
        if (xAxis.tickColour.isValid()) {
            p.setPen(xAxis.tickColour);
            p.drawLine(xi, bottom + 1, xi, bottom + (t.major ? 4 : 2));
        }
        if (t.major && !t.label.isEmpty()) {
            p.setPen(xAxis.labelColour);
            const int w = xfm.horizontalAdvance(t.label);
            // One spare pixel on each side keeps the centred text from being cut at the edges of
            // its box.
            p.drawText(QRect(xi - w / 2 - 1, bottom + 6, w + 2, xfm.height()), Qt::AlignCenter, t.label);
        }
    }

    // Axis titles: the X title under the labels, the Y title turned along the left edge.
    if (!xAxis.title.isEmpty()) {
        const QFont f = sizedFont(xAxis.titleSize);
        p.setFont(f);
        p.setPen(xAxis.titleColour);
        const int y = bottom + 6 + xfm.height();
        p.drawText(QRect(left, y, right - left + 1, QFontMetrics(f).height()), Qt::AlignHCenter | Qt::AlignTop,
                   xAxis.title);
    }
    if (!yAxis.title.isEmpty()) {
        const QFont f = sizedFont(yAxis.titleSize);
        const QFontMetrics fm(f);
        p.setFont(f);
        p.setPen(yAxis.titleColour);
        // After the turn, x is the right edge of the title. With left 60 and widest 20 it is 32,
        // just clear of the labels; the lower limit of one text height keeps the title on the
        // picture when labels are wide.
        const int x = std::max(fm.height(), left - 8 - widest);
        p.save();
        p.translate(x, (top + bottom) / 2.0);
        // The text reads upward, so the width of its box is the height of the plot.
        p.rotate(-90);
        p.drawText(QRect(-(bottom - top) / 2, -fm.height(), bottom - top, fm.height()),
                   Qt::AlignHCenter | Qt::AlignBottom, yAxis.title);
        p.restore();
    }
    p.restore();
}

QImage XYChart::render() const
{
    if (size.isEmpty())
        return {};
    QImage img(size, QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    paint(p);
    return img;
}

QByteArray XYChart::makeChart() const
{
    const QImage img = render();
    if (img.isNull())
        return {};
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// ------------------------------------------------------------------ chart times

namespace {
const QDate kEpoch(1904, 1, 1);
// Year 1 becomes 1904, so chart time 0 stands for 1 January of year 1.
constexpr int kYearShift = 1903;
} // namespace

double chartTime(int year, int month, int day, int hour, int minute, int second)
{
    // Months outside 1..12 carry into the year; days past a month's end run on.
    const int m0 = month - 1;
    // Division in C++ rounds toward zero, so negative months need the second form to round down.
    // Month 13 gives carry 1 and January; month 0 gives carry -1 and December of the year before.
    const int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    const QDate first(year + kYearShift + carry, m0 - carry * 12 + 1, 1);
    // The day is added as a plain number and not given to QDate, which would reject 29 February in
    // a common year. 29 February 2024 moves to 3927, runs on to 1 March and shares that day's
    // chart time.
    const double days = double(kEpoch.daysTo(first)) + (day - 1);
    return days * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

double chartTime(const QDateTime& utc)
{
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime tm = t.time();
    // Milliseconds are dropped.
    return chartTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second());
}

QDateTime dateTimeFromChartTime(double t)
{
    if (!std::isfinite(t))
        t = 0;
    // Rounding down keeps secs within 0..86399 for negative times too: t = -1 is day -1 at
    // 23:59:59.
    const double days = std::floor(t / 86400.0);
    const int secs = int(std::floor(t - days * 86400.0));
    const QDate moved = kEpoch.addDays(qint64(days));
    int y = moved.year() - kYearShift;
    if (y <= 0)
        y -= 1;   // QDate has no year 0: the year before 1 is -1
    QDate d(y, moved.month(), moved.day());
    // Chart year 3928 is a leap year but 2025 is not, so its 29 February comes out as 1 March
    // 2025.
    if (!d.isValid())   // 29 February moved into a common year
        d = QDate(y, moved.month(), 28).addDays(1);
    return QDateTime(d, QTime(0, 0).addSecs(secs), Qt::UTC);
}

QString formatChartTime(double t, const QString& pattern)
{
    const QDateTime dt = dateTimeFromChartTime(t);
    const QDate d = dt.date();
    const QTime tm = dt.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    for (int i = 0; i < pattern.size();) {
        // Fields are recognised wherever their letters stand, even inside a word. Numbers are
        // padded but not cut, so mm/dd hh:nn can print 03/07 09:05.
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(u"yyyy")) {
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(u"mm")) {
            out += two(d.month());
            i += 2;
        } else if (rest.startsWith(u"dd")) {
            out += two(d.day());
            i += 2;
        } else if (rest.startsWith(u"hh")) {
            out += two(tm.hour());
            i += 2;
        } else if (rest.startsWith(u"nn")) {
            out += two(tm.minute());
            i += 2;
        } else if (rest.startsWith(u"ss")) {
            out += two(tm.second());
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

std::function<QString(double)> chartTimeLabels(const QString& pattern)
{
    // The pattern is captured by value, so the function can outlive the caller's string, for
    // example when kept in Axis::labelFormat.
    return [pattern](double t) { return formatChartTime(t, pattern); };
}

} // namespace qm::chart
