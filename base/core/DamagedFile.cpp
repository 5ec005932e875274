#include "DamagedFile.h"

#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

DamagedCopy copyAsideDamaged(const QString& path)
{
    DamagedCopy result;
    const QString base = path + QStringLiteral(".damaged");
    // QFile::copy never replaces an existing file; the loop takes the next
    // free name.
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? base : base + QLatin1Char(' ') + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        QFile source(path);
        if (source.copy(candidate)) {
            result.copyPath = candidate;
            // The copy's bytes are synced, its name only once its folder is:
            // until then a power cut can take away the user's only copy.
            QString why;
            result.copied = syncFolderOf(candidate, &why);
            if (!result.copied)
                result.error = QStringLiteral("It was copied to \"%1\", but the copy could not be made sure on the "
                                              "disk (%2): a power cut could still lose it.")
                                   .arg(candidate, why);
            return result;
        }
        result.error = QStringLiteral("It could not be copied to \"%1\" (%2).").arg(candidate, source.errorString());
        return result;
    }
    result.error = QStringLiteral("No free name was left for a copy beside it.");
    return result;
}

QString damagedFileMessage(const QString& what, const QString& path, const DamagedCopy& copy)
{
    QString text = QStringLiteral("%1 \"%2\" is damaged and could not be read whole; what could not be read is "
                                  "set to its default.")
                       .arg(what, path);
    if (copy.copied)
        text += QStringLiteral(" A copy of the damaged file is kept as \"%1\".").arg(copy.copyPath);
    else
        text += QLatin1Char(' ') + copy.error
                + QStringLiteral(" Copy the file by hand before quitting if you want to keep it.");
    return text;
}

QString DamagedFiles::found(const QString& path, const QString& what)
{
    if (!found_.insert(path).second)
        return {};
    return damagedFileMessage(what, path, copyAsideDamaged(path));
}

} // namespace qm
