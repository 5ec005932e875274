#include "prefs/ui/LocationsEditWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "prefs/core/LocaleNumber.h"
#include "prefs/ui/EditLocationWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

LocationsEditWindow::LocationsEditWindow()
    : QmWindow(QStringLiteral("LocationsEditWindow"), -1, QStringLiteral("LocationsEditWindow open"))
{
    setWindowTitle(QStringLiteral("Locations"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    auto* c = new QWidget(this);
    c->setFixedSize(354, 340);
    setCentralWidget(c);

    ListBox1 = new QTreeWidget(c);
    ListBox1->setGeometry(0, 0, 354, 300);
    ListBox1->setColumnCount(3);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setUniformRowHeights(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->header()->setSectionsClickable(true);
    ListBox1->header()->setSortIndicatorShown(false);
    ListBox1->setColumnWidth(0, 118);
    ListBox1->setColumnWidth(1, 118);
    ListBox1->setColumnWidth(2, 188);

    const int top = 308;
    AddButton = new QPushButton(QStringLiteral("Add"), c);
    AddButton->setGeometry(8, top, 80, 26);
    DeleteButton = new QPushButton(QStringLiteral("Delete"), c);
    DeleteButton->setGeometry(94, top, 80, 26);
    ImportButton = new QPushButton(QStringLiteral("Import"), c);
    ImportButton->setGeometry(180, top, 80, 26);
    PushButton1 = new QPushButton(QStringLiteral("Clear"), c);
    PushButton1->setGeometry(266, top, 80, 26);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    connect(ListBox1, &QTreeWidget::itemDoubleClicked, this, &LocationsEditWindow::ListBox1_DoubleClick);
    connect(ListBox1->header(), &QHeaderView::sectionClicked, this, &LocationsEditWindow::ListBox1_SortColumn);
    connect(AddButton, &QPushButton::clicked, this, &LocationsEditWindow::AddButton_Action);
    connect(DeleteButton, &QPushButton::clicked, this, &LocationsEditWindow::DeleteButton_Action);
    connect(ImportButton, &QPushButton::clicked, this, &LocationsEditWindow::ImportButton_Action);
    connect(PushButton1, &QPushButton::clicked, this, &LocationsEditWindow::PushButton1_Action);
    connect(Timer1, &QTimer::timeout, this, &LocationsEditWindow::Timer1_Action);
    Timer1->start();

    LoadEntries();

    adjustSize();
    setFixedSize(sizeHint());
}

void LocationsEditWindow::LoadEntries()
{
    list_.LoadEntries(*qm::App());
    sortColumn_ = -1;
    ListBox1->header()->setSortIndicatorShown(false);
    refreshList();
}

void LocationsEditWindow::CopyRowsToApp()
{
    list_.CopyRowsToApp(*qm::App());
    showNameOrder();
    refreshList();
}

void LocationsEditWindow::showNameOrder()
{
    sortColumn_ = 0;
    sortAscending_ = true;
    ListBox1->header()->setSortIndicator(0, Qt::AscendingOrder);
    ListBox1->header()->setSortIndicatorShown(true);
}

void LocationsEditWindow::refreshList()
{
    // The selection follows its row, wherever the row now stands.
    const QList<QTreeWidgetItem*> sel = ListBox1->selectedItems();
    const qulonglong keep = sel.isEmpty() ? 0 : sel.first()->data(0, Qt::UserRole).toULongLong();
    ListBox1->clear();
    ListBox1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Latitude"), QStringLiteral("Longitude")});
    QList<QTreeWidgetItem*> items;
    items.reserve(list_.size());
    for (const qm::prefs::LocationRow& r : list_.rows()) {
        auto* item = new QTreeWidgetItem(QStringList{r.name, r.lat, r.lon});
        item->setData(0, Qt::UserRole, qulonglong(r.id));
        items << item;
    }
    ListBox1->addTopLevelItems(items);
    if (keep)
        selectRow(list_.indexOf(keep));
}

int LocationsEditWindow::selectedRow() const
{
    const QList<QTreeWidgetItem*> sel = ListBox1->selectedItems();
    return sel.isEmpty() ? -1 : ListBox1->indexOfTopLevelItem(sel.first());
}

void LocationsEditWindow::selectRow(int index)
{
    ListBox1->clearSelection();
    if (QTreeWidgetItem* item = ListBox1->topLevelItem(index)) {
        item->setSelected(true);
        ListBox1->setCurrentItem(item);
    }
}

void LocationsEditWindow::openEditorOn(int index)
{
    if (index < 0 || index >= list_.size())
        return;
    auto* editor = qobject_cast<EditLocationWindow*>(qm::App()->showWindow(QStringLiteral("EditLocationWindow")));
    if (!editor)
        return;
    const qm::prefs::LocationRow& r = list_.rows()[size_t(index)];
    editor->init(r.name, qm::prefs::localeNumber(r.lat), qm::prefs::localeNumber(r.lon), index);
}

void LocationsEditWindow::ListBox1_DoubleClick()
{
    // Below the last row there is nothing to edit.
    openEditorOn(selectedRow());
}

bool LocationsEditWindow::ListBox1_SortColumn(int column)
{
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    list_.sortByColumn(column, sortAscending_);
    ListBox1->header()->setSortIndicator(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    ListBox1->header()->setSortIndicatorShown(true);
    refreshList();
    return false;
}

void LocationsEditWindow::AddButton_Action()
{
    if (!list_.append(QString(), QString(), QString()))
        return;
    refreshList();
    openEditorOn(list_.size() - 1);
}

void LocationsEditWindow::DeleteButton_Action()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    list_.remove(list_.rows()[size_t(row)].id);
    ListBox1->clearSelection();
    CopyRowsToApp();
}

void LocationsEditWindow::ImportButton_Action()
{
    const QString path = qm::platform().openFileName(QStringLiteral("Import Locations"), QString(), this);
    if (path.isEmpty())
        return;
    const qm::prefs::ImportResult r = qm::prefs::importLocationFile(path, list_, *qm::App());
    if (r.added > 0) {
        showNameOrder();
        refreshList();
    }
    if (!r.opened)
        qm::platform().messageBox(QStringLiteral("Could not read \"%1\": nothing was imported.").arg(path), this);
    else if (const QString report = qm::prefs::importReport(r); !report.isEmpty())
        qm::platform().messageBox(report, this);
}

void LocationsEditWindow::PushButton1_Action()
{
    qm::MessageDialog d;
    d.icon = qm::DialogIcon::Caution;
    d.message = QStringLiteral("Do you want to clear all entries?");
    d.explanation = QStringLiteral("If you do this, you won't be able to recover them.");
    d.defaultButton = QStringLiteral("Clear");
    d.cancelButton = QStringLiteral("Cancel");
    if (qm::platform().showModal(d, this) != qm::DialogResult::Default)
        return;
    qm::prefs::clearStore(*qm::App());
    LoadEntries();
}

void LocationsEditWindow::Timer1_Action() { DeleteButton->setEnabled(selectedRow() >= 0); }

void LocationsEditWindow::Event_Close()
{
    ::App* app = qm::App();
    app->WritePrefs();
    emit app->savedLocationsChanged();
}
