#include "PropagationChartWindows.h"

#include "base/core/TextUtil.h"

#include "GridMapWindow.h"
#include "GridWindow.h"
#include "IdealPropPathWindow.h"
#include "PropPathWindow.h"
#include "PropTimeWindow.h"
#include "app/ui/App.h"

namespace qm::prop {

void UpdateChartWindowsFlux(const QString& fluxText)
{
    ::App* app = qm::App();
    const std::pair<const char*, bool> charts[] = {
        {"IdealPropPathWindow", app->isIdealPropPathWindowOpen},
        {"PropTimeWindow", app->isPropTimeWindowOpen},
        {"PropPathWindow", app->isPropPathWindowOpen},
    };
    for (const auto& [cls, open] : charts) {
        if (!open)
            continue;
        if (auto* w = qobject_cast<PropChartWindow*>(app->existingWindow(QString::fromLatin1(cls))))
            w->SetFluxText(fluxText);
    }
}

} // namespace qm::prop

void registerPropagationChartWindows()
{
    using namespace qm::prop;
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("PropPathWindow"), [] { return new PropPathWindow; });
    app->registerWindowClass(QStringLiteral("PropTimeWindow"), [] { return new PropTimeWindow; });
    app->registerWindowClass(QStringLiteral("IdealPropPathWindow"), [] { return new IdealPropPathWindow; });
    app->registerWindowClass(QStringLiteral("GridWindow"), [] { return new GridWindow; });
    app->registerWindowClass(QStringLiteral("GridMapWindow"), [] { return new GridMapWindow; });
    // The current-conditions window announces each new flux; the open charts take it.
    static bool fluxConnected = false;
    if (!fluxConnected) {
        fluxConnected = true;
        QObject::connect(app, &App::solarFluxPushed, app,
                         [](double flux) { UpdateChartWindowsFlux(qm::numText(flux)); });
    }
}
