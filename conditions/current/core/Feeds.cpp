#include "Feeds.h"

#include "base/core/TextUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace qm::conditions {

namespace {

const QString kPastSummary = QStringLiteral("SPACE WEATHER FOR THE PAST 24 HOURS HAS BEEN");
const QString kNoPastStorms = QStringLiteral("NO SPACE WEATHER STORMS WERE OBSERVED");
const QString kNextSummaries[] = {
    QStringLiteral("SPACE WEATHER FOR THE NEXT 24 HOURS IS EXPECTED TO BE"),
    QStringLiteral("SPACE WEATHER FOR THE NEXT 24 HOURS IS PREDICTED TO BE"),
    QStringLiteral("SPACE WEATHER FOR THE NEXT 24 HOURS IS LIKELY TO BE"),
};
// Words that only the sentences about the next 24 hours use.
const QString kForecastMarks[] = {
    QStringLiteral("NEXT 24 HOURS"), QStringLiteral("EXPECTED"), QStringLiteral("PREDICTED"),
    QStringLiteral(" ARE LIKELY"), QStringLiteral(" IS LIKELY"),
};
const QString kGeoStorms = QStringLiteral("GEOMAGNETIC STORMS REACHING THE");
const QString kSolarStorms = QStringLiteral("SOLAR RADIATION STORMS REACHING THE");
const QString kRadioBlackouts = QStringLiteral("RADIO BLACKOUTS REACHING THE");

// Where the sentences about the next 24 hours begin: the start of the
// sentence holding the first forecast word; -1 when there is none.
qsizetype forecastStart(const QString& text)
{
    qsizetype first = -1;
    for (const QString& mark : kForecastMarks) {
        const qsizetype i = text.indexOf(mark);
        if (i >= 0 && (first < 0 || i < first))
            first = i;
    }
    if (first < 0)
        return -1;
    // A sentence ends at a full stop followed by white space ("2.67" does not end one).
    for (qsizetype i = first - 1; i > 0; --i)
        if (text[i].isSpace() && text[i - 1] == QLatin1Char('.'))
            return i;
    return 0;
}

// A value without a full stop is kept whole.
QString beforeFullStop(const QString& v)
{
    const qsizetype i = v.indexOf(QLatin1Char('.'));
    return i < 0 ? v : v.left(i);
}

QString orNone(const QString& v) { return v.isEmpty() ? QStringLiteral("None") : v; }

// The products are plain single-byte text split at line feeds.
QStringList lines(const QByteArray& body) { return QString::fromLatin1(body).split(QLatin1Char('\n')); }

} // namespace

bool beginsWithNumber(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    if (i < n && s[i] == QLatin1Char('.'))
        ++i;
    return i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9');
}

// ---------------------------------------------------------------- bulletin

QString StringAfterBlurb(const QString& text, const QString& blurb)
{
    const qsizetype p = text.indexOf(blurb);
    if (p < 0)
        return {};
    const qsizetype start = p + blurb.size() + 1;   // the blurb and the character after it
    if (start >= text.size())
        return {};
    const qsizetype blank = text.indexOf(QLatin1Char(' '), start);
    return blank < 0 ? text.mid(start) : text.mid(start, blank - start);
}

