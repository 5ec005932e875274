/*
 * Appends progress lines to one text file, opened and closed for each line, and deletes that file
 * on request.
 */
#include "CrashFile.h"

#include "Paths.h"

#include <QFile>
#include <QFileInfo>

namespace qm::crash {

QString filePath() { return Paths::prefsFile(QStringLiteral("Quillmere crash info.txt")); }

void appendLine(const QString& step)
{
    Paths::ensureFolder(Paths::prefsFolder());
    QFile f(filePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((step + QLatin1Char('\n')).toUtf8());
}

DeleteResult deleteFile()
{
    QFileInfo fi(filePath());
    // exists() follows links, so without isSymLink() a dangling link would pass for no file.
    if (!fi.exists() && !fi.isSymLink())
        return DeleteResult::NoFile;
    return QFile::remove(filePath()) ? DeleteResult::Deleted : DeleteResult::Failed;
}

} // namespace qm::crash
