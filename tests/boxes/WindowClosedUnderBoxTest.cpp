// Every box that a receiver command, a timer or Quit can race: the window is
// opened with the receiver link connected over TCP, its box is brought up,
// and while the box is up the SDR program closes the window
// ("closewindow:NAME") or the user quits. The box returns, nothing is
// destroyed under it, the window goes after it, and the preferences Quit
// writes afterwards hold the open windows.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/ui/PictureWindow.h"
#include "conditions/ionosphere/ui/IonosondesWindow.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "prefs/core/PrefsFile.h"
#include "propagation/ui/GraylineWindow.h"
#include "propagation/ui/GridWindow.h"
#include "propagation/ui/MUFCalcWindow.h"
#include "propagation/ui/MufMapWindow.h"
#include "propagation/ui/PropChartWindow.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"
#include "schedule/ui/EIBIWIndow.h"
#include "stations/beacons/core/Beacons.h"
#include "stations/beacons/ui/NDBWindow.h"
#include "tests/kit/AppWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>


using namespace qm;
using namespace qm::prop;

namespace {

// Typed text, as the user's typing leaves it (modified).
void type(QLineEdit* e, const char* text)
{
    e->selectAll();
    e->insert(QString::fromLatin1(text));
}

template <class W>
W* as(QmWindow* w)
{
    auto* t = dynamic_cast<W*>(w);
    EXPECT_TRUE(t);
    return t;
}

// The three propagation charts refuse a typed latitude on Calculate.
void refuseChartLatitude(QmWindow* w)
{
    auto* c = as<PropChartWindow>(w);
    type(c->EditLatA, "abc");
    c->CalcButton->click();
}

struct BoxCase {
    const char* name;          // the receiver's name of the window
    const char* box;           // how the box's text begins
    std::function<void(QmWindow*)> raise;   // brings the box up; none: the opening does
};

const BoxCase kBoxes[] = {
    {"amstations", "There was a problem reading AM-stations.dat", {}},
    {"fmstations", "There was a problem reading FM-stations.dat", {}},
    {"ndb", "Frequency: \"abc\" is not a number of kHz",
     [](QmWindow* w) {
         auto* ndb = as<NDBWindow>(w);
         type(ndb->TextField1, "abc");
         ndb->PushButtonSet->click();
     }},
    {"eibi", "Freq: \"abc\" is not a number.",
     [](QmWindow* w) {
         auto* s = as<EIBIWIndow>(w);
         ASSERT_TRUE(test::waitFor([s] { return !s->scheduleLoading(); }));
         s->PopupMenuSearch1->setCurrentIndex(s->PopupMenuSearch1->findText(QStringLiteral("Freq")));
         s->TextFieldSearch1->setText(QStringLiteral("abc"));
         s->PushButtonSearch->click();
     }},
    {"eibi", "The schedule could not be downloaded",
     [](QmWindow* w) { as<EIBIWIndow>(w)->PushButtonDownloadSked->click(); }},
    {"grid", "Grid: \"zz\" is not a locator",
     [](QmWindow* w) {
         auto* g = as<GridWindow>(w);
         g->EditGrid->setText(QStringLiteral("zz"));
         g->CalcPosButton->click();
     }},
    {"grayline", "Date: \"abc\" is not a date.",
     [](QmWindow* w) {
         auto* g = as<GraylineWindow>(w);
         g->EditField1->setText(QStringLiteral("abc"));
         g->PushButton1->click();
     }},
    {"proptime", "Location A Latitude: \"abc\"", refuseChartLatitude},
    {"proppath", "Location A Latitude: \"abc\"", refuseChartLatitude},
    {"idealproppath", "Location A Latitude: \"abc\"", refuseChartLatitude},
    {"mufmap", "MHz: \"abc\" is not a number.",
     [](QmWindow* w) {
         auto* m = as<MufMapWindow>(w);
         type(m->EditFreq, "abc");
         m->UpdateMapBevelButton->click();
     }},
    {"mufcalc", "foF2: \"abc\" is not a number.",
     [](QmWindow* w) {
         auto* m = as<MUFCalcWindow>(w);
         type(m->TextField1, "abc");
         emit m->TextField1->editingFinished();
     }},
    {"ionosonde", "The alarm field needs a number of MHz",
     [](QmWindow* w) {
         auto* i = as<IonosondesWindow>(w);
         type(i->TextFieldAlarmMhz, "abc");
         emit i->TextFieldAlarmMhz->editingFinished();
     }},
    {"picture", "ExtraImages.txt holds more images than the viewer can list",
     [](QmWindow* w) {
         std::vector<images::ExtraImage> many;
         for (int i = 0; i < 1100; ++i)
             many.push_back({QStringLiteral("Image %1").arg(i), QStringLiteral("http://127.0.0.1:9/%1.png").arg(i)});
         ASSERT_TRUE(images::writeExtraImages(many));
         as<PictureWindow>(w)->UpdateSettings();
     }},
};

// Receiver: "closewindow" with another window open; LastWindow: the same
// with no other window, which quits; Quit: the user quits; QueuedCall: the
// receiver closes it and a call queued for the window is still waiting as
// the box returns.
enum class Closer { Receiver, LastWindow, Quit, QueuedCall };

struct Race {
    const BoxCase* box;
    Closer closer;
};

void PrintTo(const Race& r, std::ostream* os)
{
    const char* how[] = {" closed by the receiver", " closed by the receiver as the last window", " closed by Quit",
                         " closed by the receiver with a call queued for it"};
    *os << r.box->name << how[int(r.closer)];
}

std::string raceName(const ::testing::TestParamInfo<Race>& info)
{
    std::string s = info.param.box->name;
    const char* how[] = {"_receiver", "_last_window", "_quit", "_queued_call"};
    s += "_" + std::to_string(info.index / 4) + how[int(info.param.closer)];
    return s;
}

std::vector<Race> races()
{
    std::vector<Race> out;
    for (const BoxCase& b : kBoxes)
        for (Closer c : {Closer::Receiver, Closer::LastWindow, Closer::Quit, Closer::QueuedCall})
            out.push_back({&b, c});
    return out;
}

const rig::RemoteWindow& remote(const char* name)
{
    for (const rig::RemoteWindow& w : rig::remoteWindows())
        if (QLatin1String(w.name) == QLatin1String(name))
            return w;
    throw std::logic_error(name);
}

QByteArray z(const QString& s) { return s.toLatin1() + QByteArray(1, '\0'); }

class WindowClosedUnderBox : public test::AppWindowFixture<::testing::TestWithParam<Race>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        auto beacon = std::make_shared<NDBClass>();
        beacon->ID = QStringLiteral("XY");
        beacon->khz = 300;
        beacon->gridSquare = QStringLiteral("FN31PR");
        app->NDBs.push_back(beacon);
        registerKeeperWindow();
    }
    void connectReceiver()
    {
        app->rigControl = rigtest::tcpTestRig(peer, app->windowDirectory());
        ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));
    }

    rigtest::SdrTcpPeer peer;
};

