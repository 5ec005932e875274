#pragma once
// Every file the program writes goes through a temporary file and a rename,
// so a failed write leaves the old file intact; the file is synced before the
// rename and its folder after it, so a save reported as done survives a power
// cut.
#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace qm {

// Writes data to path atomically. On failure (also a full disk) returns
// false, leaves the old file as it was and, when error is given, puts a
// sentence for the user in it that names the file and says nothing was saved.
// When only the folder's sync fails, the new file is in place: false too,
// with notSyncedMessage in error. why, when given, gets the system's reason
// alone.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         QString* why = nullptr);

// Opens a QSaveFile for writing (its temporary file beside the target).
// False when it cannot, with the system's reason in why: also for a target
// that may not be written or is a folder, where QSaveFile's own text is
// Qt's ("Existing file ... is not writable") while a download into the same
// folder says the system's ("Read-only file system").
bool openSaveFile(QSaveFile& file, QString* why = nullptr);

// Writes all of data to an open file. False when it cannot, with the
// file's errorString() giving the reason (a short write gives none by
// itself, so the rest is tried again to learn it).
bool writeWhole(QFileDevice& file, const char* data, qint64 size);
bool writeWhole(QFileDevice& file, const QByteArray& data);

// Sends what an open file holds in its buffers to the disk: flush, then
// fsync. False with the system's reason in why when either fails; a full
// disk may show only here, as QFileDevice::write() fills a buffer. A file
// that cannot be synced there (as syncFolder) has nothing to wait for.
bool flushToDisk(QFileDevice& file, QString* why = nullptr);

// Makes what was last done to a folder's names (a rename into it above all)
// survive a power cut: until the folder itself is synced, a rename that has
// happened may be undone by one. Every writer calls it after its rename.
// False with the system's reason in why. A file system that cannot sync a
// folder (EINVAL, ENOTSUP, ENOSYS) has nothing to wait for.
bool syncFolder(const QString& folder, QString* why = nullptr);
// The same for the folder that holds path.
bool syncFolderOf(const QString& path, QString* why = nullptr);

// The file a QSaveFile of path replaces, so the folder its rename lands in:
// path itself, or, when path is a symbolic link, the file it points to
// (path again for a link that points nowhere yet).
QString fileReplacedBySave(const QString& path);

// How a replacement ended.
enum class Replaced {
    Yes,         // the new file is in place, and its folder synced
    No,          // it failed; the old file is as it was
    NotSynced,   // the new file is in place, but its folder could not be synced
};

// Finishes a QSaveFile that was written whole: flushToDisk, the rename over
// the target, then syncFolderOf. On No the temporary file is dropped and the
// target left as it was; on No and NotSynced why holds the reason.
// QSaveFile::commit() alone is not enough: it renames even when its last
// flush failed.
Replaced commitSaveFile(QSaveFile& file, QString* why = nullptr);

// The sentence writeFileAtomically gives: the file's name, why, and that
// nothing was saved.
QString notSavedMessage(const QString& path, const QString& why);

// The sentence for Replaced::NotSynced: the file's name, why, and that a
// power cut may still bring back the old file.
QString notSyncedMessage(const QString& path, const QString& why);

// Puts a finished file in the place of another in one step (POSIX rename):
// at every moment the name holds the old file or the new one, whole; then
// syncs the folder. The system's reason in why on No and NotSynced.
Replaced replaceFile(const QString& from, const QString& to, QString* why = nullptr);

// Reads a whole file; false, with out empty, when it cannot be opened or a
// read fails on the way (a failed read is never taken for the file's end),
// with the system's reason in why.
bool readWholeFile(const QString& path, QByteArray& out, QString* why = nullptr);

} // namespace qm
