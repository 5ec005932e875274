#include "LogListModel.h"

#include "base/core/TextUtil.h"

#include <optional>

namespace qm::logbook {

LogListModel::LogListModel(Band band, QObject* parent)
    : QAbstractTableModel(parent), band_(band), headings_(listHeadings(band))
{
}

void LogListModel::setRows(QVector<QStringList> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString LogListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return {};
    return rows_[row][column];
}

int LogListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LogListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == kFreqColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

LogSortModel::LogSortModel(Band band, QObject* parent) : QSortFilterProxyModel(parent), band_(band) {}

std::optional<int> LogSortModel::Listbox1_CompareRows(Band band, const QString& cell1, const QString& cell2,
                                                      int column)
{
    if (!isNumericColumn(band, column))
        return std::nullopt;
    const double a = qm::leadingNumber(cell1);
    const double b = qm::leadingNumber(cell2);
    return a < b ? -1 : a > b ? 1 : 0;
}

bool LogSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QString a = left.data().toString();
    const QString b = right.data().toString();
    if (const std::optional<int> r = Listbox1_CompareRows(band_, a, b, left.column()))
        return *r < 0;
    return a < b;
}

} // namespace qm::logbook
