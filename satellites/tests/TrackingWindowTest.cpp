// The satellite tracking window: opening on empty folders, the layout and
// its splitter, the map, the lists and status line, the settings file, and
// what reaches a stand-in SDR program on 127.0.0.1.
#include "satellites/core/SatSettingsFile.h"
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/core/TrackingLogic.h"
#include "satellites/ui/SatelliteWindows.h"
#include "satellites/ui/SatellliteTrackingWindow.h"
#include "satellites/ui/imSplitter.h"
#include "satellites/tests/SatTestUtil.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FullDisk.h"
#include "tests/support/StandInWindow.h"

#include "peers/SdrProgramPeers.h"
#include "peers/TestRig.h"
#include "peers/TestLoop.h"
#include "radio/core/RigControlClass.h"

#include "base/core/BinaryStream.h"
#include "base/core/Clock.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "app/ui/App.h"

#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

using namespace qm::sat;

namespace {

// Drives the tracking window against a pinned clock and reads the outcome back from its widgets,
// its data object, the settings file and the messages a peer receives. The fixture resets the
// application before and after its tests and by default stops the window's three timers, so a test
// advances the window by calling a timer action itself. The first action refreshes the satellite
// list, status line and frequency rows, the second the pass lists and the tuning, and the third
// hands the selection to the pass worker. Tests therefore tick after a change before they read a
// list. A derived fixture adds a connected receiver peer, while the last test works the splitter
// without any window.
const QDateTime kNowUtc(QDate(2018, 1, 22), QTime(0, 0, 0), Qt::UTC);
// The same instant on the scale the pass times use: Unix seconds, 1516579200 for this midnight,
// plus a constant offset. Passes set by hand are written relative to it, such as kNowDate + 100
// for one that starts 100 seconds from now.
const int64_t kNowDate = kNowUtc.toSecsSinceEpoch() + kUnixToDateSeconds;
// Eight decimals are enough here: the angles built with it are compared after rounding to three
// decimals or fewer, or as whole pixels.
constexpr double kPiM = 3.14159265;

class TrackingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        // The application object is shared between tests, so leftovers from an earlier one have to
        // go before the window classes are registered and a window is opened.
        app->resetForTest();
        registerSatelliteWindows();
        // With the clock fixed, times until a pass and the time in the distance message come out
        // the same on each run.
        qm::Clock::setForTest([] { return kNowUtc; });
        // A fixed locale keeps number and date texts independent of the machine that runs the
        // tests. TearDown puts the C locale back, since the default applies to the whole process.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The reset comes while the clock is still pinned, so whatever it closes or saves sees the
        // same time as the test did.
        app->resetForTest();
        qm::Clock::setForTest({});
        QLocale::setDefault(QLocale::c());
    }
    // Shows the window by its class name and returns null when the result is not a tracking
    // window, which is why callers assert on it. Stopping the timers leaves the tick calls to the
    // test; pass false to let them run and the event loop drive the window.
    SatellliteTrackingWindow* open(bool stopTimers = true)
    {
        auto* w = qobject_cast<SatellliteTrackingWindow*>(app->showWindow("SatellliteTrackingWindow"));
        if (w && stopTimers) {
            w->Timer1->stop();
            w->Timer2->stop();
            w->Timer3->stop();
        }
        return w;
    }
    // Closing the tracking window then is not closing the last window,
    // which quits.
    void keepAnotherWindowOpen()
    {
        app->registerWindowClass("KeeperWindow", [] { return new qm::test::StandInWindow("KeeperWindow"); });
        app->showWindow("KeeperWindow");
    }
    QString dataDir() const { return qm::Paths::appDataFolder(); }
    QString settingsFile() const { return dataDir() + "/satsettings.dat"; }
    // Finds the first row whose cell in the given column equals the text exactly, or -1. Rows are
    // rebuilt and reordered by the ticks, so a result holds only until the next one.
    int rowOf(QTreeWidget* list, int col, const QString& text)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(col) == text)
                return i;
        return -1;
    }
    // A satellite whose position is set by hand (no element set to move it).
    std::shared_ptr<SatelliteClass> handSatellite(SatellliteTrackingWindow* w, const QString& name, int64_t id)
    {
        // The new satellite ends up last in the data object's list. Callers rely on that when they
        // select it with size() - 1.
        auto s = w->data->CreateNewSatellite(name);
        // A fresh element object replaces whatever the satellite had, so fields the test does not
        // set keep their defaults.
        s->kepler = std::make_shared<KeplerClass>();
        s->kepler->name = name;
        s->kepler->noradID = id;
        return s;
    }

    qm::test::TestRoot root;
    qm::FakePlatform platform;
    ::App* app = nullptr;
};

// Builds a settings file byte by byte, independently of the window's own writer, so that a mistake
// shared by reader and writer would still show. Everything is little-endian: a reserved block,
// scaling and offsets, the list address, the element addresses, the minimum elevation, the
// satellites not tracked, two flags and two converter frequencies.
QByteArray settingsBytes(const QList<QByteArray>& keplers, quint32 minEl, const QList<quint32>& notTracked,
                         double scaling = 1.5625, qint32 horz = 300, qint32 vert = 100)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // Makes the stream write each double as 8 bytes, which the size sums in the tests count on.
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // The reserved block is 2000 four-byte integers, 8000 bytes. It is filled with 7 so that the 1
    // to 2000 expected after a save can only come from the window writing the block anew, not from
    // copying it.
    for (qint32 i = 1; i <= 2000; ++i)
        s << qint32(7);
    // Strings are stored as one length byte followed by the raw bytes, with no terminator, so a
    // text given here may be at most 255 bytes long.
    auto text = [&](const QByteArray& t) {
        s << quint8(t.size());
        s.writeRawData(t.constData(), int(t.size()));
    };
    s << scaling << horz << vert;
    text("http://127.0.0.1:9/satslist.csv");
    s << quint32(keplers.size());
    for (const QByteArray& k : keplers)
        text(k);
    s << minEl << quint32(notTracked.size());
    for (quint32 id : notTracked)
        s << id;
    // In file order these are automatic download (off), inverted tuning (on), the converter offset
    // of 144 MHz and its intermediate frequency of 28 MHz, as the reading test checks them.
    s << quint8(0) << quint8(1) << 144.0 << 28.0;
    return out;
}

} // namespace

// Walks through a first start in the order a user would meet it: default files appear, a satellite
// is picked, the worker computes its passes, and closing writes the settings. Each stage depends
// on the one before it.
TEST_F(TrackingWindowTest, FirstOpeningSeedsListsAndFollowsASatellite)
{
    app->myLat = 40;
    app->myLong = -75;
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->openedFully());
    for (const char* f : {"satslist.csv", "keplers/amateur.txt", "keplers/noaa.txt", "keplers/weather.txt"})
        EXPECT_TRUE(QFileInfo::exists(dataDir() + "/" + f)) << f;
    // Opening alone must not create the settings file; it is written on close, which the end of
    // this test confirms.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
    EXPECT_EQ(w->windowTitle(), "Satellite Tracking");
    EXPECT_EQ(w->picMag, 1.0);
    EXPECT_EQ(w->TextFieldMinimumPassElevation->text(), "20");
    // At magnification 1 a scroll bar spans the part of the map that does not fit the view: 1600 -
    // 632 = 968 across and 800 - 393 = 407 down.
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->maximum(), 968);
    EXPECT_EQ(w->ScrollBarCanvasVertical->maximum(), 407);
    EXPECT_EQ(w->data->prefsKeplerUrls, defaultKeplerUrls());
    EXPECT_EQ(w->Listbox1->headerItem()->text(7), "km");
    EXPECT_EQ(w->ListboxSortedPassed->headerItem()->text(4), "Until/Rem");
    EXPECT_TRUE(w->data->calcPassesThread && w->data->calcPassesThread->running());

    // The satellite list is filled by this tick, so no row can be looked up before it.
    w->Timer1_Action();
    ASSERT_GT(w->Listbox1->topLevelItemCount(), 10);
    const int iss = rowOf(w->Listbox1, 1, "ISS");
    ASSERT_GE(iss, 0);
    EXPECT_EQ(w->Listbox1->topLevelItem(iss)->text(2), "25544");
    // Changing the current row updates selectedSatNum at once, without a tick. That number indexes
    // data->satellites and is not the row number, so the test goes through the satellite's NORAD
    // ID to confirm the match.
    w->Listbox1->setCurrentItem(w->Listbox1->topLevelItem(iss));
    const int index = w->data->selectedSatNum;
    ASSERT_GE(index, 0);
    EXPECT_EQ(w->data->satellites[size_t(index)]->kepler->noradID, 25544);
    // The worker keeps its own copy of the selection, and this action is what updates it.
    w->Timer3_Action();
    EXPECT_EQ(w->data->calcPassesThread->userSelectedSatelite, index);
    // A second tick is needed because the status line and the frequency rows are built for the
    // satellite selected when the tick runs.
    w->Timer1_Action();
    EXPECT_TRUE(w->LabelCurrentSatStatus->text().startsWith("ISS NORAD ID: 25544 Lat: "));
    EXPECT_EQ(app->selectedNoradID, 25544);
    EXPECT_GE(w->ListboxFreqInfo->topLevelItemCount(), 3);
    EXPECT_EQ(w->ListboxFreqInfo->topLevelItem(0)->text(0), "FM repeater");

    // The pass worker brings the passes; both pass lists show them.
    ASSERT_TRUE(qm::test::waitFor([&] { return w->data->satellites[size_t(index)]->passes != nullptr; }));
    // The worker only stores the passes with the satellite; the two pass lists show them after
    // this tick.
    w->Timer2_Action();
    EXPECT_GT(w->ListboxSatellitePasses->topLevelItemCount(), 3);
    EXPECT_GE(rowOf(w->ListboxSortedPassed, 0, "ISS"), 0);
    // The status line gains its pass part once passes exist. Either wording is accepted, because
    // whether a pass is under way at the pinned time depends on the elements.
    w->Timer1_Action();
    EXPECT_TRUE(w->LabelCurrentSatStatus->text().contains(" starts in ")
                || w->LabelCurrentSatStatus->text().contains(" ends in "));
    const QImage pic = w->mapPicture();
    EXPECT_EQ(pic.size(), QSize(1600, 800));
    // Scrolling changes the offsets that are saved at close, so the checks on the written file
    // below cover the other settings and leave the offsets out.
    w->ScrollBarCanvasHorizontal->setValue(400);
    w->ScrollBarCanvasVertical->setValue(200);
    w->grab().save(QDir::tempPath() + "/quillmere-satellite-selected.png");

    // An unchanged close writes the defaults back.
    w->close();
    QByteArray bytes;
    ASSERT_TRUE(qm::readWholeFile(settingsFile(), bytes));
    const auto s = parseSatSettings(bytes, presentElementHost());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mapScaling, 1.0);
    EXPECT_EQ(s->minimumElevation, 20);
    EXPECT_EQ(s->keplerUrls, defaultKeplerUrls());
    EXPECT_TRUE(s->notTracked.empty());
}

