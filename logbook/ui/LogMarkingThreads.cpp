#include "LogMarkingThreads.h"

#include "LogBookWindows.h"
#include "base/core/Clock.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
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
    const QString cls = logBookWindowClass(band_);
    QString path = qm::Paths::documentsFile(logbookFileName(band_));
    if (auto* w = qobject_cast<LogBookListWindow*>(qm::App()->existingWindow(cls)); w && w->dbSQL)
        path = w->dbSQL->path();

    context_ = std::make_unique<QObject>();
    worker_ = std::thread([this, path] { Event_Run(path); });
}

void SetLoggedStationsRun::Event_Run(const QString& path)
{
    auto rows = std::make_shared<std::vector<LoggedStationRow>>();
    if (!readLoggedStationRows(band_, path, *rows) || state_->cancel) {
        state_->done = true;   // nothing is cleared or appended
        return;
    }
    // A run deleted before the GUI thread takes this drops it with its context.
    std::shared_ptr<State> state = state_;
    QMetaObject::invokeMethod(
        context_.get(),
        [this, state, rows] {
            markRows(*rows);
            state->done = true;
        },
        Qt::QueuedConnection);
}

void SetLoggedMediumwaveThread::markRows(const std::vector<LoggedStationRow>& rows)
{
    if (::App* app = qm::App())
        markLoggedStations(app->amStations, rows);
}

void SetLoggedFmThread::markRows(const std::vector<LoggedStationRow>& rows)
{
    if (::App* app = qm::App())
        markLoggedStations(app->fmStations, rows, qm::momentOf(qm::Clock::nowLocal()));
}
