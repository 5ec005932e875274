/*
 * Serves a table whose cells are read from their owner through callbacks. Two permutations carry
 * the order: order_ leads from a view row to the owner's row and inverse_ leads back, so a change
 * to one needs the matching change to the other. setRows and appendRows put rows in as the owner
 * has them, while sort and clearSort go through reorder, which also moves the persistent indexes.
 * The free functions tie a view's heading clicks to a sort and keep the last column and direction
 * as properties of its header.
 */
#include "RowListModel.h"

#include "base/core/TextUtil.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <numeric>

namespace qm {

RowListModel::RowListModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings))
{
}

void RowListModel::setRows(int count, CellText text, CellData data)
{
    beginResetModel();
    // The callbacks change inside the reset, together with the row count, so that views start over
    // with both.
    text_ = std::move(text);
    data_ = std::move(data);
    order_.resize(size_t(std::max(0, count)));
    std::iota(order_.begin(), order_.end(), 0);
    inverse_ = order_;
    endResetModel();
}

// The owner must hold the new rows before this call: a list that keeps its sort reads their texts
// as soon as endInsertRows signals.
void RowListModel::appendRows(int n)
{
    if (n <= 0)
        return;
    const int first = int(order_.size());
    beginInsertRows({}, first, first + n - 1);
    // New rows go last even in a sorted view. With three rows and n = 2, both vectors gain 3 and 4
    // and stay inverse to each other, since rows 0 to 2 map among themselves.
    for (int i = 0; i < n; ++i) {
        order_.push_back(first + i);
        inverse_.push_back(first + i);
    }
    endInsertRows();
}

void RowListModel::refresh()
{
    if (!order_.empty())
        emit dataChanged(index(0, 0), index(int(order_.size()) - 1, int(headings_.size()) - 1));
}

void RowListModel::setHeadings(const QStringList& headings)
{
    if (headings.size() == headings_.size()) {
        headings_ = headings;
        emit headerDataChanged(Qt::Horizontal, 0, int(headings_.size()) - 1);
        return;
    }
    // Another number of headings changes columnCount, which headerDataChanged would not tell the
    // views.
    beginResetModel();
    headings_ = headings;
    endResetModel();
}

int RowListModel::sourceRow(int viewRow) const
{
    return viewRow >= 0 && size_t(viewRow) < order_.size() ? order_[size_t(viewRow)] : -1;
}

int RowListModel::viewRow(int sourceRow) const
{
    return sourceRow >= 0 && size_t(sourceRow) < inverse_.size() ? inverse_[size_t(sourceRow)] : -1;
}

QString RowListModel::text(int sourceRow, int column) const
{
    if (!text_ || sourceRow < 0 || size_t(sourceRow) >= order_.size())
        return {};
    return text_(sourceRow, column);
}

void RowListModel::setColumnLess(int column, RowLess less)
{
    if (column < 0)
        return;
    if (size_t(column) >= less_.size())
        less_.resize(size_t(column) + 1);
    less_[size_t(column)] = std::move(less);
}

void RowListModel::setNumericColumns(const QSet<int>& columns)
{
    numeric_ = columns;
}

void RowListModel::clearSort()
{
    reorder([](std::vector<int>& order) { std::sort(order.begin(), order.end()); });
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(order_.size());
}

int RowListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= order_.size())
        return {};
    const int row = order_[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return text_ ? text_(row, index.column()) : QString();
    return data_ ? data_(row, index.column(), role) : QVariant();
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_[section];
    return {};
}

void RowListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= headings_.size() || !text_)
        return;
    // A rule set for the column wins over its place in numeric_; an empty one falls through to the
    // keys built below.
    RowLess less = size_t(column) < less_.size() ? less_[size_t(column)] : RowLess();
    // Keys are read once per row, not once per comparison.
    std::vector<double> numbers;
    // Both key vectors are declared out here because less refers to them until reorder has
    // returned.
    std::vector<QString> texts;
    if (!less) {
        const size_t n = order_.size();
        if (numeric_.contains(column)) {
            numbers.resize(n);
            // Keys are stored by the owner's row, not the view row, because the values in order_
            // that less compares are owner's rows.
            for (size_t r = 0; r < n; ++r)
                numbers[r] = leadingNumber(text_(int(r), column));
            less = [&numbers](int a, int b) { return numbers[size_t(a)] < numbers[size_t(b)]; };
        } else {
            texts.resize(n);
            for (size_t r = 0; r < n; ++r)
                texts[r] = text_(int(r), column);
            less = [&texts](int a, int b) { return texts[size_t(a)] < texts[size_t(b)]; };
        }
    }
    // Descending swaps the arguments instead of reversing the result, so ties keep their order
    // both ways. Rows 0, 1, 2 with keys 5, 7, 5 become 0, 2, 1 ascending, and from there 1, 0, 2
    // descending.
    reorder([&](std::vector<int>& rows) {
        // Rows that compare equal keep their current order, as a plain list's do.
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&less](int a, int b) { return less(b, a); });
    });
}

