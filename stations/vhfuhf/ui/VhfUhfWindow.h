#pragma once
// The licence search window: frequency range, call sign, city, county and
// state; the result list with its column menu; the result order; tuning the
// receiver by a click on a result; the button that opens the update window.
#include "LicenceResults.h"
#include "app/ui/QmWindow.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"

#include <QDateTime>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace qm::vhfuhf {

class VhfUhfWindow : public QmWindow {
    Q_OBJECT
public:
    VhfUhfWindow();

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
    QTableView* ListboxResults = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* PopupMenuSortBy = nullptr;
    QPushButton* PushButton1 = nullptr;
    LicenceResultsModel* results = nullptr;
    LicenceSortProxy* sorted = nullptr;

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

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyColumnWidths();
    void placeControls();
};

} // namespace qm::vhfuhf
