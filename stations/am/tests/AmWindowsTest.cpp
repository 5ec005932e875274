// The TIS window, the AM station window and the AM channel web search as
// the user and the SDR program meet them: a fictional built-in list, station
// files written into a test root, the receiver over a local TCP peer, the
// TIS update over local HTTPS and the web search over local HTTP. Stand-ins
// take the log editor, the logbook and the update window.
#include "TisFixtures.h"

#include "stations/am/ui/AMStationsWindow.h"
#include "stations/am/ui/WindowAMBC.h"
#include "stations/am/ui/WindowFccTis.h"
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "base/ui/TimedNoticeWindow.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestRig.h"
#include "peers/TestLoop.h"
#include "radio/core/RigControlClass.h"
#include "stations/am/core/AmStations.h"
#include "stations/am/core/TisStations.h"
#include "stations/core/StationFiles.h"
#include "stations/map/ui/StationMapCanvas.h"
#include "stations/map/ui/WindowFuzzySearchResults.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "stations/tests/StationWindowsFixture.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

void registerAmWindows();
void registerStationMapWindows();

using namespace qm;
using stationtest::StandIn;

namespace {

// The powers are in kW: the logging test expects 50 and 5 to reach the log as 50000 and 5000.
AMStationClass station(const QString& call, double kHz, double lat, double lon)
{
    AMStationClass s;
    s.callsign = call;
    s.frequency = kHz;
    s.latitude = lat;
    s.longitude = lon;
    s.city = "TOWN";
    s.state = "ST";
    s.country = "US";
    s.antennaMode = "ND";
    s.powerDay = 50;
    s.powerNight = 5;
    return s;
}

class AmWindowsTest : public stationtest::StationWindowsTest {
protected:
    void SetUp() override
    {
        StationWindowsTest::SetUp();
        // The built-in TIS list comes from this folder. The tests below count on its two stations,
        // WQZ91 and KZZ902, being listed ahead of the saved ones.
        Paths::setTestResources(QStringLiteral(QM_AM_TEST_DATA "/resources"));
        registerAmWindows();
        registerStationMapWindows();
        // Calls that reach these windows are recorded as text in StandIn::calls, in order, so a
        // test can check both that a window was opened and what was handed to it.
        standIns({"LogMediumwaveDetailsWindow", "LogBookMediumwaveWindow", "FCCUpdateWindow"});
    }
    static void writeAmFile(const std::vector<AMStationClass>& am)
    {
        // ASSERT_EQ returns from this helper only, so a failed write marks the test as failed but
        // the calling test carries on.
        ASSERT_EQ(stations::writeStationFiles(Paths::appDataFolder(), am, {}, {}, [](const QString&) {}),
                  stations::StationWriteOutcome::Written);
    }
    static QString tisPath() { return Paths::appDataFile(QString::fromLatin1(tis::kStationsFile)); }
    static QStringList column(QTreeWidget* list, int c)
    {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            out << list->topLevelItem(r)->text(c);
        return out;
    }
    static int notices(const QString& title)
    {
        int n = 0;
        // Adds 1 for each visible notice with this title. A notice from an earlier step still
        // counts while it is shown, which is why the update test expects the number to stay at 1
        // after its failures.
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TimedNoticeWindow*>(w) && w->isVisible() && w->windowTitle() == title;
        return n;
    }
};

// One station with two sites, so that one call sign must give two rows. The first site lies on
// home's longitude, due north of it; the second has latitude 0, which must not keep it off the
// list.
tis::TisList savedTis()
{
    FccTisClass s;
    s.callsign = "WQSAVED";
    FccTisSiteClass a;
    a.frequency = 1610;
    a.latitutde = 41;
    a.longitude = -75;
    a.city = "NORTHTOWN";
    a.state = "PA";
    FccTisSiteClass b = a;
    b.frequency = 1000;
    b.latitutde = 0;
    s.sites = {a, b};
    return {s};
}

} // namespace

