/*
 * Serves result rows to a Qt view as a flat table and orders them in a sort proxy. The proxy's
 * comparison asks the model for kSortRole, which yields a number or a text depending on the
 * column.
 */
#include "LicenceResults.h"

namespace qm::vhfuhf {

void LicenceResultsModel::setRows(std::vector<ResultRow> rows)
{
    // The swap must lie between the reset calls, so that views drop their old indexes before the
    // rows change.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int LicenceResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LicenceResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kResultColumns; }

QVariant LicenceResultsModel::data(const QModelIndex& index, int role) const
{
    // An index past the end yields an empty value: with 3 rows, row 3 is refused.
    if (!index.isValid() || size_t(index.row()) >= rows_.size() || index.column() >= kResultColumns)
        return {};
    const ResultRow& r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return r.cell(index.column());
    if (role == kSortRole)
        return isNumericColumn(index.column()) ? QVariant(r.sortValue(index.column())) : QVariant(r.cell(index.column()));
    if (role == Qt::TextAlignmentRole && isNumericColumn(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant LicenceResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections without a heading fall through to Qt's default, which numbers them from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnHeadings.size())
        return kColumnHeadings[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LicenceSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Number columns by the value shown (an empty cell counts as 0), the
    // others as text without regard to letter case.
    if (isNumericColumn(left.column()))
        return left.data(LicenceResultsModel::kSortRole).toDouble() < right.data(LicenceResultsModel::kSortRole).toDouble();
    return QString::compare(left.data(LicenceResultsModel::kSortRole).toString(), right.data(LicenceResultsModel::kSortRole).toString(), Qt::CaseInsensitive) < 0;
}

} // namespace qm::vhfuhf
