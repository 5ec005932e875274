#pragma once
// The beacon log list (kind 24): every log with its beacon's data, distance
// and bearing from home, its index and a "New" mark on each beacon's first
// log; rebuilt when the number of logs changes (checked every 2 seconds).
// Delete log removes a log from memory and from the log file; Copy Formatted
// Text copies the selected rows as fixed-width text.
#include "app/ui/QmWindow.h"
#include "stations/beacons/core/BeaconLogs.h"

class QMenu;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class NDBLogsWindow : public QmWindow {
    Q_OBJECT
public:
    NDBLogsWindow();

    static constexpr int kKind = 24;

    int64_t contextualRow = 0;
    int64_t lastNumberOfLogs = -1;
    std::vector<bool> hasBeenLogged;   // per entry of App.NDBs, during a rebuild

    QTreeWidget* Listbox1 = nullptr;
    QTimer* Timer1 = nullptr;

    // The log a row shows (nullptr past the end).
    std::shared_ptr<NDBLogClass> rowLog(int row) const;

    // The rows of one log (one per matching beacon entry), and one row; the
    // rows go into the list at the end of the rebuild.
    void AddStation(const std::shared_ptr<NDBLogClass>& log, int64_t index, const qm::ndb::BeaconIndex& beacons);
    void AddNdbToList(const NDBClass& b, const std::shared_ptr<NDBLogClass>& log, int64_t index, bool earlier);

public slots:
    void UpdateLogs();
    void Timer1_Action();
    bool Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y);
    void Listbox1_ContextualMenuAction(int number);
    bool _EditCopyFormattedText_Action();

protected:
    void Event_Open() override;

private:
    std::vector<std::shared_ptr<NDBLogClass>> rowLogs_;
    QList<QTreeWidgetItem*> newRows_;   // built, not yet in the list
};
