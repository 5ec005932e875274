// A child for the crash-stop test: writes one of the program's files
// without end through the program's own writer, alternating two versions.
// Before the loop it leaves the two versions' exact bytes beside the folder
// (NAME.a and NAME.b, for files written whole) and prints "ready".
// Usage: crash_writer KIND FOLDER [URL_A URL_B]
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

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <cstdio>
#include <cstring>

namespace {

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
}

// Writes both versions' bytes for the parent, then writes them in turn.
template <class Write>
int alternate(const QString& expected, const QByteArray& a, const QByteArray& b, Write write)
{
    if (!qm::writeFileAtomically(expected + ".a", a) || !qm::writeFileAtomically(expected + ".b", b))
        return 3;
    if (!write(false))
        return 4;
    ready();
    for (bool second = true;; second = !second)
        if (!write(second))
            return 4;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    QCoreApplication app(argc, argv);
    const std::string kind = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    qm::Paths::setTestRoot(folder);

    if (kind == "prefs") {
        const RigPrefs rig;
        const QString expected = folder + "/prefs";
        return alternate(expected, qm::prefs::prefsData(prefsState(false), rig),
                         qm::prefs::prefsData(prefsState(true), rig),
                         [&](bool second) { return qm::prefs::WritePrefs(prefsState(second), rig); });
    }
    if (kind == "reminders") {
        const QString path = folder + "/reminders.dat";
        return alternate(folder + "/reminders", qm::sked::remindersBytes(reminders(false)),
                         qm::sked::remindersBytes(reminders(true)),
                         [&](bool second) { return qm::sked::saveRemindersFile(path, reminders(second), nullptr); });
    }
    if (kind == "extraimages") {
        const QString path = folder + "/extra-images.txt";
        return alternate(folder + "/extraimages", qm::images::extraImagesText(images(false)),
                         qm::images::extraImagesText(images(true)),
                         [&](bool second) { return qm::images::writeExtraImages(images(second), nullptr, path); });
    }
    if (kind == "beaconlog") {
        const QString path = folder + "/beacon-logs.txt";
        return alternate(folder + "/beaconlog", qm::ndb::logFileText(beaconLogs(false)),
                         qm::ndb::logFileText(beaconLogs(true)),
                         [&](bool second) { return qm::ndb::WriteNDBLogs(path, beaconLogs(second)); });
    }
    if (kind == "satsettings") {
        const QString path = folder + "/satsettings.dat";
        return alternate(folder + "/satsettings", qm::sat::satSettingsBytes(satSettings(false)),
                         qm::sat::satSettingsBytes(satSettings(true)), [&](bool second) {
                             return qm::writeFileAtomically(path, qm::sat::satSettingsBytes(satSettings(second)));
                         });
    }
    if (kind == "stations") {
        // The expected bytes are those of a first write of each version.
        const QString files = folder + "/files";
        for (const char* sub : {"/files", "/version-a", "/version-b"})
            QDir().mkpath(folder + QLatin1String(sub));
        auto write = [&](bool second, const QString& where) {
            return qm::stations::writeStationFiles(where, stations<AMStationClass>(second, 20),
                                                   stations<FMStationClass>(second, 30),
                                                   stations<TVStationClass>(second, 10),
                                                   [](const QString&) {}) == qm::stations::StationWriteOutcome::Written;
        };
        if (!write(false, folder + "/version-a") || !write(true, folder + "/version-b"))
            return 3;
        if (!write(false, files))
            return 4;
        ready();
        for (bool second = true;; second = !second)
            if (!write(second, files))
                return 4;
    }
    if (kind == "download" && argc >= 5) {
        // The parent serves both versions and knows their bytes.
        const QString urls[2] = {QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
        qm::net::FileDownload dl;
        QEventLoop loop;
        QObject::connect(&dl, &qm::net::FileDownload::Finished, &loop, [&](bool) { loop.quit(); });
        for (int k = 0;; ++k) {
            dl.start(urls[k % 2], folder + "/download.dat");
            loop.exec();
            if (!dl.ok())
                return 4;
            if (k == 0)
                ready();
        }
    }
    if (kind == "licences" && argc >= 4) {
        // ARG 3: the folder that holds the category folder l_mw_sun. The two
        // versions differ in the radius, so in their rows.
        const QString data = QString::fromLocal8Bit(argv[3]);
        const QString path = folder + "/vhfuhf.sqlite";
        for (int k = 0;; ++k) {
            const QString fresh = path + ".new";
            QFile::remove(fresh);
            QString error;
            if (!qm::vhfuhf::createDatabaseFile(fresh, &error))
                return 4;
            qm::vhfuhf::AddRecordsToDbThreadClass loader(qm::vhfuhf::UpdateStatus{});
            loader.dbToProcess = {QStringLiteral("l_mw_sun")};
            loader.dataFolder = data;
            loader.databaseFile = fresh;
            loader.installAs = path;
            loader.myLat = 40;
            loader.myLong = -75;
            loader.myMilesRadius = k % 2 ? 100 : 12000;
            loader.Event_Run();
            if (!loader.succeeded())
                return 4;
            if (k == 0)
                ready();
        }
    }
    if (kind == "logbook") {
        qm::logbook::LogStore store(qm::logbook::Band::Shortwave);
        const auto r = store.open(folder + "/logbook.sqlite");
        if (r != qm::logbook::LogStore::OpenResult::Created && r != qm::logbook::LogStore::OpenResult::Opened)
            return 3;
        ready();
        for (int64_t k = 1;; ++k) {
            qm::logbook::LogEntry e;
            e.date = QDateTime(QDate(2024, 1, 1).addDays(k % 365), QTime(0, 0));
            e.sent = e.qsl = QDateTime(QDate(1910, 1, 1), QTime(12, 0));
            e.station = QStringLiteral("S%1").arg(k);
            e.details = QString(300, QLatin1Char('d'));
            if (!store.add(e))
                return 4;
            if (k % 3 == 0 && store.update(k / 2, e) != qm::logbook::LogStore::UpdateResult::Updated)
                return 4;
        }
    }
    return 2;
}
