#include "LogStore.h"

#include "base/core/SafeFile.h"
#include "base/core/SqlStatement.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace qm::logbook {

QString dateTimeText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate storedDay(const QString& text)
{
    // "YYYY-MM-DD", optionally followed by a blank or "T" and a time.
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    if (text.size() > 10 && text[10] != QLatin1Char(' ') && text[10] != QLatin1Char('T'))
        return {};
    int v[3] = {0, 0, 0};
    const int start[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = start[k]; i < start[k] + len[k]; ++i) {
            const QChar c = text[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            v[k] = v[k] * 10 + (c.unicode() - '0');
        }
    const QDate d(v[0], v[1], v[2]);
    return d.isValid() ? d : QDate();
}

namespace {

using Statement = SqlStatement;

QString textAt(sqlite3_stmt* st, int i)
{
    if (i < 0)
        return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// A text stored either as a BLOB of UTF-8 bytes (insert) or as text (update).
QString bytesAt(sqlite3_stmt* st, int i)
{
    if (i < 0)
        return {};
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

int64_t intAt(sqlite3_stmt* st, int i) { return i < 0 ? 0 : sqlite3_column_int64(st, i); }
double doubleAt(sqlite3_stmt* st, int i) { return i < 0 ? 0 : sqlite3_column_double(st, i); }

// Where each known column lies in a result (-1 when absent).
struct ColumnMap {
    enum Field { ID, Date, UTC, End, Freq, Mode, SIO, Station, City, State, Country, Type, Watts, Latitude,
                 Longitude, Sent, QSL, Details, Notes, Count };
    int at[Count];

    explicit ColumnMap(sqlite3_stmt* st)
    {
        static const char* const names[Count] = {"ID", "Date", "UTC", "End", "Freq", "Mode", "SIO",
                                                 "Station", "City", "State", "Country", "Type", "Watts",
                                                 "Latitude", "Longitude", "Sent", "QSL", "Details", "Notes"};
        for (int& a : at)
            a = -1;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            const char* name = sqlite3_column_name(st, c);
            for (int f = 0; f < Count; ++f)
                if (at[f] < 0 && name && sqlite3_stricmp(name, names[f]) == 0)
                    at[f] = c;
        }
    }

    LogRecord read(sqlite3_stmt* st, LogStore::Read read) const
    {
        LogRecord r;
        r.id = intAt(st, at[ID]);
        r.date = textAt(st, at[Date]);
        r.utc = intAt(st, at[UTC]);
        r.end = intAt(st, at[End]);
        r.freq = doubleAt(st, at[Freq]);
        r.mode = textAt(st, at[Mode]);
        r.sio = textAt(st, at[SIO]);
        r.station = textAt(st, at[Station]);
        r.city = textAt(st, at[City]);
        r.state = textAt(st, at[State]);
        r.country = textAt(st, at[Country]);
        r.type = textAt(st, at[Type]);
        r.watts = doubleAt(st, at[Watts]);
        r.latitude = doubleAt(st, at[Latitude]);
        r.longitude = doubleAt(st, at[Longitude]);
        r.sent = textAt(st, at[Sent]);
        r.qsl = textAt(st, at[QSL]);
        if (read == LogStore::Read::Whole) {
            r.wattsText = textAt(st, at[Watts]);
            r.latitudeText = textAt(st, at[Latitude]);
            r.longitudeText = textAt(st, at[Longitude]);
        }
        if (read != LogStore::Read::Brief) {
            r.details = bytesAt(st, at[Details]);
            r.notes = bytesAt(st, at[Notes]);
        }
        return r;
    }
};

} // namespace

LogStore::LogStore(Band band) : band_(band) {}

LogStore::~LogStore() { sqlite3_close_v2(db_); }

void LogStore::setBusyTimeout(int ms)
{
    busyMs_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

// Records whether the statement that just failed met a lock.
bool LogStore::noteBusy()
{
    const int code = db_ ? (sqlite3_extended_errcode(db_) & 0xff) : SQLITE_OK;
    busy_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    return busy_;
}

QString LogStore::lastError() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no database is open");
}

bool LogStore::exec(const char* sql, QString* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (error)
        *error = msg ? QString::fromUtf8(msg) : lastError();
    sqlite3_free(msg);
    return false;
}

namespace {

// Hard-links the finished file into place (a name that appeared meanwhile is
// kept), then makes the new name durable by syncing the folder.
Replaced placeNewFile(const QByteArray& from, const QByteArray& to, QString* why)
{
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EEXIST) {
            ::unlink(from.constData());
            return Replaced::Yes;
        }
        // Folders without hard links: a plain rename.
        if (::rename(from.constData(), to.constData()) != 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return Replaced::No;
        }
    } else {
        ::unlink(from.constData());
    }
    return syncFolderOf(QString::fromUtf8(to), why) ? Replaced::Yes : Replaced::NotSynced;
}

} // namespace

