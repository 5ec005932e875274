#pragma once
// The log map's own layers, drawn over the base map: eight distance rings
// around home, a red dot and label for each beacon logged in the date range,
// the green home dot and the frame.
#include "stations/beacons/core/BeaconLogs.h"

#include <QPointF>
#include <array>

class QPainter;

namespace qm::ndb {

// The rounded pi the station maps project with.
constexpr double kMapPi = 3.1415927;

struct MapFrame {
    double scale = 30000;   // pixels per 360 degrees of longitude
    double offsetX = 0;     // as the base map returned them
    double offsetY = 0;
};
// A position on the map (latitude held within -89.9 .. 89.9).
QPointF mapPoint(const MapFrame& f, double lat, double lon);

// The rings at 500, 1000 ... 4000 km: 84 points each (latitude, longitude in
// degrees), from due north clockwise, three steps past a full turn.
constexpr int kRings = 8;
constexpr int kRingPoints = 84;
std::array<std::array<QPointF, kRingPoints>, kRings> ringPoints(double homeLat, double homeLon);

// Draws the layers over the base map on g (size w x h).
void drawLogLayers(QPainter& g, int w, int h, const MapFrame& f, double homeLat, double homeLon, const Logs& logs,
                   const Beacons& beacons, const BeaconIndex& index, const DateRange& range);

} // namespace qm::ndb
