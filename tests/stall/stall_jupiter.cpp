// Jupiter's "Calculate" over the longest period the window takes, with every
// probability qualifying: about one event a day, all listed at the end.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "jupiter/core/JupiterSearch.h"
#include "jupiter/ui/JupiterPredictionsWindow.h"
#include "jupiter/ui/JupiterWindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Opens the Jupiter window and lets its first paints pass, so that they are
// not counted against the action measured next.
qm::jupiter::JupiterWindow* jupiterWindowSettled()
{
    ::App* app = qm::App();
    app->myLat = 40;
    app->myLong = -75.5;
    auto* w = qobject_cast<qm::jupiter::JupiterWindow*>(app->showWindow(QStringLiteral("JupiterWindow")));
    qm::test::measureStall([] {}, {}, 1000, 300);
    return w;
}

// No window may outlive the run: the application goes first at exit.
void closeJupiterWindows()
{
    for (const char* name : {"JupiterPredictionsWindow", "JupiterWindow"})
        if (QWidget* w = qm::App()->existingWindow(QString::fromLatin1(name)))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_JupiterCalculate(benchmark::State& state)
{
    qm::test::stallRoot(QStringLiteral("jupiter"));
    ::App* app = qm::App();
    auto* w = jupiterWindowSettled();
    if (!w) {
        state.SkipWithError("no Jupiter window");
        return;
    }
    for (auto _ : state) {
        if (QWidget* list = app->existingWindow(QStringLiteral("JupiterPredictionsWindow"))) {
            list->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        w->TextFieldMinProb->setText(QStringLiteral("0"));
        w->TextFieldMinAlt->setText(QStringLiteral("5"));
        w->TextFieldDaysOut->setText(QString::number(state.range(0)));
        const auto r = qm::test::measureStall([&] { w->PushButtonCalcUpcoming->click(); },
                                              [&] {
                                                  return !w->searchRunning()
                                                         && app->existingWindow(
                                                             QStringLiteral("JupiterPredictionsWindow"));
                                              },
                                              30 * 60 * 1000);
        qm::test::reportStall(state, r);
    }
    closeJupiterWindows();
}
BENCHMARK(BM_JupiterCalculate)->Arg(36500)->Iterations(1)->Unit(benchmark::kMillisecond);

// The list step alone: a century's events (one a day) handed to a new
// predictions window, as the search's end does.
void BM_JupiterListFilled(benchmark::State& state)
{
    qm::test::stallRoot(QStringLiteral("jupiter-list"));
    ::App* app = qm::App();
    jupiterWindowSettled();
    QStringList lines;
    std::vector<double> times;
    const QDateTime start(QDate(2025, 1, 1), QTime(3, 0), Qt::UTC);
    for (int d = 0; d < state.range(0); ++d) {
        const QDateTime a = start.addDays(d), b = a.addSecs(5 * 3600);
        lines << qm::jupiter::eventLine(a, 0, 5, b, 0, 4);
        times.push_back((a.toSecsSinceEpoch() + b.toSecsSinceEpoch()) / 2.0);
    }
    for (auto _ : state) {
        if (QWidget* list = app->existingWindow(QStringLiteral("JupiterPredictionsWindow"))) {
            list->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const auto r = qm::test::measureStall([&] {
            auto* w = qobject_cast<qm::jupiter::JupiterPredictionsWindow*>(
                app->showWindow(QStringLiteral("JupiterPredictionsWindow")));
            if (w)
                w->init(lines, times);
        });
        qm::test::reportStall(state, r);
    }
    closeJupiterWindows();
}
BENCHMARK(BM_JupiterListFilled)->Arg(36500)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
