// What the user made stays when its save fails (a full or read-only
// Documents folder): kept in memory past the window that held it, shown by
// that window's next opening, and written by the next save or by Quit. A
// Quit that still cannot write it names it, where and why, in one box.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/ui/ImageSettingsWindows.h"
#include "prefs/core/PrefsFile.h"
#include "satellites/core/SatSettingsFile.h"
#include "satellites/ui/SatellliteTrackingWindow.h"
#include "schedule/core/Reminders.h"
#include "schedule/ui/RemindersWindow.h"
#include "stations/beacons/core/Beacons.h"
#include "stations/beacons/ui/BeaconWindows.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace qm;

namespace {

using qm::test::fileBytes;
using qm::test::shownWindow;

// A file the user's change goes to, and the window that holds the change.
struct Kept {
    const char* name;
    const char* what;                       // how the program names it
    std::function<QString()> path;
    std::function<void()> open;             // opens its window, before the disk is full
    std::function<void()> change;           // the user's change, with the window closed after it
    std::function<bool()> reopenShows;      // the window opened again shows the change; none: no window holds it
    std::function<bool(const QByteArray&)> holds;   // the file holds the change
};

void closeShared(const char* cls)
{
    if (QmWindow* w = qm::App()->existingWindow(QString::fromLatin1(cls)))
        w->close();
}

const Kept kKept[] = {
    {"reminders", "The reminders", [] { return sked::remindersFilePath(); },
     [] { ASSERT_TRUE(shownWindow<RemindersWindow>("RemindersWindow")); },
     [] {
         shownWindow<RemindersWindow>("RemindersWindow")
             ->addReminder("Radio Kept", "9580", "1200-1300", "Mo", "Australia", "SEAs", "English", "Shepparton");
         closeShared("RemindersWindow");
     },
     [] {
         auto* r = shownWindow<RemindersWindow>("RemindersWindow");
         for (int i = 0; i < r->rowCount(); ++i)
             if (r->cell(i, 1) == QLatin1String("Radio Kept"))
                 return true;
         return false;
     },
     [](const QByteArray& b) {
         for (const sked::BroadcastEntry& e : sked::readRemindersBytes(b).entries)
             if (e[0] == QLatin1String("Radio Kept"))
                 return true;
         return false;
     }},
    {"beacon_log", "The beacon log", [] { return Paths::documentsFile(ndb::kLogFileName); }, [] {},
     [] {
         auto log = std::make_shared<NDBLogClass>();
         log->id = QStringLiteral("KEPT");
         log->khz = 356;
         log->timestamp = 3788166840;
         beacons::addLog(log);
     },
     {}, [](const QByteArray& b) { return b.contains("\tKEPT\t"); }},
    {"extra_images", "The extra images", [] { return images::extraImagesPath(); },
     [] { ASSERT_TRUE(shownWindow<ExtraImagesWindow>("ExtraImagesWindow")); },
     [] {
         shownWindow<ExtraImagesWindow>("ExtraImagesWindow")->AddButton->click();
         auto* e = shownWindow<EditExtraImageWindow>("EditExtraImageWindow");
         ASSERT_TRUE(e);
         e->EditName->setText(QStringLiteral("Kept image"));
         e->EditURL->setText(QStringLiteral("http://127.0.0.1:9/kept.png"));
         e->OKButton->click();
         closeShared("ExtraImagesWindow");
     },
     [] {
         auto* l = shownWindow<ExtraImagesWindow>("ExtraImagesWindow");
         return l->ListBox1->topLevelItemCount() == 1 && l->ListBox1->topLevelItem(0)->text(0) == "Kept image";
     },
     [](const QByteArray& b) {
         for (const images::ExtraImage& i : images::parseExtraImages(b))
             if (i.name == QLatin1String("Kept image"))
                 return true;
         return false;
     }},
    {"satellite_settings", "The satellite settings", [] { return Paths::appDataFile("satsettings.dat"); },
     [] { ASSERT_TRUE(shownWindow<sat::SatellliteTrackingWindow>("SatellliteTrackingWindow")); },
     [] {
         shownWindow<sat::SatellliteTrackingWindow>("SatellliteTrackingWindow")
             ->TextFieldMinimumPassElevation->setText(QStringLiteral("17"));
         closeShared("SatellliteTrackingWindow");
     },
     [] {
         return shownWindow<sat::SatellliteTrackingWindow>("SatellliteTrackingWindow")->TextFieldMinimumPassElevation->text()
             == QLatin1String("17");
     },
     [](const QByteArray& b) {
         const auto s = sat::parseSatSettings(b, QStringLiteral("x"));
         return s && s->minimumElevation == 17;
     }},
};

void PrintTo(const Kept& k, std::ostream* os) { *os << k.name; }

std::string keptName(const ::testing::TestParamInfo<Kept>& info) { return info.param.name; }

class UnsavedFiles : public test::AppWindowFixture<::testing::TestWithParam<Kept>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        openKeeperWindow();
        makeUserFolders();
        GetParam().open();
    }
    // The change, made and let go of while the disk is full: the user is told
    // it is kept.
    void changeOnAFullDisk()
    {
        const qsizetype before = platform.messages.size();
        {
            test::FullDisk disk;
            ASSERT_TRUE(disk.ok());
            GetParam().change();
        }
        ASSERT_GT(platform.messages.size(), before);
        const QString told = platform.messages.last();
        EXPECT_TRUE(told.contains("when Quillmere quits")) << told.toStdString();
        EXPECT_FALSE(GetParam().holds(fileBytes(GetParam().path())));
    }
};

