#pragma once
// The result list's model: rows of twelve cell texts; and the proxy that
// sorts the numeric columns (MHz, Elev, Latitude, Longitude, Miles) as
// numbers and the others as text without regard to letter case.
#include "stations/vhfuhf/core/LicenceDatabase.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace qm::vhfuhf {

class LicenceResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value a column sorts by: a number for the number columns.
    static constexpr int kSortRole = Qt::UserRole + 1;
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<ResultRow> rows);
    const std::vector<ResultRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ResultRow> rows_;
};

class LicenceSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace qm::vhfuhf
