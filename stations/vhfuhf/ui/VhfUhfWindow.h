#pragma once
// The licence search window: frequency range, call sign, city, county and
// state; the result list with its column menu; the result order; tuning the
// receiver by a click on a result; the button that opens the update window.
// A search runs on a worker with a connection of its own and its rows reach
// the list in one step; the list shows them through a model, so a long
// result costs what its visible rows cost.
#include "app/ui/QmWindow.h"
#include "base/core/BackgroundLoad.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"

#include <QDateTime>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

namespace qm {
class RowListModel;
}

namespace qm::vhfuhf {

class VhfUhfWindow : public QmWindow {
    Q_OBJECT
public:
    VhfUhfWindow();
    ~VhfUhfWindow() override;

    QLabel* Label1 = nullptr;
    QLineEdit* TextFieldFreq1 = nullptr;
    QLineEdit* TextFieldFreq2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextFieldCallsign = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TextFieldCity = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* TextFieldCounty = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* TextFieldState = nullptr;
    QPushButton* PushButtonSearch = nullptr;
    QTreeView* ListboxResults = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* PopupMenuSortBy = nullptr;
    QPushButton* PushButton1 = nullptr;
    RowListModel* results = nullptr;   // the rows of the last search, in list order

    LicenceDb db;
    QDateTime updateDate;
    QString columnWidthText;   // what SetDisplayColumns applied last

    void OpenDatabase();
    void CloseDatabase();
    void SetDisplayColumns();
    bool ListboxResults_ConstructContextualMenu(QMenu* menu);
    void ListboxResults_ContextualMenuAction(int column);
    void ListboxResults_CellClick(int row);
    void PushButtonSearch_Action();
    void PopupMenuSortBy_Change();
    void PushButton1_Action();

    // A search runs whose rows have not reached the list yet.
    bool searching() const { return loader_.running(); }

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyColumnWidths();
    void placeControls();
    void searchFinished(SortBy order, std::optional<std::vector<ResultRow>>& rows);

    std::vector<ResultRow> rows_;
    ResultSortKeys sortKeys_;   // of the column sorted last
    BackgroundLoad loader_;     // stops its search when the window goes
};

} // namespace qm::vhfuhf
