// The schedule window opened on a season of realistic size: the working copy
// holds the shipped season's lines repeated with shifted frequencies.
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

void BM_OpenSchedule(benchmark::State& state)
{
    warmUp();
    qm::test::stallRoot(QStringLiteral("schedule"));
    ::App* app = qm::App();
    app->noUpdateCheck = true;
    const QByteArray season = qm::sked::bench::generatedSchedule(int(state.range(0)));
    {
        qm::Paths::ensureFolder(qm::Paths::appDataFolder());
        QFile f(qm::Paths::appDataFile(QStringLiteral("eibi-sked.csv")));
        if (!f.open(QIODevice::WriteOnly) || f.write(season) != season.size()) {
            state.SkipWithError("cannot write the working copy");
            return;
        }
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

} // namespace
