#include "StationFiles.h"

#include "base/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qm::stations {

namespace {

// Smallest record of each kind: every text empty.
constexpr qsizetype kMinAM = 118, kMinFM = 61, kMinTV = 68;

double clampLatitude(double lat) { return std::clamp(lat, -89.0, 89.0); }

bool keepFM(const FMStationClass& s)
{
    if (s.callsign.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0 || s.callsign.isEmpty())
        return false;
    const QChar c = s.callsign.at(0).toUpper();
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

template <class T>
StationFileLoad<T> readFile(const QString& path, qsizetype minRecord, const std::function<bool(T&)>& keep,
                            const std::atomic<bool>* cancel)
{
    StationFileLoad<T> load;
    QByteArray bytes;
    if (!QFileInfo(path).isFile() || !readWholeFile(path, bytes)) {
        load.status = StationFileStatus::Unreadable;
        return load;
    }
    BinaryReader r(bytes);
    const int64_t version = r.u32();
    if (!r.ok()) {
        load.status = StationFileStatus::Damaged;
        return load;
    }
    if (version != kStationFileVersion) {
        load.status = StationFileStatus::OlderFormat;
        return load;
    }
    const int64_t count = r.u32();
    // A count the file cannot hold is no count to trust.
    if (!r.ok() || count > r.remaining() / minRecord) {
        load.status = StationFileStatus::Damaged;
        return load;
    }
    std::vector<std::shared_ptr<T>> list;
    list.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            load.status = StationFileStatus::Cancelled;
            return load;
        }
        auto s = std::make_shared<T>();
        if (!readRecord(r, *s)) {
            load.status = StationFileStatus::Damaged;
            return load;
        }
        s->latitude = clampLatitude(s->latitude);
        s->logged = false;
        s->addedFromLogs = false;
        if (!keep || keep(*s))
            list.push_back(std::move(s));
    }
    load.status = StationFileStatus::Ok;
    load.stations = std::move(list);
    return load;
}

template <class T>
bool writeList(QSaveFile& file, const std::vector<T>& list, const std::atomic<bool>* cancel, bool* cancelled)
{
    BinaryWriter w;
    w.u32(kStationFileVersion);
    w.u32(int64_t(list.size()));
    for (const T& s : list) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            *cancelled = true;
            return false;
        }
        writeRecord(w, s);
        if (w.bytes().size() >= 1 << 16) {
            if (!writeWhole(file, w.bytes()))
                return false;
            w = BinaryWriter();
        }
    }
    return writeWhole(file, w.bytes());
}

// A link refused because the file system cannot give a file a second name
// (exFAT and FAT, some network and FUSE mounts) or this file one more.
bool noHardLinkHere(int e)
{
    return e == EPERM || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK;
}

// Where no hard link can be made: a copy of old at kept, on the disk before
// anything replaces old, so a rename can put it back as a link would. False
// with the system's reason in why; a part copy is removed.
bool copyAside(const QString& old, const QString& kept, QString* why)
{
    QFile in(old);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *why = in.errorString();
        return false;
    }
    QFile out(kept);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, in.permissions())) {
        *why = out.errorString();
        return false;
    }
    auto fail = [&](const QString& reason) {
        *why = reason;
        out.close();
        out.remove();
        return false;
    };
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            break;
        if (!writeWhole(out, piece.constData(), n))
            return fail(out.errorString());
    }
    QString reason;
    if (!flushToDisk(out, &reason))
        return fail(reason);
    return true;
}

} // namespace

