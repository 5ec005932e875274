#include "base/core/CrashFile.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/net/Services.h"
#include "app/ui/App.h"
#include "app/ui/DockTile.h"
#include "base/ui/ElidedLabel.h"
#include "app/ui/ExceptionStack.h"
#include "app/ui/QmWindow.h"
#include "base/ui/TimedNoticeWindow.h"
#include "geo/core/CountriesClass.h"
#include "prefs/core/PrefsFile.h"
#include "radio/core/RigDispatch.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

using namespace qm;
using qm::test::waitFor;

namespace {

// A stand-in grayline window that records what the receiver reports.
class FollowingWindow : public QmWindow, public qm::rig::ReceiverFollower {
public:
    FollowingWindow() : QmWindow("GraylineWindow", 2, "GraylineWindow open") {}
    void SdrDxDataAvailable(const QString& message) override { received << message; }
    QStringList received;
};

// A stand-in main window with the crash line and kind of a real class.
class FakeWindow : public QmWindow {
public:
    FakeWindow(const QString& cls, int kind, const QString& line) : QmWindow(cls, kind, line) { resize(300, 200); }
};

// What a window kind keeps of a window: its frame's corner, its inside's size.
QRect kept(const QWidget* w) { return QRect(w->pos(), w->size()); }

QStringList crashLines()
{
    QFile f(crash::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        Paths::setTestRoot(dir.path());
        // The version query goes to a closed local port, never out.
        QDir().mkpath(Paths::appDataFolder());
        QFile conf(services::filePath());
        conf.open(QIODevice::WriteOnly);
        conf.write("version-server = http://127.0.0.1:9\n");
        conf.close();
        services::reload();
        registerFake("CurrentWindow", 6, "current window open");
    }
    void TearDown() override
    {
        app->resetForTest();
        Paths::setTestRoot({});
        services::reload();
    }
    void registerFake(const QString& cls, int kind, const QString& line)
    {
        app->registerWindowClass(cls, [cls, kind, line] { return new FakeWindow(cls, kind, line); });
    }
    void writePrefs(const std::function<void(AppState&)>& edit)
    {
        AppState s;
        RigPrefs rig;
        prefs::applyFirstRunDefaults(s, rig);
        edit(s);
        ASSERT_TRUE(prefs::WritePrefs(s, rig));
    }

    QTemporaryDir dir;
    FakePlatform platform;
    ::App* app = nullptr;
};

} // namespace

TEST_F(AppTest, FirstStartWritesStepsAsksForLocationAndQuitDeletesTheFile)
{
    app->Event_Open();
    const QStringList expected = {
        "Start", "Reading Map FIles", "SetWindowURLs", "Disabling App Nap", "TryToImportNDBStations", "ReadNDBLogs",
        "SetUTCOffset", "InitSdrDxInterface", "Countries.ReadCTYDAT", "CheckForInternet", "CurrentWindow.show",
        "current window open", "Showing open windows", "CheckForTheLatestVersion", "Done with App Open",
    };
    EXPECT_EQ(crashLines(), expected);
    EXPECT_EQ(platform.messages, QStringList{"Please be sure to set your location in the Preferences"});
    EXPECT_TRUE(app->internetAlive);
    ASSERT_TRUE(app->testDnsLookupThread);
    EXPECT_TRUE(app->testDnsLookupThread->lookupOK);
    EXPECT_EQ(app->menuBar().item("FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_LE(std::abs(app->lastLogDate.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(app->lastLogDate.timeSpec(), Qt::UTC);

    app->dispatchMenu("FileQuit");
    EXPECT_TRUE(QFile::exists(Paths::prefsFile("Quillmere Prefs")));
    EXPECT_FALSE(QFile::exists(crash::filePath()));
}

TEST_F(AppTest, StartAfterKilledRunAppendsToOldLines)
{
    crash::appendLine("Start");
    crash::appendLine("Reading Map FIles");
    writePrefs([](AppState& s) { s.noUpdateCheck = true; });
    platform.shift = true;
    app->Event_Open();
    const QStringList lines = crashLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Start", "Reading Map FIles", "Start"}));
    EXPECT_FALSE(lines.contains("Showing open windows"));      // Shift held
    EXPECT_FALSE(lines.contains("CheckForTheLatestVersion"));  // update check off
    EXPECT_EQ(lines.last(), QStringLiteral("Done with App Open"));
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(AppTest, DamagedPreferencesAreCopiedAsideAndTheUserIsToldOnce)
{
    writePrefs([](AppState& s) { s.callsign = QStringLiteral("DL1ABC"); });
    const QString path = Paths::prefsFile("Quillmere Prefs");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(100));
    f.close();
    app->Event_Open();
    // Said once the first window is open.
    ASSERT_TRUE(waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1) << platform.messages.join('\n').toStdString();
    EXPECT_TRUE(platform.messages[0].contains(path + ".damaged")) << platform.messages[0].toStdString();
    app->dispatchMenu("FileQuit");
    // The quit wrote a new file; the damaged one survives beside it.
    QFile copy(path + ".damaged");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), 100);
    EXPECT_GT(QFileInfo(path).size(), 100);
}

