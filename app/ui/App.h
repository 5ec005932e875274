#pragma once
// The application object: program-wide state (AppState), the start-up and
// quit sequences, the menu bar and its routing, the registry of window
// classes and their window kinds, and the small services windows share.
#include "base/core/AppState.h"
#include "base/core/CrashReport.h"
#include "base/core/DamagedFile.h"
#include "base/core/UnsavedFiles.h"
#include "base/core/WindowPlacement.h"
#include "app/ui/MenuBar.h"

#include <QApplication>
#include <QColor>
#include <QPointer>
#include <exception>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QPlainTextEdit;
namespace qm::rig {
class WindowDirectory;
}
class QmWindow;
class QPainter;
class QSystemTrayIcon;

class App : public QApplication, public AppState {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // Version data.
    static constexpr int kMajorVersion = 6;
    static constexpr int kMinorVersion = 4;
    static constexpr int kBugVersion = 0;
    static QString shortVersion() { return QStringLiteral("6.4.0"); }
    static QString longVersion() { return QStringLiteral("Quillmere 6.4.0"); }

    // Application events.
    void Event_Open();
    void Event_Close();
    bool Event_UnhandledException(const qm::ErrorInfo& error);
    void Event_EnableMenuItems();

    // Menu bar and routing.
    qm::MenuBar1& menuBar() { return *menuBar_; }
    void dispatchMenu(const QString& itemName);
    void enablePass();
    using MenuHandler = std::function<bool()>;
    void registerMenuHandler(const QString& itemName, MenuHandler handler);
    bool hasMenuHandler(const QString& itemName) const { return handlers_.count(itemName) > 0; }

    // Window classes: each main window class has one shared instance,
    // created and opened on first use.
    using WindowFactory = std::function<QmWindow*()>;
    void registerWindowClass(const QString& className, WindowFactory factory);
    bool hasWindowClass(const QString& className) const { return factories_.count(className) > 0; }
    QmWindow* sharedWindow(const QString& className);     // nullptr when the class is unknown
    QmWindow* existingWindow(const QString& className) const;
    QmWindow* showWindow(const QString& className);       // shared instance, shown and in front
    // A further instance of a class that may be open many times (the graph
    // windows): created, opened and in front; nullptr when the class is unknown.
    QmWindow* newWindow(const QString& className);
    // The program's windows, front (index 0) to back.
    std::vector<QWidget*> windowList();
    // Closes every window of the list, each through its own close handling;
    // without boxesToo the seam's boxes, menus and file dialogs stay.
    void closeAllWindows(bool boxesToo = true);
    QWidget* frontWindow();
    // Shows the VHF packet path map (no menu item; defined with that window).
    bool _WindowsVHFPacketPropagationMap_Action();
    // Window kind table: the class recorded under a kind (empty for none).
    static QString kindClass(int kind);

    // Crash-progress file.
    void CrashedUpdateFile(const QString& step);
    void CrashCheckFileDelete();

    // Preferences.
    void ReadPrefs();
    bool WritePrefs();
    RigPrefs& rigPrefs();

    // Placement and the quit/restore/close commands.
    void SetWindowPosition(int64_t kind, QWidget* window);
    // What a window kind keeps for a window: its frame's left and top, its
    // inside's width and height.
    static qm::ScreenRect storedBounds(const QWidget* window);
    bool _FileQuit_Action();
    bool _FileClose_Action();
    void restoreOpenWindows();
    void windowClosing(QmWindow* window);   // called by a closing window
    void windowClosed(QmWindow* window);    // ... once its close handler has run
    // A quit is under way: the windows' closing is part of it, and it writes
    // what is unsaved and names what it could not write.
    bool quitting() const { return quitPending_; }
    void quitApplication();                 // the Quit item's standard effect

    // Start-up services.
    void SetUTCOffset();
    static int64_t utcOffsetHours(int offsetSeconds);
    void CheckForInternet() { internetAlive = true; }
    // The beacon list and the beacon log (defined with the beacon windows).
    void TryToImportNDBStations();
    void ReadNDBLogs();
    // Rewrites the beacon log file; tells the user and returns false when it
    // cannot be written (the logs stay in memory).
    bool WriteNDBLogs();

    // Files whose last save failed, kept in memory for the next save and Quit.
    qm::UnsavedFiles& unsavedFiles() { return unsaved_; }
    // Kept files found damaged, each copied aside and told once.
    qm::DamagedFiles& damagedFiles() { return damaged_; }

    // Hands the current receiver preferences to the receiver link (the
    // Preferences OK): it opens again only when they changed or it is down.
    void restartReceiverLink();
    // Hands the proxy preferences to the download helpers.
    void applyNetworkSettings();
    // Asks the maker's server for a newer version in the background.
    void CheckForTheLatestVersion();

