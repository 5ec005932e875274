// Pass search and position speed (one core).
#include "satellites/core/Satellite.h"
#include "satellites/tests/SatTestUtil.h"

#include <benchmark/benchmark.h>

using namespace qm::sat;

namespace {

const Site kSite{40, -75, 0};

const std::vector<KeplerClass>& leoSet()
{
    static const std::vector<KeplerClass> set = test::seedLeoSet(QStringLiteral(QM_RESOURCES_DIR));
    return set;
}

} // namespace

// 100 LEO satellites, 7 days each: the search the program runs.
static void BM_PassSearch100Leo7Days(benchmark::State& state)
{
    size_t passes = 0;
    for (auto _ : state) {
        passes = 0;
        for (const KeplerClass& k : leoSet()) {
            PassesClass p;
            p.DoPassesUpdate(k, 7 * 86400, kSite, test::kSeedNow);
            passes += p.start.size();
        }
        benchmark::DoNotOptimize(passes);
    }
    state.counters["satellites"] = double(leoSet().size());
    state.counters["passes"] = double(passes);
}
BENCHMARK(BM_PassSearch100Leo7Days)->Unit(benchmark::kMillisecond);

// The same with every second of every pass evaluated through CalcPosition.
static void BM_PassSearch100Leo7DaysLiteral(benchmark::State& state)
{
    for (auto _ : state)
        for (const KeplerClass& k : leoSet()) {
            PassesClass p;
            p.DoPassesUpdateLiteral(k, 7 * 86400, kSite, test::kSeedNow);
            benchmark::DoNotOptimize(p.start.size());
        }
}
BENCHMARK(BM_PassSearch100Leo7DaysLiteral)->Unit(benchmark::kMillisecond);

// One satellite over the upcoming-passes window's longest span.
static void BM_PassSearch30Days(benchmark::State& state)
{
    const KeplerClass& k = leoSet().front();
    for (auto _ : state) {
        PassesClass p;
        p.DoPassesUpdate(k, 30 * 86400, kSite, test::kSeedNow);
        benchmark::DoNotOptimize(p.start.size());
    }
}
BENCHMARK(BM_PassSearch30Days)->Unit(benchmark::kMicrosecond);

// One position with its range rate, as the once-a-second update computes it.
static void BM_OnePosition(benchmark::State& state)
{
    KeplerClass k = leoSet().front();
    k.SetSiteParameters(kSite.lat, kSite.lon, kSite.altitude, 1);
    int64_t t = test::kSeedNow;
    for (auto _ : state) {
        k.init();
        k.SetStartDateSeconds(++t);
        k.CalcPosition();
        benchmark::DoNotOptimize(k.Velocity);
    }
}
BENCHMARK(BM_OnePosition);
