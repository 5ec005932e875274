// A file the program keeps that is there but does not read whole (a read
// that fails on the way, or an open that fails) is not an empty or shorter
// file: before the program writes it again it is copied aside as
// "NAME.damaged", and the user is told once, however often it is read. When
// no copy can be kept (no room, or the same read error), the file is not
// written over at all: the change waits in memory, each save and the quit
// try the copy again, and the user's bytes stay on the disk throughout.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/ui/ImageSettingsWindows.h"
#include "conditions/images/ui/PictureWindow.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "prefs/core/PrefsFile.h"
#include "satellites/core/SatSettingsFile.h"
#include "satellites/ui/SatellliteTrackingWindow.h"
#include "schedule/core/Reminders.h"
#include "schedule/ui/RemindersWindow.h"
#include "stations/beacons/core/Beacons.h"
#include "stations/beacons/ui/BeaconWindows.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <tuple>
#include <vector>

using namespace qm;
namespace shim = qm::test::shim;

namespace {

using qm::test::fileBytes;
using qm::test::shownWindow;

struct KeptFile {
    const char* name;
    const char* what;                 // how the message names it
    std::function<QString()> path;
    QByteArray bytes;                 // what the user's file holds
    std::function<void()> read;       // the program reads it, as often as it does
    std::function<void()> change;     // a change of the user's, saved
    std::function<bool(const QByteArray&)> holdsChange;
};

void closeShared(const char* cls)
{
    if (QmWindow* w = qm::App()->existingWindow(QString::fromLatin1(cls)))
        w->close();
}

QByteArray prefsWithCallsign(const char* callsign)
{
    AppState s;
    RigPrefs rig;
    prefs::applyFirstRunDefaults(s, rig);
    s.callsign = QString::fromLatin1(callsign);
    return prefs::prefsData(s, rig);
}

// A user's file of some kilobytes: larger than what the change leaves in it
// (the damaged read gave the defaults), so a disk too full for its copy still
// takes the smaller new file.
QByteArray padded(QByteArray b, qsizetype size = 16384)
{
    while (b.size() < size)
        b += b;
    return b;
}

const KeptFile kFiles[] = {
    {"beacon_log", "The beacon log", [] { return Paths::documentsFile(ndb::kLogFileName); },
     padded("0\tOLD\t356\tON\tCAN\t3788166840\n1\tTWO\t400\t\t\t3788166900\n"), [] { qm::App()->ReadNDBLogs(); },
     [] {
         auto log = std::make_shared<NDBLogClass>();
         log->id = QStringLiteral("NEW");
         log->khz = 329;
         log->timestamp = 3788167000;
         beacons::addLog(log);
     },
     [](const QByteArray& b) { return b.contains("\tNEW\t"); }},
    {"extra_images", "The extra images file", [] { return images::extraImagesPath(); },
     padded("One\nhttp://127.0.0.1:9/1.png\nTwo\nhttp://127.0.0.1:9/2.png\n"),
     [] {
         // The viewer reads it at its opening and at each rebuild, the list at its opening.
         auto* viewer = shownWindow<PictureWindow>("PictureWindow");
         ASSERT_TRUE(viewer);
         ASSERT_TRUE(shownWindow<ExtraImagesWindow>("ExtraImagesWindow"));
         viewer->UpdateSettings();
     },
     [] {
         shownWindow<ExtraImagesWindow>("ExtraImagesWindow")->AddButton->click();
         auto* e = shownWindow<EditExtraImageWindow>("EditExtraImageWindow");
         ASSERT_TRUE(e);
         e->EditName->setText(QStringLiteral("New image"));
         e->EditURL->setText(QStringLiteral("http://127.0.0.1:9/new.png"));
         e->OKButton->click();
     },
     [](const QByteArray& b) {
         for (const images::ExtraImage& i : images::parseExtraImages(b))
             if (i.name == QLatin1String("New image"))
                 return true;
         return false;
     }},
    {"reminders", "The reminders file", [] { return sked::remindersFilePath(); }, padded("reminders of the user's\n"),
     [] { ASSERT_TRUE(shownWindow<RemindersWindow>("RemindersWindow")); },
     [] {
         shownWindow<RemindersWindow>("RemindersWindow")
             ->addReminder("Radio New", "9580", "1200-1300", "Mo", "Australia", "SEAs", "English", "Shepparton");
         closeShared("RemindersWindow");
     },
     [](const QByteArray& b) {
         for (const sked::BroadcastEntry& e : sked::readRemindersBytes(b).entries)
             if (e[0] == QLatin1String("Radio New"))
                 return true;
         return false;
     }},
    {"satellite_settings", "The satellite settings file", [] { return Paths::appDataFile("satsettings.dat"); },
     padded("satellite settings of the user's\n"),
     [] { ASSERT_TRUE(shownWindow<sat::SatellliteTrackingWindow>("SatellliteTrackingWindow")); },
     [] {
         shownWindow<sat::SatellliteTrackingWindow>("SatellliteTrackingWindow")
             ->TextFieldMinimumPassElevation->setText(QStringLiteral("17"));
         closeShared("SatellliteTrackingWindow");
     },
     [](const QByteArray& b) {
         const auto s = sat::parseSatSettings(b, QStringLiteral("x"));
         return s && s->minimumElevation == 17;
     }},
    {"preferences", "The preferences file", [] { return Paths::prefsFile(prefs::kPrefsFileName); },
     prefsWithCallsign("OLD"), [] { qm::App()->ReadPrefs(); },
     [] {
         qm::App()->callsign = QStringLiteral("NEW");
         qm::App()->WritePrefs();
     },
     [](const QByteArray& b) {
         AppState s;
         RigPrefs rig;
         prefs::readPrefsData(b, s, rig);
         return s.callsign == QLatin1String("NEW");
     }},
};

// The damaged-file notices among the boxes shown.
QStringList damagedNotices(const QStringList& messages)
{
    QStringList out;
    for (const QString& m : messages)
        if (m.contains("is damaged"))
            out << m;
    return out;
}

enum class Fault { ReadFailsPartway, CannotBeOpened };

using Case = std::tuple<KeptFile, Fault>;

void PrintTo(const KeptFile& k, std::ostream* os) { *os << k.name; }

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name)
           + (std::get<1>(info.param) == Fault::ReadFailsPartway ? "_read_fails_partway" : "_cannot_be_opened");
}

