#include "app/ui/App.h"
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
    // One wait, with one bound: transfers still running are told to stop,
    // and they and the reads the closed windows told to stop end here, before
    // the program's objects and the TLS library's exit clean-up go under them.
    qm::net::abortAllTransfersAtExit(3000);
    return rc;
}
