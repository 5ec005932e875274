// The start-up's boxes (a data folder it cannot write, the location
// reminder, a damaged preferences file or beacon log) come once its first
// window is open. The SDR program opening and closing a window under one
// then closes no last window: the program goes on and opens its windows.
// A quit that does begin under such a box (the user closes the first window)
// waits for the box's answer.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/CrashFile.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/platform/Platform.h"
#include "geo/core/CountriesClass.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "prefs/core/PrefsFile.h"
#include "stations/beacons/core/Beacons.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/SyscallShim.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace qm;
namespace shim = qm::test::shim;

namespace {

constexpr int kIonosondes = 19;   // a window the start-up restores

struct StartUpBox {
    const char* name;
    const char* text;   // how the box begins
    bool firstRun;      // no preferences yet: no receiver link
    std::function<void()> arrange;
};

const StartUpBox kBoxes[] = {
    {"data_folder_notice", "Quillmere cannot write in its data folder", false,
     [] { ASSERT_TRUE(QDir().mkpath(CountriesClass::workingCopyPath())); }},
    {"location_reminder", "Please be sure to set your location", true, {}},
    {"damaged_preferences", "The preferences file", false,
     [] {
         // Cut in its last settings, past its reserved tail: the
         // receiver's settings, early in it, still read.
         QFile f(prefs::findPrefsFile());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_TRUE(f.resize(f.size() - 10000 * 4 - 8));
     }},
    {"damaged_beacon_log", "The beacon log", false,
     [] {
         const QString log = Paths::documentsFile(ndb::kLogFileName);
         ASSERT_TRUE(QDir().mkpath(Paths::documentsFolder()));
         ASSERT_TRUE(writeFileAtomically(log, "0\tOLD\t356\tON\tCAN\t3788166840\n"));
         shim::failReadsFrom(log.toStdString(), 10, EIO);
     }},
};

enum class Link { Tcp, Udp };

struct Case {
    const StartUpBox* box;
    Link link;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.box->name << (c.link == Link::Tcp ? " over TCP" : " over UDP"); }

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.box->name) + (info.param.link == Link::Tcp ? "_tcp" : "_udp");
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const StartUpBox& b : kBoxes)
        for (Link l : {Link::Tcp, Link::Udp})
            if (!b.firstRun || l == Link::Tcp)
                out.push_back({&b, l});
    return out;
}

bool boxUp()
{
    const QWidgetList all = QApplication::topLevelWidgets();
    return std::any_of(all.begin(), all.end(), [](QWidget* w) { return isBoxMenuOrFileDialog(w) && w->isVisible(); });
}

QByteArray z(const char* s) { return QByteArray(s) + QByteArray(1, '\0'); }

class StartUpBoxTest : public test::AppWindowFixture<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        udpPort = rigtest::freeUdpPort();
        if (!GetParam().box->firstRun) {
            AppState s;
            RigPrefs rig;
            prefs::applyFirstRunDefaults(s, rig);
            s.showSetLocationFlag = false;
            s.noUpdateCheck = true;
            s.myLat = 40;
            s.myLong = -75;
            s.windowDisplayFlag[kIonosondes] = true;
            rig.prefSdrDxMode = GetParam().link == Link::Tcp ? 1 : 2;
            rig.prefsSdrDxTcpPort = tcp.port();
            rig.prefSdrDxUdpRxPort = udpPort;
            ASSERT_TRUE(prefs::WritePrefs(s, rig));
        }
        if (GetParam().box->arrange)
            GetParam().box->arrange();
    }
    void TearDown() override
    {
        shim::reset();
        AppWindowFixture::TearDown();
    }
    // What the SDR program sends; the first run has no link, so its
    // messages go to the dispatch as a link hands them on.
    void send(const char* message)
    {
        if (GetParam().box->firstRun)
            app->GotSdrDxString(QString::fromLatin1(message));
        else if (GetParam().link == Link::Tcp)
            tcp.send(z(message));
        else
            udp.sendTo(udpPort, z(message));
    }
    bool listed(const char* cls)
    {
        QWidget* w = app->existingWindow(QString::fromLatin1(cls));
        const std::vector<QWidget*> list = app->windowList();
        return w && w->isVisible() && std::find(list.begin(), list.end(), w) != list.end();
    }

    rigtest::SdrTcpPeer tcp;
    rigtest::UdpPeer udp;
    quint16 udpPort = 0;
};

