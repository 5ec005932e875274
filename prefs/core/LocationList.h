#pragma once
// The saved-locations list: the working copy the Locations window shows,
// how it is loaded from and copied back to the store in AppState
// (LocationNames, LocationLats, LocationLons), the import of a location
// file, and how the location editor keeps hold of the row it edits.
#include "base/core/AppState.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::prefs {

inline constexpr int kLocationSlots = 1000;   // store entries 0..999
inline constexpr int kLocationAddLimit = 999; // Add and Import stop at this many rows

struct LocationRow {
    uint64_t id = 0;   // unique for the run; survives sorting, deletion and imports
    QString name;
    QString lat;       // cell texts: as typed, or the locale text of a number
    QString lon;
};

// What the editor remembers of the row it was opened for.
struct LocationTarget {
    uint64_t rowId = 0;
    uint64_t listLoad = 0;   // which load of the list the row came from
    QString name;
    QString latText;         // canonical texts of the coordinates
    QString lonText;
};

class LocationList {
public:
    const std::vector<LocationRow>& rows() const { return rows_; }
    int size() const { return int(rows_.size()); }
    bool canAdd() const { return size() < kLocationAddLimit; }

    // Replaces the rows by the named store entries, in slot order.
    void LoadEntries(const AppState& store, const QLocale& locale = QLocale());
    // Orders the rows by name, ascending; equal names keep their order.
    void SortListbox();
    // A click on a heading: orders by the text of that column.
    void sortByColumn(int column, bool ascending);
    // Sorts by name and copies every row over the store from entry 0 up,
    // freeing the entries behind the last row.
    void CopyRowsToApp(AppState& store, const QLocale& locale = QLocale());

    // Appends a row (at most up to the add limit); returns its id.
    std::optional<uint64_t> append(const QString& name, const QString& lat, const QString& lon);
    bool remove(uint64_t id);
    int indexOf(uint64_t id) const;   // -1 when the row is gone
    bool setCells(uint64_t id, const QString& name, const QString& lat, const QString& lon);

    // The editor's hold on row `index`, and the row it names now: the same
    // row while this load of the list lives, otherwise an identical entry
    // (same name and coordinates) in a reloaded list. -1 when it is gone.
    LocationTarget targetAt(int index, const QLocale& locale = QLocale()) const;
    int resolve(const LocationTarget& target, const QLocale& locale = QLocale()) const;

private:
    std::vector<LocationRow> rows_;
    uint64_t load_ = 0;
};

// Frees every store entry (the Clear button).
void clearStore(AppState& store);

// The coordinate an import field gives: the number it begins with ("."
// decimal point, "45.5N" reads 45.5), when it begins with one and lies
// within -limit..limit.
std::optional<double> importedCoordinate(const QString& field, double limit);

struct ImportResult {
    bool opened = false;        // opened and read to its end; otherwise nothing is added
    int added = 0;
    int skipped = 0;            // lines that are not a name and two coordinates in range
    int firstSkippedLine = 0;   // 1-based; 0 when none was skipped
    int full = 0;               // good lines left out because the list was full
};

// What the user is told after an import that left lines out; empty when
// every line was added.
QString importReport(const ImportResult& result);

// Imports a text file of "name,latitude,longitude" lines: each line with a
// name, a latitude within -90..90 and a longitude within -180..180 becomes a
// row while the list holds fewer than the add limit; other lines add nothing
// and are counted. Blank lines are passed over. The list is then copied back
// to the store. UTF-8 (Latin-1 when a line is not UTF-8), any line ending.
ImportResult importLocationFile(const QString& path, LocationList& list, AppState& store,
                                const QLocale& locale = QLocale());

} // namespace qm::prefs
