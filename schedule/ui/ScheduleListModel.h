#pragma once
// The rows of the schedule list: eight text cells each, bold while the
// entry was on the air when the row was made. A heading click sorts; the
// Frequency column sorts as numbers.
#include "schedule/core/Lookups.h"
#include "schedule/core/ScheduleList.h"

#include <QAbstractTableModel>
#include <vector>

class ScheduleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ScheduleListModel(QObject* parent = nullptr);

    void setRows(std::vector<qm::sked::ScheduleRow> rows);
    const qm::sked::ScheduleRow& row(int r) const { return rows_[size_t(r)]; }
    QString cell(int r, int c) const;
    // The Frequency cells in the list's current order.
    std::vector<QString> frequencyCells() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void sort(int column, Qt::SortOrder order) override;
    // Exchanges bold rows upward until they stand at the top (the
    // selection is left where it was).
    void moveOnNowToTop();

private:
    std::vector<qm::sked::ScheduleRow> rows_;
};
