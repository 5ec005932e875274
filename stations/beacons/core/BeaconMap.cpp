/*
 * Paints the beacon log's layers onto a base map with QPainter. Rings, beacon dots, labels and the
 * home dot all pass through mapPoint, so they line up with the map only if the MapFrame describes
 * the picture underneath. drawLogLayers paints rings, then beacons, then home and the frame, and
 * later layers cover earlier ones.
 */
#include "BeaconMap.h"

#include "geo/core/BaseMap.h"
#include "geo/core/Grid.h"

#include <QPainter>
#include <cmath>

namespace qm::ndb {

namespace {
// A filled oval whose pixels span exactly w x h from (left, top), row by row,
// so the dots sit where they are meant to at every size.
void fillOval(QPainter& g, double left, double top, int w, int h, const QColor& colour)
{
    const int x = int(std::lround(left)), y = int(std::lround(top));
    const double a = w / 2.0, b = h / 2.0;
    for (int j = 0; j < h; ++j) {
        // Each row is measured at its middle. For a 5 x 5 dot the first row has dy = -0.8 and half
        // = 1.5, so it fills 3 pixels from x0 = 1; the rows come out 3, 5, 5, 5 and 3 wide.
        const double dy = (j + 0.5 - b) / b;
        const double half = a * std::sqrt(std::max(0.0, 1 - dy * dy));
        const int x0 = int(std::lround(a - half)), x1 = int(std::lround(a + half));
        if (x1 > x0)
            g.fillRect(x + x0, y + j, x1 - x0, 1, colour);
    }
}
} // namespace

QPointF mapPoint(const MapFrame& f, double lat, double lon)
{
    // With scale 30000 and no offset, longitude 0 lands at x = 15000. The ordinate is subtracted
    // because y grows downwards on the screen; 6.2831854 is twice kMapPi.
    return QPointF((180 + lon) * (f.scale / 360) - f.offsetX,
                   f.offsetY - f.scale * qm::geo::MercatorOrdinate(lat) / 6.2831854);
}

std::array<std::array<QPointF, kRingPoints>, kRings> ringPoints(double homeLat, double homeLon)
{
    // The rings lie on true great circles: full-precision pi here (the
    // projection keeps the map's rounded constants).
    constexpr double R = 6371.2;
    constexpr double pi = 3.14159265358979323846;
    const double phi1 = homeLat * pi / 180, lambda1 = homeLon * pi / 180;
    std::array<std::array<QPointF, kRingPoints>, kRings> out{};
    for (int r = 0; r < kRings; ++r) {
        // The ring's distance as an angle at the earth's centre: 500 / 6371.2 is about 0.0785
        // radians for the first ring.
        const double delta = 500.0 * (r + 1) / R;
        double theta = 0;
        for (int k = 0; k < kRingPoints; ++k) {
            const double phi2 =
                std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
            const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                        std::cos(delta) - std::sin(phi1) * std::sin(phi2));
            // x holds the latitude and y the longitude. The longitude is not wrapped: a home at
            // 179 degrees on the equator gets points beyond 183, so the line runs on instead of
            // jumping across the map.
            out[size_t(r)][size_t(k)] = QPointF(phi2 * 180 / pi, lambda2 * 180 / pi);
            // One eightieth of a turn. drawPolyline does not join its ends, so the steps past the
            // full turn are what close the ring.
            theta += 0.0785398175;
        }
    }
    return out;
}

void drawLogLayers(QPainter& g, int w, int h, const MapFrame& f, double homeLat, double homeLon, const Logs& logs,
                   const Beacons& beacons, const BeaconIndex& index, const DateRange& range)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setBrush(Qt::NoBrush);

    g.setPen(QPen(QColor(85, 85, 85), 1));
    for (const auto& ring : ringPoints(homeLat, homeLon)) {
        QPointF pts[kRingPoints];
        for (int k = 0; k < kRingPoints; ++k)
            pts[k] = mapPoint(f, ring[size_t(k)].x(), ring[size_t(k)].y());
        g.drawPolyline(pts, kRingPoints);
    }

    std::vector<bool> drawn(beacons.size(), false);
    QFont font = g.font();
    font.setBold(true);
    font.setPixelSize(14);
    for (const auto& log : logs) {
        if (!range.contains(log->timestamp))
            continue;
        // One log draws at most one dot: entries already drawn are passed over and the loop ends
        // after the first new one. When two entries match the same logs, the second entry gets its
        // dot from the next log in range.
        for (int i : index.beaconsOf(*log)) {
            if (drawn[size_t(i)])
                continue;
            drawn[size_t(i)] = true;
            const NDBClass& b = *beacons[size_t(i)];
            double lon = 0, lat = 0;
            Grid::PosFromGrid(b.gridSquare, lon, lat);
            const QPointF p = mapPoint(f, lat, lon);
            fillOval(g, p.x() - 2, p.y() - 2, 5, 5, QColor(255, 0, 0));
            g.setPen(QColor(0, 0, 0));
            g.setFont(font);
            g.drawText(p, b.ID);
            break;
        }
    }

    const QPointF home = mapPoint(f, homeLat, homeLon);
    fillOval(g, home.x() - 2, home.y() - 2, 9, 9, QColor(0, 165, 0));

    // A 2-pixel frame inside the picture's edge.
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(QColor(0, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The 2-pixel pen is centred on this rectangle, so the left edge covers 0 to 2 and the right
    // edge w-2 to w.
    g.drawRect(QRectF(1, 1, w - 2, h - 2));
    g.restore();
}

} // namespace qm::ndb
