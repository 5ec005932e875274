/*
 * Turns a view, a popup row and a station list into a picture, and a point in that picture back
 * into a station. The view gives a Projection from degrees to pixels and the row gives a Selection
 * of keys; drawing and picking both pass stations through these two, so a station the row hides
 * cannot be picked. drawPicture works in layers: base map, station marks, then home and frame in
 * the band's order. Picking must be given the same view, size and row as the picture on screen.
 */
#include "StationMap.h"

#include "MarkStamps.h"

#include "base/core/TextUtil.h"
#include "geo/core/BaseMap.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qm::stations::map {

namespace {
constexpr double kTwoPi = 6.2831854;   // the base map's rounded constant
}

double drawableScale(double scale)
{
    // A NaN would pass through std::clamp unchanged, so it is caught before the limits are
    // applied.
    if (!std::isfinite(scale) || scale <= 0)
        return kDefaultScale;
    return std::clamp(scale, kMinScale, kMaxScale);
}

void MapView::zoomIn()
{
    mapScale = drawableScale(mapScale * kZoomStep);
}

void MapView::zoomOut()
{
    // At a limit the step is cut short, so zooming back does not return to the old scale: 400 goes
    // out to 360, and in again to 468.
    mapScale = drawableScale(mapScale / kZoomStep);
}

void MapView::drag(double fromX, double fromY, double x, double y)
{
    // At scale 36000 there are 100 pixels per degree, so a drag of 50 pixels to the right lowers
    // centerLon by 0.5 and one of 50 pixels down raises centerLat by 0.5.
    const double k = mapScale / 360;
    centerLon += (fromX - x) / k;
    centerLat += (y - fromY) / k;
}

Projection Projection::of(const MapView& view, double w, double h)
{
    Projection p;
    p.k = view.mapScale / 360;
    p.yScale = view.mapScale / kTwoPi;
    // Chosen so that the view's centre lands on w / 2. For longitude -90, scale 36000 and width
    // 960 the origin is 90 * 100 - 480 = 8520. The vertical sign is reversed because latitude
    // grows upwards and pixel rows grow downwards.
    p.originX = (180 + view.centerLon) * p.k - w / 2;
    p.originY = h / 2 + geo::MercatorOrdinate(view.centerLat) * p.yScale;
    return p;
}

QPointF Projection::at(double latitude, double longitude) const
{
    return QPointF((longitude + 180) * k - originX, originY - geo::MercatorOrdinate(latitude) * yScale);
}

Selection selectionFor(const BandPolicy& band, const QString& rowText)
{
    Selection s;
    s.loggedOnly = rowText.compare(QLatin1String("Logged"), Qt::CaseInsensitive) == 0;
    const double v = qm::leadingNumber(rowText);
    // "All" and "Logged" have no leading number and take the whole band. For AM, a row of 1000
    // gives 995 to 1005; for TV the half width is 0, so the channel must match exactly.
    if (v == 0) {
        s.low = band.allLow;
        s.high = band.allHigh;
    } else {
        s.low = v - band.halfWidth;
        s.high = v + band.halfWidth;
    }
    return s;
}

namespace {
bool inside(const QPointF& p, int w, int h)
{
    return p.x() >= 0 && p.x() <= w && p.y() >= 0 && p.y() <= h;
}
} // namespace