TEST_P(StartUpBoxTest, TheReceiverOpeningAndClosingAWindowUnderItEndsNothing)
{
    QString boxText;
    bool firstWindowOpen = false;
    bool linked = true;
    bool gridCame = false;
    bool gridWent = false;
    bool boxStayed = false;
    bool quitBegun = true;
    platform.whileBoxUp = [&] {
        boxText = platform.messages.last();
        firstWindowOpen = listed("CurrentWindow");
        if (!GetParam().box->firstRun && GetParam().link == Link::Tcp)
            linked = rigtest::waitUntil([&] { return tcp.connected(); });
        send("openwindow:grid");
        gridCame = rigtest::waitUntil([&] { return listed("GridWindow"); });
        send("closewindow:grid");
        gridWent = rigtest::waitUntil([&] { return !app->existingWindow(QStringLiteral("GridWindow")); });
        // The last window's close begins its quit at once, and its closing
        // of the windows would have taken the box with it.
        quitBegun = app->quitting();
        boxStayed = boxUp();
    };
    app->Event_Open();
    ASSERT_TRUE(test::waitFor([&] { return !platform.whileBoxUp; })) << "no box came up";
    EXPECT_TRUE(boxText.startsWith(QLatin1String(GetParam().box->text))) << boxText.toStdString();
    EXPECT_TRUE(firstWindowOpen) << "the box came before the first window";
    EXPECT_TRUE(linked) << "the receiver link was not up under the box";
    EXPECT_TRUE(gridCame);
    EXPECT_TRUE(gridWent);
    EXPECT_TRUE(boxStayed) << "the box went before it was answered";
    EXPECT_FALSE(quitBegun) << "closing the window the receiver opened began a quit";
    EXPECT_FALSE(app->quitting());
    EXPECT_TRUE(QFileInfo::exists(crash::filePath())) << "the program quit";
    EXPECT_TRUE(listed("CurrentWindow"));
    if (!GetParam().box->firstRun) {
        EXPECT_TRUE(listed("IonosondesWindow")) << "the start-up did not restore its windows";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStartUpBox, StartUpBoxTest, ::testing::ValuesIn(cases()), caseName);

// The user closes the first window under the location reminder (the only
// box of the start-up's that comes before its end): the quit waits for the
// box's answer, records that window, and nothing reaches the window gone.
class QuitUnderAStartUpBox : public test::AppWindowFixture<::testing::Test> {};

TEST_F(QuitUnderAStartUpBox, WaitsForTheAnswerAndRecordsTheWindow)
{
    bool gone = false;
    bool waited = false;
    bool boxStayed = false;
    platform.whileBoxUp = [&] {
        QPointer<QmWindow> current = app->existingWindow(QStringLiteral("CurrentWindow"));
        ASSERT_TRUE(current);
        current->close();
        gone = test::waitFor([&] { return current.isNull(); });
        waited = QFileInfo::exists(crash::filePath());
        boxStayed = boxUp();
    };
    app->Event_Open();
    ASSERT_FALSE(platform.whileBoxUp) << "no box came up";
    EXPECT_TRUE(gone) << "the window closed under the box stayed";
    EXPECT_TRUE(waited) << "the quit ran before the box was answered";
    EXPECT_TRUE(boxStayed) << "the box went before it was answered";
    EXPECT_TRUE(test::waitFor([] { return !QFileInfo::exists(crash::filePath()); })) << "no quit after the answer";
    AppState written;
    RigPrefs writtenRig;
    ASSERT_TRUE(prefs::ReadPrefs(written, writtenRig).found);
    EXPECT_TRUE(written.windowDisplayFlag[13]) << "the window closed last is not recorded";
}

} // namespace
