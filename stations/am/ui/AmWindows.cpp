/*
 * Registers factories for three AM windows with the app, under the names other code uses to ask
 * for them.
 */
#include "AMStationsWindow.h"
#include "WindowAMBC.h"
#include "WindowFccTis.h"
#include "app/ui/App.h"

void registerAmWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("WindowFccTis"), [] { return new WindowFccTis; });
    app->registerWindowClass(QStringLiteral("AMStationsWindow"), [] { return new AMStationsWindow; });
    app->registerWindowClass(QStringLiteral("WindowAMBC"), [] { return new WindowAMBC; });
}
