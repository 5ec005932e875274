#pragma once
// One polyline of a map line file with its bounding box. The box of a
// polyline without points is empty (min above max), so it overlaps no view.
#include <cstdint>
#include <vector>

class MapLineObject {
public:
    int64_t numCoord = 0;
    double minLat = 9999;
    double maxLat = -9999;
    double minLon = 9999;
    double maxLon = -9999;
    std::vector<double> lat;  // degrees, north positive, in file order
    std::vector<double> lon;  // degrees, east positive, in file order
    // MercatorOrdinate of each latitude, worked out once by the reader so a
    // repaint needs no logarithms; may be empty (then each paint works it out).
    std::vector<double> mercator;
};
