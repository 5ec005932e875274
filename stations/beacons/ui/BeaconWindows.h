#pragma once
// What the beacon windows share: the list set-up, adding a log (memory and
// file), and the beacon index kept while the beacon list stays the same.
#include "stations/beacons/core/Beacons.h"

class QTreeWidget;

namespace qm::beacons {

// A list with a heading row: columns of fixed widths, sorted by a click on a
// heading (no sort until then), single or several selected rows.
void setUpList(QTreeWidget* list, int columns, const QString& widths, bool manyRows);

// Appends a log to the application's logs and rewrites the log file (a failed
// write is reported; the log stays in memory).
void addLog(std::shared_ptr<NDBLogClass> log);

// The application's beacons by their four keys.
const qm::ndb::BeaconIndex& beaconIndex();

} // namespace qm::beacons

// Registers the beacon windows with the application.
void registerBeaconWindows();