TEST_F(AmWindowsTest, TisWindowListsBuiltInThenSavedStationsAndFollowsTheReceiver)
{
    // Saved before the window opens; without the file the window would report it missing, and the
    // check for no messages would fail.
    ASSERT_TRUE(tis::saveStations(tisPath(), savedTis(), nullptr));
    connectReceiver();
    auto* w = open<WindowFccTis>("WindowFccTis");
    ASSERT_TRUE(w);
    EXPECT_TRUE(platform.messages.isEmpty());
    // "All" and the 119 frequencies from 530 to 1710; unlike the AM window's popup, this one has
    // no "Logged" row.
    EXPECT_EQ(w->PopupMenuFreq->count(), 120);
    EXPECT_EQ(w->PopupMenuFreq->currentText(), "All");
    // Rows are per site and the title counts stations, so these four rows belong to the three
    // stations of the title. The built-in call signs keep their padding blanks.
    EXPECT_EQ(column(w->Listbox1, 0), QStringList({"WQZ91   ", "KZZ902  ", "WQSAVED", "WQSAVED"}));
    EXPECT_EQ(column(w->Listbox1, 1), QStringList({"1610", "530", "1610", "1000"}));
    // The site is due north of home, and that bearing is shown as 360 rather than 0.
    EXPECT_EQ(w->Listbox1->topLevelItem(2)->text(8), "360");
    EXPECT_TRUE(w->windowTitle().startsWith("Travelers' Information Stations (3) Updated: "));
    EXPECT_TRUE(sent().isEmpty());

    // Choosing 1610 tunes once; "All" tunes nothing.
    w->PopupMenuFreq->setCurrentIndex(w->PopupMenuFreq->findText("1610"));
    // The command travels over TCP, so its arrival has to be waited for. The popup works in kHz
    // and the receiver command in Hz: 1610 becomes 1610000.
    ASSERT_TRUE(rigtest::waitUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(sent(), QList<QByteArray>{"ofreq:1610000"});
    EXPECT_EQ(column(w->Listbox1, 0), QStringList({"WQZ91   ", "WQSAVED"}));
    w->PopupMenuFreq->setCurrentIndex(0);
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 4);

    // Reports select their row without sending back; a half kHz selects nothing.
    receive("mode:am|freq:540000");
    EXPECT_EQ(w->PopupMenuFreq->currentText(), "540");
    receive("freq:1610000");
    EXPECT_EQ(w->PopupMenuFreq->currentText(), "1610");
    receive("freq:1610500");
    // The half kHz is remembered as the last frequency even though no row matches it, so the popup
    // and lastSetFreq may differ from here on.
    EXPECT_EQ(w->lastSetFreq, 1610.5);
    EXPECT_EQ(w->PopupMenuFreq->currentText(), "1610");
    w->DoFrequency(1000);
    EXPECT_EQ(w->PopupMenuFreq->currentText(), "1000");
    // Zero is no frequency to follow, and the row chosen before it stays.
    w->DoFrequency(0);
    EXPECT_EQ(w->PopupMenuFreq->currentText(), "1000");
    // Still only the user's choice of 1610: neither the reports nor the DoFrequency calls have
    // tuned the receiver.
    EXPECT_EQ(sent().size(), 1);

    // A click on a row tunes to its frequency.
    w->Listbox1_CellClick(0);
    // Row 99 does not exist and must be ignored. Row 0 is the saved 1000 kHz site, because the
    // popup still stands at 1000 and filters the list, so the two clicks together send one
    // command.
    w->Listbox1_CellClick(99);
    ASSERT_TRUE(rigtest::waitUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent()[1], "ofreq:1000000");

    // Log: nothing without a selected row; otherwise the row's cells.
    w->Listbox1->clearSelection();
    w->PushButtonLog_Action();
    EXPECT_TRUE(StandIn::calls.isEmpty());
    // The timer's action sets the Log button from the list's selection. Calling it directly spares
    // the test a wait for the timer.
    w->Timer1_Action();
    EXPECT_FALSE(w->PushButtonLog->isEnabled());
    w->PopupMenuFreq->setCurrentIndex(0);
    // Back on "All", row 2 is the first saved site, after the two built-in ones.
    w->Listbox1->topLevelItem(2)->setSelected(true);
    w->Timer1_Action();
    EXPECT_TRUE(w->PushButtonLog->isEnabled());
    w->PushButtonLog_Action();
    // The empty field before the latitude is where the AM window logs the power in watts; a TIS
    // row has no power to give. The country is logged as "USA" here and as the station's own "US"
    // there.
    EXPECT_EQ(StandIn::calls, QStringList({"open LogMediumwaveDetailsWindow",
                                           "log 1|1610|WQSAVED|NORTHTOWN|USA|PA||41|-75"}));
}

