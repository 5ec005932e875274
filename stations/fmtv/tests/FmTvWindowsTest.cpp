// The FM and TV station windows as the user and the SDR program meet them:
// station files written by a small writer of our own (not the program's),
// the receiver over a local TCP peer, and stand-ins for the log editor, the
// FM logbook and the update window.
#include "stations/fmtv/ui/FMStationsWindow.h"
#include "stations/fmtv/ui/TVStationsWindow.h"

#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "radio/core/RigControlClass.h"
#include "stations/map/ui/StationMapCanvas.h"
#include "stations/map/ui/WindowFuzzySearchResults.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/FakePlatform.h"
#include "stations/tests/StationWindowsFixture.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

void registerFmTvWindows();
void registerStationMapWindows();

using namespace qm;
using stationtest::StandIn;

namespace {

// The station files, written field by field as the update writes them.
struct FmRow {
    QString call;
    double mhz;
    double lat = 40;
    double lon = -75;
    double horz = 1;
    double vert = 1;
};
struct TvRow {
    QString call;
    quint32 rf;
    quint32 virt = 0;
    double lat = 40;
    double lon = -75;
};

class FileWriter {
public:
    FileWriter() : s_(&bytes, QIODevice::WriteOnly)
    {
        s_.setByteOrder(QDataStream::LittleEndian);
        s_.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    FileWriter& u32(quint32 v)
    {
        s_ << v;
        return *this;
    }
    FileWriter& f64(double v)
    {
        s_ << v;
        return *this;
    }
    FileWriter& str(const QString& t)
    {
        const QByteArray b = t.toUtf8();
        s_ << quint8(b.size());
        s_.writeRawData(b.constData(), int(b.size()));
        return *this;
    }
    FileWriter& fm(const FmRow& r)
    {
        str(r.call).str("TOWN").str("ST").str("US").str("B").u32(77).u32(251).f64(r.mhz);
        return f64(r.lat).f64(r.lon).f64(r.horz).f64(r.vert).f64(0);
    }
    FileWriter& tv(const TvRow& r)
    {
        str(r.call).str("TOWN").str("ST").str("US").u32(88).f64(r.lat).f64(r.lon).u32(r.rf).u32(r.virt);
        return f64(500).f64(10).f64(100).str("LIC").str("DT").str("NET").str("AREA").f64(0);
    }
    void save(const char* name) const
    {
        QFile f(Paths::appDataFile(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes;

private:
    QDataStream s_;
};

void writeFm(const std::vector<FmRow>& rows, quint32 version = 1)
{
    FileWriter w;
    w.u32(version).u32(quint32(rows.size()));
    for (const FmRow& r : rows)
        w.fm(r);
    w.save("FM-stations.dat");
}

void writeTv(const std::vector<TvRow>& rows)
{
    FileWriter w;
    w.u32(1).u32(quint32(rows.size()));
    for (const TvRow& r : rows)
        w.tv(r);
    w.save("TV-stations.dat");
}

const char* kFmProblem =
    "There was a problem reading FM-stations.dat, please download/update the FCC files if you have not already "
    "done so.";

class FmTvWindowsTest : public stationtest::StationWindowsTest {
protected:
    void SetUp() override
    {
        StationWindowsTest::SetUp();
        registerFmTvWindows();
        registerStationMapWindows();
        standIns({"LogFmDetailsWindow", "LogBookFmWindow", "FCCUpdateWindow"});
    }
    // The user picks a row with the mouse.
    static void choose(QComboBox* popup, const QString& text)
    {
        const int r = popup->findText(text);
        ASSERT_GE(r, 0) << text.toStdString();
        popup->setCurrentIndex(r);
        emit popup->activated(r);
    }
};

} // namespace

TEST_F(FmTvWindowsTest, FmWindowOpensWithoutAFileAndRestoresItsChoices)
{
    auto* w = open<FMStationsWindow>("FMStationsWindow");
    ASSERT_TRUE(w);
    // The message comes once the read has been handed over.
    ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
    EXPECT_EQ(platform.messages, QStringList{kFmProblem});
    EXPECT_TRUE(app->fmStations.empty());
    EXPECT_EQ(w->windowTitle(), "FM Radio Stations");
    EXPECT_EQ(w->PopupMenuFrequency->count(), 102);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "All");
    EXPECT_EQ(w->view.mapScale, 30000);
    EXPECT_EQ(w->view.centerLat, 40);
    EXPECT_EQ(w->view.centerLon, -75);
    EXPECT_FALSE(w->updateDate);

    // A 10 px drag at 36000 moves 0.1 degree, whatever the latitude.
    w->view.mapScale = 36000;
    w->view.centerLat = 70;
    w->Canvas1->onMouseDown(QPoint(100, 100));
    w->Canvas1->onMouseDrag(QPoint(110, 110));
    EXPECT_NEAR(w->view.centerLon, -75.1, 1e-9);
    EXPECT_NEAR(w->view.centerLat, 70.1, 1e-9);

    struct Case {
        const char* chosen;
        double saved;
        const char* reopened;
    } cases[] = {{"100.1", 100.1, "100.1"}, {"All", 0, "All"}, {"Logged", -1, "Logged"}};
    for (const Case& c : cases) {
        w->PopupMenuFrequency->setCurrentIndex(w->PopupMenuFrequency->findText(c.chosen));
        w->view.mapScale = 45000.9;
        closeWindow(w);
        EXPECT_EQ(app->prefsLastFMWindowFrequency, c.saved) << c.chosen;
        EXPECT_EQ(app->prefsFMZoom, 45000);
        w = open<FMStationsWindow>("FMStationsWindow");
        EXPECT_EQ(w->PopupMenuFrequency->currentText(), c.reopened);
        EXPECT_EQ(w->view.mapScale, 45000);
    }
    EXPECT_EQ(w->PopupMenuFrequency->currentIndex(), 1);
    EXPECT_TRUE(StandIn::calls.contains("open LogBookFmWindow"));
    closeWindow(w);
    app->prefsLastFMWindowFrequency = 88.2;   // off the raster
    app->prefsFMZoom = -3;
    w = open<FMStationsWindow>("FMStationsWindow");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "All");
    EXPECT_EQ(w->view.mapScale, 30000);

    // The choices reach the application as they change: the quit writes
    // the preferences before the windows close.
    choose(w->PopupMenuFrequency, "99.5");
    w->ZoomInButton_Action();
    w->CheckBoxCounties->setChecked(true);
    EXPECT_EQ(app->prefsLastFMWindowFrequency, 99.5);
    EXPECT_EQ(app->prefsFMZoom, 39000);
    EXPECT_TRUE(app->prefsCheckBoxCounties);

    // Zooms stay drawable however often they are pressed.
    for (int i = 0; i < 200; ++i)
        w->ZoomOutButton_Action();
    EXPECT_GT(w->view.mapScale, 1);
    for (int i = 0; i < 400; ++i)
        w->ZoomInButton_Action();
    EXPECT_TRUE(std::isfinite(w->view.mapScale));
    EXPECT_FALSE(w->DrawMap(960, 348).isNull());
}

TEST_F(FmTvWindowsTest, StationFilesLoadOnlyWhole)
{
    writeFm({{"NEW", 98.1}, {"", 98.1}, {"1ABC", 98.1}, {" ABC", 98.1}, {"wxyz", 98.1, 90, -200},
             {"KABC", 100.1, -90}});
    auto* w = open<FMStationsWindow>("FMStationsWindow");
    ASSERT_TRUE(platform.messages.isEmpty());
    ASSERT_EQ(app->fmStations.size(), 2u);
    EXPECT_EQ(app->fmStations[0]->callsign, "wxyz");
    EXPECT_EQ(app->fmStations[0]->latitude, 89);
    EXPECT_EQ(app->fmStations[0]->longitude, -200);
    EXPECT_EQ(app->fmStations[1]->latitude, -89);
    ASSERT_TRUE(w->updateDate);
    const QString title = w->windowTitle();
    EXPECT_TRUE(title.startsWith("FM Radio Stations   Updated: ")) << title.toStdString();
    const auto date = w->updateDate;
    app->fmStations[0]->logged = true;

    // Bad files change nothing: the list, its marks, the title, the date.
    FileWriter cut;
    cut.u32(1).u32(2).fm({"WAAA", 98.1});
    cut.bytes.chop(5);
    FileWriter tooMany;
    tooMany.u32(1).u32(4000000000u).fm({"WAAA", 98.1});
    FileWriter noCount;
    noCount.u32(1);
    const std::vector<FmRow> many(300, FmRow{"WAAA", 98.1});
    struct Bad {
        FileWriter* file;
        std::function<void()> make;
        const char* message;
        size_t memoryUpTo = 0;   // a worker's allocation of this many bytes or more fails
    } bad[] = {
        {nullptr, [] { writeFm({{"WAAA", 98.1}}, 0); },
         "The FM-stations.dat file is of an older format, please download/update the FCC files."},
        {nullptr, [] { writeFm({{"WAAA", 98.1}}, 2); },
         "The FM-stations.dat file is of an older format, please download/update the FCC files."},
        {&cut, nullptr, kFmProblem},
        {&tooMany, nullptr, kFmProblem},
        {&noCount, nullptr, kFmProblem},
        // A good file read on a machine out of memory.
        {nullptr, [&] { writeFm(many); },
         "There was a problem reading FM-stations.dat: there is not enough memory.", 4096},
    };
    for (const Bad& b : bad) {
        platform.messages.clear();
        if (b.file)
            b.file->save("FM-stations.dat");
        else
            b.make();
        std::optional<test::FailBigAllocations> outOfMemory;
        if (b.memoryUpTo)
            outOfMemory.emplace(b.memoryUpTo);
        QMetaObject::invokeMethod(w, "LoadFCCFiles", Qt::DirectConnection);
        loaded(w);
        outOfMemory.reset();
        ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
        EXPECT_EQ(platform.messages, QStringList{QString::fromLatin1(b.message)});
        ASSERT_EQ(app->fmStations.size(), 2u);
        EXPECT_TRUE(app->fmStations[0]->logged);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(w->updateDate, date);
    }

    // A good reload replaces the list whole, marks gone; a count of 0 empties it.
    writeFm({{"WAAA", 98.1}, {"wxyz", 98.1}});
    w->LoadFCCFiles();
    loaded(w);
    ASSERT_EQ(app->fmStations.size(), 2u);
    EXPECT_FALSE(app->fmStations[1]->logged);
    writeFm({});
    w->LoadFCCFiles();
    loaded(w);
    EXPECT_TRUE(app->fmStations.empty());

    writeTv({{"NEW", 7}, {"WXYZ-TV", 33, 8, -90}});
    auto* t = open<TVStationsWindow>("TVStationsWindow");
    ASSERT_EQ(app->tvStations.size(), 2u);
    EXPECT_EQ(app->tvStations[0]->callsign, "NEW");
    EXPECT_EQ(app->tvStations[1]->latitude, -89);
    EXPECT_TRUE(t->windowTitle().startsWith("TV Stations   Updated: "));
    EXPECT_EQ(t->PopupMenuFrequency->count(), 84);
}

TEST_F(FmTvWindowsTest, FmWindowFollowsAndTunesOnlyOnTheUsersChoice)
{
    writeFm({{"WAAA", 98.1, 40, -75, 50, 37}, {"WBBB", 100.1, 41, -75, 0, 6}});
    connectReceiver();
    app->prefsLastFMWindowFrequency = 100.1;
    auto* w = open<FMStationsWindow>("FMStationsWindow");
    EXPECT_EQ(w->PopupMenuFrequency->currentIndex(), 62);
    auto* tvw = open<TVStationsWindow>("TVStationsWindow");
    tvw->PopupMenuFrequency->setCurrentIndex(7);

    w->DIsplayInfoForStation(1);
    receive("freq:98070000");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "98.1");
    EXPECT_TRUE(w->LabelStatus->text().isEmpty());
    EXPECT_TRUE(w->PushButtonLog->isEnabled());
    w->DIsplayInfoForStation(0);
    receive("freq:98100000");   // the same tenth: a repeat
    EXPECT_FALSE(w->LabelStatus->text().isEmpty());
    receive("freq:98200000");   // an even tenth has no row
    EXPECT_TRUE(w->LabelStatus->text().isEmpty());
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "98.1");
    EXPECT_EQ(w->following.lastSetFreq(), 98.2);
    receive("freq:88050000");
    receive("freq:107940000");
    EXPECT_EQ(w->following.lastSetFreq(), 98.2);
    receive("freq:107900000");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "107.9");
    EXPECT_EQ(tvw->PopupMenuFrequency->currentIndex(), 7);   // the TV window follows nothing
    EXPECT_TRUE(sent().isEmpty());

    // The user's pick tunes once; its echo is ignored.
    w->DIsplayInfoForStation(0);
    choose(w->PopupMenuFrequency, "98.1");
    ASSERT_TRUE(rigtest::waitUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(sent(), QList<QByteArray>{"ofreq:98100000"});
    receive("freq:98100000");
    EXPECT_FALSE(w->LabelStatus->text().isEmpty());
    // Changes by the program never tune: a zoom to a station, a report.
    w->ZoomMapToCallsign("WBBB");
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "100.1");
    EXPECT_EQ(w->view.mapScale, 50000);
    receive("freq:99100000");
    choose(w->PopupMenuFrequency, "All");
    choose(tvw->PopupMenuFrequency, "33");
    rigtest::spin(100);
    EXPECT_EQ(sent().size(), 1);

    // - and + step and tune, and stop at the ends.
    w->PushButtonMinusFreq_Action();
    EXPECT_EQ(w->PopupMenuFrequency->currentIndex(), 0);
    w->PushButtonPlusFreq_Action();
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "Logged");
    w->PushButtonPlusFreq_Action();
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "88.1");
    ASSERT_TRUE(rigtest::waitUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent()[1], "ofreq:88100000");
    w->PopupMenuFrequency->setCurrentIndex(101);
    w->PushButtonPlusFreq_Action();
    EXPECT_EQ(w->PopupMenuFrequency->currentIndex(), 101);
    rigtest::spin(100);
    EXPECT_EQ(sent().size(), 2);

    // Log: the larger ERP in watts; nothing without a station shown.
    w->clickedRecord.reset();
    w->PushButtonLog->click();
    EXPECT_FALSE(StandIn::calls.filter("log ").size());
    w->DIsplayInfoForStation(0);
    w->PushButtonLog->click();
    w->DIsplayInfoForStation(1);
    receive("freq:95100000");   // following keeps the station to log
    w->PushButtonLog->click();
    EXPECT_EQ(StandIn::calls.filter("log "),
              (QStringList{"log 1|98.1|WAAA|TOWN|US|ST|50000|40|-75", "log 1|100.1|WBBB|TOWN|US|ST|6000|41|-75"}));
}

