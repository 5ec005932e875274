#include "StripChartModel.h"

#include <QLocale>
#include <QPainter>

#include <cmath>
#include <span>

namespace qm::reports {

namespace {
constexpr size_t kInitialSlots = 101;
} // namespace

StripChartModel::StripChartModel()
    : xValue(kInitialSlots, 0), yValue(kInitialSlots, 0), cValue(kInitialSlots), sValue(kInitialSlots)
{
}

void StripChartModel::init(const QString& title, int64_t n)
{
    maxNumEntries = n;
    const size_t room = size_t(std::max<int64_t>(0, n + 2));
    xValue.assign(room, 0);
    yValue.assign(room, 0);
    cValue.assign(room, QColor());
    sValue.assign(room, QString());
    numEntries = 0;
    chartName = title;
    yMax = 400;
    yMin = 0;
    logarithmic = false;
}

void StripChartModel::AddEntry(double x, double y, const QString& label, const QColor& colour)
{
    const size_t i = size_t(numEntries);
    if (i >= xValue.size()) {
        // A longer bulletin than the chart was set up for: make room.
        const size_t grown = std::max(i + 1, xValue.size() * 2);
        xValue.resize(grown, 0);
        yValue.resize(grown, 0);
        cValue.resize(grown);
        sValue.resize(grown);
    }
    xValue[i] = x;
    yValue[i] = y;
    cValue[i] = colour;
    sValue[i] = label;
    ++numEntries;
}

void StripChartModel::SetRange(double min, double max)
{
    yMin = min;
    yMax = max;
}

void StripChartModel::SetLog(bool on) { logarithmic = on; }

void StripChartModel::paint(QPainter& p, int width, int height)
{
    if (numEntries < 1)
        return;
    barWidth = chart::barPitch(width, numEntries);
    const size_t n = size_t(numEntries);
    chart::paintBars(p, width, height, std::span<const double>(yValue.data(), n),
                     std::span<const QColor>(cValue.data(), n), scale());
}

StripChartModel::Tip StripChartModel::tipAt(double x) const
{
    const int64_t i = chart::barIndexAt(x, barWidth, numEntries);
    if (i < 0)
        return {TipKind::BaseTitle, kSolarDataTitle};
    if (yValue[size_t(i)] == -1)
        return {TipKind::Unchanged, QString()};
    return {TipKind::Entry, kSolarDataTitle + QLatin1Char(' ') + entryTipText(xValue[size_t(i)], sValue[size_t(i)])};
}

QString entryTipText(double moment, const QString& label)
{
    const QDateTime when = momentDateTime(moment);
    QString text = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    const QTime t = when.time();
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QStringLiteral("  %1%2Z").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
    return text + QStringLiteral("  ") + label;
}

} // namespace qm::reports
