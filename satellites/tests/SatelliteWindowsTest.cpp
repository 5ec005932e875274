// The satellite settings dialog, the satellites-to-track dialog and the
// upcoming-passes window, on the data object of the tracking window.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/core/UpcomingPasses.h"
#include "satellites/tests/SatTestUtil.h"
#include "satellites/ui/SatelliteSettingsWindow.h"
#include "satellites/ui/SatelliteWindows.h"
#include "satellites/ui/SatellitesToTrackWindow.h"
#include "satellites/ui/SatellliteTrackingWindow.h"
#include "satellites/ui/WindowUpcomingPasses.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"

#include "base/core/Clock.h"
#include "base/core/DateFields.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Moment.h"
#include "base/core/SafeFile.h"
#include "app/ui/App.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qm::sat;

namespace {

class OtherWindow : public QmWindow {
public:
    OtherWindow() : QmWindow(QStringLiteral("CurrentWindow"), 6, QString()) {}
};

const QDateTime kNowUtc(QDate(2018, 1, 22), QTime(0, 0, 0), Qt::UTC);

class SatelliteWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        registerSatelliteWindows();
        app->registerWindowClass(QStringLiteral("CurrentWindow"), [] { return new OtherWindow; });
        app->showWindow(QStringLiteral("CurrentWindow"));
        app->myLat = 40;
        app->myLong = -75;
        data = trackingData();
        ASSERT_TRUE(data);
        // The dialogs work on the satellites each test gives the window.
        auto* tracking = qobject_cast<SatellliteTrackingWindow*>(app->existingWindow("SatellliteTrackingWindow"));
        ASSERT_TRUE(tracking);
        for (QTimer* t : {tracking->Timer1, tracking->Timer2, tracking->Timer3})
            t->stop();
        data->StopUpdatingPasses();
        data->satellites.clear();
        data->setDefaultSettings();
        qm::Clock::setForTest([] { return kNowUtc; });
    }
    void TearDown() override
    {
        qm::Clock::setForTest({});
        app->resetForTest();
    }
    std::shared_ptr<SatelliteClass> addSatellite(const QString& name, int norad, int modes)
    {
        auto s = data->CreateNewSatellite(name);
        const QStringList l = QString::fromUtf8(test::tle(name, norad, 18021.0, 14.2, 98.7)).split('\n');
        s->kepler = std::make_shared<KeplerClass>();
        s->kepler->ParseTwoLineElement(l[0], l[1], l[2]);
        for (int i = 0; i < modes; ++i)
            s->modes.push_back({"FM", "", "145.8", "", "active"});
        return s;
    }
    QStringList column(QTreeWidget* list, int col)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(col);
        return out;
    }
    QString ticks(QTreeWidget* list)
    {
        QString out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out += list->topLevelItem(i)->checkState(0) == Qt::Checked ? 'x' : '.';
        return out;
    }

    qm::test::TestRoot root;
    qm::FakePlatform platform;
    ::App* app = nullptr;
    SatelliteTrackingData* data = nullptr;
};

} // namespace

