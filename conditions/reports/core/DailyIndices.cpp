#include "DailyIndices.h"

#include "base/core/TextUtil.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qm::reports {

namespace {

bool startsWithDigit(const QString& line)
{
    return !line.isEmpty() && line[0] >= QLatin1Char('0') && line[0] <= QLatin1Char('9');
}

QStringList linesOf(const QByteArray& text)
{
    // Split at line feeds only: a carriage return stays with its line.
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

int64_t intField(const QString& line, int n) { return leadingInteger(myNthField(line, QStringLiteral(" "), n)); }

// The number in the characters from..to (counted from 1) after leading blanks.
double columns(const QString& line, int from, int to)
{
    if (line.size() < from)
        return 0;
    return leadingNumber(line.mid(from - 1, to - from + 1));
}

int component(double v) { return std::clamp(int(std::trunc(v)), 0, 255); }

void addPlaceholder(StripChartModel& chart) { chart.AddEntry(0, -1, QStringLiteral("-1"), kChartGreen); }

} // namespace

QString myNthField(const QString& text, const QString& separator, int64_t n)
{
    if (n < 1 || separator.isEmpty())
        return {};
    const QChar sep = separator[0];
    int64_t field = 1;
    int start = 0;
    int i = 0;
    const int len = int(text.size());
    while (i < len) {
        if (text[i] != sep) {
            ++i;
            continue;
        }
        if (field == n)
            return text.mid(start, i - start);
        while (i < len && text[i] == sep)
            ++i;
        ++field;
        start = i;
    }
    return field == n ? text.mid(start) : QString();
}

std::optional<SolarDay> ParseSolarDataLine(const QString& line)
{
    if (!startsWithDigit(line))
        return std::nullopt;
    SolarDay d;
    d.year = int(intField(line, 1));
    d.month = int(intField(line, 2));
    d.day = int(intField(line, 3));
    d.flux = intField(line, 4);
    d.ssn = intField(line, 5);
    d.cFlares = intField(line, 10);
    d.mFlares = intField(line, 11);
    d.xFlares = intField(line, 12);
    return d;
}

std::optional<GeomagDay> ParseGeomagneticDataLine(const QString& line)
{
    if (!startsWithDigit(line))
        return std::nullopt;
    GeomagDay d;
    d.year = int(intField(line, 1));
    d.month = int(intField(line, 2));
    d.day = int(intField(line, 3));
    d.a = int64_t(std::trunc(columns(line, 60, 62)));
    for (int i = 0; i < 8; ++i)
        d.k[size_t(i)] = columns(line, 65 + 6 * i, 69 + 6 * i);
    return d;
}

std::vector<SolarDay> ParseSolarData(const QByteArray& text)
{
    std::vector<SolarDay> days;
    for (const QString& line : linesOf(text))
        if (auto d = ParseSolarDataLine(line))
            days.push_back(*d);
    return days;
}

std::vector<GeomagDay> ParseGeomagneticData(const QByteArray& text)
{
    std::vector<GeomagDay> days;
    for (const QString& line : linesOf(text))
        if (auto d = ParseGeomagneticDataLine(line))
            days.push_back(*d);
    return days;
}

double flareIndex(const SolarDay& d)
{
    const double f = double(d.cFlares) + 10.0 * double(d.mFlares) + 100.0 * double(d.xFlares);
    return f > 200 ? 200 : f;
}

QColor ValueToColor(double x)
{
    const double v = std::clamp(x + 40, 0.0, 100.0);
    const double w = 380 + 2.75 * v;
    double r = 0, g = 0, b = 0;
    // Ranges in order; where two share a bound the later one wins.
    if (w >= 380 && w <= 440) { r = (440 - w) / 60; g = 0; b = 1; }
    if (w >= 440 && w <= 490) { r = 0; g = (w - 440) / 50; b = 1; }
    if (w >= 490 && w <= 510) { r = 0; g = 1; b = (510 - w) / 20; }
    if (w >= 510 && w <= 580) { r = (w - 510) / 70; g = 1; b = 0; }
    if (w >= 580 && w < 645) { r = 1; g = (645 - w) / 65; b = 0; }
    if (w >= 645 && w <= 780) { r = 1; g = 0; b = 0; }
    return QColor(component(255 * r), component(255 * g), component(255 * b));
}

QColor aIndexColour(int64_t a)
{
    if (a < 8) return QColor(0, 205, 0);
    if (a <= 15) return QColor(41, 164, 0);
    if (a <= 29) return QColor(82, 123, 0);
    if (a <= 49) return QColor(123, 82, 0);
    if (a <= 99) return QColor(164, 41, 0);
    if (a <= 399) return QColor(205, 0, 0);
    return QColor(0, 0, 0);
}

QColor kIndexColour(double k) { return QColor(component(22 * k), component(205 - 22 * k), 0); }

void FillSolarCharts(const std::vector<SolarDay>& days, StripChartModel& flux, StripChartModel& ssn,
                     StripChartModel& flares)
{
    flux.init(QStringLiteral("Solar Flux"), 100);
    flux.SetRange(0, 400);
    ssn.init(QStringLiteral("SSN"), 100);
    ssn.SetRange(0, 400);
    flares.init(QStringLiteral("Background X-Ray"), 100);
    flares.SetRange(0, 210);
    flares.SetLog(false);
    for (const SolarDay& d : days) {
        const double moment = momentOf(QDate(d.year, d.month, d.day));
        flux.AddEntry(moment, double(d.flux), QString::number(d.flux), kChartGreen);
        if (d.ssn >= 0)
            ssn.AddEntry(moment, double(d.ssn), QString::number(d.ssn), kChartGreen);
        const double f = flareIndex(d);
        flares.AddEntry(moment, f,
                        QStringLiteral("%1 C, %2 M, %3 X flares").arg(d.cFlares).arg(d.mFlares).arg(d.xFlares),
                        ValueToColor(f));
    }
    addPlaceholder(flux);
    addPlaceholder(ssn);
    addPlaceholder(flares);
}

void FillGeomagneticCharts(const std::vector<GeomagDay>& days, StripChartModel& a, StripChartModel& k)
{
    a.init(QStringLiteral("A Index"), 100);
    a.SetRange(0, std::log(400.0));
    k.init(QStringLiteral("K Index"), 300);
    k.SetRange(0, 9);
    addPlaceholder(a);
    for (int i = 0; i < 8; ++i)
        addPlaceholder(k);
    for (const GeomagDay& d : days) {
        const QDate date(d.year, d.month, d.day);
        if (d.a > 0)
            a.AddEntry(momentOf(date), std::log(double(d.a)), QString::number(d.a), aIndexColour(d.a));
        for (int i = 0; i < 8; ++i) {
            const double kv = d.k[size_t(i)];
            k.AddEntry(momentOf(date, QTime(3 * i, 0, 1)), kv, numText(kv), kIndexColour(kv));
        }
    }
}

} // namespace qm::reports
