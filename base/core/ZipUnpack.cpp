/*
 * Streams the entries of a zip archive to disk below one folder, and moves a finished staging
 * folder over an older one. unpackZip walks the archive through a single minizip handle: it reads
 * an entry's information, cleans its name, makes the parent folders, then copies the data to a
 * temporary file that is renamed into place. The first failure ends the walk, and
 * ZipUnpackResult::message turns the recorded fields into a sentence. openTempBeside and writeAll
 * leave their cause in errno, so it has to be read before another call changes it.
 */
#include "ZipUnpack.h"

#include "base/core/DateFields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <unzip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

constexpr unsigned kPieceBytes = 1000000;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// A null flag means the work cannot be cancelled. Relaxed order is enough because no other data is
// passed along with the flag.
bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

struct UnzCloser {
    void operator()(void* f) const
    {
        if (f)
            unzClose(f);
    }
};

// Names are used as they stand; a name that is not UTF-8 is taken byte for byte.
QString entryNameText(const char* bytes, uLong flag)
{
    const QByteArray b(bytes);
    // Bit 11 of the zip flags declares the name to be UTF-8. Without it UTF-8 is still tried
    // first, and a replacement character in the result sends the name to Latin-1, where each byte
    // becomes one character.
    if (flag & (1u << 11))
        return QString::fromUtf8(b);
    QString s = QString::fromUtf8(b);
    if (s.contains(QChar::ReplacementCharacter))
        s = QString::fromLatin1(b);
    return s;
}

// A link, device or pipe stored by a Unix zipper.
bool isSpecialUnixEntry(const unz_file_info64& info)
{
    // The high byte of version tells which system made the entry, 3 being Unix. Only then are the
    // upper 16 bits of external_fa read as a Unix mode.
    if ((info.version >> 8) != 3)
        return false;
    const unsigned mode = unsigned(info.external_fa >> 16);
    const unsigned type = mode & S_IFMT;
    // A type of 0 means the zipper recorded none, and the entry counts as ordinary. A mode of
    // 0120777 gives type 0120000, a symbolic link, and the entry is special.
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

QDateTime entryDate(const unz_file_info64& info)
{
    const tm_unz& t = info.tmu_date;
    // minizip counts months from 0, QDate from 1. An impossible stored date yields an invalid
    // QDateTime, which setTimes leaves unapplied.
    return QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
                     QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)), Qt::LocalTime);
}

// Sets access and modification time to the same second. With fd given, the open file is dated and
// path is not used; without it, path is dated, and a link there would itself be dated rather than
// its target. An invalid date counts as success.
bool setTimes(const QString& path, const QDateTime& when, int fd = -1)
{
    if (!when.isValid())
        return true;
    timespec ts[2];
    ts[0].tv_sec = time_t(when.toSecsSinceEpoch());
    ts[0].tv_nsec = 0;
    ts[1] = ts[0];
    if (fd >= 0)
        return futimens(fd, ts) == 0;
    return utimensat(AT_FDCWD, native(path).constData(), ts, AT_SYMLINK_NOFOLLOW) == 0;
}

// Makes every folder from root down to root/rel (rel relative, already
// cleaned); an existing link or file on the way is refused, never followed.
bool makeFolders(const QString& root, const QStringList& parts, QString* failedPath, QString* why)
{
    QString cur = root;
    for (const QString& part : parts) {
        cur += QLatin1Char('/') + part;
        struct stat st;
        // lstat looks at the name itself, so a link to a folder shows up as a link and not as the
        // folder it leads to.
        if (lstat(native(cur).constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                *failedPath = cur;
                *why = QStringLiteral("it is a link");
                return false;
            }
            if (!S_ISDIR(st.st_mode)) {
                *failedPath = cur;
                *why = QStringLiteral("a file of that name is in the way");
                return false;
            }
            continue;
        }
        // The mode is narrowed by the process's umask. Folders made before a later part fails are
        // left in place.
        if (mkdir(native(cur).constData(), 0777) != 0 && errno != EEXIST) {
            *failedPath = cur;
            *why = errnoText(errno);
            return false;
        }
    }
    return true;
}

