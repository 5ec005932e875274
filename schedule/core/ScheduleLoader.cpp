#include "ScheduleLoader.h"

#include <QMetaObject>
#include <QPointer>

namespace qm::sked {

ScheduleOpening openSchedule(ScheduleRequest request, const std::atomic<bool>* cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    ScheduleOpening o;
    o.currentUTC = request.currentUTC;
    o.filters = request.filters;
    if (request.tables) {
        o.tables = std::move(*request.tables);
    } else {
        o.tables.ParseCodeFiles();
        o.tablesRead = true;
    }
    if (cancelled())
        return o;
    o.load = loadSchedule();
    if (cancelled() || o.load.result != ScheduleLoad::Loaded)
        return o;
    o.rows = allRows(o.load.entries, o.tables, o.currentUTC, o.filters);
    return o;
}

ScheduleLoader::ScheduleLoader(Done done, QObject* parent) : QObject(parent), done_(std::move(done)) {}

ScheduleLoader::~ScheduleLoader()
{
    if (cancel_)
        cancel_->store(true);
    if (thread_.joinable())
        thread_.join();
}

void ScheduleLoader::start(ScheduleRequest request)
{
    if (running_) {
        next_ = std::move(request);
        return;
    }
    launch(std::move(request));
}

void ScheduleLoader::launch(ScheduleRequest request)
{
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    QPointer<ScheduleLoader> self(this);
    thread_ = std::thread([self, cancel = cancel_, request = std::move(request)]() mutable {
        auto opening = std::make_shared<ScheduleOpening>(openSchedule(std::move(request), cancel.get()));
        if (cancel->load())
            return;
        // The owner waits for this thread before it goes, so it is alive here.
        QMetaObject::invokeMethod(
            self.data(),
            [self, opening] {
                if (self)
                    self->finished(opening);
            },
            Qt::QueuedConnection);
    });
}

void ScheduleLoader::finished(const std::shared_ptr<ScheduleOpening>& opening)
{
    running_ = false;
    if (next_) {
        ScheduleRequest again = std::move(*next_);
        next_.reset();
        launch(std::move(again));
        return;
    }
    if (done_)
        done_(*opening);
}

} // namespace qm::sked
