#pragma once
// What the lookup and reminders lists share: the schedule window they read
// through, tuning the receiver to a row's frequency, the great-circle path
// to a row's transmitter site, the list control and its context menu.
#include <QString>
#include <functional>

class EIBIWIndow;
class QAbstractItemModel;
class QMenu;
class QTreeView;
class QWidget;

namespace qm::sked {

// The schedule window, opened (and its schedule loaded) when it is closed.
EIBIWIndow* scheduleWindow();
// Hands the frequency to the receiver link unchanged.
void SetSdrDxFreq(double kHz);
// Draws the path to the named site on every open grayline window. A text
// under two characters touches nothing; a site without coordinates draws nothing.
void UpdateGraylineMap(const QString& site);

// A read-only list of whole rows, one selectable, no horizontal scroll bar.
QTreeView* makeEntryList(QWidget* parent, QAbstractItemModel* model);
// Wires the list's context-menu request to build (x, y in the list's
// viewport) and act (the chosen item's index).
void connectContextMenu(QTreeView* list, std::function<bool(QMenu*, int, int)> build, std::function<void(int)> act);

} // namespace qm::sked