TEST_F(AmWindowsTest, TisBoxesFilterAndMissingFileSaysSo)
{
    auto* w = open<WindowFccTis>("WindowFccTis");
    // The message may come after the window is up, so it is waited for; the next check then
    // requires exactly one.
    ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("The fcc_tis_stations.dat file does not exist"));
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 2);
    // Without a file there is no date, and the title ends after the count of the built-in
    // stations.
    EXPECT_EQ(w->windowTitle(), "Travelers' Information Stations (2)");
    // Box 1 filters on the second character of the call sign: Z matches KZZ902 but not WQZ91. The
    // typed letter is turned into upper case.
    w->TextFieldCallsign[1]->setText("z");
    EXPECT_EQ(w->TextFieldCallsign[1]->text(), "Z");
    EXPECT_EQ(column(w->Listbox1, 0), QStringList{"KZZ902  "});
    // The box holds one character and the newest wins: q typed after Z leaves Q, so the user need
    // not delete the old letter first.
    w->TextFieldCallsign[1]->setText("Zq");
    EXPECT_EQ(w->TextFieldCallsign[1]->text(), "Q");
    EXPECT_EQ(column(w->Listbox1, 0), QStringList{"WQZ91   "});
    w->PushButtonClearCall_Action();
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 2);
}

TEST_F(AmWindowsTest, TisUpdateOverHttpsKeepsOnlyPwStationsAndRefusesBadAnswers)
{
    // An earlier list to be replaced: WQSAVED must be gone from the window and the file after the
    // update.
    ASSERT_TRUE(tis::saveStations(tisPath(), savedTis(), nullptr));
    test::HttpsServer srv;
    const QString path = QString::fromLatin1(tis::kSearchPath);
    srv.serve(path, tistest::searchPage());
    // Points the search at the local server and names the CA file that its certificate is checked
    // against. Both must be set before the update starts.
    root->writeServices({{"tis-engineering-search", srv.url()}, {"ca-bundle", srv.caFile()}});
    auto* w = open<WindowFccTis>("WindowFccTis");

    w->PushButtonUpdate_Action();
    EXPECT_EQ(column(w->Listbox1, 0), QStringList({"Downloading...", "Please wait..."}));
    // The notice marks the end of a successful update, so the list, the station file and the raw
    // answer can be read once it is up.
    ASSERT_TRUE(test::waitFor([&] { return notices("FCC Database updated") == 1; }));
    ASSERT_EQ(srv.requests().size(), 1u);
    EXPECT_EQ(srv.requests()[0].path, path);
    EXPECT_EQ(srv.requests()[0].query, tis::searchQuery());
    QStringList calls;
    for (const FccTisClass& s : w->tis)
        calls << s.callsign;
    // The two built-in stations stay in front of the four from the search. KXX1 appears twice
    // because records that share a call sign are not merged.
    EXPECT_EQ(calls, QStringList({"WQZ91   ", "KZZ902  ", "WQAA1", "KXX1", "KXX1", "WQDD4"}));
    const tis::Load saved = tis::loadStations(tisPath());
    // Four, not six: the built-in stations are listed in the window but not written to the station
    // file.
    EXPECT_EQ(saved.stations.size(), 4u);
    EXPECT_EQ(Paths::appDataFile("fcc_tis.txt").isEmpty(), false);
    QFile raw(Paths::appDataFile("fcc_tis.txt"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The server's answer is kept byte for byte beside the parsed stations.
    EXPECT_EQ(raw.readAll(), tistest::searchPage());
    EXPECT_TRUE(platform.messages.isEmpty());

    // A 500 reply and an empty body change nothing and say so.
    const QByteArray before = [&] {
        QFile f(tisPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const int rows = w->Listbox1->topLevelItemCount();
    // The first round fails by its status although it has a body, the second by its empty body
    // although the status is 200; either one has to stop the update before the list or the file is
    // touched.
    for (int status : {500, 200}) {
        srv.serve(path, status == 500 ? QByteArray("<html>error</html>") : QByteArray(), status);
        // Emptied in each round, so that the wait below ends on this round's message and not on
        // the one before.
        platform.messages.clear();
        w->PushButtonUpdate_Action();
        ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); })) << status;
        EXPECT_TRUE(platform.messages[0].startsWith("The TIS update failed")) << status;
        EXPECT_EQ(w->Listbox1->topLevelItemCount(), rows);
        QFile f(tisPath());
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), before);
        // The one notice of the first, successful update; a failed one must not add another.
        EXPECT_EQ(notices("FCC Database updated"), 1);
    }

    // A search answer that cannot be kept changes nothing and says why.
    srv.serve(path, tistest::searchPage());
    QFile::remove(Paths::appDataFile("fcc_tis.txt"));
    // A folder in place of the file makes the write fail with a known system reason, which the
    // message has to pass on.
    ASSERT_TRUE(QDir().mkpath(Paths::appDataFile("fcc_tis.txt")));
    platform.messages.clear();
    w->PushButtonUpdate_Action();
    ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
    EXPECT_EQ(platform.messages[0],
              "Error accessing fcc_tis.txt file. It could not be written (Is a directory); nothing was changed.");
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), rows);
    EXPECT_EQ(notices("FCC Database updated"), 1);
}