TEST_F(SatelliteWindowsTest, SettingsDialogFillsAndAppliesOnClose)
{
    data->prefsSatListUrl = "https://example.test/satslist.csv";
    data->prefsKeplerUrls = {"https://example.test/a.txt", "a.tx", "https://example.test/b.txt"};
    data->prefsTuneOffsetMHz = 9750;
    data->prefsInvertTuning = true;
    app->prefsLastSatKeplerUpdate = qm::momentOf(QDate(2024, 3, 1), QTime(12, 0));
    auto* w = qobject_cast<SatelliteSettingsWindow*>(app->showWindow("SatelliteSettingsWindow"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Satellite Settings - Last kepler update: " + qm::dateFieldText(QDate(2024, 3, 1)));
    EXPECT_EQ(w->centralWidget()->size(), QSize(790, 416));
    EXPECT_EQ(w->TextFieldInfoUrl->text(), data->prefsSatListUrl);
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"https://example.test/a.txt", "a.tx", "https://example.test/b.txt",
                                                   "", "", "", ""}));
    EXPECT_TRUE(w->CheckBoxInvertTuning->isChecked());
    EXPECT_EQ(w->TextFieldTuneOffset->text(), qm::localeNumberText(9750));

    // "Download All Files" before the close queues the old addresses.
    w->TextFieldInfoUrl->setText("https://example.test/new.csv");
    w->PushButton1_Action();
    EXPECT_EQ(data->urlsToDownload.first(), "https://example.test/satslist.csv");
    EXPECT_EQ(data->urlsToDownload.size(), 4);

    w->Listbox1->topLevelItem(2)->setText(0, "");
    w->Listbox1->topLevelItem(4)->setText(0, "https://example.test/c.txt");
    w->Listbox1->topLevelItem(5)->setText(0, "https://example.test/" + QString(250, 'x'));
    w->TextFieldTuneOffset->setText("abc");
    w->TextFieldTuneIF->setText("1000");
    w->CheckBoxAutoDownload->setChecked(true);
    // Opening again brings the same dialog with the user's edits.
    EXPECT_EQ(app->showWindow("SatelliteSettingsWindow"), w);
    EXPECT_EQ(w->TextFieldTuneIF->text(), "1000");
    w->close();
    EXPECT_EQ(data->prefsSatListUrl, "https://example.test/new.csv");
    EXPECT_EQ(data->prefsKeplerUrls, (QStringList{"https://example.test/a.txt", "https://example.test/c.txt"}));
    EXPECT_TRUE(data->prefsAutoDownload);
    EXPECT_EQ(data->prefsTuneIFMHz, 1000);
    EXPECT_EQ(data->prefsTuneOffsetMHz, 9750);   // refused: kept
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("255 bytes"));
    EXPECT_TRUE(platform.messages[0].contains("Tune offset:"));
}

TEST_F(SatelliteWindowsTest, SettingsDialogWithoutADownloadAndTheDataFolder)
{
    app->prefsLastSatKeplerUpdate = 0;
    data->keplersFolder = root.path() + "/keplers";
    auto* w = qobject_cast<SatelliteSettingsWindow*>(app->showWindow("SatelliteSettingsWindow"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Satellite Settings");
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 8);   // the four defaults and four empty rows
    w->PushButtonDataFolder_Action();
    EXPECT_EQ(platform.revealed, QStringList{data->keplersFolder});
    w->PushButton2_Action();
    EXPECT_TRUE(app->existingWindow("SatellitesToTrackWindow"));
    w->close();
    EXPECT_EQ(data->prefsKeplerUrls, defaultKeplerUrls());
}

TEST_F(SatelliteWindowsTest, SatellitesToTrackListsTicksAndWritesBack)
{
    addSatellite("ISS", 25544, 3);
    addSatellite("AO-7", 7530, 0);
    data->CreateNewSatellite("NO MODEL");
    addSatellite("SO-50", 27607, 1);
    data->notOKToTrackNoradIDs = {27607, 99999};
    auto* w = qobject_cast<SatellitesToTrackWindow*>(app->showWindow("SatellitesToTrackWindow"));
    ASSERT_TRUE(w);
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"7530", "25544", "27607"}));
    EXPECT_EQ(column(w->Listbox1, 2), (QStringList{"AO-7", "ISS", "SO-50"}));
    EXPECT_EQ(column(w->Listbox1, 3), (QStringList{"0", "3", "1"}));
    EXPECT_EQ(ticks(w->Listbox1), "xx.");
    w->close();
    EXPECT_EQ(data->notOKToTrackNoradIDs, std::vector<int64_t>{27607});   // the unknown number is dropped

    w = qobject_cast<SatellitesToTrackWindow*>(app->showWindow("SatellitesToTrackWindow"));
    w->PushButtonNone_Action();
    w->close();
    EXPECT_EQ(data->notOKToTrackNoradIDs, (std::vector<int64_t>{7530, 25544, 27607}));
    w = qobject_cast<SatellitesToTrackWindow*>(app->showWindow("SatellitesToTrackWindow"));
    w->PushButtonAll_Action();
    w->close();
    EXPECT_TRUE(data->notOKToTrackNoradIDs.empty());
}

