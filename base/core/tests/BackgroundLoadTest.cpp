#include "base/core/BackgroundLoad.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>

using namespace qm;
using namespace std::chrono_literals;

namespace {

// Turns the event loop until pred holds, then turns it a little longer so
// that a late hand-over would show.
bool settle(const std::function<bool()>& pred)
{
    const bool held = qm::test::waitFor(pred);
    qm::test::runEventsFor(50);
    return held;
}

// Waits, without turning the event loop, until every worker has ended: a
// read that ended has queued its hand-over by then.
void workersEnded() { ASSERT_TRUE(waitForBackgroundWork(qm::test::kWaitMs)); }

const auto never = [](const QString&) { ADD_FAILURE() << "no read should fail here"; };

// The thread a result was freed on. Moved along with the result, so the
// husks a move leaves behind note nothing.
struct Noted {
    std::shared_ptr<std::atomic<std::thread::id>> freedOn = std::make_shared<std::atomic<std::thread::id>>();
    Noted() = default;
    Noted(Noted&&) = default;
    ~Noted()
    {
        if (freedOn)
            freedOn->store(std::this_thread::get_id());
    }
};

} // namespace

TEST(BackgroundLoad, OnlyTheNewestReadIsHandedOverOnTheStartingThread)
{
    std::atomic<bool> letFirstEnd{false}, firstCancelled{false};
    std::vector<int> got;
    std::thread::id handedOverOn;
    BackgroundLoad loader;
    loader.start<int>(
        [&](const std::atomic<bool>& cancel) {
            while (!letFirstEnd)
                std::this_thread::sleep_for(1ms);
            firstCancelled = cancel.load();
            return 1;
        },
        [&](int& r) { got.push_back(r); }, never);
    EXPECT_TRUE(loader.running());
    loader.start<int>([](const std::atomic<bool>&) { return 2; },
                      [&](int& r) {
                          got.push_back(r);
                          handedOverOn = std::this_thread::get_id();
                      },
                      never);
    // Nothing is handed over before the event loop turns.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(got.empty());
    letFirstEnd = true;
    EXPECT_TRUE(settle([&] { return !loader.running(); }));
    EXPECT_EQ(got, std::vector<int>{2});
    EXPECT_TRUE(firstCancelled);
    EXPECT_EQ(handedOverOn, std::this_thread::get_id());
}

// The owner goes while its read is busy: the read is told to stop, yet it
// goes on (freeing what it read, say) long after. The loader's end does not
// wait for it, and the read still has everything it took.
TEST(BackgroundLoad, ALoaderThatGoesDoesNotWaitForItsRead)
{
    std::atomic<bool> cancelSeen{false}, letGo{false}, gaveUp{false}, readEnded{false};
    bool handedOver = false;
    auto taken = std::make_shared<QString>(QStringLiteral("the read's own"));
    {
        BackgroundLoad loader;
        loader.start<int>(
            [&, taken](const std::atomic<bool>& cancel) {
                while (!cancel)
                    std::this_thread::sleep_for(1ms);
                cancelSeen = true;
                QElapsedTimer t;
                t.start();
                while (!letGo && !(gaveUp = t.elapsed() > qm::test::kWaitMs))
                    std::this_thread::sleep_for(1ms);
                EXPECT_EQ(*taken, QStringLiteral("the read's own"));
                readEnded = true;
                return 1;
            },
            [&](int&) { handedOver = true; }, never);
    }
    // Had the loader waited for the read, the read would have given up.
    EXPECT_FALSE(readEnded);
    letGo = true;
    taken.reset();
    workersEnded();
    EXPECT_TRUE(cancelSeen);
    EXPECT_FALSE(gaveUp);
    EXPECT_TRUE(readEnded);
    qm::test::runEventsFor(250);
    EXPECT_FALSE(handedOver);
}

