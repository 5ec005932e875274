#include "app/ui/App.h"
#include "base/core/BackgroundLoad.h"
#include "base/net/Transfer.h"

#include <QTimer>

void qmRegisterAllWindows();

int main(int argc, char** argv)
{
    App app(argc, argv);
    qmRegisterAllWindows();
    // The open event runs once the event loop has started.
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    const int rc = app.exec();
    // Transfers still running end here, before the TLS library's exit
    // clean-up runs under them.
    qm::net::abortAllTransfers(3000);
    // Reads the closed windows told to stop end here, before the program's
    // objects go under them.
    qm::waitForBackgroundWork(3000);
    return rc;
}
