#include "base/core/Clock.h"
#include "base/core/CrashFile.h"
#include "base/core/Paths.h"
#include "base/net/DownloadUrlSocketClass.h"
#include "app/ui/App.h"
#include "app/ui/DockTile.h"
#include "conditions/current/core/ProductUrls.h"
#include "prefs/core/PrefsFile.h"
#include "conditions/current/tests/Fixtures.h"
#include "conditions/current/ui/CurrentWindow.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitFor;

namespace {

// Stays open, so closing the window under test never quits the program.
class OtherWindow : public QmWindow {
public:
    OtherWindow() : QmWindow(QStringLiteral("GridWindow"), 0, QString()) { resize(200, 100); }
};

// Stands in for the graph windows: records what it was told to show.
class GraphWindow : public QmWindow {
    Q_OBJECT
public:
    GraphWindow(const QString& cls, int kind) : QmWindow(cls, kind, QString())
    {
        setWindowTitle(QStringLiteral("own title"));
        resize(300, 200);
    }
    Q_INVOKABLE void init(const QString& url) { calls << url; }
    Q_INVOKABLE void init(const QString& url, int reloadSeconds, const QString& title)
    {
        calls << url + QLatin1Char('|') + QString::number(reloadSeconds) + QLatin1Char('|') + title;
    }
    Q_INVOKABLE void init(int kind) { calls << QString::number(kind); }
    Q_INVOKABLE void init() { calls << QStringLiteral("init"); }
    QStringList calls;
};

const char* const kPaths[] = {
    "/text/wwv.txt", "/text/daily-solar-indices.txt", "/text/ace-swepam.txt", "/text/ace-magnetometer.txt",
    "/json/goes/primary/xray-flares-latest.json",
};

// Counts what each of the window's five downloads delivered. The window's
// own handlers were connected first, so they have run when a count moves.
struct Deliveries {
    explicit Deliveries(CurrentWindow* w)
    {
        DownloadUrlSocketClass* sockets[] = {w->WWVDownloadUrlSocketClass, w->SolarDataDownloadUrlSocketClass,
                                             w->Ace1DownloadUrlSocketClass, w->Ace2DownloadUrlSocketClass,
                                             w->GoesFlaresDataSocket};
        for (int i = 0; i < 5; ++i)
            conns[i] = QObject::connect(sockets[i], &DownloadUrlSocketClass::DataReady, sockets[i],
                                        [this, i] { ++count[i]; });
    }
    ~Deliveries()
    {
        for (const auto& c : conns)
            QObject::disconnect(c);
    }
    bool all(int n) const
    {
        for (int c : count)
            if (c < n)
                return false;
        return true;
    }
    int count[5] = {0, 0, 0, 0, 0};
    QMetaObject::Connection conns[5];
};

QStringList shown(CurrentWindow* w)
{
    QStringList s;
    for (QLabel* l : {w->StaticFlux, w->StaticAIndex, w->StaticKIndex, w->StaticKIndexTime, w->StaticSpaceWeather,
                      w->StaticSpaceWeatherF, w->StaticGeoStorms, w->StaticGeoStormsF, w->StaticSolarStorms,
                      w->StaticSolarStormsF, w->StaticRadioBlackouts, w->StaticRadioBlackoutsF, w->StaticSSN,
                      w->StaticACE, w->StaticACEMag, w->Static12CurTime, w->Static12CurFlux, w->Static12BeginTime,
                      w->Static12BeginFlux, w->Static12MaxTime, w->Static12MaxFlux, w->Static12EndTime,
                      w->Static12EndFlux})
        s << l->text();
    s << QString::number(w->currentSSN) << w->currentFlux12 << QString::number(w->Bz) << QString::number(w->Bx);
    return s;
}

class CurrentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        QList<QPair<QString, QString>> services;
        for (const char* key : {"space-weather-data", "space-weather-legacy", "aurora-map-site", "muf-map-site",
                                "ionospheric-maps", "soho-images", "sdo-images", "stereo-images", "version-server"})
            services.append({QString::fromLatin1(key), srv.url()});
        root.writeServices(services);
        serveSet({"wwv.txt", "daily-solar-indices.txt", "ace-swepam.txt", "ace-magnetometer.txt",
                  "xray-flares-latest.json"});
        app->testDnsLookupThread = std::make_shared<DNSLookupThread>();
        app->testDnsLookupThread->lookupOK = true;
        app->internetAlive = true;
        conditions::SetWindowURLs(app->urlList);
        registerCurrentConditionsWindows();
        app->registerWindowClass(QStringLiteral("GridWindow"), [] { return new OtherWindow; });
        app->showWindow(QStringLiteral("GridWindow"));
        fluxConn = QObject::connect(app, &App::solarFluxPushed, [this](double f) { pushed.push_back(f); });
    }
    void TearDown() override
    {
        QObject::disconnect(fluxConn);
        Clock::setForTest({});
        app->resetForTest();
    }

    // Serves one file per product path, in the order of kPaths.
    void serveSet(const std::vector<const char*>& files)
    {
        for (size_t i = 0; i < 5; ++i)
            srv.serve(QLatin1String(kPaths[i]), fixture(files[i]));
    }
    CurrentWindow* open() { return qobject_cast<CurrentWindow*>(app->showWindow(QStringLiteral("CurrentWindow"))); }
    // Opens the window and waits for the five products.
    CurrentWindow* openLoaded()
    {
        CurrentWindow* w = open();
        Deliveries d(w);
        EXPECT_TRUE(waitFor([&] { return d.all(1); }));
        return w;
    }
    void refresh(CurrentWindow* w)
    {
        Deliveries d(w);
        w->Timer1_Action();
        ASSERT_TRUE(waitFor([&] { return d.all(1); }));
    }

    test::HttpServer srv;
    test::TestRoot root;
    FakePlatform platform;
    ::App* app = nullptr;
    std::vector<double> pushed;
    QMetaObject::Connection fluxConn;
};

} // namespace