// The selection reaches the pass worker once after each change; between
// changes the window wakes only for its once-a-second updates.
TEST_F(TrackingWindowTest, SelectionReachesThePassWorkerWithoutPolling)
{
    // The timers stay on here, because the test is about which of them keeps firing.
    SatellliteTrackingWindow* w = open(false);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    // The third timer stops itself once the worker has the current selection. Here that is -1, for
    // no satellite, which the next check reads.
    ASSERT_TRUE(qm::test::waitFor([&] { return !w->Timer3->isActive(); }));
    EXPECT_EQ(w->data->calcPassesThread->userSelectedSatelite, -1);

    w->Timer1_Action();
    const int iss = rowOf(w->Listbox1, 1, "ISS");
    ASSERT_GE(iss, 0);
    w->Listbox1->setCurrentItem(w->Listbox1->topLevelItem(iss));
    const int index = w->data->selectedSatNum;
    ASSERT_GE(index, 0);
    // Both conditions are needed: the worker must have the new index, and the timer that a
    // selection starts again must have stopped after delivering it.
    EXPECT_TRUE(qm::test::waitFor(
        [&] { return w->data->calcPassesThread->userSelectedSatelite == index && !w->Timer3->isActive(); }));
    w->close();
}

// Checks the arrangement as exact rectangles in three situations: at the opening size, after a
// resize, and while the splitter moves. Returning to the starting rectangles after each round trip
// shows that no rounding or drift builds up in the controls.
TEST_F(TrackingWindowTest, LayoutResizeAndSplitter)
{
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    QWidget* c = w->centralWidget();
    ASSERT_EQ(c->size(), QSize(1200, 848));
    // Rectangles are left, top, width and height within the central widget, and hold only at 1200
    // by 848, which is why the size is asserted first.
    const std::pair<QWidget*, QRect> table[] = {
        {w->Listbox1, {20, 530, 516, 288}},
        {w->ListboxFreqInfo, {548, 530, 632, 113}},
        {w->Canvas1, {20, 20, 632, 393}},
        {w->ListboxSatellitePasses, {548, 655, 632, 163}},
        {w->ListboxSortedPassed, {680, 20, 500, 381}},
        {w->TextFieldMinimumPassElevation, {1140, 407, 40, 22}},
        {w->LabelCurrentSatStatus, {20, 457, 1160, 35}},
        {w->TextFieldFilterSatList, {82, 503, 192, 22}},
        {w->Label1, {20, 504, 50, 20}},
        {w->ScrollBarCanvasVertical, {653, 20, 15, 393}},
        {w->ScrollBarCanvasHorizontal, {20, 413, 632, 15}},
        {w->ImSplitter2, {20, 440, 1160, 5}},
        {w->Label2, {1008, 408, 127, 20}},
        {w->PushButtonZoomOut, {740, 408, 40, 20}},
        {w->PushButtonZoomIn, {785, 408, 40, 20}},
        {w->Label3, {680, 408, 55, 20}},
        {w->PushButtonDataFolder, {1071, 504, 109, 20}},
        {w->CheckBoxSetFrequency, {548, 504, 120, 20}},
        {w->Label4, {680, 504, 48, 20}},
        {w->Label5, {802, 504, 40, 20}},
        {w->TextFieldTuningFreqOffset, {730, 503, 60, 22}},
        {w->CheckBoxNoaaOnly, {891, 408, 70, 20}},
    };
    for (const auto& [control, rect] : table)
        EXPECT_EQ(control->geometry(), rect) << control->metaObject()->className() << " " << control->x();
    w->grab().save(QDir::tempPath() + "/quillmere-satellite-tracking.png");

    // Taller and wider by 100.
    w->resize(w->size() + QSize(100, 100));
    ASSERT_EQ(c->size(), QSize(1300, 948));
    // The map takes all of the growth in both directions. The sorted pass list moves right and
    // grows only in height, while the lower lists move down and keep their size.
    EXPECT_EQ(w->Canvas1->geometry(), QRect(20, 20, 732, 493));
    EXPECT_EQ(w->ListboxSortedPassed->geometry(), QRect(780, 20, 500, 481));
    EXPECT_EQ(w->ScrollBarCanvasVertical->geometry(), QRect(753, 20, 15, 493));
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->geometry(), QRect(20, 513, 732, 15));
    EXPECT_EQ(w->ImSplitter2->geometry(), QRect(20, 540, 1260, 5));
    EXPECT_EQ(w->PushButtonDataFolder->geometry(), QRect(1171, 604, 109, 20));
    EXPECT_EQ(w->Listbox1->geometry(), QRect(20, 630, 516, 288));
    // The status line moves down with the rest but keeps its width of 1160, unlike the splitter
    // above it.
    EXPECT_EQ(w->LabelCurrentSatStatus->geometry(), QRect(20, 557, 1160, 35));
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->maximum(), 1600 - 732);
    w->resize(w->size() - QSize(100, 100));
    for (const auto& [control, rect] : table)
        ASSERT_EQ(control->geometry(), rect);

    // Dragging the bar 50 pixels down.
    imSplitter* bar = w->ImSplitter2;
    EXPECT_TRUE(bar->IsHorizontalSplitter);
    QPoint mouse(500, 500);
    // The bar asks this function for the pointer position, so a drag can be played without moving
    // a real cursor. The lambda reads the local variable by reference, and each change to it
    // counts as pointer movement.
    bar->mousePosition = [&] { return mouse; };
    QStringList events;
    // Events go into one list of texts, so their order can be checked as well as their number. A
    // bool given to arg() appears as 1 or 0.
    QObject::connect(bar, &imSplitter::SplitterMoved, [&](int, int top) { events << QString("moved %1").arg(top); });
    QObject::connect(bar, &imSplitter::Docked, [&](bool b) { events << QString("docked %1").arg(b); });
    QObject::connect(bar, &imSplitter::Undocked, [&](bool b) { events << QString("undocked %1").arg(b); });
    // Moves the pointer first and then reports the drag. The bar works out the distance from the
    // last position it accepted, so the two zeros passed here do not matter.
    auto drag = [&](int dy) {
        mouse.ry() += dy;
        bar->Event_MouseDrag(0, 0);
    };
    // Pressing the button records the starting position from which the first drag is measured.
    bar->Event_MouseDown(1, 1);
    drag(0);
    EXPECT_TRUE(events.isEmpty());   // no movement, no event
    drag(50);
    // Fifty pixels pass from the lower lists to the map: its height goes from 393 to 443, while
    // the satellite list starts 50 lower, at 580, and shrinks from 288 to 238.
    EXPECT_EQ(w->Canvas1->geometry(), QRect(20, 20, 632, 443));
    EXPECT_EQ(w->ListboxSortedPassed->height(), 431);
    EXPECT_EQ(w->ScrollBarCanvasVertical->height(), 443);
    EXPECT_EQ(w->Listbox1->geometry(), QRect(20, 580, 516, 238));
    EXPECT_EQ(w->ListboxSatellitePasses->geometry(), QRect(548, 705, 632, 113));
    EXPECT_EQ(w->ListboxFreqInfo->geometry(), QRect(548, 580, 632, 113));
    EXPECT_EQ(w->PushButtonDataFolder->y(), 554);
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->y(), 463);
    EXPECT_EQ(w->ScrollBarCanvasVertical->maximum(), 407);   // a splitter move does not refit the bars
    drag(-50);
    for (const auto& [control, rect] : table)
        ASSERT_EQ(control->geometry(), rect);

    // The limits in an 848-pixel window: 30 and 828 reach, 29 and 829 do not.
    drag(828 - 440);
    EXPECT_EQ(bar->y(), 828);
    drag(1);
    EXPECT_EQ(bar->y(), 828);
    // The refused step leaves lastY one pixel behind the pointer. Were it updated on refusals too,
    // the bar would start back up while the pointer was still beyond the limit.
    const int lastY = bar->lastY;
    EXPECT_EQ(lastY, mouse.y() - 1);
    drag(-1);   // the pointer comes back: one step from the last accepted position
    EXPECT_EQ(bar->y(), 828);
    // MoveSplitter takes a distance rather than a target: 30 - 828 = -798 takes the bar from one
    // limit to the other in one call.
    bar->MoveSplitter(0, 30 - 828);
    EXPECT_EQ(bar->y(), 30);
    bar->MoveSplitter(0, -1);
    EXPECT_EQ(bar->y(), 30);
    // From 100 a step to 10 is refused; 40 back, the bar jumps to 50.
    bar->MoveSplitter(0, 70);
    ASSERT_EQ(bar->y(), 100);
    bar->Event_MouseDown(0, 0);
    // The refused step of -90 is not forgotten, since the reference point stays where it was.
    // After 40 back, the distance from it is -90 + 40 = -50, and 100 - 50 gives the 50 checked
    // below.
    drag(-90);
    EXPECT_EQ(bar->y(), 100);
    drag(40);
    EXPECT_EQ(bar->y(), 50);

    // Releasing at 39 docks before (at 30); at 40 it does not dock.
    bar->MoveSplitter(0, -10);
    ASSERT_EQ(bar->y(), 40);
    // Clears the move just made; the list is emptied again after the next move so that it holds
    // only what releasing the button causes.
    events.clear();
    bar->Event_MouseUp(0, 0);
    EXPECT_FALSE(bar->IsDocked());
    bar->MoveSplitter(0, -1);
    events.clear();
    bar->Event_MouseUp(0, 0);
    // Docking needs a position below 40, so 39 is enough. The bar then snaps to its minimum of 30
    // and reports the move before the docking.
    EXPECT_TRUE(bar->IsDocked());
    EXPECT_EQ(bar->IsDockedPosition(), imSplitter::DockedBefore);
    EXPECT_EQ(bar->y(), 30);
    EXPECT_EQ(events, (QStringList{"moved 30", "docked 1"}));
    bar->Dock(false);   // already docked: nothing
    EXPECT_EQ(events.size(), 2);
    // Moving a docked bar frees it again. The distance counts from the docked place, so 30 + 410 =
    // 440 restores the opening layout.
    bar->MoveSplitter(0, 410);
    EXPECT_EQ(events.last(), "undocked 1");
    EXPECT_EQ(bar->y(), 440);
    for (const auto& [control, rect] : table)
        ASSERT_EQ(control->geometry(), rect);
    // Past the window height less 40 it docks after, at 848 - 20.
    bar->MoveSplitter(0, 369);
    bar->Event_MouseUp(0, 0);
    EXPECT_EQ(bar->IsDockedPosition(), imSplitter::DockedAfter);
    EXPECT_EQ(bar->y(), 828);
    w->close();
}

