#pragma once
// The beacon log list (kind 24): every log with its beacon's data, distance
// and bearing from home, its index and a "New" mark on each beacon's first
// log; rebuilt when the number of logs changes (checked every 2 seconds).
// Delete log removes a log from memory and from the log file; Copy Formatted
// Text copies the selected rows as fixed-width text.
#include "app/ui/QmWindow.h"
#include "stations/beacons/core/BeaconLogs.h"

#include <QStringList>

class QMenu;
class QTimer;
class QTreeView;

namespace qm {
class RowListModel;
}

class NDBLogsWindow : public QmWindow {
    Q_OBJECT
public:
    NDBLogsWindow();

    static constexpr int kKind = 24;

    int64_t contextualRow = 0;
    int64_t lastNumberOfLogs = -1;
    std::vector<bool> hasBeenLogged;   // per entry of App.NDBs, during a rebuild

    QTreeView* Listbox1 = nullptr;
    qm::RowListModel* listModel = nullptr;
    QTimer* Timer1 = nullptr;

    // The log a row shows (nullptr past the end).
    std::shared_ptr<NDBLogClass> rowLog(int row) const;
    // The text of a row's cell as shown (view row).
    QString cell(int row, int column) const;

    // The rows of one log (one per matching beacon entry), and one row.
    void AddStation(const std::shared_ptr<NDBLogClass>& log, int64_t index, const qm::ndb::BeaconIndex& beacons);
    void AddNdbToList(const std::shared_ptr<NDBClass>& b, const std::shared_ptr<NDBLogClass>& log, int64_t index,
                      bool earlier);

    // Tests only: how many rows have had their cells made. A rebuild makes
    // them for the rows the list shows, not for every log.
    int rowsMade() const { return rowsMade_; }

public slots:
    void UpdateLogs();
    void Timer1_Action();
    bool Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y);
    void Listbox1_ContextualMenuAction(int number);
    bool _EditCopyFormattedText_Action();

protected:
    void Event_Open() override;

private:
    // A log on a beacon; its cells are made when the list first shows them.
    struct Row {
        std::shared_ptr<NDBClass> beacon;
        std::shared_ptr<NDBLogClass> log;
        int64_t index = 0;
        bool earlier = false;
        mutable QStringList cells;
    };
    QString rowCell(int sourceRow, int column) const;

    std::vector<Row> rows_;
    double homeLat_ = 0, homeLong_ = 0;
    mutable int rowsMade_ = 0;
};
