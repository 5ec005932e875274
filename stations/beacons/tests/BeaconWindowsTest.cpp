// The beacon windows as a user drives them, with a receiver stand-in on
// 127.0.0.1: the start-up import, the beacon list (follow, tune, search,
// log), the log date dialog, the log list and the log map.
#include "stations/beacons/ui/BeaconWindows.h"
#include "stations/beacons/ui/NDBLogsMapWindow.h"
#include "stations/beacons/ui/NDBLogsWindow.h"
#include "stations/beacons/ui/NDBWindow.h"
#include "stations/beacons/ui/NdbLogDateWindow.h"

#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "base/core/DateFields.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "geo/core/BaseMap.h"
#include "geo/core/Grid.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/SdrDxLinks.h"
#include "stations/beacons/core/BeaconMap.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace qm::ndb;

namespace {

// A receiver-control link to an SDR-program stand-in on 127.0.0.1.
struct Receiver {
    // The peer is built before the constructor body runs, because the rig needs its port there.
    // The rig itself is shared with the app and so is not destroyed together with this struct.
    rigtest::SdrTcpPeer peer;
    std::shared_ptr<RigControlClass> rig = std::make_shared<RigControlClass>();
    explicit Receiver(::App* app)
    {
        // Free ports are picked for each run, so the tests do not collide with a program that
        // already uses the usual ones.
        RigControlClass::FixedPorts ports;
        ports.sdrunoReceive = rigtest::freeUdpPort();
        ports.secondReceive = rigtest::freeUdpPort();
        ports.sdrunoSend = rigtest::freeUdpPort();
        ports.elad = 1;
        ports.sdrSharp = 1;
        // The order matters: the ports are handed over before init, and the peer's port and the
        // mode before InitSdrDxInterface, so each call finds its settings in place.
        rig->setFixedPortsForTest(ports);
        rig->init();
        rig->prefsSdrDxTcpPort = peer.port();
        rig->prefSdrDxMode = 1;
        rig->InitSdrDxInterface();
        app->rigControl = rig;
        // This joins the rig to the open windows, the path by which a frequency sent by the peer
        // reaches the beacon list.
        qm::rig::connectRigToWindows(*rig, app->windowDirectory());
    }
    bool connected() { return rigtest::waitUntil([&] { return rig->theSdrDxTCPSocket->IsConnected(); }); }
    // Searches all that the peer has received so far, so an earlier equal message satisfies it as
    // well. A test that needs a new message must expect a text not sent before.
    bool got(const QByteArray& message)
    {
        return rigtest::waitUntil([&] { return peer.messages().contains(message); });
    }
};

class BeaconWindows : public ::testing::Test {
protected:
    // The app object is shared by all tests, so it is reset before its folders, clock and home are
    // set. The home of 45.5, -73.6 is what makes FN31PR 427 km away in the tests below.
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        qm::Paths::setTestRoot(dir.path());
        // The clock reads the member at each call, so a test may change now while it runs. The
        // function holds this fixture's address and must be taken away again before the fixture is
        // destroyed, which TearDown does.
        qm::Clock::setForTest([this] { return now; });
        registerBeaconWindows();
        app->myLat = 45.5;
        app->myLong = -73.6;
    }
    void TearDown() override
    {
        app->resetForTest();
        qm::Clock::setForTest({});
        qm::Paths::setTestRoot({});
    }

