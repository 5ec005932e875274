// Speed of the propagation map: the whole grid through the real prediction
// entry (one thread, and shared among four as the window does), and turning a
// finished shade layer into the map and drawing it fitted into a canvas.
#include "propagation/core/MufMap.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qm::prop::mufmap;

namespace {

GridInputs inputs()
{
    GridInputs in;
    in.params.month = 3;
    in.params.day = 15;
    in.params.time = 16;
    in.params.flux = 128;
    in.params.freq = 14;
    in.params.dBtx = 20;
    clampParams(in.params);
    in.homeLat = 40;
    in.homeLon = -75;
    return in;
}

void BM_MufMapGrid(benchmark::State& state)
{
    const GridInputs in = inputs();
    const MapPredictor predict = modelMapPredictor();
    for (auto _ : state) {
        auto shade = computeShadeLayer(in, predict, {}, int(state.range(0)));
        benchmark::DoNotOptimize(shade);
    }
    state.SetItemsProcessed(state.iterations() * 180 * 128);
}
BENCHMARK(BM_MufMapGrid)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grid's own cost: blocks, sampling and greys around a prediction that costs nothing.
void BM_MufMapGridOverhead(benchmark::State& state)
{
    const GridInputs in = inputs();
    const MapPredictor predict = [](const QByteArray& block, int64_t& hops) {
        hops = 1;
        return double(block.size() % 7);
    };
    for (auto _ : state) {
        auto shade = computeShadeLayer(in, predict);
        benchmark::DoNotOptimize(shade);
    }
}
BENCHMARK(BM_MufMapGridOverhead)->Unit(benchmark::kMillisecond);

void BM_MufMapComposeAndFit(benchmark::State& state)
{
    const QImage shade = *computeShadeLayer(inputs(), modelMapPredictor());
    QImage world(720, 512, QImage::Format_RGB32);
    world.fill(qRgb(30, 90, 160));
    const QImage base = baseMap(world);
    QImage canvas(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        const QImage map = composeMap(base, shade);
        QPainter g(&canvas);
        g.drawImage(QRect(0, 0, canvas.width(), canvas.height()), map);
        const QSize fit = fitMap(canvas.width(), canvas.height(), map.width(), map.height());
        g.drawImage(QRect(QPoint(0, 0), fit), map);
        g.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_MufMapComposeAndFit)->Unit(benchmark::kMillisecond);

} // namespace