TEST_P(WindowClosedUnderBox, TheBoxReturnsTheWindowGoesAfterItAndQuitWritesThePreferences)
{
    const BoxCase& c = *GetParam().box;
    const Closer closer = GetParam().closer;
    const rig::RemoteWindow& target = remote(c.name);
    connectReceiver();
    if (closer != Closer::LastWindow)
        app->showWindow(QStringLiteral("KeeperWindow"));
    QPointer<QmWindow> w = app->showWindow(QString::fromLatin1(target.windowClass));
    ASSERT_TRUE(w);
    // Windows it opened itself (the MUF map opens the current conditions) go first.
    if (closer == Closer::LastWindow)
        for (QWidget* other : app->windowList())
            if (other != w)
                other->close();
    const qsizetype boxesBefore = platform.messages.size();

    QString boxText;
    bool closedUnderBox = false;
    bool windowThereInBox = false;
    platform.whileBoxUp = [&] {
        boxText = platform.messages.isEmpty() ? QString() : platform.messages.last();
        if (closer == Closer::Quit)
            app->dispatchMenu(QStringLiteral("FileQuit"));
        else
            peer.send(z(QStringLiteral("closewindow:") + QLatin1String(c.name)));
        closedUnderBox = rigtest::waitUntil([&] { return !w || !w->isVisible(); });
        // Everything the close set going has had its turn.
        rigtest::spin(50);
        windowThereInBox = !w.isNull();
        // Queued ahead of the box's answer, so it still waits when the box returns.
        if (closer == Closer::QueuedCall)
            QTimer::singleShot(0, [w] {
                if (w)
                    QMetaObject::invokeMethod(w.data(), [] {}, Qt::QueuedConnection);
            });
    };
    if (c.raise)
        c.raise(w);
    ASSERT_TRUE(test::waitFor([&] { return !platform.whileBoxUp; })) << "no box came up";
    EXPECT_TRUE(boxText.startsWith(QLatin1String(c.box))) << boxText.toStdString();
    EXPECT_TRUE(closedUnderBox);
    EXPECT_TRUE(windowThereInBox);
    EXPECT_EQ(platform.parentsDestroyedUnderBox, 0);
    EXPECT_TRUE(test::waitFor([&] { return w.isNull(); })) << "the window stayed";
    EXPECT_EQ(platform.messages.size(), boxesBefore + 1) << platform.messages.join('\n').toStdString();

    if (closer == Closer::Receiver || closer == Closer::QueuedCall)
        app->dispatchMenu(QStringLiteral("FileQuit"));
    AppState written;
    RigPrefs rig;
    ASSERT_TRUE(prefs::ReadPrefs(written, rig).found);
    // Quit records the windows open then; the last window counts as open.
    EXPECT_EQ(written.windowDisplayFlag[size_t(target.windowKind)],
              closer == Closer::LastWindow || closer == Closer::Quit);
    EXPECT_EQ(rig.prefsSdrDxTcpPort, int64_t(peer.port()));
}

