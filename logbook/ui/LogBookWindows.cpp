/*
 * Drives the logbook list windows from a LogStore through a list model and a sort model into a
 * tree view. On opening, a window connects to its band's file and then fills the list; searches,
 * saves and the show-all command come back through populate, which also drops any heading sort.
 * Saves from the band-specific Add and Update methods meet in storeEntry, which writes, reports
 * failures and refreshes. A one-second timer runs the title clock and, for mediumwave and FM, also
 * advances the marking of logged stations. Editors, search dialogs and station windows are reached
 * by class name, so names, slot signatures and argument types must match exactly.
 */
#include "LogBookWindows.h"

#include "base/core/Clock.h"
#include "base/core/ListWidths.h"
#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/ui/ListColumns.h"
#include "base/platform/Platform.h"
#include "logbook/core/LogExport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

using namespace qm::logbook;

namespace {
// The width string's pixels suit a narrow font: the frequency and power
// columns (and FM call signs) widen until "1000.0", "100000.0" and
// "KXYZ-FM" show whole in the list's font.
QString fittedListWidths(Band band, const QTreeView* view)
{
    const QFontMetrics fm(view->font());
    // Room for the style's focus margin plus one pixel on both sides of the text, and two spare
    // pixels. With a style margin of 2 this gives 2 * (2 + 1) + 2 = 8 pixels added to the measured
    // text.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
    // One slot per heading, all starting at 0. The indexes used below must stay inside the band's
    // heading count, so outside shortwave there have to be at least 11 columns.
    QVector<int> minimums(listHeadings(band).size(), 0);
    // The samples are written in zeros so the width depends on the number of digits: five before
    // the point for shortwave, four for the other bands.
    minimums[kFreqColumn] =
        fm.horizontalAdvance(band == Band::Shortwave ? QStringLiteral("00000.0") : QStringLiteral("0000.0")) + margins;
    if (band != Band::Shortwave)
        minimums[10] = fm.horizontalAdvance(QStringLiteral("000000.0")) + margins;
    if (band == Band::Fm)   // call signs with their "-FM"
        minimums[stationColumn(band)] = fm.horizontalAdvance(QStringLiteral("KXYZ-FM")) + margins;
    return qm::widenColumns(listWidths(band), minimums);
}

QString searchClass(Band band)
{
    switch (band) {
    case Band::Shortwave: return QStringLiteral("LogbookSearchWindow");
    case Band::Mediumwave: return QStringLiteral("LogbookMediumwaveSearchWindow");
    case Band::Fm: return QStringLiteral("LogbookFmSearchWindow");
    }
    // Reached only by a value outside the enumeration. The cases have no default, so a compiler
    // can warn when a new band is added without a class name here.
    return {};
}
} // namespace

