#pragma once
// A long list shown through a QTreeView. The rows stay in their owner's own
// container and their cells are read when the view paints them, so filling
// the list costs the visible rows, and a heading click sorts an index
// permutation instead of moving widget items.
#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

class QTreeView;

namespace qm {

class RowListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of one cell of the owner's row `row`.
    using CellText = std::function<QString(int row, int column)>;
    // Any other role of a cell (font, colour, alignment, ...); an invalid
    // QVariant for none.
    using CellData = std::function<QVariant(int row, int column, int role)>;
    // Whether the owner's row a sorts before row b in a column.
    using RowLess = std::function<bool(int a, int b)>;

    explicit RowListModel(QStringList headings, QObject* parent = nullptr);

    // Replaces every row: `count` rows in the owner's order, unsorted.
    void setRows(int count, CellText text, CellData data = {});
    // Rows count .. count + n - 1 of the owner were added at the end.
    void appendRows(int n);
    // The owner's rows changed in place: every shown cell is read again.
    void refresh();
    void setHeadings(const QStringList& headings);

    // The owner's row shown at view row r, and back (-1 when out of range).
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    QString text(int sourceRow, int column) const;

    // How a column sorts. Without a rule a column sorts by its text,
    // case-sensitively, as a plain list does.
    void setColumnLess(int column, RowLess less);
    // These columns sort by the number their text begins with (empty as 0).
    void setNumericColumns(const QSet<int>& columns);
    // The rows back in the owner's order.
    void clearSort();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable; the selection and current row stay on the same owner's rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void reorder(const std::function<void(std::vector<int>&)>& how);
    void rebuildInverse();

    QStringList headings_;
    CellText text_;
    CellData data_;
    std::vector<int> order_;     // view row -> owner's row
    std::vector<int> inverse_;   // owner's row -> view row
    std::vector<RowLess> less_;  // per column, empty for text order
    QSet<int> numeric_;
};

// Sets a view up for a long list: rows of one height (so the view lays out
// only what it shows), no eliding work per row beyond the visible ones.
void setUpLongList(QTreeView* view, RowListModel* model);

// What a list does with its heading sort when its rows are replaced or rows
// are added: sorts them by it again (the arrow stays true), or shows them in
// the owner's order with no arrow, the next click starting at ascending.
// Either way the arrow never shows an order the rows are not in, and a click
// made before the rows arrive (while they load) holds for them when kept.
enum class NewRows { KeepSort, ClearSort };

// Rows stay in the owner's order until the user clicks a heading; each click
// sorts by that column, a second click on it the other way (a list that hides
// its sort indicator starts over at ascending). `sort` does the sorting. New
// rows of the view's model (as set when this is called) follow newRows.
void sortOnHeadingClicks(QTreeView* view, std::function<void(int column, Qt::SortOrder order)> sort,
                         NewRows newRows = NewRows::ClearSort);
void sortOnHeadingClicks(QTreeView* view, RowListModel* model, NewRows newRows = NewRows::ClearSort);
// Shows a list as sorted by column in order, as a heading click would: for a
// list sorted by its owner (a search's own order); the next click on that
// heading sorts the other way.
void showHeadingSort(QTreeView* view, int column, Qt::SortOrder order);

} // namespace qm
