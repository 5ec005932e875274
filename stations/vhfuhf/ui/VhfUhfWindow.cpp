/*
 * Shows licence rows from a database file in a list and searches that file on a worker thread.
 * OpenDatabase has to succeed first, because a search does nothing while db is closed. A search
 * copies the entry fields, runs on its own connection and hands its result to searchFinished,
 * which swaps the rows into rows_. The list model holds no copies: it reads cells from rows_, and
 * heading sorts compare through sortKeys_, so the two must change together. The column flags in
 * the app's prefs become a width text, which is fitted to the list again whenever its size
 * changes.
 */
#include "VhfUhfWindow.h"

#include "app/ui/App.h"
#include "base/core/ListWidths.h"
#include "base/core/LocaleNumber.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"
#include "base/ui/RowListModel.h"
#include "radio/core/RigControlClass.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include <utility>

namespace qm::vhfuhf {

namespace {

// What a search hands over: its rows (none when the database refused the
// statement), or why it could not run.
struct Searched {
    std::optional<std::vector<ResultRow>> rows;
    // Empty when the search ran, even if the database refused the statement; the hand-over tests
    // this text first and looks at the rows only when it is empty.
    QString notRun;
};

} // namespace

VhfUhfWindow::VhfUhfWindow()
    : QmWindow(QStringLiteral("VhfUhfWindow"), 32, QStringLiteral("VhfUhfWindow open"))
{
    setWindowTitle(QStringLiteral("VHF / UHF FCC Database"));
    auto* c = new QWidget(this);
    setCentralWidget(c);
    // The menu's height is added on top, so that about 360 pixels remain for the controls.
    resize(948, 360 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    setMinimumSize(64, 64);

    auto label = [c](const QString& t, int x, int y, int w, int h) {
        auto* l = new QLabel(t, c);
        l->setGeometry(x, y, w, h);
        return l;
    };
    auto field = [c](const QString& t, int x, int y, int w, int h) {
        auto* f = new QLineEdit(t, c);
        f->setGeometry(x, y, w, h);
        return f;
    };
    Label1 = label(QStringLiteral("Freq:"), 20, 12, 38, 20);
    TextFieldFreq1 = field(QStringLiteral("157"), 82, 11, 80, 22);
    TextFieldFreq2 = field(QStringLiteral("159"), 174, 11, 80, 22);
    Label2 = label(QStringLiteral("Call:"), 277, 12, 38, 20);
    TextFieldCallsign = field({}, 318, 11, 80, 22);
    Label3 = label(QStringLiteral("City:"), 416, 12, 35, 20);
    TextFieldCity = field({}, 455, 12, 80, 22);
    Label4 = label(QStringLiteral("County:"), 553, 12, 50, 20);
    TextFieldCounty = field({}, 609, 11, 80, 22);
    Label5 = label(QStringLiteral("State:"), 711, 13, 38, 20);
    TextFieldState = field({}, 750, 12, 80, 22);
    PushButtonSearch = new QPushButton(QStringLiteral("Search"), c);
    PushButtonSearch->setGeometry(848, 10, 80, 26);
    PushButtonSearch->setAutoDefault(false);

    results = new RowListModel(kColumnHeadings, this);
    ListboxResults = new QTreeView(c);
    setUpLongList(ListboxResults, results);
    ListboxResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListboxResults->setSelectionMode(QAbstractItemView::SingleSelection);
    ListboxResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListboxResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListboxResults->setWordWrap(false);
    QHeaderView* h = ListboxResults->header();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    // Every column sorts by the keys made for it at its heading's click.
    for (int column = 0; column < kResultColumns; ++column)
        results->setColumnLess(column, [this](int a, int b) { return sortKeys_.less(a, b); });
    // The keys are built before the sort, because the comparisons set above read them while it
    // runs. One set of keys serves the clicked column alone and replaces the former one.
    sortOnHeadingClicks(ListboxResults, [this](int column, Qt::SortOrder order) {
        sortKeys_ = ResultSortKeys(rows_, column);
        results->sort(column, order);
    });
    ListboxResults->setContextMenuPolicy(Qt::CustomContextMenu);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is relative to the widget that reported it, so the same widget has to map it to
    // the screen. A null action changes nothing; otherwise its data holds the column number.
    auto menuAt = [this](QWidget* from, const QPoint& p) {
        QMenu menu;
        ListboxResults_ConstructContextualMenu(&menu);
        if (QAction* a = execMenu(menu, from->mapToGlobal(p), this))
            ListboxResults_ContextualMenuAction(a->data().toInt());
    };
    // A scroll area reports this point in its viewport's coordinates, hence the viewport and not
    // the list itself.
    connect(ListboxResults, &QWidget::customContextMenuRequested, this,
            [this, menuAt](const QPoint& p) { menuAt(ListboxResults->viewport(), p); });
    connect(h, &QWidget::customContextMenuRequested, this,
            [h, menuAt](const QPoint& p) { menuAt(h, p); });
    ListboxResults->viewport()->installEventFilter(this);
    connect(ListboxResults, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { ListboxResults_CellClick(i.row()); });

    Label6 = label(QStringLiteral("Results Order:"), 20, 320, 100, 20);
    PopupMenuSortBy = new QComboBox(c);
    PopupMenuSortBy->addItems(kSortByRows);
    PopupMenuSortBy->setCurrentIndex(0);
    PushButton1 = new QPushButton(QStringLiteral("Update Database"), c);

    connect(PushButtonSearch, &QPushButton::clicked, this, &VhfUhfWindow::PushButtonSearch_Action);
    for (QLineEdit* f : {TextFieldFreq1, TextFieldFreq2, TextFieldCallsign, TextFieldCity, TextFieldCounty, TextFieldState})
        connect(f, &QLineEdit::returnPressed, this, &VhfUhfWindow::PushButtonSearch_Action);
    // Connected after the box was filled, so that adding the rows does not start a search.
    connect(PopupMenuSortBy, &QComboBox::currentIndexChanged, this, &VhfUhfWindow::PopupMenuSortBy_Change);
    connect(PushButton1, &QPushButton::clicked, this, &VhfUhfWindow::PushButton1_Action);

    // Each call puts its second control right after its first, so these lines form one chain and
    // their order matters. The path starts at the list and does not follow the places on screen.
    setTabOrder(ListboxResults, TextFieldCity);
    setTabOrder(TextFieldCity, TextFieldCallsign);
    setTabOrder(TextFieldCallsign, TextFieldFreq1);
    setTabOrder(TextFieldFreq1, TextFieldFreq2);
    setTabOrder(TextFieldFreq2, PushButtonSearch);
    setTabOrder(PushButtonSearch, TextFieldCounty);
    setTabOrder(TextFieldCounty, TextFieldState);
    setTabOrder(TextFieldState, PopupMenuSortBy);
    setTabOrder(PopupMenuSortBy, PushButton1);
    placeControls();
}

// The model is a child object, which QObject deletes only after this class's members are gone.
// Without the emptying it would outlive rows_, which its cell callback reads.
VhfUhfWindow::~VhfUhfWindow()
{
    // The list reads the rows no more once they are gone.
    results->setRows(0, {});
}

void VhfUhfWindow::Event_Open()
{
    ::App* app = qm::App();
    // Each opening shows columns 0 to 11 again, so a column hidden through the menu stays hidden
    // only until then.
    for (int i = 0; i <= 11; ++i)
        app->prefsVhfUhfDisplayColumn[size_t(i)] = true;
    OpenDatabase();
    SetDisplayColumns();
}

// Keeps the list filling the middle and the bottom row at a fixed distance from the lower edge.
// With a content area of 948 by 360 the list gets 908 by 270, and the update button stands at x
// 806, y 317. A height of 64 would give the list -26, which becomes 0.
void VhfUhfWindow::placeControls()
{
    QWidget* c = centralWidget();
    const int w = c->width(), hgt = c->height();
    ListboxResults->setGeometry(20, 37, std::max(0, w - 40), std::max(0, hgt - 37 - 53));
    Label6->move(20, hgt - 40);
    PopupMenuSortBy->setGeometry(132, hgt - 43, 130, 26);
    PushButton1->setGeometry(w - 142, hgt - 43, 122, 26);
    applyColumnWidths();
}

bool VhfUhfWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The viewport can change width while the window does not, as when the vertical scroll bar
    // appears, so resizeEvent alone would miss it. The event is only watched and goes on to the
    // base class.
    if (watched == ListboxResults->viewport() && e->type() == QEvent::Resize)
        applyColumnWidths();
    return QmWindow::eventFilter(watched, e);
}

void VhfUhfWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    placeControls();
}

