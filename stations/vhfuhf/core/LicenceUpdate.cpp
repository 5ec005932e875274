#include "LicenceUpdate.h"

#include "LicenceDatabase.h"
#include "base/core/BackgroundLoad.h"
#include "base/core/ZipUnpack.h"
#include "base/net/FileDownload.h"
#include "stations/core/FccUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qm::vhfuhf {

namespace {
// Loaders started and not yet ended: a second run must not remake the new
// file under a loader that is filling it.
std::atomic<int> loadersAlive{0};

// A loader its run has let go: stopped, and joined on a worker.
struct LeftLoader {
    std::shared_ptr<void> hold;   // the run's hold: goes once the loader has ended
    std::unique_ptr<AddRecordsToDbThreadClass> loader;
    ~LeftLoader()
    {
        loader.reset();
        --loadersAlive;
    }
};
} // namespace

// Kept by the run and by each worker it starts; whoever lets go last ends
// the run's hold on the shared status.
struct LicenceUpdate::Hold {
    std::atomic<bool> muted{false};
    UpdateClaim claim;
    LineQueue* lines = nullptr;
    ~Hold()
    {
        // Lines still queued when the run ends without a window to take them
        // are nobody's: left, the next update's window would show them.
        if (claim.holdsSlot() && lines)
            lines->clear();
    }
};

struct LicenceUpdate::Unpacking {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    bool ok = false;        // read after done
    bool missing = false;   // read after done
};

QString categoryUrl(int index)
{
    return kLicenceArchives.base() + QStringLiteral("/pub/uls/complete/") + QLatin1String(kCategories[size_t(index)].name);
}

QString categoryFolderName(int index)
{
    QString n = QLatin1String(kCategories[size_t(index)].name);
    return n.left(n.size() - 4);
}

QString checkPosition(double lat, double lon, double& radius)
{
    if (!(lat >= -90 && lat <= 90))
        return QStringLiteral("Latitude must lie from -90 to 90.");
    if (!(lon >= -180 && lon <= 180))
        return QStringLiteral("Longitude must lie from -180 to 180.");
    if (!(radius > 0))
        return QStringLiteral("Miles radius must be more than 0.");
    if (radius > 12000)
        radius = 12000;
    return {};
}

LicenceUpdate::LicenceUpdate(const QString& dataFolder, UpdateStatus status, QObject* parent)
    : QObject(parent), dataFolder_(dataFolder), status_(status), hold_(std::make_shared<Hold>())
{
    status_.muted = &hold_->muted;
    hold_->lines = status_.lines;
    Timer1.setInterval(100);
    TimerPollDownload.setInterval(1000);
    timerLoader_.setInterval(200);
    connect(&Timer1, &QTimer::timeout, this, &LicenceUpdate::Timer1_Action);
    connect(&TimerPollDownload, &QTimer::timeout, this, &LicenceUpdate::TimerPollDownload_Action);
    connect(&timerLoader_, &QTimer::timeout, this, &LicenceUpdate::pollLoader);
}

LicenceUpdate::~LicenceUpdate()
{
    // Nobody shows what a worker still says.
    hold_->muted.store(true);
    stopDownloads();
    if (loader_) {
        // The exit wait covers the worker that joins it.
        loader_->cancel();
        auto left = std::make_shared<LeftLoader>();
        left->hold = hold_;
        left->loader = std::move(loader_);
        releaseInBackground(std::move(left));
    }
}

void LicenceUpdate::mute() { hold_->muted.store(true); }

const UpdateClaim& LicenceUpdate::claim() const { return hold_->claim; }

void LicenceUpdate::endClaim(bool dropLines)
{
    if (dropLines && hold_->claim.holdsSlot() && status_.lines)
        status_.lines->clear();
    hold_->claim.release();
}

bool LicenceUpdate::start(const std::array<bool, kCategoryCount>& checked, double lat, double lon, double radius,
                          UpdateClaim claim)
{
    if (state_ != State::Idle || std::find(checked.begin(), checked.end(), true) == checked.end())
        return false;
    hold_->claim = std::move(claim);
    checked_ = checked;
    lat_ = lat;
    lon_ = lon;
    radius_ = radius;
    state_ = State::Downloading;
    downloadFileNumber_ = 0;
    Timer1.start();
    DownloadNextFile();
    return true;
}

