/*
 * Keeps a table of broadcasts in step with the clock and lets the user tune to a row or log it.
 * Event_Open loads the two resource texts into the volmet and maritime tables; BuildList, run once
 * there and then by the timer, has BuildRows pick the rows for the present moment into tempStr and
 * copies them into the list. The mouse handlers read the list cells rather than the tables, so
 * they act on what is displayed at that moment.
 */
#include "VolmetWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "base/core/Clock.h"
#include "base/core/TextUtil.h"
#include "base/ui/ListColumns.h"
#include "radio/core/RigControlClass.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

namespace qm::volmet {

VolmetWindow::VolmetWindow() : QmWindow(QStringLiteral("VolmetWindow"), 31, QStringLiteral("VolmetWindow open"))
{
    setWindowTitle(QStringLiteral("VOLMET Stations"));
    resize(950, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    Listbox1 = new QTreeWidget(this);
    Listbox1->setColumnCount(9);
    Listbox1->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("kHz"), QStringLiteral("Callsign"),
                               QStringLiteral("CIty"), QStringLiteral("Country"), QStringLiteral("km"),
                               QStringLiteral("Degrees"), QStringLiteral("Notes"), QString()});
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row r of the list has to show tempStr[r], which BuildList relies on when it rewrites cells
    // by position; sorting would break that match.
    Listbox1->setSortingEnabled(false);
    Listbox1->header()->setSectionsClickable(false);
    Listbox1->header()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->header()->setStretchLastSection(false);
    Listbox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // One entry for each of the nine columns, in order; km, Degrees and the untitled last column
    // are given 0.
    qm::setColumnWidths(Listbox1, QStringLiteral("70,70,80,*,*,0,0,2*,0"));
    setCentralWidget(Listbox1);

    connect(Listbox1, &QTreeWidget::itemDoubleClicked, this, [this] { Listbox1_DoubleClick(); });
    connect(Listbox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        if (!Listbox1_ConstructContextualMenu(&menu)) return;
        // The action belongs to the menu, which is destroyed when this lambda ends, so the choice
        // is handled here at once. Closing the menu without a choice does nothing.
        if (QAction* chosen = qm::execMenu(menu, Listbox1->viewport()->mapToGlobal(p), this))
            Listbox1_ContextualMenuAction(chosen);
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &VolmetWindow::BuildList);
    Timer1->start();
}

void VolmetWindow::Event_Open()
{
    // Both tables are loaded before the first BuildList, which fills the window at once instead of
    // waiting for the next timer tick.
    ParseMaritime();
    CreateList();
    BuildList();
}

// The qualified name is needed: inside the class, plain ParseMaritime would find this member,
// which takes no arguments. CreateList below does the same.
void VolmetWindow::ParseMaritime() { qm::volmet::ParseMaritime(resourceText(QStringLiteral("maritime.txt")), maritime); }

void VolmetWindow::CreateList() { qm::volmet::CreateList(resourceText(QStringLiteral("volmet.csv")), volmet); }

void VolmetWindow::BuildList()
{
    // Read once, so that the rows and the title describe the same instant.
    const QDateTime now = qm::Clock::nowUtc();
    const size_t n = BuildRows(volmet, maritime, now, tempStr);
    setWindowTitle(titleFor(now) + QStringLiteral("  ") + QString::number(n));
    // Rows are added or removed only at the end, so the selection and the
    // scroll position stay where they were.
    const int want = int(n);
    while (Listbox1->topLevelItemCount() < want) Listbox1->addTopLevelItem(new QTreeWidgetItem);
    while (Listbox1->topLevelItemCount() > want) delete Listbox1->takeTopLevelItem(Listbox1->topLevelItemCount() - 1);
    // Items are reused by position, so a selected row stays selected even when its text changes to
    // another broadcast. Only cells whose text differs are written, which spares the list needless
    // updates every second.
    for (int r = 0; r < want; ++r) {
        QTreeWidgetItem* item = Listbox1->topLevelItem(r);
        const Row& row = tempStr[size_t(r)];
        for (int c = 0; c < 9; ++c)
            if (item->text(c) != row[size_t(c)]) item->setText(c, row[size_t(c)]);
    }
}

void VolmetWindow::Listbox1_DoubleClick()
{
    QTreeWidgetItem* item = Listbox1->currentItem();
    // The current item can be unselected, so both conditions are tested; without a selected row
    // the double click is ignored.
    if (!item || !item->isSelected()) return;
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SetFreqKHz(qm::leadingNumber(item->text(1)));
}

// Returns false without a selected row, and the caller then shows no menu.
bool VolmetWindow::Listbox1_ConstructContextualMenu(QMenu* base)
{
    QTreeWidgetItem* item = Listbox1->currentItem();
    if (!item || !item->isSelected()) return false;
    QAction* a = base->addAction(QStringLiteral("Log this station"));
    // The action carries the row number, not the item pointer, because BuildList may delete items
    // from the end while the menu is open.
    a->setData(Listbox1->indexOfTopLevelItem(item));
    a->setProperty("menuIndex", 1);
    return true;
}

bool VolmetWindow::Listbox1_ContextualMenuAction(QAction* item)
{
    // An action without the property reads as 0 and is turned away too, so only the entry marked 1
    // goes on.
    if (!item || item->property("menuIndex").toInt() != 1) return false;
    const int row = item->data().toInt();
    // Checked against the present row count, as the list may have become shorter since the menu
    // was built.
    if (row < 0 || row >= Listbox1->topLevelItemCount()) return false;
    QTreeWidgetItem* it = Listbox1->topLevelItem(row);
    ::App* app = qm::App();
    // The window is created and filled by name, so this file needs no header for it. InitFromData
    // has to be invokable with exactly one QDateTime and three QStrings, here kHz, callsign and
    // country; a mismatch shows up only at run time. The direct connection fills the window before
    // this method returns.
    if (QmWindow* w = app->newWindow(QStringLiteral("LogDetailsWindow")))
        QMetaObject::invokeMethod(w, "InitFromData", Qt::DirectConnection, Q_ARG(QDateTime, qm::Clock::nowLocal()),
                                  Q_ARG(QString, it->text(1)), Q_ARG(QString, it->text(2)),
                                  Q_ARG(QString, it->text(4)));
    return true;
}

} // namespace qm::volmet
