#pragma once
// Utility stations (coast radio, weather, VOLMET, time signals, military
// and numbers stations) among the schedule's broadcasters, told by keywords
// in the station name, so "SWBC Only" can leave them out.
#include <QString>
#include <atomic>
#include <vector>

namespace qm::sked {

struct ScheduleEntries;

// The 225 keywords, lower case, in the order tested; blanks and the full
// stop are part of a keyword.
const std::vector<const char*>& uteKeywords();
// True when the lower-cased name contains a keyword anywhere.
bool MightBeAUte(const QString& stationName);
// Rebuilds uteArray: one flag per entry of stationArray; stops short once
// cancel is set.
void FindUtes(ScheduleEntries& entries, const std::atomic<bool>* cancel = nullptr);

} // namespace qm::sked
