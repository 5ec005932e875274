// Speed of the grayline and azimuthal maps: the shading recompute (once a
// minute and after "Calc"), a repaint with one target's short and long
// paths (every pointer move while "Path" is ticked), and the azimuthal map
// with every state line at its opening size.
#include "geo/core/MapFiles.h"
#include "propagation/core/AzimuthalMap.h"
#include "propagation/core/GraylineMap.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qm::prop;

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "grayline_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

QImage world()
{
    QImage img;
    img.load(QStringLiteral(QM_RESOURCES "/Map4p.jpg"));
    return img;
}

void BM_GraylineShading(benchmark::State& state)
{
    grayline::GraylineRenderer r(world());
    double lon = -180;
    for (auto _ : state) {
        r.recomputeShading(12.5, lon);
        lon = lon > 179 ? -180 : lon + 0.25;
        benchmark::DoNotOptimize(r.shading().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 720 * 512);
}
BENCHMARK(BM_GraylineShading)->Unit(benchmark::kMillisecond);

void BM_GraylineRepaintOnePath(benchmark::State& state)
{
    ensureApp();
    grayline::GraylineRenderer r(world());
    r.recomputeShading(12.5, 30);
    grayline::GraylineFrame frame;
    frame.sunLat = 12.5;
    frame.sunLong = 30;
    frame.homeLat = 40;
    frame.homeLon = -75.5;
    frame.beaconLat = 54.98;
    frame.beaconLon = 82.9;
    frame.beaconName = QStringLiteral("RR9O");
    frame.drawPaths = true;
    QImage canvas(720, 512, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        // The pointer wanders; the path follows it.
        const int lat = 20 + step % 40, lon = -20 + step % 90;
        frame.targets = grayline::selectTargets(lat, lon, -999, -999, {}, {});
        const QImage& map = r.compose(frame);
        QPainter g(&canvas);
        g.drawImage(QRect(QPoint(0, 0), grayline::fitSize(canvas.width(), canvas.height())), map);
        ++step;
    }
}
BENCHMARK(BM_GraylineRepaintOnePath)->Unit(benchmark::kMillisecond);

void BM_AzimuthalStateLines(benchmark::State& state)
{
    ensureApp();
    qm::geo::MapLines lines;
    QFile f(QStringLiteral(QM_RESOURCES "/stateline.txt"));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("stateline.txt missing");
        return;
    }
    qm::geo::ReadMapLines(f.readAll(), lines);
    azimuthal::AzimuthalView v;
    v.mapCenterLat = 40;
    v.mapCenterLon = -75.5;
    v.maxKm = 20035;   // every point inside
    QImage canvas(627, 627, QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.fill(Qt::white);
        QPainter g(&canvas);
        v.setArea(canvas.width(), canvas.height());
        azimuthal::paintMap(g, v, lines);
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_AzimuthalStateLines)->Unit(benchmark::kMillisecond);

} // namespace