// Follows the magnification through its upper limit and back below 1, then checks that the wheel
// scrolls the map and that a chosen frequency row survives refreshes.
TEST_F(TrackingWindowTest, ZoomScrollAndFrequencyRow)
{
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ScrollBarCanvasHorizontal->maximum(), 968);
    // 484 is half of 968, so the view starts centred, which makes it easy to see below whether
    // zooming keeps the centre.
    w->ScrollBarCanvasHorizontal->setValue(484);
    EXPECT_EQ(w->prefsSatMapHorzOffset, 484);
    w->PushButtonZoomOut->click();
    EXPECT_EQ(w->picMag, 1.25);
    // A larger picMag shows more of the map: the view now covers 632 * 1.25 = 790 map pixels,
    // leaving 1600 - 790 = 810. The value goes to 405, still half way.
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->maximum(), 810);
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->value(), 405);
    // The view is 393 * 1.25 = 491.25 map pixels tall; with the fraction dropped, 800 - 491 = 309.
    EXPECT_EQ(w->ScrollBarCanvasVertical->maximum(), 309);
    // Four more steps would give 1.5625, 1.953125, 2.44140625 and then about 3.05, but the last is
    // held at the limit of 2.5. At that size 632 * 2.5 = 1580, which leaves 20 to scroll.
    for (int i = 0; i < 4; ++i)
        w->PushButtonZoomOut_Action();
    EXPECT_EQ(w->picMag, 2.5);
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->maximum(), 20);
    EXPECT_EQ(w->ScrollBarCanvasVertical->maximum(), 0);   // the view is taller than the map
    // Zooming in divides by 1.25 and does not stop at 1. The comparison allows for the tiny
    // rounding errors that repeated division adds.
    for (double want : {2.0, 1.6, 1.28, 1.024, 0.8192}) {
        w->PushButtonZoomIn->click();
        EXPECT_DOUBLE_EQ(w->picMag, want);
    }
    w->ScrollBarCanvasVertical->setValue(5);
    // Three wheel steps down add 3 to the bar, from 5 to 8, and the stored offset follows just as
    // it does when the bar itself is moved.
    EXPECT_FALSE(w->Canvas1_MouseWheel(0, 3));
    EXPECT_EQ(w->ScrollBarCanvasVertical->value(), 8);
    EXPECT_EQ(w->prefsSatMapVertOffset, 8);

    // Row 2 of the frequency rows stays selected through the rebuilds.
    w->Timer1_Action();
    const int iss = rowOf(w->Listbox1, 1, "ISS");
    ASSERT_GE(iss, 0);
    w->Listbox1->setCurrentItem(w->Listbox1->topLevelItem(iss));
    w->Timer1_Action();
    ASSERT_GE(w->ListboxFreqInfo->topLevelItemCount(), 3);
    w->ListboxFreqInfo->setCurrentItem(w->ListboxFreqInfo->topLevelItem(2));
    // Each tick may rebuild the frequency rows, which would drop the selection if the window did
    // not set it again by position. Several ticks are used so that a row lost only on a later
    // rebuild is caught too.
    for (int i = 0; i < 3; ++i)
        w->Timer1_Action();
    ASSERT_EQ(w->ListboxFreqInfo->selectedItems().size(), 1);
    EXPECT_EQ(w->ListboxFreqInfo->indexOfTopLevelItem(w->ListboxFreqInfo->selectedItems()[0]), 2);
    w->close();
}

