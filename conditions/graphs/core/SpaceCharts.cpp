#include "SpaceCharts.h"

#include "OrderedJson.h"
#include "base/core/TextUtil.h"
#include "conditions/current/core/ProductUrls.h"


#include <array>
#include <cmath>

namespace qm::graphs {

namespace {

// The chart library's palette: white ground, black text.
const QColor kBackground(255, 255, 255);
const QColor kText(0, 0, 0);

chart::XYChart baseChart(QSize size, const QString& title, int rightMargin)
{
    chart::XYChart c;
    c.size = size;
    c.background = kBackground;
    c.title = title;
    c.titleSize = 12;
    c.titleColour = kText;
    c.plotArea = QRect(60, 30, size.width() - rightMargin, size.height() - 70);
    c.plotBorder = QColor(0xC0, 0xC0, 0xC0);
    c.horizontalGrid = QColor(0xC0, 0xC0, 0xC0);
    c.verticalGrid = QColor();
    c.xAxis.titleColour = kText;
    c.yAxis.titleColour = kText;
    return c;
}

// A time axis whose range and ticks follow the data.
void timeAxis(chart::Axis& a, const QString& title, const QString& pattern, double minTickInc = 0)
{
    a.title = title;
    a.titleSize = 8;
    a.scale = chart::AxisScale::Auto;
    a.timeSteps = true;
    a.topExtension = 0;
    a.bottomExtension = 0;
    a.includeZero = false;
    a.minTickInc = minTickInc;
    a.labelFormat = chart::chartTimeLabels(pattern);
}

QSize wholePixels(QSize s) { return QSize(std::max(0, s.width()), std::max(0, s.height())); }

} // namespace

// ------------------------------------------------------------------ X-ray flux

namespace {

// The whole number a field begins with, as qm::leadingInteger reads it;
// plain digits are read here without building a string.
int fieldNumber(QByteArrayView f)
{
    qsizetype i = 0;
    while (i < f.size() && (f[i] == ' ' || f[i] == '\t'))
        ++i;
    const bool minus = i < f.size() && f[i] == '-';
    if (i < f.size() && (f[i] == '-' || f[i] == '+'))
        ++i;
    const qsizetype digits = i;
    long long v = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9' && i - digits < 12)
        v = v * 10 + (f[i++] - '0');
    const bool plain = i > digits && (i == f.size() || (f[i] != '.' && f[i] != 'e' && f[i] != 'E' &&
                                                        !(f[i] >= '0' && f[i] <= '9')));
    if (!plain)
        return int(qm::leadingInteger(QString::fromUtf8(f)));
    return int(minus ? -v : v);
}

// Splits text at sep into exactly n parts; false for any other count.
template <size_t n>
bool splitExactly(QByteArrayView text, char sep, std::array<QByteArrayView, n>& parts)
{
    size_t k = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            if (k == n)
                return false;
            parts[k++] = text.sliced(start, i - start);
            start = i + 1;
        }
    }
    return k == n;
}

double timeStampFromBytes(QByteArrayView tag)
{
    std::array<QByteArrayView, 2> halves;
    std::array<QByteArrayView, 3> date, time;
    if (!splitExactly(tag, 'T', halves) || !splitExactly(halves[0], '-', date) || !splitExactly(halves[1], ':', time))
        return 0;
    return chart::chartTime(fieldNumber(date[0]), fieldNumber(date[1]), fieldNumber(date[2]), fieldNumber(time[0]),
                            fieldNumber(time[1]), fieldNumber(time[2]));
}

bool isLongBand(const JsonItem& energy)
{
    static const QByteArrayView band("0.1-0.8nm");
    if (energy.escaped)
        return energy.toString().compare(QLatin1String("0.1-0.8nm"), Qt::CaseInsensitive) == 0;
    return energy.raw.size() == band.size() && qstrnicmp(energy.raw.data(), band.data(), band.size()) == 0;
}

} // namespace

double TimeStampFromString(const QString& tag) { return timeStampFromBytes(tag.toUtf8()); }

