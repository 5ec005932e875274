#pragma once
// What the beacon windows share: the list set-up, adding a log (memory and
// file), and the beacon index kept while the beacon list stays the same.
#include "base/ui/RowListModel.h"
#include "stations/beacons/core/Beacons.h"

#include <functional>

class QMenu;
class QTreeView;

namespace qm::beacons {

// A list with a heading row: columns of fixed widths, sorted by a click on a
// heading (no sort until then) through the list's model, single or several
// selected rows; newRows says what rows that replace the list do with that
// sort. The list has its model and its columns already.
void setUpList(QTreeView* list, const QString& widths, bool manyRows, qm::NewRows newRows);

// The list's contextual menu: construct fills the menu for a position in the
// list's viewport (-1, -1 for a request from the keyboard) and says whether to
// show it; action gets the chosen item's number.
void setUpContextMenu(QTreeView* list, std::function<bool(QMenu*, int, int)> construct,
                      std::function<void(int)> action);

// Appends a log to the application's logs and rewrites the log file (a failed
// write is reported; the log stays in memory).
void addLog(std::shared_ptr<NDBLogClass> log);

// The application's beacons by their four keys.
const qm::ndb::BeaconIndex& beaconIndex();

} // namespace qm::beacons

// Registers the beacon windows with the application.
void registerBeaconWindows();
