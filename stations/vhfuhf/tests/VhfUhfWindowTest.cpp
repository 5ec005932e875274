// The search and update windows as a user meets them: a database made by
// the loader, searches, heading sorts, the column menu, tuning over a local
// TCP receiver peer, and whole update runs against a local FTP server.
#include "LicenceFixtures.h"
#include "app/ui/App.h"
#include "base/core/BackgroundLoad.h"
#include "base/core/Paths.h"
#include "base/net/Transfer.h"
#include "base/ui/RowListModel.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "radio/core/RigControlClass.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/ui/FCCVhfUhfUpdateWindow.h"
#include "stations/vhfuhf/ui/VhfUhfWindow.h"
#include "stations/vhfuhf/ui/VhfUhfWindows.h"
#include "stations/ui/FCCUpdateWindow.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MeasuredRows.h"
#include "tests/support/SyscallShim.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <mutex>

using namespace qm::vhfuhf;
using namespace vhfuhftest;
using qm::test::waitFor;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class VhfUhfWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<qm::test::TestRoot>();
        root->writeServices({{"licence-archives", ftp.url("")}, {"broadcast-station-database", http.url()}});
        app->myLat = 40;
        app->myLong = -75;
        app->myMilesRadius = 50;
        registerVhfUhfWindows();
        registerStationUpdateWindows();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QmWindow*>(w))
                w->close();
        flush();
        app->resetForTest();
        root.reset();
    }
    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A database as the loader makes it from the fixture, plus rows of our own.
    void makeDatabase(const QStringList& extraRows = {})
    {
        const QString data = qm::Paths::appDataFolder();
        QDir().mkpath(data);
        ASSERT_TRUE(copyFolder(fixtures() + "/l_LMpriv", data + "/l_LMpriv"));
        ASSERT_TRUE(createDatabaseFile(databasePath(), nullptr));
        AddRecordsToDbThreadClass loader({});
        loader.dataFolder = data;
        loader.databaseFile = databasePath();
        loader.dbToProcess = {"l_LMpriv"};
        loader.myLat = 40;
        loader.myLong = -75;
        loader.myMilesRadius = 50;
        loader.Event_Run();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(databasePath()).constData(), &db);
        for (const QString& r : extraRows)
            sqlite3_exec(db, ("INSERT INTO Frequencies (Callsign, Mhz, Elevation, Latitude, Longitude) VALUES (" + r + ")")
                                 .toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    VhfUhfWindow* search() { return qobject_cast<VhfUhfWindow*>(app->showWindow("VhfUhfWindow")); }
    FCCVhfUhfUpdateWindow* update() { return qobject_cast<FCCVhfUhfUpdateWindow*>(app->showWindow("FCCVhfUhfUpdateWindow")); }
    static void tick(const std::vector<int>& categories)
    {
        for (int i = 0; i < 8; ++i)
            qm::App()->prefsVhfUhfTypes[size_t(i)] = std::find(categories.begin(), categories.end(), i) != categories.end();
    }
    static QStringList lines(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static QStringList column(VhfUhfWindow* w, int c)
    {
        QStringList out;
        for (int r = 0; r < w->results->rowCount(); ++r)
            out << w->results->index(r, c).data().toString();
        return out;
    }
    static void find(VhfUhfWindow* w, const QString& a, const QString& b)
    {
        w->TextFieldFreq1->setText(a);
        w->TextFieldFreq2->setText(b);
        w->PushButtonSearch->click();
        EXPECT_TRUE(waitFor([w] { return !w->searching(); })) << "the search never ended";
    }

    ::App* app = nullptr;
    qm::FakePlatform platform;
    qm::test::FtpServer ftp;
    qm::test::HttpServer http;
    std::unique_ptr<qm::test::TestRoot> root;
};

} // namespace