// A new logbook is built under another name with its table and renamed into
// place once whole, so a kill or power loss midway never leaves a file
// without its table.
LogStore::OpenResult LogStore::createFile(const QString& path, QString* error)
{
    const QByteArray target = path.toUtf8();
    const QByteArray temp = target + "-new";
    ::unlink(temp.constData());   // left by a run that was killed
    ::unlink((temp + "-journal").constData());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        const QByteArray create = createTableSql(band_).toUtf8();
        rc = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        ::unlink(temp.constData());
        return OpenResult::CreateError;
    }
    sqlite3_close_v2(db);
    QString why;
    switch (placeNewFile(temp, target, &why)) {
    case Replaced::Yes:
        return OpenResult::Created;
    case Replaced::No:
        ::unlink(temp.constData());
        break;
    case Replaced::NotSynced:
        why = notSyncedMessage(path, why);
        break;
    }
    if (error)
        *error = why;
    return OpenResult::CreateError;
}

LogStore::OpenResult LogStore::open(const QString& path, QString* error)
{
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_ = path;
    bool created = false;
    if (!QFileInfo::exists(path)) {
        const OpenResult r = createFile(path, error);
        if (r != OpenResult::Created)
            return r;
        created = true;
    }
    const QByteArray p = path.toUtf8();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&]() {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return created ? OpenResult::CreateError : OpenResult::ConnectionError;
    };
    if (rc != SQLITE_OK)
        return fail();
    sqlite3_busy_timeout(db, busyMs_);
    // SQLite opens lazily: reading the schema is what finds a file that is no
    // database. A database without any table (an empty file) is a new logbook.
    int tables = -1;
    rc = sqlite3_exec(
        db, "SELECT count(*) FROM sqlite_master",
        [](void* n, int, char** v, char**) {
            *static_cast<int*>(n) = v[0] ? std::atoi(v[0]) : 0;
            return 0;
        },
        &tables, nullptr);
    if (rc != SQLITE_OK)
        return fail();
    // EXTRA: a commit is the journal's deletion, and only a sync of the folder
    // keeps a power cut from bringing the journal back to undo it.
    sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    db_ = db;
    if (tables != 0)
        return created ? OpenResult::Created : OpenResult::Opened;
    const QByteArray create = createTableSql(band_).toUtf8();
    if (!exec(create.constData(), error))
        return OpenResult::CreateError;
    return OpenResult::Created;
}

LogStore::OpenResult LogStore::openReadOnly(const QString& path, QString* error)
{
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_ = path;
    const QByteArray p = path.toUtf8();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyMs_);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return OpenResult::ConnectionError;
    }
    db_ = db;
    return OpenResult::Opened;
}

namespace {

// Binds an entry's columns from Date through QSL, in the band's column
// order; returns the index of the next parameter (Details).
int bindEntryFields(Statement& st, const LogEntry& e, bool shortwave)
{
    int i = 1;
    st.bindText(i++, dateTimeText(QDateTime(e.date.date(), QTime(0, 0))));
    st.bindInt(i++, e.utc);
    st.bindInt(i++, e.end);
    st.bindDouble(i++, e.freq);
    if (shortwave) {
        for (const QString* s : {&e.mode, &e.sio, &e.station, &e.country, &e.type})
            st.bindText(i++, *s);
    } else {
        for (const QString* s :
             {&e.sio, &e.station, &e.city, &e.state, &e.country, &e.watts, &e.latitude, &e.longitude})
            st.bindText(i++, *s);
    }
    st.bindText(i++, dateTimeText(e.sent));
    st.bindText(i++, dateTimeText(e.qsl));
    return i;
}

} // namespace