// Reads single pixels of the 1600 by 800 map, where one degree is 1600 / 360 = 800 / 180, about
// 4.44 pixels, longitude -180 lies at the left edge and latitude 90 at the top.
TEST_F(TrackingWindowTest, MapPixels)
{
    app->myLat = 45;
    app->myLong = -90;
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    const QRgb red = qRgb(255, 0, 0), overlay = qRgb(200, 200, 255);
    QImage pic = w->mapPicture();
    // The home position 45 N 90 W falls on x = (180 - 90) / 360 * 1600 = 400 and y = (90 - 45) /
    // 180 * 800 = 200. The red mark is a 5 by 5 box that begins at this point and lacks its
    // corners; the loop also covers the ring of pixels around it, which must not be red.
    for (int x = 399; x <= 405; ++x)
        for (int y = 199; y <= 205; ++y) {
            const bool inBox = x >= 400 && x <= 404 && y >= 200 && y <= 204;
            const bool corner = (x == 400 || x == 404) && (y == 200 || y == 204);
            EXPECT_EQ(pic.pixel(x, y) == red, inBox && !corner) << x << "," << y;
        }

    // A satellite at 0 N 0 E, 800 km up.
    auto s = handSatellite(w, "TESTSAT", 1);
    // Height is Radius minus EarthRadius, so both are given. Latitude and longitude stay at zero,
    // which places the satellite at the middle of the map, (800, 400).
    s->kepler->EarthRadius = 6378.16;
    s->kepler->DegreesPerRadian = 180 / kPiM;
    s->kepler->Radius = 6378.16 + 800;
    w->data->selectedSatNum = int(w->data->satellites.size()) - 1;
    pic = w->mapPicture();
    // Unlike the home mark, the satellite's mark is centred on its point: it reaches 2 pixels to
    // each side, from 798 to 802, and the third pixel is already free.
    EXPECT_EQ(pic.pixel(800, 400), overlay);
    EXPECT_EQ(pic.pixel(798, 400), overlay);
    EXPECT_EQ(pic.pixel(800, 398), overlay);
    EXPECT_EQ(pic.pixel(799, 402), overlay);
    EXPECT_EQ(pic.pixel(802, 400), overlay);
    EXPECT_NE(pic.pixel(797, 400), overlay);
    EXPECT_NE(pic.pixel(800, 403), overlay);
    // The name is drawn to the right with its baseline near the satellite's row. Letter shapes
    // depend on the installed font, so the test only counts pixels above and below the baseline
    // and, further down, checks that a gap stays free before the text.
    int labelPixels = 0, belowBaseline = 0;
    for (int x = 808; x < 880; ++x) {
        for (int y = 385; y < 400; ++y)
            labelPixels += pic.pixel(x, y) == overlay;
        for (int y = 401; y < 404; ++y)
            belowBaseline += pic.pixel(x, y) == overlay;
    }
    EXPECT_GT(labelPixels, 20);
    EXPECT_EQ(belowBaseline, 0);   // capitals only: nothing under the baseline
    for (int x = 805; x < 808; ++x)
        for (int y = 385; y < 400; ++y)
            EXPECT_NE(pic.pixel(x, y), overlay) << x << "," << y;

    // A track across 180 degrees draws no stroke across the map.
    s->kepler->SSPLat = -60 * kPiM / 180;
    const std::vector<std::pair<double, double>> track{{10, 170}, {11, 179}, {12, -179}, {13, -170}};
    // The track block holds pairs of doubles, 16 bytes for each point, with latitude first and
    // longitude 8 bytes later. Bytes not filled in stay zero, and lat receives one entry per point
    // beside the block.
    s->mm = std::make_shared<QByteArray>(kTrackBlockBytes, '\0');
    s->lat->clear();
    for (size_t i = 0; i < track.size(); ++i) {
        std::memcpy(s->mm->data() + 16 * i, &track[i].first, 8);
        std::memcpy(s->mm->data() + 16 * i + 8, &track[i].second, 8);
        s->lat->push_back(track[i].first);
    }
    pic = w->mapPicture();
    // Latitude 11.5 lies midway between the points on either side of the 180 degree line, at 11
    // and 12 N. A straight stroke joining them would run almost level along this row, so the
    // columns from 100 to 1499 have to be empty.
    const int y = int(mapPoint(11.5, 0).y());
    int across = 0;
    for (int x = 100; x < 1500; ++x)
        across += pic.pixel(x, y) == overlay;
    EXPECT_EQ(across, 0);
    // The middle of the first stretch must be drawn. Without this check a track that was not drawn
    // at all would pass the test above.
    EXPECT_EQ(pic.pixel(int(mapPoint(10.5, 174.5).x()), int(mapPoint(10.5, 174.5).y())), overlay);
    w->close();
}

// Goes from the satellite list's menu to the pass list's selection. The ticks sit between the
// steps because the lists change only when they are refreshed, while the data behind them changes
// at once.
TEST_F(TrackingWindowTest, ListsMenusAndNoaaSelection)
{
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    w->Timer1_Action();
    const int row = rowOf(w->Listbox1, 2, "33591");
    ASSERT_GE(row, 0);
    w->Listbox1->setCurrentItem(w->Listbox1->topLevelItem(row));
    QMenu menu;
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Don't track this satellite");
    // Action 1 is the first menu entry. It runs twice to show that the message appears each time
    // while the ID is stored just once.
    w->ContextualMenuAction(1);
    w->ContextualMenuAction(1);
    EXPECT_EQ(platform.messages, (QStringList{"NORAD ID 33591 added list of not tracked satellites",
                                              "NORAD ID 33591 added list of not tracked satellites"}));
    EXPECT_EQ(std::count(w->data->notOKToTrackNoradIDs.begin(), w->data->notOKToTrackNoradIDs.end(), 33591), 1);
    // The row stays until the filter changes.
    w->Timer1_Action();
    EXPECT_GE(rowOf(w->Listbox1, 2, "33591"), 0);
    // The filter ignores case: the lower-case text still finds NOAA-18, number 28654. Changing it
    // rebuilds the list, which is when the satellite that is no longer tracked drops out.
    w->TextFieldFilterSatList->setText("noaa");
    w->Timer1_Action();
    EXPECT_LT(rowOf(w->Listbox1, 2, "33591"), 0);
    EXPECT_GE(rowOf(w->Listbox1, 2, "28654"), 0);

    // NOAA only: the earliest NOAA pass is selected, and with it its satellite and first frequency.
    // Only the pass set here counts, not those the pass worker handed over while the boxes above were up.
    auto& sats = w->data->satellites;
    for (size_t i = 0; i < sats.size(); ++i) {
        sats[i]->passes.reset();
        if (sats[i]->kepler->noradID == 28654) {
            // The four lists run in parallel, with one entry per pass in each, so all of them need
            // a value. This pass starts in 100 seconds and lasts 800.
            sats[i]->passes = std::make_shared<PassesClass>();
            sats[i]->passes->start = {double(kNowDate + 100)};
            sats[i]->passes->stop = {double(kNowDate + 900)};
            sats[i]->passes->maxEl = {40};
            sats[i]->passes->maxTime = {double(kNowDate + 500)};
        }
    }
    // Stands above the horizon with an empty, but not null, pass list. Such a satellite still gets
    // a row in the sorted list, marked in red, and is the one that must not be selected once only
    // NOAA satellites are wanted.
    auto geo = handSatellite(w, "GEO", 2);
    geo->kepler->Elevation = 30 * kPiM / 180;
    geo->passes = std::make_shared<PassesClass>();
    w->Timer2_Action();
    const int g = rowOf(w->ListboxSortedPassed, 0, "GEO");
    ASSERT_GE(g, 0);
    EXPECT_EQ(w->ListboxSortedPassed->topLevelItem(g)->text(6), "-86400");
    EXPECT_EQ(w->ListboxSortedPassed->topLevelItem(g)->foreground(0).color(), QColor(255, 0, 0));
    // Without the NOAA box the refresh leaves the choice of a pass to the user.
    EXPECT_TRUE(w->ListboxSortedPassed->selectedItems().isEmpty());
    w->CheckBoxNoaaOnly->setChecked(true);
    // One tick: the earliest NOAA pass, and its satellite, never GEO on the way.
    w->Timer2_Action();
    ASSERT_EQ(w->ListboxSortedPassed->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListboxSortedPassed->topLevelItem(0)->text(0), "NOAA-18");
    ASSERT_EQ(w->ListboxSortedPassed->selectedItems().size(), 1);
    EXPECT_EQ(w->data->satellites[size_t(w->data->selectedSatNum)]->kepler->noradID, 28654);
    // The first tick brings the frequency rows of the newly selected satellite, and only then can
    // the second one select a row among them.
    w->Timer1_Action();
    w->Timer2_Action();
    EXPECT_EQ(w->ListboxFreqInfo->selectedItems().size(), 1);

    // The pass list's menu clears its selection.
    QMenu passMenu;
    EXPECT_TRUE(w->ListboxSortedPassed_ConstructContextualMenu(&passMenu));
    EXPECT_TRUE(w->ListboxSortedPassed->selectedItems().isEmpty());
    // With no pass selected there is nothing to offer, so the second call returns false.
    QMenu none;
    EXPECT_FALSE(w->ListboxSortedPassed_ConstructContextualMenu(&none));
    w->close();
}

