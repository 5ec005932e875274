#pragma once
// A file the program keeps (preferences, reminders, logs) that exists but
// does not read whole is copied aside before anything writes over it, so a
// later save never destroys what the user could still recover.
#include <QString>

#include <set>

namespace qm {

struct DamagedCopy {
    // Why no copy is kept: what the user can do about it differs.
    enum class Fault {
        None,          // the copy is kept
        CannotRead,    // the file's reads (or its opening) failed for the copy too
        NoRoom,        // the disk, or the user's quota, is full
        NoFreeName,    // every name for a copy is taken
        CannotWrite,   // its folder takes no new file (read-only, no permission, ...)
        NotSynced,     // the copy is in place, but its folder could not be synced
    };
    bool copied = false;   // the copy is made and its folder synced: it is kept
    QString copyPath;      // "NAME.damaged", or "NAME.damaged 2", "NAME.damaged 3", ... when taken;
                           // also set when the copy was made but its folder could not be synced
    QString error;         // a sentence for the user when the copy is not kept
    QString why;           // the system's reason alone, when the copy is not kept
    Fault fault = Fault::None;
};

// Copies path beside itself as "NAME.damaged", never overwriting an earlier
// copy: a later damaged file takes the first free name of "NAME.damaged 2",
// "NAME.damaged 3", ... The folder is synced after it, so a copy said to be
// kept survives a power cut; when that sync fails the copy is not counted
// as kept and error says so.
// Until a copy is kept, path is held: writeFileAtomically does not write
// over it (see mayWriteOver), so its bytes stay where the user can still
// recover them.
DamagedCopy copyAsideDamaged(const QString& path);

// False while path is a damaged file no copy of which could be kept: each
// call tries the copy (or the sync of the copy made) again and lets the file
// go once it is kept, or once the file is no longer there (moved away by the
// user). why gets the reason, for notSavedMessage.
bool mayWriteOver(const QString& path, QString* why = nullptr);

// The one message the user gets about it; what names the file for the user
// ("The preferences file"). Its advice fits why no copy is kept. savedTo,
// when given, is where the program saves what path would hold: path is a
// file it reads but never writes (the preferences' copy in the data folder).
QString damagedFileMessage(const QString& what, const QString& path, const DamagedCopy& copy,
                           const QString& savedTo = {});

// The kept files found damaged in this run, for a file that is read again
// and again before anything writes it: it is copied aside and the user told
// the first time only. The notice goes through noticeLater, which does not
// lose it with the window that read the file, so one handed over is as good
// as seen.
class DamagedFiles {
public:
    // path exists but did not read whole: the first time, copies it aside
    // and returns damagedFileMessage; after that an empty text.
    QString found(const QString& path, const QString& what);
    // The program wrote path whole: a later damage is a new one.
    void written(const QString& path) { found_.erase(path); }
    void clear() { found_.clear(); }

private:
    std::set<QString> found_;
};

} // namespace qm
