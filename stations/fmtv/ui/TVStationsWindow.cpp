/*
 * Fills the channel popup, searches the TV station list by call sign, and centres the map on what
 * it finds. A search turns text into an index into the application's tvStations; ZoomMapToStation
 * then moves the view to that index and DIsplayInfoForStation shows its details. The sound-alike
 * path lists its matches in a results window instead of moving the map. On opening, the station
 * file is loaded first, then the saved zoom and channel are restored. The list belongs to the
 * application, so an index is good only while that list stays unchanged.
 */
#include "TVStationsWindow.h"

#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "base/core/TextUtil.h"
#include "stations/core/StationFiles.h"
#include "stations/fmtv/core/FmTvStations.h"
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

TVStationsWindow::TVStationsWindow()
    : StationBandWindow(QStringLiteral("TVStationsWindow"), 34, QStringLiteral("TVStationsWindow open"))
{
    setWindowTitle(QStringLiteral("TV Stations"));
    // The button must exist before layOut, which is handed the pointer itself.
    PushButton2 = new QPushButton(QStringLiteral("Search"), centralWidget());
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    layOut({CheckBoxCounties, PopupMenuFrequency, TextFieldSearch, PushButton2, CheckBoxFuzzy, ZoomInButton,
            ZoomOutButton, PushButton1});
    connect(PushButton2, &QPushButton::clicked, this, &TVStationsWindow::PushButton2_Action);
    connect(PopupMenuFrequency, &QComboBox::currentIndexChanged, this, &TVStationsWindow::PopupMenuFrequency_Change);
}

const BandPolicy& TVStationsWindow::band() const
{
    return kTVBand;
}

std::unique_ptr<StationSource> TVStationsWindow::source() const
{
    return tvSource(qm::App()->tvStations);
}

QString TVStationsWindow::titleFor(const std::optional<QDateTime>& updated) const
{
    return tvTitle(updated);
}

void TVStationsWindow::Event_Open()
{
    LoadFCCFiles();
    openView(qm::App()->prefsTVZoom);
    {
        // Clearing and refilling a combo box changes its current index, so signals are held back
        // for this block. It ends on -1, with no row chosen, so restoring a saved row below counts
        // as a change and reaches PopupMenuFrequency_Change once.
        const QSignalBlocker quiet(PopupMenuFrequency);
        PopupMenuFrequency->clear();
        PopupMenuFrequency->addItems(tvChannelRows());
        PopupMenuFrequency->setCurrentIndex(-1);
    }
    PopupMenuFrequency->setCurrentIndex(tvRowForSaved(qm::App()->prefsLastTVWindowChannel));
    Canvas1->update();
    InitSdrDxStuff();
    opened();
}

void TVStationsWindow::storeChoices()
{
    ::App* app = qm::App();
    app->prefsCheckBoxCounties = CheckBoxCounties->isChecked();
    app->prefsTVZoom = savedZoom();
    app->prefsLastTVWindowChannel = tvSavedChoice(PopupMenuFrequency->currentText());
}

void TVStationsWindow::LoadFCCFiles()
{
    loadStationFile(qm::stations::kTVStationsFile, &qm::stations::readTVStationFile, qm::App()->tvStations);
}

void TVStationsWindow::PopupMenuFrequency_Change()
{
    // A channel only redraws: the TV window never tunes.
    Canvas1->update();
}

void TVStationsWindow::ZoomMapToStation(int64_t index)
{
    const auto& list = qm::App()->tvStations;
    // The searches report "not found" as -1, which stops here together with an index past the end.
    if (index < 0 || index >= static_cast<int64_t>(list.size()))
        return;
    const std::shared_ptr<TVStationClass> s = list[size_t(index)];
    view.centerLat = s->latitude;
    view.centerLon = s->longitude;
    view.mapScale = kStationZoomScale;
    storeChoices();
    // The frequency or channel rows only: "All" and "Logged" are no value.
    for (int r = qm::fmtv::kLoggedRow + 1; r < PopupMenuFrequency->count(); ++r)
        if (qm::leadingNumber(PopupMenuFrequency->itemText(r)) == double(s->rf_channel))
            PopupMenuFrequency->setCurrentIndex(r);
    Canvas1->update();
}

int64_t TVStationsWindow::StationIndexForCallsign(const QString& callsign) const
{
    // The qualified name is needed: inside the class the plain name finds this member and hides
    // the free function. The temporary source lives until the call returns.
    return qm::stations::map::StationIndexForCallsign(*source(), CallsignMatch::ExactOrTvSuffix, callsign);
}

void TVStationsWindow::ZoomMapToCallsign(const QString& callsign)
{
    const int64_t i = tvZoomIndex(qm::App()->tvStations, callsign);
    if (i < 0)
        return;
    ZoomMapToStation(i);
    DIsplayInfoForStation(i);
}

void TVStationsWindow::DIsplayInfoForStation(int64_t index)
{
    ::App* app = qm::App();
    if (index < 0 || index >= static_cast<int64_t>(app->tvStations.size()))
        return;
    const std::shared_ptr<TVStationClass> s = app->tvStations[size_t(index)];
    LabelStatus->setText(tvDetailsLine(*s, app->myLat, app->myLong));
    // Sharing ownership keeps the picked record alive even if the list later drops it.
    clickedRecord = s;
}

void TVStationsWindow::PushButton2_Action()
{
    // Text and checkbox are read after this test, so a deferred run takes the values they have by
    // then.
    if (deferWhileLoading([this] { PushButton2_Action(); }))
        return;
    const QString text = TextFieldSearch->text();
    if (CheckBoxFuzzy->isChecked()) {
        DoFuzzySearch(text, selectedValue());
        return;
    }
    WaitCursor wait;
    const int64_t i = tvSearchIndex(qm::App()->tvStations, text);
    if (i < 0)
        return;
    ZoomMapToStation(i);
    DIsplayInfoForStation(i);
}

void TVStationsWindow::DoFuzzySearch(const QString& text, double channel)
{
    WaitCursor wait;
    ::App* app = qm::App();
    WindowFuzzySearchResults* results = WindowFuzzySearchResults::create();
    results->SetParentWindowTV(this);
    // The matches carry positions in this source, which are used below as positions in tvStations;
    // both must describe the same list.
    const auto src = source();
    for (const SoundAlikeMatch& m : SoundAlikeSearch(text, channel, *src, CallsignMatch::ExactOrTvSuffix)) {
        const TVStationClass& s = *app->tvStations[m.index];
        results->addRow(s.callsign, tvFuzzyDescription(s, app->myLat, app->myLong));
    }
}
