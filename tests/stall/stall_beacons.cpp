// The beacon and VOLMET windows' first openings: the VOLMET window with its
// shipped schedules, the NDB list with a usual signal list (20,000 beacons,
// 2,000 logs) and with ten times that, spread over the band: at 200,000 the
// list at 300 kHz holds about 850 beacons and the call search about 1,600.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "stations/beacons/bench/BenchBeacons.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

using qm::test::measureStall;
using qm::test::reportStall;
using qm::test::stallRoot;

void fillBeacons(int count, int logs)
{
    ::App* app = qm::App();
    app->NDBs = qm::ndb::bench::generatedBeacons(count);
    app->ndbLogs = qm::ndb::bench::generatedLogs(app->NDBs, logs, logs);
}

void closeWindow(const QString& className)
{
    if (QmWindow* w = qm::App()->existingWindow(className)) {
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The program has shown windows before: what any first window pays (fonts,
// style, menu bar) is paid here, outside the measure.
// A bare window of the same size with a short list: the floor under every
// opening on this machine.
qm::test::StallResult openBareWindow()
{
    auto* w = new QmWindow(QStringLiteral("Bare"), -1, QString());
    auto* list = new QTreeWidget(w);
    list->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b")});
    for (int i = 0; i < 50; ++i)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i), QStringLiteral("row")}));
    w->setCentralWidget(list);
    w->resize(950, 400);
    const auto r = measureStall([w] { w->show(); });
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

void warmUp()
{
    static bool done = false;
    if (!done)
        openBareWindow();
    done = true;
}

// Opens the window as the Windows menu does; done once its list is shown.
void openFirst(benchmark::State& state, const QString& className)
{
    warmUp();
    for (auto _ : state) {
        state.PauseTiming();
        closeWindow(className);
        state.ResumeTiming();
        QmWindow* w = nullptr;
        const auto r = measureStall([&] { w = qm::App()->showWindow(className); },
                                    [&] {
                                        auto* list = w ? w->findChild<QTreeView*>() : nullptr;
                                        return list && list->isVisible() && list->model()->rowCount() > 0;
                                    });
        reportStall(state, r);
    }
    closeWindow(className);
}

void BM_OpenBareWindow(benchmark::State& state)
{
    warmUp();
    for (auto _ : state)
        reportStall(state, openBareWindow());
}
BENCHMARK(BM_OpenBareWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenVolmet(benchmark::State& state)
{
    stallRoot(QStringLiteral("volmet"));
    openFirst(state, QStringLiteral("VolmetWindow"));
}
BENCHMARK(BM_OpenVolmet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenNdbList(benchmark::State& state)
{
    stallRoot(QStringLiteral("ndb"));
    fillBeacons(int(state.range(0)), int(state.range(0) / 10));
    openFirst(state, QStringLiteral("NDBWindow"));
    fillBeacons(0, 0);
}
BENCHMARK(BM_OpenNdbList)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// The NDB log list opened over a usual number of logs and ten times that.
void BM_OpenNdbLogs(benchmark::State& state)
{
    stallRoot(QStringLiteral("ndblogs"));
    fillBeacons(20000, int(state.range(0)));
    openFirst(state, QStringLiteral("NDBLogsWindow"));
    fillBeacons(0, 0);
}
BENCHMARK(BM_OpenNdbLogs)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