// A data folder the country file's copy cannot be written to: start-up says
// once which folder and what it costs, and goes on to open its windows.
TEST_F(AppTest, AnUnwritableDataFolderIsSaidOnceAndTheStartGoesOn)
{
    writePrefs([](AppState& s) { s.noUpdateCheck = true; });
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* why;
    } cases[] = {
        {"a folder in the copy's place", [] { QDir().mkpath(CountriesClass::workingCopyPath()); },
         "Is a directory"},
        {"a file in the data folder's place",
         [] {
             QDir(Paths::appDataFolder()).removeRecursively();
             QFile f(Paths::appDataFolder());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "Not a directory"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        app->resetForTest();
        registerFake("CurrentWindow", 6, "current window open");
        platform.messages.clear();
        platform.dialogs.clear();
        k.arrange();
        app->Event_Open();
        ASSERT_TRUE(waitFor([&] { return !platform.messages.isEmpty(); }));
        EXPECT_TRUE(platform.dialogs.empty()) << "the problem dialog came up";
        ASSERT_EQ(platform.messages.size(), 1) << platform.messages.join('\n').toStdString();
        EXPECT_TRUE(platform.messages[0].contains(Paths::appDataFolder())) << platform.messages[0].toStdString();
        EXPECT_TRUE(platform.messages[0].contains(k.why)) << platform.messages[0].toStdString();
        ASSERT_TRUE(app->countries);
        EXPECT_GT(app->countries->numCountries, 300);   // the shipped list
        EXPECT_TRUE(app->existingWindow("CurrentWindow"));
        EXPECT_EQ(crashLines().last(), QStringLiteral("Done with App Open"));
    }
}

// What a window hands to the preferences as it closes is in the file Quit writes.
TEST_F(AppTest, QuitKeepsWhatClosingWindowsHandOver)
{
    class Keeper : public QmWindow {
    public:
        Keeper() : QmWindow(QStringLiteral("GridWindow"), 0, QStringLiteral("GridWindow open")) {}
    protected:
        void Event_Close() override { qm::App()->myMilesRadius = 321; }
    };
    app->registerWindowClass("GridWindow", [] { return new Keeper; });
    app->Event_Open();
    ASSERT_TRUE(app->showWindow("GridWindow"));
    app->dispatchMenu("FileQuit");
    AppState read;
    RigPrefs rig;
    prefs::ReadPrefs(read, rig);
    EXPECT_EQ(read.myMilesRadius, 321);
    EXPECT_TRUE(read.windowDisplayFlag[0]);   // still recorded as open at the quit
}

TEST_F(AppTest, WindowsReopenAtTheirKindsAndBoundsUnlessShiftIsHeld)
{
    registerFake("GridWindow", 0, "GridWindow open");
    registerFake("IdealPropPathWindow", 10, "IdealPropPathWindow open");
    writePrefs([](AppState& s) {
        s.windowDisplayFlag[0] = true;
        s.windowDisplayFlag[1] = true;
        s.windowDisplayFlag[10] = true;
        s.windowDisplayPositionX[0] = 120;
        s.windowDisplayPositionY[0] = 140;
        s.windowDisplayPositionWidth[0] = 400;
        s.windowDisplayPositionHeight[0] = 300;
        s.windowDisplayPositionX[10] = 60;
        s.windowDisplayPositionY[10] = 80;
        s.windowDisplayPositionWidth[10] = 500;
        s.windowDisplayPositionHeight[10] = 350;
    });
    app->Event_Open();
    QmWindow* grid = app->existingWindow("GridWindow");
    QmWindow* ideal = app->existingWindow("IdealPropPathWindow");
    ASSERT_TRUE(grid && ideal);
    EXPECT_EQ(kept(grid), QRect(120, 140, 400, 300));
    EXPECT_EQ(kept(ideal), QRect(60, 80, 500, 350));
    EXPECT_EQ(crashLines().count("IdealPropPathWindow open"), 1);   // kind 1 opens nothing more

    // Quit records the kinds each open window belongs to.
    ideal->move(70, 90);
    ideal->resize(510, 360);
    app->dispatchMenu("FileQuit");
    AppState read;
    RigPrefs rig;
    prefs::ReadPrefs(read, rig);
    EXPECT_TRUE(read.windowDisplayFlag[0] && read.windowDisplayFlag[1] && read.windowDisplayFlag[10]);
    EXPECT_TRUE(read.windowDisplayFlag[6] && read.windowDisplayFlag[13]);
    EXPECT_EQ(read.windowDisplayPositionX[1], 70);
    EXPECT_EQ(read.windowDisplayPositionX[10], 70);
    EXPECT_EQ(read.windowDisplayPositionHeight[1], 360);
    EXPECT_FALSE(read.windowDisplayFlag[39]);

    // Next start with Shift held: nothing reopens.
    app->resetForTest();
    registerFake("CurrentWindow", 6, "current window open");
    registerFake("GridWindow", 0, "GridWindow open");
    platform.shift = true;
    app->Event_Open();
    EXPECT_EQ(app->existingWindow("GridWindow"), nullptr);
    EXPECT_NE(app->existingWindow("CurrentWindow"), nullptr);
}

namespace {
// Counts what each window went through: a window hidden again after being
// shown is unmapped and mapped again, which a window manager may lose.
class ShowRecorder : public QObject {
public:
    struct Record {
        int shows = 0;
        int hides = 0;
        QRect firstShown;
    };
    std::map<QString, Record> records;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QmWindow*>(o);
        if (w && e->type() == QEvent::Show) {
            Record& r = records[w->className()];
            if (r.shows++ == 0)
                r.firstShown = kept(w);
        } else if (w && e->type() == QEvent::Hide) {
            ++records[w->className()].hides;
        }
        return false;
    }
};
} // namespace

