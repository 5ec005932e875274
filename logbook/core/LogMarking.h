#pragma once
// The marking of logged stations: which AM or FM stations of the station
// lists are in the mediumwave or FM logbook. Reading the logbook runs on a
// worker with its own connection; the marking itself changes the station
// lists the station windows draw, so it runs where they live.
#include "LogBand.h"
#include "stations/core/AMStationClass.h"
#include "stations/core/FMStationClass.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qm::logbook {

// What a marking run reads of one logbook row.
struct LoggedStationRow {
    QString station;
    double freq = 0;   // mediumwave kHz, FM MHz
    double latitude = 0;
    double longitude = 0;
    QString state, city, country;
    double watts = 0;
};

// Reads every row of a logbook file through a read-only connection of its
// own ("SELECT * FROM Loggings", in the database's order). False with
// SQLite's message when the file or the query fails, and false as soon as
// *cancel is raised (checked at every row), the rows then incomplete.
bool readLoggedStationRows(Band band, const QString& path, std::vector<LoggedStationRow>& rows,
                           QString* error = nullptr, const std::atomic<bool>* cancel = nullptr);

using AMStationList = std::vector<std::shared_ptr<AMStationClass>>;
using FMStationList = std::vector<std::shared_ptr<FMStationClass>>;

// One marking pass over a station list. Creating it clears every logged flag;
// FindLoggedStation then marks, for one logbook row, the first station in
// list order with the same call sign (letter case aside) less than 1 kHz
// (FM: 1 MHz) away, or appends a new record flagged logged and addedFromLogs
// when there is none. A call-sign index keeps a run linear in rows plus
// stations.
template <class Record>
class LoggedStationMarker {
public:
    using List = std::vector<std::shared_ptr<Record>>;
    using Make = std::function<std::shared_ptr<Record>(const LoggedStationRow&)>;
    LoggedStationMarker(List& stations, Make make);
    void FindLoggedStation(const QString& station, double frequency, double latitude, double longitude,
                           const QString& state, const QString& city, const QString& country, double watts);

private:
    List& stations_;
    Make make_;
    QHash<QString, std::vector<size_t>> byCall_;
};

// A whole run over the rows.
void markLoggedStations(AMStationList& stations, const std::vector<LoggedStationRow>& rows);
// nowMoment: lastChangeTimestamp of an appended record (seconds since 1904).
void markLoggedStations(FMStationList& stations, const std::vector<LoggedStationRow>& rows, double nowMoment);

// The one record of each kind a run appends for a row that matches no station.
std::shared_ptr<AMStationClass> amStationFromLog(const LoggedStationRow& row);
std::shared_ptr<FMStationClass> fmStationFromLog(const LoggedStationRow& row, double nowMoment);

} // namespace qm::logbook
