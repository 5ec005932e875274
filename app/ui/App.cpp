#include "App.h"

#include "DockTile.h"
#include "ExceptionStack.h"
#include "base/platform/Platform.h"
#include "QmWindow.h"
#include "base/ui/TimedNoticeWindow.h"
#include "base/core/Clock.h"
#include "base/core/CrashFile.h"
#include "base/core/DamagedFile.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "base/core/WindowPlacement.h"
#include "base/net/Services.h"
#include "base/net/Transfer.h"
#include "app/update/VersionCheck.h"
#include "conditions/current/core/ProductUrls.h"
#include "geo/core/BaseMap.h"
#include "geo/core/CountriesClass.h"
#include "geo/core/GreatCircle.h"
#include "geo/core/MapFiles.h"
#include "geo/model/PropagationBlock.h"
#include "geo/ui/CountryPopup.h"
#include "prefs/core/PrefsFile.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"
#include "radio/ui/TerminalText.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace qm {
::App* App() { return qobject_cast<::App*>(QCoreApplication::instance()); }
} // namespace qm

namespace {

// Window kinds 0..39 and the class each one records.
const char* const kKindClasses[40] = {
    "GridWindow", "IdealPropPathWindow", "GraylineWindow", "PictureWindow", "SolarDataWindow",
    "TextWindow", "CurrentWindow", "GridMapWindow", "AlertWindow", "MufMapWindow",
    "IdealPropPathWindow", "PropTimeWindow", "PropPathWindow", "CurrentWindow", "PacketPropMapWindow",
    "EIBIWIndow", "DLayerWindow", "MUFCalcWindow", "AuroraMapsWindow", "IonosondesWindow",
    "AMStationsWindow", "NDBWindow", "LogBookWindow", "RemindersWindow", "NDBLogsWindow",
    "NDBLogsMapWindow", "JupiterWindow", "SatellliteTrackingWindow", "LogBookMediumwaveWindow", "WindowFccTis",
    "WindowAMBC", "VolmetWindow", "VhfUhfWindow", "FMStationsWindow", "TVStationsWindow",
    "WindowGeospace", "LogBookFmWindow", "WindowNoaaWeatherRadio", "WindowAzimuthal", "AlertsWindow",
};

// What is left of a start-up that an error stopped before its first window,
// where no tray holds the menus: a window with the menu bar, to open windows
// from or to quit. It has no kind, so it is never recorded or reopened.
class StartUpStoppedWindow : public QmWindow {
public:
    StartUpStoppedWindow() : QmWindow(QStringLiteral("StartUpStoppedWindow"), -1, QString())
    {
        setWindowTitle(QStringLiteral("Quillmere"));
        auto* text = new QLabel(QStringLiteral("Quillmere could not finish starting. Choose a window from the Windows "
                                               "menu, or choose Quit from the File menu."),
                                this);
        text->setWordWrap(true);
        text->setMargin(16);
        setCentralWidget(text);
        resize(420, 120);
    }
};

// Windows menu commands that report the command as handled.
const QStringList kWindowCommandsHandled = {
    "WindowsAzimuthalProjectionMap", "WindowsDLayerConditions", "WindowsGeospacePredictions", "WindowsAuroraMaps",
    "WindowsJupiterDecametricPredictions", "WindowsSatelliteTracking", "WindowsSWBCSchedule", "WindowsSWBCReminders",
    "WindowsLogbook", "WindowsAMRadioStations", "WindowsAMBC", "WindowsMediumwaveLogbook", "WindowsTISStations",
    "WindowsVOLMETSTations", "WindowsFMRadioStations", "WindowsFMLogbook", "WindowsTVStations",
    "WindowsVHFUHFFCCDatabase", "WindowsNOAAWeatherRadio", "WindowsMUFCalc", "WindowsIonosondes",
    "WindowsNonDirectionalBeacons", "WindowsNDBBeaconLogs", "WindowsNDBBeaconsLogsMap",
};

bool isTrackedWindow(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isWindow() || qobject_cast<QMenu*>(w))
        return false;
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog;
}

// The receiver dispatch's view of the application's windows.
class AppWindowDirectory : public qm::rig::WindowDirectory {
public:
    explicit AppWindowDirectory(App& app) : app_(app) {}

