#include "GraylineWindows.h"

#include "GraylineWindow.h"
#include "WindowAzimuthal.h"
#include "app/ui/App.h"

void registerGraylineWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("GraylineWindow"), [] { return new qm::prop::GraylineWindow; });
    app->registerWindowClass(QStringLiteral("WindowAzimuthal"), [] { return new qm::prop::WindowAzimuthal; });
}
