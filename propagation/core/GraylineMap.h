#pragma once
// The grayline map picture: 720 x 512 pixels in the equirectangular
// projection (x = 360 + 2 lon, y = 256 - 2.84444 lat), the day, twilight and
// night shading for a subsolar point, the markers, the short and long
// great-circle paths from home, and the titles and fit the window shows.
// No widgets: the window only hands its fields in and draws the result.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QLineF>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

class QPainter;

namespace qm::prop::grayline {

constexpr int kMapWidth = 720;
constexpr int kMapHeight = 512;
constexpr double kYPerDegree = 2.84444;
constexpr double kNoPosition = -999;

inline double mapX(double lon) { return 360 + 2 * lon; }
inline double mapY(double lat) { return 256 - kYPerDegree * lat; }

// Grey level of a map point whose sun zenith cosine is c: day 100..255,
// civil-to-nautical twilight band 70, night 30, near the antisolar point 10.
int shadeLevel(double c);

// Path colours by target index: short path, and the dimmed long path.
constexpr int kPathColourCount = 17;
// The 17 colours of the paths to stations 0 to 16.
const std::array<QColor, kPathColourCount>& pathColors();
// Short path: pathColors, white beyond them; long path: each part times 0.333, grey 85 beyond.
QColor shortPathColour(int index);
QColor longPathColour(int index);

// One target of the path drawing.
struct PathTarget {
    double lat = kNoPosition;
    double lon = kNoPosition;
    bool hasPath = false;   // false for a -999 or exactly-0 coordinate
};

// The targets of one repaint. With stations, one per station; otherwise the
// single target: the beacon when there is one, else the pointer. Nothing at
// all while the single target is exactly (0, 0).
std::vector<PathTarget> selectTargets(int mouseLat, int mouseLon, double beaconLat, double beaconLon,
                                      const std::vector<double>& stationLat, const std::vector<double>& stationLon);

// The 400 segments of the short (or long) great-circle path from (lat1, lon1)
// to (lat2, lon2) in map pixels, leaving out the steps that cross the 180
// degree meridian. Empty when the path is undefined: the target at home or
// at its antipode.
std::vector<QLineF> pathSegments(double lat1, double lon1, double lat2, double lon2, bool longPath);

// "Grayline Map Lat: 52   Long:5  Distance: 6000 km  Bearing: 49 deg": the
// position, its distance and the bearing from home towards it.
QString positionTitle(double lat, double lon, double homeLat, double homeLon);
// "4U1UN United Nations Latitude: 41   Longitude:-74  Distance: ...".
QString beaconTitle(const QString& call, const QString& country, double lat, double lon, double homeLat,
                    double homeLon);

// Size at which the 720 x 512 map is drawn into a canvas: as large as fits,
// proportions kept, top-left corner.
QSize fitSize(int canvasWidth, int canvasHeight);

// The date and time fields: the time as four digits, hour then minute ("0905").
QString timeFieldText(const QTime& time);
// A typed moment: the date at 00:00 UTC plus the hours and minutes of the
// HHMM value (whole parts, toward zero), carried into neighbouring hours
// and days: 2400 is the next day's 00:00, 75 is 01:15, -30 the previous day's 23:30.
QDateTime typedMoment(const QDate& date, double hhmm);

// What one repaint shows besides the shading.
struct GraylineFrame {
    double sunLat = 0, sunLong = 0;
    double homeLat = 0, homeLon = 0;
    double beaconLat = kNoPosition, beaconLon = kNoPosition;
    QString beaconName;
    bool drawPaths = false;           // "Path" ticked or stations present
    std::vector<PathTarget> targets;  // selectTargets
};

// The map's pictures: the world picture stretched to 720 x 512 once, the
// shading, and the composed map.
class GraylineRenderer {
public:
    // world: the equirectangular world picture, any size (a null picture gives a black map).
    explicit GraylineRenderer(const QImage& world);

    // The shading for a subsolar point, one grey per map pixel.
    void recomputeShading(double sunLat, double sunLong);
    // Base map, markers, the shading blended over them (85 parts map, 170
    // parts shading), then the paths on top. Returns the composed map.
    const QImage& compose(const GraylineFrame& frame);

    // The short paths with their target markers, and the long paths, into the map.
    static void DrawGreatCircle(QPainter& p, const GraylineFrame& frame);
    static void DrawLongPath(QPainter& p, const GraylineFrame& frame);

    const QImage& shading() const { return pic_; }
    const QImage& mapBuf() const { return mapBuf_; }

private:
    QImage base_;
    QImage pic_;
    QImage mapBuf_;
};

} // namespace qm::prop::grayline
