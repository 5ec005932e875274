#include "BaseMap.h"

#include "geo/core/GreatCircle.h"

#include <QPainter>
#include <QPaintDevice>
#include <QPolygonF>
#include <cmath>

namespace qm::geo {

namespace {
// The station maps share these rounded constants, so their points line up.
constexpr double kPi = 3.1415927;
constexpr double kQuarterPi = 0.785398175;
constexpr double kTwoPi = 6.2831854;

struct Projection {
    double k;        // pixels per degree of longitude
    double yScale;   // scale / 2 pi
    double offsetX;
    double offsetY;

    QPointF at(double lat, double lon) const { return atOrdinate(MercatorOrdinate(lat), lon); }
    QPointF atOrdinate(double mercator, double lon) const
    {
        return QPointF((lon + 180) * k - offsetX, offsetY - mercator * yScale);
    }
};

void drawLines(QPainter& g, const MapLines& lines, const Projection& p, double west, double east, QPolygonF& buf)
{
    for (const auto& line : lines) {
        if (!line || !(line->maxLon > west - 1 && line->minLon < east + 1))
            continue;
        const size_t n = static_cast<size_t>(std::max<int64_t>(0, line->numCoord));
        if (n == 0 || line->lat.size() < n || line->lon.size() < n)
            continue;
        buf.resize(static_cast<qsizetype>(n));
        if (line->mercator.size() >= n) {
            for (size_t i = 0; i < n; ++i)
                buf[static_cast<qsizetype>(i)] = p.atOrdinate(line->mercator[i], line->lon[i]);
        } else {
            for (size_t i = 0; i < n; ++i)
                buf[static_cast<qsizetype>(i)] = p.at(line->lat[i], line->lon[i]);
        }
        // The first point is marked on its own too, so a one-point line shows.
        g.drawPoint(buf[0]);
        if (n > 1)
            g.drawPolyline(buf.constData(), static_cast<int>(n));
    }
}
} // namespace

double MercatorOrdinate(double latitude)
{
    return std::log(std::tan(kQuarterPi + (LatitudeBoundsCheck(latitude) * kPi / 180) / 2));
}

void DrawMap(QPainter& g, double centerLat, double centerLon, double scale, bool counties,
             double& offsetX, double& offsetY, const MapLines& stateLines, const MapLines& countyLines)
{
    const QPaintDevice* dev = g.device();
    const double w = dev ? dev->width() : 0;
    const double h = dev ? dev->height() : 0;

    Projection p;
    p.k = scale / 360;
    p.yScale = scale / kTwoPi;
    p.offsetX = (180 + centerLon) * p.k - w / 2;
    p.offsetY = h / 2 + MercatorOrdinate(centerLat) * p.yScale;
    offsetX = p.offsetX;
    offsetY = p.offsetY;

    // Westmost: the first whole degree east of the left edge; eastmost: the
    // last one west of the right edge. In a view narrower than a degree they
    // are the two degrees around it, so its lines still show.
    double west = 999, east = -999;
    for (int l = -180; l <= 180; ++l) {
        const double x = (l + 180) * p.k - p.offsetX;
        if (x > 0 && west == 999)
            west = l;
        if (x < w)
            east = l;
    }

    QPolygonF buf;
    if (counties) {
        g.setPen(QPen(QColor(100, 100, 100), 1));
        drawLines(g, countyLines, p, west, east, buf);
    }
    g.setPen(QPen(QColor(0, 0, 255), 1));
    drawLines(g, stateLines, p, west, east, buf);
}

} // namespace qm::geo
