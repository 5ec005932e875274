// Speed of the beacon work that runs while the user waits: one paint of the
// log map (base map and layers) at the window's size, one rebuild of the log
// list's rows, and the import of a large signal list.
#include "base/core/Paths.h"
#include "geo/core/BaseMap.h"
#include "geo/core/MapFiles.h"
#include "stations/beacons/bench/BenchBeacons.h"
#include "stations/beacons/core/BeaconLogs.h"
#include "stations/beacons/core/BeaconMap.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace qm::ndb;

namespace {

// 20,000 beacons around North America and 2,000 logs of 1,000 of them.
struct Data {
    Beacons beacons = bench::generatedBeacons(20000);
    Logs logs = bench::generatedLogs(beacons, 2000, 1000);
    qm::geo::MapLines states, counties;
    Data()
    {
        qm::Paths::setTestResources(QStringLiteral(QM_RESOURCES_DIR));
        qm::geo::ReadMapFiles(states, counties);
    }
};

const Data& data()
{
    // The labels need fonts, and fonts a GUI application.
    static int argc = 1;
    static char name[] = "beacons_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    static Data d;
    return d;
}

void BM_LogMapPaint(benchmark::State& state)
{
    const Data& d = data();
    const BeaconIndex index(d.beacons);   // the windows keep it while the list stays
    QImage img(744, 458, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter g(&img);
        MapFrame f;
        f.scale = 3000;
        qm::geo::DrawMap(g, 45, -90, f.scale, false, f.offsetX, f.offsetY, d.states, d.counties);
        drawLogLayers(g, img.width(), img.height(), f, 45, -90, d.logs, d.beacons, index, DateRange());
    }
}
BENCHMARK(BM_LogMapPaint)->Unit(benchmark::kMillisecond);

void BM_LogListRebuild(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state) {
        const BeaconIndex index(d.beacons);
        benchmark::DoNotOptimize(logListRows(d.logs, d.beacons, index, 45, -90));
    }
}
BENCHMARK(BM_LogListRebuild)->Unit(benchmark::kMillisecond);

void BM_SignalListImport(benchmark::State& state)
{
    QByteArray csv = "\"KHz\",\"ID\",\"Type\",\"Active\",\"LSB\",\"USB\",\"Sec\",\"Fmt\",\"'Name' and Location\",\"SP\","
                     "\"ITU\",\"Region\",\"GSQ\",\"Lat\",\"Lon\",\"Pwr\",\"Notes\",\"Heard In\",\"Logs\","
                     "\"First Logged\",\"Last Logged\"\n";
    for (int i = 0; i < 30000; ++i)
        csv += QByteArray::number(190 + (i % 3000) * 0.5) + ",\"B" + QByteArray::number(i) +
               "\",\"NDB\",\"Y\",\"400\",\"400\",\"8.1\",\"DAID\",\"Some Town, Airport\",\"ON\",\"CAN\",\"na\","
               "\"FN03hr\",\"43.7292\",\"-79.3958\",\"25\",\"Note with \"\"quotes\"\", and a comma\",\"ON MI\","
               "\"12\",\"2019-01-02\",\"2024-01-05\"\n";
    for (auto _ : state) {
        Beacons out;
        ImportResult r;
        parseSignalList(csv, out, r);
        if (out.size() != 30000)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_SignalListImport)->Unit(benchmark::kMillisecond);

} // namespace
