#pragma once
// The licence database "vhfuhf.sqlite": one table, Frequencies, rebuilt whole
// by every update. An update fills "vhfuhf.sqlite.new" and renames it over
// the old file when the load has ended, so the old file stays searchable
// until then and in place after a failed run.
#include "base/core/SafeFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

struct sqlite3;

namespace qm::vhfuhf {

inline constexpr const char* kCreateTable =
    "CREATE TABLE Frequencies (ID INTEGER, UniqueID INTEGER, Callsign TEXT, LocationNum INTEGER, Type TEXT, "
    "Name TEXT, ClassCode TEXT, Mhz REAL, OutputPower REAL, ErpPower REAL, City TEXT, County TEXT, State TEXT, "
    "Elevation REAL, Latitude REAL, Longitude REAL, Emission TEXT, PRIMARY KEY(ID));";

inline const QString kDatabaseName = QStringLiteral("vhfuhf.sqlite");

QString databasePath();       // in the application-data folder
QString newDatabasePath();    // the file an update fills

// Makes path anew (a leftover file of that name is removed first) holding
// the empty table. False with a sentence in *error.
bool createDatabaseFile(const QString& path, QString* error);

// Puts a finished new database in place of the old one (qm::replaceFile: a
// rename, then a sync of the folder; the old file stays when the rename
// fails). Anything but Yes with a sentence in *error.
qm::Replaced installDatabase(const QString& newPath, const QString& path, QString* error);

// One connection, owned; closed when the object goes.
class LicenceDb {
public:
    LicenceDb() = default;
    ~LicenceDb();
    LicenceDb(const LicenceDb&) = delete;
    LicenceDb& operator=(const LicenceDb&) = delete;

    // Opens an existing database file read-only and checks it reads as one.
    // False with the code and message of the failure.
    bool openReadOnly(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    int errorCode() const { return errorCode_; }
    QString errorMessage() const { return errorMessage_; }

private:
    sqlite3* db_ = nullptr;
    int errorCode_ = 0;
    QString errorMessage_;
};

// The result-order popup's rows, in popup order.
enum class SortBy { Callsign, Emission, Entity, City, County, State, Elevation, Miles };
inline const QStringList kSortByRows = {"Callsign", "Emission", "Entity", "City", "County", "State", "Elevation", "Miles"};

struct SearchFields {
    QString freq1, freq2, callsign, city, county, state;
    SortBy order = SortBy::Callsign;
};

// The statement a search runs, with every value from the fields as a bound
// parameter in binds (numbers as doubles, patterns as text).
struct SearchStatement {
    QString sql;
    std::vector<std::pair<bool, QString>> binds;   // (is a number, value)
};
SearchStatement searchStatement(const SearchFields& f);

constexpr int kResultColumns = 12;

// One result: the texts as stored and the numbers; the cell texts of the
// number columns are made when they are shown.
struct ResultRow {
    QString callsign, emission, name, type, city, county, state;
    double mhz = 0, elevation = 0, latitude = 0, longitude = 0, miles = 0;

    // The text of column c: MHz "####.0000"; Elev "#####" above 0; Latitude
    // "-##.0000" and Longitude "-###.0000" when not 0; Miles "#####" when
    // both are not 0; otherwise empty.
    QString cell(int c) const;
    // The number a number column sorts by: the value its cell shows, 0 for
    // an empty cell.
    double sortValue(int c) const;
    QStringList cells() const;
};

// Runs the search; nothing when the database reports an error or *cancel
// was raised. Rows hold the twelve cell texts of the result list; Miles
// from home (homeLat, homeLon). Order "Miles" sorts them nearest first.
std::optional<std::vector<ResultRow>> runSearch(sqlite3* db, const SearchFields& f, double homeLat, double homeLon,
                                                const std::atomic<bool>* cancel = nullptr);

// What the result list sorts a column by, made once per sort: the value a
// number column shows (0 when its cell is empty), the text of the others
// without regard to letter case.
class ResultSortKeys {
public:
    ResultSortKeys() = default;
    ResultSortKeys(const std::vector<ResultRow>& rows, int column);
    // Row a sorts before row b.
    bool less(int a, int b) const;

private:
    std::vector<double> numbers_;
    std::vector<QString> texts_;
};

// The result list's columns: headings, context-menu texts, default widths.
inline const QStringList kColumnHeadings = {"Callsign", "MHz", "Emission", "Entitiy", "Type", "City",
                                            "County", "State", "Elev", "Latitude", "Longitude", "Miles"};
inline const QStringList kColumnMenuItems = {"Callsign", "MHz", "Emission", "Entitiy", "Type", "City",
                                             "County", "State", "Elevation", "Latitude", "Longitude", "Miles"};
inline const QString kDefaultColumnWidths = QStringLiteral("80,80,80,3*,50,2*,2*,50,60,70,70,50");
// The width text with hidden columns at 0 (shown[i] false hides column i).
QString displayColumnWidths(const std::vector<bool>& shown);

// Columns the list compares as numbers.
bool isNumericColumn(int column);

} // namespace qm::vhfuhf