TEST_F(VhfUhfWindowTest, OpensSearchesAndSorts)
{
    makeDatabase({"'WQ9', 9.5, 0, 39, -75", "'WQ10', 10, 0, 39, -70"});
    VhfUhfWindow* w = search();
    ASSERT_TRUE(w);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(w->windowTitle().startsWith("VHF / UHF FCC Database    Updated: ")) << w->windowTitle().toStdString();
    EXPECT_EQ(w->columnWidthText, "80,80,80,3*,50,2*,2*,50,60,70,70,50");
    EXPECT_EQ(w->results->rowCount(), 0);   // opening runs no search
    // Entity, City and County share what the fixed columns leave, 3 : 2 : 2.
    QHeaderView* heads = w->ListboxResults->header();
    EXPECT_FALSE(w->ListboxResults->isColumnHidden(5));
    EXPECT_EQ(heads->sectionSize(0), 80);
    EXPECT_GT(heads->sectionSize(3), heads->sectionSize(5));
    EXPECT_GT(heads->sectionSize(5), 50);

    find(w, "146.52", "");
    EXPECT_EQ(column(w, 1), (QStringList{"146.5190", "146.5200", "146.5210"}));
    EXPECT_EQ(column(w, 3), (QStringList{"First Name Co", "Dog's Hill Radio", "Dog's Hill Radio"}));
    find(w, "160", "150");
    EXPECT_EQ(w->results->rowCount(), 0);

    // Headings of number columns sort by value; a second click on one
    // sorts the other way.
    find(w, "9", "11");
    QHeaderView* h = w->ListboxResults->header();
    auto click = [h](int c) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
    };
    click(10);
    EXPECT_EQ(column(w, 10), (QStringList{"-75.0000", "-70.0000"}));
    click(1);
    EXPECT_EQ(column(w, 1), (QStringList{"9.5000", "10.0000"}));
    click(1);
    EXPECT_EQ(column(w, 1), (QStringList{"10.0000", "9.5000"}));

    // Order "Miles" searches again; the row without a position comes first.
    find(w, "140", "470");
    w->PopupMenuSortBy->setCurrentIndex(7);
    ASSERT_TRUE(waitFor([w] { return !w->searching(); }));
    QStringList miles = column(w, 11);
    EXPECT_EQ(miles.first(), "");
    EXPECT_EQ(miles.mid(1), (QStringList{"7", "12", "15", "26", "32", "103"}));
    // The Miles heading shows that order, so a click on it reverses it.
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 11);
    click(11);
    miles = column(w, 11);
    EXPECT_EQ(miles.first(), "103");
    EXPECT_EQ(miles.last(), "");

    // A field with no number is refused, naming it; the list stays.
    find(w, "abc", "");
    EXPECT_EQ(platform.messages.last(), "The first \"Freq:\" field holds no number of MHz.");
    EXPECT_EQ(w->results->rowCount(), 7);

    // A search on a machine out of memory says so; the list stays.
    const qsizetype said = platform.messages.size();
    {
        qm::test::FailBigAllocations outOfMemory(512);
        find(w, "140", "470");
    }
    ASSERT_TRUE(waitFor([&] { return platform.messages.size() > said; }));
    EXPECT_EQ(platform.messages.last(), "The search stopped: there is not enough memory.");
    EXPECT_EQ(w->results->rowCount(), 7);
}

