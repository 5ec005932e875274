#include "NDBLogsWindow.h"

#include "BeaconWindows.h"

#include "app/ui/App.h"
#include "base/core/ListWidths.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"

#include <QClipboard>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

NDBLogsWindow::NDBLogsWindow() : QmWindow(QStringLiteral("NDBLogsWindow"), kKind, QStringLiteral("NDBLogsWindow open"))
{
    setWindowTitle(QStringLiteral("NDB Beacon Logs"));
    Listbox1 = new QTreeWidget(this);
    setCentralWidget(Listbox1);
    Listbox1->setMinimumSize(64, 64);
    // The "Logged" column is widened when the user's short date needs it.
    const QString sample = qm::ndb::loggedCell(qm::momentOf(QDate(2024, 12, 28), QTime(23, 59)));
    const int needed = Listbox1->fontMetrics().horizontalAdvance(sample) + 16;
    const QString widths = qm::widenColumns(qm::ndb::logListWidths(), {needed});
    Listbox1->setColumnCount(12);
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

void NDBLogsWindow::Event_Open()
{
    UpdateLogs();
    Listbox1->setHeaderLabels(qm::ndb::logListHeadings());
}

std::shared_ptr<NDBLogClass> NDBLogsWindow::rowLog(int row) const
{
    QTreeWidgetItem* it = Listbox1->topLevelItem(row);
    if (!it)
        return nullptr;
    const int i = it->data(0, Qt::UserRole).toInt();
    return i >= 0 && size_t(i) < rowLogs_.size() ? rowLogs_[size_t(i)] : nullptr;
}

void NDBLogsWindow::UpdateLogs()
{
    ::App* app = qm::App();
    Listbox1->clear();
    rowLogs_.clear();
    lastNumberOfLogs = int64_t(app->ndbLogs.size()) - 1;
    hasBeenLogged.assign(app->NDBs.size(), false);
    // The index is looked up once: each look-up compares the whole beacon
    // list with the one it was built from.
    const qm::ndb::BeaconIndex& beacons = qm::beacons::beaconIndex();
    for (size_t j = 0; j < app->ndbLogs.size(); ++j)
        AddStation(app->ndbLogs[j], int64_t(j), beacons);
    // The rows go in at once, not one insertion each.
    Listbox1->addTopLevelItems(newRows_);
    newRows_.clear();
    Listbox1->scrollToBottom();
}

void NDBLogsWindow::AddStation(const std::shared_ptr<NDBLogClass>& log, int64_t index,
                               const qm::ndb::BeaconIndex& beacons)
{
    const auto& all = qm::App()->NDBs;
    for (int i : beacons.beaconsOf(*log)) {
        AddNdbToList(*all[size_t(i)], log, index, hasBeenLogged[size_t(i)]);
        hasBeenLogged[size_t(i)] = true;
    }
}

void NDBLogsWindow::AddNdbToList(const NDBClass& b, const std::shared_ptr<NDBLogClass>& log, int64_t index,
                                 bool earlier)
{
    ::App* app = qm::App();
    auto* it = new QTreeWidgetItem(qm::ndb::logRowCells(b, *log, index, earlier, app->myLat, app->myLong));
    it->setData(0, Qt::UserRole, int(rowLogs_.size()));
    rowLogs_.push_back(log);
    newRows_.push_back(it);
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
    QTreeWidgetItem* it = Listbox1->itemAt(QPoint(x, y));
    contextualRow = it ? Listbox1->indexOfTopLevelItem(it) : -1;
    return true;
}

void NDBLogsWindow::Listbox1_ContextualMenuAction(int number)
{
    const int rows = Listbox1->topLevelItemCount();
    if (contextualRow < 0 || contextualRow >= rows || number != 3)
        return;
    const int row = int(contextualRow);
    const auto log = rowLog(row);
    if (!log)
        return;
    const int64_t index = qm::leadingInteger(Listbox1->topLevelItem(row)->text(qm::ndb::kLogIndexColumn));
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
    for (int r = 0; r < Listbox1->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = Listbox1->topLevelItem(r);
        if (!it->isSelected())
            continue;
        QStringList cells;
        for (int c = 0; c < 12; ++c)
            cells << it->text(c);
        rows.push_back(cells);
    }
    QGuiApplication::clipboard()->setText(qm::ndb::formattedText(rows));
    return true;
}
