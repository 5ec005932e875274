#pragma once
// A prepared SQLite statement that finalizes itself, so that no way out of
// the code that runs it (an early return, a thrown bad_alloc) leaves it
// open: a connection with an open statement refuses sqlite3_close and stays
// allocated. Programs that use it link SQLite.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <sqlite3.h>

namespace qm {

class SqlStatement {
public:
    SqlStatement(sqlite3* db, const QString& sql)
    {
        const QByteArray s = sql.toUtf8();
        rc_ = db ? sqlite3_prepare_v2(db, s.constData(), int(s.size()), &st_, nullptr) : SQLITE_MISUSE;
    }
    ~SqlStatement() { sqlite3_finalize(st_); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK && st_; }
    sqlite3_stmt* get() const { return st_; }

    // SQLITE_TRANSIENT: SQLite keeps its own copy of the bytes.
    void bindText(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // A text stored as a BLOB of its UTF-8 bytes (columns the file format
    // keeps as BLOBs).
    void bindTextAsBlob(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_blob(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void bindInt(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
    void bindDouble(int i, double v) { sqlite3_bind_double(st_, i, v); }

private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

} // namespace qm
