#pragma once
// The azimuthal-equidistant map: every point in the direction of its
// great-circle bearing from the centre (north up) at a distance in
// proportion to its great-circle distance, out to a radius in km; the rose
// of range circles, spokes and bearing labels; the pointer readout; and the
// limits on the centre and radius.
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class MapLineObject;
class QPainter;

namespace qm::prop::azimuthal {

constexpr double kMinRadiusKm = 1000;
constexpr double kMaxRadiusKm = 20035;   // a little beyond the antipode

double clampRadius(double km);
// Latitudes at or beyond a pole become +-89.999: from the pole itself every
// bearing is undefined and the map would fold onto a line.
double clampCenterLat(double lat);
double clampCenterLon(double lon);

// The saved settings as the window opens with them: radius 0 (never saved)
// becomes 7000 km, then the radius limits; a centre of exactly (0, 0) is
// unset and becomes home; then the centre limits.
void openingSettings(int64_t& radiusKm, double& lat, double& lon, double homeLat, double homeLon);

struct AzimuthalView {
    double mapCenterLat = 0, mapCenterLon = 0;
    double maxKm = 7000;
    double xscale = 1, yscale = 1;    // pixels per km, equal after setArea
    double xoffset = 0, yoffset = 0;  // centre pixel

    // Scale and centre for a drawing area of width x height pixels.
    void setArea(double width, double height);
    // Radius of the outer circle in pixels.
    double outerRadius() const { return maxKm * xscale; }
    // Pixel of a map point; km receives its distance from the centre.
    QPointF project(double lat, double lon, double& km) const;
};

struct Readout {
    double bearing = 0;   // degrees from the centre, 0 <= b < 360
    double km = 0;
    double lat = 0, lon = 0;
    QString title;        // "123.4°   5000 km    Lat: 12.3°   Lon:-45.6"
};
// The point under pixel (x, y).
Readout readout(const AzimuthalView& view, double x, double y);

// The state lines (blue, segments with both ends within the radius) and the
// rose over them (black).
void paintMap(QPainter& g, const AzimuthalView& view, const std::vector<std::shared_ptr<MapLineObject>>& lines);

} // namespace qm::prop::azimuthal
