// Windows whose opening needs a box (no beacon list, too many extra images,
// a logbook that does not open, a missing or damaged file): the box comes
// once the opening has returned and the window is open and in the window
// list. So the SDR program's "closewindow" under the box takes the window and
// its box at once, with nobody answering, whoever opened the window, and the
// window is not restored at the next start.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/platform/Platform.h"
#include "conditions/images/core/ExtraImages.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "prefs/core/PrefsFile.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/StandInWindow.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

using namespace qm;

namespace {

// A file the logbook's database cannot be opened from.
void junkLogbook(const char* fileName)
{
    // Since the file exists but holds 2048 letters j, it is no SQLite database, so the opening
    // meets a damaged logbook and not an absent one. On failure the assertion leaves just this
    // helper, not the test that called it.
    ASSERT_TRUE(writeFileAtomically(Paths::documentsFile(QString::fromLatin1(fileName)), QByteArray(2048, 'j')));
}

struct OpeningBox {
    const char* windowClass;
    const char* menuItem;   // the Windows menu's item
    // This also sorts the rows into the two suites: rows with a name go to receiverCases(), those
    // with null to menuCases().
    const char* remote;     // the receiver's name of the window; null: it cannot close it
    const char* box;        // how the box's text begins
    // The closing test expects no box left on the screen after "closewindow" when this is true,
    // and exactly one when it is false.
    bool ownBox;            // the box is the window's own, not another window's it opens
    // Sets up the condition that calls for the box; it may be empty, so both tests check it before
    // the call.
    std::function<void(::App&)> prepare;
};

// The cases keep pointers into this table, so it has to last as long as the tests run.
const OpeningBox kOpeningBoxes[] = {
    {"NDBWindow", "WindowsNonDirectionalBeacons", "ndb", "The NDB data files", true,
     [](::App& app) { app.NDBs.clear(); }},
    {"PictureWindow", "WindowsImages", "picture", "ExtraImages.txt holds more images than the viewer can list", true,
     [](::App&) {
         std::vector<images::ExtraImage> many;
         for (int i = 0; i < 1100; ++i)
             many.push_back({QStringLiteral("Image %1").arg(i), QStringLiteral("http://127.0.0.1:9/%1.png").arg(i)});
         // The list has to be on disk before the window opens, because the box is expected from
         // the opening itself.
         ASSERT_TRUE(images::writeExtraImages(many));
     }},
    // Showing the logged stations opens the logbook, whose database does not open.
    {"AMStationsWindow", "WindowsAMRadioStations", "amstations", "Database Connection Error", false,
     [](::App& app) {
         app.prefsLastAMWindowFrequency = -1;
         junkLogbook("Quillmere-Mediumwave-Logbook.sqlite");
     }},
    {"FMStationsWindow", "WindowsFMRadioStations", "fmstations", "Database Connection Error", false,
     [](::App& app) {
         app.prefsLastFMWindowFrequency = -1;
         junkLogbook("Quillmere-FM-Logbook.sqlite");
     }},
    {"NDBLogsMapWindow", "WindowsNDBBeaconsLogsMap", nullptr, "The NDB data files", true,
     [](::App& app) { app.NDBs.clear(); }},
    {"RemindersWindow", "WindowsSWBCReminders", nullptr, "The reminders file", true,
     [](::App&) { ASSERT_TRUE(writeFileAtomically(Paths::documentsFile(QStringLiteral("SWBC-Reminders.bin")), "x")); }},
    {"SatellliteTrackingWindow", "WindowsSatelliteTracking", nullptr, "The satellite settings file", true,
     [](::App&) { ASSERT_TRUE(writeFileAtomically(Paths::appDataFile(QStringLiteral("satsettings.dat")), "x")); }},
    {"VhfUhfWindow", "WindowsVHFUHFFCCDatabase", nullptr, "Database file not found", true, {}},
    {"WindowFccTis", "WindowsTISStations", nullptr, "The fcc_tis_stations.dat file does not exist", true, {}},
    {"LogBookWindow", "WindowsLogbook", nullptr, "Database Connection Error", true,
     [](::App&) { junkLogbook("Quillmere-Logbook.sqlite"); }},
    {"LogBookMediumwaveWindow", "WindowsMediumwaveLogbook", nullptr, "Database Connection Error", true,
     [](::App&) { junkLogbook("Quillmere-Mediumwave-Logbook.sqlite"); }},
    {"LogBookFmWindow", "WindowsFMLogbook", nullptr, "Database Connection Error", true,
     [](::App&) { junkLogbook("Quillmere-FM-Logbook.sqlite"); }},
};

enum class Opener { Receiver, Menu, Restore };
enum class Link { Tcp, Udp };

struct Case {
    const OpeningBox* box;
    Opener opener;
    Link link;
};

// Indexed by the value of Opener, so the order here has to follow the enum's: Opener::Restore is 2
// and gives "restore".
const char* const kOpeners[] = {"receiver", "menu", "restore"};

// GoogleTest finds this through the namespace of Case, so the two have to stay in the same one.
// The link is left out for windows without a receiver name, whose test connects no receiver.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.box->windowClass << " opened by the " << kOpeners[int(c.opener)];
    if (c.box->remote)
        *os << (c.link == Link::Tcp ? ", receiver over TCP" : ", receiver over UDP");
}

