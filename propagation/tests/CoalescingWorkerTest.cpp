#include "propagation/core/CoalescingWorker.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace qm::prop;

namespace {

// A gate the first job waits at, so the test can queue more meanwhile.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void wait()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return open; });
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            open = true;
        }
        cv.notify_all();
    }
};

} // namespace

TEST(CoalescingWorker, ABurstRunsTheFirstAndTheNewestRequestOnly)
{
    CoalescingWorker worker;
    Gate gate;
    std::atomic<int> ran{0};
    std::vector<int> delivered;
    const auto job = [&](int n) {
        return [&, n](const std::atomic<bool>&) -> std::function<void()> {
            if (n == 0)
                gate.wait();
            ++ran;
            return [&delivered, n] { delivered.push_back(n); };
        };
    };
    worker.request(job(0));
    for (int n = 1; n <= 100; ++n)
        worker.request(job(n));
    EXPECT_TRUE(worker.busy());
    gate.release();
    worker.waitForIdle();
    EXPECT_FALSE(worker.busy());
    EXPECT_EQ(ran.load(), 2);
    EXPECT_EQ(delivered, (std::vector<int>{0, 100}));
}

TEST(CoalescingWorker, ResultsArriveThroughTheEventLoop)
{
    CoalescingWorker worker;
    bool delivered = false;
    worker.request([&](const std::atomic<bool>&) -> std::function<void()> { return [&] { delivered = true; }; });
    EXPECT_TRUE(qm::test::waitFor([&] { return delivered; }));
    EXPECT_FALSE(worker.busy());
}

TEST(CoalescingWorker, DestroyingCancelsTheRunningJobAndDropsItsResult)
{
    bool delivered = false;
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> started{false};
    {
        CoalescingWorker worker;
        worker.request([&](const std::atomic<bool>& cancel) -> std::function<void()> {
            started = true;
            while (!cancel.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawCancel = true;
            return [&] { delivered = true; };
        });
        while (!started.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawCancel.load());
    EXPECT_FALSE(delivered);
}

TEST(CoalescingWorker, AnErrorInTheJobReachesTheOwnersThread)
{
    CoalescingWorker worker;
    worker.request([](const std::atomic<bool>&) -> std::function<void()> { throw std::runtime_error("model failed"); });
    EXPECT_THROW(worker.waitForIdle(), std::runtime_error);
    // The worker is usable afterwards.
    bool delivered = false;
    worker.request([&](const std::atomic<bool>&) -> std::function<void()> { return [&] { delivered = true; }; });
    worker.waitForIdle();
    EXPECT_TRUE(delivered);
}
