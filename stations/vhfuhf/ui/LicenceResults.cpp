#include "LicenceResults.h"

#include "base/core/TextUtil.h"

namespace qm::vhfuhf {

void LicenceResultsModel::setRows(std::vector<ResultRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LicenceResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LicenceResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kResultColumns; }

QVariant LicenceResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size() || index.column() >= kResultColumns)
        return {};
    if (role == Qt::DisplayRole)
        return rows_[size_t(index.row())][size_t(index.column())];
    if (role == Qt::TextAlignmentRole && isNumericColumn(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant LicenceResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnHeadings.size())
        return kColumnHeadings[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LicenceSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = left.data().toString();
    const QString b = right.data().toString();
    if (isNumericColumn(left.column()))
        return leadingNumber(a) < leadingNumber(b);   // empty counts as 0
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace qm::vhfuhf
