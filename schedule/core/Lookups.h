#pragma once
// The broadcast lookups: the schedule entries that share one attribute with
// an entry the user picked (frequency, station, country, language, target,
// or station and on the air now), with the lookup window's title and
// column widths, and the command that gathers the on-now rows at the top.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"
#include "schedule/core/ScheduleList.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace qm::sked {

// The row menu of the schedule and lookup lists, in order; an item's action
// number is its index + 1.
inline constexpr const char* kRowMenuItems[8] = {"Log broadcast",
                                                 "Add reminder",
                                                 "Other transmissions by this station",
                                                 "Other transmissions on this frequency",
                                                 "Other transmissions from this country",
                                                 "Other transmissions in this language",
                                                 "Other transmissions to this target",
                                                 "Other transmissions by this station on now"};

enum class LookupKind { Frequency, Station, Country, Language, Target, StationOnNow };

struct LookupMatch {
    size_t entry = 0;
    bool onNow = false;
};

// "Other Broadcasts on 9420 kHz", "Other Broadcasts by Radio X", ...
QString lookupTitle(LookupKind kind, const QString& argument);
// The eight column widths with the matched column hidden.
QString lookupWidths(LookupKind kind);
// The entries that match, in schedule order. Texts compare without regard
// to letter case and untrimmed; station, country and target match when the
// argument occurs within the value, language when it equals it. An empty
// argument matches only empty values.
std::vector<LookupMatch> runLookup(const ScheduleEntries& entries, const CodeTables& tables, LookupKind kind,
                                   const QString& argument, int64_t currentUTC);
// The rows of those matches (bold when on now).
std::vector<ScheduleRow> lookupRows(const ScheduleEntries& entries, const CodeTables& tables,
                                    const std::vector<LookupMatch>& matches);

// Moves every bold row up into the first row above it that is not bold,
// exchanging the two; bold rows end at the top in their order.
void MoveOnNowToTop(std::vector<ScheduleRow>& rows);

} // namespace qm::sked