TEST_F(FmTvWindowsTest, SearchesPicksAndSoundAlikeResults)
{
    writeFm({{"KWHO", 88.1, 40, -75}, {"WHO-FM", 88.3, 41, -76}, {"WXYZ-FM", 98.1, 42.5, -71.25},
             {"WXYZ", 99.1, 43, -70}, {"WEAK", 97.7, 40, -75}});
    writeTv({{"WXYZ-TV", 33, 8, 38.5, -77.25}, {"WXYZ", 34, 9, 39, -77}});
    auto* w = open<FMStationsWindow>("FMStationsWindow");

    // The logbook's "Find on map" fills the field and presses the button.
    w->findChild<QLineEdit*>("TextFieldSearch")->setText("wxyz");
    w->findChild<QPushButton*>("PushButtonSearchCall")->click();
    EXPECT_EQ(w->clickedRecord, app->fmStations[2]);
    EXPECT_EQ(w->view.mapScale, 50000);
    EXPECT_EQ(w->view.centerLat, 42.5);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "98.1");
    EXPECT_TRUE(w->LabelStatus->text().startsWith("WXYZ-FM TOWN ST US B 98.1 MHz 42.50000N 71.25000W "));
    w->TextFieldSearch->setText("WHO");
    w->PushButtonSearchCall->click();
    EXPECT_EQ(w->clickedRecord, app->fmStations[2]);   // nothing found, nothing changed
    w->TextFieldSearch->setText("WHO-");
    w->PushButtonSearchCall->click();
    EXPECT_EQ(w->clickedRecord, app->fmStations[1]);

    // A double-click picks the mark under it, at the canvas's current size.
    w->resize(700, 500);
    flush();
    w->PopupMenuFrequency->setCurrentIndex(0);
    w->view.centerLat = 40;
    w->view.centerLon = -75;
    // Home lies at the middle, within half a pixel of this point.
    const QPoint mid(w->Canvas1->width() / 2, w->Canvas1->height() / 2);
    w->Canvas1_DoubleClick(mid + QPoint(7, -7));
    EXPECT_EQ(w->clickedRecord, app->fmStations[0]);
    w->DIsplayInfoForStation(2);
    w->Canvas1_DoubleClick(mid + QPoint(9, 0));   // 8.5 px or more off
    EXPECT_EQ(w->clickedRecord, app->fmStations[2]);

    // Sound-alike: a results window per search, rows in candidate order with
    // the stored call sign; a double-click zooms its own window.
    w->CheckBoxFuzzy->setChecked(true);
    w->TextFieldSearch->setText("wdak");
    w->PushButtonSearchCall->click();
    QPointer<WindowFuzzySearchResults> results;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<WindowFuzzySearchResults*>(top))
            results = r;
    ASSERT_TRUE(results);
    ASSERT_EQ(results->rowCount(), 1);
    EXPECT_EQ(results->cell(0, 0), "WEAK");
    EXPECT_EQ(results->cell(0, 1), "97.7 MHz TOWN, ST, US .0 miles 270 degrees");
    results->Listbox1->topLevelItem(0)->setSelected(true);
    results->Listbox1_DoubleClick();
    EXPECT_EQ(w->clickedRecord, app->fmStations[4]);
    EXPECT_EQ(w->PopupMenuFrequency->currentText(), "97.7");

    // TV: the search finds WXYZ-TV from wxyz, the zoom only the exact call.
    auto* t = open<TVStationsWindow>("TVStationsWindow");
    t->TextFieldSearch->setText("wxyz");
    t->PushButton2->click();
    EXPECT_EQ(t->clickedRecord, app->tvStations[0]);
    EXPECT_EQ(t->PopupMenuFrequency->currentText(), "33");
    EXPECT_TRUE(t->LabelStatus->text().startsWith(
        "WXYZ-TV TOWN ST US RF: 33 500 MHz Virtual:8  38.50000N 77.25000W erp: 10.000 kW haat: 100.000 m "));
    t->ZoomMapToCallsign("WXYZ");
    EXPECT_EQ(t->clickedRecord, app->tvStations[1]);

    // A results window whose station window closed ignores a double-click.
    closeWindow(w);
    ASSERT_TRUE(results);
    results->Listbox1_DoubleClick();
    EXPECT_FALSE(app->existingWindow("FMStationsWindow"));
}

TEST_F(FmTvWindowsTest, UpdateButtonShowsTheUpdateWindowWhichReloads)
{
    auto* w = open<FMStationsWindow>("FMStationsWindow");
    auto* t = open<TVStationsWindow>("TVStationsWindow");
    w->PushButton1->click();
    t->PushButton1->click();
    EXPECT_EQ(StandIn::calls.filter("open FCCUpdateWindow").size(), 1);
    writeFm({{"WAAA", 98.1}});
    writeTv({{"WAAA-TV", 7}});
    // What the update window does when it has written new files.
    for (StationBandWindow* win : {static_cast<StationBandWindow*>(w), static_cast<StationBandWindow*>(t)})
        QMetaObject::invokeMethod(win, "LoadFCCFiles", Qt::DirectConnection);
    loaded(w);
    loaded(t);
    EXPECT_EQ(app->fmStations.size(), 1u);
    EXPECT_EQ(app->tvStations.size(), 1u);
}

