#include "SafeFile.h"

#include "DamagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// An fsync that the file system does not offer, as against one that failed:
// EINVAL for a file that cannot be synced (a pipe; a folder on some file
// systems), ENOTSUP/EOPNOTSUPP or ENOSYS from a network or FUSE file system
// without the call. None of them says that something was not written, and
// refusing would fail every save there.
bool syncNotOffered(int error)
{
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

bool openSaveFile(QSaveFile& file, QString* why)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    if (why) {
        // QSaveFile refuses a folder and a file it may not write in its own
        // words; the system's say why (EROFS, EACCES, EPERM, EISDIR).
        const QByteArray path = QFile::encodeName(file.fileName());
        struct stat st;
        if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            *why = systemText(EISDIR);
        else if (::access(path.constData(), W_OK) != 0 && errno != ENOENT)
            *why = systemText(errno);
        else
            *why = file.errorString();
    }
    return false;
}

bool writeWhole(QFileDevice& file, const char* data, qint64 size)
{
    qint64 done = 0;
    bool retried = false;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0) {
            // A write whose buffer flush was cut short (a disk that filled up
            // on the way) fails with no reason ("Unknown error"): one more
            // flush writes the rest of the buffer or learns the system's why.
            if (retried || !file.flush())
                return false;
            retried = true;
            continue;
        }
        retried = false;
        done += n;
    }
    return true;
}

bool writeWhole(QFileDevice& file, const QByteArray& data) { return writeWhole(file, data.constData(), data.size()); }

bool flushToDisk(QFileDevice& file, QString* why)
{
    // A flush cut short gives no reason; a second one writes the rest or says why not.
    if (!file.flush() && !file.flush()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    const int fd = file.handle();
    if (fd >= 0 && ::fsync(fd) != 0 && !syncNotOffered(errno)) {
        if (why)
            *why = systemText(errno);
        return false;
    }
    return true;
}

bool syncFolder(const QString& folder, QString* why)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && (::fsync(fd) == 0 || syncNotOffered(errno));
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok && why)
        *why = systemText(error);
    return ok;
}

bool syncFolderOf(const QString& path, QString* why) { return syncFolder(QFileInfo(path).absolutePath(), why); }

QString fileReplacedBySave(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.isSymLink() ? info.canonicalFilePath() : QString();
    return real.isEmpty() ? path : real;
}

Replaced commitSaveFile(QSaveFile& file, QString* why)
{
    if (!flushToDisk(file, why)) {
        file.cancelWriting();   // the temporary file goes with the QSaveFile
        return Replaced::No;
    }
    if (!file.commit()) {
        if (why)
            *why = file.errorString();
        return Replaced::No;
    }
    // Resolved after the commit: a link that pointed nowhere points to the new file now.
    return syncFolderOf(fileReplacedBySave(file.fileName()), why) ? Replaced::Yes : Replaced::NotSynced;
}

QString notSavedMessage(const QString& path, const QString& why)
{
    return QStringLiteral("Could not write \"%1\" (%2), so nothing was saved; the file is as it was.")
        .arg(QFileInfo(path).fileName(), why);
}

QString notSyncedMessage(const QString& path, const QString& why)
{
    return QStringLiteral("Could not make sure that \"%1\" is safely on the disk (%2): the new file is in place, but "
                          "a power cut could still bring back the old one.")
        .arg(QFileInfo(path).fileName(), why);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, QString* reason)
{
    QSaveFile f(path);
    QString why;
    Replaced result = Replaced::No;
    if (!mayWriteOver(path, &why)) {
        // A damaged file not yet copied aside is all the user has of it: why says so.
    } else if (!openSaveFile(f, &why)) {
        // Nothing was begun.
    } else if (!writeWhole(f, data)) {
        why = f.errorString();
        f.cancelWriting();
    } else {
        result = commitSaveFile(f, &why);
    }
    if (result != Replaced::Yes && error)
        *error = result == Replaced::No ? notSavedMessage(path, why) : notSyncedMessage(path, why);
    if (result != Replaced::Yes && reason)
        *reason = why;
    return result == Replaced::Yes;
}

Replaced replaceFile(const QString& from, const QString& to, QString* why)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (why)
            *why = systemText(errno);
        return Replaced::No;
    }
    return syncFolderOf(to, why) ? Replaced::Yes : Replaced::NotSynced;
}

bool readWholeFile(const QString& path, QByteArray& out, QString* why)
{
    out.clear();
    QFile f(path);
    // Unbuffered: each read below is one read of the file, and a failed one
    // says so (a buffered QFile hands back the part before a failure as if
    // the file ended there).
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (why)
            *why = f.errorString();
        return false;
    }
    // One byte more than the size, so the first read can already meet the
    // end; files whose size says nothing (/proc) grow the buffer.
    QByteArray data(qMax<qint64>(f.size(), 0) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == data.size())
            data.resize(done + qMax<qint64>(done, 65536));
        const qint64 n = f.read(data.data() + done, data.size() - done);
        if (n < 0) {
            if (why)
                *why = f.errorString();
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    out = std::move(data);
    return true;
}

} // namespace qm
