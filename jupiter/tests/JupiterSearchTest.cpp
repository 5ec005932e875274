// The upcoming-events search over synthetic combined grids: boxes of 80 %
// in a quiet field of 10 %, placed on the cells Jupiter passes at chosen
// minutes.
#include "jupiter/core/JupiterSearch.h"
#include "tests/support/HoldGate.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace qm::jupiter;

namespace {
const QDateTime kStart(QDate(2024, 3, 5), QTime(10, 0, 20), Qt::UTC);

int64_t cellAt(const QDateTime& t)
{
    JupiterClass jc;
    double cml = 0, phase = 0;
    jc.ComputePositions(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), 0, cml,
                        phase);
    return gridOffset(cml, phase);
}

QByteArray quietGrid()
{
    return QByteArray(kGridBytes, 10);
}

void mark(QByteArray& g, const QDateTime& t)
{
    g[static_cast<qsizetype>(cellAt(t))] = 80;
}

SearchSettings settings(int64_t days, double minAlt = -90)
{
    SearchSettings s;
    s.startUtc = kStart;
    s.minProb = 55;
    s.minAlt = minAlt;
    s.days = days;
    s.lat = 40;
    s.lon = -75.5;
    return s;
}

QDateTime at(int day, int h, int m)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m), Qt::UTC);
}
} // namespace

