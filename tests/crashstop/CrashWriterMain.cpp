// A child for the crash-stop and full-disk tests: writes one of the
// program's files through the program's own writer, in two versions.
// Before writing it leaves the two versions' exact bytes beside the folder
// (NAME.a and NAME.b, for files written whole).
// Usage: crash_writer [--once | --full-disk LIMIT | --syncs | --folder-sync-fails]
//                     KIND FOLDER [URL_A URL_B | DATA]
//   (no option)  writes version a, prints "ready" and alternates the two
//                versions without end;
//   --once       writes version a and ends with 0;
//   --full-disk  no file may grow past LIMIT bytes (RLIMIT_FSIZE with
//                SIGXFSZ ignored: a write fails with EFBIG, as on a full
//                disk); writes version b once, prints the writer's message
//                and ends with 0 when the writer said it saved, 5 when it
//                said it failed;
//   --syncs      writes version b once and prints what the write did to
//                folders, a line "changed FOLDER" or "synced FOLDER" each
//                (SyscallShim.h); ends as --full-disk does;
//   --folder-sync-fails
//                writes version b once with every sync of a folder failing
//                (EIO), prints the writer's message and ends as --full-disk
//                does.
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/net/FileDownload.h"
#include "conditions/images/core/ExtraImages.h"
#include "logbook/core/LogStore.h"
#include "prefs/core/PrefsFile.h"
#include "satellites/core/SatSettingsFile.h"
#include "schedule/core/Reminders.h"
#include "stations/beacons/core/Beacons.h"
#include "stations/core/StationFiles.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/core/LicenceLoader.h"
#include "tests/support/SyscallShim.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// What the parent compares with (may do nothing), and one write of
// version a (second false) or b: true when the writer said it saved, else
// false with its message.
struct Job {
    std::function<bool()> prepare;
    std::function<bool(bool second, QString* message)> write;
};

// A file written whole: the parent finds both versions' bytes beside it.
template <class Write>
Job wholeFile(const QString& expected, const QByteArray& a, const QByteArray& b, Write write)
{
    return {[=] { return qm::writeFileAtomically(expected + ".a", a) && qm::writeFileAtomically(expected + ".b", b); },
            write};
}

AppState prefsState(bool second)
{
    AppState s;
    s.myLat = second ? 51.5 : 40.25;
    s.myLong = second ? -0.125 : -75.5;
    s.callsign = second ? QStringLiteral("G0ABC") : QStringLiteral("W1AW");
    return s;
}

std::vector<qm::sked::Reminder> reminders(bool second)
{
    std::vector<qm::sked::Reminder> out(second ? 40 : 3);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].fields = {QString::number(6000 + i), QStringLiteral("1200-1300"), QString(), QStringLiteral("USA"),
                         QStringLiteral("Station %1").arg(i), QStringLiteral("E"), QStringLiteral("NAm"), QStringLiteral("a")};
        out[i].idNumber = int64_t(i + 1);
    }
    return out;
}

std::vector<qm::images::ExtraImage> images(bool second)
{
    std::vector<qm::images::ExtraImage> out;
    for (int i = 0; i < (second ? 30 : 2); ++i)
        out.push_back({QStringLiteral("Image %1").arg(i), QStringLiteral("https://example.test/%1.png").arg(i)});
    return out;
}

qm::sat::SatSettings satSettings(bool second)
{
    qm::sat::SatSettings s;
    s.mapScaling = second ? 2.0 : 1.5625;
    s.horzOffset = second ? 10 : 300;
    s.vertOffset = second ? 20 : 45;
    s.satListUrl = QStringLiteral("http://127.0.0.1:9/satslist.csv");
    for (int i = 0; i < (second ? 12 : 1); ++i)
        s.keplerUrls << QStringLiteral("https://celestrak.org/%1.txt").arg(i);
    return s;
}

template <class T>
std::vector<T> stations(bool second, int count)
{
    std::vector<T> out(size_t(second ? count * 50 : count));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].callsign = QStringLiteral("K%1").arg(i);
        out[i].city = QStringLiteral("Town %1").arg(i);
    }
    return out;
}

qm::ndb::Logs beaconLogs(bool second)
{
    qm::ndb::Logs out;
    for (int i = 0; i < (second ? 500 : 4); ++i) {
        auto l = std::make_shared<NDBLogClass>();
        l->id = QStringLiteral("B%1").arg(i);
        l->khz = 200 + i;
        l->state = QStringLiteral("ON");
        l->itu = QStringLiteral("CAN");
        l->timestamp = 3.7e9 + i;
        out.push_back(l);
    }
    return out;
}

