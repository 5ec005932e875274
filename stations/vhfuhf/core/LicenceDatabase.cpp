/*
 * Creates, installs, opens and searches the SQLite file of licences, and turns its rows into
 * sortable list cells. A search goes from SearchFields through searchStatement, which builds the
 * SQL and its bound values, to runSearch, which fills one ResultRow per record. ResultSortKeys
 * then takes its keys from those rows. The column numbers 0 to 11 tie the code together: the
 * SELECT list, cell(), sortValue() and isNumericColumn() must all agree on them. LicenceDb owns
 * the connection that a search borrows through handle(), so it must stay open until runSearch
 * returns.
 */
#include "LicenceDatabase.h"

#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"
#include "base/core/SqlStatement.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qm::vhfuhf {

QString databasePath() { return Paths::appDataFile(kDatabaseName); }
// Sits in the same folder as the live file because rename(2) cannot move a file across file
// systems.
QString newDatabasePath() { return databasePath() + QStringLiteral(".new"); }

bool createDatabaseFile(const QString& path, QString* error)
{
    // kCreateTable has no IF NOT EXISTS, so a leftover file that already holds the table would
    // make it fail.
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
    // SQLite can hand back a handle even when opening fails, so the close runs on both paths;
    // closing a null handle does nothing.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        QFile::remove(path);
    return rc == SQLITE_OK;
}

qm::Replaced installDatabase(const QString& newPath, const QString& path, QString* error)
{
    // rename(2) replaces the old file in one step; a search connection on
    // the old file keeps reading it until it is reopened.
    QString why;
    const qm::Replaced r = qm::replaceFile(newPath, path, &why);
    // After No, newPath still exists and is the caller's to delete; after NotSynced the rename has
    // happened and path already is the new database.
    if (r == qm::Replaced::No && error)
        *error = QStringLiteral("Could not replace %1 with the new database: %2").arg(path, why);
    else if (r == qm::Replaced::NotSynced && error)
        *error = qm::notSyncedMessage(path, why);
    return r;
}

LicenceDb::~LicenceDb() { close(); }

bool LicenceDb::openReadOnly(const QString& path)
{
    close();
    const QByteArray p = QFile::encodeName(path);
    sqlite3* db = nullptr;
    // NOMUTEX leaves the connection without a lock of its own, so two threads must not use it at
    // the same time.
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)   // a file that is no database fails only at its first read
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Code and message live in the connection and have to be read before it is closed. db is
        // null only when SQLite could not allocate a handle, and then rc is all there is.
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
    // sqlite3_close refuses a connection that still has unfinalized statements, so every statement
    // made on handle() must be gone by now.
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

SearchStatement searchStatement(const SearchFields& f)
{
    SearchStatement s;
    // The condition on ID holds for every row, since SQLite numbers the rows from 1, and lets each
    // later condition simply start with AND.
    s.sql = QStringLiteral("SELECT Callsign, Mhz, Emission, Name, Type, City, County, State, Elevation, Latitude, "
                           "Longitude FROM Frequencies WHERE ID > 0");
    if (!f.freq1.isEmpty()) {
        // A single frequency matches 0.001 MHz to either side: 146.52 searches 146.519 to 146.521.
        // Two frequencies are taken as the inclusive limits in the order given, so a higher first
        // one finds nothing. freq2 without freq1 adds no condition.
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
        // Only column names from the fixed table enter the SQL text; what the user typed goes into
        // binds. "w1a" becomes the pattern %W1A%, which matches anywhere in the column.
        s.sql += QStringLiteral(" AND %1 LIKE ?").arg(QLatin1String(column));
        s.binds.push_back({false, QLatin1Char('%') + text->toUpper() + QLatin1Char('%')});
    }
    // Indexed by SortBy, so both must keep the same order; Entity is the column Name. Miles, value
    // 7, falls past the end and gets no ORDER BY, because distances are not stored and runSearch
    // sorts by them afterwards.
    static const char* const kOrder[] = {"Callsign", "Emission", "Name", "City", "County", "State", "Elevation"};
    const int o = int(f.order);
    if (o >= 0 && o < int(std::size(kOrder)))
        s.sql += QStringLiteral(" ORDER BY %1").arg(QLatin1String(kOrder[o]));
    return s;
}