// Every window a start-up opens or restores is shown once, already at its
// saved bounds, never hidden and shown again, and ends up visible.
TEST_F(AppTest, RestoredWindowsAreShownOnceAtTheirBoundsAndStayVisible)
{
    registerFake("GridWindow", 0, "GridWindow open");
    registerFake("GridMapWindow", 7, "GridMapWindow open");
    registerFake("PropTimeWindow", 11, "PropTimeWindow open");
    const std::map<int, QRect> saved = {{0, QRect(120, 140, 400, 300)}, {6, QRect(10, 0, 530, 520)},
                                        {7, QRect(700, 39, 600, 400)}, {11, QRect(300, 500, 620, 410)},
                                        {13, QRect(10, 0, 530, 520)}};
    writePrefs([&](AppState& s) {
        for (const auto& [kind, r] : saved) {
            s.windowDisplayFlag[kind] = true;
            s.windowDisplayPositionX[kind] = r.x();
            s.windowDisplayPositionY[kind] = r.y();
            s.windowDisplayPositionWidth[kind] = r.width();
            s.windowDisplayPositionHeight[kind] = r.height();
        }
    });
    ShowRecorder recorder;
    app->installEventFilter(&recorder);
    app->Event_Open();
    app->removeEventFilter(&recorder);
    const std::map<QString, int> kinds = {
        {"CurrentWindow", 6}, {"GridWindow", 0}, {"GridMapWindow", 7}, {"PropTimeWindow", 11}};
    for (const auto& [cls, kind] : kinds) {
        QmWindow* w = app->existingWindow(cls);
        ASSERT_TRUE(w) << cls.toStdString();
        EXPECT_TRUE(w->isVisible()) << cls.toStdString();
        const ShowRecorder::Record& r = recorder.records[cls];
        EXPECT_EQ(r.shows, 1) << cls.toStdString();
        EXPECT_EQ(r.hides, 0) << cls.toStdString();
        EXPECT_EQ(r.firstShown, saved.at(kind)) << cls.toStdString();
        EXPECT_EQ(kept(w), saved.at(kind)) << cls.toStdString();
        // The offscreen platform draws a frame too: the inside lies within it.
        EXPECT_TRUE(w->frameGeometry().contains(w->geometry())) << cls.toStdString();
    }
}

// A resizable window cannot be shrunk until its controls overlap.
TEST_F(AppTest, ResizableWindowsKeepRoomForTheirControls)
{
    app->registerWindowClass("AlertsWindow", [] {
        auto* w = new FakeWindow("AlertsWindow", 39, QString());
        auto* c = new QWidget(w);
        auto* v = new QVBoxLayout(c);
        auto* a = new QLineEdit(c);
        a->setObjectName("a");
        auto* b = new QPushButton(QStringLiteral("A button with a long caption"), c);
        b->setObjectName("b");
        v->addWidget(a);
        v->addWidget(b);
        w->setCentralWidget(c);
        return w;
    });
    QmWindow* w = app->showWindow("AlertsWindow");
    ASSERT_TRUE(w);
    w->resize(10, 10);
    EXPECT_GE(w->width(), w->minimumSizeHint().width());
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
    auto* a = w->findChild<QLineEdit*>("a");
    auto* b = w->findChild<QPushButton*>("b");
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(a->geometry().intersects(b->geometry()));
    EXPECT_GE(b->width(), b->minimumSizeHint().width());
}