// Test names have to be unique within the suite and hold just letters, digits and underscores, as
// in NDBWindow_receiver_tcp.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    return std::string(c.box->windowClass) + "_" + kOpeners[int(c.opener)] + (c.link == Link::Tcp ? "_tcp" : "_udp");
}

// Crosses each window the receiver can name with three openers and two links: 4 windows give 4 x 3
// x 2 = 24 cases.
std::vector<Case> receiverCases()
{
    std::vector<Case> out;
    for (const OpeningBox& b : kOpeningBoxes)
        if (b.remote)
            for (Opener o : {Opener::Receiver, Opener::Menu, Opener::Restore})
                for (Link l : {Link::Tcp, Link::Udp})
                    out.push_back({&b, o, l});
    return out;
}

// One case for each of the 8 windows without a receiver name. The link is a mere filler, as this
// suite never calls connectReceiver() or send().
std::vector<Case> menuCases()
{
    std::vector<Case> out;
    for (const OpeningBox& b : kOpeningBoxes)
        if (!b.remote)
            out.push_back({&b, Opener::Menu, Link::Tcp});
    return out;
}

// Gives the window's index in windowDisplayFlag. A class absent from the remote table throws, so
// this is for rows with a receiver name only; the restore opener and the check after the quit both
// keep to that.
int windowKind(const char* windowClass)
{
    for (const rig::RemoteWindow& w : rig::remoteWindows())
        if (QLatin1String(w.windowClass) == QLatin1String(windowClass))
            return w.windowKind;
    throw std::logic_error(windowClass);
}

// Messages to the program end with a zero byte on both links, and it has to be appended explicitly
// because toLatin1() gives the text alone.
QByteArray z(const QString& s) { return s.toLatin1() + QByteArray(1, '\0'); }

// Boxes of the seam's on the screen.
int boxesUp()
{
    // Hidden boxes are not counted, so one that has closed but is not yet destroyed counts as
    // gone.
    const QWidgetList all = QApplication::topLevelWidgets();
    return int(
        std::count_if(all.begin(), all.end(), [](QWidget* w) { return isBoxMenuOrFileDialog(w) && w->isVisible(); }));
}

class OpeningBoxTest : public test::AppWindowFixture<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        // With a second window open, closing the one under test is not the close of the last
        // window, which would begin a quit of its own.
        openKeeperWindow();
    }
    // Has to run before send(), which over UDP reads the port from the rigControl made here. TCP
    // also waits until the peer is connected; UDP has no connection to wait for.
    void connectReceiver()
    {
        if (GetParam().link == Link::Tcp) {
            app->rigControl = rigtest::tcpTestRig(tcp, app->windowDirectory());
            ASSERT_TRUE(rigtest::waitUntil([&] { return tcp.connected(); }));
        } else {
            app->rigControl = rigtest::udpTestRig(app->windowDirectory());
        }
    }
    // Sends one message as the SDR program does on the link under test.
    void send(const QString& message)
    {
        if (GetParam().link == Link::Tcp)
            tcp.send(z(message));
        else
            udp.sendTo(quint16(app->rigControl->prefSdrDxUdpRxPort), z(message));
    }
    void open()
    {
        const OpeningBox& b = *GetParam().box;
        switch (GetParam().opener) {
        case Opener::Receiver:
            send(QStringLiteral("openwindow:") + QLatin1String(b.remote));
            break;
        case Opener::Menu:
            app->dispatchMenu(QString::fromLatin1(b.menuItem));
            break;
        case Opener::Restore:
            // Stands for the flag a previous run would have saved for an open window;
            // restoreOpenWindows() then opens it as a start does.
            app->windowDisplayFlag[size_t(windowKind(b.windowClass))] = true;
            app->restoreOpenWindows();
            break;
        }
    }
    bool listed(QWidget* w)
    {
        // The pointer is compared with the list before anything is read through it, and a null one
        // gives false.
        const std::vector<QWidget*> list = app->windowList();
        return w && w->isVisible() && std::find(list.begin(), list.end(), w) != list.end();
    }

    rigtest::SdrTcpPeer tcp;
    rigtest::UdpPeer udp;
};

