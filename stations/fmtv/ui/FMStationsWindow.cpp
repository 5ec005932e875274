/*
 * Joins the popup, the receiver and the station searches around one selected frequency. Any popup
 * change redraws the map, but only the activated handler, which the - and + steps also call, goes
 * on to SetSdrDxFreq. Receiver messages enter at SdrDxDataAvailable and pass the following filter
 * before they move the popup. Searches yield an index into the application's FM list, and
 * DIsplayInfoForStation turns it into clickedRecord, which logging reads later. Opening ends with
 * opened(), since changes are stored from then on.
 */
#include "FMStationsWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "base/core/Paths.h"
#include "base/core/TextUtil.h"
#include "radio/core/RigControlClass.h"
#include "stations/core/StationFiles.h"
#include "stations/map/core/SoundAlike.h"
#include "stations/map/ui/StationMapCanvas.h"
#include "stations/map/ui/WindowFuzzySearchResults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm::stations::map;
using namespace qm::fmtv;

FMStationsWindow::FMStationsWindow()
    : StationBandWindow(QStringLiteral("FMStationsWindow"), 33, QStringLiteral("FMStationsWindow open"))
{
    setWindowTitle(QStringLiteral("FM Radio Stations"));
    QWidget* central = centralWidget();
    PushButtonMinusFreq = new QPushButton(QStringLiteral("-"), central);
    PushButtonMinusFreq->setFixedWidth(30);
    PushButtonPlusFreq = new QPushButton(QStringLiteral("+"), central);
    PushButtonPlusFreq->setFixedWidth(30);
    PushButtonSearchCall = new QPushButton(QStringLiteral("Search"), central);
    // The logbook's find on map looks the button up by this name and clicks it, so the name must
    // stay.
    PushButtonSearchCall->setObjectName(QStringLiteral("PushButtonSearchCall"));
    PushButtonLog = new QPushButton(QStringLiteral("Log"), central);
    layOut({CheckBoxCounties, PushButtonMinusFreq, PopupMenuFrequency, PushButtonPlusFreq, TextFieldSearch,
            PushButtonSearchCall, CheckBoxFuzzy, ZoomInButton, ZoomOutButton, PushButtonLog, PushButton1});

    connect(PushButtonMinusFreq, &QPushButton::clicked, this, &FMStationsWindow::PushButtonMinusFreq_Action);
    connect(PushButtonPlusFreq, &QPushButton::clicked, this, &FMStationsWindow::PushButtonPlusFreq_Action);
    connect(PushButtonSearchCall, &QPushButton::clicked, this, &FMStationsWindow::PushButtonSearchCall_Action);
    connect(PushButtonLog, &QPushButton::clicked, this, [this] { LogCurrentStation(); });
    // currentIndexChanged also fires when the program moves the row, activated only when the user
    // picks one. Tuning hangs on the second, so a followed report is not sent back to the
    // receiver.
    connect(PopupMenuFrequency, &QComboBox::currentIndexChanged, this, &FMStationsWindow::PopupMenuFrequency_Change);
    connect(PopupMenuFrequency, &QComboBox::activated, this, &FMStationsWindow::PopupMenuFrequency_Activated);
}

const BandPolicy& FMStationsWindow::band() const
{
    return kFMBand;
}

std::unique_ptr<StationSource> FMStationsWindow::source() const
{
    return fmSource(qm::App()->fmStations);
}

QString FMStationsWindow::titleFor(const std::optional<QDateTime>& updated) const
{
    return fmTitle(updated);
}

void FMStationsWindow::Event_Open()
{
    LoadFCCFiles();
    openView(qm::App()->prefsFMZoom);
    {
        const QSignalBlocker quiet(PopupMenuFrequency);
        PopupMenuFrequency->clear();
        PopupMenuFrequency->addItems(fmFrequencyRows());
        // Adding rows to an empty combo box selects row 0. Deselecting makes the restore below a
        // real change even for All, so PopupMenuFrequency_Change runs. A saved -1 selects Logged
        // and opens the logbook; 88.2 has no row and becomes All.
        PopupMenuFrequency->setCurrentIndex(-1);
    }
    // The restore is the program's choice: it selects, it never tunes.
    PopupMenuFrequency->setCurrentIndex(fmRowForSaved(qm::App()->prefsLastFMWindowFrequency));
    Canvas1->update();
    InitSdrDxStuff();
    opened();
}