void writeRecord(BinaryWriter& w, const AMStationClass& s)
{
    w.text(s.antennaMode);
    w.text(s.callsign);
    w.text(s.city);
    w.text(s.country);
    w.text(s.lastChangeDateDay);
    w.text(s.lastChangeDateNight);
    w.text(s.operation);
    w.text(s.patternType);
    w.text(s.state);
    w.u32(s.applicationID);
    w.u32(s.augmentCount);
    w.u32(s.facilityID);
    w.u32(s.tower_countDay);
    w.u32(s.tower_countNight);
    w.f64(s.frequency);
    w.f64(s.latitude);
    w.f64(s.longitude);
    w.f64(s.powerDay);
    w.f64(s.powerNight);
    w.f64(s.rms_augmentedDay);
    w.f64(s.rms_augmentedNight);
    w.f64(s.rms_standardDay);
    w.f64(s.rms_standardNight);
    w.f64(s.rms_theoreticalDay);
    w.f64(s.rms_theoreticalNight);
    w.boolean(s.directional);
}

void writeRecord(BinaryWriter& w, const FMStationClass& s)
{
    w.text(s.callsign);
    w.text(s.city);
    w.text(s.state);
    w.text(s.country);
    w.text(s.stationClass);
    w.u32(s.facilityID);
    w.u32(s.channel);
    w.f64(s.frequency);
    w.f64(s.latitude);
    w.f64(s.longitude);
    w.f64(s.horz_erp);
    w.f64(s.vert_erp);
    w.f64(s.lastChangeTimestamp);
}

void writeRecord(BinaryWriter& w, const TVStationClass& s)
{
    w.text(s.callsign);
    w.text(s.city);
    w.text(s.state);
    w.text(s.country);
    w.u32(s.facilityID);
    w.f64(s.latitude);
    w.f64(s.longitude);
    w.u32(s.rf_channel);
    w.u32(s.virtual_channel);
    w.f64(s.frequency);
    w.f64(s.erp);
    w.f64(s.haat);
    w.text(s.status);
    w.text(s.type);
    w.text(s.network);
    w.text(s.serviceArea);
    w.f64(s.lastChangeTimestamp);
}

bool readRecord(BinaryReader& r, AMStationClass& s)
{
    s.antennaMode = r.text();
    s.callsign = r.text();
    s.city = r.text();
    s.country = r.text();
    s.lastChangeDateDay = r.text();
    s.lastChangeDateNight = r.text();
    s.operation = r.text();
    s.patternType = r.text();
    s.state = r.text();
    s.applicationID = r.u32();
    s.augmentCount = r.u32();
    s.facilityID = r.u32();
    s.tower_countDay = r.u32();
    s.tower_countNight = r.u32();
    s.frequency = r.f64();
    s.latitude = r.f64();
    s.longitude = r.f64();
    s.powerDay = r.f64();
    s.powerNight = r.f64();
    s.rms_augmentedDay = r.f64();
    s.rms_augmentedNight = r.f64();
    s.rms_standardDay = r.f64();
    s.rms_standardNight = r.f64();
    s.rms_theoreticalDay = r.f64();
    s.rms_theoreticalNight = r.f64();
    s.directional = r.boolean();
    return r.ok();
}

bool readRecord(BinaryReader& r, FMStationClass& s)
{
    s.callsign = r.text();
    s.city = r.text();
    s.state = r.text();
    s.country = r.text();
    s.stationClass = r.text();
    s.facilityID = r.u32();
    s.channel = r.u32();
    s.frequency = r.f64();
    s.latitude = r.f64();
    s.longitude = r.f64();
    s.horz_erp = r.f64();
    s.vert_erp = r.f64();
    s.lastChangeTimestamp = r.f64();
    return r.ok();
}

bool readRecord(BinaryReader& r, TVStationClass& s)
{
    s.callsign = r.text();
    s.city = r.text();
    s.state = r.text();
    s.country = r.text();
    s.facilityID = r.u32();
    s.latitude = r.f64();
    s.longitude = r.f64();
    s.rf_channel = r.u32();
    s.virtual_channel = r.u32();
    s.frequency = r.f64();
    s.erp = r.f64();
    s.haat = r.f64();
    s.status = r.text();
    s.type = r.text();
    s.network = r.text();
    s.serviceArea = r.text();
    s.lastChangeTimestamp = r.f64();
    return r.ok();
}