void LicenceUpdate::stopDownloads()
{
    Timer1.stop();
    TimerPollDownload.stop();
    // Its worker removes the NAME.part as it ends.
    if (downloadThread && downloadThread->running())
        downloadThread->cancel();
    // It stops at its next piece, on its own.
    if (unpacking_)
        unpacking_->stop.store(true);
}

void LicenceUpdate::fail(const QString& what)
{
    Timer1.stop();
    TimerPollDownload.stop();
    state_ = State::Failed;
    status_.setMax(-999);
    const QString text = (what.isEmpty() ? QStringLiteral("The update ended early") : what)
                         + QStringLiteral("; the old database stays in use.");
    status_.setText(text);
    status_.append(text);
    // Its window takes the last lines while they are still this run's.
    emit failed();
    endClaim(hold_->muted.load());
}

void LicenceUpdate::DownloadNextFile()
{
    const int n = downloadFileNumber_;
    if (n >= kCategoryCount) {
        Timer1.stop();
        allDoneDownloading = true;
        status_.setText(QStringLiteral("Finished downloading files"));
        status_.append(QStringLiteral("Finished downloading files"));
        return;
    }
    const QString url = categoryUrl(n);
    if (!checked_[size_t(n)]) {
        status_.append(QStringLiteral("skip %1 %2").arg(n).arg(url));
        ++downloadFileNumber_;
        okToDownloadNextFile = true;
        return;
    }
    const QString name = QLatin1String(kCategories[size_t(n)].name);
    status_.setText(QStringLiteral("Downloading ") + name);
    status_.setMax(1000000000);
    status_.setValue(0);
    if (!QDir().mkpath(dataFolder_)) {
        status_.append(QStringLiteral("Error setting location for application data"));
        fail();
        return;
    }
    const QString path = QDir(dataFolder_).filePath(name);
    status_.append(url);
    status_.append(QStringLiteral("Download started ") + QDir::toNativeSeparators(path));
    if (!downloadThread) {
        downloadThread = new qm::net::FileDownload(this);
        connect(downloadThread, &qm::net::FileDownload::Finished, this, &LicenceUpdate::downloadFinished);
    }
    state_ = State::Downloading;
    // The archive's directory is at its end: a body cut short has none.
    downloadThread->start(url, path, [name](const QString& part, QString* why) {
        return qm::stations::opensAsZip(part, name, why);
    });
    status_.append(QStringLiteral("Downloading ") + url);
    TimerPollDownload.start();
}

void LicenceUpdate::TimerPollDownload_Action()
{
    if (!downloadThread || !downloadThread->running())
        return;
    const int64_t total = downloadThread->totalBytes();
    const int64_t received = downloadThread->receivedBytes();
    if (total < 1)
        return;
    status_.setMax(double(total) / 1024 / 1024);
    status_.setValue(double(received) / 1024 / 1024);
    status_.append(QStringLiteral("%1 of %2 bytes downloaded").arg(received).arg(total));
}

void LicenceUpdate::downloadFinished(bool ok)
{
    // The transfer ends on its own result (libcurl's code and the server's
    // reply), never on the byte counts meeting.
    TimerPollDownload.stop();
    const int n = downloadFileNumber_;
    const QString name = QLatin1String(kCategories[size_t(n)].name);
    if (!ok) {
        status_.append(QStringLiteral("Download of %1 failed: %2").arg(name, downloadThread->errorText()));
        fail(QStringLiteral("Download of %1 failed").arg(name));
        return;
    }
    const QString path = QDir(dataFolder_).filePath(name);
    status_.append(QStringLiteral("Download complete"));
    status_.append(QStringLiteral("Length %1 bytes").arg(QFileInfo(path).size()));
    status_.setMax(100);
    status_.setValue(0);
    status_.setText(QStringLiteral("Unzipping and parsing file"));
    state_ = State::Unpacking;
    unpacking_ = std::make_shared<Unpacking>();
    // The worker keeps the run's hold, and so the claim, until it has ended.
    runInBackground([u = unpacking_, hold = hold_, status = status_, folder = dataFolder_, n] {
        Thread1_Run(folder, n, status, *u);
    });
}

