/*
 * Reads the code tables and the schedule, builds the list rows from both, and delivers it all to
 * one callback. The steps depend on each other in that order, and cancel is checked between them.
 */
#include "ScheduleLoader.h"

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
    o.load = loadSchedule(cancel);
    // NotCreated still brings entries to list; other results go back without rows.
    if (cancelled() || (o.load.result != ScheduleLoad::Loaded && o.load.result != ScheduleLoad::NotCreated))
        return o;
    o.rows = allRows(o.load.entries, o.tables, o.currentUTC, o.filters, cancel);
    return o;
}

ScheduleLoader::ScheduleLoader(Done done, QObject* parent) : QObject(parent), done_(std::move(done)) {}

void ScheduleLoader::start(ScheduleRequest request)
{
    // The lambda is not mutable, so openSchedule gets a copy of the request and moves the tables
    // out of that copy.
    load_.start<ScheduleOpening>(
        [request = std::move(request)](const std::atomic<bool>& cancel) { return openSchedule(request, &cancel); },
        [this](ScheduleOpening& opening) {
            if (done_)
                done_(opening);
        },
        [this](const QString& why) {
            ScheduleOpening failed;
            failed.load.result = ScheduleLoad::Failed;
            failed.failure = why;
            if (done_)
                done_(failed);
        });
}

} // namespace qm::sked
