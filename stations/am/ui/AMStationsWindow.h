#pragma once
// "AM Radio Stations": the AM stations of the station file on a Mercator map
// around home, chosen by frequency; tunes and follows the receiver, finds
// stations by call sign (exactly or by sound-alike letters), shows a picked
// station's details and logs it.
#include "radio/core/RigDispatch.h"
#include "stations/core/AMStationClass.h"
#include "stations/map/ui/StationBandWindow.h"

#include <memory>

class AMStationsWindow : public StationBandWindow, public qm::rig::ReceiverFollower {
    Q_OBJECT
public:
    AMStationsWindow();

    int64_t lastSetFreq = 0;
    std::shared_ptr<AMStationClass> clickedRecord;

    QLabel* LabelStatus2 = nullptr;
    QPushButton* PushButtonMinusFreq = nullptr;
    QPushButton* PushButtonPlusFreq = nullptr;
    QPushButton* PushButtonSearchCall = nullptr;
    QPushButton* LogDayButton = nullptr;
    QPushButton* LogNightButton = nullptr;

    Q_INVOKABLE void LoadFCCFiles() override;
    Q_INVOKABLE void ZoomMapToCallsign(const QString& callsign);
    void ZoomMapToStation(int64_t index);
    int64_t StationIndexForCallsign(const QString& callsign) const;
    void DIsplayInfoForStation(int64_t index) override;
    void DoFuzzySearch(const QString& text, double frequency);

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

protected:
    void Event_Open() override;
    void storeChoices() override;
    const qm::stations::map::BandPolicy& band() const override;
    std::unique_ptr<qm::stations::map::StationSource> source() const override;
    QString titleFor(const std::optional<QDateTime>& updated) const override;
    QString logbookClass() const override;
};