TEST_F(CurrentWindowTest, ShowsTheProductsAndPushesTheFlux)
{
    CurrentWindow* w = openLoaded();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Current Conditions");
    EXPECT_EQ(w->StaticFlux->text(), "152");
    EXPECT_EQ(w->StaticAIndex->text(), "18");
    EXPECT_EQ(w->StaticKIndex->text(), "4.33");
    EXPECT_EQ(w->StaticKIndexTime->text(), "1200");
    EXPECT_EQ(w->StaticSpaceWeather->text(), "MODERATE");
    EXPECT_EQ(w->StaticSpaceWeatherF->text(), "SEVERE");
    EXPECT_EQ(w->StaticGeoStorms->text(), "G2");
    EXPECT_EQ(w->StaticGeoStormsF->text(), "G4");
    EXPECT_EQ(w->StaticSolarStorms->text(), "None");   // S1 is only forecast
    EXPECT_EQ(w->StaticSolarStormsF->text(), "S1");
    EXPECT_EQ(w->StaticRadioBlackouts->text(), "R1");
    EXPECT_EQ(w->StaticRadioBlackoutsF->text(), "R3");
    EXPECT_EQ(w->StaticSSN->text(), "142");
    EXPECT_EQ(w->currentSSN, 142);
    EXPECT_EQ(w->StaticACE->text(), "Solar wind: 389.3 km/s  Density: 4.4 p/cc  Temperature: 113000 K");
    EXPECT_EQ(w->StaticACEMag->text(),
              "Magnetic Field  Bx: -2.5  By: 5  Bz: -12.4  Bt: 13.9 nT  Lat: -62.7  Long: 116.6 deg");
    EXPECT_EQ(w->Bz, -12.4);
    EXPECT_EQ(w->Static12CurFlux->text(), "M1.4");
    EXPECT_EQ(w->Static12CurTime->text(), "2026-03-13T12:05:00Z");
    EXPECT_EQ(w->Static12BeginFlux->text(), "C3.1");
    EXPECT_EQ(w->Static12MaxFlux->text(), "M2.7");
    EXPECT_EQ(w->Static12MaxTime->text(), "2026-03-13T11:52:00Z");
    EXPECT_EQ(w->Static12EndFlux->text(), "M1.0");
    EXPECT_EQ(w->Static12EndTime->text(), "2026-03-13T12:01:00Z");
    EXPECT_EQ(w->currentFlux12, "M1.4");
    EXPECT_EQ(pushed, std::vector<double>{152});
    // The propagation windows read the flux label by its name.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("StaticFlux")), w->StaticFlux);
    QStringList paths;
    for (const test::Request& r : srv.requests())
        paths << r.path;
    for (const char* p : kPaths)
        EXPECT_TRUE(paths.contains(QLatin1String(p))) << p;
}

