// The update window end to end, offscreen, against a local HTTP server: the
// download of the fixture archive, the unpacking and parse run on the worker,
// the reload of open station windows, and every way an update can fail
// without touching the station files, the archive or the time of the last
// update.
#include "StubStationWindow.h"
#include "app/ui/App.h"
#include "base/core/BackgroundLoad.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "base/net/FileDownload.h"
#include "base/ui/LineList.h"
#include "stations/core/FccUpdate.h"
#include "stations/core/StationFiles.h"
#include "stations/ui/FCCUpdateWindow.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/HoldGate.h"
#include "tests/support/MeasuredRows.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace qm;
using namespace qm::stations;
using qm::kLineListBatch;
using fcctest::StubStationWindow;
namespace shim = qm::test::shim;

namespace {

QString fixtures() { return QStringLiteral(QM_FCC_FIXTURES); }
QString testZips() { return QStringLiteral(QM_TEST_ZIPS); }
const QString kArchivePath = QString::fromLatin1(kFccArchiveServerPath);

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class FccUpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<test::TestRoot>();
        root->writeServices({{"broadcast-station-database", srv.url()}});
        app->noUpdateCheck = true;
        registerStationUpdateWindows();
        for (const char* cls : {"AMStationsWindow", "FMStationsWindow", "TVStationsWindow"})
            app->registerWindowClass(QString::fromLatin1(cls),
                                     [cls] { return new StubStationWindow(QString::fromLatin1(cls)); });
        StubStationWindow::reloads.clear();
        StubStationWindow::boxOn.clear();
        data = Paths::appDataFolder();
        QDir().mkpath(data);
    }
    void TearDown() override
    {
        app->resetForTest();
        flush();
        root.reset();
    }
    static void flush()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FCCUpdateWindow* open()
    {
        auto* w = dynamic_cast<FCCUpdateWindow*>(app->showWindow(QStringLiteral("FCCUpdateWindow")));
        if (w)
            QObject::connect(w->List->model(), &QAbstractItemModel::rowsInserted, w, [this, w](auto, int first, int last) {
                for (int i = first; i <= last; ++i)
                    lines << w->List->item(i)->text();
            });
        return w;
    }
    // Presses Download and waits until the run has ended: the window closed
    // (a completed update closes it at the tick after its last line), or no
    // transfer or worker runs and the tick that took the run's last lines
    // has let go of the shared status.
    [[nodiscard]] bool download(FCCUpdateWindow* w)
    {
        lines.clear();
        QPointer<FCCUpdateWindow> p(w);
        w->PushButtonDownload->click();
        return test::waitFor([&] {
            return !p
                   || (!p->updating() && !p->allDone.load() && app->messageBuf.isEmpty()
                       && app->dbProcessOwner.holder().isEmpty());
        });
    }
    void putOldFiles()
    {
        for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
            writeBytes(data + "/" + f, QByteArray("old ") + f);
        writeBytes(fccArchivePath(data), "old archive");
        app->prefsLastFccFileUpdate = 123.0;
    }
    void expectOldFiles()
    {
        for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
            EXPECT_EQ(bytesOf(data + "/" + f), QByteArray("old ") + f) << f;
        EXPECT_EQ(app->prefsLastFccFileUpdate, 123.0);
    }

    ::App* app = nullptr;
    FakePlatform platform;
    test::HttpServer srv;
    std::unique_ptr<test::TestRoot> root;
    QString data;
    QStringList lines;
};

} // namespace

TEST_F(FccUpdateWindowTest, OpensInItsFirstStateAndOnce)
{
    FCCUpdateWindow* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Update FCC Files"));
    EXPECT_EQ(w->LabelStatus->text(), QStringLiteral("Note: The download file is large, about 150 MB, click Download to begin"));
    EXPECT_EQ(w->PushButtonDownload->text(), QStringLiteral("Download"));
    EXPECT_EQ(w->bar->maximum(), 100);
    EXPECT_EQ(w->size(), QSize(600, 400));
    EXPECT_EQ(app->showWindow(QStringLiteral("FCCUpdateWindow")), w);
}