void RowListModel::reorder(const std::function<void(std::vector<int>&)>& how)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The owner's row behind each persistent index is noted before the order changes, then looked
    // up in the new one. If the order goes from 0, 1, 2 to 2, 0, 1, an index at view row 0 belongs
    // to owner's row 0 and moves to view row 1.
    std::vector<int> owners;
    owners.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        owners.push_back(sourceRow(i.row()));
    how(order_);
    rebuildInverse();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int r = viewRow(owners[size_t(k)]);
        after.append(r < 0 ? QModelIndex() : index(r, before[k].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RowListModel::rebuildInverse()
{
    // An order_ of 2, 0, 1 gives an inverse_ of 1, 2, 0. reorder needs this done before it calls
    // viewRow.
    inverse_.assign(order_.size(), -1);
    for (size_t v = 0; v < order_.size(); ++v)
        if (order_[v] >= 0 && size_t(order_[v]) < inverse_.size())
            inverse_[size_t(order_[v])] = int(v);
}

void setUpLongList(QTreeView* view, RowListModel* model)
{
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setSectionResizeMode(QHeaderView::Interactive);
}

namespace {

// The order a list was last sorted in, kept on its header: the header turns
// its own indicator over before it reports a click, so reading the
// indicator back would reverse every click.
const char kSortColumn[] = "qmSortColumn";
const char kSortOrder[] = "qmSortOrder";

// Forgets the heading sort: no arrow, the next click starts at ascending.
void clearHeadingSort(QHeaderView* header)
{
    header->setProperty(kSortColumn, QVariant());
    header->setProperty(kSortOrder, QVariant());
    header->setSortIndicatorShown(false);
    header->setSortIndicator(-1, Qt::AscendingOrder);
}

} // namespace

void showHeadingSort(QTreeView* view, int column, Qt::SortOrder order)
{
    QHeaderView* header = view->header();
    header->setProperty(kSortColumn, column);
    header->setProperty(kSortOrder, int(order));
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
}

void sortOnHeadingClicks(QTreeView* view, std::function<void(int column, Qt::SortOrder order)> sort, NewRows newRows)
{
    QHeaderView* header = view->header();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, header, [view, header, sort](int column) {
        const QVariant last = header->property(kSortColumn);
        const bool again = last.isValid() && last.toInt() == column && header->isSortIndicatorShown() &&
                           header->sortIndicatorSection() == column;
        // The direction comes from the stored property: the first click on column 2 sorts
        // ascending, the second descending, the third ascending again, and a click on column 3
        // starts at ascending.
        const Qt::SortOrder order = again && header->property(kSortOrder).toInt() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        showHeadingSort(view, column, order);
        sort(column, order);
    });
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const auto arrived = [header, sort, newRows] {
        const QVariant column = header->property(kSortColumn);
        if (!column.isValid())
            return;
        if (newRows == NewRows::KeepSort)
            sort(column.toInt(), Qt::SortOrder(header->property(kSortOrder).toInt()));
        else
            clearHeadingSort(header);
    };
    // A sort's layout change is not connected here, so sorting again does not call arrived again.
    // With KeepSort, a sort passed in must likewise not reset the model or insert rows. A
    // setHeadings call that changes the number of headings is a reset and counts as new rows.
    QObject::connect(model, &QAbstractItemModel::modelReset, header, arrived);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, header, arrived);
}

void sortOnHeadingClicks(QTreeView* view, RowListModel* model, NewRows newRows)
{
    // The lambda holds a bare pointer, so the model has to live as long as headings can be
    // clicked.
    sortOnHeadingClicks(view, [model](int column, Qt::SortOrder order) { model->sort(column, order); }, newRows);
}

} // namespace qm
