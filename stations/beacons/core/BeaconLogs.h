#pragma once
// What the beacon log list and the log map show, without the windows: the
// rows of the log list with their "New" marks, the fixed-width copy of
// selected rows, and the date range typed over the map.
#include "stations/beacons/core/Beacons.h"

#include <QLocale>

namespace qm::ndb {

QStringList logListHeadings();
QString logListWidths();
constexpr int kLogIndexColumn = 10;
constexpr int kNewColumn = 11;

// "hhmm <short date> " of a log timestamp.
QString loggedCell(double timestamp, const QLocale& locale = QLocale());

// The twelve cells of one log's row for one of its beacon entries; earlier:
// an earlier log of that entry is listed already (no "New").
QStringList logRowCells(const NDBClass& b, const NDBLogClass& log, int64_t index, bool earlier, double homeLat,
                        double homeLon, const QLocale& locale = QLocale());

struct LogRow {
    QStringList cells;
    std::shared_ptr<NDBLogClass> tag;
};
// One row per log and beacon entry it matches (every matching entry gets
// its own row), in log order; the first row of each entry is "New".
std::vector<LogRow> logListRows(const Logs& logs, const Beacons& beacons, const BeaconIndex& index, double homeLat,
                                double homeLon, const QLocale& locale = QLocale());

// The copy of rows (their twelve cells) as fixed-width text under a header
// line: date 16, kHz 8, call 8, city 40 (cut), state 6, ITU 10, km 10, then
// " (New)" for a first log. A longer field is written whole and pushes the
// rest right.
QString formattedText(const std::vector<QStringList>& rows);

// A range of log timestamps: start <= t < end.
struct DateRange {
    double start = 0;
    double end = 1e50;
    bool contains(double t) const { return start <= t && t < end; }
};
// One date (also one written with two hyphens): that day. Two dates joined by
// one "-": from the first day up to the
// start of the second; a side that is no date stays open. Anything else
// (empty, more pieces, no date): no limit.
DateRange parseDateRange(const QString& text, const QLocale& locale = QLocale());

// A range as the user typed it. A text in which no date reads at all asks
// for nothing (the map keeps the range it had); an end on or before the
// start leaves no moment in the range, which the window says in words.
struct TypedRange {
    DateRange range;
    bool readable = true;          // empty, or at least one date read
    bool endsBeforeStart = false;
};
TypedRange readTypedRange(const QString& text, const QLocale& locale = QLocale());

} // namespace qm::ndb