TEST_F(AmWindowsTest, AmWindowLoadsFollowsTunesAndPassesItsFrequencyOn)
{
    writeAmFile({station("KXYZ", 1000, 40, -75), station("WABC", 1010, 40.5, -74), station("KRI", 1280, 41, -76)});
    test::HttpServer web;
    // The local server answers each search with the same five-row page, whatever frequency is
    // asked for.
    web.serveFile(QString::fromLatin1(am::kAmSearchPath), QStringLiteral(QM_AM_TEST_DATA "/page-five-rows.html"));
    root->writeServices({{"am-search-form", web.url()}});
    connectReceiver();
    // The TIS and search windows are opened first, so that the AM window finds them and hands its
    // frequency on as it opens.
    auto* tisWindow = open<WindowFccTis>("WindowFccTis");
    auto* ambc = open<WindowAMBC>("WindowAMBC");
    ASSERT_TRUE(web.waitForRequests(1));
    // The search window posts a search for 1280 by itself on opening.
    EXPECT_EQ(web.requests()[0].body, "freq=1280&B4=Show+All+Stations&class=button&value=Show+All+Stations&pwrant=on&lowpwr=on");
    ASSERT_TRUE(test::waitFor([&] { return ambc->Listbox1->topLevelItemCount() == 5; }));

    app->prefsLastAMWindowFrequency = 1010;
    auto* w = open<AMStationsWindow>("AMStationsWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(app->amStations.size(), 3u);
    EXPECT_TRUE(w->windowTitle().startsWith("AM Radio Stations   Updated: "));
    EXPECT_EQ(w->PopupMenuFrequency->count(), 121);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1010");
    EXPECT_EQ(w->view.mapScale, 30000);
    EXPECT_EQ(tisWindow->PopupMenuFreq->currentText(), "1010");
    EXPECT_EQ(ambc->TextEditSearchFrequency->text(), "1010");
    ASSERT_TRUE(test::waitFor([&] {
        // Takes one copy per try, so that the check for empty and the look at the last request see
        // the same list.
        const auto seen = web.requests();
        return !seen.empty() && seen.back().body.startsWith("freq=1010&");
    }));
    // This message shows that the link to the receiver is up; opening on 1010 must still not have
    // tuned it.
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.messages().contains("poll:0"); }));
    EXPECT_TRUE(sent().isEmpty());

    // A report selects its row, disables logging and sends nothing back.
    w->DIsplayInfoForStation(0);
    EXPECT_TRUE(w->LogDayButton->isEnabled());
    // A new frequency ends the choice of a station: the status line is emptied and both log
    // buttons go off, so a station of the old frequency cannot be logged by mistake.
    receive("freq:1000000");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1000");
    EXPECT_FALSE(w->LogDayButton->isEnabled());
    EXPECT_FALSE(w->LogNightButton->isEnabled());
    EXPECT_TRUE(w->LabelStatus->text().isEmpty());
    EXPECT_EQ(tisWindow->PopupMenuFreq->currentText(), "1000");
    w->DIsplayInfoForStation(0);
    receive("freq:1000000");
    EXPECT_TRUE(w->LogDayButton->isEnabled());   // the same report again changes nothing
    receive("freq:1000500");
    // Unlike the TIS window, which keeps 1610.5, this one leaves lastSetFreq at the last whole
    // frequency. The log buttons go off all the same.
    EXPECT_EQ(w->lastSetFreq, 1000);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1000");
    EXPECT_FALSE(w->LogDayButton->isEnabled());
    receive("freq:499999");
    EXPECT_EQ(w->lastSetFreq, 1000);
    receive("mode:am|freq:1010000|freq:1020000");
    // Of two frequencies in one message the last one counts.
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1020");
    EXPECT_TRUE(sent().isEmpty());

    // Only the user's own choice tunes, once; the echo is ignored.
    platform.messages.clear();   // the TIS window's opening says it has no list
    const int r1280 = w->PopupMenuFrequency->findText("1280");
    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex alone
    // selects the row and the emit stands for the user's click. In this window only the latter
    // tunes.
    w->PopupMenuFrequency->setCurrentIndex(r1280);
    emit w->PopupMenuFrequency->activated(r1280);
    ASSERT_TRUE(rigtest::waitUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(sent(), QList<QByteArray>{"ofreq:1280000"});
    EXPECT_EQ(w->lastSetFreq, 1280);
    receive("freq:1280000");
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(tisWindow->PopupMenuFreq->currentText(), "1280");
    w->PopupMenuFrequency->setCurrentIndex(0);
    emit w->PopupMenuFrequency->activated(0);   // "All" tunes nothing
    EXPECT_EQ(sent().size(), 1);
    // "All" is no frequency: the search and TIS windows keep theirs, and no box.
    EXPECT_EQ(ambc->TextEditSearchFrequency->text(), "1280");
    EXPECT_EQ(tisWindow->PopupMenuFreq->currentText(), "1280");

    // Minus and plus tune and stop at the ends.
    w->PushButtonMinusFreq_Action();
    // Already at "All", the first row, Minus has nowhere to go.
    EXPECT_EQ(w->PopupMenuFrequency->currentIndex(), 0);
    w->PopupMenuFrequency->setCurrentIndex(w->PopupMenuFrequency->findText("540"));
    w->PushButtonMinusFreq_Action();
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "530");
    ASSERT_TRUE(rigtest::waitUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent()[1], "ofreq:530000");
    w->PushButtonMinusFreq_Action();
    // One step below 530 is the "Logged" row, which opens the logbook instead of tuning; the other
    // two windows therefore keep 530.
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "Logged");
    EXPECT_TRUE(StandIn::calls.contains("open LogBookMediumwaveWindow"));
    EXPECT_EQ(ambc->TextEditSearchFrequency->text(), "530");
    EXPECT_EQ(tisWindow->PopupMenuFreq->currentText(), "530");
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('\n').toStdString();
    // Row 120 is the last of the 121, so Plus must stay on 1710.
    w->PopupMenuFrequency->setCurrentIndex(120);
    w->PushButtonPlusFreq_Action();
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1710");
    receive("freq:1710000");
    EXPECT_EQ(sent().size(), 2);   // "Logged" and the program's own changes tuned nothing

    // Closing keeps the choices.
    w->view.mapScale = 45000.9;
    w->PopupMenuFrequency->setCurrentIndex(1);
    w->close();
    flush();
    // The "Logged" row has no frequency and is kept as -1.
    EXPECT_EQ(app->prefsLastAMWindowFrequency, -1);
    EXPECT_EQ(app->prefsAMZoom, 45000);
}