TEST_F(VhfUhfWindowTest, ColumnMenuAndAMissingDatabase)
{
    app->prefsVhfUhfDisplayColumn[3] = false;   // every opening shows all columns again
    VhfUhfWindow* w = search();
    EXPECT_TRUE(waitFor([&] { return !platform.messages.isEmpty(); }));
    EXPECT_EQ(platform.messages, QStringList{"Database file not found vhfuhf.sqlite. Please press the Update Database button to create it."});
    EXPECT_EQ(w->windowTitle(), "VHF / UHF FCC Database");
    w->PushButtonSearch->click();   // no database: nothing happens
    EXPECT_FALSE(w->searching());
    EXPECT_EQ(w->results->rowCount(), 0);

    QMenu menu;
    EXPECT_TRUE(w->ListboxResults_ConstructContextualMenu(&menu));
    ASSERT_EQ(menu.actions().size(), 12);
    EXPECT_EQ(menu.actions()[8]->text(), "Elevation");
    EXPECT_TRUE(menu.actions()[3]->isChecked());
    w->ListboxResults_ContextualMenuAction(3);
    EXPECT_EQ(w->columnWidthText, "80,80,80,0,50,2*,2*,50,60,70,70,50");
    EXPECT_TRUE(w->ListboxResults->isColumnHidden(3));
    EXPECT_FALSE(app->prefsVhfUhfDisplayColumn[3]);
    for (int i = 0; i < 12; ++i)
        if (i != 3)
            w->ListboxResults_ContextualMenuAction(i);
    EXPECT_EQ(w->columnWidthText, "0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(VhfUhfWindowTest, AClickTunesTheReceiver)
{
    rigtest::SdrTcpPeer peer;
    auto rig = rigtest::testRig();
    app->rigControl = rig;
    rig->prefSdrDxMode = 1;
    rig->prefsSdrDxTcpPort = peer.port();
    rig->InitSdrDxInterface();
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));

    makeDatabase();
    VhfUhfWindow* w = search();
    find(w, "146.52", "146.52");
    ASSERT_EQ(w->results->rowCount(), 1);
    const QModelIndex cell = w->results->index(0, 5);
    emit w->ListboxResults->clicked(cell);
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.received.contains("ofreq:"); }));
    EXPECT_TRUE(peer.received.contains(QByteArray("ofreq:146520000") + '\0')) << peer.received.toStdString();
}