std::optional<WWVBulletin> parseWWV(const QByteArray& body)
{
    const QString text = QString::fromLatin1(body).toUpper();
    WWVBulletin b;
    b.flux = StringAfterBlurb(text, QStringLiteral("FLUX"));
    if (!beginsWithNumber(b.flux) || !text.contains(QLatin1String("A-INDEX"))
        || !text.contains(QLatin1String("K-INDEX AT")) || !text.contains(QLatin1String("WAS")))
        return std::nullopt;

    b.aIndex = beforeFullStop(StringAfterBlurb(text, QStringLiteral("A-INDEX")));
    b.kIndexTime = StringAfterBlurb(text, QStringLiteral("K-INDEX AT"));
    b.k = leadingNumber(StringAfterBlurb(text, QStringLiteral("WAS")));
    b.kIndex = QString::number(b.k, 'f', 2);

    // Each column reads only its own sentences: a storm of the past day is
    // no forecast, and a forecast storm did not happen.
    const qsizetype split = forecastStart(text);
    const QString past = split < 0 ? text : text.left(split);
    const QString next = split < 0 ? QString() : text.mid(split);

    const bool pastStorms = past.contains(kGeoStorms) || past.contains(kSolarStorms) || past.contains(kRadioBlackouts);
    b.hasPast = past.contains(kPastSummary) || past.contains(kNoPastStorms) || pastStorms;
    if (b.hasPast) {
        b.spaceWeather = orNone(beforeFullStop(StringAfterBlurb(past, kPastSummary)));
        b.geoStorms = orNone(StringAfterBlurb(past, kGeoStorms));
        b.solarStorms = orNone(StringAfterBlurb(past, kSolarStorms));
        b.radioBlackouts = orNone(StringAfterBlurb(past, kRadioBlackouts));
    }

    b.hasForecast = split >= 0;
    if (b.hasForecast) {
        QString level;
        for (const QString& blurb : kNextSummaries)
            if (next.contains(blurb)) {
                level = beforeFullStop(StringAfterBlurb(next, blurb));
                break;
            }
        b.spaceWeatherF = orNone(level);   // also "No space weather storms are predicted"
        b.geoStormsF = orNone(StringAfterBlurb(next, kGeoStorms));
        b.solarStormsF = orNone(StringAfterBlurb(next, kSolarStorms));
        b.radioBlackoutsF = orNone(StringAfterBlurb(next, kRadioBlackouts));
    }
    return b;
}

// ---------------------------------------------------------------- daily indices

QString myNthField(const QString& text, const QString& sep, int n)
{
    if (n < 1)
        return {};
    if (sep.isEmpty())
        return n == 1 ? text : QString();
    const QChar separator = sep[0];
    int counter = n;
    bool inSeparator = false;
    QString result;
    for (QChar c : text) {
        if (c != separator) {
            inSeparator = false;
            if (counter == 1)
                result += c;
        } else if (!inSeparator) {
            --counter;
            inSeparator = true;
            if (counter == 0)
                return result;
        }
    }
    return result;
}

bool isDataLine(const QString& line)
{
    return !line.isEmpty() && line[0] >= QLatin1Char('0') && line[0] <= QLatin1Char('9');
}

std::optional<int64_t> lastSunspotNumber(const QByteArray& body)
{
    std::optional<int64_t> last;
    for (const QString& line : lines(body)) {
        if (!isDataLine(line))
            continue;
        // A line cut off before its sunspot number says nothing about it.
        const QString field = myNthField(line, QStringLiteral(" "), 5);
        if (beginsWithNumber(field))
            last = leadingInteger(field);
    }
    return last;
}

SunspotDisplay sunspotDisplay(int64_t n)
{
    if (n < 0)
        return {0, QStringLiteral("Unavailable")};
    return {n, QString::number(n)};
}

// ---------------------------------------------------------------- ACE lists

QString columns(const QString& line, int first, int last)
{
    if (first < 1 || last < first || first > line.size())
        return {};
    return line.mid(first - 1, last - first + 1);
}

namespace {

// The moment of a record from its date and time (year, month, day, HHMM),
// comparable between records; -1 when they are not numbers.
int64_t recordTime(const QString& line)
{
    int64_t key = 0;
    for (int n = 1; n <= 4; ++n) {
        const QString f = myNthField(line, QStringLiteral(" "), n);
        if (!beginsWithNumber(f))
            return -1;
        // Year, month, day and HHMM each fit four digits; more is no moment.
        const long long part = leadingInteger(f);
        if (part < 0 || part > 9999)
            return -1;
        key = key * 10000 + part;
    }
    return key;
}

// The service writes a value it does not have as a large negative mark.
bool isMissing(double v, double mark) { return v <= mark * 0.999; }

} // namespace

