#include "LogMarkingThreads.h"

#include "LogBookWindows.h"
#include "app/core/Clock.h"
#include "app/core/Moment.h"
#include "app/core/Paths.h"
#include "app/ui/App.h"

using namespace qm::logbook;

SetLoggedStationsRun::SetLoggedStationsRun(Band band) : band_(band) {}

SetLoggedStationsRun::~SetLoggedStationsRun()
{
    state_->cancel = true;
    if (worker_.joinable())
        worker_.join();
    // Deleting the context drops a hand-over still queued for it.
    context_.reset();
}

void SetLoggedStationsRun::start()
{
    // The logbook the window has open, or its file in the Documents folder.
    const QString cls = band_ == Band::Fm ? QStringLiteral("LogBookFmWindow") : QStringLiteral("LogBookMediumwaveWindow");
    QString path = qm::Paths::documentsFile(logbookFileName(band_));
    if (auto* w = qobject_cast<LogBookListWindow*>(qm::App()->existingWindow(cls)); w && w->dbSQL)
        path = w->dbSQL->path();

    context_ = std::make_unique<QObject>();
    QObject* context = context_.get();
    std::shared_ptr<State> state = state_;
    const Band band = band_;
    worker_ = std::thread([this, state, band, path, context] {
        auto rows = std::make_shared<std::vector<LoggedStationRow>>();
        if (!readLoggedStationRows(band, path, *rows) || state->cancel) {
            state->done = true;   // nothing is cleared or appended
            return;
        }
        QMetaObject::invokeMethod(
            context,
            [this, state, rows] {
                FindLoggedStations(*rows);
                state->done = true;
            },
            Qt::QueuedConnection);
    });
}

void SetLoggedMediumwaveThread::FindLoggedStations(const std::vector<LoggedStationRow>& rows)
{
    if (::App* app = qm::App())
        markLoggedStations(app->amStations, rows);
}

void SetLoggedFmThread::FindLoggedStations(const std::vector<LoggedStationRow>& rows)
{
    if (::App* app = qm::App())
        markLoggedStations(app->fmStations, rows, qm::momentOf(qm::Clock::nowLocal()));
}
