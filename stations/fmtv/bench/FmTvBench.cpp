// The FM map picture at the window's canvas size (960 x 348, county lines
// on, row "All") over 30,000 FM stations spread as the real ones are, mostly
// around the cities of the contiguous US: one paint per iteration while the
// centre moves a few pixels (a drag) and while the zoom steps by 1.3, at the
// whole-country view and at the opening zoom. Also the largest FM sound-alike
// search (6,561 candidates) over the same stations.
#include "base/core/Paths.h"
#include "stations/fmtv/core/FmTvStations.h"
#include "stations/map/core/MarkStamps.h"
#include "stations/map/core/SoundAlike.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <random>

using namespace qm::stations::map;
using namespace qm::fmtv;

namespace {

struct City {
    double lat, lon, weight;
};
// Population centres (approximate positions) and a share of the stations.
const City kCities[] = {
    {40.7, -74.0, 9}, {34.05, -118.25, 8}, {41.88, -87.63, 6}, {29.76, -95.37, 5}, {33.45, -112.07, 4},
    {39.95, -75.17, 4}, {29.42, -98.49, 3}, {32.72, -117.16, 3}, {32.78, -96.8, 5}, {37.34, -121.89, 4},
    {30.27, -97.74, 3}, {30.33, -81.66, 3}, {39.96, -82.99, 3}, {35.23, -80.84, 3}, {39.77, -86.16, 3},
    {47.61, -122.33, 4}, {39.74, -104.99, 4}, {42.36, -71.06, 5}, {36.16, -86.78, 3}, {35.15, -90.05, 2},
    {45.52, -122.68, 3}, {36.17, -115.14, 3}, {38.25, -85.76, 2}, {39.29, -76.61, 3}, {43.04, -87.91, 2},
    {35.08, -106.65, 2}, {32.22, -110.97, 2}, {36.74, -119.79, 2}, {38.58, -121.49, 2}, {39.1, -94.58, 3},
    {33.75, -84.39, 5}, {25.76, -80.19, 5}, {44.98, -93.27, 4}, {29.95, -90.07, 2}, {41.5, -81.69, 3},
    {27.95, -82.46, 3}, {40.44, -79.99, 3}, {38.63, -90.2, 3}, {39.1, -84.51, 3}, {42.33, -83.05, 4},
    {35.47, -97.52, 2}, {40.76, -111.89, 2}, {46.87, -96.79, 1}, {43.55, -96.73, 1}, {46.59, -112.04, 1},
    {44.08, -103.23, 1}, {41.26, -95.94, 2}, {32.3, -90.18, 2}, {34.75, -92.29, 2}, {37.69, -97.34, 2},
};

FmList stations(size_t n)
{
    std::mt19937 rng(30);
    double total = 0;
    for (const City& c : kCities)
        total += c.weight;
    std::uniform_real_distribution<double> pick(0, total), rural(0, 1), lat(25, 49), lon(-124, -67);
    std::normal_distribution<double> spread(0, 1.2);
    std::uniform_int_distribution<int> ch(0, 99), letter(0, 25);
    FmList out;
    for (size_t i = 0; i < n; ++i) {
        auto s = std::make_shared<FMStationClass>();
        if (rural(rng) < 0.35) {
            s->latitude = lat(rng);
            s->longitude = lon(rng);
        } else {
            double x = pick(rng);
            const City* c = kCities;
            while (x > c->weight) {
                x -= c->weight;
                ++c;
            }
            s->latitude = c->lat + spread(rng);
            s->longitude = c->lon + spread(rng);
        }
        s->frequency = (881 + 2 * ch(rng)) / 10.0;
        s->callsign = QString(QChar(s->longitude < -100 ? 'K' : 'W'));
        for (int k = 0; k < 3; ++k)
            s->callsign += QChar('A' + letter(rng));
        if (i % 3 == 0)
            s->callsign += QStringLiteral("-FM");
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

// The window keeps its stamps from paint to paint; the first paint makes them.
MarkStamps& stamps()
{
    static MarkStamps s;
    return s;
}

const FmList& list()
{
    static const FmList l = stations(30000);
    return l;
}

// A drag: the centre moves 4 pixels per paint, east then west again.
void FmDrag(benchmark::State& state, double scale)
{
    const auto src = fmSource(list());
    MapView v;
    v.centerLat = 38.5;
    v.centerLon = -97;
    v.mapScale = scale;
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 40 pixels, so the view stays on the country.
        const double dx = (step++ / 10) % 2 ? 4 : -4;
        v.drag(0, 0, dx, 0);
        benchmark::DoNotOptimize(DrawStationMap(v, 960, 348, layers(), kFMBand, "All", *src, 40, -75, stamps()));
    }
}
BENCHMARK_CAPTURE(FmDrag, WholeUS, 5800.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FmDrag, OpeningZoom, 30000.0)->Unit(benchmark::kMillisecond);

// Zoom steps: in and out by 1.3 in turn.
void FmZoom(benchmark::State& state, double scale)
{
    const auto src = fmSource(list());
    MapView v;
    v.centerLat = 38.5;
    v.centerLon = -97;
    v.mapScale = scale;
    bool in = true;
    for (auto _ : state) {
        in ? v.zoomIn() : v.zoomOut();
        in = !in;
        benchmark::DoNotOptimize(DrawStationMap(v, 960, 348, layers(), kFMBand, "All", *src, 40, -75, stamps()));
    }
}
BENCHMARK_CAPTURE(FmZoom, WholeUS, 5800.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FmZoom, OpeningZoom, 30000.0)->Unit(benchmark::kMillisecond);

void FmSoundAlike6561(benchmark::State& state)
{
    const auto src = fmSource(list());
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundAlikeSearch("BCDE", 0, *src, CallsignMatch::FirstFour));
}
BENCHMARK(FmSoundAlike6561)->Unit(benchmark::kMillisecond);

} // namespace
