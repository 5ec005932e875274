// Every file the program writes, killed with SIGKILL at random moments while
// it is being written again and again: after each kill the file is the old
// version or the new one, whole; a logbook passes its integrity check. Each
// written on a full disk: the writer says it failed and every file is as it
// was. And each written with its folder changes watched: the folder is synced
// after them, and a writer whose folder sync fails says so.
#include "tests/kit/TestServers.h"
#include "tests/support/SyscallShim.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <map>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <signal.h>
#include <sqlite3.h>
#include <thread>

namespace {

constexpr int kKills = 300;

using qm::test::fileBytes;

// The first column of a statement's rows, joined; "no database" when the file
// does not open. A writable connection rolls back what a kill left half done.
std::string sqliteText(const QByteArray& path, const char* sql, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "no database";
    }
    std::string out;
    sqlite3_exec(
        db, sql,
        [](void* r, int, char** v, char**) {
            *static_cast<std::string*>(r) += v[0] ? v[0] : "";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

// Starts the writer, lets it write for a random while after its first
// complete file, and kills it.
void runAndKill(const char* kind, const QString& folder, std::mt19937& random, const QStringList& more = {})
{
    QProcess child;
    child.start(QStringLiteral(QM_CRASH_WRITER), QStringList{QString::fromLatin1(kind), folder} + more);
    ASSERT_TRUE(child.waitForStarted(qm::test::kWaitMs));
    QByteArray out;
    while (!out.contains("ready\n") && child.state() == QProcess::Running) {
        child.waitForReadyRead(qm::test::kWaitMs);
        out += child.readAllStandardOutput();
    }
    ASSERT_EQ(child.state(), QProcess::Running) << kind << " ended early: " << child.exitCode();
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(qm::test::kWaitMs));
}

struct WholeFile {
    const char* kind;
    const char* file;       // as the writer names it below its folder
    const char* expected;   // NAME of NAME.a / NAME.b
};

class CrashStop : public ::testing::TestWithParam<WholeFile> {};

TEST_P(CrashStop, AKilledWriterLeavesTheOldFileOrTheNewOneWhole)
{
    const WholeFile& w = GetParam();
    QTemporaryDir dir;
    std::mt19937 random(12345);
    int sawA = 0, sawB = 0;
    for (int i = 0; i < kKills; ++i) {
        runAndKill(w.kind, dir.path(), random);
        if (HasFatalFailure())
            return;
        const QByteArray a = fileBytes(dir.filePath(QString::fromLatin1(w.expected) + ".a"));
        const QByteArray b = fileBytes(dir.filePath(QString::fromLatin1(w.expected) + ".b"));
        ASSERT_FALSE(a.isEmpty());
        const QByteArray now = fileBytes(dir.filePath(QString::fromLatin1(w.file)));
        ASSERT_TRUE(now == a || now == b) << w.kind << " kill " << i << ": " << now.size() << " bytes";
        (now == a ? sawA : sawB)++;
    }
    // The kills fell on both sides of a replacement.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, CrashStop,
                         ::testing::Values(WholeFile{"prefs", "config/Quillmere/Quillmere Prefs", "prefs"},
                                           WholeFile{"reminders", "reminders.dat", "reminders"},
                                           WholeFile{"extraimages", "extra-images.txt", "extraimages"},
                                           WholeFile{"satsettings", "satsettings.dat", "satsettings"},
                                           WholeFile{"beaconlog", "beacon-logs.txt", "beaconlog"}),
                         [](const auto& info) { return std::string(info.param.kind); });

// stationcopies: without hard links, the old files kept aside as copies.
class CrashStopStations : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashStopStations, EachStationFileIsTheOldOneOrTheNewOne)
{
    QTemporaryDir dir;
    std::mt19937 random(777);
    for (int i = 0; i < kKills; ++i) {
        runAndKill(GetParam(), dir.path(), random);
        if (HasFatalFailure())
            return;
        for (const char* name : {"AM-stations.dat", "FM-stations.dat", "TV-stations.dat"}) {
            const QByteArray now = fileBytes(dir.filePath(QStringLiteral("files/") + QLatin1String(name)));
            const QByteArray a = fileBytes(dir.filePath(QStringLiteral("version-a/") + QLatin1String(name)));
            const QByteArray b = fileBytes(dir.filePath(QStringLiteral("version-b/") + QLatin1String(name)));
            ASSERT_TRUE(now == a || now == b) << name << " kill " << i << ": " << now.size() << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashStopStations, ::testing::Values("stations", "stationcopies"),
                         [](const auto& info) { return std::string(info.param); });

TEST(CrashStopDownload, ADownloadKilledMidwayLeavesTheOldFileOrTheNewOne)
{
    QTemporaryDir dir;
    std::mt19937 random(4242);
    QByteArray a(300000, 'a'), b(200000, 'b');
    for (int i = 0; i < a.size(); i += 97)
        a[i] = '\n';
    qm::test::HttpServer server;
    server.serve(QStringLiteral("/a.dat"), a);
    server.serve(QStringLiteral("/b.dat"), b);
    const QStringList urls{server.url(QStringLiteral("/a.dat")), server.url(QStringLiteral("/b.dat"))};
    for (int i = 0; i < kKills; ++i) {
        runAndKill("download", dir.path(), random, urls);
        if (HasFatalFailure())
            return;
        const QByteArray now = fileBytes(dir.filePath(QStringLiteral("download.dat")));
        ASSERT_TRUE(now == a || now == b) << "kill " << i << ": " << now.size() << " bytes";
    }
}

// The licence database: each kill leaves a whole database, the old one or the new one.
TEST(CrashStopLicences, TheInstalledDatabaseIsAlwaysWhole)
{
    QTemporaryDir dir;
    std::mt19937 random(31337);
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("vhfuhf.sqlite")));
    std::set<int> counts;
    for (int i = 0; i < kKills; ++i) {
        runAndKill("licences", dir.path(), random, {QStringLiteral(QM_LICENCE_DATA)});
        if (HasFatalFailure())
            return;
        const std::string check = sqliteText(path, "PRAGMA integrity_check", SQLITE_OPEN_READONLY);
        const std::string count = sqliteText(path, "SELECT count(*) FROM Frequencies", SQLITE_OPEN_READONLY);
        const int rows = count.empty() ? -1 : std::atoi(count.c_str());
        ASSERT_EQ(check, "ok") << "kill " << i;
        ASSERT_GE(rows, 0) << "kill " << i;
        counts.insert(rows);
    }
    EXPECT_LE(counts.size(), 2u);   // only the two versions' row counts
}

TEST(CrashStopLogbook, AKilledLogbookPassesItsIntegrityCheck)
{
    QTemporaryDir dir;
    std::mt19937 random(99);
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("logbook.sqlite")));
    for (int i = 0; i < kKills; ++i) {
        runAndKill("logbook", dir.path(), random);
        if (HasFatalFailure())
            return;
        const std::string result = sqliteText(path, "PRAGMA integrity_check");
        ASSERT_EQ(result, "ok") << "kill " << i;
    }
}

