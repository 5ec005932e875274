#include "LogEditor.h"

#include "base/core/DateFields.h"
#include "base/core/LocaleNumber.h"
#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"

#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace qm::logbook {

QString editorDateText(const QDate& day, const LogDateRule& rule, const QLocale& locale)
{
    const QString text = qm::dateFieldText(day, locale);
    QDate back;
    if (!rule.order().learned() || (rule.ValidDate(text, back, -1) && back == day))
        return text;
    QStringList parts(3);
    parts[rule.order().yearPos] = QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
    parts[rule.order().monthPos] = QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'));
    parts[rule.order().dayPos] = QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
    return parts.join(QLatin1Char('/'));
}

QString hhmmText(int64_t hhmm) { return qm::formatNumber(double(hhmm), QStringLiteral("0000")); }

QString editorClockTitle(const QDateTime& utc)
{
    const QTime t = utc.toUTC().time();
    return QStringLiteral("Logging Details UTC: ") + qm::formatNumber(t.hour(), QStringLiteral("00"))
           + qm::formatNumber(t.minute(), QStringLiteral("00"));
}

namespace {
// A stored Sent or QSL date shown in its field: empty when unset (1910 or earlier).
QString qslDateText(const QString& stored, const LogDateRule& rule, const QLocale& locale)
{
    const QDate d = storedDay(stored);
    if (!d.isValid() || d.year() <= 1910)
        return {};
    return editorDateText(d, rule, locale);
}
} // namespace

EditorFields fieldsFromRecord(Band band, const LogRecord& r, const LogDateRule& rule, const QLocale& locale)
{
    EditorFields f;
    f.sio = r.sio;
    f.station = r.station;
    f.country = r.country;
    if (band == Band::Shortwave) {
        f.type = r.type;
        f.mode = r.mode;
    } else {
        f.city = r.city;
        f.state = r.state;
        f.watts = r.wattsText;
        f.longitude = r.longitudeText;
        f.latitude = r.latitudeText;
    }
    f.frequency = qm::numText(r.freq);
    f.utc = hhmmText(r.utc);
    f.until = hhmmText(r.end);
    f.details = r.details;
    f.notes = r.notes;
    const QDate day = storedDay(r.date);
    if (day.isValid())
        f.date = editorDateText(day, rule, locale);
    f.sent = qslDateText(r.sent, rule, locale);
    f.qsl = qslDateText(r.qsl, rule, locale);
    return f;
}

void setNewEntryTime(EditorFields& f, const QDateTime& local, const LogDateRule& rule, const QLocale& locale)
{
    const QDateTime utc = local.toUTC();
    f.date = editorDateText(utc.date(), rule, locale);
    f.utc = qm::formatNumber(utc.time().hour(), QStringLiteral("00"))
            + qm::formatNumber(utc.time().minute(), QStringLiteral("00"));
}

QDateTime unsetDate(const QDateTime& now)
{
    const QDate d = now.date();
    const int day = (d.month() == 2 && d.day() == 29) ? 28 : d.day();
    return QDateTime(QDate(1910, d.month(), day), now.time());
}

namespace {
// A typed number field: empty is 0; nothing when the text begins with no number.
std::optional<double> numberField(const QString& text, const QLocale& locale)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return qm::typedNumber(text, locale);
}
} // namespace

SaveCheck entryFromFields(Band band, const EditorFields& f, const QDateTime& nowLocal, const LogDateRule& rule,
                          const QLocale& locale)
{
    SaveCheck out;
    LogEntry& e = out.entry;
    e.date = nowLocal;
    e.sent = nowLocal;
    e.qsl = nowLocal;
    if (!rule.ValidDate(f.date, e.date, -1)) {
        out.message = QStringLiteral("Invalid date");
        return out;
    }
    if (f.sent.isEmpty())
        e.sent = unsetDate(nowLocal);
    else if (!rule.ValidDate(f.sent, e.sent, -1)) {
        out.message = QStringLiteral("Invalid date report sent");
        return out;
    }
    if (f.qsl.isEmpty())
        e.qsl = unsetDate(nowLocal);
    else if (!rule.ValidDate(f.qsl, e.qsl, -1)) {
        out.message = QStringLiteral("Invalid date QSL received");
        return out;
    }

    const std::pair<const QString*, const char*> numbers[] = {
        {&f.utc, "UTC"}, {&f.until, "Until"}, {&f.frequency, "Frequency"}};
    double values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> v = numberField(*numbers[i].first, locale);
        if (!v) {
            out.message = QStringLiteral("%1: \"%2\" is not a number.")
                              .arg(QLatin1String(numbers[i].second), *numbers[i].first);
            return out;
        }
        values[i] = *v;
    }
    // UTC and Until are times of day written HHMM; anything else (a negative or huge number,
    // 0099) would be stored as a time no list can show or match.
    for (int i = 0; i < 2; ++i) {
        const double t = std::trunc(values[i]);
        if (!(t >= 0 && t <= 2359) || int64_t(t) % 100 >= 60) {
            out.message = QStringLiteral("%1: \"%2\" is not a time of day (0000 to 2359).")
                              .arg(QLatin1String(numbers[i].second), *numbers[i].first);
            return out;
        }
    }
    if (!std::isfinite(values[2]) || values[2] < 0) {
        out.message = QStringLiteral("Frequency: \"%1\" is not a frequency.").arg(f.frequency);
        return out;
    }
    if (band != Band::Shortwave) {
        // Handed over as typed, but read as numbers for distances and exports: refuse what
        // holds no number or lies off the globe. (Watts may hold any text.)
        const struct {
            const QString* text;
            const char* label;
            double limit;   // the magnitude allowed
            const char* what;
        } typed[] = {{&f.latitude, "Latitude", 90, "a latitude (-90 to 90)"},
                     {&f.longitude, "Longitude", 180, "a longitude (-180 to 180)"}};
        for (const auto& t : typed) {
            const std::optional<double> v = numberField(*t.text, locale);
            if (!v) {
                out.message = QStringLiteral("%1: \"%2\" is not a number.").arg(QLatin1String(t.label), *t.text);
                return out;
            }
            if (!(std::abs(*v) <= t.limit)) {
                out.message = QStringLiteral("%1: \"%2\" is not %3.")
                                  .arg(QLatin1String(t.label), *t.text, QLatin1String(t.what));
                return out;
            }
        }
    }
    e.utc = int64_t(values[0]);
    e.end = int64_t(values[1]);
    e.freq = values[2];

    e.sio = f.sio;
    e.station = f.station;
    e.country = f.country;
    if (band == Band::Shortwave) {
        e.mode = f.mode;
        e.type = f.type;
    } else {
        e.city = f.city;
        e.state = f.state;
        e.watts = f.watts;
        e.latitude = f.latitude;
        e.longitude = f.longitude;
    }
    e.details = f.details;
    e.notes = f.notes;
    return out;
}

std::optional<int64_t> qslDayCount(const QString& sent, const QString& qsl, const LogDateRule& rule)
{
    if (sent.isEmpty() || qsl.isEmpty())
        return std::nullopt;
    QDate s, q;
    if (!rule.ValidDate(sent, s, -1) || !rule.ValidDate(qsl, q, -1))
        return std::nullopt;
    // Calendar days: a daylight-saving change between the two never costs one.
    const int64_t days = s.daysTo(q);
    if (days <= 0)
        return std::nullopt;
    return days;
}

} // namespace qm::logbook
