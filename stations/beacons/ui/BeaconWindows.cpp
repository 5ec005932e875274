/*
 * Gives the beacon windows their common list behaviour, one way to store a new log, and a shared
 * look-up index. A window passes its list through setUpList and setUpContextMenu; the latter hooks
 * in an event filter that has the window fill a menu and then hands back the chosen item's number.
 * addLog and beaconIndex work on the application's own lists, so the windows share one set of logs
 * and beacons.
 */
#include "BeaconWindows.h"

#include "NDBLogsMapWindow.h"
#include "NDBLogsWindow.h"
#include "NDBWindow.h"
#include "NdbLogDateWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "base/ui/ListColumns.h"
#include "base/ui/RowListModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

namespace qm::beacons {

void setUpList(QTreeView* list, const QString& widths, bool manyRows, qm::NewRows newRows)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(manyRows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setDragEnabled(false);
    QHeaderView* h = list->header();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    // The model is looked up at each click, so the sort goes to whatever model the list has by
    // then.
    qm::sortOnHeadingClicks(
        list, [list](int column, Qt::SortOrder order) { list->model()->sort(column, order); }, newRows);
    qm::setColumnWidths(list, widths);
}

namespace {
// Turns a context menu event into a construct call and, if an item is chosen, an action call. The
// list is its QObject parent, so the filter is deleted along with it.
class ContextMenuFilter : public QObject {
public:
    ContextMenuFilter(QTreeView* list, std::function<bool(QMenu*, int, int)> construct,
                      std::function<void(int)> action)
        : QObject(list), list_(list), construct_(std::move(construct)), action_(std::move(action))
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::ContextMenu)
            return false;
        auto* ce = static_cast<QContextMenuEvent*>(e);
        const bool keyboard = ce->reason() == QContextMenuEvent::Keyboard;
        // The event may come from the list or from its viewport, whose local coordinates differ;
        // mapping the global position gives viewport coordinates in both cases.
        const QPoint p = list_->viewport()->mapFromGlobal(ce->globalPos());
        QMenu menu(list_);
        if (construct_(&menu, keyboard ? -1 : p.x(), keyboard ? -1 : p.y()))
            if (QAction* chosen = qm::execMenu(menu, ce->globalPos(), list_))
                action_(chosen->data().toInt());
        // The event is consumed even when construct refuses the menu or nothing is chosen.
        return true;
    }

private:
    QTreeView* list_;
    std::function<bool(QMenu*, int, int)> construct_;
    std::function<void(int)> action_;
};
} // namespace

void setUpContextMenu(QTreeView* list, std::function<bool(QMenu*, int, int)> construct,
                      std::function<void(int)> action)
{
    auto* f = new ContextMenuFilter(list, std::move(construct), std::move(action));
    list->installEventFilter(f);
    // Mouse requests arrive at the viewport, keyboard requests at the list that has the focus.
    list->viewport()->installEventFilter(f);
}

void addLog(std::shared_ptr<NDBLogClass> log)
{
    ::App* app = qm::App();
    // The log must be in memory first, because WriteNDBLogs writes the whole of ndbLogs.
    app->ndbLogs.push_back(std::move(log));
    app->WriteNDBLogs();
}

const qm::ndb::BeaconIndex& beaconIndex()
{
    // The beacon list is read once at start-up; the index is rebuilt only
    // when the list holds other records than it was built from.
    static qm::ndb::BeaconIndex index;
    static qm::ndb::Beacons builtFrom;   // held, so no record's address is reused meanwhile
    const auto& beacons = qm::App()->NDBs;
    // Sizes are compared first, so the loop never reads past the end of builtFrom. Entries are
    // compared as pointers: a record edited in place does not cause a rebuild.
    bool same = builtFrom.size() == beacons.size();
    for (size_t i = 0; same && i < beacons.size(); ++i)
        same = builtFrom[i] == beacons[i];
    if (!same) {
        index = qm::ndb::BeaconIndex(beacons);
        builtFrom = beacons;
    }
    return index;
}

} // namespace qm::beacons

void registerBeaconWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("NDBWindow"), [] { return new NDBWindow; });
    app->registerWindowClass(QStringLiteral("NDBLogsWindow"), [] { return new NDBLogsWindow; });
    app->registerWindowClass(QStringLiteral("NDBLogsMapWindow"), [] { return new NDBLogsMapWindow; });
    app->registerWindowClass(QStringLiteral("NdbLogDateWindow"), [] { return new NdbLogDateWindow; });
}