namespace {

QString columnText(sqlite3_stmt* st, int i)
{
    // The text has to be fetched before its byte count, as fetching may convert the value to
    // UTF-8. SQL NULL gives a null QString.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, i)) : QString();
}

// Emission, type, city, county and state repeat from row to row: one shared
// string per distinct text keeps a long result list small and quick to make.
class SharedTexts {
public:
    QString get(sqlite3_stmt* st, int i)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        if (!t)
            return {};
        const std::string_view v(t, size_t(sqlite3_column_bytes(st, i)));
        // The transparent hash and equal_to let the map be searched with the view itself, so a
        // std::string is built only for a text not met before.
        auto it = texts_.find(v);
        if (it == texts_.end())
            it = texts_.emplace(std::string(v), QString::fromUtf8(v.data(), qsizetype(v.size()))).first;
        return it->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

} // namespace

std::optional<std::vector<ResultRow>> runSearch(sqlite3* db, const SearchFields& f, double homeLat, double homeLon,
                                                const std::atomic<bool>* cancel)
{
    if (!db)
        return std::nullopt;
    // A cancelled search stops inside SQLite too.
    struct Interrupt {
        sqlite3* db;
        // The handler holds the caller's cancel pointer, which may not outlive this call, while
        // the connection does. Being declared before the statement, this object is destroyed after
        // it, so the handler also covers finalizing.
        ~Interrupt() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    } interrupt{db};
    // SQLite calls the handler about every 10000 virtual machine instructions; a nonzero return
    // makes sqlite3_step fail with SQLITE_INTERRUPT, even in a long scan that yields no rows.
    if (cancel)
        sqlite3_progress_handler(
            db, 10000, [](void* c) { return static_cast<const std::atomic<bool>*>(c)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(cancel));
    const SearchStatement s = searchStatement(f);
    // Finalized on every way out, a bad_alloc among the rows included.
    qm::SqlStatement statement(db, s.sql);
    if (!statement.ok())
        return std::nullopt;
    sqlite3_stmt* st = statement.get();
    for (size_t i = 0; i < s.binds.size(); ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        const int n = int(i) + 1;
        if (s.binds[i].first)
            statement.bindDouble(n, s.binds[i].second.toDouble());
        else
            statement.bindText(n, s.binds[i].second);
    }
    std::vector<ResultRow> rows;
    SharedTexts shared;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Rows can come faster than the progress handler runs, so the flag is tested here too. Any
        // rc other than SQLITE_DONE discards the rows collected so far.
        if (cancel && cancel->load()) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        ResultRow& r = rows.emplace_back();
        r.callsign = columnText(st, 0);
        r.mhz = sqlite3_column_double(st, 1);
        r.emission = shared.get(st, 2);
        r.name = columnText(st, 3);
        r.type = shared.get(st, 4);
        r.city = shared.get(st, 5);
        r.county = shared.get(st, 6);
        r.state = shared.get(st, 7);
        r.elevation = sqlite3_column_double(st, 8);
        r.latitude = sqlite3_column_double(st, 9);
        r.longitude = sqlite3_column_double(st, 10);
        // A 0 in either coordinate means no position, and miles stays 0. Otherwise the distance is
        // divided by 1.60934 kilometres per mile and rounded: 100 km gives 62. The bearing is not
        // used.
        if (r.latitude != 0 && r.longitude != 0) {
            double bearing = 0;
            r.miles = std::round(geo::GreatCircle(homeLat, homeLon, r.latitude, r.longitude, bearing) / 1.60934);
        }
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    // The sort is stable, so rows at the same rounded distance keep the order in which SQLite
    // returned them.
    if (f.order == SortBy::Miles) {
        // Nearest first; rows without a position count as 0.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ResultRow& a, const ResultRow& b) { return a.sortValue(11) < b.sortValue(11); });
    }
    return rows;
}

QString ResultRow::cell(int c) const
{
    switch (c) {
    case 0: return callsign;
    case 1: return formatNumber(mhz, QStringLiteral("####.0000"));
    case 2: return emission;
    case 3: return name;
    case 4: return type;
    case 5: return city;
    case 6: return county;
    case 7: return state;
    case 8: return elevation > 0 ? formatNumber(std::round(elevation), QStringLiteral("#####")) : QString();
    case 9: return latitude != 0 ? formatNumber(latitude, QStringLiteral("-##.0000")) : QString();
    case 10: return longitude != 0 ? formatNumber(longitude, QStringLiteral("-###.0000")) : QString();
    case 11: return latitude != 0 && longitude != 0 ? formatNumber(miles, QStringLiteral("#####")) : QString();
    default: return {};
    }
}

double ResultRow::sortValue(int c) const
{
    // Has to follow cell(): elevations 119.6 and 120.4 both show 120 and so sort as equal, and a
    // negative one shows nothing and sorts as 0.
    switch (c) {
    case 1: return mhz;
    case 8: return elevation > 0 ? std::round(elevation) : 0;
    case 9: return latitude;
    case 10: return longitude;
    case 11: return latitude != 0 && longitude != 0 ? miles : 0;
    default: return 0;
    }
}

QStringList ResultRow::cells() const
{
    QStringList out;
    for (int c = 0; c < kResultColumns; ++c)
        out << cell(c);
    return out;
}

ResultSortKeys::ResultSortKeys(const std::vector<ResultRow>& rows, int column)
{
    // Only one of the two vectors is filled, and less() tells the kind of column by which one is
    // not empty.
    if (isNumericColumn(column)) {
        numbers_.reserve(rows.size());
        for (const ResultRow& r : rows)
            numbers_.push_back(r.sortValue(column));
        return;
    }
    texts_.reserve(rows.size());
    // Callsigns and names are not shared between rows, so a lookup by address would gain nothing.
    if (column == 0 || column == 3) {
        for (const ResultRow& r : rows)
            texts_.push_back(r.cell(column).toCaseFolded());
        return;
    }
    // Places, types and emissions are texts shared between rows (see
    // SharedTexts): each is folded once.
    std::unordered_map<const QChar*, QString> folded;
    for (const ResultRow& r : rows) {
        const QString cell = r.cell(column);
        // The buffer address serves as the key because copies of a QString share their buffer. The
        // rows keep those buffers alive during the loop, so an address cannot be reused for
        // another text.
        auto it = folded.find(cell.constData());
        if (it == folded.end())
            it = folded.emplace(cell.constData(), cell.toCaseFolded()).first;
        texts_.push_back(it->second);
    }
}

bool ResultSortKeys::less(int a, int b) const
{
    // a and b index the rows given to the constructor. Equal keys give false both ways, as a sort
    // requires; with no rows both vectors are empty and nothing is indexed.
    if (!numbers_.empty())
        return numbers_[size_t(a)] < numbers_[size_t(b)];
    if (!texts_.empty())
        return texts_[size_t(a)] < texts_[size_t(b)];
    return false;
}

QString displayColumnWidths(const std::vector<bool>& shown)
{
    const QStringList defaults = kDefaultColumnWidths.split(QLatin1Char(','));
    QStringList out;
    // A column beyond the end of shown counts as hidden, so the result has an entry for each
    // default width: {true, false} gives 80 followed by eleven zeros.
    for (int i = 0; i < defaults.size(); ++i)
        out << ((size_t(i) < shown.size() && shown[size_t(i)]) ? defaults[i] : QStringLiteral("0"));
    return out.join(QLatin1Char(','));
}

bool isNumericColumn(int column)
{
    // These are the columns sortValue() has a case for; a number column missing here would be
    // sorted as text.
    return column == 1 || column == 8 || column == 9 || column == 10 || column == 11;
}

} // namespace qm::vhfuhf
