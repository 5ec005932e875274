// The reminder notification on a real session bus: the freedesktop
// notification daemon is Debian's dbusmock stand-in, started here and
// recording every Notify call in a log; without it the fallback shows the
// notice. Runs under dbus-run-session (see CMakeLists.txt).
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "base/ui/TimedNoticeWindow.h"
#include "schedule/ui/EIBIWIndow.h"
#include "schedule/ui/RemindersWindow.h"
#include "tests/kit/TestServers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace qm;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

bool serviceUp()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(kService).value();
}

bool waitFor(const std::function<bool()>& pred, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::sendPostedEvents();
        QThread::msleep(20);
    }
    return true;
}

class NotifyDbusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run under dbus-run-session";
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<test::TestRoot>();
        logPath = dir.filePath("notify.log");
        mock.setProgram(QStringLiteral(QM_DEBIAN_PYTHON));
        mock.setArguments({"-m", "dbusmock", "--template", "notification_daemon", "-l", logPath});
        mock.setProcessChannelMode(QProcess::ForwardedChannels);
        mock.start();
        ASSERT_TRUE(mock.waitForStarted());
        ASSERT_TRUE(waitFor(serviceUp));
        registerScheduleWindows();
    }
    void TearDown() override
    {
        stopMock();
        app->resetForTest();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::setForTest({});
        root.reset();
    }
    void stopMock()
    {
        if (mock.state() != QProcess::NotRunning) {
            mock.terminate();
            mock.waitForFinished(5000);
        }
        waitFor([] { return !serviceUp(); });
    }
    QString log() const
    {
        QFile f(logPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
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
    setUtc(9, 19, 30);
    auto* r = dynamic_cast<RemindersWindow*>(app->showWindow("RemindersWindow"));
    ASSERT_TRUE(r);
    r->addReminder("Radio A", "9580", "0930-1000", "", "", "", "", "");
    r->addReminder("Radio B", "6005", "0930-1100", "", "", "", "", "");
    r->addReminder("R<&>B", "7300", "0940-1000", "", "", "", "", "");
    app->prefsAlertRemindTime = 10;
    r->Timer1_Action();
    setUtc(9, 20, 0);
    r->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return log().contains("Notify"); }));
    EXPECT_EQ(log().count("Notify"), 1);
    EXPECT_TRUE(log().contains("Notify \"Quillmere\" 0 \"\" \"Reminded Transmissions\" \"These transmissions are "
                               "starting at 0930 UTC\nRadio A, Radio B, \" [] {\"sound-name\": \"message-new-instant\"} -1"))
        << log().toStdString();

    // The server takes markup: the name shows as typed.
    setUtc(9, 29, 59);
    r->Timer1_Action();
    setUtc(9, 30, 0);
    r->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return log().count("Notify") == 2; }));
    EXPECT_TRUE(log().contains("starting at 0940 UTC\nR&lt;&amp;&gt;B, \"")) << log().toStdString();

    // Lead -1: nothing more.
    app->prefsAlertRemindTime = -1;
    setUtc(9, 39, 59);
    r->Timer1_Action();
    setUtc(9, 40, 0);
    r->Timer1_Action();
    QThread::msleep(200);
    EXPECT_EQ(log().count("Notify"), 2);
    r->close();
}

TEST_F(NotifyDbusTest, WithoutTheServiceTheNoticeWindowShowsIt)
{
    stopMock();
    setUtc(23, 49, 30);
    auto* r = dynamic_cast<RemindersWindow*>(app->showWindow("RemindersWindow"));
    ASSERT_TRUE(r);
    r->addReminder("Radio Late", "9580", "0010-0100", "", "", "", "", "");
    app->prefsAlertRemindTime = 20;
    r->Timer1_Action();
    setUtc(23, 50, 0);
    r->Timer1_Action();
    TimedNoticeWindow* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<TimedNoticeWindow*>(w); n && n->isVisible())
            notice = n;
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->windowTitle(), "Reminded Transmissions");
    EXPECT_EQ(notice->Label1->text(), "These transmissions are starting at 0010 UTC\nRadio Late, ");
    notice->PushButton1_Action();
    r->close();
}
