#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    ensureFolder(dir);
    return dir;
}

QString resourcesFolder()
{
    if (!g_testResources.isEmpty())
        return g_testResources;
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

bool ensureFolder(const QString& path)
{
    return QDir().mkpath(path);
}

} // namespace qm::Paths
