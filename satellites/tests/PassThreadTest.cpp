// The pass thread: its order of work and pauses, its stop, and the data
// object's hand-over of each result on the GUI thread.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/tests/SatTestUtil.h"
#include "tests/kit/TestServers.h"

#include "base/core/Clock.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace qm::sat;

namespace {

const int64_t kNow = QDateTime(QDate(2024, 5, 3), QTime(6, 22, 0), Qt::UTC).toSecsSinceEpoch() + kUnixToDateSeconds;

std::shared_ptr<KeplerClass> leo(double n = 15.5)
{
    const QStringList l = QString::fromUtf8(test::tle("T", 99001, 24123.5, n, 51.6, 200, 5000, 90, 10, 0)).split('\n');
    auto k = std::make_shared<KeplerClass>();
    k->ParseTwoLineElement(l[0], l[1], l[2]);
    return k;
}

struct Recorder {
    std::vector<int> sleeps;
    std::vector<int> delivered;
};

void wire(CalcPassesThreadClass& t, Recorder& r)
{
    t.sleeper = [&r](int ms) { r.sleeps.push_back(ms); };
    t.deliver = [&r](int index, std::shared_ptr<PassesClass> p) {
        ASSERT_TRUE(p);
        r.delivered.push_back(index);
    };
    t.clock = [] { return kNow; };
    t.setSite(Site{40, -75, 0});
}

} // namespace

TEST(PassThread, FirstCycleThenSlowCycles)
{
    CalcPassesThreadClass t;
    Recorder r;
    wire(t, r);
    t.setModels({leo(), nullptr, leo(14.2)}, {});
    t.userSelectedSatelite = 2;   // the order of work does not follow the selection
    for (int i = 0; i < 5; ++i)
        t.runOnce();
    EXPECT_EQ(r.sleeps, (std::vector<int>{250, 250, 5000, 5000, 5000}));
    EXPECT_EQ(r.delivered, (std::vector<int>{0, 2}));   // the missing entry is skipped; fresh ones wait an hour
    EXPECT_EQ(t.currentIndex, 2);

    // A satellite appended in the slow cycles is reached in its turn.
    t.appendModel(leo(13), 0);
    t.runOnce();
    t.runOnce();
    EXPECT_EQ(r.delivered, (std::vector<int>{0, 2, 3}));
}

TEST(PassThread, EmptyListOnlySleeps)
{
    CalcPassesThreadClass t;
    Recorder r;
    wire(t, r);
    for (int i = 0; i < 3; ++i)
        t.runOnce();
    EXPECT_EQ(r.sleeps, (std::vector<int>{5000, 5000, 5000}));
    EXPECT_TRUE(r.delivered.empty());
}

TEST(PassThread, AFailingSatelliteDoesNotStopTheOthers)
{
    CalcPassesThreadClass t;
    Recorder r;
    wire(t, r);
    t.deliver = [&r](int index, std::shared_ptr<PassesClass>) {
        if (index == 0)
            throw std::runtime_error("boom");
        r.delivered.push_back(index);
    };
    t.setModels({leo(), leo(14)}, {});
    t.runOnce();
    t.runOnce();
    EXPECT_EQ(r.delivered, std::vector<int>{1});
}

TEST(PassThread, StopsWithinASearch)
{
    CalcPassesThreadClass t;
    std::atomic<int> delivered{0};
    t.deliver = [&](int, std::shared_ptr<PassesClass>) { ++delivered; };
    // Read as the search starts.
    std::atomic<bool> searching{false};
    t.clock = [&searching] {
        searching = true;
        return kNow;
    };
    // A 100-day orbit: its literal search runs for seconds.
    t.setModels({leo(0.01)}, {});
    t.start();
    ASSERT_TRUE(qm::test::waitFor([&] { return searching.load(); }));
    t.stop();
    EXPECT_FALSE(t.running());
    // The search was abandoned, not waited for: a search run to its end
    // would have been handed over before the thread could end.
    EXPECT_EQ(delivered, 0);
}

TEST(PassThread, DataObjectReceivesWholeResultsOnItsThread)
{
    qm::Clock::setForTest([] { return QDateTime(QDate(2024, 5, 3), QTime(6, 22, 0), Qt::UTC); });
    {
        SatelliteTrackingData data;
        data.siteSource = [] { return Site{40, -75, 0}; };
        for (double n : {15.5, 14.2}) {
            auto s = data.CreateNewSatellite(QStringLiteral("S"));
            s->kepler = leo(n);
        }
        // The pass thread reads the clock as each search starts: its last
        // read comes before its pause of 5 s after the last satellite.
        std::atomic<int64_t> lastSearchNs{0};
        QElapsedTimer timer;
        timer.start();
        data.clock = [&] {
            if (QThread::currentThread() != data.thread())
                lastSearchNs = timer.nsecsElapsed();
            return kNow;
        };
        std::vector<int> updated;
        QObject::connect(&data, &SatelliteTrackingData::passesUpdated, [&](int i) {
            EXPECT_EQ(QThread::currentThread(), data.thread());
            updated.push_back(i);
        });
        data.StartUpdatingPasses();
        ASSERT_TRUE(qm::test::waitFor([&] { return updated.size() == 2; }));
        ASSERT_TRUE(data.satellites[0]->passes);
        EXPECT_FALSE(data.satellites[0]->passes->start.empty());
        EXPECT_EQ(data.satellites[1]->passes->updateDate, kNow);
        data.StopUpdatingPasses();
        // The stop ends the pause: it returns before the pause could have run
        // out. The pause's length is the time measured against, not a guess
        // at how long the stop may take.
        EXPECT_LT(timer.nsecsElapsed() - lastSearchNs, 5'000'000'000);
    }
    qm::Clock::setForTest({});
}