TEST_F(FccUpdateWindowTest, DownloadsUnpacksParsesReloadsAndCloses)
{
    srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files.zip");
    writeBytes(data + "/AM-stations.dat", "old");
    QDir().mkpath(data + "/FCC");
    writeBytes(data + "/FCC/kept.txt", "not in the archive");
    for (const char* cls : {"AMStationsWindow", "FMStationsWindow", "TVStationsWindow"})
        app->showWindow(QString::fromLatin1(cls));
    QPointer<FCCUpdateWindow> w = open();
    std::vector<QString> order;
    for (QWidget* x : app->windowList())
        if (auto* q = qobject_cast<QmWindow*>(x); q && q->className() != "FCCUpdateWindow")
            order.push_back(q->className());

    ASSERT_TRUE(download(w));
    EXPECT_TRUE(w.isNull()) << lines.join("\n").toStdString();

    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "Download started " + QDir::toNativeSeparators(fccArchivePath(data)));
    EXPECT_EQ(lines[1], "Headers received 200 " + srv.url(kArchivePath));
    EXPECT_EQ(lines[2], "Download complete");
    EXPECT_EQ(lines[3], "FileCount: 5");
    const QStringList tail = {
        "Parsing FCC Files",       "Reading am_ant_sys.dat",  "Reading am_eng_data.dat",
        "Reading facility.dat",    "Reading fm_eng_data.dat", "Reading dtv_channel_assignments.dat",
        "Done parsing FCC Files",  "Writing AM-stations.dat", "Writing FM-stations.dat",
        "Writing TV-stations.dat",
        "WTVA 700 BALTIMORE md US 39.5 -76.75 38 2 614 500 350 LICEN M ABC BALTIMORE ",
        "WTVB 701 WASHINGTON DC US 0 0 7 0 174 0 0 LICEN M   ",
        "Done parsing FCC Files",
    };
    EXPECT_EQ(lines.mid(lines.size() - tail.size()), tail);
    // Between them, four lines for each of the five entries.
    ASSERT_EQ(lines.size(), 4 + 5 * 4 + tail.size());
    const char* entries[] = {"am_ant_sys.dat", "am_eng_data.dat", "facility.dat", "fm_eng_data.dat",
                             "dtv_channel_assignments.dat"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[4 + 4 * i], QStringLiteral("CurrentFileName: ") + entries[i]);
        EXPECT_TRUE(lines[5 + 4 * i].startsWith("uncompressedSize: "));
        EXPECT_TRUE(lines[6 + 4 * i].startsWith("compressedSize: "));
        EXPECT_TRUE(lines[7 + 4 * i].startsWith("date: "));
    }
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_TRUE(bytesOf(data + "/" + f) == bytesOf(fixtures() + "/golden/" + f)) << f;
    EXPECT_EQ(bytesOf(fccArchivePath(data)), bytesOf(fixtures() + "/all-cdbs-files.zip"));
    EXPECT_EQ(bytesOf(data + "/FCC/kept.txt"), QByteArray("not in the archive"));
    EXPECT_FALSE(QFileInfo::exists(data + "/FCC-unpacking"));

    // Reloaded front to back, each once.
    EXPECT_EQ(StubStationWindow::reloads, QStringList(order.begin(), order.end()));
    EXPECT_EQ(StubStationWindow::reloads.size(), 3);

    EXPECT_GT(app->prefsLastFccFileUpdate, 0.0);
    flush();
    FCCUpdateWindow* next = open();
    EXPECT_EQ(next->windowTitle(),
              "Update FCC Files Last update: " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// A reload that shows a box runs an event loop, under which a receiver
// command, a timer or a close can open, close or reorder windows: each
// station window still open is reloaded once, in the order they had, none is
// reached after it went, and the update window closes once whatever closed
// meanwhile.
TEST_F(FccUpdateWindowTest, WindowsOpenedOrClosedUnderAReloadsBoxAreNeitherMissedNorReachedTwice)
{
    app->registerWindowClass(QStringLiteral("KeeperWindow"),
                             [] { return new QmWindow(QStringLiteral("KeeperWindow"), -1, QString()); });
    srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files.zip");
    enum class Under { CloseEarlier, CloseLater, OpenAnother, CloseUpdateWindow };
    struct Case {
        const char* name;
        int boxOn;     // which station window's reload shows the box, front to back
        Under under;   // what happens while it is up
    };
    const Case cases[] = {
        {"a window reloaded before closes", 1, Under::CloseEarlier},
        {"a window still to reload closes", 0, Under::CloseLater},
        {"another window opens in front", 0, Under::OpenAnother},
        {"the update window closes", 0, Under::CloseUpdateWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* cls : {"AMStationsWindow", "FMStationsWindow", "TVStationsWindow"})
            app->showWindow(QString::fromLatin1(cls));
        QPointer<FCCUpdateWindow> w = open();
        QStringList order;
        for (QWidget* x : app->windowList())
            if (auto* q = qobject_cast<QmWindow*>(x); q && q->className().endsWith("StationsWindow"))
                order << q->className();
        ASSERT_EQ(order.size(), 3);
        StubStationWindow::reloads.clear();
        StubStationWindow::boxOn = order[c.boxOn];
        QStringList expected = order;
        QString closed;
        platform.whileBoxUp = [&] {
            switch (c.under) {
            case Under::CloseEarlier:
                closed = order[0];
                break;
            case Under::CloseLater:
                closed = order[2];
                break;
            case Under::OpenAnother:
                app->showWindow(QStringLiteral("KeeperWindow"));
                return;
            case Under::CloseUpdateWindow:
                if (w)
                    w->close();
                return;
            }
            app->existingWindow(closed)->close();
        };
        if (c.under == Under::CloseLater)
            expected.removeAll(order[2]);
        ASSERT_TRUE(download(w));
        EXPECT_TRUE(platform.messages.contains("A box during the reload of " + order[c.boxOn]));
        EXPECT_EQ(StubStationWindow::reloads, expected);
        flush();
        EXPECT_TRUE(w.isNull());
        if (!closed.isEmpty()) {
            EXPECT_EQ(app->existingWindow(closed), nullptr);
        }
        for (QWidget* x : QApplication::topLevelWidgets())
            if (qobject_cast<QmWindow*>(x))
                x->close();
        flush();
        platform.messages.clear();
    }
}

// Each failure ends with a line saying what went wrong; the station files and
// the time of the last update stay, and the window stays open. A failed
// download also says so in the status line, stops the bar and lets Download
// start another.
TEST_F(FccUpdateWindowTest, FailedUpdatesKeepTheOldFiles)
{
    test::ClosedPort closed;
    struct Case {
        const char* name;
        std::function<void()> serve;
        QString lastLine;       // what the last line begins with
        bool downloadFailed;    // else the worker's run failed
    };
    const QString url = srv.url(kArchivePath);
    const std::vector<Case> cases = {
        {"404 page", [&] { srv.serveStatus(kArchivePath, 404); }, "Download error 404 ", true},
        {"refused", [&] { root->writeServices({{"broadcast-station-database", closed.url("/")}}); }, "Download error 7 ", true},
        {"0-byte archive", [&] { srv.serve(kArchivePath, QByteArray()); }, "Download error 0 The file received is not a zip archive", true},
        {"truncated", [&] { srv.serveFile(kArchivePath, testZips() + "/truncated.zip"); }, "Download error 0 The file received is not a zip archive", true},
        {"bad CRC", [&] { srv.serveFile(kArchivePath, testZips() + "/badcrc.zip"); },
         "The entry bad.dat of all-cdbs-files.zip is damaged: its CRC check failed.", false},
        {"cut entry", [&] { srv.serveFile(kArchivePath, testZips() + "/cut.zip"); },
         "The entry short.dat of all-cdbs-files.zip could not be read to its end", false},
        {"missing table", [&] { srv.serveFile(kArchivePath, testZips() + "/normal.zip"); },
         "There was a problem reading am_ant_sys.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->writeServices({{"broadcast-station-database", srv.url()}});
        c.serve();
        putOldFiles();
        QPointer<FCCUpdateWindow> w = open();
        ASSERT_TRUE(download(w));
        ASSERT_FALSE(w.isNull());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(c.lastLine)) << lines.join("\n").toStdString();
        expectOldFiles();
        if (c.downloadFailed) {
            EXPECT_EQ(bytesOf(fccArchivePath(data)), QByteArray("old archive"));
            EXPECT_EQ(w->LabelStatus->text(), "Download of FCC ZIP file failed, click Download to try again");
            EXPECT_TRUE(w->LabelStatus->isVisible());
            EXPECT_GT(w->bar->maximum(), 0);   // a maximum of 0 is the busy bar
            EXPECT_EQ(w->bar->value(), 0);
        }
        EXPECT_EQ(w->PushButtonDownload->isEnabled(), c.downloadFailed);
        EXPECT_EQ(app->dbProcessOwner.holder(), QString());
        EXPECT_FALSE(QFileInfo::exists(fccArchivePath(data) + ".part"));
        EXPECT_FALSE(QFileInfo::exists(data + "/FCC-unpacking"));
        EXPECT_TRUE(StubStationWindow::reloads.isEmpty());
        w->close();
        flush();
    }
}

// After a failed download Download is pressed again, the server now answers,
// and the update runs to its end.
TEST_F(FccUpdateWindowTest, DownloadAgainAfterAFailedDownload)
{
    test::ClosedPort closed;
    root->writeServices({{"broadcast-station-database", closed.url("/")}});
    putOldFiles();
    QPointer<FCCUpdateWindow> w = open();
    ASSERT_TRUE(download(w));
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(w->PushButtonDownload->isEnabled());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("Download error 7 ")) << lines.join("\n").toStdString();

    root->writeServices({{"broadcast-station-database", srv.url()}});
    srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files.zip");
    app->showWindow(QStringLiteral("FMStationsWindow"));
    ASSERT_TRUE(download(w));
    EXPECT_TRUE(w.isNull()) << lines.join("\n").toStdString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "Download started " + QDir::toNativeSeparators(fccArchivePath(data)));
    EXPECT_EQ(lines.last(), "Done parsing FCC Files");
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_TRUE(bytesOf(data + "/" + f) == bytesOf(fixtures() + "/golden/" + f)) << f;
    EXPECT_EQ(StubStationWindow::reloads, QStringList{"FMStationsWindow"});
    EXPECT_GT(app->prefsLastFccFileUpdate, 123.0);
}