TEST_F(SatelliteWindowsTest, ActiveAppliesTheStatusListOnlyWhenItArrived)
{
    for (int id : {1, 2, 3, 4, 5})
        addSatellite("S" + QString::number(id), id, 0);
    data->notOKToTrackNoradIDs = {1, 2};
    qm::test::HttpsServer srv;
    srv.serve("/ham_sat_status.txt", "1 SAT ONE 01\r\n2 SAT TWO 10\n3 SAT THREE 00\n4 SAT FOUR -1\n"
                                     "5 SAT FIVE xx\n424242 NOT LISTED 01\n");
    root.writeServices({{"satellite-status", srv.url("/")}, {"ca-bundle", srv.caFile()}});
    auto* w = qobject_cast<SatellitesToTrackWindow*>(app->showWindow("SatellitesToTrackWindow"));
    ASSERT_TRUE(w);
    EXPECT_EQ(ticks(w->Listbox1), "..xxx");
    w->PushButtonActive_Action();
    ASSERT_TRUE(qm::test::waitFor([&] { return ticks(w->Listbox1) == "xx..."; }));
    EXPECT_TRUE(platform.messages.isEmpty());

    // An error page changes no tick and says so; an HTML page that arrived changes none either.
    w->PushButtonAll_Action();
    srv.serveStatus("/ham_sat_status.txt", 404);
    w->PushButtonActive_Action();
    ASSERT_TRUE(qm::test::waitFor([&] { return platform.messages.size() == 1; }));
    EXPECT_TRUE(platform.messages[0].contains("no tick was changed"));
    srv.serve("/ham_sat_status.txt", "<html>\n<body>Moved</body>\n</html>\n", 200, {{"Content-Type", "text/html"}});
    w->PushButtonActive_Action();
    ASSERT_TRUE(qm::test::waitFor([&] { return srv.requests().size() == 3; }));
    // Its worker has ended, and the window has taken what it posted.
    ASSERT_TRUE(qm::test::waitForWorkers());
    EXPECT_EQ(ticks(w->Listbox1), "xxxxx");
    EXPECT_EQ(platform.messages.size(), 1);
}

TEST_F(SatelliteWindowsTest, UpcomingPassesWindowCalculatesAndSaves)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto sat = addSatellite("NOAA-19", 33591, 0);
    MakeUpcomingPassesWindow(*data, sat);
    WindowUpcomingPasses* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* u = qobject_cast<WindowUpcomingPasses*>(top))
            w = u;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Upcoming passes for NOAA-19");
    EXPECT_EQ(w->TextFieldDays->text(), "7");
    EXPECT_EQ(w->TextFieldMinEl->text(), "0");
    const int64_t now = kNowUtc.toSecsSinceEpoch() + kUnixToDateSeconds;
    PassesClass week;
    week.DoPassesUpdate(*w->kepler, 7 * 86400, Site{40, -75, 0}, now);
    EXPECT_EQ(w->rows(), upcomingPassRows(week, 0));
    EXPECT_GT(w->rows().size(), 20u);

    // The window keeps its own model.
    sat->kepler->epochMeanMotion = 3;
    w->TextFieldDays->setText("45");
    w->TextFieldMinEl->setText("30");
    w->PushButtonCalc_Action();
    PassesClass month;
    month.DoPassesUpdate(*w->kepler, 30 * 86400, Site{40, -75, 0}, now);
    EXPECT_EQ(w->rows(), upcomingPassRows(month, 30));
    EXPECT_EQ(w->TextFieldDays->text(), "45");

    w->TextFieldDays->setText("abc");
    w->PushButtonCalc_Action();
    EXPECT_EQ(platform.messages, QStringList{"Days out: \"abc\" is not a number."});
    EXPECT_EQ(w->rows(), upcomingPassRows(month, 30));   // refused: the list stays

    const QString path = root.path() + "/Passes.txt";
    qm::writeFileAtomically(path, "old and longer than the new file will be? no, shorter");
    platform.fileAnswers.push_back(path);
    w->PushButtonSave_Action();
    QByteArray saved;
    ASSERT_TRUE(qm::readWholeFile(path, saved));
    EXPECT_EQ(saved, passesFileText("NOAA-19", w->rows()));
    platform.fileAnswers.push_back(root.path() + "/missing/folder/Passes.txt");
    w->PushButtonSave_Action();
    EXPECT_EQ(platform.messages.last(), "Could not write to Passes.txt (No such file or directory).");
    w->close();
    QLocale::setDefault(QLocale::c());
}
