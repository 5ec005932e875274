#include "PropagationMapWindows.h"

#include "MUFCalcWindow.h"
#include "MufMapWindow.h"
#include "PacketPropMapWindow.h"
#include "app/ui/App.h"

void registerPropagationMapWindows()
{
    using namespace qm::prop;
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("MufMapWindow"), [] { return new MufMapWindow; });
    app->registerWindowClass(QStringLiteral("MUFCalcWindow"), [] { return new MUFCalcWindow; });
    app->registerWindowClass(QStringLiteral("PacketPropMapWindow"), [] { return new PacketPropMapWindow; });
    // No menu item shows the packet path map: the action and the start-up restore do.
    app->registerMenuHandler(QStringLiteral("WindowsVHFPacketPropagationMap"),
                             [app] { return app->_WindowsVHFPacketPropagationMap_Action(); });
}

bool App::_WindowsVHFPacketPropagationMap_Action()
{
    showWindow(QStringLiteral("PacketPropMapWindow"));
    return true;
}
