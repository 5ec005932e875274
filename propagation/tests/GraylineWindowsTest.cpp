// The grayline and azimuthal map windows as a user drives them: the
// displayed moment, the map and its copy, paths to stations handed in by
// class name, the beacon schedule with a receiver on 127.0.0.1, the pointer
// hand-off to the real chart windows, and the azimuthal map's settings.
#include "propagation/ui/GraylineStations.h"
#include "propagation/ui/GraylineWindow.h"
#include "propagation/ui/GraylineWindows.h"
#include "propagation/ui/IdealPropPathWindow.h"
#include "propagation/ui/PropPathWindow.h"
#include "propagation/ui/PropTimeWindow.h"
#include "propagation/ui/WindowAzimuthal.h"

#include "base/core/DateFields.h"
#include "base/core/Moment.h"
#include "geo/core/MapLineObject.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "propagation/core/GraylineMap.h"
#include "propagation/tests/WindowTestBase.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/SdrDxLinks.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <cstring>
#include <mutex>
#include <ctime>

using namespace qm;
using namespace qm::prop;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class GraylineWindows : public qm::test::PropagationWindowTest {
protected:
    void SetUp() override
    {
        PropagationWindowTest::SetUp();
        registerGraylineWindows();
        // A uniform grey stand-in for the world picture.
        QImage grey(720, 512, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        ASSERT_TRUE(grey.save(resources.filePath(QStringLiteral("Map4p.jpg")), "PNG"));
        // The chart windows' predictions still read the real ionospheric maps.
        ASSERT_TRUE(QFile::link(qm::Paths::resourceFile(QStringLiteral("ionosphere")),
                                resources.filePath(QStringLiteral("ionosphere"))));
        qm::Paths::setTestResources(resources.path());
        GraylineWindow::forgetMapForTest();
        app->myLat = 40;
        app->myLong = -75;
        setClock(utc(2024, 3, 7, 13, 20, 0));
    }
    void TearDown() override
    {
        app->resetForTest();
        qm::Paths::setTestResources({});
        GraylineWindow::forgetMapForTest();
        if (!oldTz.isNull())
            qputenv("TZ", oldTz);
        else
            qunsetenv("TZ");
        tzset();
        PropagationWindowTest::TearDown();
    }

    void setClock(const QDateTime& t)
    {
        now = t;
        qm::Clock::setForTest([this] { return now; });
    }
    void setZone(const char* tz)
    {
        oldTz = qgetenv("TZ");
        qputenv("TZ", tz);
        tzset();
    }
    GraylineWindow* grayline()
    {
        return qobject_cast<GraylineWindow*>(app->showWindow(QStringLiteral("GraylineWindow")));
    }
    // Paints the window's map into a canvas of that size.
    QImage paint(GraylineWindow* w, int width = 720, int height = 512)
    {
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter g(&canvas);
        w->Canvas1_Paint(g, width, height);
        return canvas;
    }

    QTemporaryDir resources;
    QDateTime now;
    QByteArray oldTz;
};

// A receiver-control link to an SDR-program stand-in on 127.0.0.1.
struct Receiver {
    rigtest::SdrTcpPeer peer;
    std::shared_ptr<RigControlClass> rig = std::make_shared<RigControlClass>();
    explicit Receiver(::App* app)
    {
        RigControlClass::FixedPorts ports;
        ports.sdrunoReceive = rigtest::freeUdpPort();
        ports.secondReceive = rigtest::freeUdpPort();
        ports.sdrunoSend = rigtest::freeUdpPort();
        ports.elad = 1;
        ports.sdrSharp = 1;
        rig->setFixedPortsForTest(ports);
        rig->init();
        rig->prefsSdrDxTcpPort = peer.port();
        rig->prefSdrDxMode = 1;
        rig->InitSdrDxInterface();
        app->rigControl = rig;
        qm::rig::connectRigToWindows(*rig, app->windowDirectory());
    }
    bool connected() { return rigtest::waitUntil([&] { return rig->theSdrDxTCPSocket->IsConnected(); }); }
    QStringList messages() const
    {
        QStringList out;
        for (const QByteArray& m : peer.messages())
            out << QString::fromLatin1(m);
        return out;
    }
};

} // namespace

