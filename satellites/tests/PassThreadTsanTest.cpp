// The pass thread run on a real thread without a Qt event loop, built with
// ThreadSanitizer: the owner changes the site and appends satellites and
// reads the thread's counters while it searches.
#include "satellites/core/CalcPassesThread.h"
#include "satellites/tests/SatTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

using namespace qm::sat;

TEST(PassThreadTsan, OwnerAndThreadShareNothingUnguarded)
{
    std::vector<std::shared_ptr<const KeplerClass>> models;
    for (double n : {15.5, 14.2, 13.1, 2.5}) {
        const QStringList l = QString::fromUtf8(test::tle(QString(), 99001, 24123.5, n)).split('\n');
        auto k = std::make_shared<KeplerClass>();
        k->ParseTwoLineElement(QString(), l[1], l[2]);
        models.push_back(k);
    }
    std::mutex m;
    std::vector<std::shared_ptr<PassesClass>> results;
    CalcPassesThreadClass t;
    t.clock = [] { return int64_t(3923000000); };
    t.sleeper = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    t.deliver = [&](int, std::shared_ptr<PassesClass> p) {
        std::lock_guard<std::mutex> lock(m);
        results.push_back(std::move(p));
    };
    t.setModels(models, {});
    t.start();
    for (int i = 0; i < 50; ++i) {
        t.setSite(Site{double(i % 60), -75, 0});
        t.userSelectedSatelite = i;
        (void)t.currentIndex.load();
        if (i == 10)
            t.appendModel(models[0], 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(m);
        for (const auto& p : results)
            (void)p->start.size();
    }
    t.stop();
    std::lock_guard<std::mutex> lock(m);
    EXPECT_GE(results.size(), 1u);
}
