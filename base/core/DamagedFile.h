#pragma once
// A file the program keeps (preferences, reminders, logs) that exists but
// does not read whole is copied aside before anything writes over it, so a
// later save never destroys what the user could still recover.
#include <QString>

namespace qm {

struct DamagedCopy {
    bool copied = false;
    QString copyPath;   // "NAME.damaged", or "NAME.damaged 2", "NAME.damaged 3", ... when taken
    QString error;      // a sentence for the user when the copy failed
};

// Copies path beside itself as "NAME.damaged", never overwriting an earlier
// copy: a later damaged file takes the first free name of "NAME.damaged 2",
// "NAME.damaged 3", ...
DamagedCopy copyAsideDamaged(const QString& path);

// The one message the user gets about it; what names the file for the user
// ("The preferences file").
QString damagedFileMessage(const QString& what, const QString& path, const DamagedCopy& copy);

} // namespace qm