TEST_F(GraylineWindows, OpensAtTheCurrentUtcMoment)
{
    setZone("America/New_York");
    setClock(QDateTime(QDate(2023, 12, 31), QTime(21, 30, 17), QTimeZone("America/New_York")));
    GraylineWindow* w = grayline();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowKind(), 2);
    EXPECT_TRUE(w->NowCheckBox->isChecked());
    EXPECT_FALSE(w->PathCheckBox->isChecked());
    EXPECT_EQ(w->BeaconPopup->currentIndex(), 0);
    EXPECT_EQ(w->BeaconPopup->count(), 6);
    // The fields show UTC, the year in four digits so it reads back.
    EXPECT_EQ(w->EditField1->text(), qm::dateFieldText(QDate(2024, 1, 1)));
    EXPECT_TRUE(w->EditField1->text().contains(QLatin1String("2024")));
    EXPECT_EQ(qm::readDateField(w->EditField1->text()), QDate(2024, 1, 1));
    EXPECT_EQ(w->EditField2->text(), "0230");
    EXPECT_EQ(w->graylineTime, qm::momentOf(QDate(2024, 1, 1), QTime(2, 30, 17)));
    EXPECT_TRUE(w->updateMask);
    EXPECT_EQ(w->mouseLat, -999);
    EXPECT_EQ(w->currentBeacon, -1);
    EXPECT_EQ(w->beacons.numBeacons, 18);
}

TEST_F(GraylineWindows, OpenedFromTheMenuAndByTheReceiversWindowCommand)
{
    app->dispatchMenu(QStringLiteral("WindowsGrayline"));
    auto* w = app->existingWindow(QStringLiteral("GraylineWindow"));
    ASSERT_NE(w, nullptr);
    w->close();
    app->GotSdrDxString(QStringLiteral("openwindow:grayline"));
    ASSERT_NE(app->existingWindow(QStringLiteral("GraylineWindow")), nullptr);
    app->GotSdrDxString(QStringLiteral("closewindow:grayline"));
    EXPECT_EQ(app->existingWindow(QStringLiteral("GraylineWindow")), nullptr);
    app->dispatchMenu(QStringLiteral("WindowsAzimuthalProjectionMap"));
    EXPECT_NE(app->existingWindow(QStringLiteral("WindowAzimuthal")), nullptr);
}

TEST_F(GraylineWindows, CalcAppliesTheTypedDateAndTime)
{
    GraylineWindow* w = grayline();
    const QDate d(2023, 6, 10);
    struct Case {
        const char* time;
        QDateTime expected;
    };
    const Case cases[] = {
        {"930", utc(2023, 6, 10, 9, 30)},   {"2400", utc(2023, 6, 11, 0, 0)}, {"75", utc(2023, 6, 10, 1, 15)},
        {"-30", utc(2023, 6, 9, 23, 30)},   {"", utc(2023, 6, 10, 0, 0)},    {"1200z", utc(2023, 6, 10, 12, 0)},
    };
    for (const Case& c : cases) {
        w->EditField1->setText(qm::dateFieldText(d));
        w->EditField2->setText(QString::fromLatin1(c.time));
        w->updateMask = false;
        w->PushButton1->click();
        EXPECT_EQ(qm::momentDateTime(w->graylineTime), c.expected) << c.time;
        EXPECT_TRUE(w->updateMask);
        EXPECT_EQ(w->EditField2->text(), QString::fromLatin1(c.time));   // the fields stay as typed
    }
    EXPECT_TRUE(platform.messages.isEmpty());

    // A date that does not parse changes nothing; it is refused by name and the field shows the moment's date.
    const double before = w->graylineTime;
    w->EditField1->setText(QStringLiteral("the day after"));
    w->EditField2->setText(QStringLiteral("0815"));
    w->PushButton1->click();
    EXPECT_EQ(w->graylineTime, before);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith(QLatin1String("Date: \"the day after\" is not a date.")))
        << platform.messages[0].toStdString();
    EXPECT_EQ(w->EditField1->text(), qm::dateFieldText(d));
    platform.messages.clear();

    // A time that holds no number is refused with a message and the field shows the moment again.
    w->EditField1->setText(qm::dateFieldText(d));
    w->EditField2->setText(QStringLiteral("noon"));
    w->PushButton1->click();
    EXPECT_EQ(w->graylineTime, before);
    ASSERT_EQ(platform.messages.size(), 1) << platform.messages.join("|").toStdString();
    EXPECT_TRUE(platform.messages[0].contains(QLatin1String("UTC")));
    EXPECT_EQ(w->EditField2->text(), "1200");   // the moment shown, 12:00 of the last typed date

    // With "Auto" the next tick brings the map back to now.
    w->UpdateTimer_Action();
    EXPECT_EQ(qm::momentDateTime(w->graylineTime), now);
    EXPECT_EQ(w->EditField2->text(), "1320");
    // Without it the map stays.
    w->NowCheckBox->setChecked(false);
    setClock(utc(2024, 3, 7, 15, 0));
    w->UpdateTimer_Action();
    EXPECT_EQ(qm::momentDateTime(w->graylineTime), utc(2024, 3, 7, 13, 20));
}

