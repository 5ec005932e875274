#include "Registration.h"
#include "IonosondesWindow.h"
#include "MapWindow.h"

#include "app/ui/App.h"

void registerIonosphereWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("DLayerWindow"), [] { return new DLayerWindow; });
    app->registerWindowClass(QStringLiteral("AuroraMapsWindow"), [] { return new AuroraMapsWindow; });
    app->registerWindowClass(QStringLiteral("IonosondesWindow"), [] { return new IonosondesWindow; });
}