TEST_F(FccUpdateWindowTest, FoldersInTheWayAreNamed)
{
    srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files.zip");
    putOldFiles();
    // A station file's name taken by a folder: all three old files stay.
    QFile::remove(data + "/FM-stations.dat");
    QDir().mkpath(data + "/FM-stations.dat");
    QPointer<FCCUpdateWindow> w = open();
    ASSERT_TRUE(download(w));
    ASSERT_FALSE(w.isNull());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3, 2),
              (QStringList{"Error parsing FCC Files", "There was a problem writing FM-stations.dat"}));
    EXPECT_TRUE(lines.last().startsWith("Nothing was saved (")) << lines.last().toStdString();
    EXPECT_EQ(bytesOf(data + "/AM-stations.dat"), QByteArray("old AM-stations.dat"));
    EXPECT_EQ(app->prefsLastFccFileUpdate, 123.0);
    w->close();
    flush();

    // The FCC folder's name taken by a file: the unpacking cannot be moved in.
    QDir(data + "/FCC").removeRecursively();
    writeBytes(data + "/FCC", "in the way");
    w = open();
    ASSERT_TRUE(download(w));
    ASSERT_FALSE(w.isNull());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("Could not make the folder")) << lines.join("\n").toStdString();
    EXPECT_EQ(app->prefsLastFccFileUpdate, 123.0);
    w->close();
    flush();

    // The archive's name taken by a folder: the box names it and says why,
    // and Download stays usable.
    QFile::remove(fccArchivePath(data));
    QDir().mkpath(fccArchivePath(data));
    w = open();
    w->PushButtonDownload->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "Error setting save location for all-cdbs-files.zip: \""
                                        + QDir::toNativeSeparators(fccArchivePath(data))
                                        + "\" cannot be written (Is a directory).");
    EXPECT_TRUE(w->PushButtonDownload->isEnabled());
    EXPECT_NE(w->LabelStatus->text(), "Downloading FCC ZIP file");
    w->close();
    flush();
    platform.messages.clear();

    // No data folder can be made: the same.
    QDir(data).removeRecursively();
    writeBytes(data, "a file where the data folder goes");
    w = open();
    w->PushButtonDownload->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "Error setting location for application data: the folder \""
                                        + QDir::toNativeSeparators(data) + "\" could not be made (Not a directory).");
    EXPECT_TRUE(w->PushButtonDownload->isEnabled());
    EXPECT_NE(w->LabelStatus->text(), "Downloading FCC ZIP file");
}