    // Puts the beacon straight into the app's list without an import, and returns the same object
    // the list holds. The notes contain the identifier, so a test can tell from the details which
    // row was chosen.
    std::shared_ptr<NDBClass> add(const char* id, double khz, const char* grid = "FN31PR", const char* state = "ON")
    {
        auto b = std::make_shared<NDBClass>();
        b->ID = QString::fromLatin1(id);
        b->khz = khz;
        b->gridSquare = QString::fromLatin1(grid);
        b->state = QString::fromLatin1(state);
        b->itu = QStringLiteral("CAN");
        b->notes = QStringLiteral("notes of ") + b->ID;
        b->heardIn = QStringLiteral("ON");
        app->NDBs.push_back(b);
        return b;
    }
    // Adds to memory only. The log file is not written until the code under test saves.
    void addLog(const NDBClass& b, double ts) { app->ndbLogs.push_back(logOf(b, ts)); }
    template <class W> W* open(const char* cls) { return qobject_cast<W*>(app->showWindow(QString::fromLatin1(cls))); }
    // Reads the cells through the model in the order of its rows, so the result shows a sort as
    // the user sees it.
    static QStringList column(QTreeView* list, int c)
    {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, c).data().toString();
        return out;
    }
    // The point of row r in the list's viewport.
    static QPoint rowPoint(QTreeView* list, int r) { return list->visualRect(list->model()->index(r, 0)).center(); }
    static void select(QTreeView* list, int r) { list->setCurrentIndex(list->model()->index(r, 0)); }
    // A missing file and an empty one both give an empty result, so comparing with a known text is
    // the only proof that something was written.
    static QByteArray logFile()
    {
        QFile f(qm::Paths::documentsFile(kLogFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    qm::FakePlatform platform;
    ::App* app = nullptr;
    // This moment is 3788166840 in the log file: 1705322040 seconds since 1970 plus the 2082844800
    // seconds from 1904 to 1970.
    QDateTime now = QDateTime(QDate(2024, 1, 15), QTime(12, 34), Qt::UTC);
};

} // namespace

// ---------------------------------------------------------------- start-up

TEST_F(BeaconWindows, StartUpImportsTheFirstListAndReadsTheLogs)
{
    QDir().mkpath(qm::Paths::appDataFolder());
    QFile reu(qm::Paths::appDataFile(QStringLiteral("reu_signals.csv")));
    ASSERT_TRUE(reu.open(QIODevice::WriteOnly));
    reu.write("\"KHz\",\"ID\"\n356,\"ABC\",,,,,,,,,,,,,,,,,,,\n356,\"short\"\n");
    reu.close();
    app->TryToImportNDBStations();
    ASSERT_EQ(app->NDBs.size(), 1u);
    EXPECT_EQ(app->currentNDB, app->NDBs[0]);
    EXPECT_EQ(platform.messages,
              QStringList{"1 line of reu_signals.csv is not a beacon line and was skipped (line 3)."});

    // An empty list in Documents comes first by its name.
    QFile rww(qm::Paths::documentsFile(QStringLiteral("rww_signals.csv")));
    ASSERT_TRUE(rww.open(QIODevice::WriteOnly));
    // A file without a byte is still taken by its reader, so the search ends there: the list in
    // the other folder is not reached, and the beacon of the first import does not stay.
    rww.close();
    app->TryToImportNDBStations();
    EXPECT_TRUE(app->NDBs.empty());

    QFile logs(qm::Paths::documentsFile(kLogFileName));
    ASSERT_TRUE(logs.open(QIODevice::WriteOnly));
    // The fields are the log's number, identifier, kHz, state, itu and the moment in seconds since
    // 1904.
    logs.write("0\tABC\t415.5\tON\tCAN\t3788166840\n");
    logs.close();
    app->ReadNDBLogs();
    ASSERT_EQ(app->ndbLogs.size(), 1u);
    EXPECT_EQ(app->ndbLogs[0]->khz, 415.5);
}

TEST_F(BeaconWindows, AFailedLogWriteIsReportedAndKeepsTheLog)
{
    // A folder where the file should be: it cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(qm::Paths::documentsFile(kLogFileName)));
    add("ABC", 356);
    auto* w = open<NDBWindow>("NDBWindow");
    w->NewFreqFromSdr(356);
    ASSERT_EQ(w->rowCount(), 1);
    // Building the menu comes first because it notes the row under the given height, and the
    // command then works on that row. Command 3 logs the beacon at the present moment; command 4
    // opens the date dialog.
    w->Listbox1_ConstructContextualMenu(new QMenu(w), 5, rowPoint(w->Listbox1, 0).y());
    w->Listbox1_ContextualMenuAction(3);
    // The log stays in memory although its file could not be written, so a later save can still
    // bring it to the disk.
    EXPECT_EQ(app->ndbLogs.size(), 1u);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains(kLogFileName));

    // A full disk: the old file keeps its bytes and the message says so.
    ASSERT_TRUE(QDir().rmdir(qm::Paths::documentsFile(kLogFileName)));
    const QByteArray old = "0\tABC\t415.5\tON\tCAN\t3788166840\n";
    ASSERT_TRUE(qm::writeFileAtomically(qm::Paths::documentsFile(kLogFileName), old));
    {
        // The full disk lasts only for this block, so the file can be read back normally after it.
        qm::test::FullDisk disk(0);
        ASSERT_TRUE(disk.ok());
        w->Listbox1_ConstructContextualMenu(new QMenu(w), 5, rowPoint(w->Listbox1, 0).y());
        w->Listbox1_ContextualMenuAction(3);
    }
    EXPECT_EQ(app->ndbLogs.size(), 2u);
    ASSERT_EQ(platform.messages.size(), 2);
    EXPECT_TRUE(platform.messages[1].contains("nothing was saved")) << platform.messages[1].toStdString();
    // Memory now holds two logs of ABC on 356, but the file still holds its one old log on 415.5:
    // a failed save leaves no part of the new text behind.
    EXPECT_EQ(logFile(), old);
}

// ---------------------------------------------------------------- beacon list

TEST_F(BeaconWindows, OpeningWithoutBeaconsPollsAndSaysSo)
{
    // The receiver has to be connected before the window opens, because the poll is sent by the
    // opening itself.
    Receiver rx(app);
    ASSERT_TRUE(rx.connected());
    auto* w = open<NDBWindow>("NDBWindow");
    ASSERT_TRUE(w);
    EXPECT_TRUE(rx.got("poll:0"));
    EXPECT_EQ(platform.messages, QStringList{kNoBeaconsMessage});
    EXPECT_EQ(w->rowCount(), 0);
    EXPECT_EQ(w->Listbox1->model()->headerData(15, Qt::Horizontal).toString(), "Log");
    EXPECT_EQ(w->TextField1->text(), "300");
    EXPECT_EQ(w->windowTitle(), "NDB Beacons");
}

