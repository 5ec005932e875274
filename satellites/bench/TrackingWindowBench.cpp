// The tracking window's once-a-second work (one core): a Timer1 tick with
// 300 listed satellites, and one paint of the map with a full track.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/ui/SatellliteTrackingWindow.h"

#include "base/core/Clock.h"
#include "base/core/Paths.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

using namespace qm::sat;

namespace {

// 2018-01-22 00:00 UTC: a day after the seeds' epochs.
const QDateTime kNow(QDate(2018, 1, 22), QTime(0, 0, 0), Qt::UTC);

SatellliteTrackingWindow* window()
{
    static SatellliteTrackingWindow* w = [] {
        qm::Clock::setForTest([] { return kNow; });
        qm::Paths::setTestResources(QStringLiteral(QM_RESOURCES_DIR));
        auto* win = new SatellliteTrackingWindow;
        for (QTimer* t : {win->Timer1, win->Timer2, win->Timer3})
            t->stop();
        win->data->siteSource = [] { return Site{40, -75, 0}; };
        std::vector<std::shared_ptr<KeplerClass>> models;
        for (const char* file : {"amateur.txt", "cubesat.txt", "weather.txt", "noaa.txt"}) {
            QFile f(QStringLiteral(QM_RESOURCES_DIR) + "/satellites/" + QLatin1String(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i + 2 < l.size(); i += 3) {
                auto k = std::make_shared<KeplerClass>();
                k->ParseTwoLineElement(l[i], l[i + 1], l[i + 2]);
                if (hasUsableElements(*k))
                    models.push_back(k);
            }
        }
        for (int i = 0; i < 300 && !models.empty(); ++i) {
            auto s = win->data->CreateNewSatellite(QStringLiteral("SAT %1").arg(i));
            s->kepler = std::make_shared<KeplerClass>(*models[size_t(i) % models.size()]);
            s->kepler->SetSiteParameters(40, -75, 0, 1);
            s->modes.push_back({"FM", "145.990", "437.800", "", "active"});
        }
        win->data->selectedSatNum = 0;
        win->data->ChangeSelectedSatellite(0);
        win->Timer1_Action();   // builds the rows once
        // The longest track a satellite keeps: 2,001 points over two orbits, across 180 degrees.
        SatelliteClass& sel = *win->data->satellites[0];
        sel.UpdateCurrentTrack(win->data->site(), win->data->now());
        sel.lat->assign(2001, 0);
        for (int i = 0; i < 2001; ++i) {
            const double lat = 51.6 * std::sin(i * 4 * M_PI / 2000);
            const double lon = std::fmod(i * 0.36 + 180, 360) - 180;
            (*sel.lat)[size_t(i)] = lat;
            std::memcpy(sel.mm->data() + 16 * i, &lat, 8);
            std::memcpy(sel.mm->data() + 16 * i + 8, &lon, 8);
        }
        return win;
    }();
    return w;
}

} // namespace

static void BM_Timer1Tick300Satellites(benchmark::State& state)
{
    SatellliteTrackingWindow* w = window();
    for (auto _ : state)
        w->Timer1_Action();
    state.counters["rows"] = double(w->Listbox1->topLevelItemCount());
}
BENCHMARK(BM_Timer1Tick300Satellites)->Unit(benchmark::kMillisecond);

static void BM_MapPaint(benchmark::State& state)
{
    SatellliteTrackingWindow* w = window();
    QImage canvas(632, 393, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter g(&canvas);
        w->Canvas1_Paint(g);
    }
    state.counters["trackPoints"] = double(w->data->satellites[0]->lat->size());
}
BENCHMARK(BM_MapPaint)->Unit(benchmark::kMillisecond);