// Entries that try to leave FCC write nothing outside it and make no link.
TEST_F(FccUpdateWindowTest, HostileArchiveStaysInsideFcc)
{
    srv.serveFile(kArchivePath, testZips() + "/hostile.zip");
    QPointer<FCCUpdateWindow> w = open();
    ASSERT_TRUE(download(w));
    ASSERT_FALSE(w.isNull());
    QStringList found;
    const QDir top(root->path());
    QDirIterator it(top.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        EXPECT_FALSE(QFileInfo(p).isSymLink()) << p.toStdString();
        if (QFileInfo(p).isFile())
            found << top.relativeFilePath(p);
    }
    found.sort();
    EXPECT_EQ(found, (QStringList{"config/Quillmere/Quillmere crash info.txt", "data/Quillmere/FCC/a/b.dat",
                                  "data/Quillmere/FCC/abs.dat", "data/Quillmere/FCC/ok.dat",
                                  "data/Quillmere/all-cdbs-files.zip", "data/Quillmere/services.conf"}));
    EXPECT_TRUE(QFileInfo::exists(data + "/FCC/abs.dat"));
    EXPECT_TRUE(QFileInfo::exists(data + "/FCC/a/b.dat"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "There was a problem reading am_ant_sys.dat");
}

// Closing during the download cancels it, keeps the files whole and reloads
// nothing. The NAME.part is the transfer's worker's to remove as it ends, not
// the window's: the window also closes while the finished body is taking the
// archive's place.
TEST_F(FccUpdateWindowTest, ClosingStopsTheDownloadAndTheWorker)
{
    const QByteArray archive = bytesOf(fixtures() + "/all-cdbs-files.zip");
    const QString part = fccArchivePath(data) + ".part";
    shim::ResetAtEnd resetShim;
    for (const bool placing : {false, true}) {
        SCOPED_TRACE(placing ? "the body takes the archive's place" : "the body streams");
        std::shared_ptr<test::HoldGate> hold;
        if (placing) {
            srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files.zip");
            hold = test::holdRename("/all-cdbs-files.zip.part");
        } else {
            srv.serveSlow(kArchivePath, archive, 64, 50);
        }
        putOldFiles();
        for (const char* cls : {"AMStationsWindow", "FMStationsWindow"})
            app->showWindow(QString::fromLatin1(cls));
        QPointer<FCCUpdateWindow> w = open();
        w->PushButtonDownload->click();
        if (placing) {
            ASSERT_TRUE(test::waitFor([&] { return hold->held(); }));
        } else {
            // A total under 1 MiB gives the bar a maximum of 0.
            ASSERT_TRUE(test::waitFor([&] { return w->bar->maximum() == 0; }));
        }
        w->close();
        flush();
        if (placing) {
            EXPECT_TRUE(QFileInfo::exists(part)) << "the window removed the worker's file";
            hold->release();
        }
        ASSERT_TRUE(waitForBackgroundWork(test::kWaitMs));
        EXPECT_FALSE(QFileInfo::exists(part));
        expectOldFiles();
        const QByteArray now = bytesOf(fccArchivePath(data));
        if (placing) {
            // Past its last check the replacement goes on, whole.
            EXPECT_TRUE(now == "old archive" || now == archive) << now.size() << " bytes";
        } else {
            EXPECT_EQ(now, QByteArray("old archive"));
        }
        EXPECT_TRUE(StubStationWindow::reloads.isEmpty());
    }
}

// The close returns while the worker is held half-way (at its first rename
// out of the unpacking folder); let go, the worker stops at its flag.
TEST_F(FccUpdateWindowTest, ClosingWhileTheWorkerRunsStopsItAndKeepsTheFiles)
{
    srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files-big.zip");
    putOldFiles();
    app->showWindow(QStringLiteral("TVStationsWindow"));
    shim::ResetAtEnd resetShim;
    auto hold = test::holdRename("/FCC-unpacking/");
    QPointer<FCCUpdateWindow> w = open();
    w->PushButtonDownload->click();
    ASSERT_TRUE(test::waitFor([&] { return hold->held(); })) << lines.join("\n").toStdString();
    ASSERT_TRUE(w->working());
    w->close();
    EXPECT_TRUE(hold->stillHeld()) << "the close waited for the worker";
    flush();
    hold->release();
    // The worker stops on its own.
    ASSERT_TRUE(waitForBackgroundWork(test::kWaitMs));
    EXPECT_FALSE(hold->timedOut());
    // Nothing of the stopped run reaches the windows later.
    test::runEventsFor(300);
    expectOldFiles();
    EXPECT_TRUE(StubStationWindow::reloads.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data + "/FCC-unpacking"));
    QStringList files = QDir(data).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, (QStringList{"AM-stations.dat", "FM-stations.dat", "TV-stations.dat", "all-cdbs-files.zip",
                                  "services.conf"}));
    EXPECT_TRUE(app->messageBuf.isEmpty());
}