void FMStationsWindow::storeChoices()
{
    ::App* app = qm::App();
    app->prefsCheckBoxCounties = CheckBoxCounties->isChecked();
    app->prefsFMZoom = savedZoom();
    // The row's text is saved as a number: 100.1 for itself, 0 for All, -1 for Logged.
    app->prefsLastFMWindowFrequency = fmSavedChoice(PopupMenuFrequency->currentText());
}

void FMStationsWindow::LoadFCCFiles()
{
    // A failed read leaves the list and its logged marks as they were. A good one replaces the
    // list whole, so an index taken before a reload no longer holds.
    loadStationFile(qm::stations::kFMStationsFile, &qm::stations::readFMStationFile, qm::App()->fmStations);
}

QString FMStationsWindow::logbookClass() const
{
    return QStringLiteral("LogBookFmWindow");
}

void FMStationsWindow::PopupMenuFrequency_Change()
{
    Canvas1->update();
    if (PopupMenuFrequency->currentIndex() == kLoggedRow)
        OpenLogbookIfNeeded();
}

void FMStationsWindow::PopupMenuFrequency_Activated(int)
{
    // Only the user's own choice tunes the receiver.
    const double v = selectedValue();
    // All and Logged give 0 and have nothing to tune to.
    if (v > 0)
        SetSdrDxFreq(v);
}

void FMStationsWindow::PushButtonMinusFreq_Action()
{
    // Stepping moves the row without the activated signal, so the tuning is called by hand. At
    // either end no step is made and nothing is sent.
    if (stepRow(-1))
        PopupMenuFrequency_Activated(PopupMenuFrequency->currentIndex());
}

void FMStationsWindow::PushButtonPlusFreq_Action()
{
    if (stepRow(1))
        PopupMenuFrequency_Activated(PopupMenuFrequency->currentIndex());
}

void FMStationsWindow::SdrDxDataAvailable(const QString& message)
{
    // One message can carry several frequencies; they are followed in order, so the last one
    // decides the row.
    for (double mhz : freqItemsMHz(message))
        NewFreqFromSdr(mhz);
}

void FMStationsWindow::NewFreqFromSdr(double mhz)
{
    qm::App()->WriteDebugMessage(QStringLiteral("new freq ") + qm::numText(mhz));
    // 98.07 becomes the tenth 98.1. A repeat of the same tenth, or 88.05, yields nothing, which
    // keeps the shown details.
    const std::optional<int64_t> tenths = following.follow(mhz);
    if (!tenths)
        return;
    // Only the text goes: clickedRecord stays, so the station can still be logged after the
    // receiver moves on.
    LabelStatus->setText(QString());
    const int row = fmRowForTenths(*tenths);
    // An even tenth such as 98.2 has no row; the popup then keeps its old one.
    if (row >= 0)
        PopupMenuFrequency->setCurrentIndex(row);
}

void FMStationsWindow::SetSdrDxFreq(double mhz)
{
    if (auto rig = qm::App()->rigControl)
        rig->SetFreqKHz(1000 * mhz);
    // Noted before the call below and before the receiver's echo, so both count as repeats and
    // leave the status line alone.
    following.tuned(mhz);
    NewFreqFromSdr(mhz);
}

void FMStationsWindow::LogCurrentStation()
{
    if (!clickedRecord)
        return;
    QmWindow* editor = qm::App()->newWindow(QStringLiteral("LogFmDetailsWindow"));
    if (!editor)
        return;
    const FMStationClass& s = *clickedRecord;
    // The editor is known only by its class name, so the call is resolved at run time: the
    // argument types and their order must match its InitFromData. The power is the larger ERP in
    // watts, 50000 for 50 and 37 kW.
    QMetaObject::invokeMethod(editor, "InitFromData", Q_ARG(QDateTime, QDateTime::currentDateTime()),
                              Q_ARG(QString, qm::numText(s.frequency)), Q_ARG(QString, s.callsign),
                              Q_ARG(QString, s.city), Q_ARG(QString, s.country), Q_ARG(QString, s.state),
                              Q_ARG(QString, qm::numText(fmLogWatts(s))), Q_ARG(double, s.latitude),
                              Q_ARG(double, s.longitude));
}

