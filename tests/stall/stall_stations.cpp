// The AM, FM and TV station windows: the first opening over a station file
// of realistic size and of ten times that, FM closed during its read, the
// reload of the three open windows at the end of Update FCC Files, and a
// repaint of the AM map with the whole country in view. The files are
// written by the program's own writer from generated stations spread over
// the contiguous US.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "stations/am/ui/AMStationsWindow.h"
#include "stations/core/StationFiles.h"
#include "stations/map/core/StationMap.h"
#include "stations/map/ui/StationMapCanvas.h"
#include "stations/ui/FCCUpdateWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <random>
#include <thread>

namespace {

using qm::test::measureStall;
using qm::test::reportStall;
using qm::test::stallRoot;

// Stations around a few dozen population centres, a third scattered.
struct Spot {
    double lat, lon;
};
Spot spot(std::mt19937& rng)
{
    static const Spot kCities[] = {
        {40.7, -74.0},  {34.05, -118.25}, {41.88, -87.63}, {29.76, -95.37}, {33.45, -112.07}, {39.95, -75.17},
        {32.78, -96.8}, {37.34, -121.89}, {47.61, -122.33}, {39.74, -104.99}, {42.36, -71.06}, {36.16, -86.78},
        {45.52, -122.68}, {39.29, -76.61}, {33.75, -84.39}, {25.76, -80.19}, {44.98, -93.27}, {41.5, -81.69},
        {38.63, -90.2}, {42.33, -83.05}, {40.76, -111.89}, {46.87, -96.79}, {35.47, -97.52}, {32.3, -90.18},
    };
    std::uniform_real_distribution<double> u(0, 1), lat(25, 49), lon(-124, -67);
    std::normal_distribution<double> spread(0, 1.2);
    if (u(rng) < 0.35)
        return {lat(rng), lon(rng)};
    const Spot& c = kCities[size_t(u(rng) * std::size(kCities)) % std::size(kCities)];
    return {c.lat + spread(rng), c.lon + spread(rng)};
}

QString callsign(std::mt19937& rng, double lon)
{
    std::uniform_int_distribution<int> letter(0, 25);
    QString c(QChar(lon < -100 ? 'K' : 'W'));
    for (int k = 0; k < 3; ++k)
        c += QChar('A' + letter(rng));
    return c;
}

// One band's generated stations: the fields every band has, then the
// band's own, made from a channel drawn between first and last.
template <class S, class Own>
std::vector<S> generated(size_t n, std::mt19937& rng, int first, int last, const char* callSuffix, Own own)
{
    std::uniform_int_distribution<int> channel(first, last);
    std::vector<S> list(n);
    for (S& s : list) {
        const Spot p = spot(rng);
        s.latitude = p.lat;
        s.longitude = p.lon;
        own(s, channel(rng));
        s.callsign = callsign(rng, p.lon) + QLatin1String(callSuffix);
        s.city = QStringLiteral("SPRINGFIELD");
        s.state = QStringLiteral("IL");
        s.country = QStringLiteral("US");
    }
    return list;
}

// Writes the three station files with the given numbers of stations.
void writeFiles(size_t am, size_t fm, size_t tv, unsigned seed)
{
    std::mt19937 rng(seed);
    const auto amList = generated<AMStationClass>(am, rng, 0, 117, "", [](AMStationClass& s, int ch) {
        s.frequency = 530 + 10 * ch;
        s.antennaMode = QStringLiteral("DA2");
        s.powerDay = 5;
        s.powerNight = 1;
    });
    const auto fmList = generated<FMStationClass>(fm, rng, 0, 99, "", [](FMStationClass& s, int ch) {
        s.frequency = (881 + 2 * ch) / 10.0;
        s.stationClass = QStringLiteral("A");
        s.horz_erp = s.vert_erp = 3;
    });
    const auto tvList = generated<TVStationClass>(tv, rng, 2, 36, "-TV", [](TVStationClass& s, int ch) {
        s.rf_channel = uint32_t(ch);
        s.virtual_channel = s.rf_channel;
        s.status = QStringLiteral("LIC");
        s.type = QStringLiteral("DT");
    });
    qm::stations::writeStationFiles(qm::Paths::appDataFolder(), amList, fmList, tvList, {});
}

// Closes the windows an action opened. One plain window stays open for the
// whole run: closing the last window quits the program.
void closeAll()
{
    static const bool registered = [] {
        qm::App()->registerWindowClass(QStringLiteral("StallKeeper"),
                                       [] { return new QmWindow(QStringLiteral("StallKeeper"), -1, QString()); });
        return true;
    }();
    (void)registered;
    if (!qm::App()->existingWindow(QStringLiteral("StallKeeper")))
        qm::App()->showWindow(QStringLiteral("StallKeeper"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() != QLatin1String("StallKeeper"))
            w->close();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A fresh program folder with the map lines read and the fonts the labels
// use already loaded (the first window of a run has done both by then).
App* freshApp(const QString& name)
{
    closeAll();
    stallRoot(name);
    qm::Paths::ensureFolder(qm::Paths::appDataFolder());
    App* app = qm::App();
    app->amStations.clear();
    app->fmStations.clear();
    app->tvStations.clear();
    app->myLat = 40;
    app->myLong = -75;
    app->prefsCheckBoxCounties = true;
    app->prefsLastAMWindowFrequency = 0;
    app->prefsLastFMWindowFrequency = 0;
    app->prefsLastTVWindowChannel = 0;
    app->prefsAMZoom = app->prefsFMZoom = app->prefsTVZoom = 0;
    if (app->stateLines.empty())
        app->ReadMapFiles();
    QFont bold;
    bold.setBold(true);
    bold.setPixelSize(14);
    (void)QFontMetrics(bold).horizontalAdvance(QStringLiteral("WABC"));
    return app;
}

template <class List>
bool loaded(const List& list, size_t n)
{
    return list.size() == n;
}

// The first opening of a station window over a file of n stations.
void OpenWindow(benchmark::State& state, const char* cls, int band)
{
    const auto n = size_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        App* app = freshApp(QStringLiteral("open"));
        writeFiles(band == 0 ? n : 10, band == 1 ? n : 10, band == 2 ? n : 10, 7);
        state.ResumeTiming();
        const auto r = measureStall([&] { app->showWindow(QString::fromLatin1(cls)); },
                                    [&] {
                                        return band == 0   ? loaded(app->amStations, n)
                                               : band == 1 ? loaded(app->fmStations, n)
                                                           : loaded(app->tvStations, n);
                                    });
        reportStall(state, r);
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
void FmOpen(benchmark::State& state) { OpenWindow(state, "FMStationsWindow", 1); }
void AmOpen(benchmark::State& state) { OpenWindow(state, "AMStationsWindow", 0); }
void TvOpen(benchmark::State& state) { OpenWindow(state, "TVStationsWindow", 2); }
BENCHMARK(FmOpen)->Arg(30000)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AmOpen)->Arg(5000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TvOpen)->Arg(3000)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Closing FM Radio Stations well into the read of its station file: the GUI
// thread must not wait for the reader.
void FmCloseDuringRead(benchmark::State& state)
{
    const auto n = size_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        App* app = freshApp(QStringLiteral("close"));
        writeFiles(10, n, 10, 7);
        // How long a whole read takes on this machine now.
        const auto whole = measureStall([&] { app->showWindow(QStringLiteral("FMStationsWindow")); },
                                        [&] { return loaded(app->fmStations, n); }, 60000, 0);
        closeAll();
        auto* w = dynamic_cast<StationBandWindow*>(app->showWindow(QStringLiteral("FMStationsWindow")));
        measureStall([] {}, {}, 60000, int(whole.totalMs * 0.4));
        if (!w || !w->loading()) {
            state.SkipWithError("the read ended before the window closed");
            closeAll();
            return;
        }
        state.ResumeTiming();
        const auto r = measureStall([&] {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        reportStall(state, r);
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(FmCloseDuringRead)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);

// What the update's worker leaves behind at its end: the stations it
// parsed, made and let go on its thread, and the status lines it wrote in
// the window's list, the listing of a quarter of the TV stations among them.
void workerRun(FCCUpdateWindow* update, size_t fm, size_t tv)
{
    std::thread([fm, tv] {
        auto parsed = qm::stations::readFMStationFile(qm::Paths::appDataFile(QStringLiteral("FM-stations.dat")));
        App* app = qm::App();
        app->messageBuf.append(QStringLiteral("Done parsing FCC Files"));
        for (size_t i = 0; i < tv / 4; ++i)
            app->messageBuf.append(QStringLiteral("WABC-TV %1 SPRINGFIELD PA US 40.1 -75.2 %2 %2 0 1000 300 "
                                                  "LIC DT NETWORK %3 ")
                                       .arg(100000 + i)
                                       .arg(i % 36)
                                       .arg(fm));
        app->messageBuf.append(QStringLiteral("Done parsing FCC Files"));
    }).join();
    update->Timer1_Action();
    // The window has laid its list out long before the update ends.
    measureStall([] {}, {}, 1000, 300);
}

// The end of Update FCC Files with the AM, FM and TV windows open: the
// update has written new files, and its last timer tick reloads the windows.
void UpdateReload(benchmark::State& state)
{
    const auto fm = size_t(state.range(0));
    const size_t am = fm / 6, tv = fm / 10;
    for (auto _ : state) {
        state.PauseTiming();
        App* app = freshApp(QStringLiteral("reload"));
        writeFiles(am, fm, tv, 11);
        for (const char* cls : {"AMStationsWindow", "FMStationsWindow", "TVStationsWindow"})
            app->showWindow(QString::fromLatin1(cls));
        // Until every window has its list and has painted it.
        measureStall([] {}, [&] {
            return loaded(app->amStations, am) && loaded(app->fmStations, fm) && loaded(app->tvStations, tv);
        });
        writeFiles(am, fm, tv, 12);
        auto* update = dynamic_cast<FCCUpdateWindow*>(app->showWindow(QStringLiteral("FCCUpdateWindow")));
        workerRun(update, fm, tv);
        const auto before = app->fmStations.empty() ? nullptr : app->fmStations.front();
        state.ResumeTiming();
        const auto r = measureStall(
            [&] {
                update->allDone = true;
                update->Timer1_Action();
            },
            [&] {
                return !app->fmStations.empty() && app->fmStations.front() != before &&
                       !app->amStations.empty() && !app->tvStations.empty();
            });
        reportStall(state, r);
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(UpdateReload)->Arg(30000)->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);

// One repaint of the AM map with the whole country in view and county lines
// on: every station of the file drawn and labelled.
void AmPaintWholeCountry(benchmark::State& state)
{
    const auto n = size_t(state.range(0));
    App* app = freshApp(QStringLiteral("paint"));
    writeFiles(n, 10, 10, 5);
    auto* w = dynamic_cast<AMStationsWindow*>(app->showWindow(QStringLiteral("AMStationsWindow")));
    measureStall([] {}, [&] { return loaded(app->amStations, n); });
    w->view.centerLat = 38.5;
    w->view.centerLon = -97;
    w->view.mapScale = 6000;
    for (auto _ : state) {
        const auto r = measureStall([&] { w->Canvas1->repaint(); });
        reportStall(state, r);
    }
    closeAll();
}
BENCHMARK(AmPaintWholeCountry)->Arg(5000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
