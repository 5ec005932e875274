// What the thread that hands work to the background never waits for: a
// thread start held where it maps its stack, and a worker stopped half-way
// through a hand-over or a post, as a busy machine stops a thread that has
// just woken another (both held by tests/support/SyscallShim.h).
#include "base/core/BackgroundLoad.h"
#include "base/net/PostBox.h"
#include "tests/support/SyscallShim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace qm;
using namespace std::chrono_literals;
namespace shim = qm::test::shim;

namespace {

// Holds the first call it sees from a thread that `holds` accepts until let
// go, at most 5 s; timedOut tells that nothing let it go before.
struct Hold {
    std::mutex m;
    std::condition_variable changed;
    std::function<bool()> holds;
    std::thread::id heldThread;
    bool held = false;
    bool letGo = false;
    bool timedOut = false;

    void at()
    {
        std::unique_lock lock(m);
        if (held || !holds())
            return;
        held = true;
        heldThread = std::this_thread::get_id();
        changed.notify_all();
        timedOut = !changed.wait_for(lock, 5s, [&] { return letGo; });
    }
    bool waitHeld()
    {
        std::unique_lock lock(m);
        return changed.wait_for(lock, 10s, [&] { return held; });
    }
    void release()
    {
        std::lock_guard lock(m);
        letGo = true;
        changed.notify_all();
    }
};

} // namespace

// A thread start that is held holds the starter, not the caller.
TEST(BackgroundWaits, AHeldThreadStartHoldsNotTheCaller)
{
    shim::ResetAtEnd resetShim;
    // Whatever the first work starts once is started by now.
    runInBackground([] {});
    ASSERT_TRUE(waitForBackgroundWork(10000));

    auto hold = std::make_shared<Hold>();
    hold->holds = [] { return true; };
    shim::holdThreadStarts([hold] { hold->at(); });
    std::atomic<bool> ran{false};
    runInBackground([&ran] { ran = true; });
    ASSERT_TRUE(hold->waitHeld());
    {
        std::lock_guard lock(hold->m);
        EXPECT_NE(hold->heldThread, std::this_thread::get_id());
        EXPECT_FALSE(hold->timedOut) << "the caller waited for the thread start";
    }
    hold->release();
    ASSERT_TRUE(waitForBackgroundWork(10000));
    EXPECT_TRUE(ran);
}

// The result is taken in while its worker is still held after posting it:
// the event loop waits for no lock of a worker.
TEST(BackgroundWaits, TheHandOverTakesTheResultWhileItsWorkerIsHeldPosting)
{
    shim::ResetAtEnd resetShim;
    auto hold = std::make_shared<Hold>();
    std::thread::id worker;
    hold->holds = [&] { return std::this_thread::get_id() == worker; };
    shim::holdWakeUps([hold] { hold->at(); });
    int got = 0;
    {
        BackgroundLoad loader;
        loader.start<int>(
            [&, hold](const std::atomic<bool>&) {
                std::lock_guard lock(hold->m);
                worker = std::this_thread::get_id();
                return 7;
            },
            [&](int& r) { got = r; }, [](const QString&) { ADD_FAILURE() << "the read should not fail"; });
        if (!hold->waitHeld())
            GTEST_SKIP() << "this event loop is woken without an eventfd";
        QElapsedTimer t;
        t.start();
        while (got == 0 && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(got, 7);
        std::lock_guard lock(hold->m);
        EXPECT_FALSE(hold->timedOut) << "the event loop waited for the held worker";
    }
    hold->release();
    ASSERT_TRUE(waitForBackgroundWork(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An owner lets its post box go at once, also while a worker is held
// posting to it; the call that worker posted is dropped.
TEST(BackgroundWaits, APostBoxDetachesWhileAWorkerIsHeldPosting)
{
    shim::ResetAtEnd resetShim;
    auto hold = std::make_shared<Hold>();
    std::thread::id worker;
    hold->holds = [&] { return std::this_thread::get_id() == worker; };
    shim::holdWakeUps([hold] { hold->at(); });
    bool called = false;
    {
        QObject target;
        auto box = std::make_shared<qm::net::PostBox>(&target);
        std::thread posting([&, box, hold] {
            {
                std::lock_guard lock(hold->m);
                worker = std::this_thread::get_id();
            }
            box->post([&called] { called = true; });
        });
        const bool held = hold->waitHeld();
        if (held) {
            box->detach();
            std::lock_guard lock(hold->m);
            EXPECT_FALSE(hold->timedOut) << "the owner waited for the posting worker";
        }
        hold->release();
        posting.join();
        if (!held)
            GTEST_SKIP() << "this event loop is woken without an eventfd";
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(called);
}
