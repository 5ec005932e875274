/*
 * Measures how long an event loop stands still by how late a periodic timer fires. Starting resets
 * the clock, each tick compares the time since the last one with the period, and stopping takes a
 * final reading. measureStall() runs an action inside a nested loop with such a meter going, and a
 * 1 ms poll decides when that loop ends.
 */
#include "StallMeter.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace qm::test {

StallMeter::StallMeter(int periodMs) : periodMs_(periodMs)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(periodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void StallMeter::start()
{
    longestNs_ = 0;
    clock_.start();
    lastNs_ = 0;
    timer_.start();
}

void StallMeter::stop()
{
    // Counts a gap still open now, whose late timeout the loop has not delivered.
    tick();
    timer_.stop();
}

void StallMeter::tick()
{
    const qint64 now = clock_.nsecsElapsed();
    // At a 5 ms period, ticks at 10 and 215 ms give 205 - 5 = 200 ms late; an early tick goes
    // negative and is ignored.
    const qint64 late = now - lastNs_ - qint64(periodMs_) * 1000000;
    if (late > longestNs_)
        longestNs_ = late;
    lastNs_ = now;
}

StallResult measureStall(const std::function<void()>& action, const std::function<bool()>& done, int timeoutMs,
                         int settleMs)
{
    StallMeter meter;
    StallResult result;
    QElapsedTimer total;
    QEventLoop loop;
    bool ran = false;
    meter.start();
    // Let the meter see a few quiet ticks before the action.
    QTimer::singleShot(20, &loop, [&] {
        total.start();
        action();
        ran = true;
    });
    QTimer poll;
    poll.setInterval(1);
    qint64 doneAt = -1;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!ran)
            return;
        if (doneAt < 0 && (!done || done())) {
            doneAt = total.elapsed();
            result.finished = true;
            result.totalMs = double(total.nsecsElapsed()) / 1e6;
        }
        if (doneAt >= 0 && total.elapsed() - doneAt >= settleMs)
            loop.quit();
        else if (total.isValid() && total.elapsed() > timeoutMs + settleMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    meter.stop();
    result.longestMs = meter.longestMs();
    if (!result.finished)
        result.totalMs = double(total.nsecsElapsed()) / 1e6;
    return result;
}

} // namespace qm::test
