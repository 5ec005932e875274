#include "LogFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <signal.h>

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
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    while (out.count('\n') < 300 && child.state() == QProcess::Running) {
        child.waitForReadyRead(10000);
        out += child.readAllStandardOutput();
    }
    ASSERT_EQ(child.state(), QProcess::Running) << child.exitCode();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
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

} // namespace