TEST_F(CurrentWindowTest, BrokenProductsKeepTheValuesShown)
{
    CurrentWindow* w = openLoaded();
    const QStringList before = shown(w);
    ASSERT_EQ(before[0], "152");

    // Error status, empty bodies, an error page with status 200, then cut-off
    // lists and a flare document without its current reading.
    for (const char* p : kPaths)
        srv.serveStatus(QLatin1String(p), 404);
    refresh(w);
    EXPECT_EQ(shown(w), before) << "404";
    // A failure status counts even when the body would read.
    srv.serve("/text/wwv.txt", fixture("wwv.txt").replace("flux 152", "flux 149"), 503);
    srv.serve("/text/daily-solar-indices.txt", fixture("daily-solar-indices.txt").replace("142", "99"), 500);
    refresh(w);
    EXPECT_EQ(shown(w), before) << "status 5xx";
    for (const char* p : kPaths)
        srv.serve(QLatin1String(p), QByteArray());
    refresh(w);
    EXPECT_EQ(shown(w), before) << "empty";
    for (const char* p : kPaths)
        srv.serve(QLatin1String(p), "<html><body>Service unavailable</body></html>");
    refresh(w);
    EXPECT_EQ(shown(w), before) << "html page";
    serveSet({"wwv-truncated.txt", "daily-solar-indices-truncated.txt", "ace-swepam-truncated.txt",
              "ace-magnetometer-truncated.txt", "xray-flares-missing.json"});
    refresh(w);
    EXPECT_EQ(shown(w), before) << "truncated";
    EXPECT_EQ(pushed, std::vector<double>{152});   // no flux of 0 went out

    // Good products again replace them.
    serveSet({"wwv.txt", "daily-solar-indices.txt", "ace-swepam.txt", "ace-magnetometer.txt",
              "xray-flares-latest.json"});
    srv.serve("/text/wwv.txt", fixture("wwv.txt").replace("flux 152", "flux 149"));
    refresh(w);
    EXPECT_EQ(w->StaticFlux->text(), "149");
    EXPECT_EQ(pushed, (std::vector<double>{152, 149}));
}

TEST_F(CurrentWindowTest, RealProductsShowWhatTheFilesSay)
{
    // A quiet day: "No space weather storms were observed ... are predicted".
    srv.serve("/text/wwv.txt", realProduct("wwv.2026-11-03.txt"));
    srv.serve("/text/daily-solar-indices.txt", realProduct("daily-solar-indices.2026-08-20.txt"));
    // Oldest first, opening with status-9 rows.
    srv.serve("/text/ace-swepam.txt", realProduct("ace-swepam.2025-02-20.txt"));
    srv.serve("/text/ace-magnetometer.txt", realProduct("ace-magnetometer.2025-02-20.txt"));
    srv.serve("/json/goes/primary/xray-flares-latest.json", realProduct("xray-flares-latest.2026-08-06.json"));
    CurrentWindow* w = openLoaded();
    EXPECT_EQ(shown(w), (QStringList{"100", "5", "1.67", "2100", "None", "None", "None", "None", "None", "None", "None",
                                     "None", "78",
                                     "Solar wind: 420 km/s  Density: 0.5 p/cc  Temperature: 138000 K",
                                     "Magnetic Field  Bx: 1.9  By: -4.4  Bz: -0.6  Bt: 4.8 nT  Lat: -6.8  Long: 293.6 deg",
                                     "2026-08-06T03:46:00Z", "B3.3", "2026-08-05T23:43:00Z", "B3.1",
                                     "2026-08-05T23:53:00Z", "B4.6", "2026-08-06T00:09:00Z", "B3.8", "78", "B3.3", "-0.6",
                                     "1.9"}));
    EXPECT_EQ(pushed, std::vector<double>{100});
    EXPECT_EQ(w->StaticUpdateStatus->text(), "");

    // Storms of the past day are not the forecast: this one predicts none.
    srv.serve("/text/wwv.txt", realProduct("wwv.2026-08-20.txt"));
    refresh(w);
    const QStringList s = shown(w);
    EXPECT_EQ(s.mid(0, 12), (QStringList{"126", "20", "2.67", "0300", "MINOR", "None", "G1", "None", "None", "None",
                                         "R1", "None"}));
}