Job makeJob(const std::string& kind, const QString& folder, const QStringList& more)
{
    if (kind == "prefs") {
        static const RigPrefs rig;
        return wholeFile(folder + "/prefs", qm::prefs::prefsData(prefsState(false), rig),
                         qm::prefs::prefsData(prefsState(true), rig),
                         [](bool second, QString* message) {
                             return qm::prefs::WritePrefs(prefsState(second), rig, message);
                         });
    }
    if (kind == "reminders") {
        const QString path = folder + "/reminders.dat";
        return wholeFile(folder + "/reminders", qm::sked::remindersBytes(reminders(false)),
                         qm::sked::remindersBytes(reminders(true)),
                         [=](bool second, QString* message) {
                             return qm::sked::saveRemindersFile(path, reminders(second), message);
                         });
    }
    if (kind == "extraimages") {
        const QString path = folder + "/extra-images.txt";
        return wholeFile(folder + "/extraimages", qm::images::extraImagesText(images(false)),
                         qm::images::extraImagesText(images(true)),
                         [=](bool second, QString* message) {
                             return qm::images::writeExtraImages(images(second), message, path);
                         });
    }
    if (kind == "beaconlog") {
        const QString path = folder + "/beacon-logs.txt";
        return wholeFile(folder + "/beaconlog", qm::ndb::logFileText(beaconLogs(false)),
                         qm::ndb::logFileText(beaconLogs(true)),
                         [=](bool second, QString* message) {
                             return qm::ndb::WriteNDBLogs(path, beaconLogs(second), message);
                         });
    }
    if (kind == "satsettings") {
        const QString path = folder + "/satsettings.dat";
        return wholeFile(folder + "/satsettings", qm::sat::satSettingsBytes(satSettings(false)),
                         qm::sat::satSettingsBytes(satSettings(true)), [=](bool second, QString* message) {
                             return qm::writeFileAtomically(path, qm::sat::satSettingsBytes(satSettings(second)),
                                                            message);
                         });
    }
    if (kind == "damagedprefs") {
        // A preferences file cut short: reading it at start-up keeps a copy
        // aside, a new "Quillmere Prefs.damaged N" each time.
        const QString path = qm::Paths::prefsFile(QLatin1String(qm::prefs::kPrefsFileName));
        return {[=] {
                    static const RigPrefs rig;
                    QDir().mkpath(QFileInfo(path).absolutePath());
                    return qm::writeFileAtomically(path, qm::prefs::prefsData(prefsState(false), rig).left(1000));
                },
                [=](bool, QString* message) {
                    AppState state;
                    RigPrefs rig;
                    const qm::prefs::PrefsReadResult r = qm::prefs::ReadPrefs(state, rig);
                    *message = qm::damagedFileMessage(QStringLiteral("The preferences file"), path, r.damagedCopy);
                    return r.damagedCopy.copied;
                }};
    }
    if (kind == "stations" || kind == "stationlinks" || kind == "stationcopies") {
        // stationcopies: a file system without hard links, where the old
        // files are kept aside as copies.
        if (kind == "stationcopies")
            qm::test::shim::failLinks(EPERM);
        auto write = [](bool second, const QString& where, QString* message = nullptr) {
            QString failed;
            return qm::stations::writeStationFiles(where, stations<AMStationClass>(second, 20),
                                                   stations<FMStationClass>(second, 30),
                                                   stations<TVStationClass>(second, 10), [](const QString&) {},
                                                   nullptr, &failed, message)
                   == qm::stations::StationWriteOutcome::Written;
        };
        // The expected bytes are those of a first write of each version.
        // stationlinks: the AM and TV files are links into another folder.
        const bool links = kind == "stationlinks";
        return {[=] {
                    for (const char* sub : {"/files", "/real", "/version-a", "/version-b"})
                        QDir().mkpath(folder + QLatin1String(sub));
                    for (const char* name : {"AM-stations.dat", "TV-stations.dat"})
                        if (links && !QFileInfo(folder + "/files/" + name).isSymLink()
                            && !QFile::link(QStringLiteral("../real/") + name, folder + "/files/" + name))
                            return false;
                    return write(false, folder + "/version-a") && write(true, folder + "/version-b");
                },
                [=](bool second, QString* message) { return write(second, folder + "/files", message); }};
    }
    if (kind == "download" && more.size() >= 2) {
        // The parent serves both versions and knows their bytes.
        auto dl = std::make_shared<qm::net::FileDownload>();
        return {[] { return true; }, [=](bool second, QString* message) {
                    QEventLoop loop;
                    QObject::connect(dl.get(), &qm::net::FileDownload::Finished, &loop, [&](bool) { loop.quit(); });
                    dl->start(more[second ? 1 : 0], folder + "/download.dat");
                    loop.exec();
                    *message = dl->errorText();
                    return dl->ok();
                }};
    }
    if (kind == "licences" && !more.isEmpty()) {
        // MORE: the folder that holds the category folder l_mw_sun. The two
        // versions differ in the radius, so in their rows; b holds them all.
        const QString path = folder + "/vhfuhf.sqlite";
        return {[] { return true; }, [=](bool second, QString* message) {
                    const QString fresh = path + ".new";
                    QFile::remove(fresh);
                    if (!qm::vhfuhf::createDatabaseFile(fresh, message))
                        return false;
                    qm::LineQueue lines;
                    qm::vhfuhf::UpdateStatus status;
                    status.lines = &lines;
                    qm::vhfuhf::AddRecordsToDbThreadClass loader(status);
                    loader.dbToProcess = {QStringLiteral("l_mw_sun")};
                    loader.dataFolder = more[0];
                    loader.databaseFile = fresh;
                    loader.installAs = path;
                    loader.myLat = 40;
                    loader.myLong = -75;
                    loader.myMilesRadius = second ? 12000 : 100;
                    loader.Event_Run();
                    *message = lines.takeAll().join(QLatin1Char('\n'));
                    return loader.succeeded();
                }};
    }
    if (kind == "logbook") {
        auto store = std::make_shared<qm::logbook::LogStore>(qm::logbook::Band::Shortwave);
        auto k = std::make_shared<int64_t>(0);
        return {[=] {
                    const auto r = store->open(folder + "/logbook.sqlite");
                    return r == qm::logbook::LogStore::OpenResult::Created
                           || r == qm::logbook::LogStore::OpenResult::Opened;
                },
                [=](bool, QString* message) {
                    ++*k;
                    qm::logbook::LogEntry e;
                    e.date = QDateTime(QDate(2024, 1, 1).addDays(*k % 365), QTime(0, 0));
                    e.sent = e.qsl = QDateTime(QDate(1910, 1, 1), QTime(12, 0));
                    e.station = QStringLiteral("S%1").arg(*k);
                    e.details = QString(300, QLatin1Char('d'));
                    if (!store->add(e, message))
                        return false;
                    return *k % 3 != 0
                           || store->update(*k / 2, e, message) == qm::logbook::LogStore::UpdateResult::Updated;
                }};
    }
    if (kind == "newlogbook") {
        // A new logbook each time: the file is made anew.
        const QString path = folder + "/new-logbook.sqlite";
        return {[] { return true; }, [=](bool, QString* message) {
                    QFile::remove(path);
                    qm::logbook::LogStore store(qm::logbook::Band::Shortwave);
                    return store.open(path, message) == qm::logbook::LogStore::OpenResult::Created;
                }};
    }
    return {};
}

