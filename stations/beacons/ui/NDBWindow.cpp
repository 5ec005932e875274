/*
 * Shows the beacons near a frequency or matching a search, tunes the receiver and logs what was
 * heard. Tuning, receiver data and the search fields end in showRows, which refills rows_, sorts
 * it and gives the model a callback that reads it. A heading sort can reorder the view, so a shown
 * row number goes through listModel->sourceRow before it indexes rows_, and each entry there holds
 * a place in the App's NDBs. Logging takes its keys from the beacon, marks the row Y and then
 * refreshes the two labels. The model's row count has to follow each change in the length of
 * rows_.
 */
#include "NDBWindow.h"

#include "BeaconWindows.h"
#include "NdbLogDateWindow.h"

#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"
#include "base/ui/ListColumns.h"
#include "base/ui/RowListModel.h"
#include "geo/core/Grid.h"
#include "radio/core/RigControlClass.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QWheelEvent>


NDBWindow::NDBWindow() : QmWindow(QStringLiteral("NDBWindow"), kKind, QStringLiteral("NDBWindow open"))
{
    setWindowTitle(QStringLiteral("NDB Beacons"));
    auto* content = new QWidget(this);
    setCentralWidget(content);
    content->setMinimumSize(968, 64);

    PushButtonMinus = new QPushButton(QStringLiteral("-"), content);
    PushButtonPlus = new QPushButton(QStringLiteral("+"), content);
    TextField1 = new QLineEdit(content);
    PushButtonSet = new QPushButton(QStringLiteral("Set"), content);
    PushButtonMinus1 = new QPushButton(QStringLiteral("-"), content);
    PushButtonPlus1 = new QPushButton(QStringLiteral("+"), content);
    TextFieldKHZ = new QLineEdit(content);
    Label2 = new QLabel(QStringLiteral("Call:"), content);
    TextFieldCall = new QLineEdit(content);
    Listbox1 = new QTreeView(content);
    listModel = new qm::RowListModel(QStringList(), this);
    qm::setUpLongList(Listbox1, listModel);
    // The heading sort: numbers in every column but the text ones.
    listModel->setNumericColumns({0, 2, 3, 4, 10, 11, 12, 13, 14, 15});
    LabelHeardIn = new QLabel(QStringLiteral("-"), content);
    LabelNotes = new QLabel(QStringLiteral("-"), content);
    LabelNotes->setWordWrap(true);
    LabelNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Blank headings stand in for the columns until Event_Open sets the real texts.
    listModel->setHeadings(QStringList(qm::ndb::kListColumns, QString()));
    // Each rebuild (a frequency, a step, a search) shows its rows in the
    // order the user chose by a heading; in identifier order until then.
    qm::beacons::setUpList(Listbox1, qm::ndb::beaconListWidths(), false, qm::NewRows::KeepSort);
    qm::beacons::setUpContextMenu(
        Listbox1, [this](QMenu* menu, int x, int y) { return Listbox1_ConstructContextualMenu(menu, x, y); },
        [this](int number) { Listbox1_ContextualMenuAction(number); });
    // A Qt view gets a new selection model whenever a model is set on it, so this connection has
    // to come after setUpLongList.
    connect(Listbox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &NDBWindow::Listbox1_Change);
    connect(TextFieldKHZ, &QLineEdit::textChanged, this, &NDBWindow::CallSearch);
    connect(TextFieldCall, &QLineEdit::textChanged, this, &NDBWindow::CallSearch);
    connect(PushButtonPlus1, &QPushButton::clicked, this, &NDBWindow::PushButtonPlus1_Action);
    connect(PushButtonMinus1, &QPushButton::clicked, this, &NDBWindow::PushButtonMinus1_Action);
    connect(PushButtonPlus, &QPushButton::clicked, this, &NDBWindow::PushButtonPlus_Action);
    connect(PushButtonMinus, &QPushButton::clicked, this, &NDBWindow::PushButtonMinus_Action);
    connect(PushButtonSet, &QPushButton::clicked, this, &NDBWindow::PushButtonSet_Action);
    connect(TextField1, &QLineEdit::returnPressed, this, &NDBWindow::PushButtonSet_Action);
    // Wheel turns over the field arrive in eventFilter, which steps the frequency.
    TextField1->installEventFilter(this);

    for (QLabel* l : {Label2, LabelHeardIn, LabelNotes})
        l->setFocusPolicy(Qt::NoFocus);
    setTabOrder(Listbox1, PushButtonPlus);
    setTabOrder(PushButtonPlus, PushButtonMinus);
    setTabOrder(PushButtonMinus, TextField1);
    setTabOrder(TextField1, PushButtonSet);
    setTabOrder(PushButtonSet, TextFieldKHZ);
    setTabOrder(TextFieldKHZ, TextFieldCall);
    setTabOrder(TextFieldCall, PushButtonPlus1);
    setTabOrder(PushButtonPlus1, PushButtonMinus1);

    // The 396 is the content height at which layoutControls works with dy at 0, so the menu bar's
    // height is added to it.
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(968, 396 + menuHeight);
    layoutControls();
}

