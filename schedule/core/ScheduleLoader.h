#pragma once
// The schedule window's load on a worker thread: the code tables (on the
// first load), the schedule files and the rows of the list, handed to the
// window's thread in one piece, so that the window shows at once and its
// list follows when it is ready.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"
#include "schedule/core/ScheduleList.h"

#include "base/core/BackgroundLoad.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <optional>

namespace qm::sked {

// What one load asks for: the code tables to list with (none: read the
// code files), and the time and filters the rows are made for.
struct ScheduleRequest {
    std::optional<CodeTables> tables;
    int64_t currentUTC = 0;
    ListFilters filters;
};

struct ScheduleOpening {
    ScheduleLoad load;                // Failed: the load stopped on an error
    QString failure;                  // which, in words
    CodeTables tables;
    bool tablesRead = false;          // the code files were read for this load
    std::vector<ScheduleRow> rows;    // the list's rows when the load gave entries (Loaded, NotCreated)
    int64_t currentUTC = 0;           // what the rows were made for
    ListFilters filters;
};

// The whole load on the calling thread; stops as soon as it sees cancel
// set, within a step too.
ScheduleOpening openSchedule(ScheduleRequest request, const std::atomic<bool>* cancel = nullptr);

class ScheduleLoader : public QObject {
public:
    using Done = std::function<void(ScheduleOpening&)>;
    // done runs on the owner's thread with each load's result.
    explicit ScheduleLoader(Done done, QObject* parent = nullptr);

    // Starts a load. Asked while one runs, the older one stops and only the
    // newer one, which sees the files as they are now, is handed over. A load
    // that throws is handed over as Failed.
    void start(ScheduleRequest request);
    bool running() const { return load_.running(); }

private:
    Done done_;
    BackgroundLoad load_;   // stops its reads when the loader goes
};

} // namespace qm::sked