LogBookListWindow::LogBookListWindow(Band band, const QString& className, int kind, const QString& crashLine)
    : QmWindow(className, kind, crashLine), band_(band)
{
    setWindowTitle(initialTitle(band));
    setMinimumSize(64, 64);
    resize(800, 410);

    listModel = new LogListModel(band, this);
    sortModel = new LogSortModel(band, this);
    // The view sits on the sort model, so row numbers in this class are displayed rows and not
    // positions in listModel. Text must be read through sortModel, or a sorted list would give the
    // wrong entry.
    sortModel->setSourceModel(listModel);

    Listbox1 = new QTreeView(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setModel(sortModel);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setUniformRowHeights(true);
    Listbox1->setItemsExpandable(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setDragEnabled(false);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* h = Listbox1->header();
    h->setSectionsMovable(false);
    h->setSectionResizeMode(QHeaderView::Fixed);
    // The indicator is cleared before sorting is switched on, because setSortingEnabled sorts at
    // once by the indicated column. With -1 the list keeps the order in which it was filled.
    h->setSortIndicator(-1, Qt::AscendingOrder);
    Listbox1->setSortingEnabled(true);
    // Done after setModel, when the header has its columns, and measured with the view's own font.
    // The sections are Fixed, so the user can't drag them to other widths.
    qm::setColumnWidths(Listbox1, fittedListWidths(band, Listbox1));
    setCentralWidget(Listbox1);
    connect(Listbox1, &QTreeView::doubleClicked, this, [this] { Listbox1_DoubleClick(); });
    connect(Listbox1, &QWidget::customContextMenuRequested, this, &LogBookListWindow::showContextMenu);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &LogBookListWindow::Timer1_Action);
    // The first tick comes a second later; until then the title is the one from initialTitle.
    Timer1->start();

    registerMenuHandler(QStringLiteral("EditNewLogging"), [this] { return _EditNewLogging_Action(); });
    registerMenuHandler(QStringLiteral("EditSearchLogbook"), [this] { return _EditSearchLogbook_Action(); });
    registerMenuHandler(QStringLiteral("EditShowAllLogs"), [this] { return _EditShowAllLogs_Action(); });
    registerMenuHandler(QStringLiteral("FileExportLogbook"), [this] { return _FileExportLogbook_Action(); });
}

LogBookListWindow::~LogBookListWindow() = default;

void LogBookListWindow::Event_Open()
{
    // Opening comes first because the fill reads through the same connection. OpenDatabase returns
    // nothing, so the fill is attempted after a failed open as well.
    OpenDatabase();
    PopulateListFromDatabase(-1);
}

void LogBookListWindow::OpenDatabase()
{
    // The store is made once and kept, so calling this again reopens through the same object.
    // Other methods make it on demand with the same test, since they may run before the window has
    // opened.
    if (!dbSQL)
        dbSQL = std::make_unique<LogStore>(band_);
    // This connection serves the windows: a file another program holds is
    // reported at once instead of freezing every window while it waits.
    dbSQL->setBusyTimeout(kWindowBusyMs);
    QString error;
    const QString path = qm::Paths::documentsFile(logbookFileName(band_));
    // The box names the file and what SQLite said of it.
    const QString file = QDir::toNativeSeparators(path);
    // Ends the error text with exactly one full stop: "disk I/O error" gains one, while a text
    // that already has one is left alone.
    const auto sentence = [](QString t) { return t.endsWith(QLatin1Char('.')) ? t : t + QLatin1Char('.'); };
    switch (dbSQL->open(path, &error)) {
    case LogStore::OpenResult::Opened:
        break;
    case LogStore::OpenResult::Created:
        gDBError = false;
        break;
    case LogStore::OpenResult::ConnectionError:
        gDBError = true;
        qm::platform().messageBox(QStringLiteral("Database Connection Error\n\nThe logbook %1 could not be opened: %2")
                                      .arg(file, sentence(error)),
                                  this);
        break;
    case LogStore::OpenResult::CreateError:
        gDBError = true;
        // The second paragraph is added only when the error text doesn't already hold the file's
        // path, so the user isn't told the same path twice.
        qm::platform().messageBox(QStringLiteral("Database error: ") + sentence(error)
                                      + (error.contains(file) ? QString()
                                                              : QStringLiteral("\n\nThe logbook %1 could not be made.").arg(file)),
                                  this);
        break;
    }
}

// Empty criteria stand for no filter, so showing everything and searching share one path.
void LogBookListWindow::PopulateListFromDatabase(qint64 ID) { populate(ID, {}); }

void LogBookListWindow::populate(qint64 ID, const SearchCriteria& criteria)
{
    const ::App* app = qm::App();
    // The home position is handed to the fill along with the criteria. Without an application
    // object it falls back to 0, 0.
    const Home home{app ? app->myLat : 0, app ? app->myLong : 0};
    if (!dbSQL)
        dbSQL = std::make_unique<LogStore>(band_);
    FillResult r = fillRows(*dbSQL, criteria, ID, home);
    // A new fill stands in query order until a heading is clicked again.
    Listbox1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // The sort has to be cleared before scrollTarget is used. That number counts rows in query
    // order while index() below takes displayed rows, and the two agree only while no heading sort
    // is active.
    sortModel->sort(-1);
    // The rows are moved out of r here, so only r.ok and r.scrollTarget may be read afterwards.
    listModel->setRows(std::move(r.rows));
    Listbox1->clearSelection();
    // A failed or empty fill has no row to scroll to. Otherwise the target row goes to the top of
    // the view, not merely into sight.
    if (r.ok && sortModel->rowCount() > 0)
        Listbox1->scrollTo(sortModel->index(r.scrollTarget, 0), QAbstractItemView::PositionAtTop);
}

// The full qualification is needed: inside the class the bare name means this method, which would
// then call itself without end.
QString LogBookListWindow::ZapSomeChars(const QString& text) const { return qm::logbook::ZapSomeChars(text); }

QString LogBookListWindow::cellText(int row, int column) const
{
    // A row or column out of range gives an invalid index, whose data is an empty QVariant and so
    // becomes an empty string.
    return sortModel->index(row, column).data().toString();
}

int LogBookListWindow::rowCount() const { return sortModel->rowCount(); }

int LogBookListWindow::topRow() const
{
    // Looks up the item one pixel inside the top left corner of the viewport. With no rows there
    // is nothing at that point and the result is -1.
    const QModelIndex i = Listbox1->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : -1;
}

void LogBookListWindow::Timer1_Action()
{
    const QDateTime utc = qm::Clock::nowUtc();
    // Both parts are padded to two digits, so 9 hours 5 minutes UTC shows as "0905" after the
    // band's prefix.
    setWindowTitle(clockTitlePrefix(band_) + qm::formatNumber(utc.time().hour(), QStringLiteral("00"))
                   + qm::formatNumber(utc.time().minute(), QStringLiteral("00")));
    // One handler serves all the bands. The cast gives nullptr for the shortwave window, which has
    // no marking; for the others this tick moves the marking gate along, so stopping the timer
    // would stop that too.
    if (auto* stations = qobject_cast<LogBookStationsWindow*>(this))
        stations->tickMarking();
}

QString LogBookListWindow::editorClass() const
{
    switch (band_) {
    case Band::Shortwave: return QStringLiteral("LogDetailsWindow");
    case Band::Mediumwave: return QStringLiteral("LogMediumwaveDetailsWindow");
    case Band::Fm: return QStringLiteral("LogFmDetailsWindow");
    }
    return {};
}

void LogBookListWindow::Listbox1_DoubleClick()
{
    const QModelIndexList selected = Listbox1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // Column 0 carries the entry's ID as text. Zero or less can't name a stored entry, since
    // storeEntry takes such values as a request to add.
    const qint64 id = qm::leadingInteger(cellText(selected.first().row(), 0));
    if (id <= 0)
        return;
    // The slot is called by name, so the argument must be exactly a qint64; another integer type
    // would make the call fail at run time, not when compiling. Nothing happens when no editor
    // window is given.
    if (QmWindow* editor = qm::App()->newWindow(editorClass()))
        QMetaObject::invokeMethod(editor, "InitFromID", Q_ARG(qint64, id));
}

// Builds the menu and notes what it refers to: the row under the pointer for shortwave, the
// selected row for the other bands. The number stored in an item's data is what
// Listbox1_ContextualMenuAction switches on, so both methods must be changed together.
bool LogBookListWindow::Listbox1_ConstructContextualMenu(QMenu* base, int x, int y)
{
    if (band_ == Band::Shortwave) {
        const std::pair<const char*, int> items[] = {{"Other transmissions by this station", 3},
                                                     {"Other transmissions on this frequency", 4},
                                                     {"Other transmissions from this country", 5},
                                                     {"Other transmissions by this station on now", 6}};
        for (const auto& [text, index] : items)
            base->addAction(QString::fromLatin1(text))->setData(index);
        if (x < 0 || y < 0)
            return false;
        const QModelIndex at = Listbox1->indexAt(QPoint(x, y));
        // A click below the last row still shows the menu, but with -1 here the chosen item does
        // nothing.
        contextualRow = at.isValid() ? at.row() : -1;
        return true;
    }
    // Mediumwave and FM: "Find on map" for the selected row.
    const QModelIndexList selected = Listbox1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    QAction* find = base->addAction(QStringLiteral("Find on map"));
    find->setData(1);
    // The call sign is copied into the item now, so the action still has it if the list is
    // refilled or sorted before the choice is made.
    find->setProperty("tag", cellText(selected.first().row(), stationColumn(band_)));
    return true;
}

bool LogBookListWindow::Listbox1_ContextualMenuAction(QAction* item)
{
    if (!item)
        return false;
    const int index = item->data().toInt();
    ::App* app = qm::App();
    if (band_ == Band::Shortwave) {
        // The row was noted when the menu was built, so it is checked again against the current
        // row count before any cell is read.
        if (contextualRow < 0 || contextualRow >= rowCount())
            return true;
        const char* slot = nullptr;
        int column = 0;
        // Pairs each menu number with a slot and with the column whose text it receives. Choosing
        // number 4 on row 2 reads cell (2, 4) and passes it to showForFrequency. The columns are
        // fixed numbers, so a new shortwave column order must be carried over here.
        switch (index) {
        case 3: slot = "showForStation"; column = 7; break;
        case 4: slot = "showForFrequency"; column = 4; break;
        case 5: slot = "showForCountry"; column = 8; break;
        case 6: slot = "showForStationOnNow"; column = 7; break;
        default: return true;
        }
        const QString text = cellText(contextualRow, column);
        if (QmWindow* w = app->newWindow(QStringLiteral("OtherBroadcastsWindow")))
            QMetaObject::invokeMethod(w, slot, Q_ARG(QString, text));
        return true;
    }
    if (index != 1)
        return true;
    const QString station = item->property("tag").toString();
    const QString cls = band_ == Band::Fm ? QStringLiteral("FMStationsWindow") : QStringLiteral("AMStationsWindow");
    if (QmWindow* w = app->sharedWindow(cls)) {
        // The text goes in before the button is clicked, so the click's handler finds the new call
        // sign in the field. Either widget may be absent; its step is then skipped.
        if (auto* field = w->findChild<QLineEdit*>(QStringLiteral("TextFieldSearch")))
            field->setText(station);
        if (auto* button = w->findChild<QAbstractButton*>(QStringLiteral("PushButtonSearchCall")))
            button->click();
    }
    return true;
}

void LogBookListWindow::showContextMenu(const QPoint& pos)
{
    // The menu lives on the stack and owns its actions, so the chosen action must be handled
    // before this method returns.
    QMenu menu(this);
    if (!Listbox1_ConstructContextualMenu(&menu, pos.x(), pos.y()))
        return;
    // The position is relative to the viewport, as indexAt also expects. Mapping it through
    // Listbox1 itself would put the menu too high by the height of the header.
    if (QAction* chosen = qm::execMenu(menu, Listbox1->viewport()->mapToGlobal(pos), this))
        Listbox1_ContextualMenuAction(chosen);
}

bool LogBookListWindow::_EditNewLogging_Action()
{
    openEditorForNew();
    return true;
}

bool LogBookListWindow::_EditSearchLogbook_Action()
{
    qm::App()->showWindow(searchClass(band_));
    return true;
}

bool LogBookListWindow::_EditShowAllLogs_Action()
{
    // This ends a search: the list is refilled without criteria and stands at its first row.
    PopulateListFromDatabase(-1);
    return true;
}

bool LogBookListWindow::_FileExportLogbook_Action()
{
    const QString path = qm::platform().saveFileName(
        QStringLiteral("Export Logbook"), exportFileName(band_), this);
    // An empty path means the user cancelled, which still counts as the command having been
    // handled.
    if (path.isEmpty())
        return true;
    if (!dbSQL)
        dbSQL = std::make_unique<LogStore>(band_);
    QString message;
    // The export is given the store and not the list models, so a search or heading sort on screen
    // isn't passed to it. Any result but Written shows the message it filled in.
    if (exportLogbook(*dbSQL, path, QLocale(), &message) != ExportResult::Written)
        qm::platform().messageBox(message, this);
    return true;
}

QString LogBookListWindow::busyMessage()
{
    return QStringLiteral("The logbook is busy (another program is using it); nothing was saved.");
}

bool LogBookListWindow::storeEntry(qint64 id, QDateTime& date, LogEntry entry)
{
    // Sent and QSL must be valid dates even when they carry no news. An invalid one ends the save
    // without a message and before the caller's date is touched.
    if (!date.isValid() || !entry.sent.isValid() || !entry.qsl.isValid())
        return false;
    // Drops the time of day, so 14:20 on a given day becomes 00:00 of that day, both in the
    // caller's object and in the stored entry.
    date.setTime(QTime(0, 0));
    entry.date = date;
    if (!dbSQL)
        dbSQL = std::make_unique<LogStore>(band_);
    QString error;
    // The Add methods pass 0 and so come here; an ID of 1 or more goes to the update below.
    if (id < 1) {
        const bool stored = dbSQL->add(entry, &error).has_value();
        if (!stored && dbSQL->lastFailureWasBusy()) {
            // The list stays as it was; the editor keeps what was typed.
            qm::platform().messageBox(busyMessage(), this);
            return false;
        }
        // After other failures the message box's answer decides: false stops here, true goes on to
        // refresh the list. The method still returns stored, so a failed add is reported as false
        // either way.
        if (!stored && !qm::platform().messageBox(QStringLiteral("DB Error: ") + error, this))
            return false;
        // The list is brought up to date whatever happened, and shows its end.
        PopulateListFromDatabase(-1);
        // Must follow the refill, which has just scrolled to the first row.
        Listbox1->scrollToBottom();
        afterStore();
        return stored;
    }
    // Only Updated refreshes the list, with the changed entry at the top. The other results show a
    // message, leave the list as it was and return false, so the caller can tell that nothing was
    // saved.
    switch (dbSQL->update(id, entry, &error)) {
    case LogStore::UpdateResult::Updated:
        afterStore();
        PopulateListFromDatabase(id);
        return true;
    case LogStore::UpdateResult::NotFound:
        qm::platform().messageBox(QStringLiteral("Could not find record to update"), this);
        break;
    case LogStore::UpdateResult::Busy:
        qm::platform().messageBox(busyMessage(), this);
        break;
    case LogStore::UpdateResult::EditError:
        qm::platform().messageBox(QStringLiteral("Database error while editing: ") + error, this);
        break;
    case LogStore::UpdateResult::UpdateError:
        qm::platform().messageBox(QStringLiteral("Database error while updating: ") + error, this);
        break;
    }
    return false;
}

// ---------------------------------------------------------------- shortwave

LogBookWindow::LogBookWindow()
    : LogBookListWindow(Band::Shortwave, QStringLiteral("LogBookWindow"), 22, QStringLiteral("Logbook window open"))
{
}

LogBookWindow* LogBookWindow::instance()
{
    // The cast yields nullptr if no window comes back or it is of another class, so callers need
    // to check.
    return qobject_cast<LogBookWindow*>(qm::App()->sharedWindow(QStringLiteral("LogBookWindow")));
}

bool LogBookWindow::AddLogToDatabase(QDateTime& date, qint64 UTC, qint64 End, double Freq, const QString& Mode,
                                     const QString& SIO, const QString& Station, const QString& Country,
                                     const QString& Type, const QDateTime& Sent, const QDateTime& QSL,
                                     const QString& Details, const QString& Notes)
{
    // ID 0 turns the shared update path into an add.
    return UpdateLogInDatabase(0, date, UTC, End, Freq, Mode, SIO, Station, Country, Type, Sent, QSL, Details, Notes);
}

bool LogBookWindow::UpdateLogInDatabase(qint64 ID, QDateTime& date, qint64 UTC, qint64 End, double Freq,
                                        const QString& Mode, const QString& SIO, const QString& Station,
                                        const QString& Country, const QString& Type, const QDateTime& Sent,
                                        const QDateTime& QSL, const QString& Details, const QString& Notes)
{
    // The date isn't set here: storeEntry fills it in after cutting off the time. City, state,
    // watts and position keep their defaults, as shortwave entries don't supply them.
    LogEntry e;
    e.utc = UTC;
    e.end = End;
    e.freq = Freq;
    e.mode = Mode;
    e.sio = SIO;
    e.station = Station;
    e.country = Country;
    e.type = Type;
    e.sent = Sent;
    e.qsl = QSL;
    e.details = Details;
    e.notes = Notes;
    return storeEntry(ID, date, e);
}

void LogBookWindow::DoSearch(const QString& station, const QString& country, const QString& date,
                             const QString& time, const QString& frequency, const QString& mode, const QString& type,
                             const QString& details, const QString& notes, bool reportSentNoQsl, bool qslReceived)
{
    // With -1 as the ID no particular entry is asked for, so the results start at their first row.
    PopulateListFromDatabaseSearch(-1, station, country, date, time, frequency, mode, type, details, notes,
                                   reportSentNoQsl, qslReceived);
}

void LogBookWindow::PopulateListFromDatabaseSearch(qint64 ID, const QString& station, const QString& country,
                                                   const QString& date, const QString& time,
                                                   const QString& frequency, const QString& mode,
                                                   const QString& type, const QString& details,
                                                   const QString& notes, bool reportSentNoQsl, bool qslReceived)
{
    // The fields are set by name because the long row of string parameters would let two swapped
    // arguments compile unnoticed. City and state stay at their defaults.
    SearchCriteria c;
    c.station = station;
    c.country = country;
    c.date = date;
    c.time = time;
    c.frequency = frequency;
    c.mode = mode;
    c.type = type;
    c.details = details;
    c.notes = notes;
    c.reportSentNoQsl = reportSentNoQsl;
    c.qslReceived = qslReceived;
    populate(ID, c);
}

void LogBookWindow::openEditorForNew()
{
    // The time passed is local, unlike the UTC clock in the title. The three empty strings stand
    // for frequency, station and country; their number and types select the shortwave form of
    // InitFromData.
    if (QmWindow* editor = qm::App()->newWindow(editorClass()))
        QMetaObject::invokeMethod(editor, "InitFromData", Q_ARG(QDateTime, qm::Clock::nowLocal()),
                                  Q_ARG(QString, QString()), Q_ARG(QString, QString()), Q_ARG(QString, QString()));
}

// ---------------------------------------------------------------- mediumwave and FM

void LogBookStationsWindow::Event_Open()
{
    // The base class opens the file and fills the list first; the marking run is requested only
    // after that.
    LogBookListWindow::Event_Open();
    SetLoggedStations();
}

bool LogBookStationsWindow::AddLogToDatabase(QDateTime& date, qint64 UTC, qint64 End, double Freq,
                                             const QString& SIO, const QString& Station, const QString& City,
                                             const QString& State, const QString& Country, const QString& Watts,
                                             const QString& Latitude, const QString& Longitude,
                                             const QDateTime& Sent, const QDateTime& QSL, const QString& Details,
                                             const QString& Notes)
{
    // As for shortwave, ID 0 means add. The order of the arguments is this class's own: city,
    // state, watts and position come in, mode and type drop out.
    return UpdateLogInDatabase(0, date, UTC, End, Freq, SIO, Station, City, State, Country, Watts, Latitude,
                               Longitude, Sent, QSL, Details, Notes);
}

bool LogBookStationsWindow::UpdateLogInDatabase(qint64 ID, QDateTime& date, qint64 UTC, qint64 End, double Freq,
                                                const QString& SIO, const QString& Station, const QString& City,
                                                const QString& State, const QString& Country, const QString& Watts,
                                                const QString& Latitude, const QString& Longitude,
                                                const QDateTime& Sent, const QDateTime& QSL,
                                                const QString& Details, const QString& Notes)
{
    // Mode and type keep their defaults here, and the date is again left to storeEntry.
    LogEntry e;
    e.utc = UTC;
    e.end = End;
    e.freq = Freq;
    e.sio = SIO;
    e.station = Station;
    e.city = City;
    e.state = State;
    e.country = Country;
    e.watts = Watts;
    e.latitude = Latitude;
    e.longitude = Longitude;
    e.sent = Sent;
    e.qsl = QSL;
    e.details = Details;
    e.notes = Notes;
    return storeEntry(ID, date, e);
}

void LogBookStationsWindow::DoSearch(const QString& station, const QString& country, const QString& date,
                                     const QString& time, const QString& frequency, const QString& city,
                                     const QString& state, const QString& details, const QString& notes,
                                     bool reportSentNoQsl, bool qslReceived)
{
    // The order changes on the way: DoSearch takes city and state after the frequency, while the
    // method below wants city before country. All are strings, so a slip here would search the
    // wrong field without a compile error.
    PopulateListFromDatabaseSearch(-1, station, city, country, date, time, frequency, state, details, notes,
                                   reportSentNoQsl, qslReceived);
}

void LogBookStationsWindow::PopulateListFromDatabaseSearch(qint64 ID, const QString& station, const QString& city,
                                                           const QString& country, const QString& date,
                                                           const QString& time, const QString& frequency,
                                                           const QString& state, const QString& details,
                                                           const QString& notes, bool reportSentNoQsl,
                                                           bool qslReceived)
{
    SearchCriteria c;
    c.station = station;
    c.city = city;
    c.country = country;
    c.date = date;
    c.time = time;
    c.frequency = frequency;
    c.state = state;
    c.details = details;
    c.notes = notes;
    c.reportSentNoQsl = reportSentNoQsl;
    c.qslReceived = qslReceived;
    populate(ID, c);
}

// Called after opening and, through afterStore, after a save. It only makes the request; the
// window's timer then ticks the same gate.
void LogBookStationsWindow::SetLoggedStations() { gate_.request(); }

void LogBookStationsWindow::openEditorForNew()
{
    // Six empty strings for frequency, station, city, country, state and watts, then latitude and
    // longitude as doubles. The 0.0 must stay a double, since an int argument wouldn't match the
    // slot.
    if (QmWindow* editor = qm::App()->newWindow(editorClass()))
        QMetaObject::invokeMethod(editor, "InitFromData", Q_ARG(QDateTime, qm::Clock::nowLocal()),
                                  Q_ARG(QString, QString()), Q_ARG(QString, QString()), Q_ARG(QString, QString()),
                                  Q_ARG(QString, QString()), Q_ARG(QString, QString()), Q_ARG(QString, QString()),
                                  Q_ARG(double, 0.0), Q_ARG(double, 0.0));
}

// The class name given here is the one used for registration, by instance() and by
// logBookWindowClass; a change has to be made in all of them.
LogBookMediumwaveWindow::LogBookMediumwaveWindow()
    : LogBookStationsWindow(Band::Mediumwave, QStringLiteral("LogBookMediumwaveWindow"), 28,
                            QStringLiteral("LogBookMediumwaveWindowopen"))
{
}

LogBookMediumwaveWindow* LogBookMediumwaveWindow::instance()
{
    return qobject_cast<LogBookMediumwaveWindow*>(qm::App()->sharedWindow(QStringLiteral("LogBookMediumwaveWindow")));
}

LogBookFmWindow::LogBookFmWindow()
    : LogBookStationsWindow(Band::Fm, QStringLiteral("LogBookFmWindow"), 36, QStringLiteral("LogBookFMWindowopen"))
{
}

LogBookFmWindow* LogBookFmWindow::instance()
{
    return qobject_cast<LogBookFmWindow*>(qm::App()->sharedWindow(QStringLiteral("LogBookFmWindow")));
}

// Has to run before any instance() call, because those look the windows up by these names. The
// functions passed in build a window only when called, so registering creates none.
void registerLogbookWindows()
{
    ::App* app = qm::App();
    app->registerWindowClass(QStringLiteral("LogBookWindow"), [] { return new LogBookWindow; });
    app->registerWindowClass(QStringLiteral("LogBookMediumwaveWindow"), [] { return new LogBookMediumwaveWindow; });
    app->registerWindowClass(QStringLiteral("LogBookFmWindow"), [] { return new LogBookFmWindow; });
}

// Gives callers the registry name for a band without needing the window's type. The strings must
// equal those registered above; a value outside the enumeration gives an empty string.
QString logBookWindowClass(Band band)
{
    switch (band) {
    case Band::Shortwave: return QStringLiteral("LogBookWindow");
    case Band::Mediumwave: return QStringLiteral("LogBookMediumwaveWindow");
    case Band::Fm: return QStringLiteral("LogBookFmWindow");
    }
    return {};
}
