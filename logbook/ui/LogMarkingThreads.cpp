#include "LogMarkingThreads.h"

#include "LogBookWindows.h"
#include "base/core/Clock.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"

using namespace qm::logbook;

SetLoggedStationsRun::SetLoggedStationsRun(Band band) : band_(band) {}

void SetLoggedStationsRun::start()
{
    // The logbook the window has open, or its file in the Documents folder.
    const QString cls = logBookWindowClass(band_);
    QString path = qm::Paths::documentsFile(logbookFileName(band_));
    if (auto* w = qobject_cast<LogBookListWindow*>(qm::App()->existingWindow(cls)); w && w->dbSQL)
        path = w->dbSQL->path();

    using Rows = std::optional<std::vector<LoggedStationRow>>;
    read_.start<Rows>(
        [band = band_, path](const std::atomic<bool>& cancel) -> Rows {
            std::vector<LoggedStationRow> rows;
            if (!readLoggedStationRows(band, path, rows, nullptr, &cancel))
                return std::nullopt;
            return rows;
        },
        [this](Rows& rows) {
            // A failed read clears and appends nothing.
            if (rows)
                markRows(*rows);
            done_ = true;
        },
        [this](const QString&) { done_ = true; });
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