// From here on no file can grow past limit bytes; a write past it fails
// with EFBIG, as on a full disk, instead of ending the process.
bool limitFileSize(rlim_t limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    return ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    enum class Mode { Loop, Once, FullDisk, Syncs, FolderSyncFails } mode = Mode::Loop;
    rlim_t limit = 0;
    if (!args.isEmpty() && args[0] == QLatin1String("--once")) {
        mode = Mode::Once;
        args.removeFirst();
    } else if (!args.isEmpty() && args[0] == QLatin1String("--syncs")) {
        mode = Mode::Syncs;
        args.removeFirst();
    } else if (!args.isEmpty() && args[0] == QLatin1String("--folder-sync-fails")) {
        mode = Mode::FolderSyncFails;
        args.removeFirst();
    } else if (args.size() >= 2 && args[0] == QLatin1String("--full-disk")) {
        mode = Mode::FullDisk;
        limit = rlim_t(args[1].toULongLong());
        args = args.mid(2);
    }
    if (args.size() < 2)
        return 2;
    const std::string kind = args[0].toStdString();
    const QString folder = args[1];
    QDir().mkpath(folder);
    qm::Paths::setTestRoot(folder);

    const Job job = makeJob(kind, folder, args.mid(2));
    if (!job.write)
        return 2;
    if (!job.prepare())
        return 3;
    QString message;
    switch (mode) {
    case Mode::FullDisk: {
        if (!limitFileSize(limit))
            return 3;
        const bool saved = job.write(true, &message);
        std::printf("%s\n", qPrintable(message));
        return saved ? 0 : 5;
    }
    case Mode::Syncs: {
        qm::test::shim::startRecording();
        const bool saved = job.write(true, &message);
        for (const auto& e : qm::test::shim::stopRecording())
            std::printf("%s %s\n", e.kind == qm::test::shim::FolderEvent::Changed ? "changed" : "synced",
                        e.folder.c_str());
        return saved ? 0 : 5;
    }
    case Mode::FolderSyncFails: {
        qm::test::shim::failFolderSyncs(EIO);
        const bool saved = job.write(true, &message);
        std::printf("%s\n", qPrintable(message));
        return saved ? 0 : 5;
    }
    case Mode::Once:
    case Mode::Loop:
        break;
    }
    if (!job.write(false, &message))
        return 4;
    if (mode == Mode::Once)
        return 0;
    ready();
    for (bool second = true;; second = !second)
        if (!job.write(second, &message))
            return 4;
}