// Checks a settings file in both directions: values read at opening must reach the window and its
// data, and closing must write them back with only the intended changes.
TEST_F(TrackingWindowTest, SettingsFileReadAndWrittenBack)
{
    // The folder has to exist before the file can be put there, because the window has not been
    // opened yet.
    ASSERT_TRUE(qm::Paths::ensureFolder(dataDir()));
    root.writeServices({{"satellite-elements", "https://elements.test:8443"}});
    // The first address also has the old host name in its path, so a plain text replacement would
    // damage it; only the host may change. Of the two satellite numbers, 25544 is in the loaded
    // list and 99999 is not.
    ASSERT_TRUE(qm::writeFileAtomically(
        settingsFile(), settingsBytes({"https://celestrak.com/a/celestrak.com.txt", "https://other.test/b.txt"}, 12,
                                      {25544, 99999})));
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->picMag, 1.5625);
    // Both offsets fit the limits at this magnification: across, 1600 - 632 * 1.5625 leaves about
    // 612, and down, 800 - 393 * 1.5625 leaves about 186.
    EXPECT_EQ(w->ScrollBarCanvasHorizontal->value(), 300);
    EXPECT_EQ(w->ScrollBarCanvasVertical->value(), 100);
    EXPECT_EQ(w->TextFieldMinimumPassElevation->text(), "12");
    EXPECT_EQ(w->data->prefsSatListUrl, "http://127.0.0.1:9/satslist.csv");
    EXPECT_EQ(w->data->prefsKeplerUrls,
              (QStringList{"https://elements.test:8443/a/celestrak.com.txt", "https://other.test/b.txt"}));
    EXPECT_TRUE(w->data->prefsInvertTuning);
    EXPECT_FALSE(w->data->prefsAutoDownload);
    EXPECT_EQ(w->data->prefsTuneOffsetMHz, 144);
    EXPECT_EQ(w->data->prefsTuneIFMHz, 28);
    EXPECT_EQ(w->data->GetSatWithNoradID(25544)->okToTrack, false);
    w->close();

    // Written back: the reserved block 1 to 2000, the host as rewritten, only loaded satellites not tracked.
    QByteArray bytes;
    ASSERT_TRUE(qm::readWholeFile(settingsFile(), bytes));
    qm::BinaryReader r(bytes);
    for (int i = 1; i <= 2000; ++i)
        ASSERT_EQ(r.i32(), i);
    // The old host is passed on purpose: the new one in the result cannot come from this argument
    // and must be in the file itself.
    const auto s = parseSatSettings(bytes, "celestrak.com");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->keplerUrls, (QStringList{"https://elements.test:8443/a/celestrak.com.txt", "https://other.test/b.txt"}));
    EXPECT_EQ(s->notTracked, std::vector<int64_t>{25544});
    EXPECT_EQ(s->mapScaling, 1.5625);
    EXPECT_EQ(s->horzOffset, 300);
    EXPECT_EQ(s->vertOffset, 100);
    // Follows the order of the fields, with 46 and 24 as the lengths of the two element addresses
    // after their length bytes and a single satellite number near the end. The sum is 8154 bytes,
    // so an extra or missing field would show.
    EXPECT_EQ(bytes.size(), 8000 + 8 + 4 + 4 + 1 + 31 + 4 + 1 + 46 + 1 + 24 + 4 + 4 + 4 + 1 + 1 + 8 + 8);

    // The minimum elevation as typed at closing; a text without a number keeps the last number.
    const std::pair<const char*, int64_t> typed[] = {{"12.9", 12}, {"7.99", 7}, {"text", 7}, {"", 0}};
    for (const auto& [text, stored] : typed) {
        w = open();
        w->TextFieldMinimumPassElevation->setText(text);
        w->close();
        ASSERT_TRUE(qm::readWholeFile(settingsFile(), bytes));
        EXPECT_EQ(parseSatSettings(bytes, "x")->minimumElevation, stored) << text;
    }
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The last kepler update moves only with a round that replaced an element
// file: a round in which every transfer failed leaves it as it was.
TEST_F(TrackingWindowTest, OnlyARoundThatReplacedAnElementFileIsTheLastKeplerUpdate)
{
    qm::test::HttpServer srv;
    srv.serveStatus("/gone.txt", 404);
    srv.serve("/weather.txt", test::tle("W", 3, 18020, 14));
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    // A date well before the pinned time, so that an update to the current moment cannot be
    // mistaken for the old value.
    const double before = qm::momentOf(QDate(2017, 12, 1), QTime(12, 0));
    app->prefsLastSatKeplerUpdate = before;
    int ended = 0;
    QObject::connect(w->data, &SatelliteTrackingData::batchEnded, w, [&] { ++ended; });
    // Plays one round by hand: DownloadFiles starts it, and each DownloadNextFile stands for a
    // timer tick that starts the next transfer. The satellite list always fails, so only the
    // element file decides the result. An assertion that fails in here leaves just the lambda, not
    // the test.
    auto round = [&](const char* element) {
        w->data->prefsSatListUrl = srv.url("/gone.txt");
        w->data->prefsKeplerUrls = {srv.url(QString::fromLatin1(element))};
        const int was = ended;
        w->data->DownloadFiles();
        // Ten ticks are more than a round of two files needs; the limit keeps a round that does
        // not end from hanging the test.
        for (int tick = 0; tick < 10 && ended == was; ++tick) {
            w->data->DownloadNextFile();
            ASSERT_TRUE(qm::test::waitFor([&] { return w->data->okToDownloadNextFile || ended > was; }));
        }
        ASSERT_EQ(ended, was + 1);
    };
    round("/gone.txt");
    EXPECT_EQ(app->prefsLastSatKeplerUpdate, before);
    EXPECT_EQ(platform.messages.size(), 1);   // one box for the round's two files
    round("/weather.txt");
    // Compared by local calendar date, since the stored moment is in local time. At midnight UTC
    // this can be the day before or the same day, depending on the machine's zone.
    EXPECT_EQ(qm::momentDateTime(app->prefsLastSatKeplerUpdate).date(), kNowUtc.toLocalTime().date());
    w->close();
}

