#include "base/net/FileDownload.h"

#include "base/core/BackgroundLoad.h"
#include "base/core/SafeFile.h"

#include "tests/kit/HttpSuite.h"
#include "tests/kit/TestServers.h"
#include "tests/support/HoldGate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using qm::net::FileDownload;
using qm::test::waitFor;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Runs one download to its end; the Finished value, or -1 when none came.
int run(FileDownload& dl, const QString& url, const QString& path, FileDownload::ContentCheck check = {})
{
    int result = -1;
    auto c = QObject::connect(&dl, &FileDownload::Finished, [&](bool ok) { result = ok ? 1 : 0; });
    dl.start(url, path, std::move(check));
    waitFor([&] { return result >= 0; });
    QObject::disconnect(c);
    return result;
}

// Counts the runs that wait for an earlier run of their file, while it lives.
class TurnWaits {
public:
    TurnWaits()
    {
        qm::net::setTurnWaitHookForTest([n = n_](const QString&) { ++*n; });
    }
    ~TurnWaits() { qm::net::setTurnWaitHookForTest({}); }
    TurnWaits(const TurnWaits&) = delete;
    TurnWaits& operator=(const TurnWaits&) = delete;
    int count() const { return n_->load(); }

private:
    std::shared_ptr<std::atomic<int>> n_ = std::make_shared<std::atomic<int>>(0);
};

class FileDownloadTest : public qm::test::HttpSuite {
protected:
    qm::test::TestRoot root;
};

TEST_F(FileDownloadTest, ReplacesTheFileOnlyAfterSuccessAndTheCheck)
{
    QByteArray big;
    for (int i = 0; i < 300000; ++i)
        big.append(char(i % 251));
    srv->serve("/data.bin", big);
    srv->serveStatus("/gone.bin", 404);
    srv->serve("/page.bin", "<html>not the data</html>");
    const QString path = root.path() + "/data.bin";
    writeFile(path, "old");

    FileDownload dl;
    long seenStatus = 0;
    QObject::connect(&dl, &FileDownload::StatusKnown, [&](long s) { seenStatus = s; });

    // An error status keeps the old file and says which address failed.
    EXPECT_EQ(run(dl, srv->url("/gone.bin"), path), 0);
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(dl.status(), 404);
    EXPECT_TRUE(dl.errorText().contains("/gone.bin"));
    EXPECT_FALSE(QFile::exists(path + ".part"));

    // A body the caller's check refuses keeps it too, with the check's reason.
    auto isData = [](const QString& part, QString* why) {
        QFile f(part);
        const bool ok = f.open(QIODevice::ReadOnly) && !f.read(6).startsWith("<html>");
        if (!ok)
            *why = "not a data file";
        return ok;
    };
    EXPECT_EQ(run(dl, srv->url("/page.bin"), path, isData), 0);
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(dl.errorText(), "not a data file");

    // Success: the body, byte for byte, in place of the old file.
    EXPECT_EQ(run(dl, srv->url("/data.bin"), path, isData), 1);
    EXPECT_TRUE(dl.ok());
    EXPECT_EQ(readAll(path), big);
    EXPECT_TRUE(dl.errorText().isEmpty());
    EXPECT_FALSE(QFile::exists(path + ".part"));
    QCoreApplication::processEvents();
    EXPECT_EQ(seenStatus, 200);
}

TEST_F(FileDownloadTest, FailuresKeepTheOldFile)
{
    const QString path = root.path() + "/x.txt";
    writeFile(path, "old");
    FileDownload dl;
    qm::test::ClosedPort closed;
    EXPECT_EQ(run(dl, closed.url("/x.txt"), path), 0);
    EXPECT_NE(dl.curlCode(), 0);
    EXPECT_EQ(readAll(path), "old");

    // A folder that does not exist: reported, nothing else touched.
    srv->serve("/x.txt", "new");
    EXPECT_EQ(run(dl, srv->url("/x.txt"), root.path() + "/no/such/x.txt"), 0);
    EXPECT_TRUE(dl.errorText().contains("x.txt.part"));

    // A disk that fills up on the way, while the body streams in or in the
    // last write of a small one: the system's reason, and the old file.
    for (int size : {300000, 10000}) {
        SCOPED_TRACE(size);
        srv->serve("/body.bin", QByteArray(size, 'b'));
        {
            qm::test::shim::ResetAtEnd reset;
            qm::test::shim::failWritesFrom(root.path().toStdString(), 1000, ENOSPC);
            EXPECT_EQ(run(dl, srv->url("/body.bin"), path), 0);
        }
        EXPECT_TRUE(dl.errorText().contains("No space left on device")) << dl.errorText().toStdString();
        EXPECT_EQ(readAll(path), "old");
        EXPECT_FALSE(QFile::exists(path + ".part"));
    }

    // The rename over the old file refused: the system's reason, and the old file.
    srv->serve("/x.txt", "new");
    {
        qm::test::shim::ResetAtEnd reset;
        qm::test::shim::failRenames([](const std::string&, const std::string&) { return EACCES; });
        EXPECT_EQ(run(dl, srv->url("/x.txt"), path), 0);
    }
    EXPECT_TRUE(dl.errorText().contains("Permission denied")) << dl.errorText().toStdString();
    EXPECT_EQ(readAll(path), "old");
    EXPECT_FALSE(dl.inPlace());

    // Only the folder's sync failed: the new file is in place, which the
    // caller can tell from a file that stayed as it was.
    {
        qm::test::shim::ResetAtEnd reset;
        qm::test::shim::failFolderSyncs(EIO);
        EXPECT_EQ(run(dl, srv->url("/x.txt"), path), 0);
    }
    EXPECT_TRUE(dl.inPlace());
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(dl.errorText(), qm::notSyncedMessage(path, QString::fromLocal8Bit(strerror(EIO))));
    EXPECT_EQ(run(dl, srv->url("/x.txt"), path), 1);
    EXPECT_TRUE(dl.inPlace());
}