void LicenceUpdate::Thread1_Run(const QString& dataFolder, int index, const UpdateStatus& status, Unpacking& u)
{
    const QString name = QLatin1String(kCategories[size_t(index)].name);
    const QString archive = QDir(dataFolder).filePath(name);
    const QString folder = QDir(dataFolder).filePath(categoryFolderName(index));
    // Unpacked aside and moved into place whole, so a failed archive leaves
    // the category folder as the last good run left it.
    const QString staging = folder + QStringLiteral(".unpacking");
    QDir(staging).removeRecursively();
    ZipUnpackCallbacks cb;
    cb.line = [&status](const QString& l) { status.append(l); };
    cb.progress = [&status](uint64_t done, uint64_t count) {
        status.setMax(double(count));
        status.setValue(double(done));
    };
    bool ok = false;
    if (!QFileInfo::exists(archive)) {
        u.missing = true;
        status.append(QStringLiteral("Could not open zip file ") + name);
    } else {
        const ZipUnpackResult r = unpackZip(archive, staging, cb, &u.stop);
        if (!r.ok()) {
            status.append(r.message(name));
        } else {
            status.append(QStringLiteral("Finished unzipping"));
            QString error;
            ok = mergeUnpackedFolder(staging, folder, &error);
            if (!ok)
                status.append(error);
        }
    }
    QDir(staging).removeRecursively();
    status.setMax(-999);
    status.setValue(0);
    u.ok = ok;
    u.done.store(true, std::memory_order_release);
}

void LicenceUpdate::Timer1_Action()
{
    if (state_ == State::Unpacking && unpacking_ && unpacking_->done.load(std::memory_order_acquire)) {
        const std::shared_ptr<Unpacking> u = std::exchange(unpacking_, {});
        if (u->missing) {
            emit archiveMissing(QLatin1String(kCategories[size_t(downloadFileNumber_)].name));
        }
        if (!u->ok) {
            fail();
            return;
        }
        state_ = State::Downloading;
        ++downloadFileNumber_;
        okToDownloadNextFile = true;
    }
    if (okToDownloadNextFile) {
        okToDownloadNextFile = false;
        status_.append(QStringLiteral("okToDownloadNextFile"));
        DownloadNextFile();
    }
    if (allDoneDownloading) {
        status_.append(QStringLiteral("allDoneDownloading"));
        allDoneDownloading = false;
        CreateDatabase();
    }
}

void LicenceUpdate::CreateDatabase()
{
    // The new file is made beside the old one, which stays searchable and
    // in place until the loader has filled the new one.
    const QString newPath = QDir(dataFolder_).filePath(kDatabaseName + QStringLiteral(".new"));
    if (loadersAlive.load() > 0) {
        status_.append(QStringLiteral("An earlier update is still loading the database; try again when it has ended."));
        fail();
        return;
    }
    QString error;
    if (!createDatabaseFile(newPath, &error)) {
        status_.append(error);
        fail();
        return;
    }
    state_ = State::Loading;
    loader_ = std::make_unique<AddRecordsToDbThreadClass>(status_);
    loader_->dataFolder = dataFolder_;
    loader_->databaseFile = newPath;
    loader_->installAs = QDir(dataFolder_).filePath(kDatabaseName);
    loader_->myLat = lat_;
    loader_->myLong = lon_;
    loader_->myMilesRadius = radius_;
    for (int i = 0; i < kCategoryCount; ++i) {
        if (checked_[size_t(i)]) {
            loader_->dbToProcess.push_back(categoryFolderName(i));
            loaderFolders_ << categoryFolderName(i);
        }
    }
    ++loadersAlive;
    loader_->start();
    timerLoader_.start();
    emit loaderStarted();
}

void LicenceUpdate::pollLoader()
{
    if (!loaderDone())
        return;
    timerLoader_.stop();
    state_ = State::Done;
    emit loaderEnded();
    endClaim(hold_->muted.load());
}

} // namespace qm::vhfuhf