std::optional<SolarWind> newestSolarWind(const QByteArray& body)
{
    std::optional<SolarWind> newest;
    int64_t newestTime = -1;
    for (const QString& line : lines(body)) {
        if (!isDataLine(line))
            continue;
        const QString status = columns(line, 37, 37);
        const QString density = columns(line, 42, 49);
        const QString speed = columns(line, 53, 60);
        const QString temperature = columns(line, 64, 73);
        if (!beginsWithNumber(status) || !beginsWithNumber(density) || !beginsWithNumber(speed)
            || !beginsWithNumber(temperature) || leadingInteger(status) != 0)
            continue;
        const SolarWind w{leadingNumber(density), leadingNumber(speed), leadingNumber(temperature)};
        if (isMissing(w.density, -9999.9) || isMissing(w.speed, -9999.9) || isMissing(w.temperature, -1.0e5))
            continue;
        // Equal times: the later line wins.
        const int64_t t = recordTime(line);
        if (!newest || t >= newestTime) {
            newest = w;
            newestTime = t;
        }
    }
    return newest;
}

QString solarWindLine(const SolarWind& w)
{
    return QStringLiteral("Solar wind: ") + numText(w.speed) + QStringLiteral(" km/s  Density: ") + numText(w.density)
           + QStringLiteral(" p/cc  Temperature: ") + numText(w.temperature) + QStringLiteral(" K");
}

MagResult readMagnetometer(const QByteArray& body)
{
    MagResult result;
    int64_t newestTime = -1;
    for (const QString& line : lines(body)) {
        if (!isDataLine(line))
            continue;
        const QString fields[] = {
            columns(line, 37, 38), columns(line, 41, 47), columns(line, 50, 56), columns(line, 57, 63),
            columns(line, 66, 72), columns(line, 74, 79), columns(line, 81, 86),
        };
        bool complete = true;
        for (const QString& f : fields)
            complete = complete && beginsWithNumber(f);
        if (!complete)
            continue;
        result.usable = true;
        if (leadingInteger(fields[0]) != 0)
            continue;
        const MagRecord r{leadingNumber(fields[1]), leadingNumber(fields[2]), leadingNumber(fields[3]),
                          leadingNumber(fields[4]), leadingNumber(fields[5]), leadingNumber(fields[6])};
        if (isMissing(r.bx, -999.9) || isMissing(r.by, -999.9) || isMissing(r.bz, -999.9) || isMissing(r.bt, -999.9)
            || isMissing(r.lat, -999.9) || isMissing(r.lon, -999.9))
            continue;
        const int64_t t = recordTime(line);
        if (!result.lastGood || t >= newestTime) {
            result.lastGood = r;
            newestTime = t;
        }
    }
    return result;
}

QString magFieldLine(const MagRecord& r)
{
    return QStringLiteral("Magnetic Field  Bx: ") + numText(r.bx) + QStringLiteral("  By: ") + numText(r.by)
           + QStringLiteral("  Bz: ") + numText(r.bz) + QStringLiteral("  Bt: ") + numText(r.bt)
           + QStringLiteral(" nT  Lat: ") + numText(r.lat) + QStringLiteral("  Long: ") + numText(r.lon)
           + QStringLiteral(" deg");
}

// ---------------------------------------------------------------- latest flare

bool readLatestFlare(const QByteArray& body, GoesXrayClass& x)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty()
        || !doc.array().at(0).isObject())
        return false;
    const QJsonObject o = doc.array().at(0).toObject();
    if (!o.value(QLatin1String("time_tag")).isString() || !o.value(QLatin1String("current_class")).isString())
        return false;
    auto member = [&o](const char* name) {
        const QJsonValue v = o.value(QLatin1String(name));
        return v.isString() ? v.toString() : QStringLiteral("-");
    };
    x.beginClass = member("begin_class");
    x.beginTime = member("begin_time");
    x.currentClass = member("current_class");
    x.currentTime = member("time_tag");
    x.endClass = member("end_class");
    x.endTime = member("end_time");
    x.maxClass = member("max_class");
    x.maxTime = member("max_time");
    return true;
}

} // namespace qm::conditions
