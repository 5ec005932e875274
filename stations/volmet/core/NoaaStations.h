#pragma once
// The weather service's list of weather-radio transmitters (a JavaScript
// data file of 15-line blocks, one block per county served) read into one
// record per call sign, and the figures of the weather-radio window.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "base/net/Services.h"

namespace qm::volmet {

// The weather service's web host; the list lies at kNoaaListPath on it.
inline constexpr qm::ServiceKey kWeatherRadioHost{"weather-radio", "https://www.weather.gov"};
inline constexpr const char* kNoaaListPath = "/source/nwr/JS/CCL.js";

struct NoaaStationClass {
    QString city;
    QString site;
    double frequency = 0;    // MHz
    QString callsign;
    QString state;
    double power = 0;        // watts
    double latitude = 0;
    double longitude = 0;
    QStringList sameID;      // one entry per area served, in list order
    QStringList sameCounty;
    QStringList sameState;
    QStringList sameStateAbrev;
    QString wfo;
    QString status;
    QString remarks;
};

struct NoaaStationList {
    std::vector<NoaaStationClass> sites;  // one per call sign, in order of first block
    QStringList callsigns;                // parallel to sites
};

// The quoted value of one line: what follows '= "', at most 500 characters
// of it, without its last two (the closing quote and ';').
QString ExtractData(const QString& line);
// Reads the list's station blocks and merges them by call sign (letter case
// ignored). A block cut short at the end of the body is dropped.
NoaaStationList scanStationList(const QByteArray& body);

// The window's columns.
inline const QStringList kNoaaHeadings = {QStringLiteral("Call"),  QStringLiteral("MHz"),
                                          QStringLiteral("Watts"), QStringLiteral("Site"),
                                          QStringLiteral("State"), QStringLiteral("km"),
                                          QStringLiteral("Status"), QStringLiteral("Remarks")};
inline constexpr const char* kNoaaColumnWidths = "80,80,60,*,50,50,120,*";
// The cells of a station's row; kmFromHome is the great-circle distance.
std::array<QString, 8> rowCells(const NoaaStationClass& s, double kmFromHome);
// Whether a column sorts by the number its cells begin with ("MHz", "Watts", "km").
bool isNumericColumn(int column);
// Strict order of two cells of a column: numbers by value, others by text
// ignoring letter case.
bool cellLess(int column, const QString& a, const QString& b);

// Left edges of the seven channel buttons in a window width pixels wide.
std::array<int, 7> buttonLefts(int width);
// The channel captions, in button order.
inline const QStringList kChannelCaptions = {QStringLiteral("162.400"), QStringLiteral("162.425"),
                                             QStringLiteral("162.450"), QStringLiteral("162.475"),
                                             QStringLiteral("162.500"), QStringLiteral("162.525"),
                                             QStringLiteral("162.550")};

} // namespace qm::volmet
