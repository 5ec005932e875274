#include "FileDownload.h"

#include "base/core/BackgroundLoad.h"
#include "base/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace qm::net {

namespace {

TurnWaitHook turnWaitHook();

// One run at a time writes a file's NAME.part and renames it: a run that
// was cancelled may still be checking its body when the next one for the
// same file starts, and must not find its .part truncated, nor rename the
// next one's half-written .part over the file. Held on workers only.
class PathTurn {
public:
    explicit PathTurn(QString path) : path_(std::move(path))
    {
        std::unique_lock lock(m());
        if (busy().count(path_) != 0) {
            if (const TurnWaitHook hook = turnWaitHook()) {
                lock.unlock();
                hook(path_);
                lock.lock();
            }
        }
        cv().wait(lock, [&] { return busy().count(path_) == 0; });
        busy().insert(path_);
    }
    ~PathTurn()
    {
        {
            std::lock_guard lock(m());
            busy().erase(path_);
        }
        cv().notify_all();
    }
    PathTurn(const PathTurn&) = delete;
    PathTurn& operator=(const PathTurn&) = delete;

private:
    // Never destroyed: a run let go of may end its turn as the program exits.
    struct Turns {
        std::mutex m;
        std::condition_variable cv;
        std::set<QString> busy;
    };
    static Turns& turns()
    {
        static auto* t = new Turns;
        return *t;
    }
    static std::mutex& m() { return turns().m; }
    static std::condition_variable& cv() { return turns().cv; }
    static std::set<QString>& busy() { return turns().busy; }
    QString path_;
};

std::mutex hookMutex;
TurnWaitHook hookForTest;

TurnWaitHook turnWaitHook()
{
    std::lock_guard lock(hookMutex);
    return hookForTest;
}

} // namespace

void setTurnWaitHookForTest(TurnWaitHook hook)
{
    std::lock_guard lock(hookMutex);
    hookForTest = std::move(hook);
}

struct FileDownload::Shared {
    explicit Shared(QObject* target) : box(target) {}
    std::mutex m;
    uint64_t generation = 0;
    std::shared_ptr<TransferHandle> handle;
    std::atomic<bool> running{false};
    bool ok = false;
    bool inPlace = false;
    int64_t code = 0;
    long status = 0;
    QString error;
    PostBox box;
};

FileDownload::FileDownload(QObject* parent) : QObject(parent), s_(std::make_shared<Shared>(this)) {}

FileDownload::~FileDownload()
{
    s_->box.detach();
    cancel();
    // What the transfers wrote (their texts, headers and trace) was made on
    // workers: freed here it would wait for the lock of a worker's heap,
    // which a busy worker holds long.
    qm::releaseInBackground(std::move(s_));
}