// Every file below folder, by its relative path, with its bytes.
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[QDir(folder).relativeFilePath(path)] = fileBytes(path);
    }
    return out;
}

std::string differences(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    std::string out;
    for (const auto& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end())
            out += " new " + name.toStdString();
        else if (it->second != bytes)
            out += " changed " + name.toStdString() + " (" + std::to_string(it->second.size()) + " -> "
                   + std::to_string(bytes.size()) + " bytes)";
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            out += " gone " + name.toStdString();
    return out;
}

// The writer's exit code (-1 when it did not end by itself); out takes what
// it printed.
int runWriter(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(QM_CRASH_WRITER), args);
    if (!child.waitForFinished(qm::test::kWaitMs) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = child.readAllStandardOutput();
    return child.exitCode();
}

// A writer's KIND FOLDER and what more it needs: the URLs of two versions
// (served by server) or the licence data.
QStringList writerArgs(const std::string& kind, const QString& folder, qm::test::HttpServer& server, int sizeB)
{
    QStringList more;
    if (kind == "download") {
        server.serve(QStringLiteral("/a.dat"), QByteArray(3000, 'a'));
        server.serve(QStringLiteral("/b.dat"), QByteArray(sizeB, 'b'));
        more = {server.url(QStringLiteral("/a.dat")), server.url(QStringLiteral("/b.dat"))};
    } else if (kind == "licences") {
        more = {QStringLiteral(QM_LICENCE_DATA)};
    }
    return QStringList{QString::fromStdString(kind), folder} + more;
}

// A writer's folder with version a of its file written (--once), and the
// writer's arguments for more runs.
struct WrittenOnce {
    WrittenOnce(const char* kind, int sizeB)
        : where(writerArgs(kind, dir.path(), server, sizeB)), exitCode(runWriter(QStringList{QStringLiteral("--once")} + where))
    {
    }
    QTemporaryDir dir;
    qm::test::HttpServer server;
    QStringList where;
    int exitCode;   // of the --once run
};

struct FullDiskCase {
    const char* kind;
    int limit;          // bytes any one file may hold
    const char* says;   // the system's reason, in the writer's message
};

