#include "VolmetWindows.h"

#include "CbScannerWindow.h"
#include "VolmetWindow.h"
#include "WindowNoaaWeatherRadio.h"
#include "app/ui/App.h"

void registerVolmetWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("VolmetWindow"), [] { return new qm::volmet::VolmetWindow; });
    app->registerWindowClass(QStringLiteral("WindowNoaaWeatherRadio"),
                             [] { return new qm::volmet::WindowNoaaWeatherRadio; });
    // Reached only by class name (tests and the spectrum dispatch): no menu
    // item or window opens it.
    app->registerWindowClass(QStringLiteral("CbScannerWindow"), [] { return new qm::volmet::CbScannerWindow; });
}
