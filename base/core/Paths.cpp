/*
 * Names the program's folders and the files in them, and creates folders on request. Each folder
 * function looks at the test overrides first, on every call, so a setter takes effect from the
 * next call. The preference and data functions only build a path; a caller that writes there needs
 * ensureFolder() first.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#ifndef QM_SOURCE_RESOURCES
#define QM_SOURCE_RESOURCES ""
#endif

namespace qm::Paths {

namespace {
QString g_testRoot;
QString g_testResources;

QString join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }
} // namespace

void setTestRoot(const QString& root) { g_testRoot = root; }
void setTestResources(const QString& resourcesRoot) { g_testResources = resourcesRoot; }

QString prefsFolder()
{
    if (!g_testRoot.isEmpty())
        return join(g_testRoot, "config/Quillmere");
    return join(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), "Quillmere");
}

QString appSupportFolder()
{
    if (!g_testRoot.isEmpty())
        return join(g_testRoot, "data/Quillmere");
    return join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), "Quillmere");
}

QString appDataFolder() { return appSupportFolder(); }

QString documentsFolder()
{
    QString dir = g_testRoot.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                      : join(g_testRoot, "documents");
    // The path is returned even when the folder could not be made.
    ensureFolder(dir);
    return dir;
}

QString resourcesFolder()
{
    if (!g_testResources.isEmpty())
        return g_testResources;
    // applicationDirPath() needs an application object; before one exists, or when no installed
    // folder is found, the built-in source path is used.
    if (QCoreApplication::instance()) {
        QString installed = QDir(QCoreApplication::applicationDirPath()).filePath("../share/quillmere");
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(QM_SOURCE_RESOURCES);
}

QString prefsFile(const QString& name) { return join(prefsFolder(), name); }
QString appDataFile(const QString& name) { return join(appDataFolder(), name); }
QString appSupportFile(const QString& name) { return join(appSupportFolder(), name); }
QString documentsFile(const QString& name) { return join(documentsFolder(), name); }
QString resourceFile(const QString& name) { return join(resourcesFolder(), name); }

bool ensureFolder(const QString& path, QString* why)
{
    if (QDir().mkpath(path))
        return true;
    if (why) {
        // mkpath keeps no reason: the first folder that could not be made
        // gives it.
        QString existing = QDir::cleanPath(QDir(path).absolutePath());
        QString missing;
        // Climbs to the nearest name that exists: for /a/b/c with only /a present, existing ends
        // as /a and missing as /a/b. exists() follows links, so a dangling link needs its own test
        // to count as something in the way.
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
            missing = existing;
            const QString up = QFileInfo(existing).absolutePath();
            // The root is its own parent; without this the climb would never end.
            if (up == existing)
                break;
            existing = up;
        }
        // Stands when the climb ended at something other than a folder, where no mkdir is tried.
        int error = ENOTDIR;
        if (QFileInfo(existing).isDir() && !missing.isEmpty()) {
            // Made only to learn errno. If it succeeds, the call starts again with one more level
            // in place.
            error = ::mkdir(QFile::encodeName(missing).constData(), 0777) == 0 ? 0 : errno;
            if (error == 0)
                return ensureFolder(path, why);   // made meanwhile: go on below it
        }
        *why = QString::fromLocal8Bit(std::strerror(error));
    }
    return false;
}

} // namespace qm::Paths
