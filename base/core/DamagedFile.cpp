#include "DamagedFile.h"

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
            result.copied = true;
            result.copyPath = candidate;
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

} // namespace qm
