#pragma once
// "TV Stations": the TV stations of the station file on a Mercator map
// around home, chosen by RF channel; finds stations by call sign (exactly or
// by sound-alike letters) and shows a picked station's details. It neither
// follows nor tunes the receiver and logs nothing.
#include "stations/map/ui/StationBandWindow.h"
#include "stations/core/TVStationClass.h"

class TVStationsWindow : public StationBandWindow {
    Q_OBJECT
public:
    TVStationsWindow();

    std::shared_ptr<TVStationClass> clickedRecord;
    QPushButton* PushButton2 = nullptr;   // "Search"

    Q_INVOKABLE void LoadFCCFiles() override;
    Q_INVOKABLE void ZoomMapToCallsign(const QString& callsign);
    void ZoomMapToStation(int64_t index);
    int64_t StationIndexForCallsign(const QString& callsign) const;
    void DIsplayInfoForStation(int64_t index) override;
    void DoFuzzySearch(const QString& text, double channel);
    void InitSdrDxStuff() {}

public slots:
    void PopupMenuFrequency_Change();
    void PushButton2_Action();

protected:
    void Event_Open() override;
    void storeChoices() override;
    const qm::stations::map::BandPolicy& band() const override;
    std::unique_ptr<qm::stations::map::StationSource> source() const override;
    QString titleFor(const std::optional<QDateTime>& updated) const override;
};
