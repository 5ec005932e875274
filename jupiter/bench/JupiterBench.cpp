// Speed of the Jupiter window's heavy work: the default 14-day event search
// (20,161 minutes, on one worker thread) and one map paint with its 37 track
// positions and hour labels (once a second on the window thread).
#include "jupiter/core/JupiterMap.h"
#include "jupiter/core/JupiterSearch.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qm::jupiter;

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "jupiter_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

QByteArray combined()
{
    QFile f(QStringLiteral(QM_RESOURCES "/combined.bin"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_Search14Days(benchmark::State& state)
{
    const QByteArray grid = combined();
    SearchSettings s;
    s.startUtc = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    s.days = 14;
    s.lat = 40;
    s.lon = -75.5;
    for (auto _ : state) {
        SearchResult r = ComputeUpcoming(grid, s);
        benchmark::DoNotOptimize(r.lines);
    }
}
BENCHMARK(BM_Search14Days)->Unit(benchmark::kMillisecond);

void BM_MapPaint(benchmark::State& state)
{
    ensureApp();
    const QImage pic = mapPicture(combined());
    QImage marker(20, 20, QImage::Format_ARGB32);
    marker.fill(Qt::yellow);
    JupiterCalculators calc;
    MapScene scene;
    scene.picture = &pic;
    scene.hasGrid = true;
    scene.trackDate = QDate(2024, 3, 5);
    scene.marker = &marker;
    scene.cml = 120;
    scene.phase = 200;
    QImage canvas(720, 720, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter g(&canvas);
        paintMap(g, calc, 40, -75.5, scene);
    }
}
BENCHMARK(BM_MapPaint)->Unit(benchmark::kMillisecond);

} // namespace
