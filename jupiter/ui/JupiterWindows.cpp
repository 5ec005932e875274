#include "JupiterPredictionsWindow.h"
#include "JupiterWindow.h"
#include "app/ui/App.h"

// Registers the Jupiter window (its menu item names the class) and the
// list of upcoming events, which has one shared instance.
void registerJupiterWindows()
{
    using namespace qm::jupiter;
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("JupiterWindow"), [] { return new JupiterWindow; });
    app->registerWindowClass(QStringLiteral("JupiterPredictionsWindow"), [] { return new JupiterPredictionsWindow; });
}