TEST_P(UnsavedFiles, QuitWritesWhatAFailedSaveKept)
{
    changeOnAFullDisk();
    const qsizetype before = platform.messages.size();
    app->dispatchMenu(QStringLiteral("FileQuit"));
    EXPECT_TRUE(GetParam().holds(fileBytes(GetParam().path())));
    EXPECT_EQ(platform.messages.size(), before) << platform.messages.join('\n').toStdString();
}

TEST_P(UnsavedFiles, TheWindowOpenedAgainShowsWhatItCouldNotSave)
{
    if (!GetParam().reopenShows)
        GTEST_SKIP() << "no window holds it";
    changeOnAFullDisk();
    EXPECT_TRUE(GetParam().reopenShows());
    // Its next save writes it: nothing is left for Quit.
    GetParam().change();
    EXPECT_TRUE(GetParam().holds(fileBytes(GetParam().path())));
    EXPECT_TRUE(app->unsavedFiles().empty());
}

TEST_P(UnsavedFiles, AQuitThatStillCannotWriteNamesWhatIsLostOnce)
{
    changeOnAFullDisk();
    // Reopened, it is open again at the quit, whose closing cannot save it either.
    if (GetParam().reopenShows)
        GetParam().reopenShows();
    const qsizetype before = platform.messages.size();
    {
        test::FullDisk disk;
        app->dispatchMenu(QStringLiteral("FileQuit"));
    }
    ASSERT_EQ(platform.messages.size(), before + 1) << platform.messages.join('\n').toStdString();
    const QString box = platform.messages.last();
    EXPECT_TRUE(box.startsWith("These could not be saved")) << box.toStdString();
    const QFileInfo file(GetParam().path());
    const QString named = QString::fromLatin1(GetParam().what) + ", in " + file.absolutePath();
    EXPECT_TRUE(box.contains(named)) << box.toStdString();
    EXPECT_TRUE(box.contains(file.fileName())) << box.toStdString();
    EXPECT_TRUE(box.contains("Your preferences")) << box.toStdString();
    EXPECT_FALSE(GetParam().holds(fileBytes(GetParam().path())));
}

// Its window closed as the last one quits: the quit's box names it, and
// the window's own close does not tell it a second time.
TEST_P(UnsavedFiles, TheLastWindowClosedOnAFullDiskIsNamedByTheQuitOnly)
{
    if (!GetParam().reopenShows)
        GTEST_SKIP() << "no window holds it";
    closeShared("KeeperWindow");
    {
        test::FullDisk disk;
        GetParam().change();
        ASSERT_TRUE(test::waitFor([&] { return app->windowList().empty(); }));
    }
    ASSERT_FALSE(platform.messages.isEmpty());
    const QString box = platform.messages.last();
    EXPECT_TRUE(box.startsWith("These could not be saved")) << box.toStdString();
    EXPECT_TRUE(box.contains(QString::fromLatin1(GetParam().what) + ", in ")) << box.toStdString();
    for (const QString& m : platform.messages)
        EXPECT_FALSE(m.contains("next closes")) << m.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKeptFile, UnsavedFiles, ::testing::ValuesIn(kKept), keptName);

// Quit chosen again while the quit's own box is up (from the tray menu)
// leaves the quit as it was: the windows it recorded stay recorded, and
// nothing is said twice.
class QuitAgain : public test::AppWindowFixture<::testing::Test> {};

TEST_F(QuitAgain, QuitChosenUnderTheQuitsBoxKeepsWhatTheQuitRecorded)
{
    ASSERT_TRUE(app->showWindow(QStringLiteral("IonosondesWindow")));
    // A folder where the beacon log should be: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(Paths::documentsFile(ndb::kLogFileName)));
    auto log = std::make_shared<NDBLogClass>();
    log->id = QStringLiteral("KEPT");
    beacons::addLog(log);
    platform.messages.clear();

    platform.whileBoxUp = [&] { app->dispatchMenu(QStringLiteral("FileQuit")); };
    app->dispatchMenu(QStringLiteral("FileQuit"));
    ASSERT_EQ(platform.messages.size(), 1) << platform.messages.join('\n').toStdString();
    EXPECT_TRUE(platform.messages[0].contains("The beacon log")) << platform.messages[0].toStdString();
    AppState written;
    RigPrefs rig;
    ASSERT_TRUE(prefs::ReadPrefs(written, rig).found);
    EXPECT_TRUE(written.windowDisplayFlag[19]);
}

} // namespace