// A status text wider than its label is cut with an ellipsis, the whole text
// kept as the tooltip.
TEST(ElidedLabel, CutsWithAnEllipsis)
{
    qm::ElidedLabel label(QStringLiteral("Could not load: 45 Day AP Forecast, Advisory Outlook, GEOALERT. Their "
                                         "earlier text is kept."));
    label.resize(120, 20);
    EXPECT_TRUE(label.shownText().endsWith(QStringLiteral("…"))) << label.shownText().toStdString();
    EXPECT_LT(label.minimumSizeHint().width(), 40);
    label.resize(2000, 20);
    EXPECT_EQ(label.shownText(), label.text());
}

TEST_F(AppTest, ClosingAWindowStoresItsBoundsAndCommandsBringTheSameWindow)
{
    registerFake("GridWindow", 0, "GridWindow open");
    app->dispatchMenu("WindowsGrid");
    QmWindow* grid = app->existingWindow("GridWindow");
    ASSERT_TRUE(grid);
    app->dispatchMenu("WindowsGrid");
    EXPECT_EQ(app->existingWindow("GridWindow"), grid);
    EXPECT_EQ(crashLines().count("GridWindow open"), 1);

    grid->setGeometry(33, 44, 555, 333);   // the inside; the frame's corner is kept
    const QPoint corner = grid->frameGeometry().topLeft();
    app->dispatchMenu("FileClose");
    ASSERT_TRUE(waitFor([&] { return app->existingWindow("GridWindow") == nullptr; }));
    EXPECT_EQ(app->windowDisplayPositionX[0], corner.x());
    EXPECT_EQ(app->windowDisplayPositionY[0], corner.y());
    EXPECT_EQ(app->windowDisplayPositionHeight[0], 333);
    EXPECT_EQ(app->existingWindow("GridWindow"), nullptr);
}

TEST_F(AppTest, MenuBarItemsAndEnabling)
{
    MenuBar1& bar = app->menuBar();
    EXPECT_EQ(bar.items().size(), 3u + 13u + 36u + 6u);
    struct Item { const char* name; const char* caption; const char* shortcut; };
    const Item items[] = {
        {"FileClose", "Close", "Ctrl+W"}, {"FileQuit", "Quit", "Ctrl+F4"}, {"EditSelectAll", "Select All...", "Ctrl+A"},
        {"EditShowAllLogs", "Show All Logs", "Ctrl+A"}, {"EditMoveOnNowToTop", "Move Transmissions On Now To Top", "Ctrl+T"},
        {"WindowsTISStations", "Travelers' Information Stations", ""}, {"EditPreferences", "Preferences...", "Ctrl+,"},
        {"AppleCheckForLatestVersion", "Check For Latest Version...", ""},
    };
    for (const Item& i : items) {
        QAction* a = bar.item(i.name);
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(i.shortcut)));
    }

    registerFake("GridWindow", 0, "GridWindow open");
    app->enablePass();
    EXPECT_TRUE(bar.item("FileClose")->isEnabled());
    EXPECT_TRUE(bar.item("FileQuit")->isEnabled());
    EXPECT_TRUE(bar.item("HelpOpenDataDirectory")->isEnabled());
    EXPECT_TRUE(bar.item("WindowsGrid")->isEnabled());
    EXPECT_FALSE(bar.item("WindowsGrayline")->isEnabled());   // its window is not built
    for (const char* edit : {"EditUndo", "EditCopy", "EditCopyImage", "EditNewLogging", "EditShowAllLogs"})
        EXPECT_FALSE(bar.item(edit)->isEnabled()) << edit;
}

TEST_F(AppTest, FrontWindowHandlerComesFirst)
{
    int windowCalls = 0;
    app->registerWindowClass("GraylineWindow", [&windowCalls] {
        auto* w = new FakeWindow("GraylineWindow", 2, "GraylineWindow open");
        w->registerMenuHandler("EditCopyImage", [&windowCalls] { ++windowCalls; return true; });
        return w;
    });
    app->showWindow("GraylineWindow");
    app->enablePass();
    EXPECT_TRUE(app->menuBar().item("EditCopyImage")->isEnabled());
    app->dispatchMenu("EditCopyImage");
    EXPECT_EQ(windowCalls, 1);

    // A focused text field takes the standard editing items.
    auto* field = new QLineEdit("hello", app->existingWindow("GraylineWindow"));
    field->show();
    field->setFocus();
    field->selectAll();
    if (app->focusWidget() == field) {
        app->dispatchMenu("EditCut");
        EXPECT_TRUE(field->text().isEmpty());
    }
}

// Exported, so the crash report can name it.
[[gnu::noinline]] void throwBoom();
void throwBoom() { throw std::runtime_error("boom & done"); }

