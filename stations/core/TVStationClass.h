#pragma once
// One TV station, as the station file holds it. The two flags are never
// stored; a loaded record has both false.
#include <QString>
#include <cstdint>

class TVStationClass {
public:
    QString callsign;
    QString city;
    QString state;
    QString country;
    int64_t facilityID = 0;
    int64_t rf_channel = 0;
    int64_t virtual_channel = 0;
    double frequency = 0;            // as the facility table gives it
    QString status;
    QString type;
    QString network;
    QString serviceArea;
    double erp = 0;                  // kW
    double haat = 0;                 // metres
    double latitude = 0;             // degrees, north positive
    double longitude = 0;            // degrees, east positive
    double lastChangeTimestamp = 0;  // seconds since 1904 (qm::momentOf)
    bool logged = false;
    bool addedFromLogs = false;
};
