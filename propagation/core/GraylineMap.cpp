#include "GraylineMap.h"

#include "base/core/NumberFormat.h"
#include "geo/core/GreatCircle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace qm::prop::grayline {

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kCos102 = -0.20791169081775934;   // sun 12 degrees below the horizon
constexpr double kCos168 = -0.9781476007338057;    // 12 degrees from the antisolar point

} // namespace

const std::array<QColor, kPathColourCount>& pathColors()
{
    static const std::array<QColor, kPathColourCount> colours{{
        {255, 255, 255}, {230, 25, 75}, {60, 180, 75}, {255, 255, 25}, {0, 130, 200}, {245, 130, 48},
        {145, 30, 180}, {70, 240, 240}, {240, 50, 230}, {210, 245, 60}, {250, 190, 190}, {0, 128, 128},
        {230, 190, 255}, {170, 110, 40}, {255, 250, 200}, {128, 0, 0}, {170, 255, 195},
    }};
    return colours;
}

namespace {

bool isGiven(double v) { return v != kNoPosition && v != 0; }

} // namespace

int shadeLevel(double c)
{
    if (c > 0)
        return int(155 * std::sqrt(c) + 100);
    if (c > kCos102)
        return 70;
    if (c > kCos168)
        return 30;
    return 10;
}

QColor shortPathColour(int index)
{
    if (index >= 0 && index < kPathColourCount)
        return pathColors()[size_t(index)];
    return QColor(255, 255, 255);
}

QColor longPathColour(int index)
{
    if (index >= 0 && index < kPathColourCount) {
        const QColor c = pathColors()[size_t(index)];
        return QColor(int(c.red() * 0.333), int(c.green() * 0.333), int(c.blue() * 0.333));
    }
    return QColor(85, 85, 85);
}

std::vector<PathTarget> selectTargets(int mouseLat, int mouseLon, double beaconLat, double beaconLon,
                                      const std::vector<double>& stationLat, const std::vector<double>& stationLon)
{
    double tLat = kNoPosition, tLon = kNoPosition;
    if (mouseLat != kNoPosition && mouseLon != kNoPosition) {
        tLat = mouseLat;
        tLon = mouseLon;
    }
    if (beaconLat != kNoPosition && beaconLon != kNoPosition) {
        tLat = beaconLat;
        tLon = beaconLon;
    }
    // A pointer or beacon exactly on (0, 0) hides every path, stations included.
    if (tLat == 0 && tLon == 0)
        return {};
    std::vector<PathTarget> out;
    if (!stationLat.empty() && !stationLon.empty()) {
        const size_t n = std::min(stationLat.size(), stationLon.size());
        for (size_t i = 0; i < n; ++i)
            out.push_back({stationLat[i], stationLon[i], isGiven(stationLat[i]) && isGiven(stationLon[i])});
    } else {
        out.push_back({tLat, tLon, isGiven(tLat) && isGiven(tLon)});
    }
    return out;
}

std::vector<QLineF> pathSegments(double lat1, double lon1, double lat2, double lon2, bool longPath)
{
    double bearing = 0;
    const double d = qm::geo::GreatCircle(lat2, lon2, lat1, lon1, bearing) / qm::geo::kEarthRadiusKm;
    // At home or its antipode the great circle is not defined by the two ends.
    if (!std::isfinite(d) || std::fabs(std::sin(d)) < 1e-6)
        return {};
    const double A = longPath ? kTwoPi - d : d;
    const double sinA = std::sin(A);
    const double p1 = lat1 * kRad, l1 = lon1 * kRad, p2 = lat2 * kRad, l2 = lon2 * kRad;
    const double x1 = std::cos(p1) * std::cos(l1), y1 = std::cos(p1) * std::sin(l1), z1 = std::sin(p1);
    const double x2 = std::cos(p2) * std::cos(l2), y2 = std::cos(p2) * std::sin(l2), z2 = std::sin(p2);

    std::vector<QLineF> segments;
    segments.reserve(401);
    double plat = lat1, plon = lon1;
    for (int k = 0; k <= 400; ++k) {
        const double f = k / 400.0;
        const double a = std::sin((1 - f) * A) / sinA;
        const double b = std::sin(f * A) / sinA;
        const double x = a * x1 + b * x2;
        const double y = a * y1 + b * y2;
        const double z = a * z1 + b * z2;
        const double lat = std::atan2(z, std::sqrt(x * x + y * y)) / kRad;
        const double lon = std::atan2(y, x) / kRad;
        // A jump of more than 200 degrees crosses the map's edge: no line across.
        if (std::fabs(lon - plon) <= 200)
            segments.emplace_back(mapX(plon), mapY(plat), mapX(lon), mapY(lat));
        plat = lat;
        plon = lon;
    }
    return segments;
}

