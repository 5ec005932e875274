// The worker status queue: lines from several threads arrive whole and in
// each producer's order while another thread drains them; copies copy values;
// an update's claim on the shared status outlives its slot.
#include "base/core/WorkerStatus.h"

#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(WorkerStatus, ProducersAndDrainerKeepEveryLineInOrder)
{
    qm::LineQueue queue;
    constexpr int kProducers = 4, kLines = 5000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kLines; ++i)
                queue.append(QStringLiteral("%1 %2").arg(p).arg(i));
        });
    std::vector<int> next(kProducers, 0);
    int taken = 0;
    while (taken < kProducers * kLines) {
        QString line;
        if (!queue.takeFirst(line))
            continue;
        const QStringList parts = line.split(' ');
        ASSERT_EQ(parts.size(), 2);
        const int p = parts[0].toInt(), i = parts[1].toInt();
        ASSERT_EQ(i, next[p]) << "line out of order for producer " << p;
        ++next[p];
        ++taken;
    }
    for (auto& t : producers)
        t.join();
    EXPECT_TRUE(queue.isEmpty());
}

TEST(WorkerStatus, NumbersAddUnderContentionAndCopiesCopyValues)
{
    qm::SharedNumber n;
    std::vector<std::thread> adders;
    for (int t = 0; t < 4; ++t)
        adders.emplace_back([&n] {
            for (int i = 0; i < 10000; ++i)
                n.add(0.5);
        });
    for (auto& t : adders)
        t.join();
    EXPECT_DOUBLE_EQ(n.get(), 20000);

    qm::LineQueue a;
    a.append("one");
    qm::LineQueue b = a;
    a.clear();
    EXPECT_EQ(b.takeAll(), QStringList{"one"});
    qm::SharedText text;
    text = QStringLiteral("Reading locations ");
    qm::SharedText copy(text);
    EXPECT_EQ(copy.get(), "Reading locations ");
}

// A worker may still hold an update's claim when the application, and the
// slot with it, has gone: released there, it touches nothing freed. A claim
// from before a reset releases nothing of the update holding the slot now,
// and only the holding claim may show the shared status.
TEST(WorkerStatus, AClaimOutlivesItsSlotAndItsReset)
{
    auto slot = std::make_unique<qm::UpdateSlot>();
    qm::UpdateClaim claim = slot->claim(QStringLiteral("Update FCC Files"));
    ASSERT_TRUE(claim.held());
    // No ordering with the slot's end: ThreadSanitizer sees any touch of it.
    std::atomic<bool> slotGone{false};
    std::thread worker([&slotGone, c = std::move(claim)]() mutable {
        while (!slotGone.load(std::memory_order_relaxed))
            std::this_thread::yield();
        c.release();
    });
    slot.reset();
    slotGone.store(true, std::memory_order_relaxed);
    worker.join();

    qm::UpdateSlot shared;
    qm::UpdateClaim before = shared.claim(QStringLiteral("A"));
    shared = qm::UpdateSlot();
    QString holder;
    qm::UpdateClaim now = shared.claim(QStringLiteral("B"), &holder);
    ASSERT_TRUE(now.held());
    before.release();
    EXPECT_EQ(shared.holder(), "B");
    EXPECT_FALSE(shared.claim(QStringLiteral("C"), &holder).held());
    EXPECT_EQ(holder, "B");
    EXPECT_TRUE(shared.heldBy(now));
    EXPECT_FALSE(shared.heldBy(before));
    now.release();
    EXPECT_TRUE(shared.holder().isEmpty());
    // A free slot is nobody's: what an ended update left in it is not the
    // next window's to show.
    EXPECT_FALSE(shared.heldBy(now));
    EXPECT_FALSE(shared.heldBy(qm::UpdateClaim()));
}
