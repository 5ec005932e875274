#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qm {

bool writeWhole(QFileDevice& file, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0)
            return false;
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
    // EINVAL: a file that cannot be synced (not a regular file); nothing to wait for.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool commitSaveFile(QSaveFile& file, QString* why)
{
    if (!flushToDisk(file, why)) {
        file.cancelWriting();   // the temporary file goes with the QSaveFile
        return false;
    }
    if (!file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

QString notSavedMessage(const QString& path, const QString& why)
{
    return QStringLiteral("Could not write \"%1\" (%2), so nothing was saved; the file is as it was.")
        .arg(QFileInfo(path).fileName(), why);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile f(path);
    QString why;
    bool ok = false;
    if (!f.open(QIODevice::WriteOnly)) {
        why = f.errorString();
    } else if (!writeWhole(f, data)) {
        why = f.errorString();
        f.cancelWriting();
    } else {
        ok = commitSaveFile(f, &why);
    }
    if (!ok && error)
        *error = notSavedMessage(path, why);
    return ok;
}

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool readWholeFile(const QString& path, QByteArray& out)
{
    out.clear();
    QFile f(path);
    // Unbuffered: each read below is one read of the file, and a failed one
    // says so (a buffered QFile hands back the part before a failure as if
    // the file ended there).
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // One byte more than the size, so the first read can already meet the
    // end; files whose size says nothing (/proc) grow the buffer.
    QByteArray data(qMax<qint64>(f.size(), 0) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == data.size())
            data.resize(done + qMax<qint64>(done, 65536));
        const qint64 n = f.read(data.data() + done, data.size() - done);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    out = std::move(data);
    return true;
}

} // namespace qm