// A new file beside `path`, opened for writing only when nothing is there.
int openTempBeside(const QString& path, QString* tempPath)
{
    const QFileInfo fi(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".unzip-")
                                  + QString::number(QRandomGenerator::global()->generate(), 36);
        // O_EXCL makes the open fail when the name is already taken, so an existing file is
        // neither opened nor emptied.
        const int fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            *tempPath = candidate;
            return fd;
        }
        // Only a name collision is worth another try; a missing permission or a full disk would
        // fail for the next name as well.
        if (errno != EEXIST)
            return -1;
    }
    // Set again because the caller builds its message from errno once all 100 names were taken.
    errno = EEXIST;
    return -1;
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped, and an
// interrupted call is repeated. On false, errno still holds the cause.
bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

QString zlibText(int code)
{
    switch (code) {
    case UNZ_ERRNO: return QStringLiteral("the archive could not be read");
    case UNZ_BADZIPFILE: return QStringLiteral("the archive is damaged");
    case UNZ_CRCERROR: return QStringLiteral("CRC check failed");
    case Z_DATA_ERROR: return QStringLiteral("the compressed data is damaged");
    case Z_BUF_ERROR: return QStringLiteral("the compressed data ends early");
    case Z_MEM_ERROR: return QStringLiteral("out of memory");
    default: return QStringLiteral("error %1").arg(code);
    }
}

} // namespace

std::optional<QString> cleanEntryPath(const QString& name)
{
    // "/a//./b/" gives "a/b", while "a/../b" gives nothing: a ".." part is refused, not resolved.
    // A name such as "/" gives an empty string, which callers must tell apart from nothing. A
    // backslash is not a separator here and stays part of the name.
    QStringList kept;
    for (const QString& part : name.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        kept.append(part);
    }
    return kept.join(QLatin1Char('/'));
}

QString ZipUnpackResult::message(const QString& archiveName) const
{
    // Carries its own leading space and brackets, so the sentences below read correctly with or
    // without a reason.
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    switch (outcome) {
    case ZipOutcome::Complete:
        return {};
    case ZipOutcome::Missing:
        return QStringLiteral("The archive %1 is missing.").arg(archiveName);
    case ZipOutcome::Empty:
        return QStringLiteral("The archive %1 is empty.").arg(archiveName);
    case ZipOutcome::NotAnArchive:
        // entryName is here the last entry that could be reached; the damage lies after it. It is
        // empty when even the first entry failed.
        if (!entryName.isEmpty())
            return QStringLiteral("The archive %1 cannot be read past the entry %2%3.").arg(archiveName, entryName, why);
        return QStringLiteral("The archive %1 cannot be read as a zip archive%2.").arg(archiveName, why);
    case ZipOutcome::EntryUnreadable:
        return QStringLiteral("The entry %1 of %2 could not be read to its end%3.").arg(entryName, archiveName, why);
    case ZipOutcome::EntryBadCrc:
        return QStringLiteral("The entry %1 of %2 is damaged: its CRC check failed.").arg(entryName, archiveName);
    case ZipOutcome::WriteFailed:
        return QStringLiteral("Could not write %1 from the entry %2 of %3%4.").arg(path, entryName, archiveName, why);
    case ZipOutcome::Cancelled:
        return QStringLiteral("Unpacking %1 was cancelled.").arg(archiveName);
    }
    return {};
}

