/*
 * Shows the AM stations on a map and ties together the frequency pop-up, call sign search, radio
 * tuning and logging. Opening loads the station list, fills the pop-up and restores the last row.
 * Every row change repaints the map and informs the related windows, but only a choice by the user
 * or the step buttons tunes the radio. Frequencies reported by the radio come back through
 * NewFreqFromSdr, where lastSetFreq filters out repeats. Showing a station's details stores it in
 * clickedRecord, which the two log buttons then use.
 */
#include "AMStationsWindow.h"

#include "WindowAMBC.h"
#include "WindowFccTis.h"
#include "app/ui/App.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"
#include "radio/core/RigControlClass.h"
#include "stations/am/core/AmStations.h"
#include "stations/core/StationFiles.h"
#include "stations/map/core/SoundAlike.h"
#include "stations/map/ui/StationMapCanvas.h"
#include "stations/map/ui/WindowFuzzySearchResults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <vector>

using namespace qm::stations::map;

namespace {
// Wraps the station list for the shared map and search code, which gets a station's frequency
// through the lambda. Indexes found through this source are positions in the same list.
auto amSource(const std::vector<std::shared_ptr<AMStationClass>>& list)
{
    return listSource(list, [](const AMStationClass& s) { return s.frequency; });
}
} // namespace

AMStationsWindow::AMStationsWindow()
    : StationBandWindow(QStringLiteral("AMStationsWindow"), 20, QStringLiteral("AMStationsWindow open"))
{
    setWindowTitle(QStringLiteral("AM Radio Stations"));
    setMinimumSize(943, 447);
    resize(1000, 463);
    QWidget* central = centralWidget();
    CheckBoxCounties->setText(QStringLiteral("Counties"));
    LabelStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelStatus2 = new QLabel(QStringLiteral("-"), central);
    LabelStatus2->setObjectName(QStringLiteral("LabelStatus2"));
    LabelStatus2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PushButtonMinusFreq = new QPushButton(QStringLiteral("-"), central);
    PushButtonMinusFreq->setFixedWidth(30);
    PopupMenuFrequency->setFixedWidth(91);
    PushButtonPlusFreq = new QPushButton(QStringLiteral("+"), central);
    PushButtonPlusFreq->setFixedWidth(30);
    PushButtonSearchCall = new QPushButton(QStringLiteral("Search"), central);
    PushButtonSearchCall->setObjectName(QStringLiteral("PushButtonSearchCall"));
    LogDayButton = new QPushButton(QStringLiteral("Log Day"), central);
    LogNightButton = new QPushButton(QStringLiteral("Log Night"), central);
    // Nothing can be logged until DIsplayInfoForStation has stored a station, so both buttons
    // start disabled.
    LogDayButton->setEnabled(false);
    LogNightButton->setEnabled(false);
    layOut({CheckBoxCounties, PushButtonMinusFreq, PopupMenuFrequency, PushButtonPlusFreq, TextFieldSearch,
            PushButtonSearchCall, CheckBoxFuzzy, ZoomInButton, ZoomOutButton, LogDayButton, LogNightButton,
            PushButton1},
           {LabelStatus2}, 14);

    connect(PushButtonMinusFreq, &QPushButton::clicked, this, &AMStationsWindow::PushButtonMinusFreq_Action);
    connect(PushButtonPlusFreq, &QPushButton::clicked, this, &AMStationsWindow::PushButtonPlusFreq_Action);
    connect(PushButtonSearchCall, &QPushButton::clicked, this, &AMStationsWindow::PushButtonSearchCall_Action);
    // Return goes through the button's click, so it does nothing while the button is disabled.
    connect(TextFieldSearch, &QLineEdit::returnPressed, PushButtonSearchCall, &QPushButton::click);
    connect(LogDayButton, &QPushButton::clicked, this, [this] { LogCurrentStation(false); });
    connect(LogNightButton, &QPushButton::clicked, this, [this] { LogCurrentStation(true); });
    // currentIndexChanged fires for changes made by code as well, while activated fires only for
    // the user. This split keeps a row set from the radio's report from tuning the radio again.
    connect(PopupMenuFrequency, &QComboBox::currentIndexChanged, this, &AMStationsWindow::PopupMenuFrequency_Change);
    connect(PopupMenuFrequency, &QComboBox::activated, this, &AMStationsWindow::PopupMenuFrequency_Activated);
}

