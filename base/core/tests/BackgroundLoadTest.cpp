#include "base/core/BackgroundLoad.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>

using namespace qm;
using namespace std::chrono_literals;

namespace {

// Turns the event loop until pred holds or two seconds pass, then turns
// it a little longer so that a late hand-over would show.
bool settle(const std::function<bool()>& pred)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool held = pred();
    QElapsedTimer more;
    more.start();
    while (more.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return held;
}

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
        [&](int& r) { got.push_back(r); });
    EXPECT_TRUE(loader.running());
    loader.start<int>([](const std::atomic<bool>&) { return 2; },
                      [&](int& r) {
                          got.push_back(r);
                          handedOverOn = std::this_thread::get_id();
                      });
    // Nothing is handed over before the event loop turns.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(got.empty());
    letFirstEnd = true;
    EXPECT_TRUE(settle([&] { return !loader.running(); }));
    EXPECT_EQ(got, std::vector<int>{2});
    EXPECT_TRUE(firstCancelled);
    EXPECT_EQ(handedOverOn, std::this_thread::get_id());
}

TEST(BackgroundLoad, ALoaderThatGoesStopsItsReadAndHandsNothingOver)
{
    std::atomic<bool> started{false};
    bool handedOver = false;
    {
        BackgroundLoad loader;
        loader.start<int>(
            [&](const std::atomic<bool>& cancel) {
                started = true;
                while (!cancel)
                    std::this_thread::sleep_for(1ms);
                return 1;
            },
            [&](int&) { handedOver = true; });
        while (!started)
            std::this_thread::sleep_for(1ms);
    }   // waits for the read, which ends only on its cancel flag
    settle([] { return false; });
    EXPECT_FALSE(handedOver);
}

TEST(BackgroundLoad, WhatIsReleasedIsFreedOnAWorker)
{
    struct Noted {
        std::thread::id* freedOn = nullptr;
        ~Noted() { *freedOn = std::this_thread::get_id(); }
    };
    std::thread::id freedOn;
    {
        BackgroundLoad loader;
        auto held = std::make_unique<Noted>();
        held->freedOn = &freedOn;
        loader.release(std::move(held));
    }
    EXPECT_NE(freedOn, std::thread::id());
    EXPECT_NE(freedOn, std::this_thread::get_id());
}
