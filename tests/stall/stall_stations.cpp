// The AM, FM and TV station windows: the first opening over a station file
// of realistic size and of ten times that, FM closed during its read, Update
// FCC Files run to its end with the three windows open (a generated archive
// from a local server, the worker's last lines, the reload), and a repaint
// of the AM map with the whole country in view. The files are written by the
// program's own writer from generated stations spread over the contiguous US.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "base/net/Services.h"
#include "stations/am/ui/AMStationsWindow.h"
#include "stations/core/FccUpdate.h"
#include "stations/core/StationFiles.h"
#include "stations/map/core/StationMap.h"
#include "stations/map/ui/StationMapCanvas.h"
#include "stations/ui/FCCUpdateWindow.h"
#include "tests/kit/TestServers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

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

// The government tables of an archive that gives am, fm and tv stations
// around the same centres. The update lists the TV stations of MD, PA, VA
// and DC in its list: one in 25 is in PA as in the real table, or, where
// listed is given, the first listed ones are, and the facility rows carry
// addresses that bring the tables to the real ones' 263 MB. Made once per
// size in the temp folder.
QString fccArchive(size_t am, size_t fm, size_t tv, size_t listed = 0)
{
    const QString dir = QDir::tempPath()
                        + QStringLiteral("/qm-stall-fcc-%1-%2-%3-%4").arg(am).arg(fm).arg(tv).arg(listed);
    const QString zip = dir + QStringLiteral("/all-cdbs-files.zip");
    if (QFileInfo::exists(zip))
        return zip;
    QDir().mkpath(dir);
    std::mt19937 rng(13);
    auto row = [](int columns, std::initializer_list<std::pair<int, std::string>> fields) {
        std::vector<std::string> c(static_cast<size_t>(columns));
        for (const auto& [n, v] : fields)
            c[size_t(n - 1)] = v;
        std::string line;
        for (int i = 0; i < columns; ++i)
            line += (i ? "|" : "") + c[size_t(i)];
        return line + "|^|\r\n";
    };
    auto degrees = [](double v) {
        const double a = std::fabs(v);
        return std::array<std::string, 3>{std::to_string(int(a)), std::to_string(int(a * 60) % 60),
                                          std::to_string(int(a * 3600) % 60)};
    };
    std::string antSys, amEng, facility, fmEng, dtv;
    const std::string address = listed ? std::string(520, 'A') : std::string();
    int64_t id = 1;
    for (size_t i = 0; i < am; ++i, ++id) {
        const Spot p = spot(rng);
        const auto la = degrees(p.lat), lo = degrees(p.lon);
        antSys += row(39, {{1, "ND"}, {3, std::to_string(id)}, {4, "0"}, {12, "D"}, {13, la[0]}, {14, "N"},
                           {15, la[1]}, {16, la[2]}, {17, lo[0]}, {18, "W"}, {19, lo[1]}, {20, lo[2]}, {23, "5"},
                           {27, "1"}, {28, "C"}, {35, "N"}, {39, "03/15/2010"}});
        amEng += row(5, {{2, std::to_string(id)}, {5, std::to_string(id)}});
        facility += row(30, {{1, "SPRINGFIELD"}, {2, "IL"}, {3, address}, {6, callsign(rng, p.lon).toStdString()}, {9, "US"},
                             {10, std::to_string(530 + 10 * (i % 118))}, {11, "AM"}, {15, std::to_string(id)},
                             {17, "LICEN"}});
    }
    for (size_t i = 0; i < fm; ++i, ++id) {
        const Spot p = spot(rng);
        const auto la = degrees(p.lat), lo = degrees(p.lon);
        facility += row(30, {{1, "SPRINGFIELD"}, {2, "IL"}, {3, address}, {6, callsign(rng, p.lon).toStdString()}, {9, "US"},
                             {10, std::to_string(88.1 + 0.2 * double(i % 100))}, {11, "FM"},
                             {15, std::to_string(id)}, {17, "LICEN"}});
        fmEng += row(71, {{20, "C"}, {21, std::to_string(id)}, {30, "3"}, {31, la[0]}, {32, "N"}, {33, la[1]},
                          {34, la[2]}, {35, lo[0]}, {36, "W"}, {37, lo[1]}, {38, lo[2]}, {50, "A"}, {53, "3"},
                          {63, std::to_string(201 + i % 100)}, {71, "01/01/2015"}});
    }
    for (size_t i = 0; i < tv; ++i, ++id) {
        const Spot p = spot(rng);
        auto packed = [](double v) {
            const auto d = std::fabs(v);
            const int deg = int(d), min = int(d * 60) % 60, sec = int(d * 3600) % 60;
            return std::to_string(deg * 10000 + min * 100 + sec);
        };
        const int channel = 2 + int(i % 35);
        const bool inPa = listed ? i < listed : i % 25 == 0;
        facility += row(30, {{1, "SPRINGFIELD"}, {2, inPa ? "PA" : "IL"}, {3, address},
                             {6, callsign(rng, p.lon).toStdString() + "-TV"}, {7, std::to_string(channel)},
                             {9, "US"}, {10, std::to_string(54 + 6 * channel)}, {11, "DT"},
                             {15, std::to_string(id)}, {17, "LICEN"}, {20, "DT"}, {27, "NETWORK"},
                             {29, std::to_string(channel)}});
        dtv += row(15, {{1, std::to_string(id)}, {6, "1000"}, {7, "300"}, {9, packed(p.lat)}, {10, packed(p.lon)}});
    }
    const QString part = zip + QStringLiteral(".part");
    zipFile z = zipOpen64(QFile::encodeName(part).constData(), APPEND_STATUS_CREATE);
    const std::pair<const char*, const std::string*> entries[] = {
        {"am_ant_sys.dat", &antSys}, {"am_eng_data.dat", &amEng}, {"facility.dat", &facility},
        {"fm_eng_data.dat", &fmEng}, {"dtv_channel_assignments.dat", &dtv}};
    for (const auto& [name, text] : entries) {
        zip_fileinfo zi{};
        zipOpenNewFileInZip64(z, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1);
        zipWriteInFileInZip(z, text->data(), unsigned(text->size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    QFile::rename(part, zip);
    return zip;
}

// Update FCC Files run to its end with the AM, FM and TV windows open: the
// archive comes from a local server, the worker unpacks and parses it and
// writes new station files, and the window's last tick takes the worker's
// last lines, reloads the three windows and closes. The GUI thread must not
// wait for anything of the worker at any point of it. The second figure, where
// not 0, is the number of TV stations the update lists in its window.
void UpdateReload(benchmark::State& state)
{
    const auto fm = size_t(state.range(0));
    const auto listed = size_t(state.range(1));
    const size_t am = fm / 6, tv = std::max(fm / 12, listed);
    const QString archive = fccArchive(am, fm, tv, listed);
    qm::test::HttpServer server;
    server.serveFile(QString::fromLatin1(qm::stations::kFccArchiveServerPath), archive);
    for (auto _ : state) {
        state.PauseTiming();
        App* app = freshApp(QStringLiteral("reload"));
        QFile services(qm::Paths::appDataFile(QStringLiteral("services.conf")));
        if (services.open(QIODevice::WriteOnly))
            services.write("broadcast-station-database = " + server.url().toUtf8() + "\n");
        services.close();
        qm::services::reload();
        writeFiles(am, fm, tv, 11);
        for (const char* cls : {"AMStationsWindow", "FMStationsWindow", "TVStationsWindow"})
            app->showWindow(QString::fromLatin1(cls));
        // Until every window has its list and has painted it.
        measureStall([] {}, [&] {
            return loaded(app->amStations, am) && loaded(app->fmStations, fm) && loaded(app->tvStations, tv);
        });
        auto* update = dynamic_cast<FCCUpdateWindow*>(app->showWindow(QStringLiteral("FCCUpdateWindow")));
        QPointer<FCCUpdateWindow> open(update);
        const auto before = app->fmStations.front();
        state.ResumeTiming();
        const auto r = measureStall([&] { update->PushButtonDownload->click(); },
                                    [&] {
                                        return !open && !app->fmStations.empty() && app->fmStations.front() != before
                                               && loaded(app->amStations, am) && loaded(app->tvStations, tv);
                                    },
                                    120000, 300);
        reportStall(state, r);
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(UpdateReload)
    ->Args({30000, 0})
    ->Args({300000, 0})
    ->Args({300000, 22561})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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