const BandPolicy& AMStationsWindow::band() const
{
    return kAMBand;
}

std::unique_ptr<StationSource> AMStationsWindow::source() const
{
    return amSource(qm::App()->amStations);
}

QString AMStationsWindow::titleFor(const std::optional<QDateTime>& updated) const
{
    return qm::am::title(updated);
}

QString AMStationsWindow::logbookClass() const
{
    return QStringLiteral("LogBookMediumwaveWindow");
}

// The stations are loaded and the rows filled before a row is restored. Restoring one can already
// run PopupMenuFrequency_Change, and with it the other windows or the logbook.
void AMStationsWindow::Event_Open()
{
    ::App* app = qm::App();
    LoadFCCFiles();
    openView(app->prefsAMZoom);
    PopupMenuFrequency->clear();
    PopupMenuFrequency->addItems(qm::am::frequencyRows());
    // A negative value stands for the "Logged" row, as storeChoices writes it.
    if (app->prefsLastAMWindowFrequency < 0) {
        PopupMenuFrequency->setCurrentIndex(1);
    } else {
        // Row 0 is the fallback when the stored frequency has no row. A stored 1610 is looked up
        // as the text "1610".
        PopupMenuFrequency->setCurrentIndex(0);
        const int r = PopupMenuFrequency->findText(QString::number(app->prefsLastAMWindowFrequency));
        if (r >= 0)
            PopupMenuFrequency->setCurrentIndex(r);
    }
    // Setting the row that is already current sends no signal, so the repaint is requested here
    // too.
    Canvas1->update();
    InitSdrDxStuff();
    opened();
}

void AMStationsWindow::storeChoices()
{
    ::App* app = qm::App();
    app->prefsCheckBoxCounties = CheckBoxCounties->isChecked();
    app->prefsAMZoom = savedZoom();
    // The preference is a whole number, so a fraction of a kHz is cut off.
    app->prefsLastAMWindowFrequency = static_cast<int64_t>(std::trunc(selectedValue()));
    // "Logged" has no frequency of its own, so -1 marks it for the next Event_Open.
    if (PopupMenuFrequency->currentText() == QLatin1String("Logged"))
        app->prefsLastAMWindowFrequency = -1;
}

// Without a radio connection this does nothing.
void AMStationsWindow::InitSdrDxStuff()
{
    if (auto rig = qm::App()->rigControl)
        rig->PollFreqMode();
}

void AMStationsWindow::LoadFCCFiles()
{
    loadStationFile(qm::stations::kAMStationsFile, &qm::stations::readAMStationFile, qm::App()->amStations);
}

// Runs for every change of row, whether by the user, a search or the radio. It passes the
// frequency on but does not tune.
void AMStationsWindow::PopupMenuFrequency_Change()
{
    Canvas1->update();
    // "All" and "Logged" are no frequency: the search and TIS windows stay.
    const qint64 kHz = static_cast<qint64>(std::trunc(selectedValue()));
    if (kHz > 0) {
        // The other windows' code may run a box, under which this window can go.
        const qm::KeepWindowWhileRunning keep(this);
        // The loop works on a copy of the window list, since a call may open or close windows. A
        // QPointer turns null when its window is deleted, and the casts below then fail
        // harmlessly.
        std::vector<QPointer<QWidget>> others;
        for (QWidget* w : qm::App()->windowList())
            others.emplace_back(w);
        for (const QPointer<QWidget>& w : others) {
            if (auto* ambc = qobject_cast<WindowAMBC*>(w.data()))
                ambc->DoFrequency(kHz);
            else if (auto* tisWindow = qobject_cast<WindowFccTis*>(w.data()))
                tisWindow->DoFrequency(kHz);
            // Checked after each call, because going on would touch members of a deleted window.
            if (keep.windowGone())
                return;
        }
    }
    // Row 1 is "Logged", which works together with the logbook.
    if (PopupMenuFrequency->currentIndex() == 1)
        OpenLogbookIfNeeded();
}

