// The beacon and VOLMET windows' first openings: the VOLMET window with its
// shipped schedules, the NDB list with a usual signal list (20,000 beacons,
// 2,000 logs) and with ten times that.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "stations/beacons/core/Beacons.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

using qm::test::measureStall;
using qm::test::reportStall;
using qm::test::stallRoot;

// Beacons spread over the beacon band, several on each whole kHz.
void fillBeacons(int count, int logs)
{
    ::App* app = qm::App();
    app->NDBs.clear();
    app->ndbLogs.clear();
    for (int i = 0; i < count; ++i) {
        auto b = std::make_shared<NDBClass>();
        b->ID = QStringLiteral("B%1").arg(i, 5, 36, QLatin1Char('0')).toUpper();
        b->khz = 190 + (i % 3000) * 0.5 + (i / 3000 % 4) * 0.1;
        b->state = QStringLiteral("ON");
        b->itu = QStringLiteral("CAN");
        const char grid[7] = {char('C' + i % 6), char('L' + i % 4), char('0' + i % 10), char('0' + (i / 10) % 10),
                              char('a' + i % 24), char('a' + (i / 24) % 24), 0};
        b->gridSquare = QString::fromLatin1(grid);
        b->qth = QStringLiteral("Somewhere %1").arg(i);
        b->heardIn = QStringLiteral("ON QC NY");
        b->power = 25;
        app->NDBs.push_back(b);
    }
    for (int i = 0; i < logs; ++i) {
        const NDBClass& b = *app->NDBs[size_t((i * 7919) % count)];
        auto l = std::make_shared<NDBLogClass>();
        l->id = b.ID;
        l->khz = b.khz;
        l->state = b.state;
        l->itu = b.itu;
        l->timestamp = 3788166840.0 + i * 3600.0;
        app->ndbLogs.push_back(l);
    }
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
