#include "AzimuthalMap.h"

#include "base/core/NumberFormat.h"
#include "geo/core/GreatCircle.h"
#include "geo/core/MapLineObject.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qm::prop::azimuthal {

namespace {
constexpr double kRad = 0.017453292519943295;
}

double clampRadius(double km)
{
    if (!(km >= kMinRadiusKm))
        return kMinRadiusKm;
    return std::min(km, kMaxRadiusKm);
}

double clampCenterLat(double lat)
{
    if (!std::isfinite(lat))
        return 0;
    if (lat >= 90)
        return 89.999;
    if (lat <= -90)
        return -89.999;
    return lat;
}

double clampCenterLon(double lon)
{
    if (!std::isfinite(lon))
        return 0;
    return std::clamp(lon, -180.0, 180.0);
}

void openingSettings(int64_t& radiusKm, double& lat, double& lon, double homeLat, double homeLon)
{
    if (radiusKm < 1)
        radiusKm = 7000;
    radiusKm = int64_t(clampRadius(double(radiusKm)));
    if (lat == 0 && lon == 0) {
        lat = homeLat;
        lon = homeLon;
    }
    lat = clampCenterLat(lat);
    lon = clampCenterLon(lon);
}

void AzimuthalView::setArea(double width, double height)
{
    xscale = (width - 50) / maxKm / 2;
    yscale = (height - 50) / maxKm / 2;
    xscale = yscale = std::min(xscale, yscale);
    xoffset = width / 2;
    yoffset = height / 2;
}

QPointF AzimuthalView::project(double lat, double lon, double& km) const
{
    double b = 0;
    km = qm::geo::GreatCircle(lat, lon, mapCenterLat, mapCenterLon, b);
    return {xoffset + km * xscale * std::sin(b * kRad), yoffset - km * yscale * std::cos(b * kRad)};
}

Readout readout(const AzimuthalView& view, double x, double y)
{
    Readout r;
    const double dx = x - view.xoffset;
    const double dy = y - view.yoffset;
    r.bearing = std::atan2(dy, dx) / kRad + 90;
    if (r.bearing < 0)
        r.bearing += 360;
    r.km = std::sqrt(dx * dx + dy * dy) / view.xscale;
    qm::geo::LatLonFromGreatCircle(r.km, r.bearing, view.mapCenterLat, view.mapCenterLon, r.lat, r.lon);
    r.title = formatNumber(r.bearing, QStringLiteral("-###.#")) + QStringLiteral("°   ")
              + formatNumber(r.km, QStringLiteral("#####")) + QStringLiteral(" km") + QStringLiteral("    Lat: ")
              + formatNumber(r.lat, QStringLiteral("-##.#")) + QStringLiteral("°   Lon:")
              + formatNumber(r.lon, QStringLiteral("-###.#"));
    return r;
}

void paintMap(QPainter& g, const AzimuthalView& view, const std::vector<std::shared_ptr<MapLineObject>>& lines)
{
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(QColor(0, 0, 255), 1));
    std::vector<QLineF> segments;
    for (const auto& line : lines) {
        if (!line)
            continue;
        const size_t n = std::min({size_t(std::max<int64_t>(line->numCoord, 0)), line->lat.size(), line->lon.size()});
        if (n == 0)
            continue;
        double prevKm = 0;
        QPointF prev = view.project(qm::geo::LatitudeBoundsCheck(line->lat[0]), line->lon[0], prevKm);
        for (size_t i = 1; i < n; ++i) {
            double km = 0;
            const QPointF p = view.project(qm::geo::LatitudeBoundsCheck(line->lat[i]), line->lon[i], km);
            if (km <= view.maxKm && prevKm <= view.maxKm)
                segments.emplace_back(prev, p);
            prev = p;
            prevKm = km;
        }
    }
    g.drawLines(segments.data(), int(segments.size()));

    g.setPen(QPen(QColor(0, 0, 0), 1));
    const double R = view.outerRadius();
    const QPointF c(view.xoffset, view.yoffset);
    const auto at = [&](double bearing, double r) {
        return QPointF(view.xoffset + r * std::sin(bearing * kRad), view.yoffset - r * std::cos(bearing * kRad));
    };
    const auto spokes = [&](int step, double from) {
        for (int a = 0; a < 360; a += step)
            g.drawLine(at(a, from), at(a, R));
    };
    spokes(90, 0);
    spokes(30, R / 5);
    spokes(10, 2 * R / 5);
    spokes(5, 3 * R / 5);

    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(18);
    font.setBold(true);
    g.setFont(font);
    const QFontMetricsF fm(font);
    for (int a = 0; a < 360; a += 10) {
        const QString label = QString::number(a) + QStringLiteral("°");
        g.save();
        g.translate(at(a, R + 10));
        g.rotate(a);
        // Centred on its bearing, the baseline on the anchor.
        g.drawText(QPointF(-fm.horizontalAdvance(label) / 2, 0), label);
        g.restore();
    }
    g.setBrush(Qt::NoBrush);
    for (double r : {R / 5, 2 * R / 5, 3 * R / 5, R})
        g.drawEllipse(c, r, r);
    g.restore();
}

} // namespace qm::prop::azimuthal