void AMStationsWindow::PopupMenuFrequency_Activated(int)
{
    // The user's own choice is the only one that tunes.
    const double v = selectedValue();
    if (v > 0)
        SetSdrDxFreq(v);
}

// Moving the row from code does not send activated, so the handler is called directly to tune. If
// stepRow returns false, the radio is left alone.
void AMStationsWindow::PushButtonMinusFreq_Action()
{
    if (stepRow(-1))
        PopupMenuFrequency_Activated(PopupMenuFrequency->currentIndex());
}

void AMStationsWindow::PushButtonPlusFreq_Action()
{
    if (stepRow(1))
        PopupMenuFrequency_Activated(PopupMenuFrequency->currentIndex());
}

// A message can carry several frequencies. They are handled in order, so a later one can replace
// the row chosen by an earlier one.
void AMStationsWindow::SdrDxDataAvailable(const QString& message)
{
    for (double kHz : qm::am::freqItemsKHz(message))
        NewFreqFromSdr(kHz);
}

// Follows the radio: the pop-up moves to the row of the reported frequency, without tuning back.
void AMStationsWindow::NewFreqFromSdr(double kHz)
{
    qm::App()->WriteDebugMessage(QStringLiteral("new freq ") + qm::numText(kHz));
    // Values below 500 kHz are ignored, as is a repeat of the last frequency: after 1610 has been
    // stored, another 1610 ends here and the displayed station stays.
    if (kHz < 500 || kHz == double(lastSetFreq))
        return;
    // The station shown belongs to the previous frequency, so its text is cleared and logging is
    // blocked until another is displayed.
    LogDayButton->setEnabled(false);
    LogNightButton->setEnabled(false);
    LabelStatus->setText(QString());
    lastSetFreq = static_cast<int64_t>(std::trunc(kHz));
    // The row's number must equal the frequency exactly. With no such row the pop-up keeps its
    // present one.
    for (int r = 0; r < PopupMenuFrequency->count(); ++r)
        if (qm::leadingNumber(PopupMenuFrequency->itemText(r)) == kHz) {
            PopupMenuFrequency->setCurrentIndex(r);
            return;
        }
}

void AMStationsWindow::SetSdrDxFreq(double kHz)
{
    if (auto rig = qm::App()->rigControl)
        rig->SetFreqKHz(kHz);
    // Stored before the call below, so a whole kHz value counts as already known there, and so
    // does the radio's own report of it later.
    lastSetFreq = static_cast<int64_t>(std::trunc(kHz));
    NewFreqFromSdr(kHz);
}

void AMStationsWindow::LogCurrentStation(bool night)
{
    if (!clickedRecord)
        return;
    QmWindow* editor = qm::App()->newWindow(QStringLiteral("LogMediumwaveDetailsWindow"));
    if (!editor)
        return;
    const AMStationClass& s = *clickedRecord;
    // The factor 1000 turns the station's power into watts for the log: 5 becomes 5000. The night
    // flag picks which of the two powers is used.
    const double watts = 1000 * (night ? s.powerNight : s.powerDay);
    // The editor's method is found by name at run time. A change to its name, argument types or
    // order there would still compile here, but the call would fail.
    QMetaObject::invokeMethod(editor, "InitFromData", Q_ARG(QDateTime, QDateTime::currentDateTime()),
                              Q_ARG(QString, qm::numText(s.frequency)), Q_ARG(QString, s.callsign),
                              Q_ARG(QString, s.city), Q_ARG(QString, s.country), Q_ARG(QString, s.state),
                              Q_ARG(QString, qm::numText(watts)), Q_ARG(double, s.latitude),
                              Q_ARG(double, s.longitude));
}

// An open logbook is left as it is. Otherwise one is opened and this window is brought back to the
// front.
void AMStationsWindow::OpenLogbookIfNeeded()
{
    ::App* app = qm::App();
    for (QWidget* w : app->windowList())
        if (auto* q = qobject_cast<QmWindow*>(w); q && q->className() == QLatin1String("LogBookMediumwaveWindow"))
            return;
    // The logbook's opening may run a box, under which this window can go.
    const qm::KeepWindowWhileRunning keep(this);
    // If opening failed there is nothing to come back from, and if this window is gone it must not
    // be touched.
    if (!app->showWindow(QStringLiteral("LogBookMediumwaveWindow")) || keep.windowGone())
        return;
    raise();
    activateWindow();
}

