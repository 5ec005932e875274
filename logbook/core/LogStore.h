#pragma once
// One logbook file: an SQLite database with the one table Loggings. A store
// is one connection; each thread opens its own. Every value reaches SQLite as
// a bound parameter.
#include "LogBand.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::logbook {

// An entry as the editors hand it over. The band's own columns are used:
// shortwave Mode and Type; mediumwave and FM City, State, Watts, Latitude and
// Longitude (those three as typed text: a number is stored as a number).
struct LogEntry {
    QDateTime date;   // the day of the reception (stored at 00:00:00)
    int64_t utc = 0;
    int64_t end = 0;
    double freq = 0;
    QString mode, sio, station, city, state, country, type;
    QString watts, latitude, longitude;
    QDateTime sent, qsl;   // an unset date carries the year 1910
    QString details, notes;
};

// One row as read back. Dates are the stored texts.
struct LogRecord {
    int64_t id = 0;
    QString date;
    int64_t utc = 0;
    int64_t end = 0;
    double freq = 0;
    QString mode, sio, station, city, state, country, type;
    double watts = 0, latitude = 0, longitude = 0;
    QString wattsText, latitudeText, longitudeText;
    QString sent, qsl;
    QString details, notes;
};

// The stored date-time text: "2005-12-31 00:00:00" (the date-time's own wall clock).
QString dateTimeText(const QDateTime& dt);
// The day of a stored date-time text; invalid when it does not read as a date.
QDate storedDay(const QString& text);

class LogStore {
public:
    explicit LogStore(Band band);
    ~LogStore();
    LogStore(const LogStore&) = delete;
    LogStore& operator=(const LogStore&) = delete;

    enum class OpenResult { Opened, Created, ConnectionError, CreateError };
    // Connects to an existing file (reading its schema once, so a file that
    // is no database fails here and is never written), or creates a missing
    // one with the band's table, whole or not at all; a database without any
    // table gets the band's table. error: SQLite's message on failure.
    OpenResult open(const QString& path, QString* error = nullptr);
    // Connects read-only to an existing file (a worker's own connection);
    // Opened or ConnectionError.
    OpenResult openReadOnly(const QString& path, QString* error = nullptr);
    bool isOpen() const { return db_ != nullptr; }
    Band band() const { return band_; }
    const QString& path() const { return path_; }
    // How long a statement waits for another connection's lock (default 5 s).
    void setBusyTimeout(int ms);

    // Inserts one entry in its own transaction; the new ID, or nothing with
    // SQLite's message (the transaction is rolled back).
    std::optional<int64_t> add(const LogEntry& e, QString* error = nullptr);

    // Busy: another connection holds the file's lock; nothing was changed.
    enum class UpdateResult { Updated, NotFound, EditError, UpdateError, Busy };
    UpdateResult update(int64_t id, const LogEntry& e, QString* error = nullptr);

    bool remove(int64_t id, QString* error = nullptr);
    std::optional<LogRecord> record(int64_t id, QString* error = nullptr);

    // Runs a SELECT (text with ? placeholders and their values, bound as text
    // or numbers) and hands every row to each; each returns false to stop.
    // False with SQLite's message when the statement fails.
    // Brief leaves out what a list row does not show: Details, Notes and
    // the texts of Watts, Latitude and Longitude; NoNumberTexts only those texts.
    enum class Read { Whole, NoNumberTexts, Brief };
    bool select(const QString& sql, const QVariantList& params, const std::function<bool(const LogRecord&)>& each,
                QString* error = nullptr, Read read = Read::Whole);
    bool selectAll(const std::function<bool(const LogRecord&)>& each, QString* error = nullptr)
    {
        return select(QStringLiteral("SELECT * FROM Loggings"), {}, each, error);
    }

    QString lastError() const;
    // Whether the last failed add, update or remove met another connection's
    // lock (the file is busy, not damaged).
    bool lastFailureWasBusy() const { return busy_; }
    sqlite3* handle() const { return db_; }

private:
    bool exec(const char* sql, QString* error);
    OpenResult createFile(const QString& path, QString* error);
    Band band_;
    QString path_;
    sqlite3* db_ = nullptr;
    int busyMs_ = 5000;
    bool busy_ = false;
    bool noteBusy();
};

} // namespace qm::logbook
