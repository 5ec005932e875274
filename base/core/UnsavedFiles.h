#pragma once
// Files whose last save failed. What each would have held stays here, in
// memory, until a later save of it succeeds: a window that goes after a
// failed save loses nothing, its next opening reads what is kept instead of
// the older file, and Quit writes each once more before the program ends.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace qm {

class UnsavedFiles {
public:
    // A save of path failed: bytes are what it should hold; what names them
    // for the user ("The reminders"). Replaces what was kept for path.
    void keep(const QString& path, const QString& what, const QByteArray& bytes);
    // A save of path succeeded: nothing is kept for it any more.
    void written(const QString& path);
    // What path should hold, when its last save failed; nullptr otherwise.
    const QByteArray* kept(const QString& path) const;
    bool empty() const { return files_.empty(); }

    // Writes every kept file once more (writeFileAtomically). Those written
    // are let go; for each that still fails a line says what it held, where,
    // and why, and it stays kept.
    QStringList writeAll();

    void clear() { files_.clear(); }

private:
    struct File {
        QString what;
        QByteArray bytes;
    };
    std::map<QString, File> files_;
};

} // namespace qm
