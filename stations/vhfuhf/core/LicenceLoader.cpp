/*
 * Loads licence text tables into the Frequencies table on a worker thread, keeping only licences
 * with a location inside a radius around the user's position. Each folder is read in a fixed
 * order: LO.dat twice, to select licences and then gather their locations, EN.dat and EM.dat for
 * names and emissions, and last FR.dat, whose records become the database rows. The maps from the
 * earlier passes are joined in memory by licence identifier. Event_Run runs the folders one after
 * another, then syncs the file and installs it in place of the old one. Cancelling is noticed
 * between blocks of lines and between passes.
 */
#include "LicenceLoader.h"

#include "LicenceDatabase.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"
#include "stations/core/FccTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

namespace qm::vhfuhf {

namespace {

// Empty fields are kept so that positions stay fixed: "LO||7|" gives four fields, the second and
// the last empty. The views point into line and are valid only as long as its text is; clear()
// keeps the vector's capacity for the next line.
void splitFields(std::string_view line, std::vector<std::string_view>& out)
{
    out.clear();
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        if (bar == std::string_view::npos) {
            out.push_back(line.substr(start));
            return;
        }
        out.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

// The number a field begins with; 0 when it begins with none.
double number(std::string_view s)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped first.
    // It ignores the locale and stops at the first character that does not fit: " +12.5x" gives
    // 12.5.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    // An overflowing number sets ec, and texts such as "inf" or "nan" parse without error, so both
    // tests are needed to return 0 for them.
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

int64_t identifier(std::string_view s)
{
    const double v = number(s);
    // Converting a double outside the int64_t range is undefined, and this limit lies just below
    // 2^63. Going through double keeps whole numbers exact up to 2^53.
    if (!(std::fabs(v) < 9.2e18))
        return 0;
    return int64_t(v);   // toward zero
}

// Reads four neighbouring fields: degrees, minutes, seconds and the hemisphere letter. 40, 30, 36
// and W give 40 + 0.5 + 0.01 = 40.51, negated to -40.51 when negative is 'W'. The caller's minimum
// field count must cover first + 3.
double degrees(const std::vector<std::string_view>& f, size_t first, char negative)
{
    double v = number(f[first]) + number(f[first + 1]) / 60 + number(f[first + 2]) / 3600;
    if (f[first + 3].size() == 1 && f[first + 3][0] == negative)
        v = -v;
    return v;
}

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string plainNumber(double v)
{
    // to_chars writes the shortest text that reads back as the same double, at most 24 characters,
    // so the buffer always suffices. It does not depend on the locale, so the decimal sign is a
    // point.
    char b[32];
    auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

// A location number is unique only within its licence, so both are needed to find a location.
struct LocationKey {
    int64_t id;
    int64_t num;
    bool operator==(const LocationKey& o) const { return id == o.id && num == o.num; }
};
struct LocationKeyHash {
    size_t operator()(const LocationKey& k) const
    {
        // Without the multiplier, (1, 2) and (2, 1) would hash alike and any pair of equal numbers
        // would give 0.
        return std::hash<int64_t>()(k.id) * 1000003u ^ std::hash<int64_t>()(k.num);
    }
};

struct LocationVhfUhfClass {
    std::string city, county, state;
    // A frequency without a location record is stored with these zeros, which the result list
    // shows as empty cells.
    std::string elevation = "0", latitude = "0", longitude = "0";
};

struct EntityVhfUhfClass {
    std::string type, name;
};

// One pass over a file: calls use(fields) for each line with at least
// minFields fields, keeps the progress and says how many lines were read.
template <typename Use>
bool eachLine(const QString& folder, const char* file, int minFields, const UpdateStatus& status,
              const std::atomic<bool>& cancel, Use use)
{
    // False means the file did not open, the run was cancelled or reading broke off. f is refilled
    // for every line, so use has to copy whatever it wants to keep.
    stations::TableReader in;
    if (!in.open(QDir(folder).filePath(QLatin1String(file)))) {
        status.append(QStringLiteral("Could not read %1").arg(QLatin1String(file)));
        return false;
    }
    std::vector<std::string_view> f;
    f.reserve(64);
    std::string_view line;
    int64_t lines = 0, used = 0;
    size_t pending = 0;
    while (in.next(line)) {
        ++lines;
        pending += in.rawLength();
        // True once every 4096 lines, which keeps progress updates and cancel checks from slowing
        // the loop. Progress counts in units of 100000 bytes, the same unit the callers divide
        // file sizes by for setMax.
        if ((lines & 4095) == 0) {
            status.addValue(double(pending) / 100000);
            pending = 0;
            if (cancel.load(std::memory_order_relaxed))
                return false;
        }
        if (line.empty()) {
            // a blank line is no record; counted among the lines not used
            continue;
        }
        splitFields(line, f);
        // Protects the fixed indexes in the callbacks: a callback reading f[n] needs minFields of
        // at least n + 1.
        if (int(f.size()) < minFields)
            continue;
        // Counts lines long enough to be passed on, including those whose licence the callback
        // then ignores.
        ++used;
        use(f);
    }
    status.addValue(double(pending) / 100000);
    status.append(QStringLiteral("%1: %2 of %3 lines used").arg(QLatin1String(file)).arg(used).arg(lines));
    if (in.failed()) {
        status.append(QStringLiteral("Could not read %1 to its end").arg(QLatin1String(file)));
        return false;
    }
    return true;
}

qint64 fileSize(const QString& folder, const char* file)
{
    return QFileInfo(QDir(folder).filePath(QLatin1String(file))).size();
}

} // namespace

AddRecordsToDbThreadClass::~AddRecordsToDbThreadClass()
{
    // The flag must be raised before joining, or the wait would last for the whole load. A
    // std::thread destroyed while joinable ends the program, and the worker uses this object until
    // it returns.
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void AddRecordsToDbThreadClass::start()
{
    // Settings such as the folder, position and radius are read by the worker without a lock, so
    // they must be set before this call and left alone until it is done. Assigning to a thread
    // that is still joinable ends the program.
    thread_ = std::thread([this] { Event_Run(); });
}

void AddRecordsToDbThreadClass::Event_Run()
{
    status_.append(QStringLiteral("Starting to process files"));
    bool ok = true;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(databaseFile);
    // The file must already hold the table: a file that is no database
    // fails here rather than at its first insert.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "SELECT count(*) FROM Frequencies", nullptr, nullptr, nullptr) != SQLITE_OK) {
        status_.append(QStringLiteral("Could not open database %1: %2")
                           .arg(databaseFile, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory")));
        ok = false;
    } else {
        // The file is new and replaces nothing until it is complete.
        sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
        // The first folder that fails ends the loop, since a database lacking one category is not
        // to be installed.
        for (size_t i = 0; i < dbToProcess.size() && ok; ++i) {
            const QString name = dbToProcess[i];
            status_.setText(QStringLiteral("Processing ") + name);
            status_.append(QStringLiteral("Processing ") + name);
            ok = AddRecordsToDatabase(db, QDir(dataFolder).filePath(name));
        }
    }
    // Closed before the sync and the rename, so that SQLite has finished with the file by then.
    sqlite3_close(db);
    // Catches a cancel raised after the last check in AddRecordsToDatabase, so a cancelled run
    // does not get installed.
    if (cancel_.load())
        ok = false;
    // In place, though its folder could not be synced: the old file is gone.
    bool replaced = false;
    // With synchronous=OFF SQLite never syncs, so it has to be done here; otherwise a power cut
    // after the rename could leave an incomplete file under the live name. With installAs empty
    // the file stays where it is, whatever the outcome.
    if (ok && !installAs.isEmpty()) {
        // On disk before it takes the old file's place.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        // errno is saved at once because the close() that follows may change it.
        const int syncError = fd < 0 || ::fsync(fd) != 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        QString error;
        if (syncError != 0) {
            status_.append(QStringLiteral("Could not write the database: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(syncError))));
            ok = false;
        } else if (const qm::Replaced r = installDatabase(databaseFile, installAs, &error); r != qm::Replaced::Yes) {
            status_.append(error);
            ok = false;
            // NotSynced counts as a failure, but the new file is already live, so the clean-up and
            // the message about the old one below must not apply.
            replaced = r == qm::Replaced::NotSynced;
        }
    }
    // A new file that failed is of no use, and on a full disk it holds the room.
    if (!ok && !installAs.isEmpty() && !replaced)
        QFile::remove(databaseFile);
    if (!ok && !cancel_.load() && !replaced)
        status_.append(QStringLiteral("The database was not replaced; the old one stays in use."));
    succeeded_.store(ok);
    status_.setText(QStringLiteral("Done with files"));
    status_.append(QStringLiteral("Done with files"));
    status_.setMax(-999);
    status_.append(QStringLiteral("All Done"));
    // Has to come last: the release store lets a thread that reads true with acquire also see
    // succeeded_ and everything else written before.
    doneCreatingDatabase.store(true, std::memory_order_release);
}

bool AddRecordsToDbThreadClass::AddRecordsToDatabase(sqlite3* db, const QString& folder)
{
    const QFileInfo fi(folder);
    if (!fi.isDir() || !QFileInfo(QDir(folder).filePath(QStringLiteral("LO.dat"))).isFile())
        return true;   // nothing of this category to load
    // LO.dat is read twice, so its size counts double: 50,000,000 bytes give a maximum of 1000.
    status_.setMax(double(fileSize(folder, "LO.dat")) * 2 / 100000);
    status_.setValue(0);
    status_.append(QStringLiteral("Reading locations "));
    status_.setText(QStringLiteral("Reading locations "));

    // A box in degrees rules out most records before the costlier great-circle distance is
    // computed. A degree of latitude is taken as 69 miles, one of longitude as 69.172 miles times
    // the cosine of the latitude. At latitude 40 with a radius of 50 this gives about 0.72 degrees
    // north and south and 0.94 east and west.
    const double R = myMilesRadius;
    const double m = std::cos(myLat * 3.14159 / 180) * 69.172;
    const double latLo = myLat - R / 69, latHi = myLat + R / 69;
    const double lonLo = myLong - R / m, lonHi = myLong + R / m;
    status_.append(QStringLiteral("rangeMiles ") + numText(R));

    // One location within the radius selects the whole licence. Its other locations may stand
    // earlier in the file, which is why they are gathered in a second pass once the set is
    // complete.
    std::unordered_set<int64_t> inRange;
    if (!eachLine(folder, "LO.dat", kMinFieldsLO, status_, cancel_, [&](const std::vector<std::string_view>& f) {
            const double lat = degrees(f, 19, 'S');
            const double lon = degrees(f, 23, 'W');
            if (lat >= latLo && lat <= latHi && lon >= lonLo && lon <= lonHi) {
                double bearing = 0;
                const double d = geo::GreatCircle(myLat, myLong, lat, lon, bearing) / 1.60934;
                // The corners of the box lie farther away than the radius, so the true distance
                // decides.
                if (R >= d)
                    inRange.insert(identifier(f[1]));
            }
        }))
        return false;

    // Every location of a selected licence, far ones included; a later
    // record of the same location replaces an earlier one.
    std::unordered_map<LocationKey, LocationVhfUhfClass, LocationKeyHash> locations;
    // Takes over only value and muted, so that the second pass can go on counting towards the
    // doubled maximum.
    const UpdateStatus quiet{nullptr, nullptr, nullptr, status_.value, status_.muted};
    if (!inRange.empty()
        && !eachLine(folder, "LO.dat", kMinFieldsLO, quiet, cancel_, [&](const std::vector<std::string_view>& f) {
               const int64_t id = identifier(f[1]);
               if (!inRange.count(id))
                   return;
               // The location number in f[8] is what the FR.dat callback looks up with its own
               // f[6]; both go through identifier(), so "1" and "01" meet.
               LocationVhfUhfClass& l = locations[LocationKey{id, identifier(f[8])}];
               l.city.assign(f[12]);
               l.county.assign(f[13]);
               l.state.assign(f[14]);
               // Parsing and rewriting turns a field that holds no number into "0", so these
               // columns always receive a number.
               l.elevation = plainNumber(number(f[18]));
               l.latitude = plainNumber(degrees(f, 19, 'S'));
               l.longitude = plainNumber(degrees(f, 23, 'W'));
           }))
        return false;
    const std::unordered_set<int64_t>& IDs = inRange;

    // The first licensee record of a licence stays.
    std::unordered_map<int64_t, EntityVhfUhfClass> entities;
    status_.append(QStringLiteral("Reading entities "));
    status_.setText(QStringLiteral("Reading entities "));
    status_.setMax(double(fileSize(folder, "EN.dat")) / 100000);
    status_.setValue(0);
    if (!IDs.empty()) {
        eachLine(folder, "EN.dat", kMinFieldsEN, status_, cancel_, [&](const std::vector<std::string_view>& f) {
            const int64_t id = identifier(f[1]);
            if (!IDs.count(id))
                return;
            // try_emplace leaves an existing entry untouched, and fresh is true only for the first
            // record of a licence.
            auto [it, fresh] = entities.try_emplace(id);
            if (fresh) {
                it->second.type.assign(f[5]);
                it->second.name.assign(f[7]);
            }
        });
    }
    // A cancelled pass leaves the map half filled, so it must not be used.
    if (cancel_.load())
        return false;

    // The last emission record of a licence stays.
    std::unordered_map<int64_t, std::string> emissions;
    status_.append(QStringLiteral("Reading emissions "));
    status_.setText(QStringLiteral("Reading emissions "));
    status_.setMax(double(fileSize(folder, "EM.dat")) / 100000);
    status_.setValue(0);
    if (!IDs.empty()) {
        eachLine(folder, "EM.dat", kMinFieldsEM, status_, cancel_, [&](const std::vector<std::string_view>& f) {
            const int64_t id = identifier(f[1]);
            // assign overwrites what an earlier record left, unlike the entities above.
            if (IDs.count(id))
                emissions[id].assign(f[9]);
        });
    }
    if (cancel_.load())
        return false;

    status_.append(QStringLiteral("Reading frequencies "));
    status_.setText(QStringLiteral("Reading frequencies "));
    status_.setMax(double(fileSize(folder, "FR.dat")) / 100000);
    status_.setValue(0);
    // Nothing in range is a valid outcome: the folder adds no rows and the run goes on with the
    // next one.
    if (IDs.empty())
        return true;

    static const char kInsert[] =
        "INSERT INTO Frequencies (UniqueID, Callsign, LocationNum, ClassCode, Mhz, OutputPower, ErpPower, Type, "
        "Name, City, County, State, Elevation, Latitude, Longitude,Emission) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr) != SQLITE_OK) {
        status_.append(QStringLiteral("INSERT Frequencies:  %1 %2").arg(sqlite3_errcode(db)).arg(QString::fromUtf8(sqlite3_errmsg(db))));
        return false;
    }
    // One transaction for the folder spares SQLite a commit for every row and lets a failure take
    // back all of this folder's rows together.
    sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    // Stand in for a failed lookup so that every row is bound the same way. They are declared
    // outside the callback because SQLite may be given pointers into them.
    const LocationVhfUhfClass noLocation;
    const EntityVhfUhfClass noEntity;
    const std::string noEmission;
    // The database holds UTF-8: licence text that is not UTF-8 is
    // Windows-1252, as in the broadcast tables.
    auto text = [st](int n, std::string_view v) {
        // ASCII bytes are the same in UTF-8 and Windows-1252 and can be bound without conversion.
        // SQLITE_STATIC makes no copy, which works because the text lives until sqlite3_step has
        // run in the same callback.
        if (isAscii(v)) {
            sqlite3_bind_text(st, n, v.data(), int(v.size()), SQLITE_STATIC);
        } else {
            const QByteArray u = stations::fieldText(v).toUtf8();
            // u is destroyed at the end of this block, before the step, so SQLite has to make its
            // own copy.
            sqlite3_bind_text(st, n, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
    };
    int64_t rows = 0;
    bool diskFailed = false;
    eachLine(folder, "FR.dat", kMinFieldsFR, status_, cancel_, [&](const std::vector<std::string_view>& f) {
        const int64_t id = identifier(f[1]);
        // eachLine cannot be stopped from inside, so after a disk failure the remaining lines are
        // read but skipped.
        if (diskFailed || !IDs.count(id))
            return;
        auto l = locations.find(LocationKey{id, identifier(f[6])});
        const LocationVhfUhfClass& loc = l == locations.end() ? noLocation : l->second;
        auto e = entities.find(id);
        const EntityVhfUhfClass& ent = e == entities.end() ? noEntity : e->second;
        auto em = emissions.find(id);
        const std::string& emission = em == emissions.end() ? noEmission : em->second;
        // sqlite3_reset keeps old bindings, so all sixteen are set for every row; one left out
        // would still refer to the previous line's text. Numbers are bound as text too, and SQLite
        // converts them by the type of the column, so "146.52" is stored in Mhz as a real.
        text(1, f[1]);
        text(2, f[4]);
        text(3, f[6]);
        text(4, f[8]);
        text(5, f[10]);
        text(6, f[15]);
        text(7, f[16]);
        text(8, ent.type);
        text(9, ent.name);
        text(10, loc.city);
        text(11, loc.county);
        text(12, loc.state);
        text(13, loc.elevation);
        text(14, loc.latitude);
        text(15, loc.longitude);
        text(16, emission);
        if (sqlite3_step(st) != SQLITE_DONE) {
            const int code = sqlite3_errcode(db);
            status_.append(QStringLiteral("INSERT Frequencies:  %1 %2")
                               .arg(code)
                               .arg(QString::fromUtf8(sqlite3_errmsg(db))));
            status_.append(QString::fromLatin1(kInsert));
            // A full disk or failed write loses this row and every later one:
            // the new database would not be whole.
            const int primary = code & 0xff;
            // The low byte of an extended code is its primary code: 778, a failed write, gives 10,
            // SQLITE_IOERR. Other errors cost only the one row, and loading goes on.
            diskFailed = primary == SQLITE_FULL || primary == SQLITE_IOERR;
        } else {
            ++rows;
        }
        // Needed after success and failure alike, as a statement that has been stepped accepts new
        // bindings only after a reset.
        sqlite3_reset(st);
    });
    sqlite3_finalize(st);
    if (cancel_.load() || diskFailed) {
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    }
    char* msg = nullptr;
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, &msg) != SQLITE_OK) {
        status_.append(QStringLiteral("Could not write the database: %1").arg(QString::fromUtf8(msg)));
        sqlite3_free(msg);
        return false;
    }
    // Added only after the commit, so rows that were rolled back are not counted.
    rows_ += rows;
    return true;
}

} // namespace qm::vhfuhf