TEST_F(FileDownloadTest, FtpAndANewFile)
{
    qm::test::FtpServer ftp;
    ftp.serve("/pub/list.txt", "one\ntwo\n");
    const QString path = root.path() + "/list.txt";
    FileDownload dl;
    EXPECT_EQ(run(dl, ftp.url("/pub/list.txt"), path), 1);
    EXPECT_EQ(readAll(path), "one\ntwo\n");
}

TEST_F(FileDownloadTest, ASupersededRunIsNeverReported)
{
    srv->serveSlow("/slow.txt", QByteArray(4000, 's'), 100, 100);
    srv->serve("/fast.txt", "fast");
    const QString path = root.path() + "/f.txt";
    FileDownload dl;
    int finished = 0;
    QObject::connect(&dl, &FileDownload::Finished, [&](bool) { ++finished; });
    dl.start(srv->url("/slow.txt"), path);
    EXPECT_EQ(run(dl, srv->url("/fast.txt"), path), 1);
    // Whatever the superseded run posted is queued once its worker has ended.
    ASSERT_TRUE(qm::test::waitForWorkers());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(readAll(path), "fast");
}

// What a finished transfer wrote (its texts, headers and trace) was made on
// a worker and goes back to one, when the download goes or starts again:
// freeing it on the owner's thread waits for a busy worker's heap.
TEST_F(FileDownloadTest, AFinishedTransferIsLetGoOnAWorker)
{
    srv->serveStatus("/gone.txt", 404);
    const QString path = root.path() + "/g.txt";
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<FileDownload>&)> next;
        uint64_t work;   // pieces of background work it starts
    };
    const Case cases[] = {
        {"the download goes", [](std::unique_ptr<FileDownload>& dl) { dl.reset(); }, 1},
        {"it starts again", [&](std::unique_ptr<FileDownload>& dl) { dl->start(srv->url("/gone.txt"), path); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dl = std::make_unique<FileDownload>();
        ASSERT_EQ(run(*dl, srv->url("/gone.txt"), path), 0);
        ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
        const uint64_t before = qm::backgroundWorkStarted();
        c.next(dl);
        EXPECT_EQ(qm::backgroundWorkStarted(), before + c.work);
        dl.reset();
        ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    }
}

} // namespace

// A run let go of while its body is checked (its window closed, or the
// update started again) may still be on its worker when the next run for
// the same file starts: the old one replaces nothing, and the next one's
// .part is neither truncated under the old check nor renamed by it.
TEST_F(FileDownloadTest, ARunLetGoOfDuringItsCheckLeavesTheFileToTheNextRun)
{
    srv->serve("/old.txt", "old run's body");
    srv->serveSlow("/new.txt", "new run's body", 2, 100);
    const QString path = root.path() + "/d.txt";
    writeFile(path, "before");

    struct Case {
        const char* name;
        bool sameObject;   // started again, or a new window's own download
    };
    for (const Case c : {Case{"started again", true}, Case{"another download", false}}) {
        SCOPED_TRACE(c.name);
        auto inCheck = std::make_shared<qm::test::HoldGate>();
        auto first = std::make_unique<FileDownload>();
        first->start(srv->url("/old.txt"), path, [inCheck](const QString&, QString*) {
            inCheck->hold();
            return true;
        });
        ASSERT_TRUE(inCheck->waitHeld());
        FileDownload second;
        if (!c.sameObject)
            first.reset();   // its window closed
        FileDownload& next = c.sameObject ? *first : second;
        int result = -1;
        auto conn = QObject::connect(&next, &FileDownload::Finished, [&](bool ok) { result = ok ? 1 : 0; });
        srv->clearRequests();
        const TurnWaits waits;
        next.start(srv->url("/new.txt"), path);
        // The next run gets under way while the old check still runs: it
        // waits for the old run to end, or, not waiting, opens its .part and asks.
        EXPECT_TRUE(waitFor([&] { return waits.count() > 0 || !srv->requests().empty(); }));
        EXPECT_TRUE(srv->requests().empty()) << "the next run did not wait for the old one";
        inCheck->release();
        EXPECT_TRUE(waitFor([&] { return result >= 0; }));
        EXPECT_EQ(result, 1) << next.errorText().toStdString();
        EXPECT_EQ(readAll(path), "new run's body");
        QObject::disconnect(conn);
        first.reset();
        ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
        writeFile(path, "before");
    }
}

