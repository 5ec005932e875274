#pragma once
// The marking of logged stations (AM stations from the mediumwave logbook,
// FM stations from the FM logbook) runs on a worker that reads the logbook
// through its own connection. A logbook window holds at most one run: a
// request while one is held is dropped, and the window's one-second tick
// lets go of a run that has finished.
#include "LogBand.h"

#include <functional>
#include <memory>

namespace qm::logbook {

class MarkingRun {
public:
    virtual ~MarkingRun() = default;   // stops a run still going
    virtual void start() = 0;
    virtual bool done() const = 0;     // set by the run when it ends, whatever the outcome
};

using MarkingRunFactory = std::function<std::unique_ptr<MarkingRun>()>;

// The marking runs of a band (SetLoggedMediumwaveThread, SetLoggedFmThread);
// until one is set, a request starts nothing.
void setMarkingRunFactory(Band band, MarkingRunFactory factory);
const MarkingRunFactory& markingRunFactory(Band band);

class MarkingGate {
public:
    explicit MarkingGate(Band band) : band_(band) {}
    // Starts a run unless one is held; true when one was started.
    bool request();
    // Lets go of a held run that has set done.
    void tick();
    MarkingRun* held() const { return run_.get(); }

private:
    Band band_;
    std::unique_ptr<MarkingRun> run_;
};

} // namespace qm::logbook
