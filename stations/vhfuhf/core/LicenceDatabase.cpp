#include "LicenceDatabase.h"

#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qm::vhfuhf {

QString databasePath() { return Paths::appDataFile(kDatabaseName); }
QString newDatabasePath() { return databasePath() + QStringLiteral(".new"); }

bool createDatabaseFile(const QString& path, QString* error)
{
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("Could not create database %1: the old file cannot be removed.").arg(path);
        return false;
    }
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        char* msg = nullptr;
        rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK && error)
            *error = QStringLiteral("Could not create database %1: %2").arg(path, QString::fromUtf8(msg));
        sqlite3_free(msg);
    } else if (error) {
        *error = QStringLiteral("Could not create database %1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        QFile::remove(path);
    return rc == SQLITE_OK;
}

bool installDatabase(const QString& newPath, const QString& path, QString* error)
{
    // rename(2) replaces the old file in one step; a search connection on
    // the old file keeps reading it until it is reopened.
    if (std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("Could not replace %1 with the new database: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

LicenceDb::~LicenceDb() { close(); }

bool LicenceDb::openReadOnly(const QString& path)
{
    close();
    const QByteArray p = QFile::encodeName(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)   // a file that is no database fails only at its first read
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        errorCode_ = db ? sqlite3_errcode(db) : rc;
        errorMessage_ = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    errorCode_ = 0;
    errorMessage_.clear();
    db_ = db;
    return true;
}

void LicenceDb::close()
{
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

SearchStatement searchStatement(const SearchFields& f)
{
    SearchStatement s;
    s.sql = QStringLiteral("SELECT Callsign, Mhz, Emission, Name, Type, City, County, State, Elevation, Latitude, "
                           "Longitude FROM Frequencies WHERE ID > 0");
    if (!f.freq1.isEmpty()) {
        const double a = leadingNumber(f.freq1);
        if (f.freq2.isEmpty()) {
            s.sql += QStringLiteral(" AND Mhz >= ? AND Mhz <= ?");
            // Rounded so 146.52 - 0.001 is the very number 146.519 is stored as.
            s.binds.push_back({true, numText(std::round((a - 0.001) * 1e9) / 1e9)});
            s.binds.push_back({true, numText(std::round((a + 0.001) * 1e9) / 1e9)});
        } else {
            s.sql += QStringLiteral(" AND Mhz >= ? AND Mhz <= ?");
            s.binds.push_back({true, numText(a)});
            s.binds.push_back({true, numText(leadingNumber(f.freq2))});
        }
    }
    const std::pair<const QString*, const char*> texts[] = {
        {&f.callsign, "Callsign"}, {&f.city, "City"}, {&f.county, "County"}, {&f.state, "State"}};
    for (const auto& [text, column] : texts) {
        if (text->isEmpty())
            continue;
        s.sql += QStringLiteral(" AND %1 LIKE ?").arg(QLatin1String(column));
        s.binds.push_back({false, QLatin1Char('%') + text->toUpper() + QLatin1Char('%')});
    }
    static const char* const kOrder[] = {"Callsign", "Emission", "Name", "City", "County", "State", "Elevation"};
    const int o = int(f.order);
    if (o >= 0 && o < int(std::size(kOrder)))
        s.sql += QStringLiteral(" ORDER BY %1").arg(QLatin1String(kOrder[o]));
    return s;
}

namespace {

QString columnText(sqlite3_stmt* st, int i)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, i)) : QString();
}

} // namespace

std::optional<std::vector<ResultRow>> runSearch(sqlite3* db, const SearchFields& f, double homeLat, double homeLon)
{
    if (!db)
        return std::nullopt;
    const SearchStatement s = searchStatement(f);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = s.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        return std::nullopt;
    for (size_t i = 0; i < s.binds.size(); ++i) {
        const int n = int(i) + 1;
        if (s.binds[i].first)
            sqlite3_bind_double(st, n, s.binds[i].second.toDouble());
        else {
            const QByteArray v = s.binds[i].second.toUtf8();
            sqlite3_bind_text(st, n, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
    }
    std::vector<ResultRow> rows;
    std::vector<double> miles;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ResultRow r;
        r[0] = columnText(st, 0);
        r[1] = formatNumber(sqlite3_column_double(st, 1), QStringLiteral("####.0000"));
        r[2] = columnText(st, 2);
        r[3] = columnText(st, 3);
        r[4] = columnText(st, 4);
        r[5] = columnText(st, 5);
        r[6] = columnText(st, 6);
        r[7] = columnText(st, 7);
        const double elev = sqlite3_column_double(st, 8);
        const double lat = sqlite3_column_double(st, 9);
        const double lon = sqlite3_column_double(st, 10);
        if (elev > 0)
            r[8] = formatNumber(std::round(elev), QStringLiteral("#####"));
        if (lat != 0)
            r[9] = formatNumber(lat, QStringLiteral("-##.0000"));
        if (lon != 0)
            r[10] = formatNumber(lon, QStringLiteral("-###.0000"));
        double d = 0;
        if (lat != 0 && lon != 0) {
            double bearing = 0;
            d = std::round(geo::GreatCircle(homeLat, homeLon, lat, lon, bearing) / 1.60934);
            r[11] = formatNumber(d, QStringLiteral("#####"));
        }
        rows.push_back(std::move(r));
        miles.push_back(d);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return std::nullopt;
    if (f.order == SortBy::Miles) {
        // Nearest first; rows without a position count as 0.
        std::vector<size_t> idx(rows.size());
        for (size_t i = 0; i < idx.size(); ++i)
            idx[i] = i;
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return miles[a] < miles[b]; });
        std::vector<ResultRow> sorted;
        sorted.reserve(rows.size());
        for (size_t i : idx)
            sorted.push_back(std::move(rows[i]));
        rows = std::move(sorted);
    }
    return rows;
}

QString displayColumnWidths(const std::vector<bool>& shown)
{
    const QStringList defaults = kDefaultColumnWidths.split(QLatin1Char(','));
    QStringList out;
    for (int i = 0; i < defaults.size(); ++i)
        out << ((size_t(i) < shown.size() && shown[size_t(i)]) ? defaults[i] : QStringLiteral("0"));
    return out.join(QLatin1Char(','));
}

bool isNumericColumn(int column)
{
    return column == 1 || column == 8 || column == 9 || column == 10 || column == 11;
}

} // namespace qm::vhfuhf