// Setting an empty callback also drops the lambda that captured this window.
NDBWindow::~NDBWindow()
{
    // The list outlives rows_ while the window's children go.
    listModel->setRows(0, {});
}

void NDBWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    layoutControls();
}

// Positions are laid out for a content height of 396, and dy is the difference from it. The list
// takes up the difference and the labels below it move along: at a height of 496 dy is 100, the
// list is 318 high and LabelHeardIn starts at 376.
void NDBWindow::layoutControls()
{
    QWidget* c = centralWidget();
    if (!c)
        return;
    const int w = c->width(), h = c->height();
    const int dy = h - 396;
    PushButtonMinus->setGeometry(20, 14, 30, 20);
    PushButtonPlus->setGeometry(62, 14, 30, 20);
    TextField1->setGeometry(104, 13, 80, 22);
    PushButtonSet->setGeometry(196, 14, 80, 20);
    PushButtonMinus1->setGeometry(462, 14, 30, 20);
    PushButtonPlus1->setGeometry(504, 14, 30, 20);
    TextFieldKHZ->setGeometry(546, 13, 80, 22);
    Label2->setGeometry(649, 14, 31, 20);
    TextFieldCall->setGeometry(692, 13, 80, 22);
    // At the minimum content height of 64, dy is -332 and 218 + dy comes to -114, so the height is
    // held at 0.
    Listbox1->setGeometry(0, 46, std::max(0, w), std::max(0, 218 + dy));
    LabelHeardIn->setGeometry(20, 276 + dy, 816, 20);
    LabelNotes->setGeometry(20, 308 + dy, 928, 77);
}

// ---------------------------------------------------------------- opening

void NDBWindow::Event_Open()
{
    TextField1->setText(QStringLiteral("300"));
    lastSetFreq = 300;
    // This text change runs CallSearch through textChanged, so NewFreqFromSdr has to follow for
    // the window to open on the beacons near 300 kHz.
    TextFieldKHZ->setText(QStringLiteral("300"));
    NewFreqFromSdr(300);
    listModel->setHeadings(qm::ndb::beaconListHeadings());
    InitSdrDxStuff();
    if (qm::App()->NDBs.empty())
        qm::messageBoxLater(qm::ndb::kNoBeaconsMessage, this);
}

// Without a rig control nothing is polled and the list stays at the 300 kHz set by Event_Open.
void NDBWindow::InitSdrDxStuff()
{
    if (auto& rig = qm::App()->rigControl)
        rig->PollFreqMode();
}

// ---------------------------------------------------------------- list

int NDBWindow::rowCount() const { return int(rows_.size()); }

QString NDBWindow::cell(int row, int column) const { return listModel->text(listModel->sourceRow(row), column); }

// Goes from the shown row to the source row, to rows_, to the place in NDBs, with a bounds check
// at both lookups. A place outside the beacon table also gives nullptr, so callers have to test
// the result.
std::shared_ptr<NDBClass> NDBWindow::rowBeacon(int row) const
{
    const int r = listModel->sourceRow(row);
    if (r < 0 || size_t(r) >= rows_.size())
        return nullptr;
    const auto& beacons = qm::App()->NDBs;
    const int i = rows_[size_t(r)].beacon;
    return i >= 0 && size_t(i) < beacons.size() ? beacons[size_t(i)] : nullptr;
}