void FMStationsWindow::OpenLogbookIfNeeded()
{
    ::App* app = qm::App();
    if (app->existingWindow(QStringLiteral("LogBookFmWindow")))
        return;
    // The logbook's opening may run a box, under which this window can go.
    const qm::KeepWindowWhileRunning keep(this);
    if (!app->showWindow(QStringLiteral("LogBookFmWindow")) || keep.windowGone())
        return;
    // Back in front of the logbook.
    raise();
    activateWindow();
}

// Moves the map and the popup but leaves the status line and clickedRecord, so callers follow it
// with DIsplayInfoForStation.
void FMStationsWindow::ZoomMapToStation(int64_t index)
{
    const auto& list = qm::App()->fmStations;
    if (index < 0 || index >= static_cast<int64_t>(list.size()))
        return;
    const std::shared_ptr<FMStationClass> s = list[size_t(index)];
    view.centerLat = s->latitude;
    view.centerLon = s->longitude;
    view.mapScale = kStationZoomScale;
    storeChoices();
    // The frequency or channel rows only: "All" and "Logged" are no value.
    for (int r = qm::fmtv::kLoggedRow + 1; r < PopupMenuFrequency->count(); ++r)
        if (qm::leadingNumber(PopupMenuFrequency->itemText(r)) == s->frequency)
            PopupMenuFrequency->setCurrentIndex(r);
    Canvas1->update();
}

int64_t FMStationsWindow::StationIndexForCallsign(const QString& callsign) const
{
    // The member hides the free function of the same name; without the full qualification this
    // would not reach it.
    return qm::stations::map::StationIndexForCallsign(*source(), CallsignMatch::FirstFour, callsign);
}

void FMStationsWindow::ZoomMapToCallsign(const QString& callsign)
{
    const int64_t i = fmZoomIndex(qm::App()->fmStations, callsign);
    if (i < 0)
        return;
    ZoomMapToStation(i);
    DIsplayInfoForStation(i);
}

void FMStationsWindow::DIsplayInfoForStation(int64_t index)
{
    ::App* app = qm::App();
    if (index < 0 || index >= static_cast<int64_t>(app->fmStations.size()))
        return;
    const std::shared_ptr<FMStationClass> s = app->fmStations[size_t(index)];
    LabelStatus->setText(fmDetailsLine(*s, app->myLat, app->myLong));
    // Sharing ownership keeps the record valid for logging after a reload has replaced the list.
    clickedRecord = s;
}

void FMStationsWindow::PushButtonSearchCall_Action()
{
    // A search put off during a load runs this method again from the top, so it reads the field
    // and boxes as they are then.
    if (deferWhileLoading([this] { PushButtonSearchCall_Action(); }))
        return;
    const QString text = TextFieldSearch->text();
    if (CheckBoxFuzzy->isChecked()) {
        // With All or Logged selected the frequency is 0, which does not narrow the search.
        DoFuzzySearch(text, selectedValue());
        return;
    }
    WaitCursor wait;
    const int64_t i = fmSearchIndex(qm::App()->fmStations, text);
    if (i < 0)
        return;
    ZoomMapToStation(i);
    DIsplayInfoForStation(i);
}

void FMStationsWindow::DoFuzzySearch(const QString& text, double frequency)
{
    WaitCursor wait;
    ::App* app = qm::App();
    WindowFuzzySearchResults* results = WindowFuzzySearchResults::create();
    // Ties the results to this window, so a double-click there zooms this map.
    results->SetParentWindowFM(this);
    const auto src = source();
    for (const SoundAlikeMatch& m : SoundAlikeSearch(text, frequency, *src, CallsignMatch::FirstFour)) {
        // The match's index counts in the application's list because the source was made from that
        // list.
        const FMStationClass& s = *app->fmStations[m.index];
        results->addRow(s.callsign, fmFuzzyDescription(s, app->myLat, app->myLong));
    }
}
