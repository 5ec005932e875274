// What the thread that hands work to the background never waits for: a
// thread start held where it maps its stack, and a worker stopped half-way
// through a hand-over or a post, as a busy machine stops a thread that has
// just woken another (both held by tests/support/SyscallShim.h).
#include "base/core/BackgroundLoad.h"
#include "base/net/PostBox.h"
#include "tests/support/HoldGate.h"
#include "tests/support/SyscallShim.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace qm;
namespace shim = qm::test::shim;

using qm::test::HoldGate;

// A thread start that is held holds the starter, not the caller.
TEST(BackgroundWaits, AHeldThreadStartHoldsNotTheCaller)
{
    shim::ResetAtEnd resetShim;
    // Whatever the first work starts once is started by now.
    runInBackground([] {});
    ASSERT_TRUE(waitForBackgroundWork(qm::test::kWaitMs));

    auto hold = std::make_shared<HoldGate>();
    shim::holdThreadStarts([hold] { hold->hold(); });
    std::atomic<bool> ran{false};
    runInBackground([&ran] { ran = true; });
    ASSERT_TRUE(hold->waitHeld());
    EXPECT_NE(hold->heldThread(), std::this_thread::get_id());
    EXPECT_FALSE(hold->timedOut()) << "the caller waited for the thread start";
    hold->release();
    ASSERT_TRUE(waitForBackgroundWork(qm::test::kWaitMs));
    EXPECT_TRUE(ran);
}

// The result is taken in while its worker is still held after posting it:
// the event loop waits for no lock of a worker.
TEST(BackgroundWaits, TheHandOverTakesTheResultWhileItsWorkerIsHeldPosting)
{
    shim::ResetAtEnd resetShim;
    auto hold = std::make_shared<HoldGate>();
    // Shared with the rule, which may outlive this test's locals.
    auto worker = std::make_shared<std::atomic<std::thread::id>>();
    shim::holdWakeUps([hold, worker] {
        if (std::this_thread::get_id() == worker->load())
            hold->hold();
    });
    int got = 0;
    {
        BackgroundLoad loader;
        loader.start<int>(
            [worker](const std::atomic<bool>&) {
                *worker = std::this_thread::get_id();
                return 7;
            },
            [&](int& r) { got = r; }, [](const QString&) { ADD_FAILURE() << "the read should not fail"; });
        if (!hold->waitHeld())
            GTEST_SKIP() << "this event loop is woken without an eventfd";
        qm::test::waitFor([&] { return got != 0; });
        EXPECT_EQ(got, 7);
        EXPECT_FALSE(hold->timedOut()) << "the event loop waited for the held worker";
    }
    hold->release();
    ASSERT_TRUE(waitForBackgroundWork(qm::test::kWaitMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An owner lets its post box go at once, also while a worker is held
// posting to it; the call that worker posted is dropped.
TEST(BackgroundWaits, APostBoxDetachesWhileAWorkerIsHeldPosting)
{
    shim::ResetAtEnd resetShim;
    auto hold = std::make_shared<HoldGate>();
    auto worker = std::make_shared<std::atomic<std::thread::id>>();
    shim::holdWakeUps([hold, worker] {
        if (std::this_thread::get_id() == worker->load())
            hold->hold();
    });
    bool called = false;
    {
        QObject target;
        auto box = std::make_shared<qm::net::PostBox>(&target);
        std::thread posting([&called, box, worker] {
            *worker = std::this_thread::get_id();
            box->post([&called] { called = true; });
        });
        const bool held = hold->waitHeld();
        if (held) {
            box->detach();
            EXPECT_FALSE(hold->timedOut()) << "the owner waited for the posting worker";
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