    int windowCount() override { return int(app_.windowList().size()); }
    QString windowClassAt(int index) override
    {
        auto* w = qobject_cast<QmWindow*>(at(index));
        return w ? w->className() : QString();
    }
    uint64_t windowKeyAt(int index) override
    {
        QWidget* w = at(index);
        if (!w)
            return 0;
        // Kept on the window itself, so it goes with it and a later window
        // at the same address gets another.
        const char* const name = "qmWindowKey";
        QVariant key = w->property(name);
        if (!key.isValid()) {
            key = QVariant::fromValue(++lastKey_);
            w->setProperty(name, key);
        }
        return key.value<uint64_t>();
    }
    qm::rig::ReceiverFollower* receiverFollowerAt(int index) override
    {
        return dynamic_cast<qm::rig::ReceiverFollower*>(at(index));
    }
    qm::rig::SpectrumFollower* spectrumFollowerAt(int index) override
    {
        return dynamic_cast<qm::rig::SpectrumFollower*>(at(index));
    }
    void closeWindowAt(int index) override
    {
        if (QWidget* w = at(index))
            w->close();
    }
    bool showWindow(const QString& windowClass, int windowKind) override
    {
        QmWindow* w = app_.showWindow(windowClass);
        if (!w)
            return false;
        app_.SetWindowPosition(windowKind, w);
        return true;
    }
    void passTo(int index, qm::rig::ReceiverFollower& follower, const QString& message) override
    {
        const qm::KeepWindowWhileRunning keep(at(index));
        follower.SdrDxDataAvailable(message);
    }
    void bringToFront() override
    {
        if (QWidget* w = app_.frontWindow()) {
            w->raise();
            w->activateWindow();
        }
    }

private:
    QWidget* at(int index)
    {
        std::vector<QWidget*> list = app_.windowList();
        return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
    }
    App& app_;
    uint64_t lastKey_ = 0;
};

} // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillmere"));
    setApplicationVersion(shortVersion());
    setQuitOnLastWindowClosed(false);
    setWindowIcon(QIcon(qm::Paths::resourceFile(QStringLiteral("quillmere.png"))));
    // Window layouts give text sizes in 72-dpi points; the default text is 13 of them.
    QFont base = font();
    base.setPixelSize(13);
    setFont(base);
    windowDirectory_ = std::make_unique<AppWindowDirectory>(*this);
    // A menu handler's exception is caught here: thrown on through Qt's own
    // frames it would skip their clean-up (Qt is built without exceptions).
    menuBar_ = std::make_unique<qm::MenuBar1>(this, [this](const QString& name) {
        try {
            dispatchMenu(name);
        } catch (...) {
            handleCurrentException();
        }
    });
    registerAppHandlers();
    installEventFilter(this);
    connect(this, &QApplication::focusChanged, this, [this] { enablePass(); });
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { Event_Close(); });
    buildTray();
    qm::setNotificationFallbacks(
        [this](const QString& title, const QString& text) {
            if (!tray_)
                return false;
            tray_->showMessage(title, text);
            return true;
        },
        [this](const QString& title, const QString& text) { ShowTimedNotice(title, text, 5); });
    enablePass();
}

App::~App()
{
    // Windows still open go while the application they report to is whole:
    // the base class would destroy them after our members, and the focus
    // moving away from them would reach the menus already gone.
    disconnect(this, &QApplication::focusChanged, this, nullptr);
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : topLevelWidgets())
        if (qobject_cast<QmWindow*>(w))
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    // The receiver link reports to the window directory: it goes first.
    rigControl.reset();
}

// ---------------------------------------------------------------- start-up

QmWindow* App::openUpToFirstWindow()
{
    // Until the first window is open, a box would be the program's only
    // window: one the receiver opened and closed under it would be the last,
    // and quit. So the start-up's boxes come once it has returned.
    const qm::WindowOpening beforeFirstWindow;
    CrashedUpdateFile(QStringLiteral("Start"));
    testDnsLookupThread = std::make_shared<DNSLookupThread>();
    testDnsLookupThread->lookupOK = true;
    // The receiver object exists before the preferences fill its settings.
    rigControl = std::make_shared<RigControlClass>();
    rigControl->init();
    qm::rig::connectRigToWindows(*rigControl, *windowDirectory_);
    ReadPrefs();
    applyNetworkSettings();
    CrashedUpdateFile(QStringLiteral("Reading Map FIles"));
    ReadMapFiles();
    CrashedUpdateFile(QStringLiteral("SetWindowURLs"));
    qm::conditions::SetWindowURLs(urlList);
    // Nothing on Linux throttles an idle program's timers.
    CrashedUpdateFile(QStringLiteral("Disabling App Nap"));
    if (QAction* quit = menuBar().item(QStringLiteral("FileQuit")))
        quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    CrashedUpdateFile(QStringLiteral("TryToImportNDBStations"));
    TryToImportNDBStations();
    CrashedUpdateFile(QStringLiteral("ReadNDBLogs"));
    ReadNDBLogs();
    CrashedUpdateFile(QStringLiteral("SetUTCOffset"));
    SetUTCOffset();
    CrashedUpdateFile(QStringLiteral("InitSdrDxInterface"));
    rigControl->InitSdrDxInterface();
    CrashedUpdateFile(QStringLiteral("Countries.ReadCTYDAT"));
    countries = std::make_shared<CountriesClass>();
    countries->ReadCTYDAT();
    const QString countryNotice = countries->workingCopyMessage();
    if (!countryNotice.isEmpty())
        qm::platform().messageBox(countryNotice);
    CrashedUpdateFile(QStringLiteral("CheckForInternet"));
    CheckForInternet();
    CrashedUpdateFile(QStringLiteral("CurrentWindow.show"));
    return showWindow(QStringLiteral("CurrentWindow"));
}