TEST_F(CurrentWindowTest, FailedUpdateSaysHowOldTheValuesAre)
{
    QDateTime now(QDate(2026, 3, 13), QTime(12, 5, 30), Qt::UTC);
    Clock::setForTest([&now] { return now; });
    CurrentWindow* w = openLoaded();
    EXPECT_EQ(w->StaticUpdateStatus->text(), "");
    const QStringList before = shown(w);

    now = now.addSecs(120);
    srv.serveStatus("/text/wwv.txt", 404);
    srv.serve("/text/ace-swepam.txt", "<html><body>Service unavailable</body></html>");
    refresh(w);
    EXPECT_EQ(shown(w), before);   // the values stay
    EXPECT_EQ(w->StaticUpdateStatus->text(),
              "Update failed (status 404; the reply held no readable values): bulletin, solar wind shown as of "
              "12:05 UTC.");
    EXPECT_FALSE(w->StaticUpdateStatus->isHidden());
    // Still failing the next day: the date is named.
    now = now.addDays(1);
    refresh(w);
    EXPECT_TRUE(w->StaticUpdateStatus->text().contains("shown as of 2026-03-13 12:05 UTC"))
        << w->StaticUpdateStatus->text().toStdString();

    serveSet({"wwv.txt", "daily-solar-indices.txt", "ace-swepam.txt", "ace-magnetometer.txt",
              "xray-flares-latest.json"});
    refresh(w);
    EXPECT_EQ(w->StaticUpdateStatus->text(), "");
}

TEST_F(CurrentWindowTest, ServerThatNeverAnswersIsReportedAtTheNextRefresh)
{
    QDateTime now(QDate(2026, 3, 13), QTime(12, 5, 30), Qt::UTC);
    Clock::setForTest([&now] { return now; });
    CurrentWindow* w = openLoaded();
    srv.serveHang("/text/ace-magnetometer.txt");
    {
        Deliveries d(w);
        w->Timer1_Action();
        ASSERT_TRUE(waitFor([&] { return d.count[0] && d.count[1] && d.count[2] && d.count[4]; }));
    }
    EXPECT_EQ(w->StaticUpdateStatus->text(), "");
    now = now.addSecs(60);
    w->Timer1_Action();   // the magnetometer list is still on its way
    EXPECT_EQ(w->StaticUpdateStatus->text(),
              "Update failed (no answer from the server): magnetic field shown as of 12:05 UTC.");
    EXPECT_EQ(w->StaticACEMag->text(),
              "Magnetic Field  Bx: -2.5  By: 5  Bz: -12.4  Bt: 13.9 nT  Lat: -62.7  Long: 116.6 deg");
}

TEST_F(CurrentWindowTest, FirstUpdateFailingSaysNothingArrivedYet)
{
    for (const char* p : kPaths)
        srv.serveStatus(QLatin1String(p), 503);
    CurrentWindow* w = openLoaded();
    EXPECT_EQ(w->StaticFlux->text(), "-");
    EXPECT_EQ(w->StaticUpdateStatus->text(),
              "Update failed (status 503): bulletin, sunspot number, solar wind, magnetic field, X-ray flares not "
              "received yet.");
}

TEST_F(CurrentWindowTest, AlarmSoundsOncePerCheckWhileAThresholdIsReached)
{
    app->playAlertSound = true;
    app->alarmK = 9;
    app->alarmBz = -10;
    app->alarmXray = QStringLiteral("X");
    CurrentWindow* w = openLoaded();
    EXPECT_TRUE(w->CheckBoxPlayAlert->isChecked());
    EXPECT_TRUE(platform.sounds.isEmpty());   // the check at opening saw no data yet

    refresh(w);   // Bz -12.4 reaches -10
    EXPECT_EQ(platform.sounds, QStringList{"redalert.wav"});
    app->alarmK = 4;   // K 4.33, Bz and ...
    app->alarmXray = QStringLiteral("m");   // ... the M1.4 class all reach theirs: still one sound
    refresh(w);
    EXPECT_EQ(platform.sounds.size(), 2);

    w->CheckBoxPlayAlert->click();   // the user switches the sound off
    EXPECT_FALSE(app->playAlertSound);
    refresh(w);
    EXPECT_EQ(platform.sounds.size(), 2);

    // The sound the desktop plays is ours, in the resources.
    QFile wav(Paths::resourceFile(QStringLiteral("redalert.wav")));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray head = wav.read(12);
    EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("WAVE"));
}

