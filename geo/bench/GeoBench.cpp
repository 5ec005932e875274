// Speed of what the maps and lists call often: the base map at the AM
// station window's map size (960 x 360), reading the map line files, and the
// great-circle, sun and locator routines.
#include "base/core/Paths.h"
#include "geo/core/BaseMap.h"
#include "geo/core/GeoResources.h"
#include "geo/core/GreatCircle.h"
#include "geo/core/Grid.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qm::geo;

namespace {

struct Lines {
    MapLines states, counties;
    Lines()
    {
        qm::Paths::setTestResources(QStringLiteral(GEO_RESOURCES));
        ReadMapFiles(states, counties);
    }
};

const Lines& lines()
{
    static Lines l;
    return l;
}

void drawMap(benchmark::State& state, double lat, double lon, double scale, bool counties, bool antialias)
{
    const Lines& l = lines();
    QImage img(960, 360, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        double ox, oy;
        DrawMap(p, lat, lon, scale, counties, ox, oy, l.states, l.counties);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The lower 48 fill the 960-pixel width at this scale (about 60 degrees).
constexpr double kWholeUsScale = 5800;

void BM_DrawMapWholeUsCounties(benchmark::State& s) { drawMap(s, 38, -96, kWholeUsScale, true, false); }
void BM_DrawMapWholeUsCountiesAntialiased(benchmark::State& s) { drawMap(s, 38, -96, kWholeUsScale, true, true); }
void BM_DrawMapWholeUsStatesOnly(benchmark::State& s) { drawMap(s, 38, -96, kWholeUsScale, false, false); }
// The AM window's opening zoom (30000) over Kansas.
void BM_DrawMapDefaultZoomCounties(benchmark::State& s) { drawMap(s, 38.5, -98, 30000, true, false); }
// Zoomed out to the whole world: every polyline passes the box test.
void BM_DrawMapWorldCounties(benchmark::State& s) { drawMap(s, 30, 0, 960, true, false); }

void BM_ReadMapFiles(benchmark::State& state)
{
    const QByteArray st = stateline(), co = countyline();
    for (auto _ : state) {
        MapLines a, b;
        ReadMapLines(st, a);
        ReadMapLines(co, b);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (st.size() + co.size()));
}

void BM_GreatCircle(benchmark::State& state)
{
    double lat = 10, bearing = 0, sum = 0;
    for (auto _ : state) {
        sum += GreatCircle(51.5, -0.1, lat, -75, bearing);
        lat = lat > 80 ? -80 : lat + 0.01;
    }
    benchmark::DoNotOptimize(sum);
}

void BM_LatLonFromGreatCircle(benchmark::State& state)
{
    double bearing = 0, lat, lon;
    for (auto _ : state) {
        LatLonFromGreatCircle(5000, bearing, 40, -75, lat, lon);
        bearing = bearing > 359 ? 0 : bearing + 0.1;
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(lon);
    }
}

void BM_CalculateSunriseSunset(benchmark::State& state)
{
    int day = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalculateSunriseSunset(2024, 6, day, 40, -75, day % 2 == 0));
        day = day % 28 + 1;
    }
}

void BM_FindGrid(benchmark::State& state)
{
    double lon = -179;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Grid::FindGrid(lon, 40));
        lon = lon > 179 ? -179 : lon + 0.37;
    }
}

} // namespace

BENCHMARK(BM_DrawMapWholeUsCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMapWholeUsCountiesAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMapWholeUsStatesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMapDefaultZoomCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMapWorldCounties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreatCircle);
BENCHMARK(BM_LatLonFromGreatCircle);
BENCHMARK(BM_CalculateSunriseSunset);
BENCHMARK(BM_FindGrid);
