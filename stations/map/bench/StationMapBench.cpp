// The AM map picture at the window's canvas size with county lines and
// 5,000 stations, painted as the window paints it (station marks stamped
// from the masks it keeps from paint to paint), beside the base map alone;
// and the largest sound-alike search (6,561 candidates) over 30,000 stations.
#include "base/core/Paths.h"
#include "stations/core/AMStationClass.h"
#include "stations/map/core/MarkStamps.h"
#include "stations/map/core/SoundAlike.h"
#include "stations/map/core/StationMap.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <random>

using namespace qm::stations::map;

namespace {

std::vector<std::shared_ptr<AMStationClass>> stations(size_t n)
{
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> lat(25, 49), lon(-125, -67);
    std::uniform_int_distribution<int> ch(0, 117), letter(0, 25);
    std::vector<std::shared_ptr<AMStationClass>> out;
    for (size_t i = 0; i < n; ++i) {
        auto s = std::make_shared<AMStationClass>();
        s->latitude = lat(rng);
        s->longitude = lon(rng);
        s->frequency = 530 + 10 * ch(rng);
        s->callsign = QString(QChar(i % 2 ? 'K' : 'W'));
        for (int k = 0; k < 3; ++k)
            s->callsign += QChar('A' + letter(rng));
        s->logged = i % 50 == 0;
        out.push_back(s);
    }
    return out;
}

const MapLayers& layers()
{
    static qm::geo::MapLines states, counties;
    if (states.empty()) {
        qm::Paths::setTestResources(QStringLiteral(QM_RESOURCES_DIR));
        qm::geo::ReadMapFiles(states, counties);
    }
    static const MapLayers l{&states, &counties, true};
    return l;
}

MapView viewAt(double scale)
{
    MapView v;
    v.centerLat = 40;
    v.centerLon = -90;
    v.mapScale = scale;
    return v;
}

void AmPicture(benchmark::State& state, double scale)
{
    const auto list = stations(size_t(state.range(0)));
    auto src = listSource(list, [](const AMStationClass& s) { return s.frequency; });
    const MapView v = viewAt(scale);
    MarkStamps stamps;   // the window's, kept from paint to paint
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawStationMap(v, 960, 348, layers(), kAMBand, "All", *src, 40, -75, stamps));
}
// The window's default zoom around home, and the whole country in view
// (every station drawn and labelled); ten times the stations as well.
BENCHMARK_CAPTURE(AmPicture, DefaultZoom, 30000.0)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AmPicture, WholeCountry, 6000.0)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same picture without stations: what every paint costs at least.
void BaseMapAlone(benchmark::State& state, double scale)
{
    const std::vector<std::shared_ptr<AMStationClass>> none;
    auto src = listSource(none, [](const AMStationClass& s) { return s.frequency; });
    const MapView v = viewAt(scale);
    MarkStamps stamps;
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawStationMap(v, 960, 348, layers(), kAMBand, "All", *src, 40, -75, stamps));
}
BENCHMARK_CAPTURE(BaseMapAlone, WholeCountry, 6000.0)->Unit(benchmark::kMillisecond);

void SoundAlike6561(benchmark::State& state)
{
    const auto list = stations(30000);
    auto src = listSource(list, [](const AMStationClass& s) { return s.frequency; });
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundAlikeSearch("BCDE", 0, *src, CallsignMatch::Exact));
}
BENCHMARK(SoundAlike6561)->Unit(benchmark::kMillisecond);

} // namespace
