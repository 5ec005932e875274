#pragma once
// The probability map: the colour ramp, the 360 x 360 picture of a grid,
// Jupiter's 36-hour track with its wrap copies, the hour labels, the axis
// strips and the mouse readout. Drawn with QPainter on any paint device.
#include "jupiter/core/JupiterData.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

namespace qm::jupiter {

// A percentage as a colour of the visible spectrum, violet (0) to red (90 and up).
QColor ValueToColor(double value);

// One pixel per cell: pixel (x, y) is the cell for CML x and Io phase y.
QImage mapPicture(const QByteArray& grid);

// One drawn point of the track: the line from the previous point (absent
// for the start), the dot and the hour label. Wrap copies are further marks.
struct TrackMark {
    bool hasLine = false;
    QPointF from, to;       // line ends, pixels
    QPointF dot;            // centre of the 5 x 5 dot
    int labelX = 0, labelY = 0;
    int year = 0, month = 0, day = 0, hour = 0;
    QString label;          // "17/0"
};

// (CML, Io phase) of a whole UTC hour.
using HourPosition = std::function<void(const QDateTime& utcHour, double& cml, double& phase)>;

// The start (0 h UT of date) and the 36 hours after it.
std::vector<TrackMark> trackMarks(const QDate& date, const HourPosition& position);
std::vector<TrackMark> trackMarks(const QDate& date, JupiterClass& jc);

// The label text and colour for Jupiter's altitude at that hour: above
// the horizon white with " (23)" added, otherwise black as it is.
QString hourLabel(double altitude, const QString& text, QColor& colour);

// The hour label: white with " (altitude)" while Jupiter is above the
// horizon, black otherwise; leaves the pen black.
void DrawJupiterHour(QPainter& g, JupiterCalculators& calc, double lat, double lon, int year, int month, int day,
                     int hour, QString text, int x, int y);

// The whole map: picture stretched to 720 x 720, then the track with its
// labels, then the planet marker at (cml, phase) when marker is not null.
struct MapScene {
    const QImage* picture = nullptr;
    bool hasGrid = false;
    QDate trackDate;
    const QImage* marker = nullptr;
    double cml = 0, phase = 0;
};
void paintMap(QPainter& g, JupiterCalculators& calc, double lat, double lon, const MapScene& scene);

// The marker's top-left pixel on the map for (cml, phase).
QPoint markerPixel(double cml, double phase);

// What paintMap shows apart from the picture, to the pixel. The marker moves
// a fiftieth of a pixel a second: a map repainted only when this changes
// lets an idle program sleep.
struct MapView {
    bool hasGrid = false;
    QDate trackDate;
    double lat = 0, lon = 0;   // the hour labels' altitudes
    bool marker = false;
    QPoint markerAt;
    bool operator==(const MapView&) const = default;
};
MapView mapView(const MapScene& scene, double lat, double lon);

void paintCmlAxis(QPainter& g);     // 720 x 40 strip below the map
void paintPhaseAxis(QPainter& g);   // 40 x 720 strip left of the map

// Mouse readout at canvas pixel (x, y): "CMI: c", "Io Phase: p",
// "Probability: v%"; cells past the end of a short grid read 0.
struct Readout {
    QString cml, phase, probability;
};
Readout readoutAt(const QByteArray& grid, int x, int y);

} // namespace qm::jupiter
