#pragma once
// The station database update window: downloads the government archive
// all-cdbs-files.zip into the data folder, then one worker unpacks it and
// parses its tables into AM-stations.dat, FM-stations.dat and TV-stations.dat
// (stations/core/FccUpdate.h). A 100 ms timer moves the run's status lines
// and progress into App (messageBuf, dbProcessMax, dbProcessStatus) and from
// there into the list and the bar.
//
// One instance for the application, reached by class name:
//     qm::App()->showWindow("FCCUpdateWindow");
// After a completed update every open window of the classes AMStationsWindow,
// FMStationsWindow and TVStationsWindow gets its LoadFCCFiles() called (a
// public slot or Q_INVOKABLE of that window), front to back, and this window
// closes.
#include "app/ui/QmWindow.h"
#include "base/core/BackgroundLoad.h"
#include "base/core/WorkerStatus.h"
#include "base/net/Services.h"

#include <atomic>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
namespace qm::net {
class FileDownload;
}

// What one update run shares with its worker: the status lines and progress
// it reports and its hold on the shared status. The window moves them into
// App on the GUI thread; a worker that outlives the window or the
// application holds the run alone and touches nothing else, and keeps the
// claim (no other update starts) until it has ended.
struct FccUpdateRun {
    qm::UpdateClaim claim;
    qm::LineQueue lines;
    qm::SharedNumber max;
    qm::SharedNumber value;
};

// The server of the government broadcast-station database.
inline constexpr qm::ServiceKey kFccDatabaseServer{"broadcast-station-database", "https://transition.fcc.gov"};

class FCCUpdateWindow : public QmWindow {
    Q_OBJECT
public:
    FCCUpdateWindow();

    QListWidget* List = nullptr;
    QLabel* LabelStatus = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* PushButtonDownload = nullptr;
    QTimer* Timer1 = nullptr;
    qm::net::FileDownload* URLConnection1 = nullptr;

    // Raised when the worker, its last status line written, has completed the update.
    std::atomic<bool> allDone{false};
    // Visibility of the bar and the label, as the worker leaves it.
    std::atomic<bool> NewProgressVisible{false};

    // The worker was started and its end has not been taken in yet.
    bool working() const { return worker_.running(); }
    // A download (until its end has been handled) or the worker is running.
    bool updating() const { return downloading_ || working(); }

public slots:
    void PushButtonDownload_Action();
    void Timer1_Action();

protected:
    void Event_Open() override;
    void Event_Close() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void headersReceived(long status);
    void downloadFinished(bool ok);
    void startWorker();
    void workerEnded(const QString& failure);
    void takeLines();
    void reloadStationWindows();
    void layoutControls();

    QString dataFolder_;
    bool downloading_ = false;
    // From Download until the run has ended its claim makes the shared
    // lines and bar this window's. A fresh one once the window lets go.
    std::shared_ptr<FccUpdateRun> run_ = std::make_shared<FccUpdateRun>();
    qm::BackgroundLoad worker_;   // stops the worker when the window goes
};

// Registers FCCUpdateWindow with the application (no window kind, no menu item).
void registerStationUpdateWindows();
