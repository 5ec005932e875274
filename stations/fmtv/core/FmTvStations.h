#pragma once
// The FM and TV station windows without the windows: their popup rows and
// saved choices, the FM receiver following in whole tenths of a MHz, the
// details line and sound-alike result text of a station, the title, and the
// two bands' station sources for the station-map core.
#include "stations/core/FMStationClass.h"
#include "stations/core/TVStationClass.h"
#include "stations/map/core/StationMap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm::fmtv {

using FmList = std::vector<std::shared_ptr<FMStationClass>>;
using TvList = std::vector<std::shared_ptr<TVStationClass>>;

// "All", "Logged", then 88.1, 88.3 ... 107.9 (102 rows).
QStringList fmFrequencyRows();
// "All", "Logged", then 2 ... 83 (84 rows; the index is the channel).
QStringList tvChannelRows();
inline constexpr int kLoggedRow = 1;

// The row an opening selects for the saved choice: -1 (any negative) is
// "Logged"; a value whose shortest text is a row's text is that row (the
// last such row); everything else is "All".
int fmRowForSaved(double saved);
int tvRowForSaved(int64_t saved);
// What closing saves for a row: -1 for "Logged", otherwise the row's number
// (0 for "All"); TV truncates to a whole channel.
double fmSavedChoice(const QString& rowText);
int64_t tvSavedChoice(const QString& rowText);

// A frequency in MHz as whole tenths of a MHz, halfway rounded away from
// zero. A product that lands a hair off a half by binary rounding counts as
// the half.
int64_t tenthsOf(double mhz);

// Every "freq" item of a receiver message, Hz to MHz, in order; a value that
// is not a number gives 0.
QList<double> freqItemsMHz(const QString& message);

// The FM window's memory of the frequency last sent to or followed from the
// receiver, which keeps a report from echoing the window's own tuning.
class FmFollowing {
public:
    // A reported frequency: nothing outside 88.1..107.9 (tested as
    // received), nothing equal to the last one once rounded to a tenth;
    // otherwise the rounded tenths, which become the last frequency.
    std::optional<int64_t> follow(double mhz);
    // The window tuned the receiver to mhz.
    void tuned(double mhz) { lastSetTenths_ = tenthsOf(mhz); }
    int64_t lastSetTenths() const { return lastSetTenths_; }
    double lastSetFreq() const { return double(lastSetTenths_) / 10; }

private:
    int64_t lastSetTenths_ = 0;
};
inline constexpr double kFmLowestMHz = 88.1;
inline constexpr double kFmHighestMHz = 107.9;

// The popup row for a frequency in tenths, -1 when the popup has none (the
// even tenths and anything off the band).
int fmRowForTenths(int64_t tenths);

// Watts for an FM log entry: the larger of the two ERPs, kW to W.
double fmLogWatts(const FMStationClass& s);

// The status line of a picked station, distance and bearing from home.
QString fmDetailsLine(const FMStationClass& s, double homeLat, double homeLon);
QString tvDetailsLine(const TVStationClass& s, double homeLat, double homeLon);
// The second column of a sound-alike result row.
QString fmFuzzyDescription(const FMStationClass& s, double homeLat, double homeLon);
QString tvFuzzyDescription(const TVStationClass& s, double homeLat, double homeLon);

// "FM Radio Stations  " / "TV Stations  ", then " Updated: " with the short
// date and the long time when the file's date is known.
QString fmTitle(const std::optional<QDateTime>& updated);
QString tvTitle(const std::optional<QDateTime>& updated);

// The station lists as the station-map core reads them: FM keyed by its
// frequency, TV by its RF channel.
std::unique_ptr<stations::map::StationSource> fmSource(const FmList& list);
std::unique_ptr<stations::map::StationSource> tvSource(const TvList& list);

// The exact call-sign search of the Search button: FM compares the first
// four characters of the call sign with the first four of the text, TV the
// whole call sign with the text or the text and "-TV"; ignoring case; the
// first station in list order; -1 for none.
int64_t fmSearchIndex(const FmList& list, const QString& text);
int64_t tvSearchIndex(const TvList& list, const QString& text);
// The zoom to a call sign of a sound-alike result: FM as the Search button,
// TV the whole call sign only.
int64_t fmZoomIndex(const FmList& list, const QString& callsign);
int64_t tvZoomIndex(const TvList& list, const QString& callsign);

} // namespace qm::fmtv