// strerror(EFBIG): RLIMIT_FSIZE stands in for the full disk.
constexpr const char* kTooLarge = "File too large";

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// Version a is written normally, then version b with no room: the writer
// reports the failure with the system's reason, and not one file below the
// folder has changed (no emptied file, no half file, no temporary file left
// behind).
TEST_P(FullDisk, TheWriterSaysItFailedAndEveryFileIsAsItWas)
{
    const FullDiskCase& c = GetParam();
    const WrittenOnce w(c.kind, 200000);
    ASSERT_EQ(w.exitCode, 0);
    const auto before = filesBelow(w.dir.path());
    ASSERT_FALSE(before.empty());
    QByteArray out;
    EXPECT_EQ(runWriter(QStringList{QStringLiteral("--full-disk"), QString::number(c.limit)} + w.where, &out), 5)
        << "the writer did not report the failure";
    EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
    EXPECT_EQ(differences(before, filesBelow(w.dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(Files, FullDisk,
                         ::testing::Values(FullDiskCase{"prefs", 0, kTooLarge}, FullDiskCase{"reminders", 0, kTooLarge},
                                           FullDiskCase{"extraimages", 0, kTooLarge},
                                           FullDiskCase{"satsettings", 0, kTooLarge},
                                           FullDiskCase{"beaconlog", 0, kTooLarge},
                                           // room for part of the file: a half file never replaces the old one
                                           FullDiskCase{"beaconlog", 1000, kTooLarge},
                                           FullDiskCase{"stations", 0, kTooLarge},
                                           FullDiskCase{"download", 0, kTooLarge},
                                           FullDiskCase{"download", 100000, kTooLarge},
                                           // SQLite's words for it
                                           FullDiskCase{"licences", 0, "disk I/O error"},
                                           // room for the empty database but not for its rows
                                           FullDiskCase{"licences", 8192, "disk I/O error"},
                                           FullDiskCase{"logbook", 0, "disk I/O error"}),
                         [](const auto& info) {
                             return std::string(info.param.kind) + "_" + std::to_string(info.param.limit);
                         });

struct SyncCase {
    const char* kind;
    const char* file;   // below the folder: the file written
    const char* says;   // in the writer's message when its folder's sync fails
};

class FolderSync : public ::testing::TestWithParam<SyncCase> {};

// A rename only survives a power cut once its folder is synced. Version a is
// written, then version b with the folder calls watched: the file's folder
// changed, and no folder change is left without a sync after it. Then b once
// more with every folder sync failing: the writer says it failed, and why.
TEST_P(FolderSync, TheFolderIsSyncedAfterTheRenameAndAFailedSyncIsReported)
{
    const SyncCase& c = GetParam();
    const WrittenOnce w(c.kind, 5000);
    ASSERT_EQ(w.exitCode, 0);

    QByteArray out;
    ASSERT_EQ(runWriter(QStringList{QStringLiteral("--syncs")} + w.where, &out), 0);
    std::vector<qm::test::shim::FolderEvent> events;
    std::set<std::string> changed;
    for (const QByteArray& line : out.split('\n')) {
        const int space = line.indexOf(' ');
        if (space < 0)
            continue;
        const std::string folder = line.mid(space + 1).toStdString();
        const bool isChange = line.startsWith("changed ");
        events.push_back({isChange ? qm::test::shim::FolderEvent::Changed : qm::test::shim::FolderEvent::Synced,
                          folder});
        if (isChange)
            changed.insert(folder);
    }
    const QString folder = QFileInfo(QFileInfo(w.dir.filePath(QString::fromLatin1(c.file))).absolutePath())
                               .canonicalFilePath();
    EXPECT_TRUE(changed.count(folder.toStdString())) << "the writer changed nothing in " << folder.toStdString();
    const auto unsynced = qm::test::shim::unsyncedFolders(events);
    EXPECT_TRUE(unsynced.empty()) << "left unsynced: " << unsynced.front();

    ASSERT_EQ(runWriter(QStringList{QStringLiteral("--folder-sync-fails")} + w.where, &out), 5)
        << "the writer did not report the failed sync";
    EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, FolderSync,
    ::testing::Values(SyncCase{"prefs", "config/Quillmere/Quillmere Prefs", "power cut"},
                      SyncCase{"reminders", "reminders.dat", "power cut"},
                      SyncCase{"extraimages", "extra-images.txt", "power cut"},
                      SyncCase{"satsettings", "satsettings.dat", "power cut"},
                      SyncCase{"beaconlog", "beacon-logs.txt", "power cut"},
                      SyncCase{"stations", "files/AM-stations.dat", "Input/output error"},
                      // AM and TV are links into real/: they are replaced there
                      SyncCase{"stationlinks", "real/AM-stations.dat", "Input/output error"},
                      // no hard links: the old files kept aside as copies
                      SyncCase{"stationcopies", "files/AM-stations.dat", "Input/output error"},
                      // the copy kept of a damaged file, not only the files written
                      SyncCase{"damagedprefs", "config/Quillmere/Quillmere Prefs.damaged",
                               "power cut could still lose it"},
                      SyncCase{"download", "download.dat", "power cut"},
                      SyncCase{"licences", "vhfuhf.sqlite", "power cut"},
                      // an entry added: SQLite's commit is the journal's removal
                      SyncCase{"logbook", "logbook.sqlite", "disk I/O error"},
                      SyncCase{"newlogbook", "new-logbook.sqlite", "power cut"}),
    [](const auto& info) { return std::string(info.param.kind); });

} // namespace
