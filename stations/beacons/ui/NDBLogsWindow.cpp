#include "NDBLogsWindow.h"

#include "BeaconWindows.h"

#include "app/ui/App.h"
#include "base/core/ListWidths.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"
#include "base/ui/RowListModel.h"

#include <QClipboard>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMenu>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

NDBLogsWindow::NDBLogsWindow() : QmWindow(QStringLiteral("NDBLogsWindow"), kKind, QStringLiteral("NDBLogsWindow open"))
{
    setWindowTitle(QStringLiteral("NDB Beacon Logs"));
    Listbox1 = new QTreeView(this);
    // Tens of thousands of logs: the list reads the cells of the rows it shows.
    listModel = new qm::RowListModel(qm::ndb::logListHeadings(), this);
    qm::setUpLongList(Listbox1, listModel);
    setCentralWidget(Listbox1);
    Listbox1->setMinimumSize(64, 64);
    // The "Logged" column is widened when the user's short date needs it.
    const QString sample = qm::ndb::loggedCell(qm::momentOf(QDate(2024, 12, 28), QTime(23, 59)));
    const int needed = Listbox1->fontMetrics().horizontalAdvance(sample) + 16;
    const QString widths = qm::widenColumns(qm::ndb::logListWidths(), {needed});
    qm::beacons::setUpList(Listbox1, widths, true, qm::NewRows::ClearSort);
    // The fixed columns alone are wider than 690 pixels: the window opens wide
    // enough to show the QTH column too.
    const QVector<int> fixed = qm::columnWidths(widths, 100000);
    int fixedWidth = 0;
    for (int c = 0; c < fixed.size(); ++c)
        if (c != 3)
            fixedWidth += fixed[c];
    const int width = std::max(690, fixedWidth + 160);
    qm::beacons::setUpContextMenu(
        Listbox1, [this](QMenu* menu, int x, int y) { return Listbox1_ConstructContextualMenu(menu, x, y); },
        [this](int number) { Listbox1_ContextualMenuAction(number); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &NDBLogsWindow::Timer1_Action);
    Timer1->start();
    registerMenuHandler(QStringLiteral("EditCopyFormattedText"), [this] { return _EditCopyFormattedText_Action(); });
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(width, 400 + menuHeight);
}

void NDBLogsWindow::Event_Open() { UpdateLogs(); }

std::shared_ptr<NDBLogClass> NDBLogsWindow::rowLog(int row) const
{
    const int r = listModel->sourceRow(row);
    return r >= 0 && size_t(r) < rows_.size() ? rows_[size_t(r)].log : nullptr;
}

QString NDBLogsWindow::cell(int row, int column) const { return listModel->text(listModel->sourceRow(row), column); }

QString NDBLogsWindow::rowCell(int sourceRow, int column) const
{
    // The view may still ask for the old rows while the model is being reset.
    if (sourceRow < 0 || size_t(sourceRow) >= rows_.size())
        return {};
    const Row& r = rows_[size_t(sourceRow)];
    if (r.cells.isEmpty()) {
        r.cells = qm::ndb::logRowCells(*r.beacon, *r.log, r.index, r.earlier, homeLat_, homeLong_);
        ++rowsMade_;
    }
    return r.cells.value(column);
}

void NDBLogsWindow::UpdateLogs()
{
    ::App* app = qm::App();
    rows_.clear();
    // Rows are made as they are first shown, maybe after a change of home:
    // every row of this listing is measured from the home it was built with.
    homeLat_ = app->myLat;
    homeLong_ = app->myLong;
    lastNumberOfLogs = int64_t(app->ndbLogs.size()) - 1;
    hasBeenLogged.assign(app->NDBs.size(), false);
    // The index is looked up once: each look-up compares the whole beacon
    // list with the one it was built from.
    const qm::ndb::BeaconIndex& beacons = qm::beacons::beaconIndex();
    for (size_t j = 0; j < app->ndbLogs.size(); ++j)
        AddStation(app->ndbLogs[j], int64_t(j), beacons);
    listModel->setRows(int(rows_.size()), [this](int r, int c) { return rowCell(r, c); });
    Listbox1->scrollToBottom();
}

void NDBLogsWindow::AddStation(const std::shared_ptr<NDBLogClass>& log, int64_t index,
                               const qm::ndb::BeaconIndex& beacons)
{
    const auto& all = qm::App()->NDBs;
    for (int i : beacons.beaconsOf(*log)) {
        AddNdbToList(all[size_t(i)], log, index, hasBeenLogged[size_t(i)]);
        hasBeenLogged[size_t(i)] = true;
    }
}

void NDBLogsWindow::AddNdbToList(const std::shared_ptr<NDBClass>& b, const std::shared_ptr<NDBLogClass>& log,
                                 int64_t index, bool earlier)
{
    rows_.push_back({b, log, index, earlier, {}});
}

void NDBLogsWindow::Timer1_Action()
{
    const int64_t upper = int64_t(qm::App()->ndbLogs.size()) - 1;
    if (upper != lastNumberOfLogs)
        UpdateLogs();
}

bool NDBLogsWindow::Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y)
{
    menu->addAction(QStringLiteral("Delete log"))->setData(3);
    if (x < 0 || y < 0) {
        contextualRow = 0;
        return false;
    }
    const QModelIndex at = Listbox1->indexAt(QPoint(x, y));
    contextualRow = at.isValid() ? at.row() : -1;
    return true;
}

void NDBLogsWindow::Listbox1_ContextualMenuAction(int number)
{
    const int rows = listModel->rowCount();
    if (contextualRow < 0 || contextualRow >= rows || number != 3)
        return;
    const int row = int(contextualRow);
    const auto log = rowLog(row);
    if (!log)
        return;
    const int64_t index = qm::leadingInteger(cell(row, qm::ndb::kLogIndexColumn));
    if (!qm::platform().messageBox(QStringLiteral("delete %1 %2 %3     %4")
                                       .arg(row)
                                       .arg(qm::numText(log->khz), log->id)
                                       .arg(index),
                                   this))
        return;
    ::App* app = qm::App();
    auto& logs = app->ndbLogs;
    // The index names the log; the row's own log is the check that it still does.
    auto it = logs.end();
    if (index >= 0 && size_t(index) < logs.size() && logs[size_t(index)] == log)
        it = logs.begin() + index;
    else
        it = std::find(logs.begin(), logs.end(), log);
    if (it == logs.end())
        return;
    logs.erase(it);
    // Written at once, so the deleted log does not come back at the next start.
    app->WriteNDBLogs();
    UpdateLogs();
}

bool NDBLogsWindow::_EditCopyFormattedText_Action()
{
    std::vector<QStringList> rows;
    const QItemSelectionModel* selection = Listbox1->selectionModel();
    for (int r = 0; r < listModel->rowCount(); ++r) {
        if (!selection->isRowSelected(r, {}))
            continue;
        QStringList cells;
        for (int c = 0; c < 12; ++c)
            cells << cell(r, c);
        rows.push_back(cells);
    }
    QGuiApplication::clipboard()->setText(qm::ndb::formattedText(rows));
    return true;
}
