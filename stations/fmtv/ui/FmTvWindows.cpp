/*
 * Ties each station window's class name to a factory, so the application can create it by name.
 */
#include "FMStationsWindow.h"
#include "TVStationsWindow.h"
#include "app/ui/App.h"

void registerFmTvWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("FMStationsWindow"), [] { return new FMStationsWindow; });
    app->registerWindowClass(QStringLiteral("TVStationsWindow"), [] { return new TVStationsWindow; });
}
