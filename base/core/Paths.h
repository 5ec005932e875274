#pragma once
// The program's folders on Linux. Tests point every folder below one
// temporary root with setTestRoot().
#include <QString>

namespace qm::Paths {

QString prefsFolder();        // ~/.config/Quillmere
QString appSupportFolder();   // ~/.local/share/Quillmere
QString appDataFolder();      // the same folder as appSupportFolder()
QString documentsFolder();    // the user's Documents, created when missing
QString resourcesFolder();    // share/quillmere beside the binary, or the source tree's resources/

QString prefsFile(const QString& name);
QString appDataFile(const QString& name);
QString appSupportFile(const QString& name);
QString documentsFile(const QString& name);
QString resourceFile(const QString& name);

// Creates the folder (and its parents) when missing; true when it exists
// afterwards. Else why, when given, holds the system's reason ("Read-only
// file system", "Not a directory" for a file in the way).
bool ensureFolder(const QString& path, QString* why = nullptr);

// Tests only: every folder above lies below root (config/, data/, documents/);
// an empty root restores the real folders. resourcesRoot overrides resources.
void setTestRoot(const QString& root);
void setTestResources(const QString& resourcesRoot);

} // namespace qm::Paths
