#include "satellites/ui/SatelliteWindows.h"

#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/ui/SatelliteSettingsWindow.h"
#include "satellites/ui/SatellitesToTrackWindow.h"
#include "satellites/ui/SatellliteTrackingWindow.h"
#include "satellites/ui/WindowUpcomingPasses.h"

#include "app/ui/App.h"
#include "app/ui/QmWindow.h"

namespace qm::sat {

SatelliteTrackingData* trackingData()
{
    ::App* app = qm::App();
    if (!app)
        return nullptr;
    QmWindow* w = app->sharedWindow(QStringLiteral("SatellliteTrackingWindow"));
    return w ? w->findChild<SatelliteTrackingData*>() : nullptr;
}

void MakeUpcomingPassesWindow(const SatelliteTrackingData& data, const std::shared_ptr<SatelliteClass>& satellite)
{
    if (!satellite || !satellite->kepler)
        return;
    auto* w = qobject_cast<WindowUpcomingPasses*>(qm::App()->newWindow(QStringLiteral("WindowUpcomingPasses")));
    if (!w)
        return;
    auto copy = std::make_shared<KeplerClass>();
    data.CopyKepler(*satellite->kepler, *copy);
    w->siteSource = data.siteSource;
    w->init(copy, satellite->name);
}

} // namespace qm::sat

void registerSatelliteWindows()
{
    using namespace qm::sat;
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("SatellliteTrackingWindow"), [] { return new SatellliteTrackingWindow; });
    app->registerWindowClass(QStringLiteral("SatelliteSettingsWindow"), [] { return new SatelliteSettingsWindow; });
    app->registerWindowClass(QStringLiteral("SatellitesToTrackWindow"), [] { return new SatellitesToTrackWindow; });
    app->registerWindowClass(QStringLiteral("WindowUpcomingPasses"), [] { return new WindowUpcomingPasses; });
}