TEST_F(VhfUhfWindowTest, AnUpdateRunFromTheWindow)
{
    ftp.serve("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
    ftp.serve("/pub/uls/complete/l_paging.zip", readFile(fixtures() + "/l_paging.zip"));
    for (int i = 0; i < 8; ++i)
        app->prefsVhfUhfTypes[size_t(i)] = (i == 2 || i == 4);
    VhfUhfWindow* s = search();
    platform.messages.clear();
    s->PushButton1->click();
    auto* u = qobject_cast<FCCVhfUhfUpdateWindow*>(app->existingWindow("FCCVhfUhfUpdateWindow"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->TextFieldMiles->text(), "50");
    EXPECT_TRUE(u->CheckBoxType[2]->isChecked());
    EXPECT_FALSE(u->CheckBoxType[0]->isChecked());
    EXPECT_FALSE(u->PushButtonClose->isEnabled());

    // Positions that cannot be are refused, naming the field.
    struct Bad { const char* lat; const char* lon; const char* miles; const char* message; } bad[] = {
        {"91", "-75", "50", "Latitude must lie from -90 to 90."},
        {"40", "-181", "50", "Longitude must lie from -180 to 180."},
        {"40", "-75", "0", "Miles radius must be more than 0."},
        {"north", "-75", "50", "Latitude holds no number."},
    };
    for (const Bad& b : bad) {
        u->TextFieldLat->setText(b.lat);
        u->TextFieldLon->setText(b.lon);
        u->TextFieldMiles->setText(b.miles);
        u->PushButtonDownload->click();
        EXPECT_EQ(platform.messages.last(), b.message);
        EXPECT_TRUE(u->PushButtonDownload->isEnabled());
    }
    EXPECT_EQ(u->TextFieldLat->text(), "40");   // a field holding no number gets its old value back
    EXPECT_EQ(u->CheckBoxType[1]->text(), "BRS && EBS");
    u->TextFieldLat->setText("40");
    u->TextFieldLon->setText("-75");
    u->TextFieldMiles->setText("15000");
    u->PushButtonDownload->click();
    EXPECT_EQ(app->myMilesRadius, 12000);
    EXPECT_FALSE(u->PushButtonDownload->isEnabled());
    ASSERT_TRUE(waitFor([&] { return u->PushButtonClose->isEnabled(); }));
    EXPECT_EQ(u->run->loaderFolders(), (QStringList{"l_LMpriv", "l_paging"}));
    EXPECT_EQ(u->List->item(u->List->count() - 1)->text(), "Done creating database");
    EXPECT_EQ(u->List->item(u->List->count() - 2)->text(), "All Done");
    EXPECT_EQ(u->LabelStatus->text(), "Done with files");
    EXPECT_TRUE(u->bar->isHidden());
    EXPECT_TRUE(s->windowTitle().contains("Updated: "));
    find(s, "152.48", "");
    EXPECT_EQ(column(s, 0), QStringList{"WPG201"});
    u->PushButtonClose->click();
    flush();
    EXPECT_FALSE(app->existingWindow("FCCVhfUhfUpdateWindow"));
}

// A failed download says so in the status line, hides the bar, gives up the
// shared status and lets Download start another run, which goes through.
TEST_F(VhfUhfWindowTest, AFailedDownloadEnablesCloseAndKeepsTheDatabase)
{
    makeDatabase();
    const QByteArray before = readFile(databasePath());
    for (int i = 0; i < 8; ++i)
        app->prefsVhfUhfTypes[size_t(i)] = (i == 2);
    auto* u = qobject_cast<FCCVhfUhfUpdateWindow*>(app->showWindow("FCCVhfUhfUpdateWindow"));
    u->PushButtonDownload->click();   // nothing on the server: 550
    ASSERT_TRUE(waitFor([&] { return u->PushButtonClose->isEnabled(); }));
    const QStringList failed = lines(u->List);
    EXPECT_FALSE(failed.filter(QRegularExpression("^Download of l_LMpriv.zip failed: ")).isEmpty()) << failed.join('\n').toStdString();
    EXPECT_FALSE(failed.contains("Done creating database"));
    EXPECT_EQ(readFile(databasePath()), before);
    EXPECT_EQ(u->LabelStatus->text(), "Download of l_LMpriv.zip failed; the old database stays in use.");
    EXPECT_TRUE(u->bar->isHidden());
    EXPECT_EQ(app->dbProcessOwner.holder(), QString());
    ASSERT_TRUE(u->PushButtonDownload->isEnabled());

    ftp.serve("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
    u->PushButtonDownload->click();
    EXPECT_FALSE(u->PushButtonDownload->isEnabled());
    EXPECT_FALSE(u->PushButtonClose->isEnabled());
    ASSERT_TRUE(waitFor([&] { return u->PushButtonClose->isEnabled(); }));
    EXPECT_EQ(lines(u->List).last(), "Done creating database") << lines(u->List).join('\n').toStdString();
    EXPECT_EQ(u->LabelStatus->text(), "Done with files");
    EXPECT_FALSE(u->PushButtonDownload->isEnabled());
}

TEST_F(VhfUhfWindowTest, ChoicesAndTheFolderButton)
{
    auto* u = qobject_cast<FCCVhfUhfUpdateWindow*>(app->showWindow("FCCVhfUhfUpdateWindow"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->windowTitle(), "Update FCC VHF / UHF Files");
    EXPECT_TRUE(u->List->isHidden());
    EXPECT_EQ(u->LabelStatus->text(), "Note: The download files are large, and can take several minutes to process");
    // A box changed without a run stays chosen for the next opening.
    u->CheckBoxType[5]->setChecked(true);
    EXPECT_TRUE(app->prefsVhfUhfTypes[5]);
    u->PushButtonGotoFolder->click();   // works before any run, making the folder
    EXPECT_EQ(platform.revealed, QStringList{qm::Paths::appDataFolder()});
    EXPECT_TRUE(QFileInfo(qm::Paths::appDataFolder()).isDir());
    u->close();
    flush();
    u = qobject_cast<FCCVhfUhfUpdateWindow*>(app->showWindow("FCCVhfUhfUpdateWindow"));
    EXPECT_TRUE(u->CheckBoxType[5]->isChecked());
}

TEST_F(VhfUhfWindowTest, DownloadWithNothingTickedChangesNothing)
{
    makeDatabase();
    const QByteArray before = readFile(databasePath());
    tick({});
    FCCVhfUhfUpdateWindow* u = update();
    u->PushButtonDownload->click();
    EXPECT_FALSE(u->run);
    EXPECT_FALSE(u->List->isHidden());
    EXPECT_EQ(lines(u->List), QStringList{"No category is ticked; nothing was changed."});
    EXPECT_TRUE(u->PushButtonDownload->isEnabled());
    EXPECT_FALSE(u->CheckBoxType[2]->isHidden());   // the choice can still be made
    // Whatever the click might have started on a worker has ended.
    ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    flush();
    EXPECT_EQ(readFile(databasePath()), before);
    EXPECT_TRUE(ftp.requests().empty());
}

// A long run's list (a line a second for as long as a download runs) takes
// each new line without measuring the rows it holds again, and shows that
// line at once.
TEST_F(VhfUhfWindowTest, ANewLineInALongListMeasuresOnlyThatLine)
{
    tick({});
    FCCVhfUhfUpdateWindow* u = update();
    qm::test::MeasuredRows measured;
    QListWidget* list = u->List;
    list->setStyle(&measured);
    u->PushButtonDownload->click();   // the list shows with its first line
    QStringList earlier;
    for (int i = 0; i < 5000; ++i)
        earlier << QStringLiteral("%1 of 734003200 bytes downloaded").arg(i * 146800);
    list->addItems(earlier);
    ASSERT_TRUE(waitFor([&] { return list->visualItemRect(list->item(list->count() - 1)).isValid(); }));
    measured.rows = 0;
    u->PushButtonDownload->click();
    EXPECT_LE(measured.rows, 8);
    ASSERT_EQ(list->count(), 5002);
    EXPECT_EQ(list->item(5001)->text(), "No category is ticked; nothing was changed.");
    const QRect last = list->visualItemRect(list->item(5001));
    EXPECT_TRUE(last.isValid() && list->viewport()->rect().contains(last));
    u->close();
    flush();
}

TEST_F(VhfUhfWindowTest, ClosingDuringADownloadLeavesNoPartFile)
{
    ftp.serveStall("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
    tick({2});
    FCCVhfUhfUpdateWindow* u = update();
    u->PushButtonDownload->click();
    const QString archive = qm::Paths::appDataFile("l_LMpriv.zip");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(archive + ".part"); }));
    u->close();
    flush();
    // The transfer's worker removes it as it ends.
    ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    EXPECT_FALSE(QFileInfo::exists(archive + ".part"));
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(VhfUhfWindowTest, TwoUpdatesAtOnceKeepToTheirOwnLists)
{
    // The licence update holds the shared lines while its download stalls.
    ftp.serveStall("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
    http.serveHang("/Bureaus/MB/Databases/cdbs/all-cdbs-files.zip");
    tick({2});
    FCCVhfUhfUpdateWindow* u = update();
    u->PushButtonDownload->click();
    ASSERT_TRUE(waitFor([&] { return lines(u->List).filter("Download started").size() == 1; }));
    auto* f = qobject_cast<FCCUpdateWindow*>(app->showWindow("FCCUpdateWindow"));
    const uint64_t work = qm::backgroundWorkStarted();
    f->PushButtonDownload->click();
    EXPECT_EQ(lines(f->List),
              QStringList{"Update FCC VHF / UHF Files is running; nothing was started. Download again when it has ended."});
    EXPECT_TRUE(f->PushButtonDownload->isEnabled());
    EXPECT_EQ(qm::backgroundWorkStarted(), work) << "the refused update started a transfer";

    // Closed, it gives the lines up; the other update now runs and keeps them.
    u->close();
    flush();
    f->PushButtonDownload->click();
    EXPECT_FALSE(f->PushButtonDownload->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !http.requests().empty(); }));
    u = update();
    u->PushButtonDownload->click();
    EXPECT_FALSE(u->run);
    EXPECT_TRUE(u->PushButtonDownload->isEnabled());
    // A tick of each window takes only its own lines.
    u->Timer2_Action();
    f->Timer1_Action();
    EXPECT_EQ(lines(u->List), QStringList{"Update FCC Files is running; nothing was started. Download again when it has ended."});
    EXPECT_EQ(lines(f->List).filter("Download started").size(), 1);
    EXPECT_TRUE(lines(f->List).filter("l_LMpriv").isEmpty()) << lines(f->List).join('\n').toStdString();
}

// A window whose run has ended shows no other run's lines or progress: the
// FCC window left open after its download failed, while a licence update
// fails or runs to its end. It ticks all through the licence run and once
// more after the run has let the shared status go.
TEST_F(VhfUhfWindowTest, AWindowWhoseRunEndedShowsNoOtherRunsLines)
{
    http.serveStatus("/Bureaus/MB/Databases/cdbs/all-cdbs-files.zip", 404);
    auto* f = qobject_cast<FCCUpdateWindow*>(app->showWindow("FCCUpdateWindow"));
    f->PushButtonDownload->click();
    // Its run has ended once Download is back: its lines are in its list.
    ASSERT_TRUE(waitFor([&] { return f->PushButtonDownload->isEnabled(); }));
    const QStringList fccLines = lines(f->List);
    ASSERT_FALSE(fccLines.isEmpty());

    struct Case {
        const char* name;
        bool served;         // else the download fails (550)
        QStringList last;    // the licence window's last lines
    };
    const Case cases[] = {
        {"failed download", false, {"Download of l_LMpriv.zip failed; the old database stays in use."}},
        {"loaded", true, {"All Done", "Done creating database"}},
    };
    tick({2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.served)
            ftp.serve("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
        FCCVhfUhfUpdateWindow* u = update();
        u->PushButtonDownload->click();
        ASSERT_EQ(app->dbProcessOwner.holder(), "Update FCC VHF / UHF Files");
        // The other window ticks at every turn of the loop, from the lines
        // the click queued on, and once the run has let the status go.
        QElapsedTimer t;
        t.start();
        while (!u->PushButtonClose->isEnabled() && t.elapsed() < qm::test::kWaitMs) {
            f->Timer1_Action();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_TRUE(u->PushButtonClose->isEnabled());
        ASSERT_TRUE(waitFor([&] { return app->dbProcessOwner.holder().isEmpty(); }));
        f->Timer1_Action();
        EXPECT_EQ(lines(f->List), fccLines);
        EXPECT_GT(f->bar->maximum(), 0);   // a maximum of 0 is the busy bar
        const QStringList own = lines(u->List);
        EXPECT_EQ(own.mid(own.size() - c.last.size()), c.last) << own.join('\n').toStdString();
        u->close();
        flush();
    }
}

// A licence window closed while its run unpacks leaves no line behind for
// the next update's window: the unpacking's last line comes after the
// window took its lines.
TEST_F(VhfUhfWindowTest, ClosedWhileUnpackingLeavesNoLinesBehind)
{
    namespace shim = qm::test::shim;
    shim::ResetAtEnd resetShim;
    ftp.serve("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
    tick({2});
    // The move out of the unpacking folder waits until the window has
    // closed (taking its lines), then fails with a line of its own.
    auto hold = qm::test::holdRename(".unpacking/", EIO);
    FCCVhfUhfUpdateWindow* u = update();
    u->PushButtonDownload->click();
    ASSERT_TRUE(waitFor([&] { return hold->held(); }));
    u->close();
    flush();
    hold->release();
    // The worker keeps the update until it has ended.
    ASSERT_TRUE(waitFor([&] { return app->dbProcessOwner.holder().isEmpty(); }));
    shim::reset();

    http.serveHang("/Bureaus/MB/Databases/cdbs/all-cdbs-files.zip");
    auto* f = qobject_cast<FCCUpdateWindow*>(app->showWindow("FCCUpdateWindow"));
    f->PushButtonDownload->click();
    f->Timer1_Action();
    EXPECT_EQ(lines(f->List),
              QStringList{"Download started " + QDir::toNativeSeparators(qm::Paths::appDataFile("all-cdbs-files.zip"))});
}

// Closed while its worker unpacks, the window goes at once. The worker ends
// on its own and keeps the update until it has, so the next window starts
// nothing under its files; the old database stays whole and in use.
TEST_F(VhfUhfWindowTest, ClosedWhileUnpackingGoesAtOnceAndTheNextUpdateWaitsItsTurn)
{
    qm::test::shim::ResetAtEnd resetShim;
    makeDatabase();
    const QByteArray before = readFile(databasePath());
    ftp.serve("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/l_LMpriv.zip"));
    tick({2});
    auto hold = qm::test::holdRename(".unpacking/");
    FCCVhfUhfUpdateWindow* u = update();
    u->PushButtonDownload->click();
    ASSERT_TRUE(waitFor([&] { return hold->held(); }));
    u->close();
    flush();
    EXPECT_TRUE(hold->stillHeld()) << "closing waited for the unpacking";
    EXPECT_FALSE(app->existingWindow("FCCVhfUhfUpdateWindow"));

    u = update();
    u->PushButtonDownload->click();
    EXPECT_FALSE(u->run);
    EXPECT_EQ(lines(u->List),
              QStringList{"Update FCC VHF / UHF Files is running; nothing was started. Download again when it has ended."});
    EXPECT_EQ(ftp.requests().size(), 1u);
    VhfUhfWindow* s = search();
    find(s, "146.52", "");
    EXPECT_EQ(s->results->rowCount(), 3);
    EXPECT_EQ(readFile(databasePath()), before);

    hold->release();
    ASSERT_TRUE(waitFor([&] { return app->dbProcessOwner.holder().isEmpty(); }));
    EXPECT_EQ(readFile(databasePath()), before);
    u->PushButtonDownload->click();
    ASSERT_TRUE(u->run);
    ASSERT_TRUE(waitFor([&] { return u->PushButtonClose->isEnabled(); }));
    EXPECT_EQ(lines(u->List).last(), "Done creating database") << lines(u->List).join('\n').toStdString();
}

// The search runs on a connection of its own. When that does not open, the
// search says so, naming the file and what SQLite said; the rows shown stay.
TEST_F(VhfUhfWindowTest, ASearchWhoseConnectionDoesNotOpenSaysWhy)
{
    makeDatabase();
    VhfUhfWindow* w = search();
    find(w, "146.52", "");
    ASSERT_EQ(w->results->rowCount(), 3);
    struct Case {
        const char* name;
        QByteArray file;   // empty: none
        const char* said;
    } cases[] = {
        {"no database", QByteArray(4096, 'x'), "file is not a database"},
        {"removed", {}, "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window's own connection keeps the file it opened.
        QFile::remove(databasePath());
        if (!c.file.isEmpty()) {
            QFile f(databasePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        platform.messages.clear();
        find(w, "146.52", "");
        ASSERT_TRUE(waitFor([&] { return !platform.messages.isEmpty(); }));
        EXPECT_EQ(platform.messages, QStringList{QString("The search could not run: could not open the database file %1 (%2).")
                                                     .arg(QDir::toNativeSeparators(databasePath()), c.said)});
        EXPECT_EQ(w->results->rowCount(), 3);
    }
}