TEST(JupiterSearch, EventsMatchTheGoldenList)
{
    QByteArray g = quietGrid();
    // Neighbouring minutes must fall in other cells for the boxes to be exact.
    ASSERT_NE(cellAt(at(5, 10, 14)), cellAt(at(5, 10, 15)));
    ASSERT_NE(cellAt(at(5, 10, 16)), cellAt(at(5, 10, 15)));
    mark(g, at(5, 10, 15));                          // one minute
    mark(g, at(5, 23, 59));                          // across midnight
    mark(g, at(6, 0, 0));
    mark(g, at(6, 0, 1));
    ASSERT_NE(cellAt(at(5, 23, 58)), cellAt(at(5, 23, 59)));
    ASSERT_NE(cellAt(at(6, 0, 2)), cellAt(at(6, 0, 1)));
    mark(g, at(5, 10, 0));                           // running at the start
    mark(g, at(5, 10, 1));
    for (int m = 58; m <= 59; ++m)
        mark(g, at(6, 9, m));                        // still running at the end
    mark(g, at(6, 10, 0));

    const SearchResult r = ComputeUpcoming(g, settings(1));
    QFile golden(QM_JUPITER_TEST_DATA "/search-golden.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ((r.lines.join('\n') + '\n').toUtf8().toStdString(), golden.readAll().toStdString());

    ASSERT_EQ(r.lines.size(), 4);
    ASSERT_EQ(r.times.size(), 4u);
    EXPECT_TRUE(r.lines[0].startsWith("2024-03-05 1000Z 80% "));
    EXPECT_TRUE(r.lines[1].startsWith("2024-03-05 1015Z 80% "));
    EXPECT_NE(r.lines[1].indexOf(" deg      -      2024-03-05 1016Z 10% "), -1);
    EXPECT_EQ(r.times[2], at(6, 0, 0).addSecs(30).toSecsSinceEpoch());
    EXPECT_TRUE(r.lines[2].startsWith("2024-03-05 2359Z"));
    EXPECT_NE(r.lines[2].indexOf("2024-03-06 0002Z 10% "), -1);
    // Running at the end: it ends at the last minute examined, with its values.
    EXPECT_TRUE(r.lines[3].startsWith("2024-03-06 0958Z 80% "));
    EXPECT_NE(r.lines[3].indexOf("2024-03-06 1000Z 80% "), -1);
    EXPECT_TRUE(r.lines[3].endsWith(" deg"));
}

TEST(JupiterSearch, AltitudeGatesEveryEvent)
{
    // Everything probable: the events are the spells of Jupiter above 20 degrees.
    const SearchResult r = ComputeUpcoming(QByteArray(kGridBytes, 80), settings(3, 20));
    ASSERT_GE(r.lines.size(), 2);
    JupiterCalculators calc;
    for (int i = 0; i < r.lines.size(); ++i) {
        const QDateTime start = QDateTime::fromString(r.lines[i].left(15), "yyyy-MM-dd HHmm");
        QDateTime startUtc(start.date(), start.time(), Qt::UTC);
        JupiterMoment m;
        ComputeJupiterForDate(calc, QByteArray(kGridBytes, 80), startUtc, 40, -75.5, m);
        EXPECT_GE(m.jupAlt, 20);
        ComputeJupiterForDate(calc, QByteArray(kGridBytes, 80), startUtc.addSecs(-60), 40, -75.5, m);
        EXPECT_LT(m.jupAlt, 20) << r.lines[i].toStdString();
    }
}

TEST(JupiterSearch, EmptyPeriodsAndEverythingQualifying)
{
    QByteArray g = quietGrid();
    mark(g, at(5, 10, 0));
    EXPECT_TRUE(ComputeUpcoming(g, settings(0)).lines.isEmpty());    // one minute, begun at the last
    EXPECT_TRUE(ComputeUpcoming(g, settings(-2)).lines.isEmpty());   // nothing examined
    // Probability 0 and altitude -90: one event over the whole period.
    SearchSettings all = settings(1);
    all.minProb = 0;
    const SearchResult r = ComputeUpcoming(quietGrid(), all);
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_TRUE(r.lines[0].startsWith("2024-03-05 1000Z 10% "));
    EXPECT_NE(r.lines[0].indexOf("2024-03-06 1000Z 10% "), -1);
    // A grid too short for the cells gives no probability and no event.
    EXPECT_TRUE(ComputeUpcoming(QByteArray(100, 80), settings(1)).lines.isEmpty());
}

TEST(JupiterSearch, CountsTheMinutesItExamines)
{
    const struct {
        int64_t days, minutes;
    } cases[] = {{-2, 0}, {0, 1}, {1, 1441}, {3, 4321}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        std::atomic<int64_t> done{0};
        ComputeUpcoming(quietGrid(), settings(c.days), nullptr, &done);
        EXPECT_EQ(done.load(), c.minutes);
        EXPECT_EQ(searchMinutes(c.days), c.minutes);
    }
}

TEST(JupiterSearch, EventLineLayout)
{
    EXPECT_EQ(eventLine(at(5, 14, 23), 61.4, 12.6, at(5, 16, 11), 0.2, -3.4),
              "2024-03-05 1423Z 61% 13 deg      -      2024-03-05 1611Z 0% -3 deg");
}

TEST(JupiterSearch, WorkerDeliversAndStopsWhenDestroyed)
{
    QByteArray g = quietGrid();
    mark(g, at(5, 10, 15));
    UpcomingSearch search;
    QStringList lines;
    int calls = 0;
    QEventLoop loop;
    QObject::connect(&search, &UpcomingSearch::finished, [&](const QStringList& l, const std::vector<double>&) {
        lines = l;
        ++calls;
        loop.quit();
    });
    ASSERT_TRUE(search.start(g, settings(1)));
    EXPECT_TRUE(search.running());
    EXPECT_FALSE(search.start(g, settings(1)));   // one at a time
    QTimer::singleShot(qm::test::kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(search.running());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("2024-03-05 1015Z"));

    // A long search given up at once: the destructor returns while the
    // search's thread is held at its start, and tells it to stop.
    qm::test::shim::ResetAtEnd resetShim;
    qm::runInBackground([] {});   // whatever the first work starts once is started by now
    ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    auto hold = std::make_shared<qm::test::HoldGate>();
    qm::test::shim::holdThreadStarts([hold] { hold->hold(); });
    {
        auto* longSearch = new UpcomingSearch;
        ASSERT_TRUE(longSearch->start(g, settings(kMaxSearchDays)));
        ASSERT_TRUE(hold->waitHeld());
        delete longSearch;
    }
    EXPECT_TRUE(hold->stillHeld()) << "the destructor waited for the search";
    hold->release();
    // A century's search runs for a minute and more; told to stop, it ends at once.
    EXPECT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    EXPECT_FALSE(hold->timedOut());
    QCoreApplication::processEvents();   // nothing left queued for the dead object
}
