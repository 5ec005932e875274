#include "RemindersWindow.h"

#include "BroadcastEntryActions.h"
#include "NewReminderWindow.h"
#include "base/core/Clock.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/ui/ListColumns.h"
#include "base/platform/Platform.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

using namespace qm::sked;

namespace {
const char* const kHeadings[9] = {"ID",      "Station", "Frequency", "Time",           "Days",
                                  "Country", "Target",  "Language",  "Transmitter Site"};
const QString kWidths = QStringLiteral("0,2*,80,90,100,2*,80,100,3*");
// The freedesktop sound theme's stand-in for the "Frog" alert.
const QString kSound = QStringLiteral("message-new-instant");

int64_t utcHHMM()
{
    const QTime t = qm::Clock::nowUtc().toUTC().time();
    return t.hour() * 100 + t.minute();
}
} // namespace

RemindersWindow::RemindersWindow()
    : QmWindow(QStringLiteral("RemindersWindow"), kKind, QStringLiteral("RemindersWindow open"))
{
    setWindowTitle(QStringLiteral("Shortwave Broadcast Reminders"));
    listModel = new QStandardItemModel(0, 9, this);
    Listbox1 = makeEntryList(this, listModel);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    setCentralWidget(Listbox1);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(730, 400 + (menuBar() ? menuBar()->sizeHint().height() : 0));

    connect(Listbox1, &QTreeView::clicked, this, [this](const QModelIndex& i) { Listbox1_CellClick(i.row()); });
    connect(Listbox1, &QTreeView::doubleClicked, this, [this] { Listbox1_DoubleClick(); });
    connectContextMenu(
        Listbox1, [this](QMenu* m, int x, int y) { return Listbox1_ConstructContextualMenu(m, x, y); },
        [this](int index) { Listbox1_ContextualMenuAction(index); });
    registerMenuHandler(QStringLiteral("EditNewReminder"), [this] { return _EditNewReminder_Action(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &RemindersWindow::Timer1_Action);
    Timer1->start();
}

void RemindersWindow::Event_Open()
{
    for (int c = 0; c < 9; ++c)
        listModel->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kHeadings[c]));
    qm::setColumnWidths(Listbox1, kWidths);

    // Reminders an earlier close could not save are newer than the file.
    const QString path = remindersFilePath();
    RemindersLoad load;
    if (const QByteArray* kept = qm::App()->unsavedFiles().kept(path)) {
        load.found = true;
        load.entries = readRemindersBytes(*kept).entries;
    } else {
        load = loadRemindersFile(path);
    }
    if (load.damaged)
        qm::noticeLater(load.message, this);
    if (!load.found)
        return;
    for (const BroadcastEntry& e : load.entries)
        store.add(e);
    updateList();
    ticker.lastSecond = 9999;
}

void RemindersWindow::Event_Close()
{
    Timer1->stop();
    // Kept until a save succeeds: the next close, or Quit, tries again.
    ::App* app = qm::App();
    const QString path = remindersFilePath();
    QString error;
    if (saveRemindersFile(path, store.reminders(), &error)) {
        app->unsavedFiles().written(path);
        return;
    }
    app->unsavedFiles().keep(path, QStringLiteral("The reminders"), remindersBytes(store.reminders()));
    // A quit under way says it in its own box.
    if (!app->quitting())
        qm::platform().messageBox(QStringLiteral("The reminders could not be saved. ") + error
                                      + QStringLiteral(" They are kept, and written again when the reminders window "
                                                       "next closes or when Quillmere quits."),
                                  nullptr);
}

QString RemindersWindow::cell(int row, int column) const
{
    const QStandardItem* item = listModel->item(row, column);
    return item ? item->text() : QString();
}

int RemindersWindow::rowCount() const { return listModel->rowCount(); }

bool RemindersWindow::rowIsBold(int row) const
{
    const QStandardItem* item = listModel->item(row, 1);
    return item && item->font().bold();
}

void RemindersWindow::updateList()
{
    const int top = Listbox1->verticalScrollBar()->value();
    const std::vector<size_t> order = store.updateList(utcHHMM());
    listModel->removeRows(0, listModel->rowCount());
    QFont bold;
    bold.setBold(true);
    for (size_t i : order) {
        const Reminder& r = store.reminders()[i];
        QList<QStandardItem*> items;
        items << new QStandardItem(QString::number(r.idNumber));
        for (const QString& t : r.fields)
            items << new QStandardItem(t);
        if (r.onNow)
            for (QStandardItem* it : items)
                it->setFont(bold);
        listModel->appendRow(items);
    }
    Listbox1->clearSelection();
    Listbox1->verticalScrollBar()->setValue(top);
}

bool RemindersWindow::refuseShortEntry(const BroadcastEntry& e)
{
    const std::optional<QString> field = shortField(e);
    if (!field)
        return false;
    qm::platform().messageBox(
        QStringLiteral("The reminder was not stored: its %1 needs at least two characters.").arg(*field), this);
    return true;
}