TEST_F(BeaconWindows, FollowsTheReceiverAndTunesItToBeacons)
{
    for (double k : {299.6, 300.4, 301.5, 306.0, 381.9, 382.0, 382.5, 383.0, 383.1})
        add(qPrintable(QString::number(k)), k);
    Receiver rx(app);
    ASSERT_TRUE(rx.connected());
    auto* w = open<NDBWindow>("NDBWindow");
    // With no frequency from the receiver yet, the view starts at 300 and shows what lies within
    // half a kHz of it.
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"299.6", "300.4"}));
    EXPECT_TRUE(platform.messages.isEmpty());

    // + steps from 300 to the next whole-kHz beacon value, 302.
    w->PushButtonPlus->click();
    // The receiver is tuned in Hz, so 302 kHz goes out as 302000.
    EXPECT_TRUE(rx.got("ofreq:302000"));
    EXPECT_EQ(w->TextField1->text(), "302");
    EXPECT_EQ(column(w->Listbox1, 0), QStringList{"301.5"});

    // The receiver reports 382.5 kHz.
    rx.peer.send(QByteArray("freq:382500", 12));   // NUL included
    // The field shows the frequency rounded to 383, but the rows are still chosen around the exact
    // 382.5. Around 383 the beacon on 382 would be missing and the one on 383.1 would be there.
    ASSERT_TRUE(rigtest::waitUntil([&] { return w->TextField1->text() == "383"; }));
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"382", "382.5", "383"}));

    // The wheel away from the user steps up; a word in the field is refused.
    QWheelEvent up(QPointF(5, 5), w->TextField1->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->TextField1, &up);
    // The step starts from the shown 383. The beacons on 383 and 383.1 both count as 383, so
    // nothing lies higher and the step goes to the upper limit.
    EXPECT_EQ(w->lastSetFreq, 140000);
    // A refused entry gives one message, puts the last frequency back into the field and leaves
    // lastSetFreq alone.
    for (const char* refused : {"abc", "-5"}) {
        SCOPED_TRACE(refused);
        platform.messages.clear();
        w->TextField1->setText(QString::fromLatin1(refused));
        w->PushButtonSet->click();
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_TRUE(platform.messages[0].startsWith("Frequency: \"" + QString::fromLatin1(refused)));
        EXPECT_EQ(w->TextField1->text(), "140000");
        EXPECT_EQ(w->lastSetFreq, 140000);
    }
    w->TextField1->setText(QStringLiteral("306.9"));
    w->PushButtonSet->click();
    // A typed fraction is cut, not rounded: 306.9 tunes to 306, unlike a frequency that comes from
    // the receiver.
    EXPECT_TRUE(rx.got("ofreq:306000"));
    EXPECT_EQ(column(w->Listbox1, 0), QStringList{"306"});
}

TEST_F(BeaconWindows, SearchByFrequencyAndCall)
{
    for (const auto& [id, k] : std::vector<std::pair<const char*, double>>{
             {"ZZ", 398.9}, {"XABY", 399}, {"Ab", 400}, {"ABC", 401}, {"B", 401.1}})
        add(id, k);
    auto* w = open<NDBWindow>("NDBWindow");
    // Changing the field is enough to run the search; no button is pressed. The beacons on 398.9
    // and 401.1 lie just outside the 1 kHz reach.
    w->TextFieldKHZ->setText(QStringLiteral("400"));
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"Ab", "ABC", "XABY"}));   // by identifier, case ignored
    w->TextFieldCall->setText(QStringLiteral("ab"));
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"ABC", "XABY"}));
    // A click on the "kHz" heading sorts by number.
    emit w->Listbox1->header()->sectionClicked(0);
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"399", "401"}));
    emit w->Listbox1->header()->sectionClicked(0);
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"401", "399"}));
    // Details, the log and its mark follow the row as sorted.
    select(w->Listbox1, 1);
    EXPECT_EQ(w->LabelNotes->text(), "Notes: notes of XABY");
    QMenu menu;
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, 5, rowPoint(w->Listbox1, 1).y()));
    w->Listbox1_ContextualMenuAction(3);
    ASSERT_EQ(app->ndbLogs.size(), 1u);
    EXPECT_EQ(app->ndbLogs[0]->id, "XABY");
    EXPECT_EQ(column(w->Listbox1, 15), (QStringList{"", "Y"}));
    // A click on another heading starts ascending again, whatever the direction of the last column
    // was. The mark has to travel with its beacon.
    emit w->Listbox1->header()->sectionClicked(1);   // a text column sorts as text
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"ABC", "XABY"}));
    EXPECT_EQ(w->cell(1, 15), "Y");
    w->TextFieldKHZ->setText(QStringLiteral("400.5"));
    EXPECT_EQ(w->rowCount(), 0);
    // The call is cleared first so that the following searches go by frequency alone; with "ab"
    // left in the field, the three rows around 400 would be only two.
    w->TextFieldCall->clear();
    w->TextFieldKHZ->setText(QStringLiteral("399"));
    w->PushButtonPlus1->click();
    EXPECT_EQ(w->TextFieldKHZ->text(), "400");
    EXPECT_EQ(w->rowCount(), 3);
}

