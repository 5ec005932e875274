#pragma once
// The background pass search over the tracking window's satellites. A real
// thread working on private copies of the element sets: it never touches the
// satellites themselves. Each finished search is handed whole to deliver()
// (the owner queues it to the GUI thread); the owner's list is never shared.
//
//     CalcPassesThreadClass t;
//     t.setModels(copies, updateDates);        // one entry per satellite index
//     t.deliver = [&](int index, std::shared_ptr<PassesClass> p) { ... };
//     t.start();  ...  t.stop();               // stop() waits for the thread
//
// After each satellite it sleeps 250 ms during the first cycle through the
// list and 5000 ms afterwards; a search is checked for the stop flag between
// samples, so stop() returns within a few milliseconds. An error in one
// satellite's search is caught and the thread goes on with the next one.
#include "satellites/core/Satellite.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::sat {

class CalcPassesThreadClass {
public:
    using Deliver = std::function<void(int index, std::shared_ptr<PassesClass> passes)>;
    using Sleeper = std::function<void(int ms)>;

    CalcPassesThreadClass();
    ~CalcPassesThreadClass();
    CalcPassesThreadClass(const CalcPassesThreadClass&) = delete;
    CalcPassesThreadClass& operator=(const CalcPassesThreadClass&) = delete;

    // Copies of the satellites' models (entries may be null: skipped) and the
    // date seconds of their last search (0: never).
    void setModels(std::vector<std::shared_ptr<const KeplerClass>> models, std::vector<int64_t> updateDates);
    void appendModel(std::shared_ptr<const KeplerClass> model, int64_t updateDate);
    void setSite(const Site& site);

    // Set before start().
    Deliver deliver;
    Sleeper sleeper;                              // empty: an interruptible wait
    std::function<int64_t()> clock;               // date seconds; empty: qm::Clock

    void start();
    // Raises the stop flag, wakes the thread and waits for it.
    void stop();
    bool running() const { return thread_.joinable(); }

    // The thread body; returns when stop() is called.
    void Event_Run();
    // One turn of the body: update the satellite at currentIndex, advance
    // and pause. Tests drive it directly.
    void runOnce();

    std::atomic<bool> allDone{false};
    std::atomic<int> currentIndex{0};
    std::atomic<int> userSelectedSatelite{0};
    std::atomic<int> sleepTime{0};

private:
    void pause(int ms);

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<const KeplerClass>> models_;
    std::vector<int64_t> updateDates_;
    Site site_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace qm::sat
