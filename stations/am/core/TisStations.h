#pragma once
// Travellers' information stations: the records, the TIS station file
// "fcc_tis_stations.dat" that keeps the stations of the latest update, the
// engineering-search result that the update parses, the built-in list of
// the Resources folder, and the rows the TIS window lists.
#include "base/net/Services.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class FccTisSiteClass {
public:
    QString address;
    QString city;
    QString state;
    QString county;
    double latitutde = 0;   // degrees, north positive
    double longitude = 0;   // degrees, east positive
    double frequency = 0;   // kHz
    double power = 0;       // from the built-in list only; not stored
};

class FccTisClass {
public:
    QString callsign;
    QString licenseeName;
    QString licenseeCity;
    QString licenseeState;
    std::vector<FccTisSiteClass> sites;
    QString service;   // from the search result only; not stored
};

namespace qm::tis {

using TisList = std::vector<FccTisClass>;

inline constexpr const char* kStationsFile = "fcc_tis_stations.dat";
inline constexpr const char* kSearchFile = "fcc_tis.txt";
inline constexpr const char* kBuiltInFile = "ntiatis.txt";

// ---- The TIS station file: UInt32 station count; per station four texts
// (call sign, licensee name, city, state) and a UInt32 site count; per site
// four texts (address, city, county, state) and three doubles (frequency,
// latitude, longitude).
QByteArray encodeStations(const TisList& tis);
// The stations of a whole file; nothing when it ends before its counts are
// met (a file cut short is refused whole).
std::optional<TisList> decodeStations(const QByteArray& data);

enum class LoadStatus { Ok, Missing, Unreadable };
struct Load {
    LoadStatus status = LoadStatus::Missing;
    TisList stations;
    QDateTime modified;
};
Load loadStations(const QString& path);
// Replaces the file whole (temporary file, then rename); false with the
// user's message, and the system's reason, in *error.
bool saveStations(const QString& path, const TisList& tis, QString* error);

QString missingFileMessage();
QString unreadableFileMessage();
QString writeErrorMessage();

// ---- The engineering search.
inline constexpr ServiceKey kEngineeringSearch{"tis-engineering-search", "https://licensing.fcc.gov"};
inline constexpr const char* kSearchPath = "/General_Menu_Reports/engineering_search_out.cfm";
// The 47 pairs of the request, already URL-encoded.
QString searchQuery();
QString searchUrl();

// The cell text of one line: after the first "<td>", up to the next "<td>"
// and then the first "</td>", trailing spaces removed.
QString ParseTdField(const QString& line);
// Appends the stations of a search result to tis; returns the number of row
// lines seen (0: the text holds no table).
int ParseFccTisText(const QByteArray& text, TisList& tis);
// Keeps the stations whose service contains "PW", in their order.
void RemoveBadEntries(TisList& tis);

// ---- The built-in list: entries of a "***" marker line and five data lines.
// Appends one station per complete entry; a marker without five lines after
// it is skipped.
void ParseNTIATis(const QByteArray& text, TisList& tis);
bool ParseNTIATisStation(int line, const QStringList& lines, TisList& tis);

// ---- The list display.
// Popup rows: "All", then "530" to "1710" in steps of 10.
QStringList frequencyRows();
// The seven call-sign boxes (first character of each counts, any case).
using CallBoxes = std::array<QString, 7>;
bool callsignPasses(const QString& callsign, const CallBoxes& boxes);
using Row = std::array<QString, 9>;
// One row per listed site: station, kHz, city, county, state, latitude,
// longitude, km, degrees; freqRow is the popup's text.
std::vector<Row> DisplayRows(const TisList& tis, const QString& freqRow, const CallBoxes& boxes, double homeLat,
                             double homeLon);
// "Travelers' Information Stations (N)" and the file's date when known.
QString title(size_t stationCount, const std::optional<QDateTime>& updateDate);

} // namespace qm::tis
