/*
 * Hands the app a factory under each of two window class names; each call of a factory makes a new
 * window.
 */
#include "VhfUhfWindows.h"

#include "FCCVhfUhfUpdateWindow.h"
#include "VhfUhfWindow.h"
#include "app/ui/App.h"

void registerVhfUhfWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("VhfUhfWindow"), [] { return new qm::vhfuhf::VhfUhfWindow; });
    app->registerWindowClass(QStringLiteral("FCCVhfUhfUpdateWindow"),
                             [] { return new qm::vhfuhf::FCCVhfUhfUpdateWindow; });
}