void App::Event_Open()
{
    try {
        // The receiver may close it under the box below.
        const QPointer<QmWindow> current = openUpToFirstWindow();
        if (showSetLocationFlag)
            qm::platform().messageBox(QStringLiteral("Please be sure to set your location in the Preferences"));
        restoreOpenWindows();
        if (current)
            SetWindowPosition(13, current);
        if (!noUpdateCheck) {
            CrashedUpdateFile(QStringLiteral("CheckForTheLatestVersion"));
            CheckForTheLatestVersion();
        }
        lastLogDate = qm::Clock::nowUtc();
        // In front without hiding it first (see SetWindowPosition).
        if (current) {
            current->raise();
            current->activateWindow();
        }
        CrashedUpdateFile(QStringLiteral("Done with App Open"));
    } catch (...) {
        // Nothing retries the steps left. Without a window or a tray the
        // menus, Quit among them, would have nowhere to show; the window
        // comes before the problem's dialog, which then has one too.
        if (!tray_ && !anyWindowShown())
            (new StartUpStoppedWindow)->openWindow();
        handleCurrentException();
    }
}

bool App::anyWindowShown()
{
    for (QWidget* w : windowList())
        if (qobject_cast<QmWindow*>(w) && w->isVisible())
            return true;
    return false;
}

void App::Event_Close()
{
    if (closed_)
        return;
    closed_ = true;
    CrashCheckFileDelete();
}

void App::SetUTCOffset()
{
    UTCoffset = utcOffsetHours(qm::Clock::nowLocal().offsetFromUtc());
}

int64_t App::utcOffsetHours(int offsetSeconds)
{
    return static_cast<int64_t>(std::trunc(offsetSeconds / 3600.0));
}

// ---------------------------------------------------------------- crash file

void App::CrashedUpdateFile(const QString& step) { qm::crash::appendLine(step); }

void App::CrashCheckFileDelete()
{
    if (qm::crash::deleteFile() == qm::crash::DeleteResult::Failed)
        qm::platform().messageBox(QStringLiteral("Cannot delete Quillmere crash info.txt"));
}

// ---------------------------------------------------------------- preferences

RigPrefs& App::rigPrefs()
{
    if (rigControl)
        return *rigControl;
    return pendingRig_;
}

void App::ReadPrefs()
{
    const qm::prefs::PrefsReadResult r = qm::prefs::ReadPrefs(*this, rigPrefs());
    if (r.found && !r.whole)
        qm::platform().messageBox(qm::prefs::damagedPrefsMessage(r));
}

bool App::WritePrefs()
{
    QString error;
    if (qm::prefs::WritePrefs(*this, rigPrefs(), &error))
        return true;
    // They stay in memory, and Quit writes them; a quit under way says what
    // it could not write in its own box.
    if (!quitPending_)
        qm::platform().messageBox(QStringLiteral("Your preferences could not be saved. ") + error
                                  + QStringLiteral(" They are kept, and written again when Quillmere quits."));
    return false;
}

void App::restartReceiverLink()
{
    if (rigControl)
        rigControl->reopenIfChanged();
    emit receiverLinkRestarted();
}

void App::handOffDailySolarValues(int64_t sunspotNumber, int64_t flux)
{
    dailySolarValid_ = true;
    dailySsn_ = sunspotNumber;
    dailyFlux_ = flux;
    emit dailySolarValues(sunspotNumber, flux);
}

void App::GotSdrDxString(const QString& message) { qm::rig::GotSdrDxString(message, *windowDirectory_); }

void App::GotSdrDxSpectrum(const QString& message) { qm::rig::GotSdrDxSpectrum(message, *windowDirectory_); }

void App::NewRigPacket(const QString& packet) { qm::rig::NewRigPacket(packet, *windowDirectory_); }

void App::AppendTextToTextArea(const QString& text, QPlainTextEdit* area) { qm::AppendTextToTextArea(text, area); }

void App::EraseLastTextAreaCharacter(QPlainTextEdit* area) { qm::EraseLastTerminalCharacter(area); }

void App::applyNetworkSettings() { qm::net::setProxy(useProxy, proxyAddress, proxyPort); }

void App::CheckForTheLatestVersion()
{
    qm::update::CheckForTheLatestVersion(*this, {kMajorVersion, kMinorVersion, kBugVersion, shortVersion()},
                                         [this] { WritePrefs(); });
}

// ---------------------------------------------------------------- geography

double App::GreatCircle(double lat1, double lon1, double lat2, double lon2, double& bearing)
{
    return qm::geo::GreatCircle(lat1, lon1, lat2, lon2, bearing);
}

void App::LatLonFromGreatCircle(double distance, double bearing, double lat1, double lon1, double& lat2, double& lon2)
{
    qm::geo::LatLonFromGreatCircle(distance, bearing, lat1, lon1, lat2, lon2);
}

double App::CalculateSunriseSunset(int year, int month, int day, double latitude, double longitude, bool sunset)
{
    return qm::geo::CalculateSunriseSunset(year, month, day, latitude, longitude, sunset);
}

double App::LatitudeBoundsCheck(double latitude) { return qm::geo::LatitudeBoundsCheck(latitude); }

double App::fmod(double a, double b) { return qm::geo::fmod(a, b); }

void App::DrawMap(QPainter& g, double centerLat, double centerLon, double scale, bool counties, double& offsetX,
                  double& offsetY)
{
    qm::geo::DrawMap(g, centerLat, centerLon, scale, counties, offsetX, offsetY, stateLines, countyLines);
}

void App::AddCountriesListBox(QComboBox* popup)
{
    qm::geo::AddCountriesListBox(popup, countries.get(), CountryMenuPrefix);
}

