#include "OtherBroadcastsWindow.h"

#include "BroadcastEntryActions.h"
#include "EIBIWIndow.h"
#include "NewReminderWindow.h"
#include "RemindersWindow.h"
#include "ScheduleListModel.h"
#include "base/core/Clock.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/ui/ListColumns.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

using qm::sked::LookupKind;

OtherBroadcastsWindow::OtherBroadcastsWindow()
    : QmWindow(QStringLiteral("OtherBroadcastsWindow"), -1, QStringLiteral("OtherBroadcastsWindow open"))
{
    setWindowTitle(QStringLiteral("Other Transmissions"));
    listModel = new ScheduleListModel(this);
    Listbox1 = qm::sked::makeEntryList(this, listModel);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    Listbox1->setSortingEnabled(true);
    setCentralWidget(Listbox1);
    setMinimumSize(64, 64);
    resize(1010, 256 + (menuBar() ? menuBar()->sizeHint().height() : 0));

    connect(Listbox1, &QTreeView::clicked, this, [this](const QModelIndex& i) { Listbox1_CellClick(i.row()); });
    qm::sked::connectContextMenu(
        Listbox1, [this](QMenu* m, int x, int y) { return Listbox1_ConstructContextualMenu(m, x, y); },
        [this](int index) { Listbox1_ContextualMenuAction(index); });
    registerMenuHandler(QStringLiteral("EditMoveOnNowToTop"), [this] { return _EditMoveOnNowToTop_Action(); });
}

void OtherBroadcastsWindow::runQuery(LookupKind kind, const QString& argument)
{
    ::App* app = qm::App();
    const bool scheduleWasOpen = app && app->existingWindow(QStringLiteral("EIBIWIndow"));
    setWindowTitle(qm::sked::lookupTitle(kind, argument));
    columnWidths = qm::sked::lookupWidths(kind);
    qm::setColumnWidths(Listbox1, columnWidths);
    EIBIWIndow* schedule = qm::sked::scheduleWindow();
    if (!schedule) {
        listModel->setRows({});
        return;
    }
    // A schedule window opened for this lookup is still reading its files.
    listModel->setRows({});
    QPointer<EIBIWIndow> from(schedule);
    schedule->whenLoaded(this, [this, from, kind, argument] {
        if (!from)
            return;
        const auto matches = qm::sked::runLookup(from->entries, from->tables, kind, argument, from->currentUTC);
        listModel->setRows(qm::sked::lookupRows(from->entries, from->tables, matches));
    });
    // The schedule window opened on top of the lookup the user asked for.
    if (!scheduleWasOpen) {
        raise();
        activateWindow();
    }
}

void OtherBroadcastsWindow::showForFrequency(const QString& a) { runQuery(LookupKind::Frequency, a); }
void OtherBroadcastsWindow::showForStation(const QString& a) { runQuery(LookupKind::Station, a); }
void OtherBroadcastsWindow::showForCountry(const QString& a) { runQuery(LookupKind::Country, a); }
void OtherBroadcastsWindow::showForLanguage(const QString& a) { runQuery(LookupKind::Language, a); }
void OtherBroadcastsWindow::showForTarget(const QString& a) { runQuery(LookupKind::Target, a); }
void OtherBroadcastsWindow::showForStationOnNow(const QString& a) { runQuery(LookupKind::StationOnNow, a); }

void OtherBroadcastsWindow::Listbox1_CellClick(int row)
{
    if (row < 0 || row >= listModel->rowCount())
        return;
    qm::sked::SetSdrDxFreq(qm::leadingNumber(listModel->cell(row, 1)));
    qm::sked::UpdateGraylineMap(listModel->cell(row, 7));
}

bool OtherBroadcastsWindow::Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y)
{
    for (int i = 0; i < 8; ++i)
        menu->addAction(QString::fromLatin1(qm::sked::kRowMenuItems[i]))->setData(i + 1);
    if (x < 0 || y < 0)
        return false;
    contextualRow = Listbox1->indexAt(QPoint(x, y)).row();
    return true;
}

bool OtherBroadcastsWindow::Listbox1_ContextualMenuAction(int index)
{
    if (contextualRow < 0 || contextualRow >= listModel->rowCount())
        return true;
    const int r = int(contextualRow);
    auto cell = [&](int c) { return listModel->cell(r, c); };
    ::App* app = qm::App();
    if (index == 1) {
        if (QmWindow* w = app->newWindow(QStringLiteral("LogDetailsWindow")))
            QMetaObject::invokeMethod(w, "InitFromData", Qt::DirectConnection, Q_ARG(QDateTime, qm::Clock::nowLocal()),
                                      Q_ARG(QString, cell(1)), Q_ARG(QString, cell(0)), Q_ARG(QString, cell(4)));
        return true;
    }
    if (index == 2) {
        if (QmWindow* w = app->sharedWindow(QStringLiteral("RemindersWindow")))
            QMetaObject::invokeMethod(w, "addReminder", Qt::DirectConnection, Q_ARG(QString, cell(0)),
                                      Q_ARG(QString, cell(1)), Q_ARG(QString, cell(2)), Q_ARG(QString, cell(3)),
                                      Q_ARG(QString, cell(4)), Q_ARG(QString, cell(5)), Q_ARG(QString, cell(6)),
                                      Q_ARG(QString, cell(7)));
        return true;
    }
    static const std::pair<const char*, int> kLookups[] = {
        {"showForStation", 0}, {"showForFrequency", 1}, {"showForCountry", 4},
        {"showForLanguage", 6}, {"showForTarget", 5},   {"showForStationOnNow", 0},
    };
    if (index < 3 || index > 8)
        return true;
    const auto& [method, column] = kLookups[index - 3];
    const QString text = cell(column);
    if (QmWindow* w = app->newWindow(QStringLiteral("OtherBroadcastsWindow")))
        QMetaObject::invokeMethod(w, method, Qt::DirectConnection, Q_ARG(QString, text));
    return true;
}

bool OtherBroadcastsWindow::_EditMoveOnNowToTop_Action()
{
    listModel->moveOnNowToTop();
    return true;
}

void registerBroadcastWindows()
{
    ::App* app = qm::App();
    if (!app)
        return;
    app->registerWindowClass(QStringLiteral("OtherBroadcastsWindow"), [] { return new OtherBroadcastsWindow; });
    app->registerWindowClass(QStringLiteral("RemindersWindow"), [] { return new RemindersWindow; });
    app->registerWindowClass(QStringLiteral("NewReminderWindow"), [] { return new NewReminderWindow; });
}
