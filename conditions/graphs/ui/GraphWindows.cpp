#include "GraphWindows.h"

#include "app/ui/App.h"
#include "conditions/graphs/ui/ChartWindows.h"
#include "conditions/graphs/ui/PlotWindows.h"

void registerGraphWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("WindowXrayFlux"), [] { return new WindowXrayFlux; });
    app->registerWindowClass(QStringLiteral("WindowSolarFlux"), [] { return new WindowSolarFlux; });
    app->registerWindowClass(QStringLiteral("KIndexWindow"), [] { return new KIndexWindow; });
    app->registerWindowClass(QStringLiteral("ACEGraphWindow"), [] { return new ACEGraphWindow; });
    app->registerWindowClass(QStringLiteral("ProtonGraphWindow"), [] { return new ProtonGraphWindow; });
    app->registerWindowClass(QStringLiteral("ElectronGraphWindow"), [] { return new ElectronGraphWindow; });
    app->registerWindowClass(QStringLiteral("PlanetaryKpWindow"), [] { return new PlanetaryKpWindow; });
    app->registerWindowClass(QStringLiteral("WindowGeospace"), [] { return new WindowGeospace; });
}
