#pragma once
// Every file the program writes goes through a temporary file and a rename,
// so a failed write leaves the old file intact.
#include <QByteArray>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace qm {

// Writes data to path atomically. On failure (also a full disk) returns
// false, leaves the old file as it was and, when error is given, puts a
// sentence for the user in it that names the file and says nothing was saved.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Writes all of data to an open file. False when it cannot, with the
// file's errorString() giving the reason (a short write gives none by
// itself, so the rest is tried again to learn it).
bool writeWhole(QFileDevice& file, const char* data, qint64 size);
bool writeWhole(QFileDevice& file, const QByteArray& data);

// Sends what an open file holds in its buffers to the disk: flush, then
// fsync. False with the system's reason in why when either fails; a full
// disk may show only here, as QFileDevice::write() fills a buffer.
bool flushToDisk(QFileDevice& file, QString* why = nullptr);

// Finishes a QSaveFile that was written whole: flushToDisk, then the rename
// over the target. On failure the temporary file is dropped, the target is
// left as it was, and why holds the reason. QSaveFile::commit() alone is not
// enough: it renames even when its last flush failed.
bool commitSaveFile(QSaveFile& file, QString* why = nullptr);

// The sentence writeFileAtomically gives: the file's name, why, and that
// nothing was saved.
QString notSavedMessage(const QString& path, const QString& why);

// Puts a finished file in the place of another in one step (POSIX rename):
// at every moment the name holds the old file or the new one, whole. False
// with the system's reason in error.
bool replaceFile(const QString& from, const QString& to, QString* error = nullptr);

// Reads a whole file; false, with out empty, when it cannot be opened or a
// read fails on the way (a failed read is never taken for the file's end).
bool readWholeFile(const QString& path, QByteArray& out);

} // namespace qm