class DamagedFiles : public test::AppWindowFixture<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        makeUserFolders();
    }
    const KeptFile& file() const { return std::get<0>(GetParam()); }
};

TEST_P(DamagedFiles, ItsOldBytesAreKeptAsideBeforeTheNextSaveAndTheUserIsToldOnce)
{
    shim::ResetAtEnd resetAtEnd;
    const QString path = file().path();
    ASSERT_TRUE(writeFileAtomically(path, file().bytes));
    if (std::get<1>(GetParam()) == Fault::ReadFailsPartway)
        shim::failReadsFrom(path.toStdString(), 10, EIO);
    else
        shim::failOpens(path.toStdString(), EACCES);
    file().read();
    shim::reset();
    QCoreApplication::processEvents();

    file().change();
    QCoreApplication::processEvents();
    EXPECT_TRUE(file().holdsChange(fileBytes(path)));
    EXPECT_EQ(fileBytes(path + ".damaged"), file().bytes);
    const QStringList told = damagedNotices(platform.messages);
    ASSERT_EQ(told.size(), 1) << platform.messages.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QString::fromLatin1(file().what) + " \"" + path + "\""))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(path + ".damaged")) << told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKeptFile, DamagedFiles,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Fault::ReadFailsPartway, Fault::CannotBeOpened)),
                         caseName);

// How the copy aside goes.
enum class Copy {
    Kept,              // there is room: the copy is made
    NoRoom,            // the disk has no room for it, to the end
    SameReadError,     // the copy's read fails as the program's did, to the end
    RoomComesByQuit,   // no room until the user makes some, before Quit
};