TEST_F(CurrentWindowTest, ClockShowsUtcAndTicks)
{
    QDateTime now(QDate(2026, 3, 13), QTime(22, 30, 5), Qt::UTC);
    Clock::setForTest([&now] { return now; });
    CurrentWindow* w = open();
    EXPECT_EQ(w->StaticTextUTC->text(), "UTC: 2230");
    EXPECT_EQ(w->Timer2->interval(), 6000);
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_EQ(w->Timer1->interval(), 60000);
    EXPECT_TRUE(w->Timer1->isActive());

    now = now.addSecs(3600 * 2);   // past midnight
    w->Timer2->setInterval(20);    // the timer itself drives the clock
    EXPECT_TRUE(waitFor([&] { return w->StaticTextUTC->text() == "UTC: 0030"; }));
}

TEST_F(CurrentWindowTest, TrayTileRotatesTenValuesInTheirColours)
{
    CurrentWindow* w = openLoaded();
    EXPECT_EQ(w->Timer3->interval(), 6000);
    EXPECT_TRUE(w->Timer3->isActive());
    EXPECT_EQ(w->dockState, 0);
    const QColor green(75, 255, 75), yellow(255, 255, 55), red(255, 75, 75);
    const struct {
        const char *l1, *l2, *l3;
        QColor colour;
    } steps[] = {
        {"A", "Index", "18", yellow},      {"K", "Index", "4.33", yellow},   {"SSN", "", "142", green},
        {"Solar", "Flux", "152", green},   {"GOES12", "Flux", "M1.4", red},  {"Space", "Weather", "MODERATE", yellow},
        {"Geo", "Storm", "G2", yellow},    {"Solar", "Storm", "None", green},  {"Radio", "Blackout", "R1", green},
        {"GeoMag", "Bz", "-12.4", green},
    };
    for (int turn = 0; turn < 2; ++turn) {
        for (const auto& s : steps) {
            w->Timer3_Action();
            const QImage tile = app->lastDockTile();
            EXPECT_EQ(tile, renderDockTile(s.l1, s.l2, s.l3, s.colour)) << s.l1 << " " << s.l2;
            EXPECT_EQ(tile.pixelColor(3, 3), s.colour) << s.l1 << " " << s.l2;
        }
        EXPECT_EQ(w->dockState, 0);
    }
    // The timer drives the rotation.
    w->Timer3->setInterval(20);
    EXPECT_TRUE(waitFor([&] { return w->dockState == 3; }));
}

