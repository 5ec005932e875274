#pragma once
// Filling a logbook list: the query with the text and QSL criteria, the
// frequency, time and date tests on each record, and the cells of a row.
#include "LogBand.h"
#include "LogDate.h"
#include "LogStore.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace qm::logbook {

// What the user typed into a search; an empty text sets no condition.
// Shortwave uses mode and type, mediumwave and FM city and state.
struct SearchCriteria {
    QString station, country, date, time, frequency;
    QString mode, type, city, state;
    QString details, notes;
    bool reportSentNoQsl = false;
    bool qslReceived = false;
};

struct Query {
    QString sql;
    QVariantList params;
};
// "SELECT * FROM Loggings" with one condition per given text (a bound LIKE
// pattern "%text%") and QSL flag, then " ORDER BY Date, UTC".
Query buildQuery(Band band, const SearchCriteria& c);

// The frequency, time and date criteria, read once per search.
class RowTests {
public:
    RowTests(const SearchCriteria& c, const LogDateRule& dates, const QLocale& locale = QLocale());
    bool passes(const LogRecord& r) const;
    bool empty() const { return !freq_ && !time_ && !days_; }
    // The message for the first of Time, Frequency and Date whose text could not be read
    // (no number at its start, no valid day), empty when all could.
    const QString& problem() const { return problem_; }

private:
    std::optional<std::pair<double, double>> freq_;   // low and high end, both included
    std::optional<int64_t> time_;
    std::optional<std::pair<QDate, QDate>> days_;     // first and last day, both included
    QString problem_;
};

// The first n characters (not UTF-16 units) of a text.
QString firstChars(const QString& s, int n);
// "S R", "S  ", "  R" or three blanks: a Sent or QSL date after 1910.
QString qslMarks(const QString& sent, const QString& qsl);

// A number pattern that formats each value once: logbooks repeat their
// times, frequencies and powers.
class MemoFormat {
public:
    explicit MemoFormat(QString pattern) : pattern_(std::move(pattern)) {}
    QString operator()(double value);

private:
    QString pattern_;
    QHash<double, QString> texts_;
};

struct Home {
    double latitude = 0;
    double longitude = 0;
};
// The cells of one list row (shortwave 11, mediumwave and FM 13; cell 0 the ID).
// The km cell: the great-circle distance from home in whole km, empty
// when the station's latitude and longitude are both 0.
QStringList rowCells(Band band, const LogRecord& r, const Home& home);
// The row a failed query leaves: "ERR" and "No results".
QStringList errorRow(Band band);

struct FillResult {
    bool ok = false;                 // false: the query failed (rows hold the error row)
    QString error;
    QVector<QStringList> rows;
    int scrollTarget = 0;            // index of the row of the asked ID, else 0
};
// One query and one pass: the rows that pass every criterion, in query order.
FillResult fillRows(LogStore& store, const SearchCriteria& c, int64_t rowId, const Home& home,
                    const LogDateRule& dates = LogDateRule::system(), const QLocale& locale = QLocale());

} // namespace qm::logbook