void RemindersWindow::addReminder(const QString& station, const QString& frequency, const QString& time,
                                  const QString& days, const QString& country, const QString& target,
                                  const QString& language, const QString& site)
{
    const BroadcastEntry e{station, frequency, time, days, country, target, language, site};
    if (refuseShortEntry(e))
        return;
    if (store.DoesReminderAlreadyExist(e)) {
        qm::MessageDialog d;
        d.icon = qm::DialogIcon::Question;
        d.message = QStringLiteral("This reminder already exists");
        d.explanation = QStringLiteral("Do you want to add it again? ");
        d.defaultButton = QStringLiteral("Yes");
        d.cancelButton = QStringLiteral("Cancel");
        if (qm::platform().showModal(d, this) != qm::DialogResult::Default)
            return;
    }
    store.add(e);
    updateList();
}

void RemindersWindow::updateReminder(qint64 id, const QString& station, const QString& frequency, const QString& time,
                                     const QString& days, const QString& country, const QString& target,
                                     const QString& language, const QString& site)
{
    const BroadcastEntry e{station, frequency, time, days, country, target, language, site};
    if (refuseShortEntry(e))
        return;
    if (store.updateReminder(id, e))
        updateList();
}

void RemindersWindow::Timer1_Action()
{
    const QDateTime utc = qm::Clock::nowUtc();
    if (ticker.tick(utc)) {
        setWindowTitle(remindersTitle(utc));
        updateList();
        CheckForReminders();
    }
}

void RemindersWindow::CheckForReminders()
{
    ::App* app = qm::App();
    const int64_t lead = app ? app->prefsAlertRemindTime : -1;
    if (const auto n = qm::sked::CheckForReminders(store, qm::Clock::nowUtc(), lead))
        qm::platform().notify(n->title, n->subtitle, n->names, kSound);
}

void RemindersWindow::Listbox1_CellClick(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    qm::sked::SetSdrDxFreq(qm::leadingNumber(cell(row, 2)));
    qm::sked::UpdateGraylineMap(cell(row, 8));
}

void RemindersWindow::Listbox1_DoubleClick()
{
    const QModelIndexList sel = Listbox1->selectionModel()->selectedRows();
    if (sel.isEmpty())
        return;
    const int r = sel.first().row();
    const QString time = cell(r, 3);
    auto* dialog = qobject_cast<NewReminderWindow*>(qm::App()->newWindow(QStringLiteral("NewReminderWindow")));
    if (!dialog)
        return;
    dialog->initWithData(qm::leadingInteger(cell(r, 0)), cell(r, 1), time.left(4), time.right(4), cell(r, 2),
                         cell(r, 4), cell(r, 6), cell(r, 7), cell(r, 8), cell(r, 5));
    dialog->setOrigin(this);
}

bool RemindersWindow::Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y)
{
    static const char* const kItems[9] = {"Log broadcast",
                                          "Remove this reminder",
                                          "Other transmissions by this station",
                                          "Other transmissions on this frequency",
                                          "Other transmissions from this country",
                                          "Other transmissions in this language",
                                          "Other transmissions to this target",
                                          "Other transmissions by this station on now",
                                          "Remove all reminders"};
    for (int i = 0; i < 9; ++i)
        menu->addAction(QString::fromLatin1(kItems[i]))->setData(i + 1);
    if (x < 0 || y < 0)
        return false;
    contextualRow = Listbox1->indexAt(QPoint(x, y)).row();
    if (contextualRow >= 0)
        contextualID = qm::leadingInteger(cell(int(contextualRow), 0));
    return true;
}

bool RemindersWindow::Listbox1_ContextualMenuAction(int index)
{
    if (contextualRow < 0 || contextualRow >= rowCount())
        return true;
    const int r = int(contextualRow);
    ::App* app = qm::App();
    switch (index) {
    case 1:
        if (QmWindow* w = app->newWindow(QStringLiteral("LogDetailsWindow")))
            QMetaObject::invokeMethod(w, "InitFromData", Qt::DirectConnection, Q_ARG(QDateTime, qm::Clock::nowLocal()),
                                      Q_ARG(QString, cell(r, 2)), Q_ARG(QString, cell(r, 1)),
                                      Q_ARG(QString, cell(r, 5)));
        return true;
    case 2:
        if (store.remove(contextualID))
            updateList();
        return true;
    case 9:
        store.removeAll();
        updateList();
        return true;
    default: break;
    }
    static const std::pair<const char*, int> kLookups[] = {
        {"showForStation", 1}, {"showForFrequency", 2}, {"showForCountry", 5},
        {"showForLanguage", 7}, {"showForTarget", 6},   {"showForStationOnNow", 1},
    };
    if (index < 3 || index > 8)
        return true;
    const auto& [method, column] = kLookups[index - 3];
    const QString text = cell(r, column);
    if (QmWindow* w = app->newWindow(QStringLiteral("OtherBroadcastsWindow")))
        QMetaObject::invokeMethod(w, method, Qt::DirectConnection, Q_ARG(QString, text));
    return true;
}

bool RemindersWindow::_EditNewReminder_Action()
{
    qm::App()->newWindow(QStringLiteral("NewReminderWindow"));
    return true;
}
