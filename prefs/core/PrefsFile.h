#pragma once
// The preferences file "Quillmere Prefs": a positional little-endian stream
// with no names, count or version. Reading fills AppState and the receiver
// preferences; a missing file gives the first-run defaults.
#include "base/core/AppState.h"
#include "base/core/DamagedFile.h"

#include <QByteArray>
#include <QString>

namespace qm::prefs {

inline constexpr const char* kPrefsFileName = "Quillmere Prefs";

// Where the reader looks: the application-data folder first, then the
// Preferences folder. Empty when neither holds the file.
QString findPrefsFile();

struct PrefsReadResult {
    bool found = false;       // a file was there
    bool whole = true;        // it was opened and read to its last field
    QString path;             // the file read
    DamagedCopy damagedCopy;  // the copy kept of a file that did not read whole
};

// Reads the file found by findPrefsFile() into state and rig, or sets the
// first-run defaults when there is none. A file that cannot be opened gives
// the defaults; one that ends early is read as far as it goes. Either way
// it is copied aside ("Quillmere Prefs.damaged") before anything can write
// over it.
PrefsReadResult ReadPrefs(AppState& state, RigPrefs& rig);

// What the user is told about a file that did not read whole. A copy in the
// application-data folder is never written, and every start reads it first:
// the message says where changes go instead, and that the copy must go.
QString damagedPrefsMessage(const PrefsReadResult& r);

// Reads one file image. Fields past the end read as zero values and the
// repair rules apply to them; a damaged count never over-allocates. False
// when the image did not hold every field.
bool readPrefsData(const QByteArray& data, AppState& state, RigPrefs& rig);

void applyFirstRunDefaults(AppState& state, RigPrefs& rig);

// The whole file image for the current values.
QByteArray prefsData(const AppState& state, const RigPrefs& rig);

// Writes the file in the Preferences folder through a temporary file.
// On failure returns false with a sentence for the user in error; the old
// file stays as it was.
bool WritePrefs(const AppState& state, const RigPrefs& rig, QString* error = nullptr);

} // namespace qm::prefs