using ReceiverClosesUnderOpeningBox = OpeningBoxTest;

TEST_P(ReceiverClosesUnderOpeningBox, TheWindowAndItsBoxGoAtOnceAndItIsNotRestored)
{
    const OpeningBox& b = *GetParam().box;
    if (b.prepare)
        b.prepare(*app);
    connectReceiver();

    QString boxText;
    // Turns null when the window is destroyed, which is how the test tells a hidden window from
    // one that is gone.
    QPointer<QmWindow> w;
    bool listedUnderBox = false;
    bool goneUnderBox = false;
    // The hook has to be in place before open(), since the box may come up during that call. It
    // runs while the box is up, and the test takes its being empty afterwards as the sign that a
    // box came.
    platform.whileBoxUp = [&] {
        boxText = platform.messages.last();
        w = app->existingWindow(QString::fromLatin1(b.windowClass));
        listedUnderBox = listed(w);
        send(QStringLiteral("closewindow:") + QLatin1String(b.remote));
        // A box of another window's (the logbook's) stays with it.
        const int boxesLeft = b.ownBox ? 0 : 1;
        // Hidden or destroyed both count as closed here; destruction is checked later. For
        // NDBWindow no box may remain, while for AMStationsWindow the logbook's box must still be
        // there, so the count has to be exactly 1.
        goneUnderBox = rigtest::waitUntil([&] { return (!w || !w->isVisible()) && boxesUp() == boxesLeft; });
    };
    open();
    ASSERT_TRUE(test::waitFor([&] { return !platform.whileBoxUp; })) << "no box came up";
    EXPECT_TRUE(boxText.startsWith(QLatin1String(b.box))) << boxText.toStdString();
    EXPECT_TRUE(listedUnderBox) << "the box came before the window was open";
    EXPECT_TRUE(goneUnderBox) << "the window or its box stayed while the box was up";
    EXPECT_TRUE(test::waitFor([&] { return w.isNull(); })) << "the window stayed";
    // Gives a late second box time to appear before the messages are counted.
    test::runEventsFor(100);
    EXPECT_EQ(platform.messages.size(), 1) << platform.messages.join('\n').toStdString();

    // Quitting writes the preferences, which are then read back into fresh objects so that nothing
    // held in memory can answer for the file.
    app->dispatchMenu(QStringLiteral("FileQuit"));
    AppState written;
    RigPrefs rig;
    ASSERT_TRUE(prefs::ReadPrefs(written, rig).found);
    // In the restore cases open() set this very flag to true, so false here shows that the
    // receiver's close was recorded.
    EXPECT_FALSE(written.windowDisplayFlag[size_t(windowKind(b.windowClass))]) << "restored at the next start";
}

INSTANTIATE_TEST_SUITE_P(EveryOpeningBox, ReceiverClosesUnderOpeningBox, ::testing::ValuesIn(receiverCases()),
                         caseName);

// The windows the receiver cannot close hold to the same rule.
using OpeningBoxComesAfterTheOpening = OpeningBoxTest;

TEST_P(OpeningBoxComesAfterTheOpening, TheWindowIsOpenAndListedWhileItsBoxIsUp)
{
    const OpeningBox& b = *GetParam().box;
    if (b.prepare)
        b.prepare(*app);
    QString boxText;
    bool listedUnderBox = false;
    platform.whileBoxUp = [&] {
        boxText = platform.messages.last();
        // Looked up while the box is still up, because the rule concerns that moment; a window not
        // yet registered as open gives false.
        listedUnderBox = listed(app->existingWindow(QString::fromLatin1(b.windowClass)));
    };
    open();
    ASSERT_TRUE(test::waitFor([&] { return !platform.whileBoxUp; })) << "no box came up";
    EXPECT_TRUE(boxText.startsWith(QLatin1String(b.box))) << boxText.toStdString();
    EXPECT_TRUE(listedUnderBox) << "the box came before the window was open";
}

// The window class alone is a unique name here, as each window has a single case.
INSTANTIATE_TEST_SUITE_P(EveryOtherOpeningBox, OpeningBoxComesAfterTheOpening, ::testing::ValuesIn(menuCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.box->windowClass); });

} // namespace