// The indices are used unchecked, so each must be a valid place in NDBs. The order matters: rows_
// is filled and sorted before the model is reset to the new count, and the labels are refreshed
// last, from the selection that is left. No indices give an empty list.
void NDBWindow::showRows(const std::vector<int>& beaconIndices)
{
    rows_.clear();
    rows_.reserve(beaconIndices.size());
    const auto& beacons = qm::App()->NDBs;
    // One pass over the logs, not one per row.
    const std::vector<bool> logged = qm::ndb::loggedAmong(beacons, beaconIndices, qm::App()->ndbLogs);
    // The logged flags are in the order of beaconIndices, so k serves both. The overload with the
    // flag fills rows_ only, which leaves a single model reset for the whole list.
    for (size_t k = 0; k < beaconIndices.size(); ++k)
        AddNdbToList(*beacons[size_t(beaconIndices[k])], beaconIndices[k], logged[k]);
    SortList();
    listModel->setRows(int(rows_.size()), [this](int r, int c) { return rowCell(r, c); });
    Listbox1_Change();
}

QString NDBWindow::rowCell(int sourceRow, int column) const
{
    // The view may still ask for the old rows while the model is being reset.
    return sourceRow >= 0 && size_t(sourceRow) < rows_.size() ? rows_[size_t(sourceRow)].cells.value(column) : QString();
}

// Looks for a matching log itself, stopping at the first, and resets the model at once. The new
// row stays at the end of rows_ because nothing is sorted here.
void NDBWindow::AddNdbToList(const NDBClass& b, int index)
{
    bool logged = false;
    for (const auto& l : qm::App()->ndbLogs)
        if (qm::ndb::logMatches(*l, b)) {
            logged = true;
            break;
        }
    AddNdbToList(b, index, logged);
    listModel->setRows(int(rows_.size()), [this](int r, int c) { return rowCell(r, c); });
}

// Changes rows_ only; the caller has to call setRows afterwards, or the model keeps its former row
// count.
void NDBWindow::AddNdbToList(const NDBClass& b, int index, bool logged)
{
    ::App* app = qm::App();
    rows_.push_back({index, qm::ndb::beaconRow(b, app->myLat, app->myLong, logged)});
}

// Sorts copies of the cells, each carrying its old position in place, and then rebuilds rows_ from
// those positions, so a beacon's index stays with its cells. If the sorted places are 2, 0, 1, the
// new rows_ holds the old rows 2, 0 and 1. The model is not told of the new order here.
void NDBWindow::SortList()
{
    std::vector<qm::ndb::ListRow> rows;
    rows.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        rows.push_back({rows_[i].cells, nullptr, int(i)});
    qm::ndb::SortList(rows);
    std::vector<ShownRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& r : rows)
        sorted.push_back(std::move(rows_[size_t(r.place)]));
    rows_ = std::move(sorted);
}

void NDBWindow::PosFromGrid(const QString& locator, double& longitude, double& latitude)
{
    Grid::PosFromGrid(locator, longitude, latitude);
}

// When compareCells gives no answer, result keeps the value it had.
bool NDBWindow::Listbox1_CompareRows(int row1, int row2, int column, int& result) const
{
    const auto r = qm::ndb::compareCells(column, cell(row1, column), cell(row2, column));
    if (!r)
        return false;
    result = *r;
    return true;
}

void NDBWindow::Listbox1_Change()
{
    const QModelIndex current = Listbox1->currentIndex();
    // The current index can remain after its row is deselected, so the selection is tested as
    // well; without a selected row both labels are cleared.
    if (!current.isValid() || !Listbox1->selectionModel()->isRowSelected(current.row(), {})) {
        LabelNotes->setText(QString());
        LabelHeardIn->setText(QString());
        return;
    }
    const auto b = rowBeacon(current.row());
    if (!b)
        return;
    LabelHeardIn->setText(QStringLiteral("Heard in: ") + b->heardIn);
    // The Y cell tells notesText whether the beacon is logged, so after logging, markLogged has to
    // run before this method.
    LabelNotes->setText(qm::ndb::notesText(*b, cell(current.row(), qm::ndb::kLogColumn) == QLatin1String("Y"),
                                           qm::App()->ndbLogs));
}