std::optional<int64_t> LogStore::add(const LogEntry& e, QString* error)
{
    if (!db_) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    busy_ = false;
    if (!exec("BEGIN TRANSACTION", error)) {
        noteBusy();
        return std::nullopt;
    }
    const bool sw = band_ == Band::Shortwave;
    const QString sql = sw ? QStringLiteral("INSERT INTO Loggings (Date, UTC, End, Freq, Mode, SIO, Station, Country, "
                                            "Type, Sent, QSL, Details, Notes) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                           : QStringLiteral("INSERT INTO Loggings (Date, UTC, End, Freq, SIO, Station, City, State, "
                                            "Country, Watts, Latitude, Longitude, Sent, QSL, Details, Notes) "
                                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int64_t id = 0;
    bool ok = false;
    {
        Statement st(db_, sql);
        if (st.ok()) {
            int i = bindEntryFields(st, e, sw);
            st.bindTextAsBlob(i++, e.details);
            st.bindTextAsBlob(i++, e.notes);
            ok = sqlite3_step(st.get()) == SQLITE_DONE;
            id = sqlite3_last_insert_rowid(db_);
        }
    }
    if (ok) {
        ok = exec("COMMIT", error);
        if (!ok)
            noteBusy();
    } else {
        noteBusy();
        if (error)
            *error = lastError();
    }
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return std::nullopt;
    }
    return id;
}

LogStore::UpdateResult LogStore::update(int64_t id, const LogEntry& e, QString* error)
{
    busy_ = false;
    {
        Statement find(db_, QStringLiteral("SELECT ID FROM Loggings WHERE ID=?"));
        if (!find.ok()) {
            if (error)
                *error = lastError();
            return noteBusy() ? UpdateResult::Busy : UpdateResult::NotFound;
        }
        find.bindInt(1, id);
        if (sqlite3_step(find.get()) != SQLITE_ROW) {
            if (error)
                *error = lastError();
            return noteBusy() ? UpdateResult::Busy : UpdateResult::NotFound;
        }
    }
    const bool sw = band_ == Band::Shortwave;
    const QString sql =
        sw ? QStringLiteral("UPDATE Loggings SET Date=?, UTC=?, End=?, Freq=?, Mode=?, SIO=?, Station=?, Country=?, "
                            "Type=?, Sent=?, QSL=?, Details=?, Notes=? WHERE ID=?")
           : QStringLiteral("UPDATE Loggings SET Date=?, UTC=?, End=?, Freq=?, SIO=?, Station=?, City=?, State=?, "
                            "Country=?, Watts=?, Latitude=?, Longitude=?, Sent=?, QSL=?, Details=?, Notes=? "
                            "WHERE ID=?");
    Statement st(db_, sql);
    if (!st.ok()) {
        if (error)
            *error = lastError();
        return UpdateResult::EditError;
    }
    int i = bindEntryFields(st, e, sw);
    // The update stores Details and Notes as text values.
    st.bindText(i++, e.details);
    st.bindText(i++, e.notes);
    st.bindInt(i++, id);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        if (error)
            *error = lastError();
        return noteBusy() ? UpdateResult::Busy : UpdateResult::UpdateError;
    }
    return UpdateResult::Updated;
}

bool LogStore::remove(int64_t id, QString* error)
{
    busy_ = false;
    Statement st(db_, QStringLiteral("DELETE FROM Loggings WHERE ID=?"));
    if (st.ok()) {
        st.bindInt(1, id);
        if (sqlite3_step(st.get()) == SQLITE_DONE)
            return true;
    }
    noteBusy();
    if (error)
        *error = lastError();
    return false;
}

std::optional<LogRecord> LogStore::record(int64_t id, QString* error)
{
    std::optional<LogRecord> found;
    select(QStringLiteral("SELECT * FROM Loggings WHERE ID=?"), {QVariant::fromValue<qint64>(id)},
           [&](const LogRecord& r) {
               found = r;
               return false;
           },
           error);
    return found;
}

bool LogStore::select(const QString& sql, const QVariantList& params,
                      const std::function<bool(const LogRecord&)>& each, QString* error, Read read)
{
    Statement st(db_, sql);
    if (!st.ok()) {
        if (error)
            *error = lastError();
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            st.bindInt(i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            st.bindDouble(i + 1, v.toDouble());
            break;
        default:
            st.bindText(i + 1, v.toString());
        }
    }
    const ColumnMap map(st.get());
    for (;;) {
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE)
            return true;
        if (rc != SQLITE_ROW) {
            if (error)
                *error = lastError();
            return false;
        }
        if (!each(map.read(st.get(), read)))
            return true;
    }
}

} // namespace qm::logbook