void FileDownload::start(const QString& url, const QString& path, ContentCheck check)
{
    cancel();
    url_ = url;
    path_ = path;
    auto h = std::make_shared<TransferHandle>();
    uint64_t gen;
    std::shared_ptr<TransferHandle> before;
    {
        std::lock_guard lock(s_->m);
        gen = ++s_->generation;
        before = std::exchange(s_->handle, h);
        s_->running = true;
    }
    if (before)
        qm::releaseInBackground(std::move(before));
    TransferRequest req = requestFor(url);
    req.keepBody = false;
    const QString part = path + QStringLiteral(".part");
    auto file = std::make_shared<QFile>(part);
    auto writeFailed = std::make_shared<bool>(false);
    req.onData = [file, writeFailed, h](const char* p, size_t n) {
        if (h->cancelRequested())
            return false;
        if (!qm::writeWhole(*file, p, qint64(n))) {
            *writeFailed = true;
            return false;
        }
        return true;
    };
    req.onStatus = [s = s_, gen, self = this](long status) {
        s->box.post([self, s, gen, status] {
            if (s->generation == gen)
                emit self->StatusKnown(status);
        });
    };

    runOnWorker([s = s_, h, req = std::move(req), gen, self = this, url, path, part, file, writeFailed, check] {
        const PathTurn turn(QFileInfo(path).absoluteFilePath());
        bool ok = false;
        bool inPlace = false;
        QString error;
        int64_t code = -1;
        if (h->cancelRequested()) {
            error = QStringLiteral("The download of %1 was cancelled.").arg(url);
        } else if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = QStringLiteral("Could not write the file %1: %2").arg(part, file->errorString());
        } else {
            code = performTransfer(req, *h);
            const long status = h->httpStatus();
            // A flush cut short gives no reason; a second one writes the rest or says why not.
            const bool flushed = !*writeFailed && (file->flush() || file->flush());
            const bool statusOk = status >= 200 && status < 300;
            auto notWritten = [&](const QString& why) {
                return QStringLiteral("Could not write the file %1 (%2), so nothing was replaced.").arg(part, why);
            };
            QString why;
            if (!flushed)
                error = notWritten(file->errorString());
            else if (code != 0)
                error = QStringLiteral("Error downloading %1: %2").arg(url, h->lastErrorMessage());
            else if (!statusOk)
                error = QStringLiteral("Error downloading %1: the server answered %2.").arg(url).arg(status);
            else if (h->cancelRequested())
                error = QStringLiteral("The download of %1 was cancelled.").arg(url);
            else if (check && !check(part, &error)) {
                if (error.isEmpty())
                    error = QStringLiteral("Error downloading %1: the file is not what was expected.").arg(url);
            } else if (!qm::flushToDisk(*file, &why)) {
                // On disk before it takes the old file's place.
                error = notWritten(why);
            } else if (h->cancelRequested()) {
                // Cancelled while its body was checked: the owner has let go.
                error = QStringLiteral("The download of %1 was cancelled.").arg(url);
            } else {
                // One step: a stop at any moment leaves the old file or the new one.
                switch (qm::replaceFile(part, path, &why)) {
                case qm::Replaced::Yes:
                    ok = true;
                    break;
                case qm::Replaced::No:
                    error = QStringLiteral("Could not replace the file %1 (%2).").arg(path, why);
                    break;
                case qm::Replaced::NotSynced:
                    inPlace = true;
                    error = qm::notSyncedMessage(path, why);
                    break;
                }
            }
            file->close();
        }
        // Also when cancelled or let go of: a later run of the file waits
        // for this turn, so the .part is this run's (or a stray one's).
        if (!ok)
            QFile::remove(part);
        {
            std::lock_guard lock(s->m);
            if (s->generation != gen)
                return;
            s->ok = ok;
            s->inPlace = ok || inPlace;
            s->code = code;
            s->status = h->httpStatus();
            s->error = error;
            s->running = false;
        }
        s->box.post([self, s, gen, ok] {
            if (s->generation == gen)
                emit self->Finished(ok);
        });
    });
}

void FileDownload::cancel()
{
    std::lock_guard lock(s_->m);
    if (s_->running && s_->handle)
        s_->handle->cancel();
    ++s_->generation; // whatever was running is never reported
    s_->running = false;
}

bool FileDownload::running() const { return s_->running.load(); }

int64_t FileDownload::receivedBytes() const
{
    std::lock_guard lock(s_->m);
    return s_->handle ? s_->handle->receivedBytes() : 0;
}

int64_t FileDownload::totalBytes() const
{
    std::lock_guard lock(s_->m);
    return s_->handle ? s_->handle->totalBytes() : 0;
}

bool FileDownload::ok() const
{
    std::lock_guard lock(s_->m);
    return s_->ok;
}

bool FileDownload::inPlace() const
{
    std::lock_guard lock(s_->m);
    return s_->inPlace;
}

int64_t FileDownload::curlCode() const
{
    std::lock_guard lock(s_->m);
    return s_->code;
}

long FileDownload::status() const
{
    std::lock_guard lock(s_->m);
    return s_->status;
}

QString FileDownload::errorText() const
{
    std::lock_guard lock(s_->m);
    return s_->error;
}

} // namespace qm::net