XrayRead readXrayProduct(const QByteArray& body, GoesXrayClass& data, QDateTime& lastTimestamp)
{
    // Read into a new record: a body that is not JSON changes nothing.
    GoesXrayClass read;
    bool stopped = false;
    bool anyRecord = false;
    double lastTime = 0;
    const bool json = forEachArrayElement(body, [&](bool isObject, const std::vector<JsonMember>& members) {
        if (stopped)
            return;
        const JsonItem* flux = nullptr;
        const JsonItem* tag = nullptr;
        const JsonItem* energy = nullptr;
        for (const JsonMember& m : members) {
            if (m.keyIs("flux"))
                flux = &m.value;
            else if (m.keyIs("time_tag"))
                tag = &m.value;
            else if (m.keyIs("energy"))
                energy = &m.value;
        }
        if (!isObject || !flux || !tag || !energy || flux->kind != JsonItem::Number ||
            tag->kind != JsonItem::String || energy->kind != JsonItem::String) {
            stopped = true;   // the pass ends at this element
            return;
        }
        const double t = tag->escaped ? TimeStampFromString(tag->toString()) : timeStampFromBytes(tag->raw);
        lastTime = t;
        anyRecord = true;
        const double watts = flux->number;
        if (!(watts > 0))
            return;
        if (isLongBand(*energy)) {
            read.longWatts.push_back(watts);
            read.longTimestamp.push_back(t);
        } else {
            read.shortWatts.push_back(watts);
            read.shortTimestamp.push_back(t);
        }
    });
    if (!json)
        return XrayRead::NotRead;
    data.longWatts = std::move(read.longWatts);
    data.longTimestamp = std::move(read.longTimestamp);
    data.shortWatts = std::move(read.shortWatts);
    data.shortTimestamp = std::move(read.shortTimestamp);
    if (anyRecord)
        lastTimestamp = chart::dateTimeFromChartTime(lastTime);
    return stopped ? XrayRead::Stopped : XrayRead::Complete;
}

QString xrayTitle(const QDateTime& t, const QLocale& locale)
{
    QString title = QStringLiteral("GOES X-Ray Flux");
    if (t.isValid())
        title += QLatin1Char(' ') + locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                 t.time().toString(QStringLiteral("HHmm")) + QStringLiteral(" UTC");
    return title;
}

chart::XYChart xrayChart(const GoesXrayClass& data, const QString& title, QSize size)
{
    chart::XYChart c = baseChart(wholePixels(size), title, 120);
    c.series.push_back({QStringLiteral("Long"), data.longTimestamp, data.longWatts, QColor(255, 0, 0), 1});
    c.series.push_back({QStringLiteral("Short"), data.shortTimestamp, data.shortWatts, QColor(0, 0, 255), 1});
    c.yAxis.title = QStringLiteral("X-Ray Flare Class");
    c.yAxis.titleSize = 8;
    // Labels show minutes (and the solar flux chart days): no tick between them.
    timeAxis(c.xAxis, QStringLiteral("Date and Time (UTC)"), QStringLiteral("mm/dd/yyyy hh:nn"), 60);
    c.yAxis.scale = chart::AxisScale::Log;
    c.yAxis.min = 1e-9;
    c.yAxis.max = 1e-2;
    c.yAxis.decadeLabels = {QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                            QStringLiteral("M"),  QStringLiteral("X"), QStringLiteral(" "), QStringLiteral(" ")};
    // The class letters in a bold italic serif at 16 points.
    QFont letters(QStringLiteral("DejaVu Serif"));
    letters.setBold(true);
    letters.setItalic(true);
    letters.setPointSize(16);
    c.yAxis.labelFont = letters;
    return c;
}

// ------------------------------------------------------------------ K index

namespace {

// "YYYY-MM-DDThh:mm:ss" (a blank may stand for the T; seconds' fraction
// and zone letter ignored); invalid when it is not a date and time.
QDateTime kIndexStamp(const QString& tag)
{
    QString s = tag.trimmed();
    if (s.size() > 10 && s[10] == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    const QStringList halves = s.split(QLatin1Char('T'));
    if (halves.size() != 2)
        return {};
    const QStringList date = halves[0].split(QLatin1Char('-'));
    const QStringList time = halves[1].split(QLatin1Char(':'));
    if (date.size() != 3 || time.size() < 2 || time.size() > 3)
        return {};
    auto field = [](const QString& f) { return int(qm::leadingInteger(f)); };
    const QDate d(field(date[0]), field(date[1]), field(date[2]));
    const QTime t(field(time[0]), field(time[1]), time.size() == 3 ? field(time[2]) : 0);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::UTC);
}

double kValue(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return qm::leadingNumber(v.toString());
    return 0;
}

} // namespace

