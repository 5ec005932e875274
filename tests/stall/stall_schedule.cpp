// The schedule window opened on a season of realistic size, and closed or
// quit while it reads a season of ten times that: the working copy holds
// the shipped season's lines repeated with shifted frequencies.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "schedule/bench/BenchSchedule.h"
#include "schedule/ui/EIBIWIndow.h"
#include "schedule/ui/ScheduleListModel.h"

#include <QCoreApplication>
#include <QFile>

namespace {

void closeNow(QWidget* w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first window of a run pays for the style and the fonts, which the
// program's first window has paid for long before the schedule opens.
void warmUp()
{
    QWidget plain;
    plain.show();
    qm::test::measureStall([] {}, {}, 1000, 300);
}

// A fresh program folder whose working copy holds n entry lines; nothing
// when it cannot be written (the run is then skipped).
::App* withSeason(benchmark::State& state, const QString& folder)
{
    warmUp();
    qm::test::stallRoot(folder);
    ::App* app = qm::App();
    app->noUpdateCheck = true;
    const QByteArray season = qm::sked::bench::generatedSchedule(int(state.range(0)));
    qm::Paths::ensureFolder(qm::Paths::appDataFolder());
    QFile f(qm::Paths::appDataFile(QStringLiteral("eibi-sked.csv")));
    if (!f.open(QIODevice::WriteOnly) || f.write(season) != season.size()) {
        state.SkipWithError("cannot write the working copy");
        return nullptr;
    }
    return app;
}

// Opens the window and waits until it lists the schedule; the result of
// the stall meter.
qm::test::StallResult openAndList(::App* app, EIBIWIndow*& w)
{
    return qm::test::measureStall(
        [&] { w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow"))); },
        [&] { return w && w->listModel->rowCount() > 0; });
}

void BM_OpenSchedule(benchmark::State& state)
{
    ::App* app = withSeason(state, QStringLiteral("schedule"));
    if (!app)
        return;
    for (auto _ : state) {
        EIBIWIndow* w = nullptr;
        qm::test::reportStall(state, openAndList(app, w));
        state.counters["rows"] = w ? w->listModel->rowCount() : 0;
        if (w)
            closeNow(w);
    }
}
BENCHMARK(BM_OpenSchedule)->Arg(12274)->Arg(16102)->Iterations(3)->Unit(benchmark::kMillisecond);

// The schedule window closed, or the program quit, well into the reading
// of its working copy: the GUI thread must not wait for the reader.
void leaveDuringLoad(benchmark::State& state, bool quit)
{
    ::App* app = withSeason(state, QStringLiteral("schedule-leave"));
    if (!app)
        return;
    EIBIWIndow* w = nullptr;
    // The first load of a run reads what later ones find in the cache.
    openAndList(app, w);
    if (w)
        closeNow(w);
    for (auto _ : state) {
        state.PauseTiming();
        // How long a whole load takes on this machine now.
        const auto whole = openAndList(app, w);
        if (w)
            closeNow(w);
        w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow")));
        qm::test::measureStall([] {}, {}, 60000, int(whole.totalMs * 0.4));
        if (!w || !w->scheduleLoading()) {
            state.SkipWithError("the load ended before the window went");
            if (w)
                closeNow(w);
            return;
        }
        state.ResumeTiming();
        const auto r = qm::test::measureStall([&] {
            if (quit)
                app->_FileQuit_Action();
            else
                w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        qm::test::reportStall(state, r);
    }
}
void BM_CloseScheduleDuringLoad(benchmark::State& state) { leaveDuringLoad(state, false); }
void BM_QuitDuringScheduleLoad(benchmark::State& state) { leaveDuringLoad(state, true); }
BENCHMARK(BM_CloseScheduleDuringLoad)->Arg(195000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuitDuringScheduleLoad)->Arg(195000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
