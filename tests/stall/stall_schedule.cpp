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

// Writes a working copy of n entry lines; false when it cannot.
bool writeSeason(int n)
{
    const QByteArray season = qm::sked::bench::generatedSchedule(n);
    qm::Paths::ensureFolder(qm::Paths::appDataFolder());
    QFile f(qm::Paths::appDataFile(QStringLiteral("eibi-sked.csv")));
    return f.open(QIODevice::WriteOnly) && f.write(season) == season.size();
}

void BM_OpenSchedule(benchmark::State& state)
{
    warmUp();
    qm::test::stallRoot(QStringLiteral("schedule"));
    ::App* app = qm::App();
    app->noUpdateCheck = true;
    if (!writeSeason(int(state.range(0)))) {
        state.SkipWithError("cannot write the working copy");
        return;
    }
    for (auto _ : state) {
        EIBIWIndow* w = nullptr;
        const auto r = qm::test::measureStall(
            [&] { w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow"))); },
            [&] { return w && w->listModel->rowCount() > 0; });
        qm::test::reportStall(state, r);
        state.counters["rows"] = w ? w->listModel->rowCount() : 0;
        if (w)
            closeNow(w);
    }
}
BENCHMARK(BM_OpenSchedule)->Arg(12274)->Arg(16102)->Iterations(3)->Unit(benchmark::kMillisecond);

// The schedule window closed, or the program quit, while the window still
// reads its working copy: the GUI thread must not wait for the reader.
void leaveDuringLoad(benchmark::State& state, bool quit)
{
    warmUp();
    qm::test::stallRoot(QStringLiteral("schedule-leave"));
    ::App* app = qm::App();
    app->noUpdateCheck = true;
    if (!writeSeason(int(state.range(0)))) {
        state.SkipWithError("cannot write the working copy");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow")));
        // Well into the load, which takes some hundred milliseconds.
        qm::test::measureStall([] {}, {}, 1000, 60);
        if (!w || !w->scheduleLoading()) {
            state.SkipWithError("the load ended before the window went");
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
