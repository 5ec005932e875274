#include "LogSearch.h"

#include "app/core/LocaleNumber.h"
#include "app/core/NumberFormat.h"
#include "app/core/TextUtil.h"
#include "app/core/TimeOfDay.h"
#include "geo/core/GreatCircle.h"

#include <cmath>

namespace qm::logbook {

Query buildQuery(Band band, const SearchCriteria& c)
{
    Query q;
    q.sql = QStringLiteral("SELECT * FROM Loggings");
    bool first = true;
    auto add = [&](const QString& condition) {
        q.sql += first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        q.sql += condition;
        first = false;
    };
    // Details and Notes hold BLOBs after an insert, and SQLite built with
    // LIKE_DOESNT_MATCH_BLOBS never matches a BLOB: compare their text.
    const std::pair<const char*, const QString*> sw[] = {
        {"Station LIKE ?", &c.station}, {"Country LIKE ?", &c.country},
        {"Mode LIKE ?", &c.mode},       {"Type LIKE ?", &c.type},
        {"CAST(Details AS TEXT) LIKE ?", &c.details}, {"CAST(Notes AS TEXT) LIKE ?", &c.notes}};
    const std::pair<const char*, const QString*> mw[] = {
        {"Station LIKE ?", &c.station}, {"Country LIKE ?", &c.country},
        {"State LIKE ?", &c.state},     {"City LIKE ?", &c.city},
        {"CAST(Details AS TEXT) LIKE ?", &c.details}, {"CAST(Notes AS TEXT) LIKE ?", &c.notes}};
    for (const auto& [condition, text] : band == Band::Shortwave ? sw : mw) {
        if (text->isEmpty())
            continue;
        add(QString::fromLatin1(condition));
        q.params << QVariant(QLatin1Char('%') + *text + QLatin1Char('%'));
    }
    if (c.reportSentNoQsl)
        add(QStringLiteral("date(Sent)>date('1980-01-01') AND date(QSL)<date('1980-01-01')"));
    if (c.qslReceived)
        add(QStringLiteral("date(QSL)>date('1980-01-01')"));
    q.sql += QStringLiteral(" ORDER BY Date, UTC");
    return q;
}

namespace {
// A typed number: the number the text begins with, 0 when none.
double typedValue(const QString& text, const QLocale& locale) { return qm::typedNumber(text, locale).value_or(0); }
} // namespace

RowTests::RowTests(const SearchCriteria& c, const LogDateRule& dates, const QLocale& locale)
{
    if (!c.frequency.isEmpty()) {
        if (c.frequency.contains(QLatin1Char('-'))) {
            const QStringList parts = c.frequency.split(QLatin1Char('-'));
            if (parts.size() == 2)
                freq_ = std::make_pair(typedValue(parts[0], locale), typedValue(parts[1], locale));
        } else {
            const double f = typedValue(c.frequency, locale);
            freq_ = std::make_pair(f, f);
        }
    }
    if (!c.time.isEmpty())
        time_ = int64_t(std::trunc(typedValue(c.time, locale)));
    if (!c.date.isEmpty()) {
        QDate day;
        // Where the short date itself holds "-" (2024-03-10), a text that
        // reads whole as one day is that day; otherwise "-" joins two ends.
        const bool hyphenDates = locale.dateFormat(QLocale::ShortFormat).contains(QLatin1Char('-'));
        if (!c.date.contains(QLatin1Char('-')) || (hyphenDates && dates.ValidDate(c.date, day, 0))) {
            if (dates.ValidDate(c.date, day, 0))
                days_ = std::make_pair(day, day);
        } else {
            const QStringList parts = c.date.split(QLatin1Char('-'));
            QDate from, to;
            if (parts.size() == 2 && dates.ValidDate(parts[0], from, 0) && dates.ValidDate(parts[1], to, 0))
                days_ = std::make_pair(from, to);
        }
    }
}

bool RowTests::passes(const LogRecord& r) const
{
    bool pass = true;
    if (freq_ && !(r.freq >= freq_->first && r.freq <= freq_->second))
        pass = false;
    if (time_ && !qm::TimeIsBetweenTwoTimes(*time_, r.utc, r.end))
        pass = false;
    if (days_) {
        // A stored Date that does not read as a day matches no date.
        const QDate d = storedDay(r.date);
        if (!d.isValid() || d < days_->first || d > days_->second)
            pass = false;
    }
    return pass;
}

QString firstChars(const QString& s, int n)
{
    if (s.size() <= n)
        return s;
    int units = 0;
    for (int chars = 0; chars < n && units < s.size(); ++chars)
        units += (s[units].isHighSurrogate() && units + 1 < s.size() && s[units + 1].isLowSurrogate()) ? 2 : 1;
    return s.left(units);
}

QString qslMarks(const QString& sent, const QString& qsl)
{
    const QDate s = storedDay(sent);
    const QDate q = storedDay(qsl);
    QString marks = s.isValid() && s.year() > 1910 ? QStringLiteral("S ") : QStringLiteral("  ");
    marks += q.isValid() && q.year() > 1910 ? QLatin1Char('R') : QLatin1Char(' ');
    return marks;
}

namespace {
QString dayText(const QString& stored)
{
    const QDate d = storedDay(stored);
    return d.isValid() ? qm::yearMonthDay(d.year(), d.month(), d.day()) : QString();
}
} // namespace

QStringList rowCells(Band band, const LogRecord& r, const Home& home)
{
    QStringList cells;
    cells.reserve(13);
    cells << QString::number(r.id) << dayText(r.date) << qm::formatNumber(double(r.utc), QStringLiteral("0000"))
          << qm::formatNumber(double(r.end), QStringLiteral("0000"))
          << qm::formatNumber(r.freq, QStringLiteral("#####.0"));
    if (band == Band::Shortwave) {
        cells << firstChars(r.mode, 6) << firstChars(r.sio, 6) << firstChars(r.station, 36)
              << firstChars(r.country, 26) << firstChars(r.type, 6) << qslMarks(r.sent, r.qsl);
        return cells;
    }
    QString km;
    if (r.latitude != 0 || r.longitude != 0) {
        double bearing = 0;
        km = qm::formatNumber(qm::geo::GreatCircle(home.latitude, home.longitude, r.latitude, r.longitude, bearing),
                              QStringLiteral("0"));
    }
    cells << firstChars(r.sio, 6) << firstChars(r.station, 36) << firstChars(r.city, 36) << firstChars(r.state, 6)
          << firstChars(r.country, 26) << qm::formatNumber(r.watts, QStringLiteral("#####.0")) << km
          << qslMarks(r.sent, r.qsl);
    return cells;
}

QStringList errorRow(Band band)
{
    QStringList cells;
    for (int i = 0; i < listHeadings(band).size(); ++i)
        cells << QString();
    cells[0] = QStringLiteral("ERR");
    cells[noResultsColumn(band)] = QStringLiteral("No results");
    return cells;
}

FillResult fillRows(LogStore& store, const SearchCriteria& c, int64_t rowId, const Home& home,
                    const LogDateRule& dates, const QLocale& locale)
{
    FillResult result;
    const Band band = store.band();
    const Query q = buildQuery(band, c);
    const RowTests tests(c, dates, locale);
    result.ok = store.select(
        q.sql, q.params,
        [&](const LogRecord& r) {
            if (!tests.passes(r))
                return true;
            result.rows.push_back(rowCells(band, r, home));
            if (r.id == rowId)
                result.scrollTarget = int(result.rows.size()) - 1;
            return true;
        },
        &result.error);
    if (!result.ok) {
        result.rows = {errorRow(band)};
        result.scrollTarget = 0;
    }
    return result;
}

} // namespace qm::logbook
