#pragma once
// The signal-strength world map: the signal a transmitter at home gives at
// every place, predicted on a 4 x 4-pixel grid over a 720 x 512 equirectangular
// picture (x = 360 + 2 lon, y = 256 - 2.84444 lat), turned into greys and laid
// over the world picture. Also the pointer read-out and the field rules of the
// propagation map window. Display-free: pictures are QImages.
#include "geo/model/PropagationBlock.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace qm::prop::mufmap {

constexpr int kMapWidth = 720;
constexpr int kMapHeight = 512;
constexpr int kCell = 4;
constexpr int kColumns = 181;   // X = -360, -356, ..., 360
constexpr int kRows = 129;      // Y = -256, -252, ..., 256
// Grey 75 in the mask: the shade layer covers the map with opacity 180/255.
constexpr int kShadeWeight = 180;
constexpr int kMapWeight = 75;

// The prediction inputs the window keeps; FindGrayMUF clamps them in place.
struct MapParams {
    int64_t month = 0;
    int64_t day = 0;
    int64_t time = 0;    // UTC hour
    int64_t flux = 0;
    int64_t freq = 0;    // MHz
    double dBtx = 0;     // transmitter level, dBW
};

// month 1..12, day 1..31, time 0..23, freq 1..40, flux 65..400, dBtx 0..1000.
void clampParams(MapParams& p);

// One prediction for a filled block; hops receives its hop count. Must be
// callable from a worker thread when it computes a grid.
using MapPredictor = std::function<double(const QByteArray& block, int64_t& hops)>;
// The prediction entry of geo/model, re-entrant.
MapPredictor modelMapPredictor();

// The signal at B (dB, plus the user's offset) from A: clamps the positions
// and p (in place), rewrites block and asks predict.
double FindGrayMUF(MapParams& p, PropagationBlock& block, double lonB, double latB, double lonA, double latA,
                   double dBOffset, const MapPredictor& predict, int64_t& hops);

// Where the cell of row Y and column X is sampled. Latitude (Y + 2) / 2.84444
// held within +-89.9; longitude (X + 2) / 2 moved 0.01 west when it equals
// home, home - 180 or home + 180 exactly (the model takes no zero-length or
// antipodal path).
double sampleLatitude(int Y);
double sampleLongitude(int X, double homeLon);

// The grey of a cell: 20 below -17 dB, else (dB + 27) x 4 held within 0..255, whole part.
int greyFromDb(double dB);

// Every cell of the grid that lies on the picture (180 x 128; the row at
// Y = -256 and the column at X = 360 fall outside and are skipped), as the
// 720 x 512 shade layer. Nothing when cancelled. threads > 1 shares the rows
// among that many threads (predict must then be re-entrant); an exception
// of predict ends the grid and is passed on.
struct GridInputs {
    MapParams params;   // already clamped
    double homeLat = 0;
    double homeLon = 0;
    double dBOffset = 0;
};
// stop is asked before every prediction.
using StopCheck = std::function<bool()>;
std::optional<QImage> computeShadeLayer(const GridInputs& in, const MapPredictor& predict,
                                        const StopCheck& stop = {}, int threads = 1);

// The world picture brought to 720 x 512, 32 bits per pixel (a blank picture
// for a null one).
QImage baseMap(const QImage& worldPicture);
// The finished map: each channel (180 x shade + 75 x map) / 255, rounded.
QImage composeMap(const QImage& base, const QImage& shade);

// The map fitted into a canvas, proportions kept, anchored at the top-left.
QSize fitMap(int canvasWidth, int canvasHeight, int mapWidth, int mapHeight);

// Canvas pixel to longitude and latitude for a map drawn drawnWidth x drawnHeight.
struct MapPoint {
    double lon = 0;
    double lat = 0;
};
MapPoint pointerPosition(double x, double y, double drawnWidth, double drawnHeight);
// Longitude within +-180, latitude within +-90.
MapPoint clampPoint(MapPoint p);

// The S reading of a signal: "0".."9", or "9+NdB" from 54 dB up.
QString sReading(double dB);
// The window title's read-out for the pointer.
QString pointerReadout(double lat, double lon, double dB, int64_t hops);

// The UTC hour a time field holds: whole part of (leading number / 100).
int64_t hourFromTimeText(const QString& text);
// The frequency after one wheel step (deltaY > 0 lowers it by 1 MHz, < 0
// raises it), held within 2..50.
int wheelFrequency(const QString& freqText, double deltaY);

} // namespace qm::prop::mufmap
