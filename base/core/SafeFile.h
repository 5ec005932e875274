#pragma once
// Every file the program writes goes through a temporary file and a rename,
// so a failed write leaves the old file intact.
#include <QByteArray>
#include <QString>

namespace qm {

// Writes data to path atomically. On failure returns false and, when error
// is given, a sentence for the user naming the file.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Puts a finished file in the place of another in one step (POSIX rename):
// at every moment the name holds the old file or the new one, whole. False
// with the system's reason in error.
bool replaceFile(const QString& from, const QString& to, QString* error = nullptr);

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const QString& path, QByteArray& out);

} // namespace qm
