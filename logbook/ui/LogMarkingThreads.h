#pragma once
// The marking runs of logged stations. A worker reads the logbook through a
// read-only connection of its own; the marking of App.amStations or
// App.fmStations, which the station windows draw, then runs on the GUI
// thread. done is set on every way out: a read that failed, or threw,
// marks nothing.
#include "base/core/BackgroundLoad.h"
#include "logbook/core/LogMarking.h"
#include "logbook/core/MarkingGate.h"

#include <optional>

class SetLoggedStationsRun : public qm::logbook::MarkingRun {
public:
    explicit SetLoggedStationsRun(qm::logbook::Band band);

    void start() override;
    bool done() const override { return done_; }

protected:
    // The GUI-thread step: marks the application's station list from the rows.
    virtual void markRows(const std::vector<qm::logbook::LoggedStationRow>& rows) = 0;

private:
    qm::logbook::Band band_;
    bool done_ = false;
    qm::BackgroundLoad read_;   // stops its read when the run goes
};

class SetLoggedMediumwaveThread : public SetLoggedStationsRun {
public:
    SetLoggedMediumwaveThread() : SetLoggedStationsRun(qm::logbook::Band::Mediumwave) {}
protected:
    void markRows(const std::vector<qm::logbook::LoggedStationRow>& rows) override;
};

class SetLoggedFmThread : public SetLoggedStationsRun {
public:
    SetLoggedFmThread() : SetLoggedStationsRun(qm::logbook::Band::Fm) {}
protected:
    void markRows(const std::vector<qm::logbook::LoggedStationRow>& rows) override;
};
