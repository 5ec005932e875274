// The AM map picture at the window's canvas size with county lines and
// 5,000 stations, and the largest sound-alike search (6,561 candidates) over
// 30,000 stations.
#include "base/core/Paths.h"
#include "stations/core/AMStationClass.h"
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

void AmPicture(benchmark::State& state, double scale)
{
    static qm::geo::MapLines states, counties;
    if (states.empty()) {
        qm::Paths::setTestResources(QStringLiteral(QM_RESOURCES_DIR));
        qm::geo::ReadMapFiles(states, counties);
    }
    const auto list = stations(5000);
    auto src = listSource(list, [](const AMStationClass& s) { return s.frequency; });
    MapView v;
    v.centerLat = 40;
    v.centerLon = -90;
    v.mapScale = scale;
    const MapLayers layers{&states, &counties, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawStationMap(v, 960, 348, layers, kAMBand, "All", *src, 40, -75));
}
// The window's default zoom around home, and the whole country in view
// (every station drawn and labelled).
BENCHMARK_CAPTURE(AmPicture, DefaultZoom, 30000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AmPicture, WholeCountry, 6000.0)->Unit(benchmark::kMillisecond);

void SoundAlike6561(benchmark::State& state)
{
    const auto list = stations(30000);
    auto src = listSource(list, [](const AMStationClass& s) { return s.frequency; });
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundAlikeSearch("BCDE", 0, *src, CallsignMatch::Exact));
}
BENCHMARK(SoundAlike6561)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
