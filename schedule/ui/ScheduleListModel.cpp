#include "ScheduleListModel.h"

#include <QFont>
#include <algorithm>

namespace {
const char* const kHeadings[8] = {"Station", "Frequency", "Time", "Days", "Country", "Target", "Language",
                                  "Transmitter Site"};
}

ScheduleListModel::ScheduleListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScheduleListModel::setRows(std::vector<qm::sked::ScheduleRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString ScheduleListModel::cell(int r, int c) const
{
    if (r < 0 || r >= int(rows_.size()) || c < 0 || c >= 8)
        return {};
    return rows_[size_t(r)].cells[size_t(c)];
}

std::vector<QString> ScheduleListModel::frequencyCells() const
{
    std::vector<QString> out;
    out.reserve(rows_.size());
    for (const auto& r : rows_)
        out.push_back(r.cells[1]);
    return out;
}

int ScheduleListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int ScheduleListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 8; }

QVariant ScheduleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const auto& r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return r.cells[size_t(index.column())];
    if (role == Qt::FontRole && r.bold) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant ScheduleListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 8)
        return QString::fromLatin1(kHeadings[section]);
    return {};
}

void ScheduleListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= 8)
        return;
    emit layoutAboutToBeChanged();
    const auto c = size_t(column);
    std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) {
        const int cmp = column == 1 ? qm::sked::compareFrequencyCells(a.cells[c], b.cells[c])
                                    : a.cells[c].compare(b.cells[c], Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
    });
    emit layoutChanged();
}

void ScheduleListModel::moveOnNowToTop()
{
    qm::sked::MoveOnNowToTop(rows_);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, 7));
}