TEST_F(AppTest, ExceptionInAMenuHandlerShowsTheDialogAndMailsTheReport)
{
    app->registerWindowClass("GraylineWindow", [] {
        auto* w = new FakeWindow("GraylineWindow", 2, "GraylineWindow open");
        w->registerMenuHandler("EditCopyImage", [] { throwBoom(); return true; });
        return w;
    });
    app->showWindow("GraylineWindow");
    app->enablePass();
    QTimer::singleShot(0, [this] { app->menuBar().item("EditCopyImage")->trigger(); });
    ASSERT_TRUE(waitFor([&] { return !platform.dialogs.empty(); }));

    ASSERT_EQ(platform.dialogs.size(), 1u);
    const MessageDialog& d = platform.dialogs[0];
    EXPECT_EQ(d.title, QStringLiteral("Quillmere  has encountered a problem"));
    EXPECT_EQ(d.icon, DialogIcon::None);
    EXPECT_TRUE(d.message.startsWith(QStringLiteral("Quillmere  has encountered a problem.  To help us")));
    EXPECT_EQ(d.defaultButton, QStringLiteral("Send Report"));
    EXPECT_EQ(d.cancelButton, QStringLiteral("Quit"));
    EXPECT_EQ(d.alternateButton, QStringLiteral("Continue"));

    ASSERT_EQ(platform.openedUrls.size(), 1u);
    const QUrl mail = platform.openedUrls[0];
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    QUrlQuery q(mail.query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("Quillmere Crash Report"));
    const QString body = q.queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(QStringLiteral("Version: 6.4.0\nOperating System: Linux ")));
    EXPECT_TRUE(body.contains(QStringLiteral("Exception 0 std::runtime_error: boom & done\n\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("throwBoom"))) << body.toStdString();
}

TEST_F(AppTest, WorkerThreadExceptionReachesTheDialog)
{
    platform.dialogAnswers.push_back(DialogResult::Alternate);
    std::thread worker([this] {
        try {
            throwBoom();
        } catch (...) {
            app->reportWorkerException(describeCurrentException());
        }
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return !platform.dialogs.empty(); }));
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_TRUE(platform.openedUrls.empty());   // "Continue" sends nothing
}

// An exception an event handler throws during a window's opening: its dialog
// (whose loop cannot run there) comes once the opening has returned.
TEST_F(AppTest, AnExceptionInAWindowsOpeningShowsItsDialogOnceTheOpeningHasReturned)
{
    class Thrower : public QObject {
    public:
        bool event(QEvent*) override { throwBoom(); return true; }
    };
    platform.dialogAnswers.push_back(DialogResult::Alternate);
    Thrower thrower;
    {
        const WindowOpening opening;
        QEvent e(QEvent::User);
        app->notify(&thrower, &e);
        EXPECT_TRUE(platform.dialogs.empty()) << "the dialog ran inside the opening";
    }
    ASSERT_TRUE(waitFor([&] { return !platform.dialogs.empty(); }));
    EXPECT_EQ(platform.dialogs[0].title, QStringLiteral("Quillmere  has encountered a problem"));
}

// An error in the start-up before its first window, answered Continue: the
// steps left are not retried, and without a tray a window with the menu bar
// is left to quit from. Its Quit ends the program with the preferences
// written, and so does closing it, the last window.
TEST_F(AppTest, AStartUpStoppedBeforeItsFirstWindowLeavesAWindowToQuitFrom)
{
    ASSERT_EQ(app->trayIcon(), nullptr);   // the offscreen platform has no tray
    class FailingOpening : public QmWindow {
    public:
        FailingOpening() : QmWindow("CurrentWindow", 6, "current window open") {}
    protected:
        void Event_Open() override { throwBoom(); }
    };
    const struct {
        const char* name;
        App::WindowFactory factory;
        bool byClosing;
    } cases[] = {
        {"the first window cannot be made", []() -> QmWindow* { throwBoom(); return nullptr; }, false},
        {"the first window's opening throws", [] { return new FailingOpening; }, false},
        {"closed as the last window", []() -> QmWindow* { throwBoom(); return nullptr; }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        app->resetForTest();
        app->registerWindowClass("CurrentWindow", k.factory);
        platform.dialogs.clear();
        platform.dialogAnswers = {DialogResult::Alternate};   // Continue
        QFile::remove(Paths::prefsFile("Quillmere Prefs"));
        app->Event_Open();
        ASSERT_TRUE(waitFor([&] { return !platform.dialogs.empty(); }));
        EXPECT_EQ(platform.dialogs[0].title, QStringLiteral("Quillmere  has encountered a problem"));
        EXPECT_FALSE(crashLines().contains("Showing open windows"));   // nothing retried
        EXPECT_FALSE(crashLines().contains("Done with App Open"));
        delete app->existingWindow("CurrentWindow");   // what a failed opening left, never shown

        std::vector<QmWindow*> shown;
        for (QWidget* w : app->windowList())
            if (auto* q = qobject_cast<QmWindow*>(w); q && q->isVisible())
                shown.push_back(q);
        ASSERT_EQ(shown.size(), 1u);
        QMenuBar* bar = shown[0]->menuBar();
        ASSERT_TRUE(bar);
        QAction* quit = app->menuBar().item("FileQuit");
        bool quitOnBar = false;
        for (QAction* menu : bar->actions())
            if (menu->menu() && menu->menu()->actions().contains(quit))
                quitOnBar = true;
        EXPECT_TRUE(quitOnBar);
        EXPECT_TRUE(quit->isEnabled());

        const QPointer<QmWindow> left = shown[0];
        if (k.byClosing)
            left->close();
        else
            quit->trigger();
        ASSERT_TRUE(waitFor([&] { return !QFile::exists(crash::filePath()); }));   // the program's close ran
        EXPECT_TRUE(QFile::exists(Paths::prefsFile("Quillmere Prefs")));
        EXPECT_TRUE(left.isNull() || !left->isVisible());
        delete left.data();   // its deferred delete waits for the outermost loop, which tests never run
        AppState read;
        RigPrefs rig;
        prefs::ReadPrefs(read, rig);
        EXPECT_FALSE(read.windowDisplayFlag[6]);   // that window is not one to reopen
    }
}

TEST_F(AppTest, AboutHelpAndDataFolderCommands)
{
    app->dispatchMenu("AppleAboutQuillmere");
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_EQ(platform.dialogs[0].message, QStringLiteral("Quillmere 6.4.0"));
    EXPECT_TRUE(platform.dialogs[0].cancelButton.isEmpty() && platform.dialogs[0].alternateButton.isEmpty());

    QDir(Paths::appDataFolder()).removeRecursively();
    app->dispatchMenu("HelpOpenDataDirectory");
    platform.shift = true;
    app->dispatchMenu("HelpOpenDataDirectory");
    EXPECT_EQ(platform.revealed, (QStringList{Paths::appDataFolder(), Paths::prefsFile("Quillmere Prefs")}));
    EXPECT_FALSE(QFile::exists(Paths::appDataFolder()));   // revealing creates nothing

    QTemporaryDir res;
    Paths::setTestResources(res.path());
    QFile manual(res.filePath("Quillmere Docs.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4 manual");
    manual.close();
    app->dispatchMenu("HelpOpenHelp");
    QFile copy(Paths::appSupportFile("quillmere-docs.pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 manual"));
    EXPECT_EQ(platform.openedUrls.back(), QUrl::fromLocalFile(copy.fileName()));
    EXPECT_TRUE(platform.messages.isEmpty());

    // Without a program to open a page, a manual or a folder, each command
    // says so and shows what to open by hand.
    platform.openUrlResult = false;
    platform.revealResult = false;
    app->dispatchMenu("HelpOpenHelp");
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Could not display help")));
    EXPECT_TRUE(platform.messages[0].contains(copy.fileName())) << platform.messages[0].toStdString();
    Paths::setTestResources({});

    app->dispatchMenu("AppleGoToQuillmereWebsite");
    ASSERT_EQ(platform.messages.size(), 2);
    EXPECT_TRUE(platform.messages[1].contains(platform.openedUrls.back().toString()))
        << platform.messages[1].toStdString();
    EXPECT_TRUE(platform.openedUrls.back().path().endsWith("/software/quillmere.html"));

    app->dispatchMenu("AppleCheckForLatestVersion");
    ASSERT_EQ(platform.messages.size(), 3);
    EXPECT_TRUE(platform.messages[2].contains(platform.openedUrls.back().toString()))
        << platform.messages[2].toStdString();

    platform.shift = false;
    app->dispatchMenu("HelpOpenDataDirectory");
    ASSERT_EQ(platform.messages.size(), 4);
    EXPECT_TRUE(platform.messages[3].contains(Paths::appDataFolder())) << platform.messages[3].toStdString();
}

// Open Help shows a copy of the manual only when the copy is the shipped
// manual itself: an old copy that cannot be replaced (a read-only folder, a
// full disk, something else in its place) is never shown. The shipped manual
// is shown instead, and a box says why the copy could not be made.
TEST_F(AppTest, HelpShowsAFreshCopyOrTheShippedManualAndSaysWhy)
{
    QTemporaryDir res;
    Paths::setTestResources(res.path());
    const QString manual = res.filePath("Quillmere Docs.pdf");
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 manual");
    file.close();
    const QString folder = Paths::appSupportFolder();
    const QString copy = Paths::appSupportFile("quillmere-docs.pdf");
    const auto oldCopy = [&] {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.3 the manual of an earlier version");
    };
    struct Case {
        const char* name;
        std::function<void()> help;
        const char* why;   // nullptr: the fresh copy is shown, without a box
    };
    const Case cases[] = {
        {"a file where the folder should be",
         [&] {
             QDir(folder).removeRecursively();
             QFile blocker(folder);
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             blocker.close();
             app->dispatchMenu("HelpOpenHelp");
             QFile::remove(folder);
         },
         "Not a directory"},
        {"a full disk",
         [&] {
             test::FullDisk disk;
             ASSERT_TRUE(disk.ok());
             app->dispatchMenu("HelpOpenHelp");
         },
         "File too large"},
        {"a full disk and an old copy",
         [&] {
             oldCopy();
             test::FullDisk disk;
             ASSERT_TRUE(disk.ok());
             app->dispatchMenu("HelpOpenHelp");
         },
         "File too large"},
        {"a read-only folder and an old copy",
         [&] {
             oldCopy();
             test::ReadOnlyFolder readOnly(folder);
             if (!readOnly.ok())
                 GTEST_SKIP() << "no way to make a folder unwritable here";
             app->dispatchMenu("HelpOpenHelp");
         },
         ::geteuid() == 0 ? "Operation not permitted" : "Permission denied"},
        {"a folder in the copy's place",
         [&] {
             ASSERT_TRUE(QDir().mkpath(copy + "/inside"));
             app->dispatchMenu("HelpOpenHelp");
             QDir(copy).removeRecursively();
         },
         "directory"},
        {"a writable folder and an old copy",
         [&] {
             oldCopy();
             app->dispatchMenu("HelpOpenHelp");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.openedUrls.clear();
        QDir().mkpath(folder);
        QFile::remove(copy);
        c.help();
        if (::testing::Test::IsSkipped())
            continue;
        // The file the viewer got, and what it holds.
        ASSERT_EQ(platform.openedUrls.size(), 1u);
        const QString shown = platform.openedUrls[0].toLocalFile();
        QByteArray bytes;
        EXPECT_TRUE(readWholeFile(shown, bytes));
        EXPECT_EQ(bytes, QByteArray("%PDF-1.4 manual"));
        EXPECT_EQ(shown, c.why ? manual : copy);
        EXPECT_EQ(platform.messages.size(), c.why ? 1 : 0) << platform.messages.join('\n').toStdString();
        if (c.why && !platform.messages.isEmpty()) {
            EXPECT_TRUE(platform.messages[0].contains(copy)) << platform.messages[0].toStdString();
            EXPECT_TRUE(platform.messages[0].contains(c.why)) << platform.messages[0].toStdString();
        }
    }
    // Without a PDF viewer the box names the shipped manual to open by hand,
    // and still says why there is no copy.
    platform.messages.clear();
    platform.openUrlResult = false;
    cases[2].help();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Could not display help")) << platform.messages[0].toStdString();
    EXPECT_TRUE(platform.messages[0].contains(manual)) << platform.messages[0].toStdString();
    EXPECT_TRUE(platform.messages[0].contains(cases[2].why)) << platform.messages[0].toStdString();
    Paths::setTestResources({});
}

TEST_F(AppTest, ClosingTheLastWindowWithoutATrayQuitsAndRecordsIt)
{
    ASSERT_EQ(app->trayIcon(), nullptr);   // the offscreen platform has no tray
    registerFake("GridWindow", 0, "GridWindow open");
    QmWindow* grid = app->showWindow("GridWindow");
    grid->move(50, 60);
    grid->resize(320, 240);
    grid->close();
    AppState read;
    RigPrefs rig;
    EXPECT_TRUE(waitFor([&] {
        prefs::ReadPrefs(read, rig);
        return read.windowDisplayFlag[0];
    }));
    EXPECT_EQ(read.windowDisplayPositionX[0], 50);
}

TEST_F(AppTest, SmallServices)
{
    EXPECT_EQ(App::utcOffsetHours(19800), 5);
    EXPECT_EQ(App::utcOffsetHours(-12600), -3);
    EXPECT_EQ(App::utcOffsetHours(-18000), -5);
    EXPECT_EQ(App::utcOffsetHours(0), 0);

    EXPECT_EQ(App::DateToYearMonthDay(QDateTime(QDate(999, 12, 31), QTime(1, 0))), QStringLiteral("0999-12-31"));
    EXPECT_EQ(App::DateToYearMonthDay(QDateTime(QDate(10000, 1, 1), QTime(1, 0))), QStringLiteral("10000-01-01"));
    EXPECT_EQ(App::DateToYearMonthDay(QDateTime(QDate(2023, 11, 5), QTime(1, 0))), QStringLiteral("2023-11-05"));
    EXPECT_EQ(App::DateToYearMonthDay(QDateTime()), QString());

    app->UpdateDock("Solar", "Flux", "151", QColor(75, 255, 75));
    EXPECT_EQ(app->lastDockTile().size(), QSize(128, 128));
    EXPECT_EQ(app->lastDockTile().pixelColor(10, 120), QColor(75, 255, 75));

    app->ShowTimedNotice("Updated", "first", 0.05);
    app->ShowTimedNotice("Updated", "second", 5);
    auto notices = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TimedNoticeWindow*>(w) && w->isVisible()) ++n;
        return n;
    };
    EXPECT_EQ(notices(), 2);
    EXPECT_TRUE(waitFor([&] { return notices() == 1; }));   // the first one's time ran out
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TimedNoticeWindow*>(w)) t->PushButton1_Action();
    EXPECT_TRUE(waitFor([&] { return notices() == 0; }));
}

// Current Conditions hands a tile every 6 s; without a tray nothing is
// drawn, yet the tile asked for is the one of the last lines.
TEST_F(AppTest, DockTileIsDrawnOnlyForATray)
{
    ASSERT_EQ(app->trayIcon(), nullptr);
    const int drawn = app->dockTilesDrawn();
    for (int i = 0; i < 10; ++i)
        app->UpdateDock("K", "Index", QString::number(i), QColor(255, 255, 55));
    EXPECT_EQ(app->dockTilesDrawn(), drawn);
    EXPECT_EQ(app->lastDockTile(), qm::renderDockTile("K", "Index", "9", QColor(255, 255, 55)));
}

TEST_F(AppTest, ReceiverMessagesOpenCloseAndReachFollowingWindows)
{
    app->registerWindowClass("GraylineWindow", [] { return new FollowingWindow; });
    app->NewRigPacket("openwindow:grayline");
    auto* grayline = dynamic_cast<FollowingWindow*>(app->existingWindow("GraylineWindow"));
    ASSERT_TRUE(grayline);
    EXPECT_EQ(crashLines().count("GraylineWindow open"), 1);

    app->NewRigPacket("freq:00007200000|mode:AM");
    EXPECT_EQ(grayline->received.last(), QStringLiteral("freq:00007200000|mode:AM"));

    app->NewRigPacket("closewindow:grayline");
    EXPECT_EQ(app->existingWindow("GraylineWindow"), nullptr);
}

namespace {
// A follower whose handling of a message shows a box of another window's.
class AskingFollower : public QmWindow, public qm::rig::ReceiverFollower {
public:
    AskingFollower() : QmWindow("NDBWindow", 21, QString()) { resize(100, 50); }
    void SdrDxDataAvailable(const QString& message) override
    {
        if (!message.startsWith("freq"))
            return;
        if (QmWindow* other = qm::App()->existingWindow("KeeperWindow"))
            qm::platform().messageBox("Frequency: out of range", other);
        wentUnderBox = isHidden();
        handled = true;
    }
    bool wentUnderBox = false;
    bool handled = false;
};
} // namespace

// A follower's code runs on after a box it reached: the follower, closed by
// the receiver under that box, stays until its code is done.
TEST_F(AppTest, AFollowerClosedUnderAnotherWindowsBoxOutlivesItsCode)
{
    app->registerWindowClass("NDBWindow", [] { return new AskingFollower; });
    app->registerWindowClass("KeeperWindow", [] { return new FakeWindow("KeeperWindow", -1, QString()); });
    app->showWindow("KeeperWindow");
    QPointer<AskingFollower> f = dynamic_cast<AskingFollower*>(app->showWindow("NDBWindow"));
    ASSERT_TRUE(f);
    platform.whileBoxUp = [&] { app->NewRigPacket("closewindow:ndb"); };
    app->NewRigPacket("freq:00000300000");
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->handled);
    EXPECT_TRUE(f->wentUnderBox);
    EXPECT_TRUE(waitFor([&] { return f.isNull(); }));
}

namespace {
constexpr const char* kExitChild = "QM_APP_EXIT_CHILD";
}

// Run in a child process only: leaves a window open, with the focus in a
// field, for the application object's destruction at the end of main.
TEST(AppExitChild, LeavesAWindowOpen)
{
    if (qEnvironmentVariableIsEmpty(kExitChild))
        GTEST_SKIP() << "run by AppExit only";
    auto* w = new FakeWindow("ExitWindow", -1, QString());
    auto* field = new QLineEdit(w);
    w->setCentralWidget(field);
    w->show();
    w->activateWindow();
    field->setFocus();
    qm::test::runEventsFor(50);
}

TEST(AppExit, AWindowStillOpenWhenTheProgramEndsDoesNotCrashIt)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kExitChild, "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AppExitChild.*"});
    ASSERT_TRUE(child.waitForFinished(qm::test::kWaitMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0);
}