// A worker that outlives its window and the application's state (gone as at
// exit) writes nothing of either: its lines, progress and claim are its own
// run's. Until it has ended no other update of the window starts.
TEST_F(FccUpdateWindowTest, AWorkerOutlivingItsWindowAndTheApplicationTouchesNeither)
{
    srv.serveFile(kArchivePath, fixtures() + "/all-cdbs-files.zip");
    putOldFiles();
    // The worker's first rename out of the unpacking folder waits until let
    // go, so that its window and the application's state can go while it runs.
    shim::ResetAtEnd resetShim;
    auto hold = test::holdRename("/FCC-unpacking/");
    QPointer<FCCUpdateWindow> w = open();
    w->PushButtonDownload->click();
    ASSERT_TRUE(test::waitFor([&] { return hold->held(); })) << lines.join("\n").toStdString();
    ASSERT_TRUE(w->working());
    w->close();
    flush();

    FCCUpdateWindow* again = open();
    again->PushButtonDownload->click();
    ASSERT_GT(again->List->count(), 0);
    EXPECT_EQ(again->List->item(again->List->count() - 1)->text(),
              "Update FCC Files is running; nothing was started. Download again when it has ended.");

    app->resetForTest();
    app->messageBuf.append(QStringLiteral("another update's line"));
    app->dbProcessMax = 7.0;
    app->dbProcessStatus = 3.0;
    UpdateClaim other = app->dbProcessOwner.claim(QStringLiteral("Another update"));
    ASSERT_TRUE(other.held());
    hold->release();
    ASSERT_TRUE(waitForBackgroundWork(test::kWaitMs));
    EXPECT_EQ(app->messageBuf.takeAll(), QStringList{"another update's line"});
    EXPECT_EQ(app->dbProcessMax.get(), 7.0);
    EXPECT_EQ(app->dbProcessStatus.get(), 3.0);
    EXPECT_EQ(app->dbProcessOwner.holder(), "Another update");
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_EQ(bytesOf(data + "/" + f), QByteArray("old ") + f) << f;
}