namespace {
QString distanceBearingText(double lat, double lon, double homeLat, double homeLon, const QString& latLabel,
                            const QString& lonLabel)
{
    double bearing = 0;
    const double km = qm::geo::GreatCircle(lat, lon, homeLat, homeLon, bearing);
    return latLabel + formatNumber(lat, QStringLiteral("-###")) + QStringLiteral("   ") + lonLabel
           + formatNumber(lon, QStringLiteral("-##")) + QStringLiteral("  Distance: ")
           + formatNumber(km, QStringLiteral("#####")) + QStringLiteral(" km") + QStringLiteral("  Bearing: ")
           + formatNumber(bearing, QStringLiteral("-###")) + QStringLiteral(" deg");
}
} // namespace

QString positionTitle(double lat, double lon, double homeLat, double homeLon)
{
    return QStringLiteral("Grayline Map ")
           + distanceBearingText(lat, lon, homeLat, homeLon, QStringLiteral("Lat: "), QStringLiteral("Long:"));
}

QString beaconTitle(const QString& call, const QString& country, double lat, double lon, double homeLat,
                    double homeLon)
{
    return call + QLatin1Char(' ') + country + QLatin1Char(' ')
           + distanceBearingText(lat, lon, homeLat, homeLon, QStringLiteral("Latitude: "),
                                 QStringLiteral("Longitude:"));
}

QString timeFieldText(const QTime& time)
{
    return formatNumber(time.hour(), QStringLiteral("00")) + formatNumber(time.minute(), QStringLiteral("00"));
}

QDateTime typedMoment(const QDate& date, double hhmm)
{
    // Beyond a hundred thousand years the moment means nothing; keep it finite.
    hhmm = std::isfinite(hhmm) ? std::clamp(hhmm, -1e11, 1e11) : 0;
    const double h = std::trunc(hhmm / 100);
    const double mn = std::trunc(hhmm - 100 * h);
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(h) * 3600 + qint64(mn) * 60);
}

QSize fitSize(int canvasWidth, int canvasHeight)
{
    const double rw = double(canvasWidth) / kMapWidth;
    const double rh = double(canvasHeight) / kMapHeight;
    if (rw > rh)
        return {int(double(canvasHeight) * kMapWidth / kMapHeight), canvasHeight};
    return {canvasWidth, int(double(canvasWidth) * kMapHeight / kMapWidth)};
}

