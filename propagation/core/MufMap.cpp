#include "MufMap.h"

#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::prop::mufmap {

void clampParams(MapParams& p)
{
    p.month = std::clamp<int64_t>(p.month, 1, 12);
    p.day = std::clamp<int64_t>(p.day, 1, 31);
    p.time = std::clamp<int64_t>(p.time, 0, 23);
    p.freq = std::clamp<int64_t>(p.freq, 1, 40);
    p.flux = std::clamp<int64_t>(p.flux, 65, 400);
    // A NaN level (no number) predicts as no power above 1 W.
    p.dBtx = std::isnan(p.dBtx) ? 0.0 : std::clamp(p.dBtx, 0.0, 1000.0);
}

MapPredictor modelMapPredictor()
{
    return [](const QByteArray& block, int64_t& hops) { return ::MINIMUFCalcValueQ(block, hops); };
}

double FindGrayMUF(MapParams& p, PropagationBlock& block, double lonB, double latB, double lonA, double latA,
                   double dBOffset, const MapPredictor& predict, int64_t& hops)
{
    lonB = std::clamp(lonB, -180.0, 180.0);
    lonA = std::clamp(lonA, -180.0, 180.0);
    latB = std::clamp(latB, -90.0, 90.0);
    latA = std::clamp(latA, -90.0, 90.0);
    clampParams(p);
    block.fill(double(p.month), double(p.day), double(p.time), double(p.flux), double(p.freq), latA, lonA, latB,
               lonB, p.dBtx);
    return predict(block.bytes(), hops) + dBOffset;
}

double sampleLatitude(int Y)
{
    double lat = (Y + 2) / 2.84444;
    if (lat > 89.9)
        lat = 89.9;
    if (lat < -89.9)
        lat = -89.9;
    return lat;
}

double sampleLongitude(int X, double homeLon)
{
    double lon = (X + 2) / 2.0;
    if (lon == homeLon)
        lon -= 0.01;
    if (lon == homeLon - 180)
        lon -= 0.01;
    if (lon == homeLon + 180)
        lon -= 0.01;
    return lon;
}

int greyFromDb(double dB)
{
    if (std::isnan(dB) || dB < -17)
        return 20;
    double grey = (dB + 27) * 4;
    if (grey > 255)
        grey = 255;
    if (grey < 0)
        grey = 0;
    return int(grey);
}