void App::ReadMapFiles() { qm::geo::ReadMapFiles(stateLines, countyLines); }

double App::MINIMUFCalcValueQ(const QByteArray& block) { return ::MINIMUFCalcValueQ(block, numberHops); }

// ---------------------------------------------------------------- windows

void App::registerWindowClass(const QString& className, WindowFactory factory)
{
    factories_[className] = std::move(factory);
}

QmWindow* App::existingWindow(const QString& className) const
{
    auto it = instances_.find(className);
    return it == instances_.end() ? nullptr : it->second.data();
}

QmWindow* App::sharedWindow(const QString& className)
{
    if (QmWindow* w = existingWindow(className))
        return w;
    auto f = factories_.find(className);
    if (f == factories_.end())
        return nullptr;
    QmWindow* w = f->second();
    instances_[className] = w;
    w->openWindow();
    return w;
}

QmWindow* App::showWindow(const QString& className)
{
    QmWindow* w = sharedWindow(className);
    if (!w)
        return nullptr;
    w->show();
    w->raise();
    w->activateWindow();
    // Keep the list's order without waiting for the window system's activation.
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), QPointer<QWidget>(w)), zOrder_.end());
    zOrder_.insert(zOrder_.begin(), w);
    return w;
}

QmWindow* App::newWindow(const QString& className)
{
    auto f = factories_.find(className);
    if (f == factories_.end())
        return nullptr;
    QmWindow* w = f->second();
    w->openWindow();
    w->raise();
    w->activateWindow();
    return w;
}

std::vector<QWidget*> App::windowList()
{
    std::vector<QWidget*> list;
    zOrder_.erase(std::remove_if(zOrder_.begin(), zOrder_.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }),
                  zOrder_.end());
    for (const QPointer<QWidget>& p : zOrder_)
        list.push_back(p.data());
    return list;
}

void App::closeAllWindows(bool boxesToo)
{
    // A close may show a box, under which a receiver command or a timer can
    // close and delete a window further down the list.
    std::vector<QPointer<QWidget>> list;
    for (QWidget* w : windowList())
        if (boxesToo || !qm::isBoxMenuOrFileDialog(w))
            list.emplace_back(w);
    for (const QPointer<QWidget>& w : list)
        if (w)
            w->close();
}

QWidget* App::frontWindow()
{
    std::vector<QWidget*> list = windowList();
    QWidget* active = activeWindow();
    if (active && std::find(list.begin(), list.end(), active) != list.end())
        return active;
    return list.empty() ? nullptr : list.front();
}

QString App::kindClass(int kind)
{
    return kind >= 0 && kind < 40 ? QString::fromLatin1(kKindClasses[kind]) : QString();
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (qobject_cast<QMenu*>(watched)) {
            enablePass();
        } else if (isTrackedWindow(watched)) {
            QPointer<QWidget> w(static_cast<QWidget*>(watched));
            if (std::find(zOrder_.begin(), zOrder_.end(), w) == zOrder_.end())
                zOrder_.insert(zOrder_.begin(), w);
        }
        break;
    case QEvent::WindowActivate:
        if (isTrackedWindow(watched)) {
            QPointer<QWidget> w(static_cast<QWidget*>(watched));
            zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), w), zOrder_.end());
            zOrder_.insert(zOrder_.begin(), w);
            enablePass();
        }
        break;
    case QEvent::Hide:
        // A hidden main window still counts as open; a dialog that went away does not.
        if (isTrackedWindow(watched) && !qobject_cast<QmWindow*>(watched)) {
            QPointer<QWidget> w(static_cast<QWidget*>(watched));
            zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), w), zOrder_.end());
        }
        break;
    default:
        break;
    }
    return QApplication::eventFilter(watched, event);
}

namespace {
qm::ScreenRect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
} // namespace

qm::ScreenRect App::storedBounds(const QWidget* window)
{
    const qm::ScreenRect inside = rectOf(window->geometry());
    return qm::boundsToStore(inside, qm::marginsBetween(inside, rectOf(window->frameGeometry())));
}

void App::SetWindowPosition(int64_t kind, QWidget* window)
{
    if (!window || kind < 0 || kind > AppState::kArrayUpper)
        return;
    if (!window->isVisible()) {
        // The layout's own size first: it tells a fixed window from a
        // resizable one, and nothing resizes the window after the move
        // below (a resize turns the position back into the inside's).
        window->ensurePolished();
        if (QLayout* l = window->layout())
            l->activate();
    }
    std::vector<qm::ScreenRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.push_back(rectOf(s->geometry()));
    const bool resizable = window->minimumSize() != window->maximumSize();
    const qm::Placement p = qm::decidePlacement(kind, windowDisplayPositionX[kind], windowDisplayPositionY[kind],
                                                windowDisplayPositionWidth[kind], windowDisplayPositionHeight[kind],
                                                screens, resizable);
    if (!p.touch)
        return;
    if (p.setLeft) {
        const QRect inside = window->geometry();
        const QRect outer = window->frameGeometry();
        const int64_t frameTop = p.setTop ? p.top : outer.y();
        const int64_t width = p.setWidth ? p.width : inside.width();
        const int64_t height = p.setHeight ? p.height : inside.height();
        const qm::ScreenRect wanted{p.left, frameTop, width, height};
        if (!window->isVisible()) {
            // Not framed yet: a move before the window exists asks the
            // window system to put the frame's corner there.
            if (width != inside.width() || height != inside.height())
                window->resize(int(width), int(height));
            window->move(QPoint(int(p.left), int(frameTop)));
        } else if (!(storedBounds(window) == wanted)) {
            // Framed: place the inside so the frame lands at the saved corner.
            const qm::ScreenRect r = qm::insideForFrame(p.left, frameTop, width, height,
                                                        qm::marginsBetween(rectOf(inside), rectOf(outer)));
            window->setGeometry(int(r.left), int(r.top), int(r.width), int(r.height));
        }
    }
    // Visible and in front. Never hidden and shown again: a quick unmap and
    // map races with the window manager, which may then never map it.
    if (!window->isVisible())
        window->show();
    window->raise();
}