// Runs at each change of either search field, including the changes made by PushButtonPlus1 and
// PushButtonMinus1.
void NDBWindow::CallSearch()
{
    const auto& beacons = qm::App()->NDBs;
    // No number in the field looks near 0 kHz, where no beacon is.
    showRows(qm::ndb::callSearch(beacons, qm::leadingNumber(TextFieldKHZ->text()), TextFieldCall->text()));
}

// The field and the next step use the result of viewKhz, while beaconsNear gets kHz as it came.
// The receiver is not tuned from here, so a frequency it reports can be shown without being sent
// back to it.
void NDBWindow::NewFreqFromSdr(double kHz)
{
    lastSetFreq = qm::ndb::viewKhz(kHz);
    TextField1->setText(QString::number(lastSetFreq));
    showRows(qm::ndb::beaconsNear(qm::App()->NDBs, kHz));
}

// The list moves to the frequency even when there is no rig control to tune.
void NDBWindow::SetSdrDxFreq(double kHz)
{
    if (auto& rig = qm::App()->rigControl)
        rig->SetFreqKHz(kHz);
    lastSetFreq = qm::ndb::cutToInteger(kHz);
    NewFreqFromSdr(kHz);
}

// Each frequency in the message rebuilds the list in turn, so the last one stays on view. A
// message with none leaves the window as it is.
void NDBWindow::SdrDxDataAvailable(const QString& message)
{
    for (double kHz : qm::ndb::frequenciesOf(message))
        NewFreqFromSdr(kHz);
}

// ---------------------------------------------------------------- buttons

void NDBWindow::PushButtonPlus1_Action()
{
    // Starts from the search field, not from lastSetFreq, and leaves the receiver alone. The list
    // follows through textChanged and CallSearch; if the text comes out the same, no signal is
    // sent and the list is not rebuilt.
    const int64_t k = qm::ndb::cutToInteger(qm::leadingNumber(TextFieldKHZ->text()));
    TextFieldKHZ->setText(QString::number(qm::ndb::NextHigherFreq(qm::App()->NDBs, k)));
}

void NDBWindow::PushButtonMinus1_Action()
{
    const int64_t k = qm::ndb::cutToInteger(qm::leadingNumber(TextFieldKHZ->text()));
    TextFieldKHZ->setText(QString::number(qm::ndb::NextLowerFreq(qm::App()->NDBs, k)));
}

// Steps from lastSetFreq, so a number typed in TextField1 but not yet set is overwritten without
// being used.
void NDBWindow::PushButtonPlus_Action()
{
    lastSetFreq = qm::ndb::NextHigherFreq(qm::App()->NDBs, lastSetFreq);
    TextField1->setText(QString::number(lastSetFreq));
    SetSdrDxFreq(double(lastSetFreq));
}

void NDBWindow::PushButtonMinus_Action()
{
    lastSetFreq = qm::ndb::NextLowerFreq(qm::App()->NDBs, lastSetFreq);
    TextField1->setText(QString::number(lastSetFreq));
    SetSdrDxFreq(double(lastSetFreq));
}

void NDBWindow::PushButtonSet_Action()
{
    // The receiver is tuned only where the window's stepping reaches.
    const std::optional<double> v = qm::typedNumber(TextField1->text());
    const int64_t kHz = v ? qm::ndb::cutToInteger(*v) : 0;
    if (!v || kHz < qm::ndb::kLowestTuneKhz || kHz > qm::ndb::kHighestTuneKhz) {
        // lastSetFreq changes only once the check has passed, so here it still holds the frequency
        // in use and can be put back in the field.
        if (qm::platform().messageBox(QStringLiteral("Frequency: \"%1\" is not a number of kHz from %2 to %3.")
                                          .arg(TextField1->text(), QString::number(qm::ndb::kLowestTuneKhz),
                                               QString::number(qm::ndb::kHighestTuneKhz)),
                                      this))
            TextField1->setText(QString::number(lastSetFreq));
        return;
    }
    lastSetFreq = kHz;
    SetSdrDxFreq(double(lastSetFreq));
}