StationFileLoad<AMStationClass> readAMStationFile(const QString& path, const std::atomic<bool>* cancel)
{
    return readFile<AMStationClass>(path, kMinAM, {}, cancel);
}

StationFileLoad<FMStationClass> readFMStationFile(const QString& path, const std::atomic<bool>* cancel)
{
    return readFile<FMStationClass>(path, kMinFM, keepFM, cancel);
}

StationFileLoad<TVStationClass> readTVStationFile(const QString& path, const std::atomic<bool>* cancel)
{
    return readFile<TVStationClass>(path, kMinTV, {}, cancel);
}

QString stationFileMessage(StationFileStatus status, const QString& fileName)
{
    switch (status) {
    case StationFileStatus::Ok:
    case StationFileStatus::Cancelled:
        return {};
    case StationFileStatus::OlderFormat:
        return QStringLiteral("The %1 file is of an older format, please download/update the FCC files.").arg(fileName);
    case StationFileStatus::Unreadable:
    case StationFileStatus::Damaged:
        break;
    }
    return QStringLiteral("There was a problem reading %1, please download/update the FCC files if you have not "
                          "already done so.")
        .arg(fileName);
}

StationWriteOutcome writeStationFiles(const QString& folder, const std::vector<AMStationClass>& am,
                                      const std::vector<FMStationClass>& fm, const std::vector<TVStationClass>& tv,
                                      const std::function<void(const QString&)>& line,
                                      const std::atomic<bool>* cancel, QString* failedFile, QString* why)
{
    const QString names[3] = {QLatin1String(kAMStationsFile), QLatin1String(kFMStationsFile),
                               QLatin1String(kTVStationsFile)};
    QString paths[3];
    std::unique_ptr<QSaveFile> files[3];
    bool cancelled = false;
    auto fail = [&](int i, const QString& reason = QString()) {
        if (failedFile)
            *failedFile = names[i];
        if (why)
            *why = reason.isEmpty() ? files[i]->errorString() : reason;
        return cancelled ? StationWriteOutcome::Cancelled : StationWriteOutcome::Failed;
    };
    for (int i = 0; i < 3; ++i) {
        if (line)
            line(QStringLiteral("Writing ") + names[i]);
        paths[i] = QDir(folder).filePath(names[i]);
        files[i] = std::make_unique<QSaveFile>(paths[i]);
        files[i]->setDirectWriteFallback(false);
        QString openWhy;
        if (!openSaveFile(*files[i], &openWhy))
            return fail(i, openWhy);
        const bool ok = i == 0   ? writeList(*files[i], am, cancel, &cancelled)
                        : i == 1 ? writeList(*files[i], fm, cancel, &cancelled)
                                 : writeList(*files[i], tv, cancel, &cancelled);
        // On disk before any of them replaces an old file: a full disk may
        // show only when the buffer is written out or synced.
        QString reason;
        if (!ok || !flushToDisk(*files[i], &reason))
            return fail(i, reason);
    }

    // A station file that is a symbolic link is replaced where it points, in
    // that file's folder: its old file is kept and put back there, and that
    // folder is synced. Resolved when asked: a link that pointed nowhere
    // points to the new file once it is in place.
    auto landedAt = [&](int i) { return QFileInfo(fileReplacedBySave(paths[i])); };
    // Only synced folders keep the renames, or their undoing, through a power cut.
    auto syncFolders = [&](QString* reason) {
        QStringList done;
        for (int i = 0; i < 3; ++i) {
            const QString dir = landedAt(i).absolutePath();
            if (done.contains(dir))
                continue;
            done << dir;
            if (!syncFolder(dir, reason))
                return false;
        }
        return true;
    };

    // All three are complete: keep each old file aside, so a replacement that
    // fails can put back the ones replaced before it. A hard link costs
    // nothing; where the file system has none, a copy does the same.
    QString previous[3];
    auto forgetPrevious = [&] {
        for (const QString& p : previous)
            if (!p.isEmpty())
                QFile::remove(p);
    };
    for (int i = 0; i < 3; ++i) {
        if (!QFileInfo(paths[i]).isFile())
            continue;
        const QString old = landedAt(i).filePath();
        const QString kept = old + QStringLiteral(".previous");
        // One left by an earlier run that was stopped goes first.
        QFile stale(kept);
        const bool staleLeft = !stale.remove() && (stale.exists() || QFileInfo(kept).isSymLink());
        QString reason;
        if (::link(QFile::encodeName(old).constData(), QFile::encodeName(kept).constData()) != 0) {
            const int e = errno;
            QString copyWhy;
            if (staleLeft)
                reason = stale.errorString();
            else if (!noHardLinkHere(e))
                reason = QString::fromLocal8Bit(std::strerror(e));
            else if (!copyAside(old, kept, &copyWhy))
                reason = QStringLiteral("no hard link can be made here (%1), and a copy could not be made (%2)")
                             .arg(QString::fromLocal8Bit(std::strerror(e)), copyWhy);
        }
        if (!reason.isEmpty()) {
            // An old file that could not be put back after a later failure
            // would be lost: nothing is replaced.
            forgetPrevious();
            return fail(i, QStringLiteral("could not keep the old %1 as %2 while it is replaced: %3")
                               .arg(names[i], QFileInfo(kept).fileName(), reason));
        }
        previous[i] = kept;
    }
    for (int i = 0; i < 3; ++i) {
        if (files[i]->commit())
            continue;
        const QString reason = files[i]->errorString();
        // Put back the files replaced before this one. One that cannot be put
        // back keeps its old file under the .previous name, which stays.
        QStringList steps;   // what the user does to get the old set back
        QString backWhy;
        for (int j = 0; j < i; ++j) {
            const QFileInfo landed = landedAt(j);
            // A file that lies elsewhere (a link's target) is named with its folder.
            const QString where = landed.absolutePath() == QFileInfo(paths[j]).absolutePath()
                                      ? QString()
                                      : QStringLiteral(" in ") + QDir::toNativeSeparators(landed.absolutePath());
            if (previous[j].isEmpty()) {
                QFile added(landed.filePath());
                if (!added.remove()) {
                    backWhy = added.errorString();
                    steps << QStringLiteral("delete %1%2").arg(landed.fileName(), where);
                }
            } else if (::rename(QFile::encodeName(previous[j]).constData(),
                                QFile::encodeName(landed.filePath()).constData())
                       != 0) {
                backWhy = QString::fromLocal8Bit(std::strerror(errno));
                steps << QStringLiteral("rename %1.previous to %1%2").arg(landed.fileName(), where);
            }
            previous[j].clear();   // put back, or kept
        }
        forgetPrevious();   // links to old files that were never replaced
        QString syncWhy;
        if (steps.isEmpty() && syncFolders(&syncWhy))
            return fail(i, reason);
        if (failedFile)
            *failedFile = names[i];
        if (why && !steps.isEmpty())
            *why = QStringLiteral("%1 could not be replaced (%2), and the old station files could not all be put "
                                  "back (%3): to have them again, in %4 %5.")
                       .arg(names[i], reason, backWhy, QDir::toNativeSeparators(folder),
                            steps.join(QStringLiteral(" and ")));
        else if (why)
            *why = QStringLiteral("%1 could not be replaced (%2); the old station files were put back, but could not "
                                  "be made sure on the disk (%3): a power cut could still bring back some of the new "
                                  "ones.")
                       .arg(names[i], reason, syncWhy);
        return StationWriteOutcome::NotPutBack;
    }
    forgetPrevious();
    // The renames are done; only synced folders keep them through a power cut.
    if (!syncFolders(why)) {
        if (failedFile)
            failedFile->clear();
        return StationWriteOutcome::NotSynced;
    }
    return StationWriteOutcome::Written;
}

} // namespace qm::stations
