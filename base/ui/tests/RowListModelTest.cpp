#include "base/ui/RowListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

struct Fixture {
    std::vector<QStringList> rows{{"b", "10"}, {"a", "9"}, {"C", ""}, {"a", "100"}};
    qm::RowListModel model{QStringList{"Name", "Number"}};
    Fixture()
    {
        model.setRows(int(rows.size()), [this](int r, int c) { return rows[size_t(r)][c]; });
    }
    std::vector<int> shown() const
    {
        std::vector<int> v;
        for (int r = 0; r < model.rowCount(); ++r)
            v.push_back(model.sourceRow(r));
        return v;
    }
};

TEST(RowListModel, SortsByTextNumberOrRuleAndBack)
{
    Fixture f;
    EXPECT_EQ(f.model.data(f.model.index(2, 0)).toString(), "C");
    // Text sorts case-sensitively; equal keys keep their current order.
    f.model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(f.shown(), (std::vector<int>{2, 1, 3, 0}));
    f.model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(f.shown(), (std::vector<int>{0, 1, 3, 2}));
    // As text "" < "10" < "100" < "9"; as numbers the empty cell counts as 0.
    f.model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(f.shown(), (std::vector<int>{2, 0, 3, 1}));
    f.model.setNumericColumns({1});
    f.model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(f.shown(), (std::vector<int>{2, 1, 0, 3}));
    f.model.setColumnLess(0, [&f](int a, int b) {
        return f.rows[size_t(a)][0].compare(f.rows[size_t(b)][0], Qt::CaseInsensitive) < 0;
    });
    f.model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(f.shown(), (std::vector<int>{1, 3, 0, 2}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(f.model.viewRow(f.model.sourceRow(r)), r);
    f.model.clearSort();
    EXPECT_EQ(f.shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.model.sourceRow(4), -1);
    EXPECT_EQ(f.model.viewRow(-1), -1);
}

TEST(RowListModel, SelectionFollowsItsRowThroughASort)
{
    Fixture f;
    QTreeView view;
    qm::setUpLongList(&view, &f.model);
    view.setCurrentIndex(f.model.index(2, 0));   // "C"
    f.model.sort(0, Qt::DescendingOrder);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(f.model.sourceRow(view.currentIndex().row()), 2);
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(3, {}));
}

TEST(RowListModel, AppendedRowsAndRefreshedCellsShow)
{
    Fixture f;
    f.model.sort(0, Qt::AscendingOrder);
    f.rows.push_back({"0", "1"});
    f.model.appendRows(1);
    ASSERT_EQ(f.model.rowCount(), 5);
    EXPECT_EQ(f.model.sourceRow(4), 4);
    f.rows[4][0] = "z";
    EXPECT_EQ(f.model.data(f.model.index(4, 0)).toString(), "z");
    f.model.setRows(0, {});
    EXPECT_EQ(f.model.rowCount(), 0);
    EXPECT_FALSE(f.model.data(f.model.index(0, 0)).isValid());
    f.model.sort(0, Qt::AscendingOrder);   // no rows, no cell reader: nothing happens
}

} // namespace

TEST(RowListModel, HeadingClicksSortUpThenDownAndANewHeadingStartsUp)
{
    Fixture f;
    QTreeView view;
    qm::setUpLongList(&view, &f.model);
    qm::sortOnHeadingClicks(&view, &f.model);
    view.resize(400, 300);
    view.show();
    QHeaderView* h = view.header();
    // A click as the user makes it: the header turns its own indicator over
    // before it reports the click.
    const auto click = [h](int section) {
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    };
    click(0);
    EXPECT_EQ(f.shown(), (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    click(0);
    EXPECT_EQ(f.shown(), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    click(0);
    EXPECT_EQ(f.shown(), (std::vector<int>{2, 1, 3, 0}));
    click(1);
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(f.model.sourceRow(0), 2);   // "" first as text
}
