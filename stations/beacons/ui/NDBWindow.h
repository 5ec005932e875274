#pragma once
// The beacon list window (kind 21): beacons near the tuned or received
// frequency, or near a searched frequency with a call, with distance and
// bearing from home; the selected beacon's details; tuning the receiver to
// typed or next and previous beacon frequencies; logging a beacon now or at
// a date and time from the log date dialog.
#include "app/ui/QmWindow.h"
#include "radio/core/RigDispatch.h"
#include "stations/beacons/core/BeaconList.h"

#include <QDateTime>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

namespace qm {
class RowListModel;
}

class NDBWindow : public QmWindow, public qm::rig::ReceiverFollower {
    Q_OBJECT
public:
    NDBWindow();
    ~NDBWindow() override;

    static constexpr int kKind = 21;

    int64_t lastSetFreq = 300;
    int64_t contextualRow = 0;

    QPushButton* PushButtonMinus = nullptr;
    QPushButton* PushButtonPlus = nullptr;
    QLineEdit* TextField1 = nullptr;
    QPushButton* PushButtonSet = nullptr;
    QPushButton* PushButtonMinus1 = nullptr;
    QPushButton* PushButtonPlus1 = nullptr;
    QLineEdit* TextFieldKHZ = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextFieldCall = nullptr;
    QTreeView* Listbox1 = nullptr;
    qm::RowListModel* listModel = nullptr;
    QLabel* LabelHeardIn = nullptr;
    QLabel* LabelNotes = nullptr;

    // Appends the row of one beacon (index: its place in App.NDBs).
    void AddNdbToList(const NDBClass& b, int index);
    void AddNdbToList(const NDBClass& b, int index, bool logged);
    // Sorts the rows by identifier, case ignored (the exchange sort).
    void SortList();
    static void PosFromGrid(const QString& locator, double& longitude, double& latitude);
    // The heading sort's comparison: false for the text columns, which
    // compare as text; otherwise result is -1, 0 or 1 by number.
    bool Listbox1_CompareRows(int row1, int row2, int column, int& result) const;

    // Rows are counted as the list shows them (after a heading sort).
    // The beacon a row shows (nullptr past the end).
    std::shared_ptr<NDBClass> rowBeacon(int row) const;
    int rowCount() const;
    QString cell(int row, int column) const;

    // ReceiverFollower
    void SdrDxDataAvailable(const QString& message) override;

public slots:
    void Listbox1_Change();
    void CallSearch();
    void PushButtonPlus1_Action();
    void PushButtonMinus1_Action();
    void PushButtonPlus_Action();
    void PushButtonMinus_Action();
    void PushButtonSet_Action();
    void SetSdrDxFreq(double kHz);
    void NewFreqFromSdr(double kHz);
    void InitSdrDxStuff();
    bool Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y);
    void Listbox1_ContextualMenuAction(int number);
    // Logs row r at the UTC moment d.
    void AddLogAtTime(const QDateTime& d, int row);
    // Logs the beacon chosen in the log date dialog: its row when the row
    // still shows it, otherwise the beacon itself (marking any row of it).
    void AddLogForBeacon(const QDateTime& d, int row, const NDBLogClass& beacon);
    void AddLog(const QString& id, double khz, const QString& state, const QString& itu, double timestamp);

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ShownRow {
        int beacon = -1;   // place in App.NDBs
        QStringList cells;
    };
    void showRows(const std::vector<int>& beaconIndices);
    void markLogged(int row);
    QString rowCell(int sourceRow, int column) const;
    void logRow(int row, const QDateTime& t);
    void layoutControls();

    std::vector<ShownRow> rows_;   // in the order the rows were filled
};
