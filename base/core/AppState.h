#pragma once
// The program-wide state that every window reads: home, time, window kinds,
// saved locations and every saved preference. App derives from this struct;
// display-free code takes a reference to it instead of reaching for App.
// It lives in base/core, not app/, so that every subsystem's core can read
// it without including the application.
#include "base/core/WorkerStatus.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CountriesClass;
class MapLineObject;
class RigControlClass;
class AMStationClass;
class FMStationClass;
class TVStationClass;
class NDBClass;
class NDBLogClass;

// Connectivity-status object; lookupOK is set true at start-up and never cleared.
struct DNSLookupThread {
    bool lookupOK = false;
};

// The five receiver-link preferences; RigControlClass carries them.
struct RigPrefs {
    int64_t prefSdrDxMode = 0;        // 0 none, 1 TCP, 2 UDP, 3 SDRuno, 4 ELAD, 5 SDR#
    int64_t prefSdrDxUdpRxPort = 0;
    int64_t prefSdrDxUdpTxPort = 0;
    int64_t prefsSdrDxTcpPort = 0;
    QString prefsEladSw2Address;
};

struct AppState {
    static constexpr int kArrayUpper = 1000;      // arrays hold indices 0..1000
    static constexpr int kUrlListUpper = 2000;

    // Home and time
    double myLat = 0;
    double myLong = 0;
    double myAltitude = 0;
    int64_t UTCoffset = 0;
    bool autoSetUTCOffset = false;
    QDateTime lastLogDate;

    // Window kinds
    std::vector<bool> windowDisplayFlag = std::vector<bool>(kArrayUpper + 1, false);
    std::vector<int64_t> windowDisplayPositionX = std::vector<int64_t>(kArrayUpper + 1, 0);
    std::vector<int64_t> windowDisplayPositionY = std::vector<int64_t>(kArrayUpper + 1, 0);
    std::vector<int64_t> windowDisplayPositionWidth = std::vector<int64_t>(kArrayUpper + 1, 0);
    std::vector<int64_t> windowDisplayPositionHeight = std::vector<int64_t>(kArrayUpper + 1, 0);
    bool isIdealPropPathWindowOpen = false;
    bool isPropTimeWindowOpen = false;
    bool isPropPathWindowOpen = false;
    bool isMufMapWindowOpen = false;
    bool showSetLocationFlag = false;

    // Saved locations and countries
    std::vector<QString> LocationNames = std::vector<QString>(kArrayUpper + 1);
    std::vector<double> LocationLats = std::vector<double>(kArrayUpper + 1, 0);
    std::vector<double> LocationLons = std::vector<double>(kArrayUpper + 1, 0);
    std::shared_ptr<CountriesClass> countries;
    bool CountryMenuPrefix = false;

    // Space weather and images
    bool playAlertSound = false;
    int64_t alarmK = 0;
    QString alarmXray;
    int64_t alarmBz = 0;
    std::vector<QString> urlList = std::vector<QString>(kUrlListUpper + 1);
    std::vector<bool> imageDisplayFlag = std::vector<bool>(kArrayUpper + 1, false);
    int64_t imageDisplayFlagCheck = 0;
    bool imageScaleFlag = false;
    bool prefsCycleImages = false;
    int64_t prefsCycleImagesSeconds = 0;
    int64_t prefsIonosondeEntry = 0;
    int64_t prefsIonosondeType = 0;
    int64_t prefsLastIonosondeLocation = 0;
    int64_t prefsLastIonosondeType = 0;
    double prefsLastIonosondeMhzEs = 0;
    double prefsLastIonosondeMhzF = 0;
    bool prefsLastIonosondeMhzAlarmEnable = false;

    // Propagation and maps
    QString defaultMHz;
    QString defaultWatts;
    double prefdBOffset = 0;
    int64_t numberHops = 0;
    int64_t packetMapToShow = 0;
    bool prefsPropMapAutoUpdate = false;
    int64_t prefsAzimuthalRadius = 0;
    double prefsAzimuthalLat = 0;
    double prefsAzimuthalLon = 0;
    std::vector<std::shared_ptr<MapLineObject>> stateLines;
    std::vector<std::shared_ptr<MapLineObject>> countyLines;

    // Network, receiver and version check
    bool internetAlive = false;
    std::shared_ptr<DNSLookupThread> testDnsLookupThread;
    bool useProxy = false;
    QString proxyAddress;
    int64_t proxyPort = 0;
    bool noUpdateCheck = false;
    int64_t lastUpdateCheckVersion = 0;
    std::shared_ptr<RigControlClass> rigControl;
    int64_t prefsUseLoopback = 0;

    // Schedule, reminders and DX cluster
    bool prefSWBConlyDisplayStationsOnNow = false;
    bool prefsShowSwbcTxSite = false;
    bool prefsNoUtes = false;
    int64_t prefsLastSWBCSkedVersion = 0;
    int64_t lastEibiVersion = 0;
    int64_t prefsAlertRemindTime = 0;
    QString callsign;
    std::vector<QString> extraClusterServers = std::vector<QString>(1);
    std::vector<QString> extraClusterPorts = std::vector<QString>(1);
    int64_t numExtraClusterServers = 0;
    QString prefsLastClusterServer;
    QString prefsClusterInitialCommand;

    // Station databases, beacons and worker progress
    std::vector<std::shared_ptr<AMStationClass>> amStations;
    std::vector<std::shared_ptr<FMStationClass>> fmStations;
    std::vector<std::shared_ptr<TVStationClass>> tvStations;
    bool prefsCheckBoxCounties = false;
    int64_t prefsAMZoom = 0;
    int64_t prefsFMZoom = 0;
    int64_t prefsTVZoom = 0;
    int64_t prefsLastAMWindowFrequency = 0;
    double prefsLastFMWindowFrequency = 0;
    int64_t prefsLastTVWindowChannel = 0;
    double prefsLastFccFileUpdate = 0;
    double myMilesRadius = 0;
    std::vector<bool> prefsVhfUhfDisplayColumn = std::vector<bool>(51, false);
    std::vector<bool> prefsVhfUhfTypes = std::vector<bool>(101, false);
    std::vector<std::shared_ptr<NDBClass>> NDBs;
    std::vector<std::shared_ptr<NDBLogClass>> ndbLogs;
    std::shared_ptr<NDBClass> currentNDB;
    // Worker progress of the station database updates: status lines queued
    // for the update window (by the licence update's workers, or moved in on
    // the GUI thread from the FCC update's own run), the progress text,
    // maximum (negative hides the bar) and value. dbProcessOwner names the
    // update they belong to while one runs.
    qm::LineQueue messageBuf;
    qm::SharedText dbProcessText;
    qm::SharedNumber dbProcessMax;
    qm::SharedNumber dbProcessStatus;
    qm::UpdateSlot dbProcessOwner;

    // Satellites and Jupiter
    bool prefsSatelliteSetFrequency = false;
    double prefsSatTuningOffset = 0;
    double prefsLastSatKeplerUpdate = 0;
    int64_t selectedNoradID = 0;   // the tracking window's selected satellite
    int64_t prefsJupiterDaysOut = 0;
    int64_t prefsJupiterMinAlt = 0;
    int64_t prefsJupiterMinProb = 0;
};