TEST_F(GraylineWindows, MapIsFittedIntoTheCanvasAndCopiedWhole)
{
    GraylineWindow* w = grayline();
    QImage canvas = paint(w, 1440, 1024);
    EXPECT_EQ(w->drawnWidth, 1440);
    EXPECT_EQ(w->drawnHeight, 1024);
    EXPECT_FALSE(w->updateMask);
    canvas = paint(w, 1000, 512);
    EXPECT_EQ(w->drawnWidth, 720);
    EXPECT_EQ(w->drawnHeight, 512);
    EXPECT_EQ(canvas.pixelColor(900, 200), QColor(Qt::black));   // right of the map: not painted
    // The map is the grey stand-in under the shading of the moment's sun.
    const int x = 10, y = 10;
    const int shade = grayline::shadeLevel(std::cos((256 - y) / 2.84444 * M_PI / 180) * std::cos(w->sunLat * M_PI / 180)
                                               * std::cos((w->sunLong - (x - 360) / 2.0) * M_PI / 180)
                                           + std::sin((256 - y) / 2.84444 * M_PI / 180) * std::sin(w->sunLat * M_PI / 180));
    EXPECT_EQ(qRed(w->mapBuf().pixel(x, y)), (85 * 128 + 170 * shade + 127) / 255);

    QGuiApplication::clipboard()->clear();
    app->dispatchMenu(QStringLiteral("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 512));
    QGuiApplication::clipboard()->clear();
    app->dispatchMenu(QStringLiteral("EditCopyImage"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 512));

    // The window opens with the focus in the date field: Copy still gives the
    // map, a selected text in the field gives that text, and a click on the
    // map takes the focus.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, qm::test::kWaitMs));
    w->EditField1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->EditField1);
    QGuiApplication::clipboard()->clear();
    app->dispatchMenu(QStringLiteral("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 512));
    w->EditField1->selectAll();
    app->dispatchMenu(QStringLiteral("EditCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w->EditField1->text());
    // Ctrl+C in the field without a selection: the map as well.
    w->EditField1->deselect();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(w->EditField1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 512));
    QTest::mouseClick(w->Canvas1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), w->Canvas1);
}

TEST_F(GraylineWindows, BroadcastWindowsDrawPathsToStationsByClassName)
{
    // Nothing happens, and nothing opens, while no grayline window is open.
    DrawGreatCircleToStationOnGraylines(52, 5);
    EXPECT_EQ(app->existingWindow(QStringLiteral("GraylineWindow")), nullptr);

    GraylineWindow* w = grayline();
    w->PathCheckBox->setChecked(true);
    DrawGreatCircleToStationOnGraylines(52, 5);
    EXPECT_FALSE(w->PathCheckBox->isChecked());
    EXPECT_EQ(w->stationLat, std::vector<double>{52});
    EXPECT_EQ(w->windowTitle(), "Grayline Map Lat: 52   Long:5  Distance: 6000 km  Bearing: 49 deg");
    paint(w);
    EXPECT_EQ(w->mapBuf().pixelColor(371, 106), QColor(255, 5, 5));

    DrawGreatCircleToStationsOnGraylines({52, -34}, {5, 151});
    EXPECT_EQ(w->windowTitle(), "Grayline Map ");
    EXPECT_EQ(w->stationLon, (std::vector<double>{5, 151}));
    DrawGreatCircleToStationsOnGraylines({-34}, {151});
    EXPECT_EQ(w->windowTitle(), "Grayline Map Lat: -34   Long:151  Distance: 15922 km  Bearing: 264 deg");
    DrawGreatCircleToStationsOnGraylines({}, {});
    EXPECT_TRUE(w->stationLat.empty());
    EXPECT_EQ(w->windowTitle(), "Grayline Map ");

    // A site without a position, (0, 0): its marker and no path.
    DrawGreatCircleToStationOnGraylines(0, 0);
    paint(w);
    EXPECT_EQ(w->mapBuf().pixelColor(360, 256), QColor(255, 5, 5));
    EXPECT_NE(w->mapBuf().pixelColor(int(grayline::mapX(-75)) + 3, int(grayline::mapY(40))), QColor(255, 255, 255));
}

TEST_F(GraylineWindows, BeaconOnTheAirByBandAndSlot)
{
    GraylineWindow* w = grayline();
    struct Case {
        QDateTime at;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {utc(2024, 3, 7, 12, 0, 5), 1, "4U1UN United Nations"}, {utc(2024, 3, 7, 12, 0, 5), 2, "YV5B Venezuela"},
        {utc(2024, 3, 7, 12, 0, 5), 3, "OA4B Peru"},            {utc(2024, 3, 7, 12, 0, 5), 4, "LU4AA Argentina"},
        {utc(2024, 3, 7, 12, 0, 5), 5, "CS3B Madeira"},         {utc(2024, 3, 7, 12, 59, 59), 1, "YV5B Venezuela"},
        {utc(2024, 3, 7, 12, 1, 25), 1, "VR2B China"},
    };
    for (const Case& c : cases) {
        setClock(c.at);
        w->BeaconPopup->setCurrentIndex(c.row);
        w->BeaconTimer_Action();
        EXPECT_EQ(w->StaticBeaconText->text(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(w->currentBeaconName, QString::fromLatin1(c.text).section(' ', 0, 0));
    }
    // Row 15's title: latitude and longitude rounded, each with its sign.
    setClock(utc(2024, 3, 7, 12, 0, 5));
    w->BeaconPopup->setCurrentIndex(4);
    w->BeaconTimer_Action();
    EXPECT_TRUE(w->windowTitle().startsWith("LU4AA Argentina Latitude: -35   Longitude:-58  Distance: "))
        << w->windowTitle().toStdString();
    EXPECT_EQ(w->currentBeacon, 15);
    // While the pointer is tracked the title belongs to it.
    w->mouseLat = 10;
    w->mouseLon = 10;
    w->setWindowTitle(QStringLiteral("pointer"));
    w->BeaconTimer_Action();
    EXPECT_EQ(w->windowTitle(), "pointer");
    // "No Beacon": the next tick clears the beacon but keeps the label.
    w->BeaconPopup->setCurrentIndex(0);
    w->BeaconTimer_Action();
    EXPECT_EQ(w->currentBeacon, -1);
    EXPECT_EQ(w->currentBeaconLat, -999);
    EXPECT_TRUE(w->currentBeaconName.isEmpty());
    EXPECT_EQ(w->StaticBeaconText->text(), "LU4AA Argentina");
}

TEST_F(GraylineWindows, TunesAndFollowsTheReceiverOnTheBeaconBands)
{
    Receiver rx(app);
    ASSERT_TRUE(rx.connected());
    GraylineWindow* w = grayline();
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().contains("poll:0"); }));
    // What act sends: the messages awaited have come, and a further one
    // would have come meanwhile.
    const auto sentAfter = [&](const std::function<void()>& act, qsizetype awaited) {
        const qsizetype before = rx.messages().size();
        act();
        rigtest::waitUntil([&] { return rx.messages().size() >= before + awaited; });
        rigtest::spin(60);
        return rx.messages().mid(before);
    };

    EXPECT_EQ(sentAfter([&] { w->BeaconPopup->setCurrentIndex(2); }, 1), QStringList{"ofreq:18110000"});
    struct Case {
        const char* message;
        int row;
        QStringList sent;
    };
    const Case cases[] = {
        {"freq:21150000", 3, {"ofreq:21150000"}},
        {"freq:21150000", 3, {}},                       // already there: nothing sent
        {"freq:14100499", 1, {"ofreq:14100000"}},
        {"freq:21150000|mode:3", 3, {"ofreq:21150000"}},
        {"freq:14100500", 3, {}},
        {"freq:14099499", 3, {}},
        {"freq:14099500", 1, {"ofreq:14100000"}},
        {"mode:3|freq:24930000", 4, {"ofreq:24930000"}},
        {"freq:7100000", 4, {}},
        {"freq:abc", 0, {}},                            // no number: "No Beacon", nothing sent
        {"freq:0", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sentAfter([&] { w->SdrDxDataAvailable(QString::fromLatin1(c.message)); }, c.sent.size()), c.sent)
            << c.message;
        EXPECT_EQ(w->BeaconPopup->currentIndex(), c.row) << c.message;
    }
    // The receiver link's own dispatch reaches the open window.
    rx.peer.send(QByteArray("freq:28200000") + QByteArray(1, '\0'));
    EXPECT_TRUE(rigtest::waitUntil([&] { return w->BeaconPopup->currentIndex() == 5; }));
}

namespace {
// Records place B of every prediction a chart window makes.
struct PlaceB {
    std::shared_ptr<std::vector<std::pair<double, double>>> seen = std::make_shared<std::vector<std::pair<double, double>>>();
    Predictor predictor() const
    {
        auto s = seen;
        return [s](const QByteArray& block) {
            double lat = 0, lon = 0;
            std::memcpy(&lat, block.constData() + 64, 8);
            std::memcpy(&lon, block.constData() + 72, 8);
            static std::mutex m;
            std::lock_guard lock(m);
            s->emplace_back(lat, lon);
            return 20.0;
        };
    }
};
} // namespace

TEST_F(GraylineWindows, ClicksHandThePointToTheChartWindows)
{
    GraylineWindow* w = grayline();
    paint(w);   // drawn at 720 x 512
    auto* ideal = qobject_cast<IdealPropPathWindow*>(app->showWindow(QStringLiteral("IdealPropPathWindow")));
    ideal->waitForCalculation();
    PlaceB placeB;
    ideal->setPredictorForTest(placeB.predictor());
    const QString title = w->windowTitle();

    EXPECT_TRUE(w->Canvas1_MouseDown(360, 128, Qt::ShiftModifier));
    EXPECT_EQ(ideal->EditLatB->text(), "45");
    EXPECT_EQ(ideal->EditLonB->text(), "0");
    ideal->waitForCalculation();
    ASSERT_FALSE(placeB.seen->empty());
    EXPECT_EQ(placeB.seen->back(), std::make_pair(45.0, 0.0));
    EXPECT_EQ(app->frontWindow(), ideal);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_TRUE(w->stationLat.empty());

    // Shift wins over Control; a closed chart window is opened.
    EXPECT_TRUE(w->Canvas1_MouseDown(180, 256, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(ideal->EditLonB->text(), "-90");
    EXPECT_EQ(app->existingWindow(QStringLiteral("PropTimeWindow")), nullptr);
    EXPECT_TRUE(w->Canvas1_MouseDown(540, 256, Qt::ControlModifier | Qt::AltModifier));
    auto* time = qobject_cast<PropTimeWindow*>(app->existingWindow(QStringLiteral("PropTimeWindow")));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->EditLonB->text(), "90");
    EXPECT_EQ(app->existingWindow(QStringLiteral("PropPathWindow")), nullptr);

    // Option: PropPathWindow, then the path to the point as for a plain click.
    w->PathCheckBox->setChecked(true);
    EXPECT_FALSE(w->Canvas1_MouseDown(0, 0, Qt::AltModifier));
    auto* path = qobject_cast<PropPathWindow*>(app->existingWindow(QStringLiteral("PropPathWindow")));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->EditLatB->text(), "90");
    EXPECT_EQ(path->EditLonB->text(), "-180");
    EXPECT_EQ(w->stationLat, std::vector<double>{90});
    EXPECT_EQ(w->stationLon, std::vector<double>{-180});
    EXPECT_FALSE(w->PathCheckBox->isChecked());
    EXPECT_TRUE(w->windowTitle().startsWith("Grayline Map Lat: 90   Long:-180  "));

    // Right of the drawn map the longitude is held at 180.
    EXPECT_FALSE(w->Canvas1_MouseDown(800, 256, {}));
    EXPECT_EQ(w->stationLon, std::vector<double>{180});
    // Leaving keeps the clicked point's title.
    const QString clicked = w->windowTitle();
    w->Canvas1_MouseExit();
    EXPECT_EQ(w->windowTitle(), clicked);
    for (QmWindow* c : {static_cast<QmWindow*>(ideal), static_cast<QmWindow*>(time), static_cast<QmWindow*>(path)})
        qobject_cast<PropChartWindow*>(c)->waitForCalculation();
}

TEST_F(GraylineWindows, PointerMovesFollowOnlyWhileTheMapIsActive)
{
    GraylineWindow* w = grayline();
    auto* ideal = qobject_cast<IdealPropPathWindow*>(app->showWindow(QStringLiteral("IdealPropPathWindow")));
    ideal->waitForCalculation();
    // A map drawn 10 pixels a degree, so whole pixels reach tenths of degrees.
    w->drawnWidth = 3600;
    w->drawnHeight = 1800;
    const QString latB = ideal->EditLatB->text();

    w->active = false;
    w->PathCheckBox->setChecked(true);
    w->Canvas1_MouseMove(1909, 1007);
    EXPECT_EQ(ideal->EditLatB->text(), latB);
    EXPECT_EQ(w->mouseLat, -999);

    w->active = true;
    w->Canvas1_MouseMove(1909, 1007);   // -10.7 N, 10.9 E
    EXPECT_EQ(ideal->EditLatB->text(), "-10.7");
    EXPECT_EQ(ideal->EditLonB->text(), "10.9");
    EXPECT_EQ(w->mouseLat, -10);
    EXPECT_EQ(w->mouseLon, 10);
    EXPECT_TRUE(w->windowTitle().startsWith("Grayline Map Lat: -11   Long:11  Distance: "))
        << w->windowTitle().toStdString();
    EXPECT_EQ(app->existingWindow(QStringLiteral("PropTimeWindow")), nullptr);   // moves open nothing

    // Without "Path" only the charts follow.
    w->PathCheckBox->setChecked(false);
    w->Canvas1_MouseMove(1800, 900);
    EXPECT_EQ(ideal->EditLatB->text(), "0");
    EXPECT_EQ(w->mouseLat, -10);

    w->Canvas1_MouseExit();
    EXPECT_EQ(w->mouseLat, -999);
    EXPECT_EQ(w->mouseLon, -999);
    EXPECT_EQ(w->windowTitle(), "Grayline Map ");
    ideal->waitForCalculation();
}

// ---- Azimuthal map

namespace {
class AzimuthalWindow : public GraylineWindows {
protected:
    WindowAzimuthal* open()
    {
        return qobject_cast<WindowAzimuthal*>(app->showWindow(QStringLiteral("WindowAzimuthal")));
    }
    void paint(WindowAzimuthal* w, int width, int height)
    {
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter g(&canvas);
        w->Canvas1_Paint(g, width, height);
    }
};
} // namespace

TEST_F(AzimuthalWindow, OpensWithTheSavedSettingsWithinTheirLimits)
{
    struct Case {
        int64_t radius;
        double lat, lon;
        const char *wantLat, *wantLon, *wantKm;
    };
    const Case cases[] = {
        {0, 0, 0, "40", "-75", "7000"},
        {500, 51.5, -0.25, "51.5", "-0.25", "1000"},
        {30000, 51.5, -0.25, "51.5", "-0.25", "20035"},
        {5000, 90, 200, "89.999", "180", "5000"},
    };
    for (const Case& c : cases) {
        app->prefsAzimuthalRadius = c.radius;
        app->prefsAzimuthalLat = c.lat;
        app->prefsAzimuthalLon = c.lon;
        WindowAzimuthal* w = open();
        EXPECT_EQ(w->windowTitle(), "Azimuthal Projection Map");
        EXPECT_EQ(w->windowKind(), 38);
        EXPECT_EQ(w->TextFieldLat->text(), c.wantLat);
        EXPECT_EQ(w->TextFieldLon->text(), c.wantLon);
        EXPECT_EQ(w->TextFieldKm->text(), c.wantKm);
        EXPECT_EQ(QString::number(app->prefsAzimuthalRadius), c.wantKm);
        EXPECT_EQ(w->maxKm, double(app->prefsAzimuthalRadius));
        w->close();
    }
}

TEST_F(AzimuthalWindow, UpdateAcceptsTheFields)
{
    WindowAzimuthal* w = open();
    w->TextFieldKm->setText(QStringLiteral("1500.7"));
    w->TextFieldLat->setText(QStringLiteral("95"));
    w->TextFieldLon->setText(QStringLiteral("-200"));
    w->PushButtonRedraw->click();
    EXPECT_EQ(w->maxKm, 1500.7);
    EXPECT_EQ(w->TextFieldKm->text(), "1500");
    EXPECT_EQ(app->prefsAzimuthalRadius, 1500);
    EXPECT_EQ(w->mapCenterLat, 89.999);
    EXPECT_EQ(w->TextFieldLat->text(), "89.999");
    EXPECT_EQ(w->mapCenterLon, -180);
    EXPECT_EQ(app->prefsAzimuthalLon, -180);

    w->TextFieldLat->setText(QStringLiteral("-90"));
    w->TextFieldLon->setText(QStringLiteral("10"));
    w->TextFieldKm->setText(QString());   // empty: the smallest radius
    w->PushButtonRedraw->click();
    EXPECT_EQ(w->mapCenterLat, -89.999);
    EXPECT_EQ(w->maxKm, 1000);
    EXPECT_TRUE(platform.messages.isEmpty());

    // No number: refused with a message naming the field, which keeps its value.
    w->TextFieldLat->setText(QStringLiteral("north"));
    w->TextFieldKm->setText(QStringLiteral("3000"));
    w->PushButtonRedraw->click();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains(QLatin1String("latitude")));
    EXPECT_EQ(w->TextFieldLat->text(), "-89.999");
    EXPECT_EQ(w->maxKm, 3000);
}

TEST_F(AzimuthalWindow, ScaleReadoutAndRecentring)
{
    app->prefsAzimuthalRadius = 5000;
    app->prefsAzimuthalLat = 40;
    app->prefsAzimuthalLon = -75.5;
    auto line = std::make_shared<MapLineObject>();
    line->lat = {40, 41};
    line->lon = {-75, -75};
    line->numCoord = 2;
    app->stateLines = {line};
    WindowAzimuthal* w = open();
    paint(w, 627, 627);
    EXPECT_DOUBLE_EQ(w->maxKm * w->xscale, 288.5);
    paint(w, 800, 600);
    EXPECT_DOUBLE_EQ(w->maxKm * w->xscale, 275);
    EXPECT_EQ(w->xoffset, 400);
    EXPECT_EQ(w->yoffset, 300);

    w->Canvas1_MouseEnter();
    w->Canvas1_MouseMove(400, 200);   // 100 pixels above the centre
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("0°   1818 km    Lat: 56.4°   Lon:-75.5")))
        << w->windowTitle().toStdString();
    EXPECT_NEAR(w->cursorLon, -75.5, 1e-9);
    const double lat = w->cursorLat;
    w->Canvas1_MouseDown(400, 200);
    EXPECT_NEAR(w->mapCenterLat, lat, 1e-9);
    EXPECT_NEAR(w->TextFieldLat->text().toDouble(), lat, 1e-9);
    EXPECT_EQ(w->maxKm, 5000);
    w->Canvas1_MouseExit();
    EXPECT_EQ(w->windowTitle(), "Azimuthal Projection Map");
}
