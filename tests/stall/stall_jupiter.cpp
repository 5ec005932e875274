// Jupiter's "Calculate" over the longest period the window takes, with every
// probability qualifying: about one event a day, all listed at the end.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "jupiter/ui/JupiterWindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

void BM_JupiterCalculate(benchmark::State& state)
{
    qm::test::stallRoot(QStringLiteral("jupiter"));
    ::App* app = qm::App();
    app->myLat = 40;
    app->myLong = -75.5;
    auto* w = qobject_cast<qm::jupiter::JupiterWindow*>(app->showWindow(QStringLiteral("JupiterWindow")));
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
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_JupiterCalculate)->Arg(36500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