// A heading sort holds for the rows of every rebuild (Set, "-", "+", a
// receiver frequency, a call search): the rows show the order the arrow
// shows, not the identifier order, and the next click reverses it.
TEST_F(BeaconWindows, AHeadingSortHoldsThroughEveryRebuild)
{
    // Identifier order differs from either kHz order near each frequency.
    for (const auto& [id, k] : std::vector<std::pair<const char*, double>>{{"CC", 299.6}, {"aa", 300}, {"BB", 300.4},
                                                                          {"yy", 309.8}, {"ZZ", 310}, {"XX", 310.3},
                                                                          {"nn", 319.9}, {"MM", 320.2}, {"oo", 320.4}})
        add(id, k);
    auto* w = open<NDBWindow>("NDBWindow");
    QHeaderView* h = w->Listbox1->header();
    // Before any heading is clicked the rows stand by identifier with case ignored, and no arrow
    // is shown.
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"aa", "BB", "CC"}));
    EXPECT_FALSE(h->isSortIndicatorShown());
    emit h->sectionClicked(0);
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"299.6", "300", "300.4"}));

    // The steps depend on each other and must keep this order: Set goes to 320, "-" from there to
    // 310, "+" back to 320, the receiver to 300, and the search to 310.
    const std::vector<std::pair<const char*, std::function<void()>>> rebuilds{
        {"Set", [w] { w->TextField1->setText(QStringLiteral("320")); w->PushButtonSet->click(); }},
        {"-", [w] { w->PushButtonMinus->click(); }},
        {"+", [w] { w->PushButtonPlus->click(); }},
        {"receiver", [w] { w->SdrDxDataAvailable(QStringLiteral("freq:300000")); }},
        {"call search", [w] { w->TextFieldKHZ->setText(QStringLiteral("310")); }},
    };
    const QStringList shown[] = {{"319.9", "320.2", "320.4"}, {"309.8", "310", "310.3"}, {"319.9", "320.2", "320.4"},
                                 {"299.6", "300", "300.4"}, {"309.8", "310", "310.3"}};
    for (size_t i = 0; i < rebuilds.size(); ++i) {
        SCOPED_TRACE(rebuilds[i].first);
        rebuilds[i].second();
        EXPECT_EQ(column(w->Listbox1, 0), shown[i]);
        EXPECT_TRUE(h->isSortIndicatorShown());
        EXPECT_EQ(h->sortIndicatorSection(), 0);
        EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    // One click is enough to turn the order round, because the ascending sort from before the
    // rebuilds is still in force. Had a rebuild dropped it, this click would sort ascending.
    emit h->sectionClicked(0);
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"310.3", "310", "309.8"}));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    // The details follow the row as shown.
    select(w->Listbox1, 0);
    EXPECT_EQ(w->LabelNotes->text(), "Notes: notes of XX");
}

TEST_F(BeaconWindows, LoggingNowMarksTheRowAndShowsTheDate)
{
    add("ABC", 356);
    add("ABD", 356.2);
    auto* w = open<NDBWindow>("NDBWindow");
    w->NewFreqFromSdr(356);
    select(w->Listbox1, 0);
    EXPECT_EQ(w->LabelNotes->text(), "Notes: notes of ABC");
    EXPECT_EQ(w->LabelHeardIn->text(), "Heard in: ON");

    QMenu menu;
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, 5, rowPoint(w->Listbox1, 0).y()));
    // The two entries are the commands numbered 3 and 4, which the tests call by number without
    // clicking the menu.
    EXPECT_EQ(menu.actions().size(), 2);
    w->Listbox1_ContextualMenuAction(3);
    // The mark and the details change at once, without a new filling of the list and without
    // choosing the row again.
    EXPECT_EQ(w->cell(0, 15), "Y");
    const QString date = qm::dateFieldText(QDate(2024, 1, 15));
    // The date is built with the same function the window's fields use, so the expected text
    // follows the machine's date format. The time is the test clock's 12:34.
    EXPECT_EQ(w->LabelNotes->text(), "Logged: " + date + " 1234 UTC    \nNotes: notes of ABC");
    EXPECT_EQ(logFile(), "0\tABC\t356\tON\tCAN\t3788166840\n");

    // Below the last row: the command does nothing.
    EXPECT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, 5, w->Listbox1->viewport()->height() - 2));
    // The menu is still built below the rows, so the command has to rely on the row number: -1
    // means no beacon, and the command must leave memory as it is.
    EXPECT_EQ(w->contextualRow, -1);
    w->Listbox1_ContextualMenuAction(3);
    EXPECT_EQ(app->ndbLogs.size(), 1u);
    // The menu key shows no menu.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), w->Listbox1->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w->Listbox1, &key);
    // The point 5, 5 lies on the first row, so the row number goes from -1 to 0, which proves that
    // the event arrived.
    EXPECT_EQ(w->contextualRow, 0);

    // The mark shows at the next filling too.
    w->NewFreqFromSdr(356);
    EXPECT_EQ(column(w->Listbox1, 15), (QStringList{"Y", ""}));
    w->Listbox1->clearSelection();
    EXPECT_EQ(w->LabelNotes->text(), "");
}

