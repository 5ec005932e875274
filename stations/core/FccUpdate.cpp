/*
 * Takes the station database update from a downloaded archive to the parse run. runFccUpdate first
 * calls UnzipFCC, which unpacks into a staging folder and merges that into FCC, and calls
 * ParseFiles only if it returned true. The steps share no state in memory: both work from the same
 * data folder, so their order is fixed. opensAsZip stands outside that run and judges a single
 * file at a path the caller gives.
 */
#include "stations/core/FccUpdate.h"

#include "base/core/ZipUnpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unzip.h>

#include <memory>

namespace qm::stations {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed open never reaches unzClose.
struct UnzCloser {
    void operator()(void* z) const { unzClose(z); }
};

// Beside FCC, so moving its entries is a rename on the same file system.
QString stagingFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("FCC-unpacking"));
}

} // namespace

QString fccArchivePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromLatin1(kFccArchiveName));
}

bool opensAsZip(const QString& path, QString* why)
{
    return opensAsZip(path, QString::fromLatin1(kFccArchiveName), why);
}

bool opensAsZip(const QString& path, const QString& archiveName, QString* why)
{
    std::unique_ptr<void, UnzCloser> zip(unzOpen64(QFile::encodeName(path).constData()));
    unz_global_info64 global{};
    // The order matters: a null handle stops the chain before the library is called with it, and a
    // count of 0 fails before the first entry is sought.
    const bool ok = zip && unzGetGlobalInfo64(zip.get(), &global) == UNZ_OK && global.number_entry > 0
                    && unzGoToFirstFile(zip.get()) == UNZ_OK;
    // Without why, a failure ends here and the file is not opened a second time.
    if (ok || !why)
        return ok;
    // An archive begins with its first entry and ends with the list of its
    // entries: a body that begins as one but does not open lost its end.
    QFile f(path);
    // These four bytes mark a local file header. A zip with no entries starts with PK 05 06
    // instead, and a file under four bytes compares unequal, so both get the general sentence.
    const bool begunAsZip = f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("PK\x03\x04");
    if (begunAsZip)
        *why = QStringLiteral("The file received is not a zip archive: it was cut short before the list of "
                              "its entries, so %1 was not replaced.")
                   .arg(archiveName);
    else
        *why = QStringLiteral("The file received is not a zip archive: %1 was not replaced.").arg(archiveName);
    return false;
}

bool UnzipFCC(const QString& dataFolder, const StatusLineFn& line, const EntryProgressFn& progress,
              const std::atomic<bool>* cancel)
{
    // Calling an empty std::function throws, so a caller that passes no line callback is served
    // here.
    auto say = [&](const QString& l) {
        if (line)
            line(l);
    };
    const QString archive = fccArchivePath(dataFolder);
    const QString staging = stagingFolder(dataFolder);
    // A staging folder left by an interrupted run holds nothing worth keeping.
    QDir(staging).removeRecursively();

    ZipUnpackCallbacks cb;
    cb.line = line;
    cb.progress = progress;
    const ZipUnpackResult r = unpackZip(archive, staging, cb, cancel);
    if (!r.ok()) {
        QDir(staging).removeRecursively();
        switch (r.outcome) {
        case ZipOutcome::Missing:
            say(QStringLiteral("Could not open FCC zip file"));
            break;
        case ZipOutcome::Empty:
            say(QStringLiteral("FCC zip file has zero length"));
            break;
        // A cancel adds no line of its own; runFccUpdate recognises it by the flag.
        case ZipOutcome::Cancelled:
            break;
        default:
            say(r.message(QString::fromLatin1(kFccArchiveName)));
            break;
        }
        return false;
    }
    QString error;
    if (!mergeUnpackedFolder(staging, QDir(dataFolder).filePath(QString::fromLatin1(kFccFolderName)), &error)) {
        QDir(staging).removeRecursively();
        say(error);
        return false;
    }
    return true;
}

UpdateOutcome runFccUpdate(const QString& dataFolder, const StatusLineFn& line, const EntryProgressFn& progress,
                           const std::atomic<bool>* cancel)
{
    // UnzipFCC returns the same false for a failure and a cancel, so the flag is read again to
    // tell them apart; with a null flag the result is Stopped.
    if (!UnzipFCC(dataFolder, line, progress, cancel))
        return cancel && cancel->load() ? UpdateOutcome::Cancelled : UpdateOutcome::Stopped;
    switch (ParseFiles(dataFolder, line, cancel)) {
    case ParseOutcome::Completed:
        return UpdateOutcome::Completed;
    case ParseOutcome::Cancelled:
        return UpdateOutcome::Cancelled;
    case ParseOutcome::Stopped:
        break;
    }
    return UpdateOutcome::Stopped;
}

} // namespace qm::stations