// Runs at each opening and again from the update window after a successful load, so a connection
// may already be open. A missing file returns before the close and leaves that connection alone; a
// failed open leaves db closed. The rows shown are not touched either way.
void VhfUhfWindow::OpenDatabase()
{
    const QString path = databasePath();
    if (!QFileInfo::exists(path)) {
        platform().messageBox(QStringLiteral("Database file not found ") + kDatabaseName +
                                  QStringLiteral(". Please press the Update Database button to create it."),
                              this);
        return;
    }
    // The old connection goes first, whatever comes of the new one.
    db.close();
    if (!db.openReadOnly(path)) {
        platform().messageBox(QStringLiteral("Error opening database file ") + kDatabaseName +
                                  QStringLiteral(" Error: %1  %2").arg(db.errorCode()).arg(db.errorMessage()),
                              this);
        db.close();
        return;
    }
    // The file's last change serves as the update date. If it is not valid, the title goes without
    // one.
    updateDate = QFileInfo(path).lastModified();
    QString suffix;
    if (updateDate.isValid()) {
        const QLocale l;
        suffix = QStringLiteral(" Updated: ") + l.toString(updateDate.date(), QLocale::ShortFormat) +
                 QLatin1Char(' ') + l.toString(updateDate.time(), QLocale::LongFormat);
    }
    setWindowTitle(QStringLiteral("VHF / UHF FCC Database   ") + suffix);
}

