#pragma once
// The licence update run: for each category in turn, skipped when not
// checked, else its archive is downloaded by FTP into the data folder and
// unpacked into the category folder; after the last category the new
// database file is made and the loader started on the checked folders. A
// failed download or unpacking ends the run with a line naming it and keeps
// the old database. Lives on the GUI thread; reports through UpdateStatus.
#include "LicenceLoader.h"
#include "base/core/WorkerStatus.h"
#include "base/net/Services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <memory>

namespace qm::net {
class FileDownload;
}

namespace qm::vhfuhf {

inline constexpr ServiceKey kLicenceArchives{"licence-archives", "ftp://wireless.fcc.gov"};

constexpr int kCategoryCount = 8;
struct LicenceCategory {
    const char* text;   // check box caption
    const char* name;   // archive file name
};
inline constexpr std::array<LicenceCategory, kCategoryCount> kCategories{{
    {"Broadcast Auxillary", "l_LMbcast.zip"},
    {"BRS & EBS", "l_mdsitfs.zip"},
    {"Land Mobile Private", "l_LMpriv.zip"},
    {"Land Mobile Commercial", "l_LMcomm.zip"},
    {"Paging", "l_paging.zip"},
    {"Maritime Coast & Aviation Ground", "l_coast.zip"},
    {"Market Based Services", "l_market.zip"},
    {"Microwave", "l_micro.zip"},
}};
// ftp://HOST/pub/uls/complete/NAME, the host from services.conf.
QString categoryUrl(int index);
// The category folder: the archive name without ".zip".
QString categoryFolderName(int index);

// Why the position fields cannot start a run: a sentence naming the field,
// or empty when they can. The radius is then at most 12000.
QString checkPosition(double lat, double lon, double& radius);

class LicenceUpdate : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Downloading, Unpacking, Loading, Done, Failed };

    LicenceUpdate(const QString& dataFolder, UpdateStatus status, QObject* parent = nullptr);
    // Stops transfer, unpacking and loader, and waits for none of them: a
    // worker still running ends on its own, saying nothing, and keeps the
    // claim (no other update starts under its files) until it has ended.
    ~LicenceUpdate() override;

    // Starts the run (once per object), holding `claim` on the shared status
    // until the run has ended: failed() and loaderEnded() come while it
    // still holds, so that its window takes the last lines as its own. With
    // no category checked it starts nothing and returns false: a run that
    // asks for nothing must not empty the database.
    bool start(const std::array<bool, kCategoryCount>& checked, double lat, double lon, double radius,
               UpdateClaim claim = {});
    // Stops the transfer (its NAME.part goes) and tells the unpacking to
    // stop; a loader that runs goes on.
    void stopDownloads();
    // From now on the run reports nothing: its window has closed.
    void mute();
    const UpdateClaim& claim() const;

    State state() const { return state_; }
    bool loaderDone() const { return loader_ && loader_->doneCreatingDatabase.load(std::memory_order_acquire); }
    bool loaderSucceeded() const { return loaderDone() && loader_->succeeded(); }
    // The folders handed to the loader (empty before it starts).
    QStringList loaderFolders() const { return loaderFolders_; }
    int downloadFileNumber() const { return downloadFileNumber_; }

signals:
    // The run ended before the loader: the status lines say why.
    void failed();
    // An archive that should have been there is not: the window tells the user.
    void archiveMissing(const QString& name);
    // The loader has been started on the new file.
    void loaderStarted();
    // The loader has ended (loaderSucceeded() says how).
    void loaderEnded();

private:
    void DownloadNextFile();
    void Timer1_Action();
    void TimerPollDownload_Action();
    void downloadFinished(bool ok);
    struct Unpacking;
    // The unpacking worker: it touches only what it is given.
    static void Thread1_Run(const QString& dataFolder, int index, const UpdateStatus& status, Unpacking& u);
    void CreateDatabase();
    // Ends the run; the status text names what failed (`what`), else says it ended early.
    void fail(const QString& what = {});
    void pollLoader();
    // Lets the shared status go; dropLines: what is still queued goes too.
    void endClaim(bool dropLines);

    QString dataFolder_;
    UpdateStatus status_;
    std::array<bool, kCategoryCount> checked_{};
    double lat_ = 0, lon_ = 0, radius_ = 0;
    State state_ = State::Idle;
    int downloadFileNumber_ = 0;
    bool okToDownloadNextFile = false;
    bool allDoneDownloading = false;
    QTimer Timer1;
    QTimer TimerPollDownload;
    QTimer timerLoader_;
    // The claim and the mute flag, shared with the workers, which may outlive the run.
    struct Hold;
    std::shared_ptr<Hold> hold_;
    qm::net::FileDownload* downloadThread = nullptr;
    std::shared_ptr<Unpacking> unpacking_;   // of the archive being unpacked
    std::unique_ptr<AddRecordsToDbThreadClass> loader_;
    QStringList loaderFolders_;
};

} // namespace qm::vhfuhf