TEST_F(CurrentWindowTest, ClosesOnlyThroughFileCloseOrQuitAndReopensAtItsBounds)
{
    QPointer<CurrentWindow> w = open();
    w->move(140, 110);
    const QRect bounds(w->frameGeometry().topLeft(), w->size());   // frame corner, inside size
    EXPECT_EQ(w->minimumSize(), w->maximumSize());   // fixed size

    // The window system's close request is refused. (notify() delivers it
    // as the window system does; sendEvent() would clear the mark.)
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    app->notify(w, &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_EQ(app->existingWindow(QStringLiteral("CurrentWindow")), w.data());
    EXPECT_TRUE(w->isVisible());

    // File > Close closes it and keeps its bounds at kind 6.
    app->showWindow(QStringLiteral("CurrentWindow"));
    ASSERT_TRUE(waitFor([&] { return app->frontWindow() == w.data(); }));
    app->dispatchMenu(QStringLiteral("FileClose"));
    EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
    EXPECT_EQ(app->windowDisplayPositionX[6], bounds.x());
    EXPECT_EQ(app->windowDisplayPositionY[6], bounds.y());
    EXPECT_EQ(app->windowDisplayPositionWidth[6], bounds.width());
    EXPECT_EQ(app->windowDisplayPositionHeight[6], bounds.height());

    // The Windows menu opens a fresh one at the saved place, downloading at once.
    srv.clearRequests();
    app->dispatchMenu(QStringLiteral("WindowsCurrent"));
    QPointer<CurrentWindow> again = qobject_cast<CurrentWindow*>(app->existingWindow(QStringLiteral("CurrentWindow")));
    ASSERT_TRUE(again);
    EXPECT_EQ(QRect(again->frameGeometry().topLeft(), again->size()), bounds);
    EXPECT_EQ(again->StaticFlux->text(), "-");
    EXPECT_EQ(again->currentSSN, -1);
    EXPECT_TRUE(srv.waitForRequests(5));

    // Quit closes it too.
    again->move(150, 120);
    const QRect last(again->frameGeometry().topLeft(), again->size());
    app->dispatchMenu(QStringLiteral("FileQuit"));
    EXPECT_TRUE(waitFor([&] { return again.isNull(); }));
    EXPECT_TRUE(app->windowDisplayFlag[6]);
    EXPECT_EQ(app->windowDisplayPositionX[13], last.x());
    EXPECT_EQ(app->windowDisplayPositionY[13], last.y());
    EXPECT_EQ(app->windowDisplayPositionX[6], last.x());
}

TEST_F(CurrentWindowTest, StartUpShowsItFirstAtTheStartUpBounds)
{
    app->resetForTest();
    registerCurrentConditionsWindows();
    AppState saved;
    RigPrefs rig;
    prefs::applyFirstRunDefaults(saved, rig);
    saved.noUpdateCheck = true;
    saved.playAlertSound = true;
    saved.windowDisplayPositionX[13] = 210;
    saved.windowDisplayPositionY[13] = 160;
    saved.windowDisplayPositionWidth[13] = 530;
    saved.windowDisplayPositionHeight[13] = 560;
    ASSERT_TRUE(prefs::WritePrefs(saved, rig));

    app->Event_Open();
    auto* w = qobject_cast<CurrentWindow*>(app->existingWindow(QStringLiteral("CurrentWindow")));
    ASSERT_TRUE(w);
    EXPECT_EQ(app->frontWindow(), w);
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(210, 160));
    EXPECT_TRUE(w->CheckBoxPlayAlert->isChecked());
    QFile crash(crash::filePath());
    ASSERT_TRUE(crash.open(QIODevice::ReadOnly));
    const QByteArray lines = crash.readAll();
    EXPECT_GT(lines.indexOf("current window open"), lines.indexOf("CurrentWindow.show"));
}

TEST_F(CurrentWindowTest, WithoutConnectivityTheFirstDownloadsWaitForTheMinuteTick)
{
    app->testDnsLookupThread->lookupOK = false;
    app->internetAlive = false;   // the flare document is never asked for
    CurrentWindow* w = open();
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv.requests().empty());
    w->Timer1_Action();
    ASSERT_TRUE(srv.waitForRequests(4));
    ASSERT_TRUE(qm::test::waitForWorkers());   // and what their replies start
    for (const test::Request& r : srv.requests())
        EXPECT_NE(r.path, "/json/goes/primary/xray-flares-latest.json");
}

TEST_F(CurrentWindowTest, DailySunspotNumberHandedOverThroughTheApplication)
{
    srv.serveStatus("/text/daily-solar-indices.txt", 404);
    app->handOffDailySolarValues(88, 150);   // read while the window was closed
    CurrentWindow* w = open();
    EXPECT_EQ(w->StaticSSN->text(), "88");
    EXPECT_EQ(w->currentSSN, 88);
    app->handOffDailySolarValues(-1, 150);   // read while it is open
    EXPECT_EQ(w->StaticSSN->text(), "Unavailable");
    EXPECT_EQ(w->currentSSN, 0);
}