// A search already running is not cut off by this, as it has its own connection; a new one does
// nothing until OpenDatabase succeeds.
void VhfUhfWindow::CloseDatabase() { db.close(); }

void VhfUhfWindow::SetDisplayColumns()
{
    // The text is kept so that later resizes can fit the columns without going back to the prefs.
    columnWidthText = displayColumnWidths(qm::App()->prefsVhfUhfDisplayColumn);
    applyColumnWidths();
}

void VhfUhfWindow::applyColumnWidths()
{
    // Empty means no widths were made yet: the constructor places the controls, and so comes here,
    // before SetDisplayColumns has run.
    if (columnWidthText.isEmpty())
        return;
    QHeaderView* h = ListboxResults->header();
    // Hidden are the columns written as 0; a share column of a list not yet
    // laid out keeps a small width until the viewport has its size.
    const QStringList entries = columnWidthText.split(QLatin1Char(','));
    const QVector<int> w = columnWidths(columnWidthText, ListboxResults->viewport()->width(), kResultColumns);
    for (int c = 0; c < kResultColumns; ++c) {
        // A column without an entry is hidden too: with "80,0" column 0 shows, while column 1 and
        // those after it are hidden.
        const bool hidden = c >= entries.size() || entries[c].trimmed() == QLatin1String("0");
        ListboxResults->setColumnHidden(c, hidden);
        // A computed width below 20, such as 0, becomes 20, so a shown column can still be seen.
        if (!hidden)
            h->resizeSection(c, std::max(w[c], 20));
    }
}

bool VhfUhfWindow::ListboxResults_ConstructContextualMenu(QMenu* menu)
{
    const auto& shown = qm::App()->prefsVhfUhfDisplayColumn;
    for (int i = 0; i < kResultColumns; ++i) {
        QAction* a = menu->addAction(kColumnMenuItems[i]);
        // The column number travels with the action, and menuAt reads it back after the choice.
        a->setData(i);
        a->setCheckable(true);
        a->setChecked(shown[size_t(i)]);
    }
    return true;
}

void VhfUhfWindow::ListboxResults_ContextualMenuAction(int column)
{
    if (column < 0 || column >= kResultColumns)
        return;
    auto& shown = qm::App()->prefsVhfUhfDisplayColumn;
    // The flag in the prefs is what counts; the menu is built anew for each request and takes its
    // check marks from there.
    shown[size_t(column)] = !shown[size_t(column)];
    SetDisplayColumns();
}

void VhfUhfWindow::ListboxResults_CellClick(int row)
{
    if (row < 0 || row >= results->rowCount())
        return;
    // Read through the model and not from rows_, because after a heading sort the row on screen
    // need not have the same number in rows_. A cell of 157.5 sends 157500.
    const double mhz = leadingNumber(results->index(row, 1).data().toString());
    if (auto rig = qm::App()->rigControl)
        rig->SetFreqKHz(mhz * 1000);
}

