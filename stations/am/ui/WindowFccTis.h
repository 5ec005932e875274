#pragma once
// "Travelers' Information Stations": one row per transmitter site of the
// built-in and the downloaded stations, filtered by frequency and by the
// letters of the call sign; tunes and follows the receiver and opens the
// mediumwave log editor for a row. "Update Database" rebuilds the
// downloaded part from the engineering search.
#include "app/ui/QmWindow.h"
#include "base/net/DownloadUrlSocketClass.h"
#include "radio/core/RigDispatch.h"
#include "stations/am/core/TisStations.h"

#include <QDateTime>
#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class WindowFccTis : public QmWindow, public qm::rig::ReceiverFollower {
    Q_OBJECT
public:
    WindowFccTis();

    qm::tis::TisList tis;
    double lastSetFreq = 0;
    std::optional<QDateTime> updateDate;

    std::array<QLineEdit*, 7> TextFieldCallsign{};
    QPushButton* PushButtonClearCall = nullptr;
    QComboBox* PopupMenuFreq = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* PushButtonLog = nullptr;
    QPushButton* PushButtonUpdate = nullptr;
    QTreeWidget* Listbox1 = nullptr;
    QTimer* Timer1 = nullptr;
    DownloadUrlSocketClass* tisDownloadUrlSocketClass = nullptr;

    // The list: built-in stations, then those of the TIS station file.
    void LoadRecords();
    bool SaveRecords(const qm::tis::TisList& stations);
    void ParseNTIATis();
    void DisplayRecords();

    // From the AM station window: selects that frequency, sends nothing.
    Q_INVOKABLE void DoFrequency(qint64 kHz);
    void SdrDxDataAvailable(const QString& message) override;
    void NewFreqFromSdr(double kHz);
    void SetSdrDxFreq(double kHz);

public slots:
    void PushButtonUpdate_Action();
    void tisDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender);
    void PushButtonLog_Action();
    void PushButtonClearCall_Action();
    void PopupMenuFreq_Change();
    void Timer1_Action();
    void Listbox1_CellClick(int row);

protected:
    void Event_Open() override;

private:
    void TextFieldCallsign_TextChange(int box);
    bool settingBox_ = false;
};
