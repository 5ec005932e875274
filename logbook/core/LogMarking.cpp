#include "LogMarking.h"

#include "LogStore.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace qm::logbook {

bool readLoggedStationRows(Band band, const QString& path, std::vector<LoggedStationRow>& rows, QString* error)
{
    rows.clear();
    LogStore store(band);
    if (store.openReadOnly(path, error) != LogStore::OpenResult::Opened)
        return false;
    return store.select(
        QStringLiteral("SELECT * FROM Loggings"), {},
        [&](const LogRecord& r) {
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

namespace {

// Stations by case-folded call sign, each list in station-list order.
template <class List, class Make>
void mark(List& stations, const std::vector<LoggedStationRow>& rows, Make make)
{
    QHash<QString, std::vector<size_t>> byCall;
    byCall.reserve(qsizetype(stations.size()));
    for (size_t i = 0; i < stations.size(); ++i) {
        if (!stations[i])
            continue;
        stations[i]->logged = false;
        byCall[stations[i]->callsign.toCaseFolded()].push_back(i);
    }
    for (const LoggedStationRow& row : rows) {
        std::vector<size_t>& candidates = byCall[row.station.toCaseFolded()];
        bool found = false;
        for (size_t i : candidates) {
            auto& s = stations[i];
            if (std::fabs(s->frequency - row.freq) < 1) {
                s->logged = true;
                found = true;
                break;
            }
        }
        if (!found) {
            candidates.push_back(stations.size());
            stations.push_back(make(row));
        }
    }
}

} // namespace

void markLoggedStations(AMStationList& stations, const std::vector<LoggedStationRow>& rows)
{
    mark(stations, rows, [](const LoggedStationRow& r) { return amStationFromLog(r); });
}

void markLoggedStations(FMStationList& stations, const std::vector<LoggedStationRow>& rows, double nowMoment)
{
    mark(stations, rows, [nowMoment](const LoggedStationRow& r) { return fmStationFromLog(r, nowMoment); });
}

} // namespace qm::logbook
