#pragma once
// Readers of the five products the current-conditions window shows: the
// geophysical alert bulletin, the daily solar indices, the ACE solar-wind and
// magnetometer lists and the latest-flare document.
//
// Each reader returns nothing (std::nullopt or false) for a body it cannot
// use, so the window keeps what it already shows instead of replacing good
// values with zeros from an error page or a cut-off download.
#include "conditions/current/core/GoesXrayClass.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm::conditions {

// True when the text, after leading blanks, begins with a decimal number.
bool beginsWithNumber(const QString& s);

// ---- geophysical alert bulletin

// The word after the first occurrence of blurb: one character after the
// blurb is skipped and the value runs to the next blank. Empty when the
// blurb is missing, ends the text, or is followed by two blanks.
QString StringAfterBlurb(const QString& text, const QString& blurb);

struct WWVBulletin {
    QString flux;              // unchanged word, pushed to the propagation windows
    QString aIndex;
    QString kIndex;            // "0.00" form
    double k = 0;
    QString kIndexTime;
    // The levels of the past 24 hours, when the bulletin speaks of them
    // ("None" for a scale it names no level for).
    bool hasPast = false;
    QString spaceWeather, geoStorms, solarStorms, radioBlackouts;
    // The levels forecast for the next 24 hours, read only from the
    // sentences about them, when the bulletin has such sentences.
    bool hasForecast = false;
    QString spaceWeatherF, geoStormsF, solarStormsF, radioBlackoutsF;
};

// The bulletin's values, or nothing when the body lacks the sentences of the
// flux (with its number) and the A and K indices. The two columns of levels
// are filled only from their own sentences, in the older wording ("is
// expected to be") and today's ("is predicted to be", "are likely", "No
// space weather storms were observed / are predicted").
std::optional<WWVBulletin> parseWWV(const QByteArray& body);

// ---- daily solar indices

// The n-th field (from 1) of text split at the first character of sep; a
// run of separators ends one field.
QString myNthField(const QString& text, const QString& sep, int n);

// A line whose first character is a decimal digit.
bool isDataLine(const QString& line);

// The sunspot number (field 5) of the last data line that holds one;
// nothing when no line does. Negative means "not available".
std::optional<int64_t> lastSunspotNumber(const QByteArray& body);

// What the window shows for a sunspot number: the value kept for the tray
// tile and the label text ("Unavailable" and 0 for a negative number).
struct SunspotDisplay {
    int64_t currentSSN = -1;
    QString text;
};
SunspotDisplay sunspotDisplay(int64_t n);

// ---- ACE solar wind and magnetometer lists

// Characters from column first to last (from 1) of a line; what is there.
QString columns(const QString& line, int first, int last);

struct SolarWind {
    double density = 0;
    double speed = 0;
    double temperature = 0;
};
// The newest good record of the solar-wind list (status 0, every value
// present and none of them the service's missing mark: -9999.9 for density
// and speed, -1.00e+05 for the temperature); nothing when there is none.
// Records are ordered by their date and time, so the list may run either way.
std::optional<SolarWind> newestSolarWind(const QByteArray& body);
QString solarWindLine(const SolarWind& w);

struct MagRecord {
    double bx = 0, by = 0, bz = 0, bt = 0, lat = 0, lon = 0;
};
struct MagResult {
    bool usable = false;                 // the list held at least one complete data line
    std::optional<MagRecord> lastGood;   // its newest record with status 0 and no missing mark (-999.9)
};
MagResult readMagnetometer(const QByteArray& body);
QString magFieldLine(const MagRecord& r);
inline const char* const kNoMagneticData = "No Magnetic Data available";

// ---- latest-flare document

// Fills the flare-state fields of x from the first element of the document:
// each member's string, or "-" when missing or not a string. Returns false
// and leaves x alone when the document is not an array of objects or its
// first element lacks the current reading ("time_tag", "current_class").
bool readLatestFlare(const QByteArray& body, GoesXrayClass& x);

} // namespace qm::conditions