bool App::_FileQuit_Action()
{
    // A quit under way (Quit chosen again in one of its boxes) has recorded
    // the windows, saves, and ends the program itself.
    if (quitPending_)
        return true;
    recordOpenWindows();
    // The windows close before the preferences are written: their close
    // handlers hand over what they keep (rows, zooms, choices).
    quitting_ = true;
    quitPending_ = true;
    closeAllWindows();
    saveBeforeQuit(true);
    // The Quit item's standard effect (quitApplication) follows at once.
    quitPending_ = false;
    return false;
}

void App::recordOpenWindows()
{
    for (int i = 0; i < AppState::kArrayUpper; ++i)
        windowDisplayFlag[i] = false;
    std::vector<QWidget*> list = windowList();
    for (size_t i = 0; i < list.size(); ++i) {
        auto* w = qobject_cast<QmWindow*>(list[i]);
        if (!w)
            continue;
        for (int kind = 0; kind <= 38; ++kind) {
            if (w->className() != QLatin1String(kKindClasses[kind]))
                continue;
            const qm::ScreenRect b = storedBounds(w);
            windowDisplayFlag[kind] = true;
            windowDisplayPositionX[kind] = b.left;
            windowDisplayPositionY[kind] = b.top;
            windowDisplayPositionWidth[kind] = b.width;
            windowDisplayPositionHeight[kind] = b.height;
        }
    }
}

void App::saveBeforeQuit(bool withPrefs)
{
    // What only memory still holds is written once more; what cannot be is
    // named, with where and why, before it goes with the program.
    QStringList lost;
    QString error;
    if (withPrefs && !qm::prefs::WritePrefs(*this, rigPrefs(), &error))
        lost << QStringLiteral("Your preferences, in %1: %2")
                    .arg(QDir::toNativeSeparators(qm::Paths::prefsFolder()), error);
    lost += unsaved_.writeAll();
    unsaved_.clear();
    if (!lost.isEmpty())
        qm::platform().messageBox(QStringLiteral("These could not be saved, and what they held since their last save "
                                                 "is lost as Quillmere quits:\n\n")
                                  + lost.join(QStringLiteral("\n\n")));
}

bool App::_FileClose_Action()
{
    if (QWidget* front = frontWindow())
        front->close();
    return false;
}

void App::restoreOpenWindows()
{
    if (qm::platform().shiftDown())
        return;
    CrashedUpdateFile(QStringLiteral("Showing open windows"));
    for (int kind = 0; kind <= 38; ++kind) {
        if (kind == 1 || kind == 13 || !windowDisplayFlag[kind])
            continue;
        if (QmWindow* w = showWindow(QString::fromLatin1(kKindClasses[kind])))
            SetWindowPosition(kind, w);
    }
}

bool App::isLastWindow(QWidget* w)
{
    for (QWidget* other : windowList()) {
        // A box of the closing window goes with it; a box with no window
        // is answered before the quit.
        const bool ownBox = other->parentWidget() && other->parentWidget()->window() == w;
        if (other != w && other->isVisible() && !ownBox && !qm::isBoxMenuOrFileDialog(other))
            return false;
    }
    return true;
}

void App::windowClosing(QmWindow* window)
{
    // Without a tray to live in, closing the last window quits, recording
    // that window as open. The quit goes on once the window's own close
    // handler has handed over what it keeps (windowClosed).
    if (!quitting_ && !tray_ && isLastWindow(window)) {
        recordOpenWindows();
        quitting_ = true;
        quitPending_ = true;
        quitAfter_ = window;
    }
    // A closed window is gone even before Qt deletes it: asking for its
    // class again builds a new one.
    auto it = instances_.find(window->className());
    if (it != instances_.end() && it->second == window)
        instances_.erase(it);
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), QPointer<QWidget>(window)), zOrder_.end());
}

void App::windowClosed(QmWindow* window)
{
    if (!window || quitAfter_ != window)
        return;
    quitAfter_ = nullptr;
    // A box with no window (a notice of the start-up's) is answered before
    // the quit: closing it would end its loop and let the quit run at once.
    closeAllWindows(false);
    saveBeforeQuit(true);
    // A box still up (one the closing showed) is answered first.
    qm::whenNoWindowIsKept(this, [this] { quitApplication(); });
}