    // Geography shared by many windows.
    static double GreatCircle(double lat1, double lon1, double lat2, double lon2, double& bearing);
    static void LatLonFromGreatCircle(double distance, double bearing, double lat1, double lon1, double& lat2,
                                      double& lon2);
    static double CalculateSunriseSunset(int year, int month, int day, double latitude, double longitude, bool sunset);
    static double LatitudeBoundsCheck(double latitude);
    static double fmod(double a, double b);
    void DrawMap(QPainter& g, double centerLat, double centerLon, double scale, bool counties, double& offsetX,
                 double& offsetY);
    void AddCountriesListBox(QComboBox* popup);
    void ReadMapFiles();
    // The predicted signal in dB above -157 dBW for one 400-byte parameter
    // block; sets numberHops to the hops of that prediction.
    double MINIMUFCalcValueQ(const QByteArray& block);

    // Receiver messages: remote window commands, then the following windows.
    void GotSdrDxString(const QString& message);
    void GotSdrDxSpectrum(const QString& message);
    void NewRigPacket(const QString& packet);
    static void AppendTextToTextArea(const QString& text, QPlainTextEdit* area);
    // Removes the last character before the area's end marker.
    static void EraseLastTextAreaCharacter(QPlainTextEdit* area);
    qm::rig::WindowDirectory& windowDirectory() { return *windowDirectory_; }

    // Hands the daily-data window's last sunspot number and flux to the
    // current-conditions window, open or not: it reads them when it opens.
    void handOffDailySolarValues(int64_t sunspotNumber, int64_t flux);
    bool hasDailySolarValues() const { return dailySolarValid_; }
    int64_t lastDailySunspotNumber() const { return dailySsn_; }
    int64_t lastDailyFlux() const { return dailyFlux_; }

    // Small services.
    void UpdateDock(const QString& line1, const QString& line2, const QString& line3, const QColor& colour);
    void UpdateDockMBS(const QString& line1, const QString& line2, const QString& line3, const QColor& colour);
    // The tile of the last lines; without a tray it is drawn only when asked for.
    QImage lastDockTile() const;
    // Tests only: how many tiles were drawn.
    int dockTilesDrawn() const { return dockTilesDrawn_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    void WriteDebugMessage(const QString&) {}
    void ShowTimedNotice(const QString& title, const QString& message, double seconds);
    void mShowFile(const QString& path);
    static QString DateToYearMonthDay(const QDateTime& date);
    static QString GetOSInfo();

    // Exceptions: the event loop's and those a worker thread hands back.
    bool notify(QObject* receiver, QEvent* event) override;
    void reportWorkerException(const qm::ErrorInfo& error);

    // Tests only: puts the state back to a freshly created object.
    void resetForTest();

signals:
    void unhandledExceptionShown(const QString& report);
    // restartReceiverLink has run.
    void receiverLinkRestarted();
    // The saved locations were edited: windows with location popups refill them.
    void savedLocationsChanged();
    // A new 10.7 cm solar flux for the open propagation windows.
    void solarFluxPushed(double flux);
    // The daily-data window read a sunspot number (-1: unavailable) and a
    // flux for the current-conditions window.
    void dailySolarValues(int64_t sunspotNumber, int64_t flux);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerAppHandlers();
    void handleCurrentException();
    QString crashReportAddress() const;
    void buildTray();
    bool isLastWindow(QWidget* w);
    // Whether a window with the menu bar is on screen.
    bool anyWindowShown();
    // The start-up up to its first window, which it returns (or nullptr).
    QmWindow* openUpToFirstWindow();
    void recordOpenWindows();
    // Writes the preferences (withPrefs) and every file still unsaved, and
    // names in one box those that could not be written.
    void saveBeforeQuit(bool withPrefs);

    std::unique_ptr<qm::MenuBar1> menuBar_;
    std::map<QString, MenuHandler> handlers_;
    std::map<QString, WindowFactory> factories_;
    std::map<QString, QPointer<QmWindow>> instances_;
    std::vector<QPointer<QWidget>> zOrder_;
    QSystemTrayIcon* tray_ = nullptr;
    struct DockLines {
        QString line1, line2, line3;
        QColor colour;
    };
    DockLines dockLines_;
    mutable QImage lastDockTile_;
    mutable bool dockTileStale_ = false;
    mutable int dockTilesDrawn_ = 0;
    RigPrefs pendingRig_;        // receiver preferences before the receiver link exists
    std::unique_ptr<qm::rig::WindowDirectory> windowDirectory_;
    bool dailySolarValid_ = false;
    int64_t dailySsn_ = -1;
    int64_t dailyFlux_ = -1;
    bool quitting_ = false;
    bool quitPending_ = false;       // a quit's closing and saving are under way
    QPointer<QmWindow> quitAfter_;   // the last window, whose closing quits
    qm::UnsavedFiles unsaved_;
    qm::DamagedFiles damaged_;
    bool closed_ = false;
    bool inExceptionHandler_ = false;
};

namespace qm {
// The one application object (nullptr before it exists).
::App* App();
} // namespace qm
