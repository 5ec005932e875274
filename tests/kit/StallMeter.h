#pragma once
// How long the GUI thread's event loop went without turning while an action
// ran: the worst lateness of a 5 ms timer. A window that blocks its thread
// for 200 ms shows as about 200 ms here, whatever the action waits for.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace qm::test {

class StallMeter : public QObject {
public:
    explicit StallMeter(int periodMs = 5);
    void start();
    void stop();
    // The longest gap between two ticks beyond the period, in milliseconds.
    double longestMs() const { return longestNs_ / 1e6; }

private:
    void tick();
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
    int periodMs_;
};

struct StallResult {
    double longestMs = 0;   // the worst stall of the event loop
    double totalMs = 0;     // from the action's start until done() held
    bool finished = false;  // done() held before the time-out
};

// Runs `action` from inside the event loop, then turns the loop until
// `done` holds (or `timeoutMs` passes) and `settleMs` more have gone by, so
// that work the action queued (a worker's result, a repaint) is measured too.
StallResult measureStall(const std::function<void()>& action, const std::function<bool()>& done = {},
                         int timeoutMs = 60000, int settleMs = 100);

} // namespace qm::test