// Centres the map on the station and selects its frequency row, which also informs the other
// windows but does not tune the radio. An index outside the list is ignored.
void AMStationsWindow::ZoomMapToStation(int64_t index)
{
    const auto& list = qm::App()->amStations;
    if (index < 0 || index >= static_cast<int64_t>(list.size()))
        return;
    // The copied pointer keeps the record alive even if the list is changed meanwhile.
    const std::shared_ptr<AMStationClass> s = list[static_cast<size_t>(index)];
    view.centerLat = s->latitude;
    view.centerLon = s->longitude;
    view.mapScale = kStationZoomScale;
    // Rows are compared with the value rowValueFor gives for the station, not with its raw
    // frequency.
    const double r = qm::am::rowValueFor(s->frequency);
    for (int j = 0; j < PopupMenuFrequency->count(); ++j)
        if (qm::leadingNumber(PopupMenuFrequency->itemText(j)) == r)
            PopupMenuFrequency->setCurrentIndex(j);
    // Needed even when the row did not change, as then no signal asks for the repaint.
    Canvas1->update();
}

int64_t AMStationsWindow::StationIndexForCallsign(const QString& callsign) const
{
    // The qualified name is required: the member of the same name would hide the free function. A
    // negative result means that no station was found.
    return qm::stations::map::StationIndexForCallsign(*amSource(qm::App()->amStations), CallsignMatch::Exact, callsign);
}

void AMStationsWindow::ZoomMapToCallsign(const QString& callsign)
{
    const int64_t i = StationIndexForCallsign(callsign);
    if (i < 0)
        return;
    ZoomMapToStation(i);
    DIsplayInfoForStation(i);
}

void AMStationsWindow::DIsplayInfoForStation(int64_t index)
{
    ::App* app = qm::App();
    if (index < 0 || index >= static_cast<int64_t>(app->amStations.size()))
        return;
    // The window shares ownership of the record, so logging still has its data if the station list
    // is refilled. It is set before the buttons are enabled.
    clickedRecord = app->amStations[static_cast<size_t>(index)];
    LabelStatus->setText(qm::am::stationLine(*clickedRecord, app->myLat, app->myLong));
    LogDayButton->setEnabled(true);
    LogNightButton->setEnabled(true);
    LabelStatus2->setText(qm::am::sunTimesLine(*clickedRecord, app->myLat, app->myLong, QDate::currentDate()));
}

void AMStationsWindow::PushButtonSearchCall_Action()
{
    // While the list is loading the search is handed over to run later, and this call ends. The
    // text and the fuzzy choice are read when it does run.
    if (deferWhileLoading([this] { PushButtonSearchCall_Action(); }))
        return;
    const QString text = TextFieldSearch->text();
    if (CheckBoxFuzzy->isChecked()) {
        // The fuzzy search also takes the selected frequency, which the exact search ignores.
        DoFuzzySearch(text, selectedValue());
        return;
    }
    WaitCursor wait;
    const int64_t i = StationIndexForCallsign(text);
    if (i < 0)
        return;
    ZoomMapToStation(i);
    DIsplayInfoForStation(i);
}

void AMStationsWindow::DoFuzzySearch(const QString& text, double frequency)
{
    WaitCursor wait;
    ::App* app = qm::App();
    // The results window is created before the search, so it exists even when nothing matches.
    WindowFuzzySearchResults* results = WindowFuzzySearchResults::create();
    results->SetParentWindow(this);
    const auto src = amSource(app->amStations);
    // The source wraps amStations, so m.index can be used directly on that list for the
    // description.
    for (const SoundAlikeMatch& m : SoundAlikeSearch(text, frequency, *src, CallsignMatch::Exact))
        results->addRow(m.candidate,
                        qm::am::fuzzyDescription(*app->amStations[m.index], app->myLat, app->myLong));
}
