#pragma once
// The ionosonde plot window's tables: the 70 stations (their order is the
// meaning of the saved station row), the three charts, and the address of
// a station's chart on the plot server.
#include "base/net/Services.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qm::ionosphere {

// The real-time ionosonde plot server.
inline constexpr ServiceKey kIonosondePlots{"ionosonde-plots", "https://www.ngdc.noaa.gov"};

struct Station {
    const char* code;    // the server's identifier; part of the file name
    const char* place;
};
inline constexpr int kStationCount = 70;
const std::array<Station, kStationCount>& ionosondeStations();
// The popup row: code, one blank, place.
QString stationRowText(const Station& s);

struct Chart {
    const char* text;     // popup row
    const char* suffix;   // end of the file name
    bool alarm;           // whether the alarm controls apply
};
inline constexpr int kChartCount = 3;
inline constexpr int kChartFoF2 = 0;
inline constexpr int kChartFoEs = 1;
inline constexpr int kChartHmF2 = 2;
const std::array<Chart, kChartCount>& ionosondeCharts();

// "/stp/IONO/rt-iono/realtime/" + code + suffix; rows outside the tables count as row 0.
QString plotPath(int stationRow, int chartRow);
// The path on the configured plot server.
QString plotUrl(int stationRow, int chartRow);

// A saved row, or 0 when it lies outside 0..count-1.
int rowOrZero(int64_t saved, int count);

} // namespace qm::ionosphere
