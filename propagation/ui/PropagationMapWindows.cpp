#include "PropagationMapWindows.h"

#include "MUFCalcWindow.h"
#include "MufMapWindow.h"
#include "app/ui/App.h"

void registerPropagationMapWindows()
{
    using namespace qm::prop;
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("MufMapWindow"), [] { return new MufMapWindow; });
    app->registerWindowClass(QStringLiteral("MUFCalcWindow"), [] { return new MUFCalcWindow; });
}
