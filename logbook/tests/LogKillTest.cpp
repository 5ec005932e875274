#include "LogFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <chrono>
#include <signal.h>
#include <sys/stat.h>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

// A writer killed in the middle of its stream leaves a sound file holding
// every entry and change it reported stored.
TEST(LogKill, EveryReportedSaveSurvivesASigkill)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mw.sqlite");
    QProcess child;
    child.start(QStringLiteral(QM_LOGBOOK_WRITER), {path});
    ASSERT_TRUE(child.waitForStarted(qm::test::kWaitMs));
    QByteArray out;
    while (out.count('\n') < 300 && child.state() == QProcess::Running) {
        child.waitForReadyRead(qm::test::kWaitMs);
        out += child.readAllStandardOutput();
    }
    ASSERT_EQ(child.state(), QProcess::Running) << child.exitCode();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(qm::test::kWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    out += child.readAllStandardOutput();

    std::vector<int64_t> added;
    std::map<int64_t, int64_t> updated;   // id -> the latest change reported
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2 && f[0] == "A")
            added.push_back(f[1].toLongLong());
        else if (f.size() == 3 && f[0] == "U")
            updated[f[1].toLongLong()] = f[2].toLongLong();
    }
    ASSERT_GE(added.size(), 100u);

    EXPECT_EQ(sqliteTool(path, "PRAGMA integrity_check;"), "ok\n");
    LogStore s(Band::Mediumwave);
    ASSERT_EQ(s.open(path), LogStore::OpenResult::Opened);
    std::map<int64_t, LogRecord> rows;
    ASSERT_TRUE(s.selectAll([&](const LogRecord& r) {
        rows[r.id] = r;
        return true;
    }));
    for (int64_t id : added)
        EXPECT_TRUE(rows.count(id)) << id;
    for (const auto& [id, k] : updated) {
        ASSERT_TRUE(rows.count(id)) << id;
        // A later change may have been stored after the last report, never an earlier one.
        EXPECT_GE(rows[id].notes.toLongLong(), k) << id;
    }
}

// A logbook killed while it is being created, at the moment its file
// appears or a little later, is never left without its table.
TEST(LogKill, ACreationKilledAtAnyMomentLeavesAWorkingLogbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.sqlite");
    const QByteArray native = QFile::encodeName(path);
    for (int i = 0; i < 200; ++i) {
        QProcess child;
        child.start(QStringLiteral(QM_LOGBOOK_WRITER), {path, QStringLiteral("create")});
        ASSERT_TRUE(child.waitForStarted(qm::test::kWaitMs));
        const auto started = std::chrono::steady_clock::now();
        const auto delay = std::chrono::microseconds((i % 4) * 300);
        struct stat st;
        while (child.state() == QProcess::Running) {
            if (i % 2 == 0 ? ::stat(native.constData(), &st) == 0
                           : std::chrono::steady_clock::now() - started >= delay)
                break;
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(qm::test::kWaitMs));

        {
            LogStore s(Band::Mediumwave);   // the writer's band
            QString error;
            const LogStore::OpenResult r = s.open(path, &error);
            ASSERT_TRUE(r == LogStore::OpenResult::Opened || r == LogStore::OpenResult::Created)
                << "round " << i << ": " << error.toStdString();
            LogEntry e;
            e.date = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
            e.station = QStringLiteral("R%1").arg(i);
            ASSERT_TRUE(s.add(e, &error).has_value()) << "round " << i << ": " << error.toStdString();
        }
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
    }
}

// A database file without any table (an empty file) opens as a new logbook.
TEST(LogKill, AnEmptyFileOpensAsANewLogbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.sqlite");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LogStore s(Band::Mediumwave);
    EXPECT_EQ(s.open(path), LogStore::OpenResult::Created);
    LogEntry e;
    e.date = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    EXPECT_TRUE(s.add(e).has_value());
    LogStore again(Band::Mediumwave);
    EXPECT_EQ(again.open(path), LogStore::OpenResult::Opened);
}

} // namespace