// However a run ends without replacing the file, it leaves no NAME.part:
// cancelled, let go of by its owner, or failed. A next run of the same file
// may start while the earlier one is still on its worker, and its owner may
// let go of the earlier one while the next one streams: the next one's
// .part is never taken, and its file arrives whole.
TEST_F(FileDownloadTest, ARunThatEndsWithoutReplacingLeavesNoPartFile)
{
    qm::test::shim::ResetAtEnd resetShim;
    srv->serveSlow("/streaming.bin", QByteArray(20000, 's'), 100, 20);
    srv->serveStatus("/gone.bin", 404);
    srv->serve("/page.bin", "<html>not the data</html>");
    QByteArray nextBody;
    for (int i = 0; i < 3000; ++i)
        nextBody.append(char('a' + i % 26));
    srv->serveSlow("/next.bin", nextBody, 500, 20);
    qm::test::ClosedPort closed;
    const QString path = root.path() + "/e.bin";
    const QString part = path + ".part";
    // Its .part is open and the body arrives.
    auto streams = [&](const FileDownload& dl) { return dl.receivedBytes() > 0 && QFile::exists(part); };
    auto refuse = [](const QString&, QString* why) {
        *why = "not the data";
        return false;
    };
    // Runs it has started (the earlier run's, or a held one's) have begun by now.
    qm::runInBackground([] {});
    ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));

    struct Way {
        const char* name;
        std::function<void(std::unique_ptr<FileDownload>&)> end;
    };
    const Way ways[] = {
        {"cancelled while the body streams",
         [&](std::unique_ptr<FileDownload>& dl) {
             dl->start(srv->url("/streaming.bin"), path);
             ASSERT_TRUE(waitFor([&] { return streams(*dl); }));
             dl->cancel();
         }},
        {"cancelled before it started",
         [&](std::unique_ptr<FileDownload>& dl) {
             writeFile(part, "left by an earlier program");
             auto hold = std::make_shared<qm::test::HoldGate>();
             qm::test::shim::holdThreadStarts([hold] { hold->hold(); });
             dl->start(srv->url("/streaming.bin"), path);
             ASSERT_TRUE(hold->waitHeld());
             dl->cancel();
             hold->release();
             qm::test::shim::holdThreadStarts({});
         }},
        {"let go of by its owner",
         [&](std::unique_ptr<FileDownload>& dl) {
             dl->start(srv->url("/streaming.bin"), path);
             ASSERT_TRUE(waitFor([&] { return streams(*dl); }));
             dl.reset();
         }},
        {"failed status", [&](std::unique_ptr<FileDownload>& dl) { ASSERT_EQ(run(*dl, srv->url("/gone.bin"), path), 0); }},
        {"failed check",
         [&](std::unique_ptr<FileDownload>& dl) { ASSERT_EQ(run(*dl, srv->url("/page.bin"), path, refuse), 0); }},
        {"transfer error",
         [&](std::unique_ptr<FileDownload>& dl) { ASSERT_EQ(run(*dl, closed.url("/e.bin"), path), 0); }},
    };
    for (const Way& way : ways) {
        for (const bool next : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (next ? ", a next run follows" : ", no run follows"));
            writeFile(path, "before");
            auto dl = std::make_unique<FileDownload>();
            way.end(dl);
            if (next) {
                FileDownload following;
                int result = -1;
                QObject::connect(&following, &FileDownload::Finished, [&](bool ok) { result = ok ? 1 : 0; });
                following.start(srv->url("/next.bin"), path);
                EXPECT_TRUE(waitFor([&] { return streams(following) || result >= 0; }));
                dl.reset();   // the earlier run's owner lets go meanwhile
                EXPECT_TRUE(waitFor([&] { return result >= 0; }));
                EXPECT_EQ(result, 1) << following.errorText().toStdString();
                EXPECT_EQ(readAll(path), nextBody);
            } else {
                ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
                EXPECT_EQ(readAll(path), "before");
            }
            dl.reset();
            ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
            EXPECT_FALSE(QFile::exists(part));
        }
    }
}

// A program may return from main while a run it has let go of is still on
// its worker (checking the file): the exit's clean-up runs first, and the
// run still ends cleanly, replacing nothing, as the exit waits for it.
TEST_F(FileDownloadTest, ARunStillOnItsWorkerAsTheProgramExitsEndsCleanly)
{
    srv->serve("/late.txt", "late body");
    const QString path = root.path() + "/late.txt";
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef QM_CHECKED_HEAP
    // The C library's checked heap: a block freed twice ends the program at
    // once, instead of maybe, later.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libc_malloc_debug.so.0"));
    env.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
    child.setProcessEnvironment(env);
#endif
    child.start(QStringLiteral(QM_DOWNLOAD_EXIT), {srv->url("/late.txt"), path});
    ASSERT_TRUE(child.waitForFinished(qm::test::kWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program crashed as it exited";
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".part"));
}
