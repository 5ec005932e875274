#include "base/ui/RowListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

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

// A click as the user makes it: the header turns its own indicator over
// before it reports the click.
void click(QHeaderView* h, int section)
{
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

// The arrow as the user sees it: column and order, or -1 when none shows.
std::pair<int, Qt::SortOrder> arrow(QHeaderView* h)
{
    if (!h->isSortIndicatorShown() || h->sortIndicatorSection() < 0)
        return {-1, Qt::AscendingOrder};
    return {h->sortIndicatorSection(), h->sortIndicatorOrder()};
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
    const auto click = [h](int section) { ::click(h, section); };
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

// Rows that replace the list or join it under a heading sort: a list that
// keeps its sort shows them sorted by it, a click made while it was empty (as
// while its rows load) included; a list that clears it shows them in the
// owner's order with no arrow. Either way the next click reads the arrow the
// user sees.
TEST(RowListModel, NewRowsKeepTheHeadingSortOrClearIt)
{
    using Arrow = std::pair<int, Qt::SortOrder>;
    const Arrow none{-1, Qt::AscendingOrder}, up{0, Qt::AscendingOrder}, down{0, Qt::DescendingOrder};
    struct Case {
        qm::NewRows rule;
        std::vector<int> arrived;     // the rows once they came, after a click on the empty list
        Arrow arrivedArrow;
        std::vector<int> clicked;     // after a click on the same heading
        std::vector<int> replaced;    // after the rows were replaced, one more at the end
        Arrow replacedArrow;
        std::vector<int> appended;    // after one more row was added
        Arrow appendedArrow;
    } cases[] = {
        {qm::NewRows::KeepSort, {2, 1, 3, 0}, up, {0, 1, 3, 2}, {4, 0, 1, 3, 2}, down, {4, 0, 1, 3, 2, 5}, down},
        {qm::NewRows::ClearSort, {0, 1, 2, 3}, none, {2, 1, 3, 0}, {0, 1, 2, 3, 4}, none, {0, 1, 2, 3, 4, 5}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule == qm::NewRows::KeepSort ? "keep" : "clear");
        std::vector<QStringList> rows;
        qm::RowListModel model{QStringList{"Name", "Number"}};
        const auto fill = [&] { model.setRows(int(rows.size()), [&rows](int r, int col) { return rows[size_t(r)][col]; }); };
        const auto shown = [&] {
            std::vector<int> v;
            for (int r = 0; r < model.rowCount(); ++r)
                v.push_back(model.sourceRow(r));
            return v;
        };
        QTreeView view;
        qm::setUpLongList(&view, &model);
        qm::sortOnHeadingClicks(&view, &model, c.rule);
        view.resize(400, 300);
        view.show();
        QHeaderView* h = view.header();

        click(h, 0);
        EXPECT_EQ(arrow(h), up);
        rows = {{"b", "10"}, {"a", "9"}, {"C", ""}, {"a", "100"}};
        fill();
        EXPECT_EQ(shown(), c.arrived);
        EXPECT_EQ(arrow(h), c.arrivedArrow);
        click(h, 0);
        EXPECT_EQ(shown(), c.clicked);
        rows.push_back({"c", "1"});
        fill();
        EXPECT_EQ(shown(), c.replaced);
        EXPECT_EQ(arrow(h), c.replacedArrow);
        rows.push_back({"A", "2"});
        model.appendRows(1);
        EXPECT_EQ(shown(), c.appended);
        EXPECT_EQ(arrow(h), c.appendedArrow);
    }
}

// A list of items refilled after a heading sort loses its arrow with its
// rows, and the next click on that heading sorts up again.
TEST(RowListModel, ARefilledItemListShowsNoArrow)
{
    QTreeWidget list;
    list.setHeaderLabels({"Name"});
    qm::sortOnHeadingClicks(&list, [&list](int column, Qt::SortOrder order) { list.sortItems(column, order); });
    const auto fill = [&list](QStringList names) {
        list.clear();
        QList<QTreeWidgetItem*> items;
        for (const QString& n : names)
            items << new QTreeWidgetItem(QStringList{n});
        list.addTopLevelItems(items);
    };
    fill({"b", "a"});
    list.resize(300, 200);
    list.show();
    click(list.header(), 0);
    click(list.header(), 0);
    EXPECT_EQ(arrow(list.header()), (std::pair<int, Qt::SortOrder>{0, Qt::DescendingOrder}));
    fill({"y", "z", "x"});
    EXPECT_EQ(arrow(list.header()).first, -1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "y");
    click(list.header(), 0);
    EXPECT_EQ(arrow(list.header()), (std::pair<int, Qt::SortOrder>{0, Qt::AscendingOrder}));
    EXPECT_EQ(list.topLevelItem(0)->text(0), "x");
}
