// How long a chart takes to draw: the graph windows rebuild theirs on every
// resize (and the K-index window on every paint), the strip charts on every
// repaint.
#include "base/chart/Chart.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "chart_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

// Seven days of one-minute X-ray samples in two bands on the log scale.
qm::chart::XYChart xrayWeek()
{
    using namespace qm::chart;
    XYChart c;
    c.size = {800, 500};
    c.title = "GOES X-Ray Flux 3/14/24 1200 UTC";
    c.plotArea = {60, 30, 680, 430};
    c.yAxis.scale = AxisScale::Log;
    c.yAxis.min = 1e-9;
    c.yAxis.max = 1e-2;
    c.yAxis.decadeLabels = {" ", "A", "B", "C", "M", "X", " ", " "};
    c.yAxis.title = "X-Ray Flare Class";
    c.xAxis.title = "Date and Time (UTC)";
    c.xAxis.timeSteps = true;
    c.xAxis.labelFormat = chartTimeLabels("mm/dd/yyyy hh:nn");
    Series longBand{"Long", {}, {}, QColor(255, 0, 0), 1};
    Series shortBand{"Short", {}, {}, QColor(0, 0, 255), 1};
    const double t0 = chartTime(2024, 3, 7, 0, 0, 0);
    for (int i = 0; i < 7 * 1440; ++i) {
        longBand.x.push_back(t0 + i * 60);
        longBand.y.push_back(1e-6 * (1.5 + std::sin(i / 90.0)));
        shortBand.x.push_back(t0 + i * 60);
        shortBand.y.push_back(1e-8 * (1.5 + std::cos(i / 70.0)));
    }
    c.series = {longBand, shortBand};
    return c;
}

void BM_XrayWeekRender(benchmark::State& state)
{
    ensureApp();
    const qm::chart::XYChart c = xrayWeek();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.render());
}
BENCHMARK(BM_XrayWeekRender)->Unit(benchmark::kMillisecond);

void BM_XrayWeekPng(benchmark::State& state)
{
    ensureApp();
    const qm::chart::XYChart c = xrayWeek();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.makeChart());
}
BENCHMARK(BM_XrayWeekPng)->Unit(benchmark::kMillisecond);

// The K strip chart with 36 days of eight bars.
void BM_KStripRender(benchmark::State& state)
{
    ensureApp();
    std::vector<double> values;
    std::vector<QColor> colours;
    for (int i = 0; i < 8 + 8 * 36; ++i) {
        values.push_back(i < 8 ? -1 : (i % 9) * 1.0);
        colours.push_back(QColor(std::clamp(22 * (i % 9), 0, 255), std::clamp(205 - 22 * (i % 9), 0, 255), 0));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::chart::renderBars({754, 60}, values, colours, {0, 9, false}));
}
BENCHMARK(BM_KStripRender)->Unit(benchmark::kMicrosecond);

} // namespace
