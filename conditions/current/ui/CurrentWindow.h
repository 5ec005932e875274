#pragma once
// The current space-weather conditions window, the first window of every
// run: solar flux, A and K indices, sunspot number, storm levels, GOES X-ray
// flare state and ACE solar wind, refreshed every minute; the alarm sound,
// the UTC clock, the tray-tile rotation and the buttons that open the graph
// windows. It closes only through File > Close or Quit.
#include "app/ui/QmWindow.h"
#include "conditions/current/core/Alarms.h"
#include "conditions/current/core/GoesXrayClass.h"
#include "conditions/current/core/UpdateStatus.h"

#include <cstdint>
#include <memory>

class DownloadUrlSocketClass;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class CurrentWindow : public QmWindow {
    Q_OBJECT
public:
    CurrentWindow();
    ~CurrentWindow() override;

    // Values other parts read.
    int64_t currentSSN = -1;     // -1 until a sunspot number arrived
    QString currentFlux12;       // current X-ray class
    int64_t dockState = 0;       // tray-tile step drawn next
    double Bx = 0, By = 0, Bz = 0, Bt = 0;
    std::unique_ptr<GoesXrayClass> goesData;

    // Fetches: each only starts its downloads.
    void GetWWV();
    void GetFlux();
    void GetACE();
    void CheckAlarms();
    void DisplayUTCTime();
    void InitCurrentStuff();
    // Hands a new solar flux to the propagation windows (a text without a
    // number hands nothing).
    void GlobalUpdateSolarFlux(const QString& fluxText);
    void UpdateFluxInfo();
    // Shows a sunspot number (negative: not available).
    void setSunspotNumber(int64_t n);
    // The values the tray tile rotates through.
    qm::conditions::TileValues tileValues() const;

public slots:
    void Timer1_Action();
    void Timer2_Action();
    void Timer3_Action();
    void CheckBoxPlayAlert_Action();
    void WWVDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender);
    void SolarDataDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender);
    void Ace1DownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender);
    void Ace2DownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender);
    void GoesFlaresDataSocket_DataReady(DownloadUrlSocketClass* sender);
    void SolarWindButton_Action();
    void MagFieldButton_Action();
    void ProtonButton_Action();
    void ElectronButton_Action();
    void ElectronButton1_Action();
    void ElectronButton2_Action();
    void ElectronButton3_Action();
    void ElectronButton4_Action();
    void BevelButtonFlux6h_Action();
    void BevelButtonFlux1d_Action();
    void BevelButtonFlux3d_Action();
    void BevelButtonFlux7d_Action();
    void SolarFluxGraphButton_Action();
    void PlanetaryKButton_Action();
    void BoulderKButton_Action();
    void ElectronButton5_Action();

public:
    QLabel* StaticFlux;
    QLabel* StaticAIndex;
    QLabel* StaticKIndex;
    QLabel* StaticKIndexTime;
    QLabel* StaticSpaceWeather;
    QLabel* StaticSpaceWeatherF;
    QLabel* StaticGeoStorms;
    QLabel* StaticGeoStormsF;
    QLabel* StaticSolarStorms;
    QLabel* StaticSolarStormsF;
    QLabel* StaticRadioBlackouts;
    QLabel* StaticRadioBlackoutsF;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* StaticText3;
    QLabel* StaticText4;
    QLabel* StaticText5;
    QLabel* StaticText6;
    QLabel* StaticText7;
    QLabel* StaticText8;
    QLabel* StaticText9;
    QLabel* StaticText10;
    QLabel* StaticText11;
    QTimer* Timer1;
    QLabel* Static12CurTime;
    QLabel* Static12CurFlux;
    QLabel* Static12BeginTime;
    QLabel* Static12BeginFlux;
    QLabel* Static12MaxTime;
    QLabel* Static12MaxFlux;
    QLabel* Static12EndTime;
    QLabel* Static12EndFlux;
    QLabel* StaticText12;
    QLabel* StaticText13;
    QLabel* StaticText14;
    QLabel* StaticText15;
    QLabel* StaticSat1Name;
    QLabel* StaticACE;
    QLabel* StaticACEMag;
    QTimer* Timer3;
    QLabel* StaticText18;
    QLabel* StaticSSN;
    QPushButton* SolarWindButton;
    QPushButton* MagFieldButton;
    QCheckBox* CheckBoxPlayAlert;
    QLabel* StaticTextUTC;
    QTimer* Timer2;
    QPushButton* ProtonButton;
    QPushButton* ElectronButton;
    QPushButton* ElectronButton1;
    DownloadUrlSocketClass* Ace1DownloadUrlSocketClass;
    DownloadUrlSocketClass* Ace2DownloadUrlSocketClass;
    DownloadUrlSocketClass* WWVDownloadUrlSocketClass;
    DownloadUrlSocketClass* SolarDataDownloadUrlSocketClass;
    DownloadUrlSocketClass* GoesFlaresDataSocket;
    QPushButton* BevelButtonFlux6h;
    QPushButton* BevelButtonFlux1d;
    QPushButton* BevelButtonFlux3d;
    QPushButton* BevelButtonFlux7d;
    QLabel* Label1;
    QPushButton* SolarFluxGraphButton;
    QPushButton* PlanetaryKButton;
    QPushButton* BoulderKButton;
    QPushButton* ElectronButton2;
    QPushButton* ElectronButton3;
    QPushButton* ElectronButton4;
    QPushButton* ElectronButton5;
    // Says which products could not be updated and from when their values are.
    QLabel* StaticUpdateStatus;

protected:
    void Event_Open() override;
    // Refuses a close asked for by the window system: the window has no
    // close button and goes only through File > Close or Quit.
    void closeEvent(QCloseEvent* e) override;

private:
    void ParseSolarData(const QByteArray& body);
    void ParseACEData(const QByteArray& body);
    void ParseMagData(const QByteArray& body);
    // Starts a product's download; one that is still running counts as failed.
    void fetch(DownloadUrlSocketClass* socket, const QString& url, qm::conditions::UpdateStatus::Feed feed);
    // Records how a product's update went and shows it on the status line.
    void updated(qm::conditions::UpdateStatus::Feed feed, const QString& problem = QString());

    qm::conditions::UpdateStatus updateStatus_;
};

// Registers the window class with the application.
void registerCurrentConditionsWindows();
