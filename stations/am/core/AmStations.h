#pragma once
// The AM station window without the window: the frequency rows, the station
// and sun-times lines of a picked station, the sound-alike result lines,
// receiver messages, and the per-frequency web search of the AM station
// search service.
#include "base/net/Services.h"
#include "stations/core/AMStationClass.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::am {

// The AM broadcast band in kHz: every station lies within it.
inline constexpr int64_t kLowestAmKhz = 530;
inline constexpr int64_t kHighestAmKhz = 1710;

// "All", "Logged", then "530" to "1710" in steps of 10.
QStringList frequencyRows();
// The popup row value nearest a station's frequency: the frequency rounded
// to a multiple of 10 kHz (halves away from zero: 1005 gives 1010).
double rowValueFor(double kHz);

// "AM Radio Stations  " and, with a date, " Updated: " date and time.
QString title(const std::optional<QDateTime>& updateDate);

// The text appended after an antenna-mode code ("DA2" -> "Directional diff
// day/night "), any case; empty for an unknown code.
QString antennaModeText(const QString& code);

// The station line: call sign, place, antenna mode, frequency, position,
// powers, distance and bearing from home, application number.
QString stationLine(const AMStationClass& s, double homeLat, double homeLon);

// A UTC time of day in hours as HHMM; "----" when there is no such time.
QString hhmm(double hours);
// The same, with the minutes rounded to the quarter hour.
QString hhmmQuarter(double hours);
// "Local sunrise/sunset: ... Station sunrise/sunset: ... Estimated FCC
// sunrise/sunset: ..." for the date today (the FCC times on its 15th).
QString sunTimesLine(const AMStationClass& s, double homeLat, double homeLon, const QDate& today);

// Column 1 of a sound-alike result row.
QString fuzzyDescription(const AMStationClass& s, double homeLat, double homeLon);

// The frequencies in kHz of the "freq" items of one receiver message, in order.
std::vector<double> freqItemsKHz(const QString& message);

// ---- The AM channel web search.
// No public address is known: unset, the window posts nothing.
inline constexpr ServiceKey kAmSearchForm{"am-search-form", ""};
inline constexpr const char* kAmSearchPath = "/cgi-bin/amsearch96a.pl";
// The form body for kHz, form-URL-encoded.
QByteArray searchBody(int64_t kHz);
// The whole kHz a Frequency field's text begins with, typed in the user's
// form or with "." ("530.7" -> 530); nothing when it begins with no number
// ("", "abc"), which the window refuses.
std::optional<int64_t> fieldFrequency(const QString& text);
// Cell n of a row piece: the text after the n-th "<", when it holds exactly
// one ">", from there to the next "<".
QString GetTextBetweenTags(const QString& text, int n);
using WebRow = std::array<QString, 10>;
// The rows of one reply page, in page order.
std::vector<WebRow> ParseContents(const QString& page);

} // namespace qm::am