// The window is up at once and says that it reads the station file; the
// list arrives in one step, and the open mediumwave logbook is asked to mark
// its stations again, since a new list has no marks.
TEST_F(AmWindowsTest, OpeningReadsTheStationFileOnAWorker)
{
    writeAmFile({station("KXYZ", 1000, 40, -75), station("WABC", 1010, 40.5, -74)});
    app->prefsLastAMWindowFrequency = -1;
    // Shown through the app directly, so that the checks up to loaded() see the window while the
    // file is still being read.
    auto* w = dynamic_cast<AMStationsWindow*>(app->showWindow(QStringLiteral("AMStationsWindow")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->loading());
    EXPECT_EQ(w->LabelStatus->text(), "Reading AM-stations.dat ...");
    EXPECT_EQ(w->Canvas1->cursor().shape(), Qt::BusyCursor);
    // The stations are handed over together at the end, so the list is empty and never half filled
    // during the read.
    EXPECT_TRUE(app->amStations.empty());
    EXPECT_EQ(StandIn::calls, QStringList{"open LogBookMediumwaveWindow"});
    loaded(w);
    EXPECT_EQ(app->amStations.size(), 2u);
    EXPECT_EQ(w->LabelStatus->text(), "-");
    EXPECT_EQ(w->Canvas1->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(test::waitFor([] { return StandIn::calls.contains("mark LogBookMediumwaveWindow"); }));

    // A status line written meanwhile stays; a reload started during a
    // reload hands over only the newest file.
    w->LoadFCCFiles();
    w->NewFreqFromSdr(1010);
    // The file goes from two stations to one between the two loads, so a list of exactly one shows
    // that the results were neither added together nor taken from the old file.
    writeAmFile({station("WNEW", 1000, 40, -75)});
    w->LoadFCCFiles();
    loaded(w);
    ASSERT_EQ(app->amStations.size(), 1u);
    EXPECT_EQ(app->amStations[0]->callsign, "WNEW");
    // The frequency report emptied the line during the load; the end of the load must not write
    // its "-" over that.
    EXPECT_EQ(w->LabelStatus->text(), "");
}

TEST_F(AmWindowsTest, AmMapPickSearchDetailsAndLogging)
{
    // Two stations lie off the 10 kHz steps: 1003 belongs to row 1000 and 1706 to row 1710.
    writeAmFile({station("WFAR", 1003, 45, -100), station("KXYZ", 1230, 39.8, -89.65), station("WEDGE", 1706, 40, -75)});
    // A negative zoom cannot be drawn with and is replaced by the 30000 the window starts with.
    app->prefsAMZoom = -5;
    auto* w = open<AMStationsWindow>("AMStationsWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->view.mapScale, 30000);
    w->resize(1000, 463);
    flush();

    // The picture at the canvas's size: the station at the centre is red in
    // the middle, home (moved 5 degrees east) green.
    const int W = w->Canvas1->width(), H = w->Canvas1->height();
    app->myLong = -70;
    const QImage pic = w->DrawMap(W, H);
    // The scale is the width in pixels of 360 degrees of longitude: at 30000 a degree takes 83.3
    // pixels and 5 degrees 416.7. For W = 900 home is at int(450 + 416.7) = 866.
    const int homeX = int(W / 2.0 + 5 * 30000 / 360.0);
    EXPECT_EQ(pic.pixel(W / 2, H / 2), qRgb(255, 0, 0));
    EXPECT_EQ(pic.pixel(homeX, H / 2), qRgb(0, 165, 0));
    w->PopupMenuFrequency->setCurrentIndex(w->PopupMenuFrequency->findText("1280"));
    // No station of this file is on 1280, so the centre stays white: the map draws only the
    // stations of the chosen row.
    EXPECT_EQ(w->DrawMap(W, H).pixel(W / 2, H / 2), qRgb(255, 255, 255));
    app->myLong = -75;

    // Picks at 7.9 px, not at 8; the row must draw the station.
    w->PopupMenuFrequency->setCurrentIndex(w->PopupMenuFrequency->findText("1710"));
    w->Canvas1_DoubleClick(QPoint(W / 2 + 8, H / 2));
    EXPECT_FALSE(w->clickedRecord);
    // QPoint takes whole pixels, so the fraction is cut: for W = 900 this click is at 457, 7
    // pixels from the station, and the one before was at 458.
    w->Canvas1_DoubleClick(QPoint(int(W / 2.0 + 7.9), H / 2));
    ASSERT_TRUE(w->clickedRecord);
    EXPECT_EQ(w->clickedRecord->callsign, "WEDGE");
    EXPECT_TRUE(w->LogDayButton->isEnabled());

    w->ZoomMapToStation(0);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1000");
    EXPECT_EQ(w->view.mapScale, 50000);
    EXPECT_EQ(w->view.centerLat, 45);
    w->ZoomMapToStation(2);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1710");

    // Exact search, any case; the details lines.
    w->TextFieldSearch->setText("kxyz");
    w->PushButtonSearchCall->click();
    EXPECT_EQ(w->clickedRecord->callsign, "KXYZ");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1230");
    EXPECT_TRUE(w->LabelStatus->text().startsWith("KXYZ TOWN ST US ND Non directional  1230 kHz 39.80000N 89.65000W "));
    // Same coordinates as in the core test of the station line, hence the same distance and
    // bearing.
    EXPECT_TRUE(w->LabelStatus->text().contains("775.8 miles 274 degrees"));
    EXPECT_TRUE(w->LabelStatus2->text().startsWith("Local sunrise/sunset: "));
    w->TextFieldSearch->setText("KXYZ ");
    // Moves the popup away from 1230 first; otherwise a search that finds nothing could not be
    // told from one that finds KXYZ again.
    w->ZoomMapToStation(0);
    w->PushButtonSearchCall->click();
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1000");   // a trailing blank finds nothing

    w->LogNightButton->click();
    w->LogDayButton->click();
    ASSERT_EQ(StandIn::calls.size(), 4);
    // Neither the zoom to another station nor the failed search has changed the clicked record, so
    // KXYZ is what gets logged. Each button makes two calls, with the log entry second, and gives
    // its own power in watts: 5 kW at night, 50 kW by day.
    EXPECT_EQ(StandIn::calls[1], "log 1|1230|KXYZ|TOWN|US|ST|5000|39.8|-89.65");
    EXPECT_EQ(StandIn::calls[3], "log 1|1230|KXYZ|TOWN|US|ST|50000|39.8|-89.65");

    // Zoom stays drawable.
    for (int i = 0; i < 100; ++i)
        w->ZoomInButton_Action();
    // A hundred steps end exactly on the limit, so zooming in stops there and does not run past
    // it.
    EXPECT_EQ(w->view.mapScale, stations::map::kMaxScale);

    // "Update FCC Files" shows the update window.
    w->PushButton1_Action();
    EXPECT_TRUE(StandIn::calls.contains("open FCCUpdateWindow"));
}

TEST_F(AmWindowsTest, SoundAlikeResultsZoomTheirWindowUntilItCloses)
{
    writeAmFile({station("KRI", 1010, 41, -80), station("ARY", 1280, 42, -81), station("JRI", 1010, 43, -82)});
    auto* w = open<AMStationsWindow>("AMStationsWindow");
    w->CheckBoxFuzzy->setChecked(true);
    w->TextFieldSearch->setText("kri");
    w->PushButtonSearchCall->click();
    WindowFuzzySearchResults* results = nullptr;
    // The search does not return its results window, so it is looked up among the application's
    // top-level windows.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<WindowFuzzySearchResults*>(t))
            results = r;
    ASSERT_TRUE(results);
    // Sorted by call sign, not in the order of the file, which is KRI, ARY, JRI.
    EXPECT_EQ(column(results->Listbox1, 0), QStringList({"ARY", "JRI", "KRI"}));
    EXPECT_TRUE(results->cell(2, 1).startsWith("1010 kHz TOWN, ST, US "));
    results->Listbox1->topLevelItem(0)->setSelected(true);
    results->Listbox1_DoubleClick();
    // A double-click in the results acts on the station window that started the search: it picks
    // the record and moves the popup to that station's row.
    EXPECT_EQ(w->clickedRecord->callsign, "ARY");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "1280");

    // With 1010 chosen only the stations on 1010 are listed.
    w->PushButtonSearchCall->click();
    QList<WindowFuzzySearchResults*> all;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<WindowFuzzySearchResults*>(t))
            all << r;
    // The second search opens a window of its own and leaves the first one up.
    EXPECT_EQ(all.size(), 2);

    // A QPointer turns null when its object is deleted, so the check after the close shows that
    // the results window outlives the station window.
    QPointer<WindowFuzzySearchResults> keep = results;
    w->close();
    flush();
    ASSERT_TRUE(keep);
    keep->Listbox1_DoubleClick();   // its station window is gone: nothing happens
}

TEST_F(AmWindowsTest, AmStationFileProblemsKeepTheList)
{
    // A readable file comes first, so that there is a list to lose when the later reads fail.
    writeAmFile({station("KXYZ", 1000, 40, -75)});
    auto* w = open<AMStationsWindow>("AMStationsWindow");
    ASSERT_EQ(app->amStations.size(), 1u);
    const QString path = Paths::appDataFile("AM-stations.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    f.resize(bytes.size() - 3);   // cut short
    f.close();
    w->LoadFCCFiles();
    loaded(w);
    // The message comes once the read has been handed over.
    ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("There was a problem reading AM-stations.dat"));
    EXPECT_EQ(app->amStations.size(), 1u);
    // The bytes were read before the file was cut, so what is written back is complete and differs
    // only in its first byte, the format version.
    bytes[0] = 2;   // another version
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    w->LoadFCCFiles();
    loaded(w);
    // The messages are not emptied in between, so the second problem brings the count to two.
    ASSERT_TRUE(test::waitFor([&] { return platform.messages.size() == 2; }));
    EXPECT_TRUE(platform.messages.last().startsWith("The AM-stations.dat file is of an older format"));
    EXPECT_EQ(app->amStations.size(), 1u);
}

TEST_F(AmWindowsTest, WebSearchKeepsTheNewestPageAndTheListOnFailure)
{
    // Three servers with one behaviour each; rewriting the services file moves the window from one
    // to the next, since each search looks up the address again.
    test::HttpServer slow, fast, missing;
    QFile page(QStringLiteral(QM_AM_TEST_DATA "/page-five-rows.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray five = page.readAll();
    const QString path = QString::fromLatin1(am::kAmSearchPath);
    slow.serveSlow(path, five, 200, 100);
    fast.serve(path, "<html><tr bgcolor=#87CEFA><th>530<td>WONE<td>Only<td>ST<td>1<td>1<td>ND<td>F<td>N<td>x</html>");
    root->writeServices({{"am-search-form", slow.url()}});
    auto* w = open<WindowAMBC>("WindowAMBC");
    ASSERT_TRUE(slow.waitForRequests(1));
    // The first search is still waiting for the slow server here, so its five rows come back after
    // a newer search has been started and must not replace the single row of that one.
    root->writeServices({{"am-search-form", fast.url()}});
    w->TextEditSearchFrequency->setText("530.7");
    w->PushButtonSearch->click();
    ASSERT_TRUE(fast.waitForRequests(1));
    EXPECT_TRUE(fast.requests()[0].body.startsWith("freq=530&"));
    ASSERT_TRUE(test::waitFor([&] { return w->Listbox1->topLevelItemCount() == 1; }));
    ASSERT_TRUE(test::waitForWorkers());   // the slow page has ended, and was taken or dropped
    EXPECT_EQ(column(w->Listbox1, 1), QStringList{"WONE"});

    // A field that holds no number posts nothing, says so and goes back to
    // the frequency last searched.
    for (const char* typed : {"abc", "", "-"}) {
        platform.messages.clear();
        w->TextEditSearchFrequency->setText(QString::fromLatin1(typed));
        w->PushButtonSearch->click();
        ASSERT_EQ(platform.messages.size(), 1) << typed;
        EXPECT_EQ(platform.messages[0], "The Frequency field holds no number of kHz; it stays at 530.") << typed;
        EXPECT_EQ(w->TextEditSearchFrequency->text(), "530") << typed;
    }
    // Still the one search for 530: none of the three typed texts was posted.
    EXPECT_EQ(fast.requests().size(), 1u);

    // A 404 keeps the rows and says so.
    missing.serveStatus(path, 404);
    root->writeServices({{"am-search-form", missing.url()}});
    w->DoFrequency(1000);
    ASSERT_TRUE(test::waitFor([&] { return !w->LabelStatus->text().isEmpty(); }));
    // The row of the last good search is still listed after the failure, beside the message in the
    // status line.
    EXPECT_EQ(column(w->Listbox1, 1), QStringList{"WONE"});

    // Unset, nothing is posted and the window says so.
    root->writeServices({});
    w->DoFrequency(1500);
    // The field takes the new frequency even though no search can follow.
    EXPECT_EQ(w->TextEditSearchFrequency->text(), "1500");
    EXPECT_TRUE(w->LabelStatus->text().startsWith("No AM station search service is set"));
    EXPECT_EQ(missing.requests().size(), 1u);

    // The five-row page, sorted by day power as numbers; a double-click
    // searches the AM window.
    w->ParseContents(QString::fromUtf8(five));
    ASSERT_EQ(w->Listbox1->topLevelItemCount(), 5);
    EXPECT_EQ(column(w->Listbox1, 1), QStringList({"WAAA", "WBBB", "WCCC", "WDDD", "WEEE"}));
    EXPECT_EQ(w->Listbox1->topLevelItem(1)->text(2), "Town &amp; Country");
    emit w->Listbox1->header()->sectionClicked(4);
    // As text "10000" would come before "500"; as numbers it comes last. The empty power sorts
    // first.
    EXPECT_EQ(column(w->Listbox1, 4), QStringList({"", "500", "5000", "5000", "10000"}));
    writeAmFile({station("WCCC", 1280, 40, -75)});
    w->Listbox1->clearSelection();
    // With no row selected there is no call sign to look for, so the AM window must not be opened.
    w->Listbox1_DoubleClick();
    EXPECT_FALSE(app->existingWindow("AMStationsWindow"));
    w->Listbox1->topLevelItem(4)->setSelected(true);
    w->Listbox1_DoubleClick();
    // The search waits for the station file the opening reads.
    auto* amw = dynamic_cast<AMStationsWindow*>(app->existingWindow("AMStationsWindow"));
    ASSERT_TRUE(amw);
    ASSERT_TRUE(test::waitFor([&] { return amw->clickedRecord != nullptr; }));
    EXPECT_EQ(amw->clickedRecord->callsign, "WCCC");
}