GraylineRenderer::GraylineRenderer(const QImage& world)
{
    if (world.isNull()) {
        base_ = QImage(kMapWidth, kMapHeight, QImage::Format_RGB32);
        base_.fill(Qt::black);
    } else {
        base_ = world.convertToFormat(QImage::Format_RGB32)
                    .scaled(kMapWidth, kMapHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    pic_ = QImage(kMapWidth, kMapHeight, QImage::Format_Grayscale8);
    pic_.fill(0);
    mapBuf_ = base_.copy();
}

void GraylineRenderer::recomputeShading(double sunLat, double sunLong)
{
    const double cs = std::cos(sunLat * kRad);
    const double ss = std::sin(sunLat * kRad);
    // cos(sunLong - lon) per column; the row terms per row.
    std::array<double, kMapWidth> cosDl{};
    for (int x = 0; x < kMapWidth; ++x) {
        const double lon = (x - 360) / 2.0;
        cosDl[size_t(x)] = std::cos(sunLong * kRad - lon * kRad);
    }
    for (int y = 0; y < kMapHeight; ++y) {
        const double lat = (256 - y) / kYPerDegree;
        const double a = std::cos(lat * kRad) * cs;
        const double b = std::sin(lat * kRad) * ss;
        uchar* row = pic_.scanLine(y);
        for (int x = 0; x < kMapWidth; ++x)
            row[x] = uchar(shadeLevel(a * cosDl[size_t(x)] + b));
    }
}

const QImage& GraylineRenderer::compose(const GraylineFrame& frame)
{
    mapBuf_ = base_.copy();
    {
        QPainter p(&mapBuf_);
        p.setPen(Qt::NoPen);
        const auto dot = [&](double x, double y, int size, const QColor& c) {
            p.setBrush(c);
            p.drawEllipse(QRectF(x, y, size, size));
        };
        const double xs = mapX(frame.sunLong), ys = mapY(frame.sunLat);
        dot(xs - 4, ys - 4, 9, QColor(255, 255, 0));
        if (frame.beaconLat > kNoPosition && frame.beaconLon > kNoPosition) {
            const double xb = mapX(frame.beaconLon), yb = mapY(frame.beaconLat);
            dot(xb - 3, yb - 3, 7, QColor(255, 0, 0));
            const int w = int(QFontMetricsF(p.font()).horizontalAdvance(frame.beaconName) + 10);
            const QRectF box = xb > 360 ? QRectF(xb - w - 4, yb - 5, w, 17) : QRectF(xb + 8, yb - 5, w, 17);
            const QPointF text = xb > 360 ? QPointF(xb - w + 2, yb + 8) : QPointF(xb + 14, yb + 8);
            p.fillRect(box, Qt::white);
            p.setPen(Qt::black);
            p.drawText(text, frame.beaconName);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setPen(Qt::NoPen);
        }
        dot(mapX(frame.homeLon) - 3, mapY(frame.homeLat) - 3, 7, QColor(5, 5, 5));
    }
    // The shading over everything drawn so far: 170/255 shading, 85/255 map.
    for (int y = 0; y < kMapHeight; ++y) {
        auto* out = reinterpret_cast<QRgb*>(mapBuf_.scanLine(y));
        const uchar* shade = pic_.constScanLine(y);
        for (int x = 0; x < kMapWidth; ++x) {
            const int s = 170 * shade[x] + 127;
            const QRgb m = out[x];
            out[x] = qRgb((85 * qRed(m) + s) / 255, (85 * qGreen(m) + s) / 255, (85 * qBlue(m) + s) / 255);
        }
    }
    if (frame.drawPaths && !frame.targets.empty()) {
        QPainter p(&mapBuf_);
        DrawGreatCircle(p, frame);
        DrawLongPath(p, frame);
    }
    return mapBuf_;
}

namespace {
void drawPath(QPainter& p, const GraylineFrame& frame, const PathTarget& t, const QColor& colour, bool longPath)
{
    QPen pen(colour);
    pen.setWidth(2);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    const std::vector<QLineF> lines = pathSegments(frame.homeLat, frame.homeLon, t.lat, t.lon, longPath);
    p.drawLines(lines.data(), int(lines.size()));
}
} // namespace

void GraylineRenderer::DrawGreatCircle(QPainter& p, const GraylineFrame& frame)
{
    for (size_t i = 0; i < frame.targets.size(); ++i) {
        const PathTarget& t = frame.targets[i];
        if (t.hasPath)
            drawPath(p, frame, t, shortPathColour(int(i)), false);
        // The marker, path or not, at the target's whole pixel.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 5, 5));
        const double xm = std::trunc(mapX(t.lon)), ym = std::trunc(mapY(t.lat));
        p.drawEllipse(QRectF(xm - 3, ym - 3, 7, 7));
    }
}

void GraylineRenderer::DrawLongPath(QPainter& p, const GraylineFrame& frame)
{
    for (size_t i = 0; i < frame.targets.size(); ++i)
        if (frame.targets[i].hasPath)
            drawPath(p, frame, frame.targets[i], longPathColour(int(i)), true);
}

} // namespace qm::prop::grayline