void App::quitApplication()
{
    quitting_ = true;
    quitPending_ = true;
    closeAllWindows();
    // Windows that were still open (opened under a box of the quit's) left
    // their files here.
    saveBeforeQuit(false);
    quitPending_ = false;
    Event_Close();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- menus

void App::registerMenuHandler(const QString& itemName, MenuHandler handler)
{
    handlers_[itemName] = std::move(handler);
}

void App::registerAppHandlers()
{
    for (const qm::MenuDef& menu : qm::menuDefinitions()) {
        for (const qm::MenuItemDef& def : menu.items) {
            if (!def.windowClass)
                continue;
            const QString item = QString::fromLatin1(def.name);
            const QString cls = QString::fromLatin1(def.windowClass);
            const bool result = kWindowCommandsHandled.contains(item);
            registerMenuHandler(item, [this, item, cls, result] {
                QmWindow* w = showWindow(cls);
                if (w && item == QLatin1String("WindowsImages"))
                    SetWindowPosition(3, w);
                return result;
            });
        }
    }
    registerMenuHandler("EditPreferences", [this] {
        showWindow(QStringLiteral("PrefWindow"));
        return false;
    });
    registerMenuHandler("FileQuit", [this] { return _FileQuit_Action(); });
    registerMenuHandler("AppleCheckForLatestVersion",
                        [] { return qm::update::AppleCheckForLatestVersion(shortVersion()); });
    registerMenuHandler("AppleGoToQuillmereWebsite", [] {
        qm::openUrlOrSay(QUrl(qm::update::kProductPage.value()), QStringLiteral("the Quillmere web page"));
        return false;
    });
    registerMenuHandler("FileClose", [this] { return _FileClose_Action(); });
    registerMenuHandler("AppleAboutQuillmere", [] {
        qm::MessageDialog d;
        d.message = QStringLiteral("Quillmere ") + shortVersion();
        d.defaultButton = QStringLiteral("OK");
        qm::platform().showModal(d);
        return true;
    });
    registerMenuHandler("HelpOpenHelp", [] {
        // The viewer opens a fresh copy in the user's own folder, so nothing
        // it does can touch the manual shipped with the program; when the
        // copy cannot be brought up to date there, it opens the shipped
        // manual itself, never an old copy.
        const QString manualPath = qm::Paths::resourceFile(QStringLiteral("Quillmere Docs.pdf"));
        const QString copy = qm::Paths::appSupportFile(QStringLiteral("quillmere-docs.pdf"));
        QString shown = manualPath;
        QString why;
        if (qm::Paths::ensureFolder(qm::Paths::appSupportFolder(), &why)) {
            QByteArray manual;
            if (!qm::readWholeFile(manualPath, manual)) {
                qm::platform().messageBox(
                    QStringLiteral("Could not display help: the manual \"%1\" is missing or cannot be read.")
                        .arg(manualPath));
                return true;
            }
            // Written beside an old copy and renamed over it in one step. A
            // new copy in place whose folder could not be synced still shows.
            QByteArray inPlace;
            if (qm::writeFileAtomically(copy, manual, nullptr, &why)
                || (qm::readWholeFile(copy, inPlace) && inPlace == manual))
                shown = copy;
        }
        const QString notCopied =
            shown == copy ? QString() : QStringLiteral("The manual could not be copied to \"%1\" (%2)").arg(copy, why);
        if (!qm::platform().openUrl(QUrl::fromLocalFile(shown))) {
            qm::platform().messageBox(QStringLiteral("Could not display help") + QStringLiteral(
                                          ". No PDF viewer on this desktop could open the manual; it is:\n")
                                      + shown + (notCopied.isEmpty() ? QString() : QStringLiteral("\n") + notCopied
                                                                                      + QLatin1Char('.')));
            return true;
        }
        if (!notCopied.isEmpty())
            qm::platform().messageBox(notCopied + QStringLiteral(", so the copy shipped with Quillmere is shown."));
        return true;
    });
    registerMenuHandler("HelpOpenDataDirectory", [this] {
        const QString item = qm::platform().shiftDown() ? qm::Paths::prefsFile(QStringLiteral("Quillmere Prefs"))
                                                         : qm::Paths::appDataFolder();
        mShowFile(item);
        return true;
    });
}

namespace {

bool hasTextSelection(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->textCursor().hasSelection();
    return false;
}

bool isTextField(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o);
}

// Ctrl+C in a text field with nothing selected, in a window that copies its
// own content (a map): the window's Copy takes the key, not the field.
bool copyKeyBelongsToWindow(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !isTextField(receiver))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* field = static_cast<QWidget*>(receiver);
    if (!key->matches(QKeySequence::Copy) || hasTextSelection(field))
        return false;
    auto* window = qobject_cast<QmWindow*>(field->window());
    return window && window->menuHandlers().count(QStringLiteral("EditCopy"));
}

} // namespace