void VhfUhfWindow::PushButtonSearch_Action()
{
    // db only shows here that a file is open; the query itself runs on the worker's connection.
    if (!db.isOpen())
        return;
    SearchFields f;
    // The MHz fields take the user's decimal separator or "."; a text that
    // holds no number is refused, naming the field.
    const std::pair<QLineEdit*, QString*> freqs[] = {{TextFieldFreq1, &f.freq1}, {TextFieldFreq2, &f.freq2}};
    const QString names[] = {QStringLiteral("first"), QStringLiteral("second")};
    for (int i = 0; i < 2; ++i) {
        const QString t = freqs[i].first->text();
        // An empty field is no error: its text in f stays empty and the other field is still
        // checked.
        if (t.isEmpty())
            continue;
        const std::optional<double> v = typedNumber(t);
        if (!v) {
            platform().messageBox(
                QStringLiteral("The %1 \"Freq:\" field holds no number of MHz.").arg(names[i]), this);
            return;
        }
        *freqs[i].second = numText(*v);
    }
    f.callsign = TextFieldCallsign->text();
    f.city = TextFieldCity->text();
    f.county = TextFieldCounty->text();
    f.state = TextFieldState->text();
    // A combo box without a current row gives -1, which becomes 0. The index is cast directly, so
    // the rows of kSortByRows must stand in the order of SortBy's values.
    f.order = SortBy(std::clamp(PopupMenuSortBy->currentIndex(), 0, int(kSortByRows.size()) - 1));
    ::App* app = qm::App();
    // Position and path are copied here, so the worker touches neither the app nor the widgets,
    // and a position changed meanwhile does not affect this search.
    const double lat = app->myLat, lon = app->myLong;
    const QString path = databasePath();
    // Every ending below must take this cursor off again: rows handed over, a search that could
    // not run, and one that stopped with an error.
    setCursor(Qt::BusyCursor);
    // A newer search stops this one; only the newest reaches the list.
    loader_.start<Searched>(
        [f, lat, lon, path](const std::atomic<bool>& cancel) {
            // This thread's own connection to the file the window has open.
            LicenceDb conn;
            if (!conn.openReadOnly(path)) {
                // The reason goes back as text, since widgets such as a message box may be used
                // only on the main thread.
                const QString why = QStringLiteral("The search could not run: could not open the database file %1 (%2).")
                                        .arg(QDir::toNativeSeparators(path), conn.errorMessage());
                return Searched{std::nullopt, why};
            }
            // conn has to live until the query is done with its handle; it closes only after the
            // result is built.
            return Searched{runSearch(conn.handle(), f, lat, lon, &cancel), {}};
        },
        [this, order = f.order](Searched& s) {
            if (s.notRun.isEmpty()) {
                searchFinished(order, s.rows);
                return;
            }
            unsetCursor();
            // The rows shown stay; the box comes after the hand-over.
            messageBoxLater(s.notRun, this);
        },
        [this](const QString& why) {
            unsetCursor();
            // The rows shown stay. The box comes once the hand-over has
            // finished: its own event loop does not run inside the loader's step.
            messageBoxLater(QStringLiteral("The search stopped: %1.").arg(why), this);
        });
}

// The order is the one chosen when the search began, which may differ from what the combo box
// shows by now.
void VhfUhfWindow::searchFinished(SortBy order, std::optional<std::vector<ResultRow>>& rows)
{
    // Comes before the early return, so that a refused search does not leave the busy cursor
    // behind.
    unsetCursor();
    // A search the database refused keeps the rows shown.
    if (!rows)
        return;
    // The old rows stay in the result, which a worker frees: a long list
    // takes a while to free.
    std::swap(rows_, *rows);
    // The old keys belong to the old rows, whose numbers now mean other rows; the next heading
    // click makes new ones.
    sortKeys_ = {};
    // New rows come in the search's order: the heading sort is cleared.
    results->setRows(
        int(rows_.size()), [this](int row, int column) { return rows_[size_t(row)].cell(column); },
        [](int, int column, int role) -> QVariant {
            if (role == Qt::TextAlignmentRole && isNumericColumn(column))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        });
    // The rows came nearest first.
    if (order == SortBy::Miles)
        showHeadingSort(ListboxResults, 11, Qt::AscendingOrder);
}

// The order is part of the search, so a new choice searches again with the fields as they stand
// instead of sorting the rows shown.
void VhfUhfWindow::PopupMenuSortBy_Change() { PushButtonSearch->click(); }

// After a successful load that window brings this one up by name and calls OpenDatabase; the new
// data reaches the list with the next search.
void VhfUhfWindow::PushButton1_Action() { qm::App()->showWindow(QStringLiteral("FCCVhfUhfUpdateWindow")); }

} // namespace qm::vhfuhf