// A download round shows one box, once it has ended, naming every file that
// failed and why: with the servers down, each of the five files it fetches
// by default; with one failing, that one; with none, no box.
TEST_F(TrackingWindowTest, ADownloadRoundShowsOneBoxForTheFilesThatFailed)
{
    qm::test::ClosedPort closed;
    qm::test::HttpServer srv;
    srv.serve("/satslist.csv", "TESTSAT-1;99001;145.850-145.950;435.100/435.200;437.500;FM;x;active\r\n");
    srv.serve("/NORAD/elements/weather.txt", test::tle("W", 3, 18020, 14));
    srv.serve("/NORAD/elements/amateur.txt", test::tle("A", 4, 18020, 15));
    srv.serve("/NORAD/elements/nnss.txt", test::tle("N", 5, 18020, 13));
    // This is the last of the default files, so leaving it out of the round gives the case without
    // failures.
    srv.serveStatus("/NORAD/elements/musson.txt", 404);
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    SatelliteTrackingData& data = *w->data;
    struct Case {
        const char* name;
        QString server;
        int files;          // of the defaults, from the first
        int failed;         // the last ones
    };
    const Case cases[] = {
        {"the servers are down", closed.url("/"), 5, 5},
        {"one file fails", srv.url("/"), 5, 1},
        {"none fails", srv.url("/"), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The service addresses must be in place before setDefaultSettings builds the default
        // addresses from them.
        root.writeServices({{"satellite-list", c.server}, {"satellite-elements", c.server}});
        data.setDefaultSettings();
        // The satellite list counts as the first file, hence one less here: 4 files means the list
        // and three element sets.
        data.prefsKeplerUrls = data.prefsKeplerUrls.mid(0, c.files - 1);
        const QStringList urls = QStringList{data.prefsSatListUrl} + data.prefsKeplerUrls;
        platform.messages.clear();
        int ended = 0;
        auto conn = QObject::connect(&data, &SatelliteTrackingData::batchEnded, w, [&] { ++ended; });
        data.DownloadFiles();
        for (int tick = 0; tick < 10 && ended == 0; ++tick) {
            EXPECT_TRUE(platform.messages.isEmpty()) << "a box while the round runs";
            data.DownloadNextFile();
            ASSERT_TRUE(qm::test::waitFor([&] { return data.okToDownloadNextFile || ended > 0; }));
        }
        // The lambda refers to a counter that lives only for this pass of the loop, so the
        // connection has to end before the counter does.
        QObject::disconnect(conn);
        ASSERT_EQ(ended, 1);
        if (c.failed == 0) {
            EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(platform.messages.size(), 1) << platform.messages.join("\n--\n").toStdString();
        const QString box = platform.messages[0];
        if (c.failed == 1)
            EXPECT_EQ(box, "Error downloading " + urls.last() + ": the server answered 404.");
        else
            EXPECT_TRUE(box.startsWith(QString("%1 satellite files could not be downloaded").arg(c.failed)))
                << box.toStdString();
        // Each failed file by its address, with a reason after it; no other file.
        for (int i = 0; i < urls.size(); ++i) {
            // Addresses contain dots, which a pattern would take as any character, so they are
            // escaped. The \S at the end demands that a reason really follows the colon.
            const QRegularExpression named("Error downloading " + QRegularExpression::escape(urls[i]) + ": \\S");
            // The failing files are the last ones in the round, so for a single failure among five
            // only index 4 may be named.
            EXPECT_EQ(box.contains(named), i >= urls.size() - c.failed) << urls[i].toStdString() << "\n"
                                                                         << box.toStdString();
        }
    }
    w->close();
}

// Starts and quits at the window's own saved bounds leave the view and the
// stored offsets as they were; the user's scrolling still counts.
TEST_F(TrackingWindowTest, StoredMapOffsetsSurviveStartsAndQuits)
{
    ASSERT_TRUE(qm::Paths::ensureFolder(dataDir()));
    ASSERT_TRUE(qm::writeFileAtomically(settingsFile(), settingsBytes({}, 12, {}, 1.5625, 300, 45)));
    // Several starts are needed because each one reads what the last one saved; an offset that
    // shifts a little on every start would add up here.
    for (int start = 0; start < 3; ++start) {
        SatellliteTrackingWindow* w = open();
        ASSERT_TRUE(w);
        w->resize(1000, 700);   // the saved bounds, as the start-up restore sets them
        EXPECT_EQ(w->ScrollBarCanvasHorizontal->value(), 300) << start;
        EXPECT_EQ(w->ScrollBarCanvasVertical->value(), 45) << start;
        w->close();
        QByteArray bytes;
        ASSERT_TRUE(qm::readWholeFile(settingsFile(), bytes));
        const auto s = parseSatSettings(bytes, "x");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->horzOffset, 300) << start;
        EXPECT_EQ(s->vertOffset, 45) << start;
    }
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    // Goes through the slider's own step action, as a click on its arrow does, instead of setting
    // the value from code.
    w->ScrollBarCanvasVertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const int scrolled = w->ScrollBarCanvasVertical->value();
    EXPECT_NE(scrolled, 45);
    w->close();
    QByteArray bytes;
    ASSERT_TRUE(qm::readWholeFile(settingsFile(), bytes));
    EXPECT_EQ(parseSatSettings(bytes, "x")->vertOffset, scrolled);
}

// Feeds the window two kinds of broken file: one cut off inside its last number, and one whose
// count of addresses is far larger than the file. Both must lead to the defaults and one message,
// and both files must survive under another name.
TEST_F(TrackingWindowTest, DamagedSettingsGetTheDefaults)
{
    ASSERT_TRUE(qm::Paths::ensureFolder(dataDir()));
    const QByteArray whole = settingsBytes({"https://other.test/b.txt"}, 12, {1, 2});
    QByteArray huge = whole;
    // The element-set count (after 8000 + 8 + 4 + 4 + 32 bytes) set to 4 billion.
    const qsizetype at = 8000 + 16 + 32;
    // Lowest byte first, these four bytes read as 0xEE6B2800, which is 4,000,000,000.
    huge[at] = char(0x00);
    huge[at + 1] = char(0x28);
    huge[at + 2] = char(0x6b);
    huge[at + 3] = char(0xee);
    keepAnotherWindowOpen();
    for (const QByteArray& bad : {whole.left(whole.size() - 3), huge}) {
        ASSERT_TRUE(qm::writeFileAtomically(settingsFile(), bad));
        // A count past the file's end is refused before anything is read for
        // it (SatSettingsTest): the opening does not loop over it.
        SatellliteTrackingWindow* w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->picMag, 1.0);
        EXPECT_EQ(w->TextFieldMinimumPassElevation->text(), "20");
        EXPECT_EQ(w->data->prefsKeplerUrls, defaultKeplerUrls());
        EXPECT_TRUE(w->data->notOKToTrackNoradIDs.empty());
        ASSERT_TRUE(qm::test::waitFor([&] { return !platform.messages.isEmpty(); }));
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_TRUE(platform.messages[0].contains("satsettings.dat"));
        // Emptied so that the count of one in the next pass refers to that file alone.
        platform.messages.clear();
        w->close();
        QByteArray now;
        ASSERT_TRUE(qm::readWholeFile(settingsFile(), now));
        // The close replaces the broken file with a complete one, so the next opening would not
        // complain again.
        EXPECT_TRUE(parseSatSettings(now, "x"));
    }
    EXPECT_TRUE(QFileInfo::exists(settingsFile() + ".damaged"));
    // The second broken file gets a number instead of overwriting the first, so neither copy is
    // lost.
    EXPECT_TRUE(QFileInfo::exists(settingsFile() + ".damaged 2"));
}

// Covers two closings that must not behave alike: one after a full opening, which saves the
// settings, and one after an opening that broke off, which must not.
TEST_F(TrackingWindowTest, ClosingDuringASearchAndAfterAnEarlyEnd)
{
    keepAnotherWindowOpen();
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->data->calcPassesThread->running());
    // The pass thread's stop ends a search or a pause at once (PassThreadTest).
    w->close();
    EXPECT_TRUE(QFileInfo::exists(settingsFile()));
    // Removed so that a file found at the end of the test could only come from the second closing.
    QFile::remove(settingsFile());

    // A file where the keplers folder belongs: the opening ends, closing writes nothing.
    QDir(dataDir() + "/keplers").removeRecursively();
    // A plain file under this name prevents a folder of the same name from being made.
    qm::writeFileAtomically(dataDir() + "/keplers", "not a folder");
    w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(qm::test::waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Error setting file location for kepler files: the folder \""
                                                + QDir::toNativeSeparators(dataDir() + "/keplers")
                                                + "\" could not be made ("))
        << platform.messages[0].toStdString();
    EXPECT_FALSE(w->openedFully());
    // The usual default would be 20. The field still shows 25, so the opening ended before the
    // settings were applied.
    EXPECT_EQ(w->TextFieldMinimumPassElevation->text(), "25");
    EXPECT_FALSE(w->Timer1->isActive());
    w->close();
    // Saving here would store values that were never loaded, and could replace a user's good
    // settings.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

// Seed files that cannot be written on a first opening are named with the
// reason: the lists stay empty until a download fills them.
TEST_F(TrackingWindowTest, SeedsThatCannotBeWrittenAreSaid)
{
    ASSERT_TRUE(qm::Paths::ensureFolder(dataDir()));
    keepAnotherWindowOpen();
    SatellliteTrackingWindow* w = nullptr;
    {
        // The writes fail only within this block. Closing the window later has to write normally
        // again.
        qm::test::FullDisk full;
        ASSERT_TRUE(full.ok());
        w = open();
    }
    ASSERT_TRUE(w);
    ASSERT_TRUE(qm::test::waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    const QString m = platform.messages[0];
    EXPECT_TRUE(m.startsWith("The satellite files that come with Quillmere could not be copied into \""
                             + QDir::toNativeSeparators(dataDir()) + "\": satslist.csv ("))
        << m.toStdString();
    // The bracketed text is the system's own reason for the failed write, so the user sees the
    // cause and not just the file name.
    EXPECT_TRUE(m.contains("amateur.txt (File too large)")) << m.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/keplers/amateur.txt"));
    w->close();
}

// Adds a receiver that is already connected before the test body starts. Its first message is the
// window's greeting, so tests wait for that one before they count further messages.
class TrackingPeerTest : public TrackingWindowTest {
protected:
    void SetUp() override
    {
        // Runs first because it resets the application, which would otherwise undo the rig set
        // below.
        TrackingWindowTest::SetUp();
        rig = rigtest::testRig();
        app->rigControl = rig;
        rig->prefSdrDxMode = 1;
        // The peer is a member and listens before SetUp begins, so its port is known here. It must
        // be set before the interface is started, which reads it to connect.
        rig->prefsSdrDxTcpPort = peer.port();
        rig->InitSdrDxInterface();
        ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));
    }
    void TearDown() override
    {
        // Both references to the rig go while the peer still exists, and before the base class
        // resets the application.
        app->rigControl.reset();
        rig.reset();
        TrackingWindowTest::TearDown();
    }
    // Waits for at least n messages, so a test that must rule out extra ones also checks the exact
    // count.
    bool waitMessages(int n) { return rigtest::waitUntil([&] { return peer.messages().size() >= n; }); }
    // Selects a frequency row with this cell text.
    void selectFrequency(SatellliteTrackingWindow* w, const QString& cell)
    {
        w->ListboxFreqInfo->clear();
        w->ListboxFreqInfo->addTopLevelItem(new QTreeWidgetItem({"FM", "Downlink", cell, "active"}));
        w->ListboxFreqInfo->setCurrentItem(w->ListboxFreqInfo->topLevelItem(0));
    }
    rigtest::SdrTcpPeer peer;
    std::shared_ptr<RigControlClass> rig;
};

