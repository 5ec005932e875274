#pragma once
// Waiting in a test for the event it stands for: the event loop runs, and
// deleteLater() is honoured, until a condition holds.
//
//   ASSERT_TRUE(qm::test::waitFor([&] { return spy.count() == 1; }));
//
// The limit only ends a test whose event never comes, so it is long: a
// loaded machine takes seconds for what takes milliseconds alone, and a wait
// ends as soon as its condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include <functional>

namespace qm::test {

inline constexpr int kWaitMs = 60000;

// Runs the event loop until pred() holds or timeoutMs passes; pred()'s last value.
inline bool waitFor(const std::function<bool()>& pred, int timeoutMs = kWaitMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() >= timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // deleteLater() is honoured here too, not only in a real event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for ms: before a check that something does not happen,
// which a slow run can only pass, never fail. Never before a check that
// something did happen: wait for it with waitFor.
inline void runEventsFor(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace qm::test
