#include "BackgroundLoad.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <condition_variable>
#include <new>
#include <optional>
#include <thread>

namespace qm {

namespace {

// The threads of runInBackground still running.
struct Workers {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    uint64_t started = 0;
    std::optional<std::chrono::steady_clock::time_point> exitDeadline;
};

Workers& workers()
{
    static Workers* w = new Workers;   // never destroyed: workers may outlive statics
    return *w;
}

// A program that returns from main without waiting waits here, before the
// libraries' exit clean-up runs under a worker.
struct ExitGuard {
    ~ExitGuard() { waitForBackgroundWorkAtExit(3000); }
} g_exitGuard;

} // namespace

void runInBackground(std::function<void()> work)
{
    Workers& w = workers();
    {
        std::lock_guard lock(w.mutex);
        ++w.running;
        ++w.started;
    }
    try {
        std::thread([work = std::move(work)]() mutable {
            work();
            work = nullptr;
            Workers& w = workers();
            std::lock_guard lock(w.mutex);
            --w.running;
            w.ended.notify_all();
        }).detach();
    } catch (...) {
        std::lock_guard lock(w.mutex);
        --w.running;
        --w.started;
        throw;
    }
}

bool waitForBackgroundWork(int timeoutMs)
{
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    return w.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return w.running == 0; });
}

bool waitForBackgroundWorkAtExit(int timeoutMs)
{
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    if (!w.exitDeadline)
        w.exitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return w.ended.wait_until(lock, *w.exitDeadline, [&] { return w.running == 0; });
}

uint64_t backgroundWorkStarted()
{
    Workers& w = workers();
    std::lock_guard lock(w.mutex);
    return w.started;
}

QString failureInWords()
{
    const QString noMemory = QStringLiteral("there is not enough memory");
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            return noMemory;
        } catch (const std::exception& e) {
            return QStringLiteral("an internal error (%1)").arg(QString::fromUtf8(e.what()));
        } catch (...) {
            return QStringLiteral("an unknown internal error");
        }
    } catch (...) {
        // The words themselves could not be made.
        return noMemory;
    }
}

// Lives on the loader's thread and runs the hand-overs there, one per event,
// in the order they were queued.
class BackgroundLoad::Receiver : public QObject {
public:
    explicit Receiver(std::shared_ptr<Link> link) : link_(std::move(link)) {}

protected:
    // The event carries nothing: the step waits in the link.
    void customEvent(QEvent*) override
    {
        std::function<void()> step;
        {
            std::lock_guard lock(link_->mutex);
            if (link_->steps.empty())
                return;
            step = std::move(link_->steps.front());
            link_->steps.pop_front();
        }
        // It may end the loader and this object with it: nothing of them is used after.
        step();
    }

private:
    std::shared_ptr<Link> link_;
};

BackgroundLoad::BackgroundLoad() : link_(std::make_shared<Link>()), receiver_(std::make_unique<Receiver>(link_))
{
    link_->receiver = receiver_.get();
}

BackgroundLoad::~BackgroundLoad()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(link_->mutex);
        link_->receiver = nullptr;
        dropped.swap(link_->steps);
    }
    // Older reads were told when the newest began.
    if (newest_)
        newest_->cancel = true;
    // The events still queued for the receiver go with it.
    receiver_.reset();
    // What the dropped hand-overs carry goes to workers to be freed.
}

std::shared_ptr<BackgroundLoad::Run> BackgroundLoad::begin()
{
    if (newest_)
        newest_->cancel = true;
    newest_ = std::make_shared<Run>();
    return newest_;
}

void BackgroundLoad::stop()
{
    if (newest_)
        newest_->cancel = true;
    newest_.reset();
    done_ = {};
    failed_ = {};
}

void BackgroundLoad::hand(const std::shared_ptr<Link>& link, std::atomic<bool>& posted, std::function<void()> step)
{
    try {
        std::lock_guard lock(link->mutex);
        if (!link->receiver)
            return;
        link->steps.push_back(std::move(step));
        posted = true;
        // Should this fail, the step runs at the next one's event, or goes with the loader.
        QCoreApplication::postEvent(link->receiver, new QEvent(QEvent::User));
    } catch (...) {
        // Not queued: the read's result is freed with step, on this worker.
    }
}

bool BackgroundLoad::take(const std::shared_ptr<Run>& run)
{
    if (run != newest_)
        return false;
    newest_.reset();
    return true;
}

} // namespace qm
