#pragma once
// One FM broadcast station, as the station file holds it, plus the two flags
// the logbook's marking keeps (neither is stored in the file).
#include <QString>
#include <cstdint>

class FMStationClass {
public:
    QString callsign;
    QString city;
    QString country;
    QString state;
    int64_t facilityID = 0;
    double frequency = 0;            // MHz
    double latitude = 0;             // degrees
    double longitude = 0;            // degrees
    double horz_erp = 0;             // kW
    double vert_erp = 0;             // kW
    double lastChangeTimestamp = 0;  // seconds since 1904 (qm::momentOf)
    int64_t channel = 0;
    QString stationClass;
    bool addedFromLogs = false;      // made from a log entry, not from the station file
    bool logged = false;             // in the FM logbook
};