void App::dispatchMenu(const QString& itemName)
{
    if (qm::isStandardEditItem(itemName)) {
        QWidget* focus = focusWidget();
        auto* line = qobject_cast<QLineEdit*>(focus);
        auto* text = qobject_cast<QTextEdit*>(focus);
        auto* plain = qobject_cast<QPlainTextEdit*>(focus);
        // Copy without selected text belongs to a window that copies its own
        // content (a map): a text field that merely holds the focus gets nothing.
        const bool selection = hasTextSelection(focus);
        auto* front = qobject_cast<QmWindow*>(frontWindow());
        const bool windowCopies = itemName == QLatin1String("EditCopy") && !selection && front &&
                                  front->menuHandlers().count(itemName);
        const bool noTextField = itemName == QLatin1String("EditCopy") && !line && !text && !plain;
        if (!windowCopies && !noTextField) {
            if (line) {
                if (itemName == QLatin1String("EditUndo")) line->undo();
                else if (itemName == QLatin1String("EditCut")) line->cut();
                else if (itemName == QLatin1String("EditCopy")) line->copy();
                else if (itemName == QLatin1String("EditPaste")) line->paste();
                else if (itemName == QLatin1String("EditClear")) line->del();
                else if (itemName == QLatin1String("EditSelectAll")) line->selectAll();
                return;
            }
            if (text || plain) {
                auto apply = [&](auto* edit) {
                    if (itemName == QLatin1String("EditUndo")) edit->undo();
                    else if (itemName == QLatin1String("EditCut")) edit->cut();
                    else if (itemName == QLatin1String("EditCopy")) edit->copy();
                    else if (itemName == QLatin1String("EditPaste")) edit->paste();
                    else if (itemName == QLatin1String("EditClear")) edit->textCursor().removeSelectedText();
                    else if (itemName == QLatin1String("EditSelectAll")) edit->selectAll();
                };
                text ? apply(text) : apply(plain);
                return;
            }
        }
    }
    if (auto* w = qobject_cast<QmWindow*>(frontWindow())) {
        auto it = w->menuHandlers().find(itemName);
        if (it != w->menuHandlers().end() && it->second())
            return;
    }
    auto it = handlers_.find(itemName);
    const bool handled = it != handlers_.end() && it->second();
    if (itemName == QLatin1String("FileQuit") && !handled)
        quitApplication();
}

void App::enablePass()
{
    QWidget* front = frontWindow();
    auto* win = qobject_cast<QmWindow*>(front);
    QWidget* focus = focusWidget();
    auto* line = qobject_cast<QLineEdit*>(focus);
    auto* text = qobject_cast<QTextEdit*>(focus);
    auto* plain = qobject_cast<QPlainTextEdit*>(focus);

    for (QAction* a : menuBar().items()) {
        const QString name = a->objectName();
        bool on = win && win->menuHandlers().count(name);
        if (!on && hasMenuHandler(name)) {
            on = true;
            // Window commands wait until their window class exists.
            for (const qm::MenuDef& menu : qm::menuDefinitions())
                for (const qm::MenuItemDef& def : menu.items)
                    if (def.windowClass && name == QLatin1String(def.name))
                        on = hasWindowClass(QString::fromLatin1(def.windowClass));
            if (name == QLatin1String("EditPreferences"))
                on = hasWindowClass(QStringLiteral("PrefWindow"));
        }
        if (!on && qm::isStandardEditItem(name)) {
            if (line) {
                const bool sel = line->hasSelectedText();
                const bool ro = line->isReadOnly();
                if (name == QLatin1String("EditUndo")) on = line->isUndoAvailable();
                else if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear")) on = sel && !ro;
                else if (name == QLatin1String("EditCopy")) on = sel;
                else if (name == QLatin1String("EditPaste")) on = !ro;
                else if (name == QLatin1String("EditSelectAll")) on = !line->text().isEmpty();
            } else if (text || plain) {
                const bool sel = text ? text->textCursor().hasSelection() : plain->textCursor().hasSelection();
                const bool ro = text ? text->isReadOnly() : plain->isReadOnly();
                const bool undo = text ? text->document()->isUndoAvailable() : plain->document()->isUndoAvailable();
                const bool empty = text ? text->document()->isEmpty() : plain->document()->isEmpty();
                if (name == QLatin1String("EditUndo")) on = undo && !ro;
                else if (name == QLatin1String("EditCut") || name == QLatin1String("EditClear")) on = sel && !ro;
                else if (name == QLatin1String("EditCopy")) on = sel;
                else if (name == QLatin1String("EditPaste")) on = !ro;
                else if (name == QLatin1String("EditSelectAll")) on = !empty;
            }
        }
        a->setEnabled(on);
    }
    if (win)
        win->Event_EnableMenuItems();
    Event_EnableMenuItems();
}

void App::Event_EnableMenuItems()
{
    if (QAction* close = menuBar().item(QStringLiteral("FileClose")))
        close->setEnabled(true);
}

// ---------------------------------------------------------------- exceptions

