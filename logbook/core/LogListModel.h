#pragma once
// The rows of a logbook list as a Qt model, and the sort that compares the
// time, frequency, power and distance columns as numbers.
#include "LogBand.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVector>
#include <optional>

namespace qm::logbook {

class LogListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LogListModel(Band band, QObject* parent = nullptr);

    Band band() const { return band_; }
    // Replaces every row.
    void setRows(QVector<QStringList> rows);
    const QVector<QStringList>& rows() const { return rows_; }
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Band band_;
    QStringList headings_;
    QVector<QStringList> rows_;
};

// Clicking a heading sorts by that column: the numeric columns by the
// number each cell begins with, the others as text. Sorting by column -1
// gives the rows back in the order they were filled.
class LogSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit LogSortModel(Band band, QObject* parent = nullptr);

    // The sign of the first cell's number minus the second's, for a numeric
    // column; nothing for a text column (the list compares the texts).
    static std::optional<int> Listbox1_CompareRows(Band band, const QString& cell1, const QString& cell2,
                                                   int column);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    Band band_;
};

} // namespace qm::logbook
