#include "LogMarking.h"

#include "LogStore.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace qm::logbook {

bool readLoggedStationRows(Band band, const QString& path, std::vector<LoggedStationRow>& rows, QString* error,
                           const std::atomic<bool>* cancel)
{
    rows.clear();
    LogStore store(band);
    if (store.openReadOnly(path, error) != LogStore::OpenResult::Opened)
        return false;
    bool cancelled = false;
    const bool read = store.select(
        QStringLiteral("SELECT * FROM Loggings"), {},
        [&](const LogRecord& r) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                cancelled = true;
                return false;
            }
            LoggedStationRow row;
            row.station = r.station;
            row.freq = r.freq;
            row.latitude = r.latitude;
            row.longitude = r.longitude;
            row.state = r.state;
            row.city = r.city;
            row.country = r.country;
            row.watts = r.watts;
            rows.push_back(std::move(row));
            return true;
        },
        error, LogStore::Read::Brief);
    return read && !cancelled;
}

std::shared_ptr<AMStationClass> amStationFromLog(const LoggedStationRow& row)
{
    auto s = std::make_shared<AMStationClass>();
    s->callsign = row.station;
    s->frequency = row.freq;
    s->latitude = row.latitude;
    s->longitude = row.longitude;
    s->state = row.state;
    s->city = row.city;
    s->country = row.country;
    s->powerDay = row.watts / 1000;
    s->powerNight = row.watts / 1000;
    s->logged = true;
    s->addedFromLogs = true;
    return s;
}

std::shared_ptr<FMStationClass> fmStationFromLog(const LoggedStationRow& row, double nowMoment)
{
    auto s = std::make_shared<FMStationClass>();
    s->callsign = row.station;
    s->frequency = row.freq;
    s->latitude = std::clamp(row.latitude, -89.0, 89.0);
    s->longitude = row.longitude;
    s->state = row.state;
    s->city = row.city;
    s->country = row.country;
    s->horz_erp = row.watts / 1000;
    s->vert_erp = row.watts / 1000;
    s->channel = int64_t(std::trunc(10 * row.freq - 880));
    s->lastChangeTimestamp = nowMoment;
    s->logged = true;
    s->addedFromLogs = true;
    return s;
}

template <class Record>
LoggedStationMarker<Record>::LoggedStationMarker(List& stations, Make make)
    : stations_(stations), make_(std::move(make))
{
    byCall_.reserve(qsizetype(stations_.size()));
    for (size_t i = 0; i < stations_.size(); ++i) {
        if (!stations_[i])
            continue;
        stations_[i]->logged = false;
        byCall_[stations_[i]->callsign.toCaseFolded()].push_back(i);
    }
}

template <class Record>
void LoggedStationMarker<Record>::FindLoggedStation(const QString& station, double frequency, double latitude,
                                                    double longitude, const QString& state, const QString& city,
                                                    const QString& country, double watts)
{
    std::vector<size_t>& candidates = byCall_[station.toCaseFolded()];
    for (size_t i : candidates) {
        Record& s = *stations_[i];
        if (std::fabs(s.frequency - frequency) < 1) {
            s.logged = true;
            return;
        }
    }
    LoggedStationRow row;
    row.station = station;
    row.freq = frequency;
    row.latitude = latitude;
    row.longitude = longitude;
    row.state = state;
    row.city = city;
    row.country = country;
    row.watts = watts;
    // A later row of the same station matches this record.
    candidates.push_back(stations_.size());
    stations_.push_back(make_(row));
}

template class LoggedStationMarker<AMStationClass>;
template class LoggedStationMarker<FMStationClass>;

namespace {
template <class Record>
void markAll(LoggedStationMarker<Record>& marker, const std::vector<LoggedStationRow>& rows)
{
    for (const LoggedStationRow& r : rows)
        marker.FindLoggedStation(r.station, r.freq, r.latitude, r.longitude, r.state, r.city, r.country, r.watts);
}
} // namespace

void markLoggedStations(AMStationList& stations, const std::vector<LoggedStationRow>& rows)
{
    LoggedStationMarker<AMStationClass> marker(stations, [](const LoggedStationRow& r) { return amStationFromLog(r); });
    markAll(marker, rows);
}

void markLoggedStations(FMStationList& stations, const std::vector<LoggedStationRow>& rows, double nowMoment)
{
    LoggedStationMarker<FMStationClass> marker(
        stations, [nowMoment](const LoggedStationRow& r) { return fmStationFromLog(r, nowMoment); });
    markAll(marker, rows);
}

} // namespace qm::logbook