ZipUnpackResult unpackZip(const QString& archivePath, const QString& targetFolder,
                          const ZipUnpackCallbacks& callbacks, const std::atomic<bool>* cancel)
{
    ZipUnpackResult r;
    // Both callbacks run on the calling thread, in the middle of the work, and an unset one is
    // skipped.
    auto line = [&](const QString& l) {
        if (callbacks.line)
            callbacks.line(l);
    };
    auto progress = [&] {
        if (callbacks.progress)
            callbacks.progress(r.entriesDone, r.entryCount);
    };

    const QFileInfo archive(archivePath);
    if (!archive.exists() || !archive.isFile()) {
        r.outcome = ZipOutcome::Missing;
        return r;
    }
    if (archive.size() == 0) {
        r.outcome = ZipOutcome::Empty;
        return r;
    }

    // The owner closes the archive on every return below. The null test comes first in the
    // condition, so minizip is not asked about an archive that failed to open.
    std::unique_ptr<void, UnzCloser> zip(unzOpen64(native(archivePath).constData()));
    unz_global_info64 global{};
    if (!zip || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
        line(QStringLiteral("Could Not Uncompress files"));
        r.outcome = ZipOutcome::NotAnArchive;
        return r;
    }
    r.entryCount = global.number_entry;
    if (r.entryCount == 0) {
        line(QStringLiteral("FileCount: 0"));
        line(QStringLiteral("Could Not Uncompress files"));
        r.outcome = ZipOutcome::NotAnArchive;
        r.reason = QStringLiteral("it holds no entries");
        return r;
    }

    // Made absolute and cleaned so that the prefix test on the entry targets compares paths of the
    // same form.
    const QString root = QDir::cleanPath(QDir(targetFolder).absolutePath());
    if (!QDir().mkpath(root)) {
        r.outcome = ZipOutcome::WriteFailed;
        r.path = root;
        r.reason = QStringLiteral("the folder cannot be made");
        return r;
    }
    // The trailing slash matters: with root "/data/x", a path "/data/xy/f" starts with the root
    // but not with this prefix.
    const QString rootPrefix = root + QLatin1Char('/');

    line(QStringLiteral("FileCount: %1").arg(r.entryCount));
    progress();

    // Left unfilled: a small archive touches only the pages it reads into.
    const std::unique_ptr<char[]> piece(new char[kPieceBytes]);
    std::vector<std::pair<QString, QDateTime>> folderDates;
    const QLocale locale;

    // A failure here is not handled at once; the top of the loop reports it, together with
    // failures of the later steps.
    int step = unzGoToFirstFile(zip.get());
    while (true) {
        if (cancelled(cancel)) {
            r.outcome = ZipOutcome::Cancelled;
            return r;
        }
        unz_file_info64 info{};
        // A zip name length is a 16-bit field, at most 65535 bytes, so the buffer has room for the
        // terminating zero that entryNameText relies on.
        char nameBytes[65536];
        if (step != UNZ_OK
            || unzGetCurrentFileInfo64(zip.get(), &info, nameBytes, sizeof nameBytes, nullptr, 0, nullptr, 0)
                   != UNZ_OK) {
            line(QStringLiteral("Could Not Uncompress files"));
            r.outcome = ZipOutcome::NotAnArchive;
            // When the step itself worked but the entry's information could not be read, the
            // archive is reported as damaged.
            r.reason = zlibText(step != UNZ_OK ? step : UNZ_BADZIPFILE);
            return r;
        }
        const QString name = entryNameText(nameBytes, info.flag);
        // Recorded before anything can go wrong with the entry, so the failures below need not
        // name it.
        r.entryName = name;
        line(QStringLiteral("CurrentFileName: ") + name);
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        const QDateTime date = entryDate(info);
        line(QStringLiteral("uncompressedSize: %1").arg(quint64(info.uncompressed_size)));
        line(QStringLiteral("compressedSize: %1").arg(quint64(info.compressed_size)));
        line(QStringLiteral("date: ") + dateFieldText(date.date(), locale) + QLatin1Char(' ')
             + locale.toString(date.time(), QLocale::ShortFormat));

        const std::optional<QString> rel = cleanEntryPath(name);
        // Left empty when the name was refused or cleaned to nothing; either way the entry then
        // counts as not inside.
        const QString target = rel && !rel->isEmpty() ? QDir::cleanPath(root + QLatin1Char('/') + *rel) : QString();
        const bool inside = !target.isEmpty() && target.startsWith(rootPrefix);
        if (!inside || isSpecialUnixEntry(info)) {
            r.passedOver.append(name);
        } else {
            // For the file "a/b/c.txt" the folders a and a/b are made and the last part is left
            // for the file; for the folder entry "a/b/" both parts are made.
            const QStringList parts = rel->split(QLatin1Char('/'));
            QString failedPath, why;
            if (!makeFolders(root, isFolder ? parts : parts.mid(0, parts.size() - 1), &failedPath, &why)) {
                r.outcome = ZipOutcome::WriteFailed;
                r.path = failedPath;
                r.reason = why;
                return r;
            }
            if (isFolder) {
                folderDates.emplace_back(target, date);
            } else {
                QString temp;
                const int fd = openTempBeside(target, &temp);
                if (fd < 0) {
                    line(QStringLiteral("Failed to create binary stream for ") + target);
                    r.outcome = ZipOutcome::WriteFailed;
                    r.path = target;
                    r.reason = errnoText(errno);
                    return r;
                }
                // For failures while fd is open: closes and deletes the temporary file, then fills
                // the result. An older file at the target is untouched, since the rename has not
                // happened yet.
                auto fail = [&](ZipOutcome o, const QString& why2, const QString& path = QString()) {
                    ::close(fd);
                    ::unlink(native(temp).constData());
                    r.outcome = o;
                    r.reason = why2;
                    r.path = path;
                    return r;
                };
                int rc = unzOpenCurrentFile(zip.get());
                if (rc != UNZ_OK)
                    return fail(ZipOutcome::EntryUnreadable, zlibText(rc));
                uint64_t written = 0;
                while (true) {
                    // Checked between pieces too, so cancelling a large entry does not wait for
                    // its end.
                    if (cancelled(cancel)) {
                        unzCloseCurrentFile(zip.get());
                        return fail(ZipOutcome::Cancelled, {});
                    }
                    const int n = unzReadCurrentFile(zip.get(), piece.get(), kPieceBytes);
                    if (n < 0) {
                        unzCloseCurrentFile(zip.get());
                        return fail(ZipOutcome::EntryUnreadable, zlibText(n));
                    }
                    if (n == 0)
                        break;
                    if (!writeAll(fd, piece.get(), size_t(n))) {
                        // Saved first, because closing the entry may change errno before the
                        // message is made.
                        const int e = errno;
                        unzCloseCurrentFile(zip.get());
                        return fail(ZipOutcome::WriteFailed, errnoText(e), target);
                    }
                    written += uint64_t(n);
                }
                // minizip checks the CRC when the entry is closed, so a mismatch is first known
                // here, after all data was written to the temporary file.
                rc = unzCloseCurrentFile(zip.get());
                if (rc == UNZ_CRCERROR)
                    return fail(ZipOutcome::EntryBadCrc, {});
                if (rc != UNZ_OK)
                    return fail(ZipOutcome::EntryUnreadable, zlibText(rc));
                // Data that ends early can look like a normal end of the entry, and the CRC is
                // compared only after a full read. Counting the bytes catches this, with a reason
                // such as "512 of 2048 bytes".
                if (written != info.uncompressed_size)
                    return fail(ZipOutcome::EntryUnreadable,
                                QStringLiteral("%1 of %2 bytes").arg(written).arg(quint64(info.uncompressed_size)));
                // Set after the last write, which would otherwise move the date again; the rename
                // keeps it. The result is ignored, so a date that cannot be set does not fail the
                // entry.
                setTimes(target, date, fd);
                // Some file systems report a failed write only on close, so the file is not put in
                // place before this succeeds. From here on fail() must not be used: it would close
                // fd a second time.
                if (::close(fd) != 0) {
                    const int e = errno;
                    ::unlink(native(temp).constData());
                    r.outcome = ZipOutcome::WriteFailed;
                    r.path = target;
                    r.reason = errnoText(e);
                    return r;
                }
                // rename() replaces a file or a link of that name, never
                // writing through it.
                if (::rename(native(temp).constData(), native(target).constData()) != 0) {
                    const int e = errno;
                    ::unlink(native(temp).constData());
                    r.outcome = ZipOutcome::WriteFailed;
                    r.path = target;
                    r.reason = errnoText(e);
                    return r;
                }
            }
        }
        // Passed-over entries count as well, so a complete run ends with entriesDone equal to the
        // entries walked.
        ++r.entriesDone;
        progress();
        // Only the end of the list leaves the loop. Another error goes round once more and is
        // reported at the top, with entryName still naming the entry before it.
        step = unzGoToNextFile(zip.get());
        if (step == UNZ_END_OF_LIST_OF_FILE)
            break;
    }
    // Files written into a folder move its date: give folders theirs last.
    for (const auto& [path, when] : folderDates)
        setTimes(path, when);
    // A complete result names no entry; without this the last one would remain.
    r.entryName.clear();
    r.outcome = ZipOutcome::Complete;
    return r;
}