// A tick with no lines to take starts no thread to free them; the lines
// queued while its run holds the shared status are shown.
TEST_F(FccUpdateWindowTest, AQuietTickStartsNoThread)
{
    srv.serveHang(kArchivePath);
    FCCUpdateWindow* w = open();
    w->PushButtonDownload->click();
    w->Timer1_Action();
    ASSERT_GT(w->List->count(), 0);
    const uint64_t before = backgroundWorkStarted();
    for (int i = 0; i < 5; ++i)
        w->Timer1_Action();
    EXPECT_EQ(backgroundWorkStarted(), before);
    app->messageBuf.append(QStringLiteral("a line"));
    w->Timer1_Action();
    EXPECT_EQ(w->List->item(w->List->count() - 1)->text(), "a line");
}

// The TV listing of a big table comes in one tick: the tick measures a batch
// of its rows, not every one, and the list still ends with every line, in
// order, and shows the last.
TEST_F(FccUpdateWindowTest, AWholeTvListingLandsInOneTickWithoutMeasuringEveryRow)
{
    srv.serveHang(kArchivePath);
    test::MeasuredRows measured;
    FCCUpdateWindow* w = open();
    QListWidget* list = w->List;
    list->setStyle(&measured);
    w->PushButtonDownload->click();
    w->Timer1_Action();
    const int before = int(lines.size());
    ASSERT_GT(before, 0);
    QStringList listing;
    for (int i = 0; i < 22561; ++i)
        listing << QStringLiteral("W%1-TV %2 HARRISBURG PA US 40.27 -76.88 %3 %3 %4 1000 300 LICEN DT NETWORK  ")
                       .arg(i, 5, 10, QLatin1Char('0'))
                       .arg(1000 + i)
                       .arg(2 + i % 35)
                       .arg(54 + 6 * (i % 35));
    for (const QString& l : listing)
        app->messageBuf.append(l);
    measured.rows = 0;
    w->Timer1_Action();
    // A batch, again when the scroll bar comes and narrows the rows.
    EXPECT_LE(measured.rows, 2 * kLineListBatch);
    EXPECT_TRUE(lines.mid(before) == listing);
    ASSERT_EQ(list->count(), before + listing.size());

    EXPECT_TRUE(test::waitFor([&] { return test::showsTheLastLine(*list); }));
    w->close();
    flush();
}