// Only the sign of the vertical turn counts: a delta of 120 and one of 240 both make one step, and
// a purely sideways turn makes none. The event goes on to the base class in each case.
bool NDBWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextField1 && event->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (dy > 0)
            PushButtonPlus_Action();
        else if (dy < 0)
            PushButtonMinus_Action();
    }
    return QmWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- logging

bool NDBWindow::Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y)
{
    // The data values 3 and 4 are the numbers that Listbox1_ContextualMenuAction tests for, so the
    // two methods have to change together.
    menu->addAction(QStringLiteral("Log station now"))->setData(3);
    menu->addAction(QStringLiteral("Log station, specify time and date"))->setData(4);
    if (x < 0 || y < 0) {
        contextualRow = 0;
        return false;
    }
    const QModelIndex at = Listbox1->indexAt(QPoint(x, y));
    // A click below the last row stores -1, which Listbox1_ContextualMenuAction turns away.
    contextualRow = at.isValid() ? at.row() : -1;
    return true;
}

void NDBWindow::Listbox1_ContextualMenuAction(int number)
{
    // The row is checked against the present count, as the list may have been refilled since the
    // menu was built.
    if (contextualRow < 0 || contextualRow >= rowCount())
        return;
    const int row = int(contextualRow);
    if (number == 3) {
        logRow(row, qm::Clock::nowUtc());
    } else if (number == 4) {
        const auto b = rowBeacon(row);
        if (!b)
            return;
        // The dialog gets the beacon along with the row, because the row may show another beacon
        // by the time OK is pressed.
        if (auto* dialog = qobject_cast<NdbLogDateWindow*>(qm::App()->showWindow(QStringLiteral("NdbLogDateWindow"))))
            dialog->init(row, *b);
    }
}

void NDBWindow::AddLogAtTime(const QDateTime& d, int row)
{
    if (!d.isValid() || row < 0 || row >= rowCount())
        return;
    contextualRow = row;
    logRow(row, d);
}

// The row number dates from the opening of the dialog, so logMatches first tests whether it still
// shows the chosen beacon. If not, the log is made from the copied keys and each shown row that
// matches is marked, which may be none.
void NDBWindow::AddLogForBeacon(const QDateTime& d, int row, const NDBLogClass& beacon)
{
    if (!d.isValid())
        return;
    const auto shown = rowBeacon(row);
    if (shown && qm::ndb::logMatches(beacon, *shown)) {
        AddLogAtTime(d, row);
        return;
    }
    AddLog(beacon.id, beacon.khz, beacon.state, beacon.itu, qm::momentOf(d));
    for (int r = 0; r < rowCount(); ++r)
        if (const auto b = rowBeacon(r); b && qm::ndb::logMatches(beacon, *b))
            markLogged(r);
    Listbox1_Change();
}

void NDBWindow::logRow(int row, const QDateTime& t)
{
    // The keys come from the row's beacon, so the log matches it exactly.
    const auto b = rowBeacon(row);
    if (!b)
        return;
    AddLog(b->ID, b->khz, b->state, b->itu, qm::momentOf(t.toUTC()));
    markLogged(row);
    Listbox1_Change();
}

// The cells are found by source row, but the change signal needs the shown row. Mixing them up
// would mark or repaint another beacon once a heading sort is on.
void NDBWindow::markLogged(int row)
{
    const int r = listModel->sourceRow(row);
    if (r < 0 || size_t(r) >= rows_.size())
        return;
    QStringList& cells = rows_[size_t(r)].cells;
    // A row with fewer cells is padded with blanks until the log column exists, as assigning past
    // the end of a QStringList is not allowed.
    while (cells.size() <= qm::ndb::kLogColumn)
        cells << QString();
    cells[qm::ndb::kLogColumn] = QStringLiteral("Y");
    const QModelIndex i = listModel->index(row, qm::ndb::kLogColumn);
    emit listModel->dataChanged(i, i);
}

// Adds the log record only; the callers mark the rows and refresh the labels.
void NDBWindow::AddLog(const QString& id, double khz, const QString& state, const QString& itu, double timestamp)
{
    qm::beacons::addLog(qm::ndb::makeLog(id, khz, state, itu, timestamp));
}
