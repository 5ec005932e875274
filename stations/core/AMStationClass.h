#pragma once
// One AM broadcast station, as the station file holds it, plus the two flags
// the logbook's marking keeps (neither is stored in the file).
#include <QString>
#include <cstdint>

class AMStationClass {
public:
    QString callsign;
    double frequency = 0;   // kHz
    double latitude = 0;    // degrees, north positive
    double longitude = 0;   // degrees, east positive
    QString state;
    QString city;
    QString country;
    double powerDay = 0;    // kW
    double powerNight = 0;  // kW
    QString antennaMode;
    QString patternType;
    QString operation;
    QString lastChangeDateDay;
    QString lastChangeDateNight;
    QString facStatus;
    int64_t applicationID = 0;
    int64_t augmentCount = 0;
    int64_t facilityID = 0;
    int64_t tower_countDay = 0;
    int64_t tower_countNight = 0;
    double rms_standardDay = 0;
    double rms_standardNight = 0;
    double rms_theoreticalDay = 0;
    double rms_theoreticalNight = 0;
    double rms_augmentedDay = 0;
    double rms_augmentedNight = 0;
    bool directional = false;
    bool logged = false;          // in the mediumwave logbook
    bool addedFromLogs = false;   // made from a log entry, not from the station file
};
