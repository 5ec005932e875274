#pragma once
// "FM Radio Stations": the FM stations of the station file on a Mercator
// map around home, chosen by frequency; tunes and follows the receiver in
// tenths of a MHz, finds stations by call sign (exactly or by sound-alike
// letters), shows a picked station's details and logs it.
#include "stations/map/ui/StationBandWindow.h"
#include "radio/core/RigDispatch.h"
#include "stations/core/FMStationClass.h"
#include "stations/fmtv/core/FmTvStations.h"

class FMStationsWindow : public StationBandWindow, public qm::rig::ReceiverFollower {
    Q_OBJECT
public:
    FMStationsWindow();

    // The frequency last sent to or followed from the receiver, in whole tenths.
    qm::fmtv::FmFollowing following;
    std::shared_ptr<FMStationClass> clickedRecord;

    QPushButton* PushButtonMinusFreq = nullptr;
    QPushButton* PushButtonPlusFreq = nullptr;
    QPushButton* PushButtonSearchCall = nullptr;
    QPushButton* PushButtonLog = nullptr;

    Q_INVOKABLE void LoadFCCFiles() override;
    Q_INVOKABLE void ZoomMapToCallsign(const QString& callsign);
    void ZoomMapToStation(int64_t index);
    int64_t StationIndexForCallsign(const QString& callsign) const;
    void DIsplayInfoForStation(int64_t index) override;
    void DoFuzzySearch(const QString& text, double frequency);

    void SdrDxDataAvailable(const QString& message) override;
    void NewFreqFromSdr(double mhz);
    void SetSdrDxFreq(double mhz);
    void InitSdrDxStuff() {}
    void LogCurrentStation();
    void OpenLogbookIfNeeded();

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
