/*
 * Shows event lines in a one-column list and turns a double click into a date in the Jupiter
 * window. init keeps the lines and their times as two lists that share row numbers, and the model
 * asks for a line's text by row. A double click maps the selected row back to that numbering and
 * hands its time to JupiterWindow::SetForTimestamp.
 */
#include "JupiterPredictionsWindow.h"

#include "JupiterWindow.h"
#include "app/ui/App.h"
#include "base/ui/RowListModel.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QTreeView>

namespace qm::jupiter {

JupiterPredictionsWindow::JupiterPredictionsWindow()
    : QmWindow(QStringLiteral("JupiterPredictionsWindow"), -1, QString())
{
    setWindowTitle(QStringLiteral("Upcoming Jupiter Emissions Events"));
    listModel = new qm::RowListModel({QString()}, this);
    Listbox1 = new QTreeView(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    qm::setUpLongList(Listbox1, listModel);
    Listbox1->header()->hide();
    Listbox1->header()->setStretchLastSection(true);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Listbox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setCentralWidget(Listbox1);
    setMinimumSize(64, 64);
    resize(500, 400);
    connect(Listbox1, &QTreeView::doubleClicked, this, [this] { Listbox1_DoubleClick(); });
}

void JupiterPredictionsWindow::init(const QStringList& lines, const std::vector<double>& times)
{
    // With no events the single row is a notice and times_ is left empty, so its tag is 0, which
    // SetForTimestamp ignores.
    lines_ = lines.isEmpty() ? QStringList{QStringLiteral("No events in the time period")} : lines;
    times_ = lines.isEmpty() ? std::vector<double>() : times;
    // The callback reads lines_ when it is called, so the new lines must be in place before
    // setRows.
    listModel->setRows(int(lines_.size()), [this](int row, int) { return lines_.value(row); });
}

QString JupiterPredictionsWindow::rowText(int row) const
{
    return lines_.value(row);
}

double JupiterPredictionsWindow::rowTag(int row) const
{
    return row >= 0 && size_t(row) < times_.size() ? times_[size_t(row)] : 0;
}

void JupiterPredictionsWindow::Listbox1_DoubleClick()
{
    const QModelIndexList selected = Listbox1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The view's row need not be the row in lines_ and times_, so sourceRow translates it first.
    const double ts = rowTag(listModel->sourceRow(selected.first().row()));
    auto* w = qobject_cast<JupiterWindow*>(qm::App()->showWindow(QStringLiteral("JupiterWindow")));
    if (w)
        w->SetForTimestamp(ts);
}

} // namespace qm::jupiter