const char* const kCopies[] = {"copy_kept", "no_room", "same_read_error", "room_comes_by_quit"};

using CopyCase = std::tuple<KeptFile, Copy>;

std::string copyCaseName(const ::testing::TestParamInfo<CopyCase>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + kCopies[int(std::get<1>(info.param))];
}

class DamagedFileCopy : public test::AppWindowFixture<::testing::TestWithParam<CopyCase>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        openKeeperWindow();
        makeUserFolders();
    }
    const KeptFile& file() const { return std::get<0>(GetParam()); }
    Copy copy() const { return std::get<1>(GetParam()); }
    // The user's bytes: in their place, or in the copy aside.
    bool userBytesOnDisk(const QString& path) const
    {
        return fileBytes(path) == file().bytes || fileBytes(path + ".damaged") == file().bytes;
    }
};

TEST_P(DamagedFileCopy, TheUsersBytesStayOnTheDiskThroughAChangeAndTheQuit)
{
    shim::ResetAtEnd resetAtEnd;
    const QString path = file().path();
    ASSERT_TRUE(writeFileAtomically(path, file().bytes));
    const std::string folder = QFileInfo(path).absolutePath().toStdString();
    if (copy() == Copy::SameReadError) {
        shim::failReadsFrom(path.toStdString(), 10, EIO);
    } else {
        shim::failOpens(path.toStdString(), EACCES);
        if (copy() != Copy::Kept)
            shim::failWritesFrom(folder, file().bytes.size() / 2, ENOSPC);
    }
    file().read();
    ASSERT_TRUE(test::waitFor([&] { return !damagedNotices(platform.messages).isEmpty(); }))
        << platform.messages.join('\n').toStdString();
    const QStringList told = damagedNotices(platform.messages);
    ASSERT_EQ(told.size(), 1) << platform.messages.join('\n').toStdString();
    EXPECT_FALSE(told[0].contains("before quitting")) << told[0].toStdString();
    if (copy() != Copy::Kept) {
        EXPECT_TRUE(told[0].contains("it is not written over")) << told[0].toStdString();
    }
    // Room helps only where there was none.
    EXPECT_EQ(told[0].contains("make room"), copy() == Copy::NoRoom || copy() == Copy::RoomComesByQuit)
        << told[0].toStdString();

    platform.messages.clear();
    file().change();
    QCoreApplication::processEvents();
    shim::reset();   // for the test's own reads
    EXPECT_TRUE(userBytesOnDisk(path)) << "the change wrote over the user's file";
    EXPECT_EQ(file().holdsChange(fileBytes(path)), copy() == Copy::Kept);
    if (copy() == Copy::SameReadError)
        shim::failReadsFrom(path.toStdString(), 10, EIO);
    else if (copy() != Copy::Kept && copy() != Copy::RoomComesByQuit)
        shim::failWritesFrom(folder, file().bytes.size() / 2, ENOSPC);
    if (copy() != Copy::Kept) {
        EXPECT_FALSE(platform.messages.isEmpty()) << "the failed save said nothing";
    }

    app->dispatchMenu(QStringLiteral("FileQuit"));
    shim::reset();
    EXPECT_TRUE(userBytesOnDisk(path)) << "the quit wrote over the user's file";
    if (copy() == Copy::Kept || copy() == Copy::RoomComesByQuit) {
        // The copy is kept, and the quit wrote what the change had kept.
        EXPECT_EQ(fileBytes(path + ".damaged"), file().bytes) << platform.messages.join("\n").toStdString();
        EXPECT_TRUE(file().holdsChange(fileBytes(path)));
    } else {
        EXPECT_EQ(fileBytes(path), file().bytes);
        ASSERT_FALSE(platform.messages.isEmpty());
        EXPECT_TRUE(platform.messages.last().startsWith("These could not be saved")) << platform.messages.last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKeptFile, DamagedFileCopy,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Copy::Kept, Copy::NoRoom, Copy::SameReadError,
                                                              Copy::RoomComesByQuit)),
                         copyCaseName);