TEST_F(CurrentWindowTest, GraphButtonsOpenTheirWindows)
{
    CurrentWindow* w = open();
    // Before the graph windows exist the buttons open nothing.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        b->click();
    EXPECT_EQ(app->windowList().size(), 2u);

    std::vector<QPointer<GraphWindow>> made;
    for (const auto& [cls, kind] : std::vector<std::pair<QString, int>>{
             {"ACEGraphWindow", -1}, {"ProtonGraphWindow", -1}, {"ElectronGraphWindow", -1},
             {"PlanetaryKpWindow", -1}, {"WindowXrayFlux", -1}, {"WindowSolarFlux", -1}, {"KIndexWindow", -1},
             {"AlertsWindow", 39}}) {
        app->registerWindowClass(cls, [&made, cls, kind] {
            auto* g = new GraphWindow(cls, kind);
            made.push_back(g);
            return g;
        });
    }
    const QString base = srv.url().chopped(1);
    const struct {
        QPushButton* button;
        const char* cls;
        QString call;
        const char* title;
    } rows[] = {
        {w->SolarWindButton, "ACEGraphWindow", app->urlList[2], "ACE Satellite Data - Solar Wind Graphs"},
        {w->SolarWindButton, "ACEGraphWindow", app->urlList[2], "ACE Satellite Data - Solar Wind Graphs"},
        {w->MagFieldButton, "ACEGraphWindow", app->urlList[3], "ACE Satellite Data - Magnetic Field Graphs"},
        {w->ProtonButton, "ProtonGraphWindow", app->urlList[4], "own title"},
        {w->ElectronButton, "ElectronGraphWindow", app->urlList[5], "own title"},
        {w->ElectronButton1, "PlanetaryKpWindow", app->urlList[6] + "|0|Planetary Kp Index", "own title"},
        {w->ElectronButton2, "PlanetaryKpWindow", base + "/images/station-a-index.png|0|Planetary A Index", "own title"},
        {w->ElectronButton3, "PlanetaryKpWindow",
         base + "/images/notifications-in-effect-timeline.png|0|Space Weather Alerts and Warnings Timeline 1",
         "own title"},
        {w->ElectronButton4, "PlanetaryKpWindow",
         base + "/images/notifications-timeline.png|0|Space Weather Alerts and Warnings Timeline 2", "own title"},
        {w->SolarFluxGraphButton, "WindowSolarFlux", "init", "own title"},
        {w->PlanetaryKButton, "KIndexWindow", "2", "own title"},
        {w->BoulderKButton, "KIndexWindow", "1", "own title"},
    };
    for (const auto& r : rows) {
        const size_t before = made.size();
        r.button->click();
        ASSERT_EQ(made.size(), before + 1) << r.button->text().toStdString();   // a new window each click
        GraphWindow* g = made.back();
        EXPECT_EQ(g->className(), r.cls);
        EXPECT_EQ(g->calls, QStringList{r.call}) << r.button->text().toStdString();
        EXPECT_EQ(g->windowTitle(), r.title);
        EXPECT_TRUE(g->isVisible());
    }
    EXPECT_EQ(made[7]->size(), QSize(842, 660));   // the two alert timelines
    EXPECT_EQ(made[8]->size(), QSize(842, 660));

    // One X-ray chart, switched to the latest period.
    const size_t before = made.size();
    w->BevelButtonFlux6h->click();
    w->BevelButtonFlux7d->click();
    ASSERT_EQ(made.size(), before + 1);
    EXPECT_EQ(made.back()->calls, (QStringList{base + "/json/goes/primary/xrays-6-hour.json",
                                               base + "/json/goes/primary/xrays-7-day.json"}));
    w->BevelButtonFlux1d->click();
    w->BevelButtonFlux3d->click();
    EXPECT_EQ(made.back()->calls.mid(2), (QStringList{base + "/json/goes/primary/xrays-1-day.json",
                                                      base + "/json/goes/primary/xrays-3-day.json"}));

    // The alerts list: one window, placed at the bounds kept for kind 39.
    app->windowDisplayPositionX[39] = 60;
    app->windowDisplayPositionY[39] = 70;
    app->windowDisplayPositionWidth[39] = 400;
    app->windowDisplayPositionHeight[39] = 300;
    w->ElectronButton5->click();
    ASSERT_EQ(made.back()->className(), "AlertsWindow");
    QPointer<GraphWindow> alerts = made.back();
    EXPECT_EQ(QRect(alerts->frameGeometry().topLeft(), alerts->size()), QRect(60, 70, 400, 300));
    alerts->move(10, 10);
    w->ElectronButton5->click();
    EXPECT_EQ(made.back(), alerts);
    EXPECT_EQ(alerts->frameGeometry().topLeft(), QPoint(60, 70));
}

#include "CurrentWindowTest.moc"