std::vector<KSample> readKIndexProduct(const QByteArray& body)
{
    std::vector<KSample> out;
    const auto records = orderedArrayOfObjects(body);
    if (!records)
        return out;
    for (const JsonMembers& members : *records) {
        double value = 0;
        QDateTime stamp;
        for (const auto& [key, v] : members) {
            if (key == QLatin1String("time_tag"))
                stamp = kIndexStamp(v.toString());
            else if (key == QLatin1String("k_index") || key == QLatin1String("estimated_kp"))
                value = kValue(v);
        }
        if (!stamp.isValid())
            continue;
        const QDate d = stamp.date();
        const QTime t = stamp.time();
        out.push_back({chart::chartTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()), value,
                       stamp});
    }
    return out;
}

QString kIndexPath(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("/json/boulder_k_index_1m.json");
    case 2: return QStringLiteral("/json/planetary_k_index_1m.json");
    default: return {};
    }
}

QString kIndexPrefix(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Boulder K Index - Updated ");
    case 2: return QStringLiteral("Planetary K Index - Updated ");
    default: return {};
    }
}

QString kIndexAxisTitle(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Boulder K Index");
    case 2: return QStringLiteral("Planetary K Index");
    default: return {};
    }
}

QString kIndexTitle(int kind, const QDateTime& stamp)
{
    const QDate d = stamp.date();
    const QTime t = stamp.time();
    return kIndexPrefix(kind) + qm::yearMonthDay(d.year(), d.month(), d.day()) + QLatin1Char(' ') +
           t.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<chart::XYChart> kIndexChart(int kind, const std::vector<double>& times,
                                          const std::vector<double>& values, const QString& title, QSize size)
{
    if (times.size() < 2)
        return std::nullopt;
    chart::XYChart c = baseChart(wholePixels(size), title, 100);
    c.yAxis.title = kIndexAxisTitle(kind);
    c.yAxis.titleSize = 8;
    c.series.push_back({QStringLiteral("Long"), times, values, QColor(255, 0, 0), 1});
    timeAxis(c.xAxis, QStringLiteral("Time (UTC)"), QStringLiteral("hh:nn"), 3600);
    c.yAxis.scale = chart::AxisScale::Linear;
    c.yAxis.min = 0;
    c.yAxis.max = 10;
    c.yAxis.majorStep = 1;
    c.yAxis.minorStep = 0;
    return c;
}

const QImage& KIndexPicture::update(int kind, const std::vector<double>& times, const std::vector<double>& values,
                                    const QString& title, QSize size)
{
    if (times.size() < 2) {
        picture_ = QImage();
        return picture_;
    }
    if (!dirty_ && !picture_.isNull() && size == size_ && title == title_)
        return picture_;
    const auto c = kIndexChart(kind, times, values, title, size);
    if (!c)
        return picture_;
    const QImage img = c->render();
    if (img.isNull())
        return picture_;
    picture_ = img;
    size_ = size;
    title_ = title;
    dirty_ = false;
    return picture_;
}

// ------------------------------------------------------------------ 10.7 cm flux

JulianDate julianToCalendar(double jd)
{
    const double Z = std::trunc(jd + 0.5);
    const double alpha = std::trunc((Z - 1867216.25) / 36524.25);
    const double B = Z + alpha - std::trunc(alpha / 4) + 1525;
    const double C = std::trunc((B - 122.1) / 365.25);
    const double D = std::trunc(365.25 * C);
    const double E = std::trunc((B - D) / 30.6001);
    JulianDate out;
    out.day = int(B - D - std::trunc(30.6001 * E));
    out.month = int(E - 1 > 12 ? E - 13 : E - 1);
    out.year = int(out.month >= 3 ? C - 4716 : C - 4716 + 1);
    out.hour = int(std::trunc(24 * (jd + 0.5 - Z) + 0.5));
    return out;
}

double JulianToDate(double jd)
{
    const JulianDate j = julianToCalendar(jd);
    return chart::chartTime(j.year, j.month, j.day, 0, 0, 0) + j.hour * 3600.0;
}

namespace {

// The (up to) 11 bytes after the line's first '>' (from its start without one).
QByteArray cellBytes(const QByteArray& line)
{
    const qsizetype gt = line.indexOf('>');
    return line.mid(gt < 0 ? 0 : gt + 1, 11);
}

// The row's real calendar day: 29 February has no day of its own once
// moved into a common year, so days are told apart before the move.
QDate rowDay(double jd)
{
    const JulianDate j = julianToCalendar(jd);
    const QDate d(j.year, j.month, j.day);
    return j.hour >= 24 ? d.addDays(1) : d;
}

} // namespace

SolarFluxPage readSolarFluxPage(const QByteArray& page)
{
    SolarFluxPage out;
    QDate lastDay;
    int state = 0;
    double x = 0;
    QDate day;
    for (const QByteArray& line : page.split('\n')) {
        switch (state) {
        case 0:
            if (line.contains("'fluxdate' id='row"))
                state = 1;
            break;
        case 1: {
            const QByteArray cell = cellBytes(line);
            const qsizetype lt = cell.indexOf('<');
            out.lastLabel = QString::fromLatin1(lt < 0 ? cell : cell.left(lt));
            state = 2;
            break;
        }
        case 2: {
            const double jd = qm::leadingNumber(QString::fromLatin1(cellBytes(line)));
            x = JulianToDate(jd);
            day = rowDay(jd);
            state = 3;
            break;
        }
        case 3:
        case 4:
            ++state;
            break;
        default: {
            const double flux = qm::leadingNumber(QString::fromLatin1(cellBytes(line)));
            out.lastFlux = int64_t(std::trunc(flux));
            if (out.timestamps.empty() || day != lastDay) {
                out.timestamps.push_back(x);
                out.solarFlux.push_back(flux);
                lastDay = day;
            } else if (out.solarFlux.back() > flux) {
                out.timestamps.back() = x;
                out.solarFlux.back() = flux;
            }
            state = 0;
            break;
        }
        }
    }
    return out;
}

QString solarFluxUrl(int64_t year)
{
    return kSolarFluxArchive.base() + QStringLiteral("/solarflux/sx-5-flux-en.php?year=") + QString::number(year);
}

QString solarFluxTitle(const SolarFluxPage& page)
{
    return QStringLiteral("Solar Flux Latest Penticton Reading: ") + page.lastLabel + QStringLiteral(" UTC : ") +
           QString::number(page.lastFlux);
}

int64_t stepYear(int64_t year, int64_t currentYear, bool forward)
{
    if (forward)
        return year + 1 > currentYear ? 2005 : year + 1;
    return year - 1 < 2005 ? currentYear : year - 1;
}

std::optional<chart::XYChart> solarFluxChart(const std::vector<double>& timestamps, const std::vector<double>& flux,
                                             int64_t year, QSize size)
{
    if (timestamps.empty())
        return std::nullopt;
    chart::XYChart c = baseChart(wholePixels(size), QStringLiteral("Solar Flux ") + QString::number(year), 120);
    c.series.push_back({QStringLiteral("Solar Flux"), timestamps, flux, QColor(255, 0, 0), 1});
    c.yAxis.axisColour = QColor(0, 0, 0);
    c.yAxis.labelColour = QColor(0, 0, 0);
    c.yAxis.scale = chart::AxisScale::Auto;
    c.yAxis.topExtension = 0;
    c.yAxis.bottomExtension = 0;
    c.yAxis.includeZero = false;
    c.yAxis.title = QStringLiteral("Solar Flux");
    c.yAxis.titleSize = 8;
    timeAxis(c.xAxis, QStringLiteral("Date"), QStringLiteral("mm/dd/yyyy"), 86400);
    return c;
}

// ------------------------------------------------------------------ plots

QString geospacePath(int picNum)
{
    static const char* const paths[4] = {
        "/images/geospace/geospace_3_hour.png",
        "/images/geospace/geospace_1_day.png",
        "/images/geospace/geospace_3_day.png",
        "/images/geospace/geospace_7_day.png",
    };
    return picNum >= 0 && picNum < 4 ? QString::fromLatin1(paths[picNum]) : QString();
}

int nextPicNum(int picNum) { return picNum >= 3 ? 0 : picNum + 1; }

} // namespace qm::graphs