// A damaged file's only notice is not lost with the window that read the
// file: one whose window went before its turn comes on its own, and the
// file read again by a later window brings no second one. No copy can be
// kept (the same read error hits it), so the notice says what to do, and it
// fits a read error.
struct GoneWindow {
    const char* name;
    const char* windowClass;
    const char* menuItem;               // the Windows menu's item that opens it
    std::vector<const char*> messages;  // what the SDR program sends in one TCP read to open and
                                        // close it; none: the menu opens it and it is closed at once
    std::function<QString()> path;
};

void PrintTo(const GoneWindow& g, std::ostream* os) { *os << g.name; }

const GoneWindow kGoneWindows[] = {
    {"extra_images_one_message", "PictureWindow", "WindowsImages", {"openwindow:picture|closewindow:picture"},
     [] { return images::extraImagesPath(); }},
    {"extra_images_two_messages", "PictureWindow", "WindowsImages", {"openwindow:picture", "closewindow:picture"},
     [] { return images::extraImagesPath(); }},
    {"reminders", "RemindersWindow", "WindowsSWBCReminders", {}, [] { return sked::remindersFilePath(); }},
    {"satellite_settings", "SatellliteTrackingWindow", "WindowsSatelliteTracking", {},
     [] { return Paths::appDataFile("satsettings.dat"); }},
};

class DamagedFileNotice : public test::AppWindowFixture<::testing::TestWithParam<GoneWindow>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        openKeeperWindow();
        makeUserFolders();
    }
    // Every box asked for before this call has come once it returns.
    bool boxesAskedHaveCome()
    {
        const QString marker = QStringLiteral("boxes asked before this one have come");
        messageBoxLater(marker, nullptr);
        return test::waitFor([&] { return platform.messages.contains(marker); });
    }

    rigtest::SdrTcpPeer tcp;
};

TEST_P(DamagedFileNotice, ComesOnceInTheRunThoughItsWindowWentBeforeIt)
{
    shim::ResetAtEnd resetAtEnd;
    const GoneWindow& g = GetParam();
    const QString path = g.path();
    ASSERT_TRUE(writeFileAtomically(path, padded("what the user's file held\n")));
    shim::failReadsFrom(path.toStdString(), 10, EIO);
    if (g.messages.empty()) {
        app->dispatchMenu(QString::fromLatin1(g.menuItem));
        QmWindow* w = app->existingWindow(QString::fromLatin1(g.windowClass));
        ASSERT_TRUE(w);
        w->close();
    } else {
        app->rigControl = rigtest::tcpTestRig(tcp, app->windowDirectory());
        ASSERT_TRUE(rigtest::waitUntil([&] { return tcp.connected(); }));
        QByteArray read;
        for (const char* m : g.messages)
            read += QByteArray(m) + QByteArray(1, '\0');
        tcp.send(read);
    }
    ASSERT_TRUE(test::waitFor([&] { return !damagedNotices(platform.messages).isEmpty(); }))
        << "no notice came";
    EXPECT_FALSE(app->existingWindow(QString::fromLatin1(g.windowClass)));

    // Later the user opens it.
    app->dispatchMenu(QString::fromLatin1(g.menuItem));
    EXPECT_TRUE(app->existingWindow(QString::fromLatin1(g.windowClass)));
    ASSERT_TRUE(boxesAskedHaveCome());
    const QStringList told = damagedNotices(platform.messages);
    ASSERT_EQ(told.size(), 1) << platform.messages.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains("\"" + path + "\"")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("copy what can still be read of it elsewhere")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("make room")) << told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowThatTells, DamagedFileNotice, ::testing::ValuesIn(kGoneWindows),
                         [](const ::testing::TestParamInfo<GoneWindow>& info) { return std::string(info.param.name); });

} // namespace
