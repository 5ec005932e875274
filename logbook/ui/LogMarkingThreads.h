#pragma once
// The marking runs of logged stations. A worker reads the logbook through a
// read-only connection of its own; the marking of App.amStations or
// App.fmStations, which the station windows draw, then runs on the GUI
// thread. done is set on every way out, a failed read included.
#include "logbook/core/LogMarking.h"
#include "logbook/core/MarkingGate.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

class SetLoggedStationsRun : public qm::logbook::MarkingRun {
public:
    explicit SetLoggedStationsRun(qm::logbook::Band band);
    ~SetLoggedStationsRun() override;   // stops the worker and waits for it

    void start() override;
    bool done() const override { return state_->done.load(); }

protected:
    // The GUI-thread step: marks the application's station list from the rows.
    virtual void markRows(const std::vector<qm::logbook::LoggedStationRow>& rows) = 0;

private:
    // The worker's body: reads the rows and hands them to the GUI thread.
    void Event_Run(const QString& path);

    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
    };
    qm::logbook::Band band_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<QObject> context_;   // receives the rows on the GUI thread
    std::thread worker_;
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