TEST_F(BeaconWindows, TheDateDialogLogsTheChosenBeacon)
{
    const auto abc = add("ABC", 356);
    add("ZZZ", 382);
    auto* w = open<NDBWindow>("NDBWindow");
    w->NewFreqFromSdr(356);
    // The dialog fills its fields from the last log date, not from the clock.
    app->lastLogDate = now;
    QMenu menu;
    w->Listbox1_ConstructContextualMenu(&menu, 5, rowPoint(w->Listbox1, 0).y());
    w->Listbox1_ContextualMenuAction(4);
    auto* d = qobject_cast<NdbLogDateWindow*>(app->existingWindow(QStringLiteral("NdbLogDateWindow")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Log Date and Time");
    EXPECT_EQ(d->TextFieldDate->text(), qm::dateFieldText(QDate(2024, 1, 15)));
    EXPECT_EQ(d->TextFieldTime->text(), "1234");

    // A time that is no HHMM time keeps the dialog open.
    for (const char* bad : {"2460", "2400", "abc", "-5"}) {
        // 2460 fails by its minutes and 2400 by its hour, since 2359 is the last time of a day.
        d->TextFieldTime->setText(QString::fromLatin1(bad));
        d->PushButtonOK->click();
        EXPECT_TRUE(d->isVisible()) << bad;
    }
    // Three digits are a valid time, 09:30, so the refusal that follows can only come from the
    // date.
    d->TextFieldTime->setText(QStringLiteral("930"));
    d->TextFieldDate->setText(QStringLiteral("no date"));
    d->PushButtonOK->click();
    EXPECT_TRUE(d->isVisible());
    // Four refused times and one refused date, with one message each.
    EXPECT_EQ(platform.messages.size(), 5);
    EXPECT_TRUE(app->ndbLogs.empty());

    // A receiver message refills the list before OK: the chosen beacon is logged.
    w->SdrDxDataAvailable(QStringLiteral("freq:382000"));
    d->TextFieldDate->setText(qm::dateFieldText(QDate(2024, 2, 1)));
    d->PushButtonOK->click();
    EXPECT_FALSE(app->existingWindow(QStringLiteral("NdbLogDateWindow")));
    ASSERT_EQ(app->ndbLogs.size(), 1u);
    EXPECT_TRUE(logMatches(*app->ndbLogs[0], *abc));
    EXPECT_EQ(app->ndbLogs[0]->timestamp, qm::momentOf(QDateTime(QDate(2024, 2, 1), QTime(9, 30), Qt::UTC)));
    // The accepted moment becomes the last log date, which is why the next dialog opens with 0930.
    EXPECT_EQ(app->lastLogDate, QDateTime(QDate(2024, 2, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(column(w->Listbox1, 1), QStringList{"ZZZ"});
    EXPECT_EQ(w->cell(0, 15), "");

    // "5" is 00:05; the row still showing the beacon is marked.
    w->NewFreqFromSdr(356);
    w->Listbox1_ConstructContextualMenu(&menu, 5, rowPoint(w->Listbox1, 0).y());
    w->Listbox1_ContextualMenuAction(4);
    d = qobject_cast<NdbLogDateWindow*>(app->existingWindow(QStringLiteral("NdbLogDateWindow")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->TextFieldTime->text(), "0930");
    d->TextFieldTime->setText(QStringLiteral("5"));
    d->PushButtonOK->click();
    ASSERT_EQ(app->ndbLogs.size(), 2u);
    EXPECT_EQ(qm::momentDateTime(app->ndbLogs[1]->timestamp).time(), QTime(0, 5));
    EXPECT_EQ(w->cell(0, 15), "Y");

    // Cancel logs nothing.
    w->Listbox1_ContextualMenuAction(4);
    d = qobject_cast<NdbLogDateWindow*>(app->existingWindow(QStringLiteral("NdbLogDateWindow")));
    ASSERT_TRUE(d);
    d->PushButtonCancel->click();
    EXPECT_EQ(app->ndbLogs.size(), 2u);

    // The list closed before OK: the chosen beacon is logged all the same.
    w->Listbox1_ContextualMenuAction(4);
    d = qobject_cast<NdbLogDateWindow*>(app->existingWindow(QStringLiteral("NdbLogDateWindow")));
    ASSERT_TRUE(d);
    open<NDBLogsWindow>("NDBLogsWindow");   // not the last window: closing it does not quit
    // The list window may go away while the dialog is open, so pressing OK must not need it to
    // save the log.
    w->close();
    d->PushButtonOK->click();
    ASSERT_EQ(app->ndbLogs.size(), 3u);
    EXPECT_TRUE(logMatches(*app->ndbLogs[2], *abc));
    // Each save rewrites the whole file, so the third one leaves exactly one line for each of the
    // three logs.
    EXPECT_EQ(logFile().count('\n'), 3);
}

// ---------------------------------------------------------------- log list

TEST_F(BeaconWindows, LogListRowsDeleteAndCopy)
{
    const auto abc = add("ABC", 356);
    const auto xyz = add("XYZ", 350.0001);
    addLog(*abc, qm::momentOf(QDate(2024, 1, 15), QTime(7, 5)));
    addLog(*abc, qm::momentOf(QDate(2024, 1, 16), QTime(8, 0)));
    addLog(*abc, qm::momentOf(QDate(2024, 1, 17), QTime(9, 0)));
    // A copy with a frequency 0.0001 kHz away gives a log whose keys belong to no beacon, because
    // frequencies must be exactly equal.
    NDBClass other = *xyz;
    other.khz = 350;
    addLog(other, 0);
    app->ndbLogs[1]->id = QStringLiteral("abc");
    auto* w = open<NDBLogsWindow>("NDBLogsWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "NDB Beacon Logs");
    EXPECT_EQ(column(w->Listbox1, 11), (QStringList{"New", "", ""}));
    EXPECT_EQ(column(w->Listbox1, 10), (QStringList{"0", "1", "2"}));
    // The log without a beacon gets no row and is not counted here: the value is 3 while the app
    // holds 4 logs.
    EXPECT_EQ(w->lastNumberOfLogs, 3);

    // Copy of two selected rows.
    for (int r : {0, 2})
        w->Listbox1->selectionModel()->select(w->Listbox1->model()->index(r, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    app->dispatchMenu(QStringLiteral("EditCopyFormattedText"));
    const QString d15 = qm::dateFieldText(QDate(2024, 1, 15)), d17 = qm::dateFieldText(QDate(2024, 1, 17));
    // Pads a text to its column and leaves a longer one whole, so the expected text also holds
    // where the machine's date format is longer than 1/15/2024.
    auto fit = [](QString s, int n) { return s.size() < n ? s + QString(n - s.size(), u' ') : s; };
    const QString expected = fit("Date and Time", 16) + fit("kHz", 8) + fit("Call", 8) + fit("City", 40) +
                             fit("State", 6) + fit("ITU", 10) + fit("km", 10) + "\n" + fit("0705 " + d15 + " ", 16) +
                             fit("356", 8) + fit("ABC", 8) + QString(40, u' ') + fit("ON", 6) + fit("CAN", 10) +
                             fit("427", 10) + " (New)\n" + fit("0900 " + d17 + " ", 16) + fit("356", 8) +
                             fit("ABC", 8) + QString(40, u' ') + fit("ON", 6) + fit("CAN", 10) + fit("427", 10) + "\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    // Delete the second row: the box, then memory and file without it.
    QMenu menu;
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, 5, rowPoint(w->Listbox1, 1).y()));
    w->Listbox1_ContextualMenuAction(3);
    // The box quotes the identifier as the log has it, abc, not the beacon's ABC, so the user sees
    // the very entry that will go.
    EXPECT_EQ(platform.messages, QStringList{"delete 1 356 abc     1"});
    ASSERT_EQ(app->ndbLogs.size(), 3u);
    // The numbers are given anew from the places in the shortened list: the log that was number 2
    // is now number 1.
    EXPECT_EQ(column(w->Listbox1, 10), (QStringList{"0", "1"}));
    // Three lines remain with only two rows shown, because the log without a beacon is saved like
    // any other. Deleting from the shown rows alone would lose it.
    EXPECT_EQ(logFile().count('\n'), 3);
    // Memory is emptied before reading, so the three logs can only come from the file.
    app->ndbLogs.clear();
    app->ReadNDBLogs();
    EXPECT_EQ(app->ndbLogs.size(), 3u);

    // A log added elsewhere shows at the next 2-second tick.
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 2000);
    addLog(*abc, qm::momentOf(QDate(2024, 1, 18), QTime(10, 0)));
    // The wait runs the event loop, without which the timer could not fire. Two rows were left
    // after the deletion and the new log makes three.
    EXPECT_TRUE(rigtest::waitUntil([&] { return w->Listbox1->model()->rowCount() == 3; }));
}

// A rebuild of thousands of logs makes the cells of the rows the list shows,
// not of every log (with thousands of logs, making them all was most of the
// rebuild), keeps the rows in log order, and shows the last log.
TEST_F(BeaconWindows, LogListMakesOnlyTheRowsItShows)
{
    const auto abc = add("ABC", 356);
    const auto xyz = add("XYZ", 350);
    const int logs = 5000;
    // Odd days log ABC and even days XYZ, so rows 0 and 1 are the first logs of their beacons and
    // row 2 is already the second log of ABC.
    for (int day = 1; day <= logs; ++day)
        addLog(day % 2 ? *abc : *xyz, qm::momentOf(QDate(2000, 1, 1).addDays(day), QTime(7, 5)));
    auto* w = open<NDBLogsWindow>("NDBLogsWindow");
    ASSERT_TRUE(w);
    // Cells are made when the list is painted, so the pending events must run before the count is
    // read.
    QCoreApplication::processEvents();
    const int madeAtOpening = w->rowsMade();
    w->UpdateLogs();
    QCoreApplication::processEvents();
    // The limit is loose on purpose: far more than the rows that fit in the window, and far fewer
    // than 5000.
    EXPECT_LT(madeAtOpening, 200);
    EXPECT_LT(w->rowsMade() - madeAtOpening, 200);
    ASSERT_EQ(w->Listbox1->model()->rowCount(), logs);
    // Asking for a cell may itself make a row, so these checks come after both counts have been
    // compared.
    for (int r : {0, 1, logs / 2, logs - 1})
        EXPECT_EQ(w->cell(r, qm::ndb::kLogIndexColumn), QString::number(r)) << r;
    EXPECT_EQ(w->cell(0, 11), "New");
    EXPECT_EQ(w->cell(2, 11), "");
    // The last row must lie wholly inside the visible part, which shows that the list has scrolled
    // to its end.
    const QRect last = w->Listbox1->visualRect(w->Listbox1->model()->index(logs - 1, 0));
    EXPECT_TRUE(w->Listbox1->viewport()->rect().contains(last));
}

// Rows are made as they are first shown: a row first shown after a change of
// home is still measured from the home its listing was built with, so the km
// and bearing columns and their sort hold one home; the next rebuild takes
// the new one for every row.
TEST_F(BeaconWindows, LogListMeasuresEveryRowFromTheHomeItWasBuiltWith)
{
    const auto abc = add("ABC", 356);
    const int logs = 3000;
    for (int day = 1; day <= logs; ++day)
        addLog(*abc, qm::momentOf(QDate(2000, 1, 1).addDays(day), QTime(7, 5)));
    auto* w = open<NDBLogsWindow>("NDBLogsWindow");
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    // These values come from the old home and have to be read before it is moved.
    const QString km = w->cell(logs - 1, 8), deg = w->cell(logs - 1, 9);
    EXPECT_EQ(km, "427");

    app->myLat = -33.9;
    app->myLong = 151.2;
    const int made = w->rowsMade();
    // The row in the middle is far from the end the list shows, so its cells are made only now,
    // after the move. Reading the app's present home at this point would mix two homes in one
    // column.
    EXPECT_EQ(w->cell(logs / 2, 8), km);
    EXPECT_EQ(w->cell(logs / 2, 9), deg);
    EXPECT_EQ(w->rowsMade(), made + 1);   // that row was never shown before
    auto kmShown = [&] {
        const QStringList all = column(w->Listbox1, 8);
        return QSet<QString>(all.begin(), all.end());
    };
    w->Listbox1->model()->sort(8);
    // Reading the column makes every remaining row, and a set with a single value proves that none
    // of them was measured from the new home.
    EXPECT_EQ(kmShown(), QSet<QString>{km});

    w->UpdateLogs();
    const QString fromNewHome = w->cell(0, 8);
    EXPECT_NE(fromNewHome, km);
    EXPECT_EQ(kmShown(), QSet<QString>{fromNewHome});
}

// ---------------------------------------------------------------- log map

TEST_F(BeaconWindows, MapPansZoomsAndDrawsTheChosenDays)
{
    app->myLat = 40;
    app->myLong = -75;
    // The scale is the width of 360 degrees in pixels, so 36000 gives 100 pixels to a degree. The
    // beacons one degree west and east of the home lie 100 pixels from the centre, well inside the
    // picture.
    app->prefsAMZoom = 36000;
    const auto a = add("AAA", 356, "FN20AA");   // 40 N, 76 W
    const auto b = add("BBB", 357, "FN30AA");   // 40 N, 74 W
    addLog(*a, qm::momentOf(QDate(2024, 1, 15), QTime(12, 0)));
    // Midnight at the start of the 16th is also the end of a range that holds only the 15th, so
    // this log tests that the end itself is left out.
    addLog(*b, qm::momentOf(QDate(2024, 1, 16), QTime(0, 0)));
    auto* w = open<NDBLogsMapWindow>("NDBLogsMapWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mapScale, 36000);
    EXPECT_TRUE(platform.messages.isEmpty());

    const int W = 704, H = 376;
    auto paint = [&] {
        QImage canvas(W, H, QImage::Format_RGB32);
        QPainter g(&canvas);
        w->Canvas1_Paint(g, W, H);
        return canvas;
    };
    // Works out the dot's place from the window's present centre and scale. For AAA, 104 degrees
    // from the left edge is 10400, less the offset of 10500 - 352 = 10148, which gives x = 252.
    // Only pure red counts, so no other colour of the map is taken for a beacon.
    auto redAt = [&](const QImage& img, const NDBClass& beacon) {
        qm::ndb::MapFrame f;
        f.scale = w->mapScale;
        f.offsetX = (180 + w->centerLon) * w->mapScale / 360 - W / 2.0;
        f.offsetY = H / 2.0 + qm::geo::MercatorOrdinate(w->centerLat) * w->mapScale / 6.2831854;
        double lon = 0, lat = 0;
        Grid::PosFromGrid(beacon.gridSquare, lon, lat);
        const QPointF p = mapPoint(f, lat, lon);
        return img.pixelColor(int(p.x()), int(p.y())) == QColor(255, 0, 0);
    };

    QImage img = paint();
    // The home dot's left top lies 2 pixels above and left of the centre.
    int minX = W, minY = H;
    // Finds the smallest x and y among the pixels in the home dot's colour, which is the corner of
    // the box around the dot, here 350 and 186.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (img.pixelColor(x, y) == QColor(0, 165, 0)) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    EXPECT_EQ(minX, W / 2 - 2);
    EXPECT_EQ(minY, H / 2 - 2);
    EXPECT_TRUE(redAt(img, *a));
    EXPECT_TRUE(redAt(img, *b));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));   // the frame

    w->TextFieldDateRange->setText(qm::dateFieldText(QDate(2024, 1, 15)));
    img = paint();
    EXPECT_TRUE(redAt(img, *a));
    EXPECT_FALSE(redAt(img, *b));
    w->TextFieldDateRange->setText(qm::dateFieldText(QDate(2024, 1, 14)) + "-" + qm::dateFieldText(QDate(2024, 1, 16)));
    img = paint();
    EXPECT_TRUE(redAt(img, *a));
    EXPECT_FALSE(redAt(img, *b));   // the end day is left out
    EXPECT_EQ(w->LabelRangeNote->text(), QString());

    // A text without a date keeps the range drawn; leaving the field refuses it.
    const QString good = w->TextFieldDateRange->text();
    w->TextFieldDateRange->selectAll();
    // The text is put in as an edit in place of the selection. While it stands there no message
    // appears, since a half-typed date is normal; the refusal waits until the field is left.
    w->TextFieldDateRange->insert(QStringLiteral("abc"));   // typed
    img = paint();
    EXPECT_TRUE(redAt(img, *a));
    EXPECT_FALSE(redAt(img, *b));
    EXPECT_TRUE(platform.messages.isEmpty());
    emit w->TextFieldDateRange->editingFinished();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Date Range: \"abc\" is not a date.")) << platform.messages[0].toStdString();
    EXPECT_EQ(w->TextFieldDateRange->text(), good);
    platform.messages.clear();
    // An end before the start draws no beacon and says why.
    w->TextFieldDateRange->setText(qm::dateFieldText(QDate(2024, 1, 17)) + "-" + qm::dateFieldText(QDate(2024, 1, 14)));
    img = paint();
    EXPECT_FALSE(redAt(img, *a));
    EXPECT_FALSE(redAt(img, *b));
    EXPECT_TRUE(w->LabelRangeNote->text().startsWith("No log can fall in this range")) << w->LabelRangeNote->text().toStdString();
    // Both sides are readable dates, so leaving the field raises no message and the note under the
    // range is the only answer.
    emit w->TextFieldDateRange->editingFinished();
    EXPECT_TRUE(platform.messages.isEmpty());
    w->TextFieldDateRange->clear();   // empty: every log again
    img = paint();
    EXPECT_TRUE(redAt(img, *a));
    EXPECT_TRUE(redAt(img, *b));
    EXPECT_EQ(w->LabelRangeNote->text(), QString());

    // A 100-pixel drag at 100 pixels per degree moves the centre 1 degree.
    w->Canvas1_MouseDown(300, 200);
    w->Canvas1_MouseDrag(350, 200);
    w->Canvas1_MouseDrag(400, 300);
    // The map moves with the mouse, so the centre goes the other way: 100 pixels right takes it
    // from -75 to -76, and 100 pixels down takes it from 40 to 41. The second drag event must add
    // only its own part, or count from the button press.
    EXPECT_DOUBLE_EQ(w->centerLon, -76);
    EXPECT_DOUBLE_EQ(w->centerLat, 41);
    w->ZoomInButton->click();
    w->ZoomOutButton->click();
    // Zooming in and out must undo each other; the small tolerance allows for rounding in the two
    // steps.
    EXPECT_NEAR(w->mapScale, 36000, 1e-9);

    // Copy Image after a resize: the picture has the canvas's new size.
    w->resize(w->width() + 100, w->height() + 50);
    // The picture follows the canvas only after the resize has been handled, so the copy has to
    // wait for it.
    ASSERT_TRUE(rigtest::waitUntil([&] { return w->mapPic.size() == w->Canvas1->size(); }));
    app->dispatchMenu(QStringLiteral("EditCopyImage"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->Canvas1->size());
}

TEST_F(BeaconWindows, MapWithoutBeaconsSaysSo)
{
    auto* w = open<NDBLogsMapWindow>("NDBLogsMapWindow");
    ASSERT_TRUE(w);
    // The message may come after the window has opened, so the test waits for it and only then
    // compares the text.
    EXPECT_TRUE(rigtest::waitUntil([&] { return !platform.messages.isEmpty(); }));
    EXPECT_EQ(platform.messages, QStringList{kNoBeaconsMessage});
    // This test sets no zoom preference, so the window starts with its own scale.
    EXPECT_EQ(w->mapScale, 30000);
}
