#pragma once
// The schedule window's load on a worker thread: the code tables (on the
// first load), the schedule files and the rows of the list, handed to the
// window's thread in one piece, so that the window shows at once and its
// list follows when it is ready.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"
#include "schedule/core/ScheduleList.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace qm::sked {

// What one load asks for: the code tables to list with (none: read the
// code files), and the time and filters the rows are made for.
struct ScheduleRequest {
    std::optional<CodeTables> tables;
    int64_t currentUTC = 0;
    ListFilters filters;
};

struct ScheduleOpening {
    ScheduleLoad load;
    CodeTables tables;
    bool tablesRead = false;          // the code files were read for this load
    std::vector<ScheduleRow> rows;    // the list's rows when the load succeeded
    int64_t currentUTC = 0;           // what the rows were made for
    ListFilters filters;
};

// The whole load on the calling thread; stops between its steps when
// cancel is set.
ScheduleOpening openSchedule(ScheduleRequest request, const std::atomic<bool>* cancel = nullptr);

class ScheduleLoader : public QObject {
public:
    using Done = std::function<void(ScheduleOpening&)>;
    // done runs on the owner's thread with each load's result.
    explicit ScheduleLoader(Done done, QObject* parent = nullptr);
    // Cancels a running load and waits for it.
    ~ScheduleLoader() override;

    // Starts a load. Asked while one runs, it starts when that one ends,
    // whose result is then dropped: the files may have changed since.
    void start(ScheduleRequest request);
    bool running() const { return running_; }

private:
    void launch(ScheduleRequest request);
    void finished(const std::shared_ptr<ScheduleOpening>& opening);

    Done done_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::optional<ScheduleRequest> next_;
    bool running_ = false;
};

} // namespace qm::sked