// Every result is freed on a worker: handed over (with what the owner left
// in it), dropped because a newer read began after it had been queued, or
// still queued when its loader went.
TEST(BackgroundLoad, ResultsAreFreedOnAWorker)
{
    const auto gui = std::this_thread::get_id();
    enum class End { HandedOver, Superseded, LoaderGone };
    for (const End end : {End::HandedOver, End::Superseded, End::LoaderGone}) {
        SCOPED_TRACE(int(end));
        std::shared_ptr<std::atomic<std::thread::id>> freedOn;
        int handedOver = 0;
        {
            BackgroundLoad loader;
            loader.start<Noted>(
                [&](const std::atomic<bool>&) {
                    Noted n;
                    freedOn = n.freedOn;
                    return n;
                },
                [&](Noted&) { ++handedOver; }, never);
            workersEnded();
            ASSERT_TRUE(freedOn);
            if (end == End::Superseded) {
                loader.start<int>([](const std::atomic<bool>&) { return 2; }, [&](int&) { handedOver += 10; },
                                  never);
                EXPECT_TRUE(settle([&] { return !loader.running(); }));
            } else if (end == End::HandedOver) {
                EXPECT_TRUE(settle([&] { return !loader.running(); }));
            }
        }
        EXPECT_TRUE(settle([&] { return freedOn->load() != std::thread::id(); }));
        EXPECT_NE(freedOn->load(), gui);
        EXPECT_EQ(handedOver, end == End::HandedOver ? 1 : end == End::Superseded ? 10 : 0);
    }
}

// A read that throws ends nothing but itself: its failure is handed over in
// words, on the starting thread, and the loader takes the next read.
TEST(BackgroundLoad, AReadThatThrowsIsHandedOverAsAFailureInWords)
{
    struct Case {
        std::function<void()> fail;
        QString words;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, QStringLiteral("there is not enough memory")},
        {[] { (void)std::vector<int>().at(3); }, QStringLiteral("an internal error (vector::_M_range_check")},
        {[] { throw 7; }, QStringLiteral("an unknown internal error")},
    };
    BackgroundLoad loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        QString why;
        bool handedOver = false;
        std::thread::id failedOn;
        loader.start<int>(
            [&](const std::atomic<bool>&) {
                c.fail();
                return 1;
            },
            [&](int&) { handedOver = true; },
            [&](const QString& w) {
                why = w;
                failedOn = std::this_thread::get_id();
            });
        EXPECT_TRUE(settle([&] { return !loader.running(); }));
        EXPECT_FALSE(handedOver);
        EXPECT_TRUE(why.startsWith(c.words)) << why.toStdString();
        EXPECT_EQ(failedOn, std::this_thread::get_id());
    }
    int got = 0;
    loader.start<int>([](const std::atomic<bool>&) { return 5; }, [&](int& r) { got = r; }, never);
    EXPECT_TRUE(settle([&] { return got == 5; }));
}

TEST(BackgroundLoad, WhatIsReleasedIsFreedOnAWorker)
{
    std::shared_ptr<std::atomic<std::thread::id>> freedOn;
    {
        Noted held;
        freedOn = held.freedOn;
        releaseInBackground(std::move(held));
    }
    workersEnded();
    EXPECT_NE(freedOn->load(), std::thread::id());
    EXPECT_NE(freedOn->load(), std::this_thread::get_id());
}

// The exit waits share one deadline: once main has waited its bound, the
// guard of the exit clean-up does not wait again. (The deadline is the
// program's: no exit wait after this test in this program waits.)
TEST(BackgroundWork, ExitWaitsShareOneBound)
{
    std::atomic<bool> letEnd{false};
    const uint64_t before = backgroundWorkStarted();
    runInBackground([&letEnd] {
        while (!letEnd.load())
            std::this_thread::sleep_for(1ms);
    });
    EXPECT_EQ(backgroundWorkStarted(), before + 1);
    QElapsedTimer t;
    t.start();
    const bool ended = waitForBackgroundWorkAtExit(200);
    const qint64 first = t.elapsed();
    t.restart();
    const bool endedLater = waitForBackgroundWorkAtExit(5000);
    const qint64 second = t.elapsed();
    letEnd = true;
    workersEnded();
    if (first < 150)
        GTEST_SKIP() << "an earlier run of this test in this program set the deadline";
    EXPECT_FALSE(ended);
    EXPECT_FALSE(endedLater);
    // Past the first deadline: a wait of its own would have taken its 5 s.
    EXPECT_LT(second, 5000);
}
