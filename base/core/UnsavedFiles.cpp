/*
 * Keeps the latest unsaved bytes for each path in one map: keep() after a failed save, written()
 * after a good one, writeAll() to retry them.
 */
#include "UnsavedFiles.h"

#include "SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

void UnsavedFiles::keep(const QString& path, const QString& what, const QByteArray& bytes)
{
    files_[path] = {what, bytes};
}

void UnsavedFiles::written(const QString& path) { files_.erase(path); }

const QByteArray* UnsavedFiles::kept(const QString& path) const
{
    auto it = files_.find(path);
    // Points into the map, so it must not be used after the entry is let go.
    return it == files_.end() ? nullptr : &it->second.bytes;
}

QStringList UnsavedFiles::writeAll()
{
    QStringList failed;
    for (auto it = files_.begin(); it != files_.end();) {
        QString error;
        if (writeFileAtomically(it->first, it->second.bytes, &error)) {
            // erase() returns the next entry, which keeps the loop valid.
            it = files_.erase(it);
            continue;
        }
        failed << QStringLiteral("%1, in %2: %3")
                      .arg(it->second.what, QDir::toNativeSeparators(QFileInfo(it->first).absolutePath()), error);
        ++it;
    }
    return failed;
}

} // namespace qm