// Compares whole message texts, because the receiver depends on the exact widths, signs and
// rounding.
TEST_F(TrackingPeerTest, OpeningAndDistanceMessage)
{
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitMessages(1));
    EXPECT_EQ(peer.messages()[0], "dummy:0");
    w->Timer1_Action();   // nothing selected: no message
    // An absence cannot be waited for, so the loop runs for a while to let a wrong message arrive.
    rigtest::spin(100);
    EXPECT_EQ(peer.messages().size(), 1);

    auto s = handSatellite(w, "HAND", 7);
    KeplerClass& k = *s->kepler;
    // The message cuts the range to whole kilometres, 1234.9 to 01234, whereas the status line
    // rounds it: 812.9 below is 00812 in the message and 813 km in the label.
    k.Range = 1234.9;
    // Elevation and latitude are held in radians but theLongitude in degrees, so only the first
    // two are converted.
    k.Elevation = 12.34 * kPiM / 180;
    k.SSPLat = -5 * kPiM / 180;
    k.theLongitude = -122.331;
    k.EarthRadius = 6378.16;
    // The height is the difference of the radii, 412.7, and is rounded to 00413 in the message.
    k.Radius = 6378.16 + 412.7;
    w->data->selectedSatNum = int(w->data->satellites.size()) - 1;
    w->Timer1_Action();
    ASSERT_TRUE(waitMessages(2));
    EXPECT_EQ(peer.messages()[1], "satdistkm:01234 +12.3 -05.00 -122.33 00413 1516579200");
    EXPECT_TRUE(w->LabelCurrentSatStatus->text().startsWith("HAND NORAD ID: 7 Lat: -5.000 Lon: -122.331"));
    k.Range = 812.9;
    k.Elevation = -5 * kPiM / 180;
    k.SSPLat = 0;
    k.theLongitude = 5.5;
    // Called directly to show that the status update itself sends the message, without a full
    // tick. Zero latitude is still written with a sign, as +00.00.
    w->UpdateCurrentSatStatus();
    ASSERT_TRUE(waitMessages(3));
    EXPECT_EQ(peer.messages()[2], "satdistkm:00812 -05.0 +00.00 +005.50 00413 1516579200");
    EXPECT_TRUE(w->LabelCurrentSatStatus->text().contains(" Range: 813 km"));
    w->close();
}

// A window restored at start-up opens before the receiver link is up: its
// greeting waits for the connection and is sent once.
TEST_F(TrackingWindowTest, GreetingWaitsForTheLink)
{
    // The peer and rig are set up here and not by the derived fixture, since that one would
    // connect before the window opens.
    rigtest::SdrTcpPeer peer;
    auto rig = rigtest::testRig();
    app->rigControl = rig;
    rig->prefSdrDxMode = 1;
    rig->prefsSdrDxTcpPort = peer.port();
    // A guarded pointer, so that a window destroyed while the event loop runs shows as null
    // instead of being used.
    QPointer<SatellliteTrackingWindow> w = open();
    ASSERT_TRUE(w);
    rig->InitSdrDxInterface();
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.messages().size() >= 1; }));
    ASSERT_TRUE(w) << "window gone";
    EXPECT_EQ(peer.messages(), QList<QByteArray>{"dummy:0"});
    rig->InitSdrDxInterface();   // a later reconnection sends nothing more
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));
    rigtest::spin(100);
    EXPECT_EQ(peer.messages(), QList<QByteArray>{"dummy:0"});
    w->close();
    app->rigControl.reset();
}

// Three satellites, no pass chosen: ticking NOAA leaves the NOAA pass, and the
// status, the distance messages and the tuning follow that satellite.
TEST_F(TrackingPeerTest, NoaaOnlyFollowsTheNoaaPass)
{
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitMessages(1));
    // Drops the satellites loaded at opening, so that only the three below can fill the lists.
    w->data->satellites.clear();
    const struct {
        const char* name;
        int64_t id;
        int aos;
        double rangeKm;
    } sats[] = {{"IRIDIUM 7", 24793, 100, 2222}, {"NOAA-19", 33591, 200, 1111}, {"ISS", 25544, 300, 3333}};
    // The earliest pass belongs to a satellite that is not NOAA, so picking the first pass before
    // filtering would choose the wrong one. Each range is different, which lets a distance message
    // reveal the satellite it was sent for.
    for (const auto& d : sats) {
        auto s = handSatellite(w, d.name, d.id);
        s->passes = std::make_shared<PassesClass>();
        s->passes->start = {double(kNowDate + d.aos)};
        s->passes->stop = {double(kNowDate + d.aos + 600)};
        s->passes->maxEl = {45};
        s->passes->maxTime = {double(kNowDate + d.aos + 300)};
        s->kepler->Range = d.rangeKm;
        s->kepler->EarthRadius = 6378.16;
        s->kepler->Radius = 6378.16 + 800;
    }
    w->Timer1_Action();   // the satellite list shows the three
    w->Timer2_Action();
    ASSERT_EQ(w->ListboxSortedPassed->topLevelItemCount(), 3);
    EXPECT_TRUE(w->ListboxSortedPassed->selectedItems().isEmpty());

    app->prefsSatelliteSetFrequency = true;
    app->prefsSatTuningOffset = 0;
    // With no offset and no converter, the frequency sent equals the one in the row: 137.1 MHz
    // becomes 137100000 Hz.
    w->data->prefsTuneIFMHz = w->data->prefsTuneOffsetMHz = 0;
    w->data->prefsInvertTuning = false;
    w->ListboxFreqInfo->clear();
    w->ListboxFreqInfo->addTopLevelItem(new QTreeWidgetItem({"FM", "Downlink", "137.100000", "active"}));
    w->CheckBoxNoaaOnly->setChecked(true);
    w->Timer2_Action();
    ASSERT_EQ(w->ListboxSortedPassed->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListboxSortedPassed->topLevelItem(0)->text(0), "NOAA-19");
    ASSERT_EQ(w->ListboxSortedPassed->selectedItems().size(), 1);
    ASSERT_GE(w->data->selectedSatNum, 0);
    EXPECT_EQ(w->data->satellites[size_t(w->data->selectedSatNum)]->name, "NOAA-19");
    w->Timer1_Action();
    EXPECT_TRUE(w->LabelCurrentSatStatus->text().startsWith("NOAA-19 NORAD ID: 33591"))
        << w->LabelCurrentSatStatus->text().toStdString();
    ASSERT_TRUE(rigtest::waitUntil([&] {
        for (const QString& m : peer.messages())
            if (m.startsWith("satdistkm:01111"))
                return true;
        return false;
    }));
    // A message for another satellite would mean the selection passed through it on the way, even
    // if it ended on the right one.
    for (const QByteArray& m : peer.messages())
        EXPECT_FALSE(m.startsWith("satdistkm:02222") || m.startsWith("satdistkm:03333")) << m.toStdString();
    w->ListboxFreqInfo->setCurrentItem(w->ListboxFreqInfo->topLevelItem(0));
    w->Timer2_Action();
    EXPECT_TRUE(rigtest::waitUntil([&] { return peer.messages().contains("ofreq:137100000"); }));
    w->close();
}

// Checks which frequency is sent and when. The second number in a cell is the Doppler shift, which
// decides whether a tick may tune; the first already includes it and is what gets sent.
TEST_F(TrackingPeerTest, DopplerCorrectedTuning)
{
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitMessages(1));
    app->prefsSatelliteSetFrequency = true;
    app->prefsSatTuningOffset = 0;
    w->data->prefsTuneIFMHz = 0;
    w->data->prefsTuneOffsetMHz = 0;
    w->data->prefsInvertTuning = false;
    // Starts at 1 for the greeting that has already arrived.
    int expected = 1;
    // Runs one tick and checks that it sent exactly what was expected: either one more message, or
    // none after a short wait. The last message is returned for comparing its text, and has a
    // meaning only when one was sent.
    auto tick = [&](bool sends) {
        w->Timer2_Action();
        if (sends) {
            ++expected;
            EXPECT_TRUE(waitMessages(expected));
        } else {
            rigtest::spin(60);
            EXPECT_EQ(peer.messages().size(), expected);
        }
        return peer.messages().last();
    };

    // The first tick after opening empties the history: 3456, 3450, then 3444 tunes.
    selectFrequency(w, "145.803456  +3456");
    tick(false);
    selectFrequency(w, "145.803450  +3450");
    tick(false);
    selectFrequency(w, "145.803444  +3444");
    EXPECT_EQ(tick(true), "ofreq:145803444");

    // The worked example, without and with the converter.
    selectFrequency(w, "145.803456  +3456");
    // A history already close to 3456 lets the frequency through on the first tick.
    dopplerShiftBuffer().slot = {3480, 3475, 3470, 3466, 3461};
    EXPECT_EQ(tick(true), "ofreq:145803456");
    w->data->prefsTuneIFMHz = 28;
    w->data->prefsTuneOffsetMHz = 144;
    // The converter subtracts the offset and adds the intermediate frequency: 145.803456 - 144 +
    // 28 = 29.803456 MHz.
    EXPECT_EQ(tick(true), "ofreq:29803456");
    w->data->prefsInvertTuning = true;
    // Inverted, the difference is taken away from the intermediate frequency: 28 - 1.803456 =
    // 26.196544 MHz.
    EXPECT_EQ(tick(true), "ofreq:26196544");

    // 50 Hz passes at once, 100 Hz does not.
    w->data->prefsTuneIFMHz = w->data->prefsTuneOffsetMHz = 0;
    w->data->prefsInvertTuning = false;
    dopplerShiftBuffer().reset();
    selectFrequency(w, "145.800050  +50");
    EXPECT_EQ(tick(true), "ofreq:145800050");
    for (const char* cell : {"145.800100  +100", "145.799900  -100"}) {
        // Emptied for each cell, so the first value does not count as history for the second.
        dopplerShiftBuffer().reset();
        selectFrequency(w, cell);
        tick(false);
    }

    // A range is tuned at its first number; the limits apply after the converter.
    selectFrequency(w, "10489.55-10489.80");
    w->data->prefsTuneOffsetMHz = 9750;
    // 10489.55 - 9750 = 739.55 MHz. The cell has no shift in it, so the first tick sends at once.
    EXPECT_EQ(tick(true), "ofreq:739550000");
    w->data->prefsTuneIFMHz = 1000;
    w->data->prefsInvertTuning = true;
    // Inverted with 1000 MHz: 1000 - 739.55 = 260.45 MHz.
    EXPECT_EQ(tick(true), "ofreq:260450000");
    w->data->prefsTuneIFMHz = w->data->prefsTuneOffsetMHz = 0;
    w->data->prefsInvertTuning = false;
    selectFrequency(w, "0.5");
    // 0.5 MHz is raised to the lower limit of 1 MHz; further down, 6000 MHz is lowered to the
    // upper limit of 5000 MHz.
    EXPECT_EQ(tick(true), "ofreq:1000000");

    // Tuning off, no row, or interface 0: nothing is sent.
    app->prefsSatelliteSetFrequency = false;
    tick(false);
    app->prefsSatelliteSetFrequency = true;
    w->ListboxFreqInfo->clearSelection();
    tick(false);
    selectFrequency(w, "6000");
    EXPECT_EQ(tick(true), "ofreq:5000000000");
    // The mode takes effect only when the interface is started again, so both lines are needed to
    // switch it off.
    rig->prefSdrDxMode = 0;
    rig->InitSdrDxInterface();
    tick(false);
    w->close();
}

