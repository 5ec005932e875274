#pragma once
// The display-free work of the satellite tracking window: the texts of its
// lists and status line, the merged pass list, the footprint, the map
// scroll ranges, the Doppler test and converter arithmetic of the receiver
// tuning, and the satellite-distance message.
#include "satellites/core/Satellite.h"

#include <QLocale>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm::sat {

// Radians to degrees as the orbit model's own pi gives them.
inline constexpr double kModelPi = 3.14159265;
inline double modelDegrees(double radians) { return radians * 180 / kModelPi; }

// Map pixels of the 1600 x 800 picture (180 W at the left, 90 N at the top).
inline QPointF mapPoint(double latDeg, double lonEastDeg)
{
    return {800 + lonEastDeg * 800 / 180, 400 - latDeg * 400 / 90};
}

// "hh:mm:ss" of a count of seconds; hours beyond 99 in full.
QString SecondsToString(int64_t seconds);
// HH:MM:SS of a date-seconds instant in UTC.
QString utcTimeOfDay(double dateSeconds);

// ---- satellite list
// okToTrack of every satellite with an orbit model from the not-tracked list.
void applyTrackingFlags(const std::vector<std::shared_ptr<SatelliteClass>>& satellites,
                        const std::vector<int64_t>& notOKToTrackNoradIDs);
// The satellite indexes the list shows: tracked, and named with the filter
// text (letter case ignored) when there is one.
std::vector<int> satelliteListIndexes(const std::vector<std::shared_ptr<SatelliteClass>>& satellites,
                                      const QString& filter);
// Columns 2 to 7 of a row: NORAD, Lat, Lon, El, Az, km.
std::array<QString, 6> satelliteListCells(const KeplerClass& k);

// ---- pass lists
// The selected satellite's pass rows: AOS, LOS, Max El.
std::vector<std::array<QString, 3>> selectedPassRows(const PassesClass& p, const QLocale& locale);

struct PassEntry {
    QString name;
    double aos = 0;
    double los = 0;
    double maxEl = 0;
    int index = 0;
};
// The merged list's entries, earliest AOS first: passes not yet over that
// reach minEl of tracked satellites; a tracked satellite without passes at
// or above minEl now gives one entry from a day before to a day after.
// noaaOnly keeps NOAA-15, NOAA-18 and NOAA-19 (first seven characters).
std::vector<PassEntry> mergedPassEntries(const std::vector<std::shared_ptr<SatelliteClass>>& satellites, double now,
                                         double minEl, bool noaaOnly);
// The seven cells of a merged row: name, AOS, LOS, Max El, Until/Rem,
// index, seconds to AOS.
std::array<QString, 7> mergedPassCells(const PassEntry& e, double now);

// ---- status line
// The label text for a satellite at date-seconds now (ends with a line break).
QString statusLineText(const SatelliteClass& sat, double now, const QLocale& locale);

// ---- receiver
// "satdistkm:" message with its NUL.
QString satDistanceMessage(int64_t rangeKm, double elevationDeg, double latDeg, double lonDeg, double altitudeKm,
                           int64_t unixTime);

struct TuningConversion {
    double offsetKHz = 0;        // App.prefsSatTuningOffset
    double tuneOffsetMHz = 0;    // converter: the satellite frequency seen at the IF
    double tuneIFMHz = 0;
    bool invert = false;
};
// The receiver frequency in kHz for a mode frequency in MHz: offset, then
// converter; the result is held within 1 .. 5000 MHz.
double tunedFrequencyKHz(double modeMHz, const TuningConversion& c);

// The five last Doppler readings in Hz (slot 0 newest, 0 = empty): one for
// the whole program.
struct DopplerShiftBuffer {
    std::array<double, 5> slot{};
    void reset() { slot.fill(0); }
    // Stores reading d and tells whether it agrees with at least two earlier
    // readings (ratio strictly between 0.8 and 1.2) or is below 100 Hz in
    // magnitude (and not 0). debug receives the diagnostic line of a refusal.
    bool accept(double d, const QString& cellText, QString* debug = nullptr);
};
DopplerShiftBuffer& dopplerShiftBuffer();

// The Doppler reading of a Frequency cell: the number in the ten characters
// from its first blank; nothing when the cell has no blank.
std::optional<double> dopplerReading(const QString& cellText);

// ---- map view
// A scroll bar's maximum for a canvas side at a zoom (may be negative).
int scrollMaximum(int mapSide, int canvasSide, double picMag);
// A scroll value kept in proportion when the maximum changes.
int rescaledScrollValue(int value, int oldMax, int newMax);
double zoomedOut(double picMag);
double zoomedIn(double picMag);

// The footprint outline in map pixels: its start point, then one point per
// bearing step of 0.01 rad, so consecutive points make 629 segments.
std::vector<QPointF> footprintPoints(double latDeg, double lonDeg, double radiusKm);
// A ground track's strokes: consecutive points joined, except that a jump
// of more than 300 pixels becomes a vertical stroke at the new x.
std::vector<std::pair<QPointF, QPointF>> trackStrokes(const std::vector<QPointF>& points);

} // namespace qm::sat
