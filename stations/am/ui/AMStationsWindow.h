#pragma once
// "AM Radio Stations": the AM stations of the station file on a Mercator map
// around home, chosen by frequency; tunes and follows the receiver, finds
// stations by call sign (exactly or by sound-alike letters), shows a picked
// station's details and logs it.
#include "app/ui/QmWindow.h"
#include "radio/core/RigDispatch.h"
#include "stations/core/AMStationClass.h"
#include "stations/map/core/StationMap.h"

#include <QDateTime>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StationMapCanvas;

class AMStationsWindow : public QmWindow, public qm::rig::ReceiverFollower {
    Q_OBJECT
public:
    AMStationsWindow();

    qm::stations::map::MapView view;   // centerLat, centerLon, mapScale
    int64_t lastDragX = 0;
    int64_t lastDragY = 0;
    int64_t lastSetFreq = 0;
    std::shared_ptr<AMStationClass> clickedRecord;
    std::optional<QDateTime> updateDate;

    StationMapCanvas* Canvas1 = nullptr;
    QLabel* LabelStatus = nullptr;
    QLabel* LabelStatus2 = nullptr;
    QCheckBox* CheckBoxCounties = nullptr;
    QPushButton* PushButtonMinusFreq = nullptr;
    QComboBox* PopupMenuFrequency = nullptr;
    QPushButton* PushButtonPlusFreq = nullptr;
    QLineEdit* TextFieldSearch = nullptr;
    QPushButton* PushButtonSearchCall = nullptr;
    QCheckBox* CheckBoxFuzzy = nullptr;
    QPushButton* ZoomInButton = nullptr;
    QPushButton* ZoomOutButton = nullptr;
    QPushButton* LogDayButton = nullptr;
    QPushButton* LogNightButton = nullptr;
    QPushButton* PushButton1 = nullptr;

    // Reloads App.amStations from the station file (also called by the
    // station database update when it has written new files).
    Q_INVOKABLE void LoadFCCFiles();
    Q_INVOKABLE void ZoomMapToCallsign(const QString& callsign);
    void ZoomMapToStation(int64_t index);
    int64_t StationIndexForCallsign(const QString& callsign) const;
    void DIsplayInfoForStation(int64_t index);
    void DoFuzzySearch(const QString& text, double frequency);
    QImage DrawMap(int width, int height) const;

    void SdrDxDataAvailable(const QString& message) override;
    void NewFreqFromSdr(double kHz);
    void SetSdrDxFreq(double kHz);
    void LogCurrentStation(bool night);
    void OpenLogbookIfNeeded();
    void InitSdrDxStuff();

public slots:
    void PopupMenuFrequency_Change();
    void PopupMenuFrequency_Activated(int row);
    void PushButtonMinusFreq_Action();
    void PushButtonPlusFreq_Action();
    void PushButtonSearchCall_Action();
    void ZoomInButton_Action();
    void ZoomOutButton_Action();
    void PushButton1_Action();
    void Canvas1_DoubleClick(QPoint at);

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    double selectedValue() const;
    void stepRow(int delta);
};
