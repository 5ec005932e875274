/*
 * Lists call-sign matches in two columns and passes a double-clicked row back to the station
 * windows. create() asks the application for a window, the caller then sets a parent and adds
 * rows, and Listbox1_DoubleClick() calls every parent still alive by method name, so this code
 * needs none of their types.
 */
#include "WindowFuzzySearchResults.h"

#include "app/ui/App.h"
#include "base/ui/ListColumns.h"

#include <QHeaderView>
#include <QTreeWidget>

WindowFuzzySearchResults::WindowFuzzySearchResults()
    : QmWindow(QStringLiteral("WindowFuzzySearchResults"), -1, QStringLiteral("WindowFuzzySearchResults open"))
{
    // Floats over the station windows.
    setWindowFlag(Qt::Tool, true);
    setWindowTitle(QStringLiteral("Fuzzy Search Results"));
    setMinimumSize(64, 64);
    resize(600, 400);
    Listbox1 = new QTreeWidget(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setColumnCount(2);
    Listbox1->setHeaderHidden(true);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows stay in the order added, so the row index given to cell() follows the addRow() calls.
    Listbox1->setSortingEnabled(false);
    setCentralWidget(Listbox1);
    qm::setColumnWidths(Listbox1, QStringLiteral("100,99%"));
    connect(Listbox1, &QTreeWidget::itemDoubleClicked, this, [this] { Listbox1_DoubleClick(); });
}

WindowFuzzySearchResults* WindowFuzzySearchResults::create()
{
    // With no application, no window or one of another type, control falls through and the window
    // is built and opened directly.
    if (::App* app = qm::App())
        if (QmWindow* w = app->newWindow(QStringLiteral("WindowFuzzySearchResults")))
            if (auto* r = qobject_cast<WindowFuzzySearchResults*>(w))
                return r;
    auto* r = new WindowFuzzySearchResults;
    r->openWindow();
    r->raise();
    return r;
}

void WindowFuzzySearchResults::SetParentWindow(QWidget* w)
{
    parentWindow = w;
}

void WindowFuzzySearchResults::SetParentWindowFM(QWidget* w)
{
    fmParentWindow = w;
}

void WindowFuzzySearchResults::SetParentWindowTV(QWidget* w)
{
    tvParentWindow = w;
}

void WindowFuzzySearchResults::addRow(const QString& callsign, const QString& description)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QTreeWidgetItem(Listbox1);
    item->setText(0, callsign);
    item->setText(1, description);
}

int WindowFuzzySearchResults::rowCount() const
{
    return Listbox1->topLevelItemCount();
}

QString WindowFuzzySearchResults::cell(int row, int column) const
{
    const QTreeWidgetItem* item = Listbox1->topLevelItem(row);
    // A row out of range has no item and reads as an empty string.
    return item ? item->text(column) : QString();
}

void WindowFuzzySearchResults::Listbox1_DoubleClick()
{
    const QList<QTreeWidgetItem*> selected = Listbox1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString callsign = selected.first()->text(0);
    // A closed station window has left its pointer null: nothing to ask.
    for (QWidget* w : {parentWindow.data(), fmParentWindow.data(), tvParentWindow.data()})
        if (w)
            QMetaObject::invokeMethod(w, "ZoomMapToCallsign", Q_ARG(QString, callsign));
}

void registerStationMapWindows()
{
    // The application must already exist here, and the name must match the one create() asks for.
    qm::App()->registerWindowClass(QStringLiteral("WindowFuzzySearchResults"),
                                   [] { return new WindowFuzzySearchResults; });
}