std::optional<QImage> computeShadeLayer(const GridInputs& in, const MapPredictor& predict,
                                        const StopCheck& stop, int threads)
{
    QImage pic(kMapWidth, kMapHeight, QImage::Format_RGB32);
    // Taken once: the threads below write disjoint rows through it.
    uchar* const bits = pic.bits();
    const qsizetype stride = pic.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::atomic<bool> stopped{false};

    // Rows from the top of the picture (Y = 256) down to Y = -252; the row at
    // Y = -256 would fall on y = 512..515 and the column at X = 360 on
    // x = 720..723, so neither is predicted. Each thread takes every n-th row
    // with its own block.
    const auto work = [&](int firstRow, int rowStep) {
        MapParams p = in.params;
        PropagationBlock block;
        int64_t hops = 0;
        for (int row = firstRow; row < kRows - 1; row += rowStep) {
            const int Y = 256 - kCell * row;
            const double lat = sampleLatitude(Y);
            auto* lines = reinterpret_cast<QRgb*>(bits) + qsizetype(kCell * row) * stride;
            for (int col = 0; col < kColumns - 1; ++col) {
                if (stopped.load(std::memory_order_relaxed) || (stop && stop())) {
                    stopped.store(true);
                    return;
                }
                const int X = -360 + kCell * col;
                const double lon = sampleLongitude(X, in.homeLon);
                const double dB =
                    FindGrayMUF(p, block, lon, lat, in.homeLon, in.homeLat, in.dBOffset, predict, hops);
                const int v = greyFromDb(dB);
                const QRgb c = qRgb(v, v, v);
                for (int j = 0; j < kCell; ++j)
                    std::fill_n(lines + j * stride + kCell * col, kCell, c);
            }
        }
    };

    threads = std::clamp(threads, 1, 16);
    std::exception_ptr error;
    std::mutex errorLock;
    const auto guarded = [&](int first, int step) {
        try {
            work(first, step);
        } catch (...) {
            stopped.store(true);
            std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(guarded, t, threads);
    guarded(0, threads);
    for (std::thread& h : helpers)
        h.join();
    if (error)
        std::rethrow_exception(error);
    if (stopped.load())
        return std::nullopt;
    return pic;
}

QImage baseMap(const QImage& worldPicture)
{
    if (worldPicture.isNull()) {
        QImage blank(kMapWidth, kMapHeight, QImage::Format_RGB32);
        blank.fill(qRgb(255, 255, 255));
        return blank;
    }
    QImage img = worldPicture.size() == QSize(kMapWidth, kMapHeight)
                     ? worldPicture
                     : worldPicture.scaled(kMapWidth, kMapHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage composeMap(const QImage& base, const QImage& shade)
{
    QImage out(kMapWidth, kMapHeight, QImage::Format_RGB32);
    const QImage b = base.size() == out.size() ? base.convertToFormat(QImage::Format_RGB32) : baseMap(base);
    const QImage s = shade.convertToFormat(QImage::Format_RGB32);
    const auto mix = [](int shadeValue, int mapValue) {
        return (kShadeWeight * shadeValue + kMapWeight * mapValue + 127) / 255;
    };
    for (int y = 0; y < kMapHeight; ++y) {
        const auto* bl = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        const auto* sl = reinterpret_cast<const QRgb*>(s.constScanLine(y));
        auto* ol = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < kMapWidth; ++x)
            ol[x] = qRgb(mix(qRed(sl[x]), qRed(bl[x])), mix(qGreen(sl[x]), qGreen(bl[x])),
                         mix(qBlue(sl[x]), qBlue(bl[x])));
    }
    return out;
}

QSize fitMap(int canvasWidth, int canvasHeight, int mapWidth, int mapHeight)
{
    if (mapWidth <= 0 || mapHeight <= 0)
        return {0, 0};
    const double gw = canvasWidth, gh = canvasHeight, mw = mapWidth, mh = mapHeight;
    if (gw / mw > gh / mh)
        return {int(gh * mw / mh), int(gh)};
    return {int(gw), int(gw * mh / mw)};
}

MapPoint pointerPosition(double x, double y, double drawnWidth, double drawnHeight)
{
    return {x / (drawnWidth / 360) - 180, 90 - y / (drawnHeight / 180)};
}

MapPoint clampPoint(MapPoint p)
{
    // A map not drawn yet (size 0) gives no number: read it as the centre.
    if (std::isnan(p.lon))
        p.lon = 0;
    if (std::isnan(p.lat))
        p.lat = 0;
    p.lon = std::clamp(p.lon, -180.0, 180.0);
    p.lat = std::clamp(p.lat, -90.0, 90.0);
    return p;
}

QString sReading(double dB)
{
    const double s = dB / 6;
    if (s < 0)
        return QStringLiteral("0");
    if (s < 9)
        return QString::number(int(std::trunc(s + 0.5)));
    return QStringLiteral("9+") + QString::number(int64_t(std::floor((s - 9) * 6))) + QStringLiteral("dB");
}

QString pointerReadout(double lat, double lon, double dB, int64_t hops)
{
    const QString place =
        QStringLiteral("Lat: ") + qm::formatNumber(lat, QStringLiteral("-###")) + QStringLiteral("   Long:")
        + qm::formatNumber(lon, QStringLiteral("-##"));
    if (dB > -20)
        return place + QStringLiteral(" Est Signal: ") + qm::formatNumber(dB, QStringLiteral("-###"))
               + QStringLiteral(" dB ") + QStringLiteral("S") + sReading(dB) + QStringLiteral(" ")
               + QStringLiteral("Hops: ") + QString::number(hops);
    return place + QStringLiteral(" Reception not possible ");
}

int64_t hourFromTimeText(const QString& text)
{
    const double h = std::trunc(qm::leadingNumber(text) / 100);
    return int64_t(std::clamp(h, -1e9, 1e9));
}

int wheelFrequency(const QString& freqText, double deltaY)
{
    double f = std::trunc(qm::leadingNumber(freqText));
    const int step = deltaY > 0 ? 1 : (deltaY < 0 ? -1 : 0);
    f -= step;
    if (f < 2)
        f = 2;
    if (f > 50)
        f = 50;
    return int(f);
}

} // namespace qm::prop::mufmap
