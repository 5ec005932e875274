#include "base/ui/LineList.h"
#include "tests/support/MeasuredRows.h"
#include "tests/support/WaitFor.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qm::kLineListBatch;
using qm::test::showsTheLastLine;
using qm::test::waitFor;

// Short lines and some long enough to wrap, as an update's lines are.
QStringList someLines(int n, int from = 0)
{
    QStringList lines;
    for (int i = from; i < from + n; ++i)
        lines << (i % 3 ? QStringLiteral("%1 of 734003200 bytes downloaded").arg(i)
                        : QStringLiteral("W%1-TV HARRISBURG PA US 40.27 -76.88 35 35 596 1000 300 LICEN DT NETWORK "
                                         "HARRISBURG-LANCASTER-LEBANON-YORK")
                              .arg(i));
    return lines;
}

struct Lists {
    qm::test::MeasuredRows measured;
    std::unique_ptr<QListWidget> list = make(true);
    std::unique_ptr<QListWidget> make(bool lineList)
    {
        auto l = std::make_unique<QListWidget>();
        l->resize(560, 275);
        l->setWordWrap(true);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (lineList)
            qm::setUpLineList(l.get());
        l->setStyle(&measured);
        l->show();
        return l;
    }
    bool showsTheLast() const { return showsTheLastLine(*list); }
    // Lines added as the windows add them; the rows measured meanwhile.
    int append(const QStringList& lines)
    {
        measured.rows = 0;
        qm::appendLines(list.get(), lines);
        return measured.rows;
    }
};

// However many lines a hand-over brings, it measures at most a batch of rows
// before it returns (the rest may follow between events); every line lands in
// order, and the list ends at the last one. A list that stays within a batch
// is laid out and at its end at once.
TEST(LineList, MeasuresABigHandOverABatchAtATimeAndEndsAtTheLastLine)
{
    for (const int n : {kLineListBatch - 100, 10 * kLineListBatch}) {
        SCOPED_TRACE(n);
        Lists f;
        f.append({QStringLiteral("first")});
        const QStringList lines = someLines(n);
        // A batch, again when the scroll bar comes and narrows the rows.
        EXPECT_LE(f.append(lines), 2 * kLineListBatch);
        if (n < kLineListBatch) {
            EXPECT_TRUE(f.showsTheLast());
        }
        EXPECT_TRUE(waitFor([&] { return f.showsTheLast(); }));
        ASSERT_EQ(f.list->count(), n + 1);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(f.list->item(i + 1)->text(), lines[i]);
    }
}

// A long list that grows a line at a time measures the new line only, and
// shows its last line at once: never a part of itself.
TEST(LineList, ALineAddedToALongListMeasuresThatLine)
{
    Lists f;
    f.append(someLines(10 * kLineListBatch));
    ASSERT_TRUE(waitFor([&] { return f.showsTheLast(); }));
    for (int i = 0; i < 3; ++i) {
        // The new row, at each width the view measures at; none of the others.
        EXPECT_LE(f.append(someLines(1, 10 * kLineListBatch + i)), 8);
        EXPECT_TRUE(f.showsTheLast());
    }
    EXPECT_EQ(f.list->item(f.list->count() - 1)->text(), someLines(1, 10 * kLineListBatch + 2).first());
}

// The kept sizes are those a plain list measures, also after the list is
// made narrower (more lines wrap) and after a row's text changes.
TEST(LineList, RowsAreAsHighAsInAPlainList)
{
    Lists f;
    auto plain = f.make(false);
    const QStringList lines = someLines(2 * kLineListBatch);
    f.append(lines);
    plain->addItems(lines);
    const auto same = [&] {
        for (int i = 0; i < plain->count(); ++i)
            if (f.list->visualItemRect(f.list->item(i)).height() != plain->visualItemRect(plain->item(i)).height())
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(same));
    for (QListWidget* l : {f.list.get(), plain.get()})
        l->resize(300, 275);
    EXPECT_TRUE(waitFor(same));
    const int tall = plain->visualItemRect(plain->item(0)).height();
    for (QListWidget* l : {f.list.get(), plain.get()})
        l->item(0)->setText(QStringLiteral("short"));
    EXPECT_TRUE(waitFor(same));
    EXPECT_LT(plain->visualItemRect(plain->item(0)).height(), tall);
}

} // namespace
