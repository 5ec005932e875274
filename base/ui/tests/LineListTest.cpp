#include "base/ui/LineList.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the rows a list measures.
class MeasureCount : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++rows;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int rows = 0;
};

bool showsTheLast(QListWidget& list)
{
    const QScrollBar* bar = list.verticalScrollBar();
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    return bar->value() == bar->maximum() && last.isValid() && list.viewport()->rect().contains(last);
}

// Lines added at once and a scroll to the bottom: a list up to a batch is
// measured and shown at its end in the call, as a plain list; a longer one
// measures one batch there and reaches its real end once the rest is measured.
TEST(LineList, MeasuresABatchAtATimeAndEndsAtTheLastLine)
{
    for (const int n : {qm::kLineListBatch - 100, 10 * qm::kLineListBatch}) {
        SCOPED_TRACE(n);
        QListWidget list;
        list.resize(560, 275);
        list.setWordWrap(true);
        qm::setUpLineList(&list);
        auto* measured = new MeasureCount(&list);
        list.setItemDelegate(measured);
        list.show();
        list.addItem(QStringLiteral("first"));
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("Line %1 of a listing long enough to wrap in a narrow window, as the TV lines do").arg(i);
        QCoreApplication::processEvents();
        measured->rows = 0;
        list.addItems(lines);
        list.scrollToBottom();
        // A batch, again when the scroll bar comes and narrows the rows.
        EXPECT_LE(measured->rows, 2 * qm::kLineListBatch);
        EXPECT_EQ(showsTheLast(list), n < qm::kLineListBatch);
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsTheLast(list); }, 10000));
        EXPECT_EQ(list.count(), n + 1);
        EXPECT_EQ(list.item(n)->text(), lines.last());
    }
}

} // namespace