namespace {

// Merges one folder level and calls itself for subfolders. It stops at the first failure and
// undoes nothing, so to may then hold a mix of old and new files.
bool mergeInto(const QString& from, const QString& to, QString* error)
{
    QString failedPath, why;
    const QFileInfo toInfo(to);
    // exists() follows links and is false for one that leads nowhere, so isSymLink() is asked as
    // well; such a link is refused in the other branch.
    if (!toInfo.exists() && !toInfo.isSymLink()) {
        if (mkdir(native(to).constData(), 0777) != 0 && errno != EEXIST) {
            if (error)
                *error = QStringLiteral("Could not make the folder %1 (%2).").arg(to, errnoText(errno));
            return false;
        }
    } else if (toInfo.isSymLink() || !toInfo.isDir()) {
        if (error)
            *error = QStringLiteral("Could not make the folder %1 (something else of that name is in the way).").arg(to);
        return false;
    }
    // The list is complete before the first rename, so moving files out does not disturb the walk.
    // Hidden brings in names that begin with a dot.
    const QStringList names =
        QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : names) {
        const QString src = from + QLatin1Char('/') + n;
        const QString dst = to + QLatin1Char('/') + n;
        struct stat st;
        // Links in the source are not carried over, nor are names that can no longer be examined.
        if (lstat(native(src).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!mergeInto(src, dst, error))
                return false;
            continue;
        }
        // Replaces an existing file in one step without copying data, so both folders must be on
        // the same file system; across two of them rename() fails and the merge ends.
        if (::rename(native(src).constData(), native(dst).constData()) != 0) {
            if (error)
                *error = QStringLiteral("Could not replace %1 (%2).").arg(dst, errnoText(errno));
            return false;
        }
    }
    struct stat st;
    if (lstat(native(from).constData(), &st) == 0) {
        timespec ts[2] = {st.st_atim, st.st_mtim};
        utimensat(AT_FDCWD, native(to).constData(), ts, AT_SYMLINK_NOFOLLOW);
    }
    return true;
}

} // namespace

bool mergeUnpackedFolder(const QString& from, const QString& to, QString* error)
{
    // Cleaning drops trailing slashes, so joined paths and messages have single separators.
    if (!mergeInto(QDir::cleanPath(from), QDir::cleanPath(to), error))
        return false;
    // Reached only after a full merge: when it fails, the files not yet moved stay in from. The
    // links skipped above are deleted here with the rest.
    QDir(from).removeRecursively();
    return true;
}

} // namespace qm
