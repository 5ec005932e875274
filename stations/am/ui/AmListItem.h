#pragma once
// A list row whose chosen columns sort by the number their text begins
// with (an empty cell as 0); the others sort as text.
#include "base/core/TextUtil.h"
#include "base/ui/RowListModel.h"

#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

class AmListItem : public QTreeWidgetItem {
public:
    explicit AmListItem(QSet<int> numericColumns) : numeric_(std::move(numericColumns)) {}

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (numeric_.contains(c))
            return qm::leadingNumber(text(c)) < qm::leadingNumber(other.text(c));
        return QTreeWidgetItem::operator<(other);
    }

private:
    QSet<int> numeric_;
};

// Rows stay in the order they were added until the user clicks a heading;
// each click sorts by that column, a second click on it the other way.
inline void sortOnHeadingClicks(QTreeWidget* list)
{
    qm::sortOnHeadingClicks(list, [list](int column, Qt::SortOrder order) { list->sortItems(column, order); });
}
