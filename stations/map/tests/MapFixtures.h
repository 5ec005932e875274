/*
 * Builds AM stations and wraps lists of them as the source that the map tests draw, pick from and
 * search, with the frequency in kHz as each station's band value.
 */
#pragma once
#include "stations/core/AMStationClass.h"
#include "stations/core/FMStationClass.h"
#include "stations/core/TVStationClass.h"
#include "stations/map/core/StationMap.h"

#include <memory>
#include <vector>

namespace maptest {

// Tests that look only at call signs can leave the position at 0, 0.
inline std::shared_ptr<AMStationClass> am(const QString& call, double kHz, double lat = 0, double lon = 0,
                                          bool logged = false)
{
    auto s = std::make_shared<AMStationClass>();
    s->callsign = call;
    s->frequency = kHz;
    s->latitude = lat;
    s->longitude = lon;
    s->logged = logged;
    return s;
}

inline auto amSource(const std::vector<std::shared_ptr<AMStationClass>>& list)
{
    return qm::stations::map::listSource(list, [](const AMStationClass& s) { return s.frequency; });
}

} // namespace maptest