bool App::notify(QObject* receiver, QEvent* event)
{
    if (copyKeyBelongsToWindow(receiver, event)) {
        event->ignore();   // not taken by the field: the menu's shortcut runs
        return false;
    }
    // The receiver's window runs code until this returns: a box shown under
    // it holds that window.
    const qm::EventDelivery delivery(receiver);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

void App::handleCurrentException()
{
    const qm::ErrorInfo info = qm::describeCurrentException();
    // Its dialog cannot run inside a window's opening: it comes once that
    // has returned.
    if (qm::insideWindowOpening()) {
        reportWorkerException(info);
        return;
    }
    Event_UnhandledException(info);
}

void App::reportWorkerException(const qm::ErrorInfo& error)
{
    QMetaObject::invokeMethod(this, [this, error] { Event_UnhandledException(error); }, Qt::QueuedConnection);
}

QString App::crashReportAddress() const
{
    static constexpr qm::ServiceKey kCrashReportMail{"crash-report-mail", "crashreports@quillmere.net"};
    return kCrashReportMail.value();
}

bool App::Event_UnhandledException(const qm::ErrorInfo& error)
{
    if (inExceptionHandler_)
        return false;
    inExceptionHandler_ = true;
    bool handled = false;
    try {
        const QString body = qm::composeCrashReport(shortVersion(), GetOSInfo(), error);
        emit unhandledExceptionShown(body);
        qm::MessageDialog d;
        d.title = QStringLiteral("Quillmere  has encountered a problem");
        d.message = QStringLiteral(
            "Quillmere  has encountered a problem.  To help us find the problem, please send a crash report, ALONG "
            "WITH DETAILED INFORMATION ABOUT THE CRASH - How you were using the program, any other error messages or "
            "odd behavior you notice. The more detailed the information you include, the better the chance we can find "
            "and fix the bug. You can also continue running the program without sending a crash report, or quit.");
        d.defaultButton = QStringLiteral("Send Report");
        d.cancelButton = QStringLiteral("Quit");
        d.alternateButton = QStringLiteral("Continue");
        switch (qm::platform().showModal(d)) {
        case qm::DialogResult::Default:
            qm::platform().openUrl(QUrl(qm::crashReportMailto(crashReportAddress(),
                                                               QStringLiteral("Quillmere Crash Report"), body),
                                        QUrl::StrictMode));
            handled = true;
            break;
        case qm::DialogResult::Cancel:
            quitting_ = true;
            QCoreApplication::exit(0);
            handled = true;
            break;
        case qm::DialogResult::Alternate:
        case qm::DialogResult::WindowClosed:   // has no window
            handled = true;
            break;
        }
    } catch (...) {
        handled = false;
    }
    inExceptionHandler_ = false;
    return handled;
}

// ---------------------------------------------------------------- small services

void App::buildTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    tray_ = new QSystemTrayIcon(this);
    auto* menu = new QMenu();
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    for (const qm::MenuDef& def : qm::menuDefinitions()) {
        if (QLatin1String(def.name) != QLatin1String("WindowsMenu"))
            continue;
        for (const qm::MenuItemDef& item : def.items) {
            if (!*item.name)
                menu->addSeparator();
            else
                menu->addAction(menuBar().item(QString::fromLatin1(item.name)));
        }
    }
    menu->addSeparator();
    menu->addAction(menuBar().item(QStringLiteral("FileQuit")));
    tray_->setContextMenu(menu);
    tray_->setIcon(windowIcon());
    tray_->setToolTip(QStringLiteral("Quillmere"));
    tray_->show();
}

void App::UpdateDock(const QString& line1, const QString& line2, const QString& line3, const QColor& colour)
{
    UpdateDockMBS(line1, line2, line3, colour);
}

void App::UpdateDockMBS(const QString& line1, const QString& line2, const QString& line3, const QColor& colour)
{
    // Without a tray nothing shows the tile; drawing it anyway would cost
    // an idle program CPU every few seconds.
    dockLines_ = {line1, line2, line3, colour};
    dockTileStale_ = true;
    if (tray_) {
        tray_->setIcon(QIcon(QPixmap::fromImage(lastDockTile())));
        tray_->setToolTip(line1 + QLatin1Char('\n') + line2 + QLatin1Char('\n') + line3);
    }
}

QImage App::lastDockTile() const
{
    if (dockTileStale_) {
        lastDockTile_ = qm::renderDockTile(dockLines_.line1, dockLines_.line2, dockLines_.line3, dockLines_.colour);
        dockTileStale_ = false;
        ++dockTilesDrawn_;
    }
    return lastDockTile_;
}

void App::ShowTimedNotice(const QString& title, const QString& message, double seconds)
{
    auto* w = new TimedNoticeWindow();
    w->init(title, message, seconds);
}

void App::mShowFile(const QString& path) { qm::revealFileOrSay(path); }

QString App::DateToYearMonthDay(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QDate d = date.date();
    return qm::yearMonthDay(d.year(), d.month(), d.day());
}

QString App::GetOSInfo() { return qm::osInfoText(); }

void App::resetForTest()
{
    // Calls an earlier test queued (a quit after its last window closed)
    // must not run inside the next test's event loop.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    for (QWidget* w : windowList())
        delete w;
    zOrder_.clear();
    instances_.clear();
    factories_.clear();
    rigControl.reset();
    static_cast<AppState&>(*this) = AppState();
    pendingRig_ = RigPrefs();
    quitting_ = false;
    quitPending_ = false;
    quitAfter_ = nullptr;
    unsaved_.clear();
    damaged_.clear();
    closed_ = false;
    dailySolarValid_ = false;
    dailySsn_ = dailyFlux_ = -1;
    if (QAction* quit = menuBar().item(QStringLiteral("FileQuit")))
        quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
}
