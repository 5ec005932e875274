// Cost of one prediction through the entry, and of the 181 x 129 predictions
// of a world map from one home, sampled the way the map samples its cells.
#include "geo/model/PropagationBlock.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using qm::prop::PropagationBlock;

// The ionosphere data are read on the first prediction; time what follows.
static void warmUp()
{
    PropagationBlock block;
    block.fill(3, 15, 16, 128, 14.1, 40.0, -75.0, 51.5, 0.0, 20.0);
    int64_t hops = 0;
    MINIMUFCalcValueQ(block, hops);
}

static void BM_OnePrediction(benchmark::State& state)
{
    warmUp();
    PropagationBlock block;
    block.fill(3, 15, 16, 128, 14.1, 40.0, -75.0, 51.5, 0.0, 20.0);
    int64_t hops = 0;
    int i = 0;
    for (auto _ : state) {
        // Vary hour and frequency as the charts do, so nothing is folded away.
        block.set(PropagationBlock::Hour, i % 24);
        block.set(PropagationBlock::FreqMHz, 2 + i % 49);
        benchmark::DoNotOptimize(MINIMUFCalcValueQ(block, hops));
        ++i;
    }
}
BENCHMARK(BM_OnePrediction);

static void BM_WorldMap181x129(benchmark::State& state)
{
    warmUp();
    const double homeLat = 40.0, homeLon = -75.0;
    PropagationBlock block;
    int64_t hops = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int y = -256; y <= 256; y += 4) {
            const double lat = std::clamp((y + 2) / 2.84444, -89.9, 89.9);
            for (int x = -360; x <= 360; x += 4) {
                double lon = (x + 2) / 2.0;
                if (lon == homeLon || lon == homeLon - 180 || lon == homeLon + 180)
                    lon -= 0.01;
                block.fill(3, 15, 16, 128, 14, homeLat, homeLon, lat, std::clamp(lon, -180.0, 180.0), 20);
                sum += MINIMUFCalcValueQ(block, hops);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 181 * 129);
}
BENCHMARK(BM_WorldMap181x129)->Unit(benchmark::kMillisecond);
