#pragma once
// What the schedule window's list shows: the on-now test, the row of one
// entry under the "Only On Now" and "SWBC Only" filters, the window title,
// the frequency sort, the band buttons and the two-row search.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::sked {

// HHMM of a UTC date-time.
int64_t hhmm(const QDateTime& utc);

// Whether entry i is on the air at currentUTC (HHMM); the days are not consulted.
bool IsEntryOnNow(const ScheduleEntries& entries, size_t i, int64_t currentUTC);

struct ListFilters {
    bool onlyOnNow = false;   // App.prefSWBConlyDisplayStationsOnNow
    bool noUtes = false;      // App.prefsNoUtes
};

// One list row: Station, Frequency, Time, Days, Country, Target, Language,
// Transmitter Site; bold while the entry was on the air when added.
struct ScheduleRow {
    std::array<QString, 8> cells;
    bool bold = false;
};

// The eight cells of entry i, bold when on now, without any filter.
ScheduleRow rowOf(const ScheduleEntries& entries, const CodeTables& tables, size_t i, bool onNow);

// The row of entry i, or nothing when a filter leaves it out.
std::optional<ScheduleRow> entryRow(const ScheduleEntries& entries, const CodeTables& tables, size_t i,
                                    int64_t currentUTC, const ListFilters& filters);
// Rows of every entry the filters let through, in entry order; stops short
// once cancel is set.
std::vector<ScheduleRow> allRows(const ScheduleEntries& entries, const CodeTables& tables, int64_t currentUTC,
                                 const ListFilters& filters, const std::atomic<bool>* cancel = nullptr);
// Rows of the entries on the air (the filters still apply).
std::vector<ScheduleRow> onNowRows(const ScheduleEntries& entries, const CodeTables& tables, int64_t currentUTC,
                                   const ListFilters& filters);

// The window title for a UTC time and the main schedule's date (invalid: none).
QString scheduleTitle(const QDateTime& utcNow, const QDateTime& updateDate, const QLocale& locale = QLocale());

// Column widths with and without the Transmitter Site column.
QString columnWidthsFor(bool showTxSite);
inline const char* kInitialColumnWidths = "2*,80,100,100,80,80,100,3*";

// Frequency cells compared as numbers: 1, -1 or 0.
int compareFrequencyCells(const QString& a, const QString& b);

// The twelve band buttons: captions, target kHz, and their left edges for a
// window width.
const std::array<const char*, 12>& bandCaptions();
int64_t bandTarget(int index);
std::array<int, 12> bandButtonLefts(int windowWidth);
// The first row whose frequency cell reaches the target, 0 when none.
int bandScrollRow(const std::vector<QString>& frequencyCells, int64_t target);

// The search popups' rows.
enum class SearchField { Station = 0, Freq, Time, Country, Target, Language, None };
struct SearchRow {
    QString text;
    SearchField field = SearchField::Station;
};
struct SearchResult {
    std::vector<size_t> entries;      // matching entries, in entry order (filters not applied)
    QList<double> lats, lons;         // distinct sites of matching on-air entries when a row is "Freq"
};
bool searchRowMatches(const ScheduleEntries& entries, const CodeTables& tables, size_t i, const SearchRow& row);
SearchResult runSearch(const ScheduleEntries& entries, const CodeTables& tables, int64_t currentUTC,
                       const SearchRow& row1, const SearchRow& row2);

// Adds a position unless the same pair is already listed.
void addDistinctPosition(QList<double>& lats, QList<double>& lons, double lat, double lon);

} // namespace qm::sked
