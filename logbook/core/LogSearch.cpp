#include "LogSearch.h"

#include "base/core/LocaleNumber.h"
#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"
#include "base/core/TimeOfDay.h"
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
    const auto refuse = [this](const char* field, const QString& text, const char* what) {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("%1: \"%2\" is not %3.").arg(QLatin1String(field), text, QLatin1String(what));
    };
    if (!c.time.isEmpty() && !qm::typedNumber(c.time, locale))
        refuse("Time", c.time, "a number");
    if (!c.frequency.isEmpty()) {
        const QStringList parts = c.frequency.split(QLatin1Char('-'));
        if (parts.size() > 2)
            refuse("Frequency", c.frequency, "a frequency or a range of frequencies");
        for (const QString& p : parts)
            if (!p.trimmed().isEmpty() && !qm::typedNumber(p, locale))
                refuse("Frequency", c.frequency, "a frequency or a range of frequencies");
    }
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
        if (!days_)
            refuse("Date", c.date, "a date or a range of dates");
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
    static const QString marks[4] = {QStringLiteral("   "), QStringLiteral("  R"), QStringLiteral("S  "),
                                     QStringLiteral("S R")};
    const QDate s = storedDay(sent);
    const QDate q = storedDay(qsl);
    return marks[(s.isValid() && s.year() > 1910 ? 2 : 0) + (q.isValid() && q.year() > 1910 ? 1 : 0)];
}

QString MemoFormat::operator()(double value)
{
    auto it = texts_.constFind(value);
    if (it != texts_.constEnd())
        return *it;
    if (texts_.size() > 4096)
        texts_.clear();
    return *texts_.insert(value, qm::formatNumber(value, pattern_));
}

namespace {
// A stored date that reads as a day begins with its year-month-day text.
QString dayText(const QString& stored) { return storedDay(stored).isValid() ? stored.left(10) : QString(); }

struct CellFormats {
    MemoFormat hhmm{QStringLiteral("0000")};
    MemoFormat tenth{QStringLiteral("#####.0")};
};

QStringList rowCells(Band band, const LogRecord& r, const Home& home, CellFormats& f);
} // namespace

QStringList rowCells(Band band, const LogRecord& r, const Home& home)
{
    CellFormats f;
    return rowCells(band, r, home, f);
}

namespace {
QStringList rowCells(Band band, const LogRecord& r, const Home& home, CellFormats& f)
{
    QStringList cells;
    cells.reserve(13);
    cells << QString::number(r.id) << dayText(r.date) << f.hhmm(double(r.utc)) << f.hhmm(double(r.end))
          << f.tenth(r.freq);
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
          << firstChars(r.country, 26) << f.tenth(r.watts) << km << qslMarks(r.sent, r.qsl);
    return cells;
}
} // namespace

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
    CellFormats formats;
    result.ok = store.select(
        q.sql, q.params,
        [&](const LogRecord& r) {
            if (!tests.passes(r))
                return true;
            result.rows.push_back(rowCells(band, r, home, formats));
            if (r.id == rowId)
                result.scrollTarget = int(result.rows.size()) - 1;
            return true;
        },
        &result.error, LogStore::Read::Brief);
    if (!result.ok) {
        result.rows = {errorRow(band)};
        result.scrollTarget = 0;
    }
    return result;
}

} // namespace qm::logbook