INSTANTIATE_TEST_SUITE_P(EveryRacyBox, WindowClosedUnderBox, ::testing::ValuesIn(races()), raceName);

// A window whose closing meets a failure it must tell, as the reminders'
// "could not be saved" does.
class FailingCloseWindow : public QmWindow {
public:
    FailingCloseWindow() : QmWindow(QStringLiteral("FailingCloseWindow"), -1, QString()) { resize(100, 50); }
    static inline bool boxReturned = false;

protected:
    void Event_Close() override
    {
        platform().messageBox(QStringLiteral("The reminders could not be saved."), this);
        boxReturned = true;
    }
};

// Quit in the running program: the boxes, the windows' closing and the
// quit itself, inside the application's own event loop.
class QuitAndBoxes : public test::AppWindowFixture<::testing::Test> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        registerKeeperWindow();
        app->registerWindowClass(QStringLiteral("FailingCloseWindow"), [] { return new FailingCloseWindow; });
        FailingCloseWindow::boxReturned = false;
    }
    // Runs the program's event loop with first queued in it; 2 when it did
    // not quit within 10 s.
    int runProgram(std::function<void()> first)
    {
        QTimer::singleShot(0, app, std::move(first));
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        giveUp.start(10000);
        return app->exec();
    }
};

TEST_F(QuitAndBoxes, QuitWhileABoxIsUpTellsTheBoxsCallerItsWindowWent)
{
    QPointer<QmWindow> w = app->showWindow(QStringLiteral("KeeperWindow"));
    bool shown = false;
    bool answered = true;
    platform.whileBoxUp = [&] { app->dispatchMenu(QStringLiteral("FileQuit")); };
    EXPECT_EQ(runProgram([&] {
                  shown = true;
                  answered = platform.messageBox(QStringLiteral("Frequency: \"abc\" is not a number of kHz"), w);
              }),
              0);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(answered);
}

// Quits when the last window closes, but only once the box its closing
// showed has been answered.
TEST_F(QuitAndBoxes, AFailureBoxWhileTheLastWindowClosesIsAnsweredBeforeTheQuit)
{
    QPointer<QmWindow> w = app->showWindow(QStringLiteral("FailingCloseWindow"));
    bool quitUnderBox = false;
    struct QuitWatch : QObject {
        bool* underBox;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Quit && !FailingCloseWindow::boxReturned)
                *underBox = true;
            return false;
        }
    } watch;
    watch.underBox = &quitUnderBox;
    app->installEventFilter(&watch);
    // Whatever the close queued has its turn while the box is up.
    platform.whileBoxUp = [] { rigtest::spin(100); };
    EXPECT_EQ(runProgram([&] { w->close(); }), 0);
    app->removeEventFilter(&watch);
    EXPECT_TRUE(platform.messages.contains(QStringLiteral("The reminders could not be saved.")));
    EXPECT_TRUE(FailingCloseWindow::boxReturned);
    EXPECT_FALSE(quitUnderBox);
}

// A box with no window (the location box at start-up, the update check) is
// no open window: closing the last window quits once the box is answered.
TEST_F(QuitAndBoxes, ABoxWithNoWindowDoesNotKeepTheProgramRunningWithoutWindows)
{
    QPointer<QmWindow> w = app->showWindow(QStringLiteral("KeeperWindow"));
    bool boxReturned = false;
    platform.whileBoxUp = [&] {
        w->close();
        rigtest::spin(50);
    };
    EXPECT_EQ(runProgram([&] {
                  platform.messageBox(QStringLiteral("There is a newer version of Quillmere."));
                  boxReturned = true;
              }),
              0);
    EXPECT_TRUE(boxReturned);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

} // namespace
