/*
 * Registers a maker for each of the two cluster windows under its class name, by which the
 * application then creates them.
 */
#include "cluster/ui/ClusterWindows.h"

#include "app/ui/App.h"
#include "cluster/ui/DXClusterSelectWindow.h"
#include "cluster/ui/DxClusterWindow.h"

void registerClusterWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("DXClusterSelectWindow"), [] { return new DXClusterSelectWindow; });
    app->registerWindowClass(QStringLiteral("DxClusterWindow"), [] { return new DxClusterWindow; });
}
