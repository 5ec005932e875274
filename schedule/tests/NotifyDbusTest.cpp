// The reminder notification on a real session bus: the freedesktop
// notification daemon is Debian's dbusmock stand-in, started here and
// recording every Notify call in a log; without it the fallback shows the
// notice. ctest runs it under dbus-run-session (see CMakeLists.txt); run by
// hand without a session bus, the daemon's tests fail saying so, and the
// fallback's holds there too.
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "base/ui/TimedNoticeWindow.h"
#include "schedule/ui/EIBIWIndow.h"
#include "schedule/ui/RemindersWindow.h"
#include "tests/kit/TestServers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitFor;

namespace {

// serviceUp() asks for this name, so it decides both when startDaemon() may go on and when
// stopDaemon() is done.
const QString kService = QStringLiteral("org.freedesktop.Notifications");

// Without a connected bus interface() is null, and a failed query gives a reply whose value() is
// false. Both read as "no service", so the fallback's test can run with no bus at all.
bool serviceUp()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(kService).value();
}

class NotifyDbusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<test::TestRoot>();
        logPath = dir.filePath("notify.log");
        registerScheduleWindows();
    }
    void TearDown() override
    {
        // The daemon goes first: left running, it would still own the name and break the
        // ASSERT_FALSE(serviceUp()) of the fallback's test.
        stopDaemon();
        app->resetForTest();
        // deleteLater() waits for an event loop that no test returns to, so pending deletions are
        // carried out here, while the test root still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Takes away the fixed time from setUtc(), which would otherwise still hold in the next
        // test.
        Clock::setForTest({});
        root.reset();
    }
    // Starts the stand-in daemon; a failure that says why when it cannot.
    ::testing::AssertionResult startDaemon()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            return ::testing::AssertionFailure()
                   << "no session bus (DBUS_SESSION_BUS_ADDRESS is \""
                   << qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString()
                   << "\"): run this test under dbus-run-session, as ctest does";
        mock.setProgram(QStringLiteral(QM_DEBIAN_PYTHON));
        mock.setArguments({"-m", "dbusmock", "--template", "notification_daemon", "-l", logPath});
        // The daemon's own messages go straight to the test's output, so there is no pipe to read
        // and its errors stand beside the failure.
        mock.setProcessChannelMode(QProcess::ForwardedChannels);
        mock.start();
        if (!mock.waitForStarted())
            return ::testing::AssertionFailure() << "cannot start " << QM_DEBIAN_PYTHON;
        // A started process has not yet taken its name on the bus. Watching for an early exit as
        // well ends the wait at once when, say, the Python module is missing.
        waitFor([&] { return serviceUp() || mock.state() == QProcess::NotRunning; });
        if (!serviceUp())
            return ::testing::AssertionFailure() << QM_DEBIAN_PYTHON << " -m dbusmock did not take " << kService.toStdString()
                                                 << " on the session bus (is python3-dbusmock installed?)";
        return ::testing::AssertionSuccess();
    }
    void stopDaemon()
    {
        // Also the way out for a test that never called startDaemon(): a QProcess that was not
        // started is NotRunning.
        if (mock.state() == QProcess::NotRunning)
            return;
        mock.terminate();
        mock.waitForFinished(5000);
        // The process may be gone a moment before the bus drops its name, so this waits for the
        // name too.
        waitFor([] { return !serviceUp(); });
    }
    QString log() const
    {
        // A log file that cannot be opened, as before the daemon has made it, reads as empty text,
        // so polling for "Notify" just goes on.
        QFile f(logPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Time stands still at the given second until the next call; the date is the same for every
    // call, even when a reminder crosses midnight.
    static void setUtc(int h, int m, int s)
    {
        Clock::setForTest([=] { return QDateTime(QDate(2026, 3, 1), QTime(h, m, s), Qt::UTC); });
    }

    ::App* app = nullptr;
    std::unique_ptr<test::TestRoot> root;
    QTemporaryDir dir;
    QString logPath;
    QProcess mock;
};

} // namespace

TEST_F(NotifyDbusTest, OneNotifyNamesTheBroadcastsAndEscapesMarkup)
{
    ASSERT_TRUE(startDaemon());
    setUtc(9, 19, 30);
    auto* r = dynamic_cast<RemindersWindow*>(app->showWindow("RemindersWindow"));
    ASSERT_TRUE(r);
    // Two broadcasts share the start 0930 and must come in one notification; the third, at 0940,
    // must stay out of it.
    r->addReminder("Radio A", "9580", "0930-1000", "", "", "", "", "");
    r->addReminder("Radio B", "6005", "0930-1100", "", "", "", "", "");
    r->addReminder("R<&>B", "7300", "0940-1000", "", "", "", "", "");
    app->prefsAlertRemindTime = 10;
    // The ticks are made by hand, one on each side of the due minute: with a lead of 10, 09:20 +
    // 10 minutes gives the 0930 broadcasts.
    r->Timer1_Action();
    setUtc(9, 20, 0);
    r->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return log().contains("Notify"); }));
    EXPECT_EQ(log().count("Notify"), 1);
    // Each name is followed by a comma and a space, the last one too, so the text ends in ", ".
    EXPECT_TRUE(log().contains("Notify \"Quillmere\" 0 \"\" \"Reminded Transmissions\" \"These transmissions are "
                               "starting at 0930 UTC\nRadio A, Radio B, \" [] {\"sound-name\": \"message-new-instant\"} -1"))
        << log().toStdString();

    // The server takes markup: the name shows as typed.
    setUtc(9, 29, 59);
    r->Timer1_Action();
    setUtc(9, 30, 0);
    r->Timer1_Action();
    // The log still holds the first call, so the wait is for a count of two, not for the word.
    ASSERT_TRUE(waitFor([&] { return log().count("Notify") == 2; }));
    EXPECT_TRUE(log().contains("starting at 0940 UTC\nR&lt;&amp;&gt;B, \"")) << log().toStdString();

    // Lead -1: nothing more.
    app->prefsAlertRemindTime = -1;
    // At 09:40 the third broadcast itself starts, so a lead taken as 0 would show up here as a
    // third Notify.
    setUtc(9, 39, 59);
    r->Timer1_Action();
    setUtc(9, 40, 0);
    r->Timer1_Action();   // a Notify is a call answered before this returns
    EXPECT_EQ(log().count("Notify"), 2);
    r->close();
}

// Also without a session bus at all.
TEST_F(NotifyDbusTest, WithoutTheServiceTheNoticeWindowShowsIt)
{
    // On a desktop session a real notification daemon may own the name; the test then stops here,
    // as the fallback would not be used.
    ASSERT_FALSE(serviceUp());
    // The due minute lies on the day before the broadcast: 23:50 + 20 minutes is 00:10, so the
    // reminder must count across midnight.
    setUtc(23, 49, 30);
    auto* r = dynamic_cast<RemindersWindow*>(app->showWindow("RemindersWindow"));
    ASSERT_TRUE(r);
    r->addReminder("Radio Late", "9580", "0010-0100", "", "", "", "", "");
    app->prefsAlertRemindTime = 20;
    r->Timer1_Action();
    setUtc(23, 50, 0);
    r->Timer1_Action();
    TimedNoticeWindow* notice = nullptr;
    // Nothing hands the notice to the test, so it is looked for among the top-level windows;
    // hidden ones do not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<TimedNoticeWindow*>(w); n && n->isVisible())
            notice = n;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->windowTitle(), "Reminded Transmissions");
    EXPECT_EQ(notice->Label1->text(), "These transmissions are starting at 0010 UTC\nRadio Late, ");
    notice->PushButton1_Action();
    r->close();
}