namespace {
QImage drawPicture(const MapView& view, int w, int h, const MapLayers& layers, const BandPolicy& band,
                   const QString& rowText, const StationSource& stations, double homeLat, double homeLon,
                   MarkStamps& stamps)
{
    // At least one pixel each way, since a QImage of zero width or height is null and cannot be
    // painted on. The 32-bit format is what MarkStamps::Sheet reads.
    QImage pic(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    pic.fill(Qt::white);
    QPainter g(&pic);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::TextAntialiasing, false);

    static const geo::MapLines kNone;
    double originX = 0, originY = 0;
    geo::DrawMap(g, view.centerLat, view.centerLon, view.mapScale, layers.counties, originX, originY,
                 layers.stateLines ? *layers.stateLines : kNone, layers.countyLines ? *layers.countyLines : kNone);
    Projection p = Projection::of(view, pic.width(), pic.height());
    // The origins DrawMap hands back replace the computed ones, so marks and home line up with the
    // lines it has just drawn.
    p.originX = originX;
    p.originY = originY;

    const QRgb red = qRgb(255, 0, 0);
    const Selection sel = selectionFor(band, rowText);
    // Straight into the pixels, each mark at its nearest whole pixel.
    g.end();
    const MarkStamps::Sheet sheet(pic);
    for (size_t i = 0; i < stations.size(); ++i) {
        const bool logged = stations.logged(i);
        if (!sel.accepts(stations.key(i), logged))
            continue;
        // Across first: most stations of a close view end there, before any
        // logarithm.
        const double ax = (stations.longitude(i) + 180) * p.k - p.originX;
        // Written as a negation so that a NaN position is skipped too; it would fail every
        // comparison and must not reach the conversion to int.
        if (!(ax >= 0 && ax <= w))
            continue;
        const double ay = p.originY - geo::MercatorOrdinate(stations.latitude(i)) * p.yScale;
        if (!(ay >= 0 && ay <= h))
            continue;
        // Rounds halves up: 10.4 gives 10 and 10.5 gives 11. A position exactly on the right or
        // bottom edge rounds to a pixel just outside, where stamp clips the mark.
        const int x = int(std::floor(ax + 0.5));
        const int y = int(std::floor(ay + 0.5));
        stamps.dot(sheet, x, y, red);
        stamps.label(sheet, x, y, stations.callsign(i), logged ? red : qRgb(0, 0, 0));
    }
    // Beginning again resets the painter's state, so the antialiasing hint has to be set a second
    // time.
    g.begin(&pic);
    g.setRenderHint(QPainter::Antialiasing, false);

    auto drawHome = [&] {
        const QPointF home = p.at(homeLat, homeLon);
        if (!inside(home, w, h))
            return;
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0, 165, 0));
        g.drawEllipse(QRectF(home.x() - 3, home.y() - 3, 7, 7));
    };
    auto drawFrame = [&] {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(0, 0, 0), 2));
        g.drawRect(QRectF(0, 0, pic.width(), pic.height()));
    };
    // Whichever comes last lies on top where home is close to the edge.
    if (band.frameBeforeHome) {
        drawFrame();
        drawHome();
    } else {
        drawHome();
        drawFrame();
    }
    return pic;
}
} // namespace

QImage DrawStationMap(const MapView& view, int w, int h, const MapLayers& layers, const BandPolicy& band,
                      const QString& rowText, const StationSource& stations, double homeLat, double homeLon)
{
    // Temporary stamps render the dot and the needed characters anew for this call, so repeated
    // painting is better served by the overload that takes kept ones.
    MarkStamps stamps;
    return drawPicture(view, w, h, layers, band, rowText, stations, homeLat, homeLon, stamps);
}

QImage DrawStationMap(const MapView& view, int w, int h, const MapLayers& layers, const BandPolicy& band,
                      const QString& rowText, const StationSource& stations, double homeLat, double homeLon,
                      MarkStamps& stamps)
{
    return drawPicture(view, w, h, layers, band, rowText, stations, homeLat, homeLon, stamps);
}

int64_t PickStation(const MapView& view, int w, int h, const BandPolicy& band, const QString& rowText,
                    const StationSource& stations, double x, double y)
{
    const Projection p = Projection::of(view, w, h);
    const Selection sel = selectionFor(band, rowText);
    for (size_t i = 0; i < stations.size(); ++i) {
        if (!sel.accepts(stations.key(i), stations.logged(i)))
            continue;
        const QPointF at = p.at(stations.latitude(i), stations.longitude(i));
        if (!inside(at, w, h))
            continue;
        // The comparison is strict: a station at x = 92.5 is within reach of a click at 100, one
        // at 92 is not. Where marks overlap, the lowest index wins, not the nearest station.
        if (std::abs(x - at.x()) < kPickReach && std::abs(y - at.y()) < kPickReach)
            return static_cast<int64_t>(i);
    }
    return -1;
}

} // namespace qm::stations::map
