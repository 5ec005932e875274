#include "LogDetailsWindows.h"
#include "LogMarkingThreads.h"
#include "LogbookSearchWindows.h"
#include "app/ui/App.h"

using namespace qm::logbook;

void registerLogEditorWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("LogDetailsWindow"), [] { return new LogDetailsWindow; });
    app->registerWindowClass(QStringLiteral("LogMediumwaveDetailsWindow"), [] { return new LogMediumwaveDetailsWindow; });
    app->registerWindowClass(QStringLiteral("LogFmDetailsWindow"), [] { return new LogFmDetailsWindow; });
    app->registerWindowClass(QStringLiteral("LogbookSearchWindow"), [] { return new LogbookSearchWindow; });
    app->registerWindowClass(QStringLiteral("LogbookMediumwaveSearchWindow"),
                             [] { return new LogbookMediumwaveSearchWindow; });
    app->registerWindowClass(QStringLiteral("LogbookFmSearchWindow"), [] { return new LogbookFmSearchWindow; });
    setMarkingRunFactory(Band::Mediumwave, [] { return std::make_unique<SetLoggedMediumwaveThread>(); });
    setMarkingRunFactory(Band::Fm, [] { return std::make_unique<SetLoggedFmThread>(); });
}