// Separates what happens while typing from what happens on leaving a field. Each change of text
// updates the value at once if it holds a number; editingFinished, which setText does not emit,
// brings the message and restores the last accepted text.
TEST_F(TrackingWindowTest, TuningControlsMirrorThePreferences)
{
    // Set before opening, because the controls take their starting values from the preferences
    // then.
    app->prefsSatelliteSetFrequency = true;
    app->prefsSatTuningOffset = 2.5;
    SatellliteTrackingWindow* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CheckBoxSetFrequency->isChecked());
    EXPECT_EQ(w->TextFieldTuningFreqOffset->text(), "2.5");
    w->CheckBoxSetFrequency->click();
    EXPECT_FALSE(app->prefsSatelliteSetFrequency);
    w->TextFieldTuningFreqOffset->setText("-1.5");
    EXPECT_EQ(app->prefsSatTuningOffset, -1.5);
    w->TextFieldTuningFreqOffset->setText("");
    EXPECT_EQ(app->prefsSatTuningOffset, 0);
    // A number at the start is enough, and what follows it is ignored.
    w->TextFieldTuningFreqOffset->setText("12abc");
    EXPECT_EQ(app->prefsSatTuningOffset, 12);
    // Accepting this text makes it the one to return to, which is why the refused "abc" below
    // gives way to "12abc" and not to "12".
    emit w->TextFieldTuningFreqOffset->editingFinished();
    w->TextFieldTuningFreqOffset->setText("abc");   // no number: the offset stays, leaving the field says so
    EXPECT_EQ(app->prefsSatTuningOffset, 12);
    emit w->TextFieldTuningFreqOffset->editingFinished();
    EXPECT_EQ(platform.messages, QStringList{"Offset: \"abc\" is not a number."});
    EXPECT_EQ(w->TextFieldTuningFreqOffset->text(), "12abc");
    emit w->TextFieldTuningFreqOffset->editingFinished();   // the refused text is gone: no second message
    EXPECT_EQ(platform.messages.size(), 1);

    // The minimum elevation: refused likewise, and the pass list keeps using the last number.
    platform.messages.clear();
    w->TextFieldMinimumPassElevation->setText("30");
    emit w->TextFieldMinimumPassElevation->editingFinished();
    w->TextFieldMinimumPassElevation->setText("abc");
    emit w->TextFieldMinimumPassElevation->editingFinished();
    EXPECT_EQ(platform.messages, QStringList{"Minimum elevation: \"abc\" is not a number."});
    EXPECT_EQ(w->TextFieldMinimumPassElevation->text(), "30");
    // Above 90 no pass can qualify: refused with the range, the last number kept.
    for (const char* high : {"95", "1e9"}) {
        platform.messages.clear();
        w->TextFieldMinimumPassElevation->setText(high);
        // The value in use stays at 30 even before the field is left, so a tick in between would
        // not empty the pass list. "1e9" is read with its exponent and refused; it does not count
        // as 1.
        EXPECT_EQ(w->minimumElevation(), 30) << high;
        emit w->TextFieldMinimumPassElevation->editingFinished();
        EXPECT_EQ(platform.messages,
                  QStringList{QStringLiteral("Minimum elevation: \"%1\" is out of range; enter at most 90 degrees.")
                                  .arg(QLatin1String(high))});
        EXPECT_EQ(w->TextFieldMinimumPassElevation->text(), "30");
    }
    // The upper limit itself is allowed.
    w->TextFieldMinimumPassElevation->setText("90");
    emit w->TextFieldMinimumPassElevation->editingFinished();
    EXPECT_EQ(w->minimumElevation(), 90);
    w->close();
}

// Works the splitter with plain widgets. It covers what the tracking window does not use: a
// vertical bar, a control registered twice and the double click.
TEST(ImSplitter, OrientationDockingAndDoubleClick)
{
    // Declared before its children so that it is destroyed after them; a parent destroyed first
    // would try to delete widgets that live on the stack.
    QWidget parent;
    parent.resize(400, 300);
    imSplitter square(&parent);
    square.setGeometry(10, 10, 5, 5);
    square.Event_Open();
    // Only a bar that is wider than it is tall counts as horizontal, so equal sides make it
    // vertical.
    EXPECT_FALSE(square.IsHorizontalSplitter);
    EXPECT_EQ(square.IsDockedPosition(), imSplitter::NotDocked);

    imSplitter bar(&parent);
    bar.setGeometry(100, 0, 5, 300);   // vertical: works on Left and Width
    bar.Event_Open();
    bar.MinBeforeArea = 30;
    bar.MinAfterArea = 20;
    QWidget left(&parent), right(&parent);
    left.setGeometry(0, 0, 100, 300);
    right.setGeometry(105, 0, 295, 300);
    bar.AddControl(&left, true);
    bar.AddControl(&right, false);
    // Registrations are not merged. The move by 10 below therefore shifts this control by 20, from
    // 105 to 125, and narrows it by 20, from 295 to 275.
    bar.AddControl(&right, false);   // twice: adjusted twice
    QPoint mouse(0, 0);
    bar.mousePosition = [&] { return mouse; };
    QStringList events;
    QObject::connect(&bar, &imSplitter::DoubleClick, [&](int, int) { events << "double"; });
    QObject::connect(&bar, &imSplitter::SplitterMoved, [&](int l, int) { events << QString("moved %1").arg(l); });
    bar.Event_MouseDown(0, 0);
    // The pointer did move, so an event is sent, but only the distance across the bar changes the
    // layout, and that is zero.
    mouse = QPoint(0, 10);   // along the bar: moved at the same place, nothing adjusted
    bar.Event_MouseDrag(0, 0);
    EXPECT_EQ(events, QStringList{"moved 100"});
    EXPECT_EQ(left.width(), 100);
    mouse = QPoint(10, 10);
    bar.Event_MouseDrag(0, 0);
    EXPECT_EQ(bar.x(), 110);
    EXPECT_EQ(left.width(), 110);
    EXPECT_EQ(right.geometry(), QRect(125, 0, 275, 300));
    bar.Event_DoubleClick(0, 0);   // action 0: only the event
    EXPECT_EQ(events.last(), "double");
    EXPECT_FALSE(bar.IsDocked());
    // Action 2 docks on the far side, at the parent's width less the minimum area: 400 - 20 = 380.
    bar.DoubleClickAction = 2;
    bar.Event_DoubleClick(0, 0);
    EXPECT_EQ(bar.IsDockedPosition(), imSplitter::DockedAfter);
    EXPECT_EQ(bar.x(), 380);
    const int n = int(events.size());
    // While the bar is docked, a double click does not even send its own event, so the count stays
    // the same.
    bar.Event_DoubleClick(0, 0);   // docked: nothing
    EXPECT_EQ(events.size(), n);
}
