#pragma once
// The VOLMET and maritime weather-broadcast schedules: the two resource
// files read into parallel-array tables, and the rows due around a UTC time.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace qm::volmet {

// One row per station and broadcast minute, sorted by minute (continuous
// stations, minute < 0, first).
struct VolmetTable {
    std::vector<double> frequency;     // kHz
    std::vector<int64_t> minutes;      // past each hour; negative: continuous
    QStringList callsign;
    QStringList country;
    QStringList city;
    std::vector<double> latitude;
    std::vector<double> longitude;
    QStringList notes;                 // the hours field as written
    std::vector<int64_t> startTime;    // HHMM
    std::vector<int64_t> endTime;      // HHMM
    size_t size() const { return minutes.size(); }
};

// One row per broadcast, in file order.
struct MaritimeTable {
    std::vector<int64_t> maritimeUtc;  // HHMM
    QStringList maritimeCallsign;
    QStringList maritimeCity;
    QStringList maritimeFreqs;         // kHz, ","-separated, as written
    QStringList maritimeCountry;
    QStringList maritimeNotes;
    size_t size() const { return maritimeUtc.size(); }
};

// "52 30 0" -> 52.5, "-0 30 0" -> -0.5; anything but three blank-separated
// items gives 0.
double positionValue(const QString& field);
// "0600-1800" -> 600, 1800; anything without exactly one "-" -> 0, 2400.
void hoursOf(const QString& field, int64_t& startTime, int64_t& endTime);

// Appends the accepted lines of the VOLMET file's text, then sorts by minute.
void CreateList(const QString& text, VolmetTable& table);
// Appends the accepted lines of the maritime file's text.
void ParseMaritime(const QString& text, MaritimeTable& table);

// The text of a resource file, read from disk the first time it is asked
// for in a run and kept; empty when it cannot be read.
QString resourceText(const QString& name);
// Tests only: forgets the kept texts.
void forgetResourceTextsForTest();

// The list's nine cells of one row.
using Row = std::array<QString, 9>;

// The rows due from utc - 30 min (maritime) or utc - 20 min (VOLMET) to
// utc + 90 min, in time order; maritime before VOLMET within a minute.
// rows grows as needed and is reused between calls; returns the row count.
size_t BuildRows(const VolmetTable& volmet, const MaritimeTable& maritime, const QDateTime& utc,
                 std::vector<Row>& rows);
// "VOLMET and Maritime Weather Stations   140709 UTC" (without the count).
QString titleFor(const QDateTime& utc);

} // namespace qm::volmet
