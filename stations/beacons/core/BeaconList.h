#pragma once
// What the beacon list window shows, without the window: the sixteen cells of
// a beacon's row, the frequency view and the call search, stepping through
// beacon frequencies, the sort by identifier, the heading comparison, the
// details of a beacon and the frequencies a receiver message carries.
#include "stations/beacons/core/Beacons.h"

#include <QLocale>
#include <optional>

namespace qm::ndb {

constexpr int kListColumns = 16;
constexpr int kLogColumn = 15;
QStringList beaconListHeadings();
// Column widths; column 6 (QTH) takes what the others leave.
QString beaconListWidths();

// The row of one beacon: km and Deg from home (cut, not rounded) when the
// locator has six characters or more; "Y" in the last cell when logged.
QStringList beaconRow(const NDBClass& b, double homeLat, double homeLon, bool logged);

// For each beacon of `shown` (places in beacons), whether a log belongs to
// it. Only logs on a frequency that a shown beacon has are compared, so a
// long log costs one number comparison a log.
std::vector<bool> loggedAmong(const Beacons& beacons, const std::vector<int>& shown, const Logs& logs);

// The frequencies the window tunes, in kHz: stepping ends at them and a
// typed frequency outside them is refused.
inline constexpr int64_t kLowestTuneKhz = 5;
inline constexpr int64_t kHighestTuneKhz = 140000;

// A beacon's frequency in whole kHz for stepping: halves up.
int64_t wholeKhz(double khz);
// The lowest whole-kHz beacon frequency above k (kHighestTuneKhz when none)
// and the highest below k (kLowestTuneKhz when none).
int64_t NextHigherFreq(const Beacons& beacons, int64_t k);
int64_t NextLowerFreq(const Beacons& beacons, int64_t k);

// The frequency view: beacons within 0.5 kHz of x, in list order.
std::vector<int> beaconsNear(const Beacons& beacons, double x);
// The whole kHz a frequency view shows in the tuning field.
int64_t viewKhz(double x);
// The call search: beacons within 1 kHz of f (nothing when f has a fraction)
// whose identifier holds the call in capitals, compared exactly.
std::vector<int> callSearch(const Beacons& beacons, double f, const QString& call);

// A list row and the beacon it shows.
struct ListRow {
    QStringList cells;
    std::shared_ptr<NDBClass> tag;
    int place = -1;   // where the row came from, for the caller
};
// Sorts by identifier, case ignored, into exactly the order of an exchange
// sort (for each place j, every later row k with a smaller identifier is
// swapped with row j), which is not stable: B1, B2, A gives A, B2, B1. Runs
// in n log n.
void SortList(std::vector<ListRow>& rows);
// The heading sort: numbers for the numeric columns (no number counts as 0),
// nothing for the text columns (1 and 5 to 9), which compare as text.
std::optional<int> compareCells(int column, const QString& a, const QString& b);

// The text under the list: "Logged: " with every log of the beacon when its
// row is marked, then "Notes: " and the notes.
QString notesText(const NDBClass& b, bool markedLogged, const Logs& logs, const QLocale& locale = QLocale());
// One log as the details show it: "<date> hhmm UTC    ".
QString loggedEntryText(double timestamp, const QLocale& locale = QLocale());

// The kHz values of the "freq" items of one receiver message, in order.
std::vector<double> frequenciesOf(const QString& message);

} // namespace qm::ndb
