#include "BackgroundLoad.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace qm {

namespace {

// The work of runInBackground not ended yet, queued or running.
struct Workers {
    std::mutex mutex;   // for the waits on ended
    std::condition_variable ended;
    std::atomic<int> running{0};
    std::atomic<uint64_t> started{0};
    std::optional<std::chrono::steady_clock::time_point> exitDeadline;
};

Workers& workers()
{
    static Workers* w = new Workers;   // never destroyed: workers may outlive statics
    return *w;
}

void workEnded()
{
    Workers& w = workers();
    if (w.running.fetch_sub(1) == 1) {
        // A wait that saw work running is asleep by now, or sees none.
        { std::lock_guard lock(w.mutex); }
        w.ended.notify_all();
    }
}

using Work = std::unique_ptr<std::function<void()>>;

void runWork(Work work)
{
    (*work)();
    work.reset();
    workEnded();
}

// Starts the threads of runInBackground. Starting a thread maps its stack,
// which waits for whatever else maps or unmaps memory just then (a worker
// letting go of a large list): that wait is this thread's, not the caller's.
struct Starter {
    std::once_flag once;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Work> queue;

    void loop()
    {
        for (;;) {
            std::vector<Work> works;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return !queue.empty(); });
                works.swap(queue);
            }
            for (Work& work : works) {
                std::function<void()>* own = work.get();
                try {
                    std::thread([own] { runWork(Work(own)); }).detach();
                    (void)work.release();
                } catch (...) {
                    // No thread: the work runs here, after those before it have started.
                    runWork(std::move(work));
                }
            }
        }
    }
};

Starter& starter()
{
    static Starter* s = new Starter;   // never destroyed, as its thread is never joined
    return *s;
}

// A program that returns from main without waiting waits here, before the
// libraries' exit clean-up runs under a worker.
struct ExitGuard {
    ~ExitGuard() { waitForBackgroundWorkAtExit(3000); }
} g_exitGuard;

} // namespace

void runInBackground(std::function<void()> work)
{
    Starter& s = starter();
    // Throws, and the caller keeps its work, when no thread can start.
    std::call_once(s.once, [&s] { std::thread([&s] { s.loop(); }).detach(); });
    Work own = std::make_unique<std::function<void()>>(std::move(work));
    Workers& w = workers();
    w.running.fetch_add(1);
    w.started.fetch_add(1);
    try {
        std::lock_guard lock(s.mutex);
        s.queue.push_back(std::move(own));
    } catch (...) {
        w.started.fetch_sub(1);
        workEnded();
        throw;
    }
    s.wake.notify_one();
}

bool waitForBackgroundWork(int timeoutMs)
{
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    return w.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return w.running.load() == 0; });
}

bool waitForBackgroundWorkAtExit(int timeoutMs)
{
    Workers& w = workers();
    std::unique_lock lock(w.mutex);
    if (!w.exitDeadline)
        w.exitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return w.ended.wait_until(lock, *w.exitDeadline, [&] { return w.running.load() == 0; });
}

uint64_t backgroundWorkStarted()
{
    return workers().started.load();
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

namespace {

// A hand-over on its way to the loader's thread; it carries its step, so
// taking it in needs no lock a worker could hold.
struct StepEvent : QEvent {
    explicit StepEvent(std::function<void()> s) : QEvent(QEvent::User), step(std::move(s))
    {
        // Qt's posting orders it for the reader too, but out of the sight
        // of ThreadSanitizer.
        made.store(true, std::memory_order_release);
    }
    std::function<void()> step;
    std::atomic<bool> made{false};
};

} // namespace

// Lives on the loader's thread and runs the hand-overs there, one per event,
// in the order they were posted. Once its loader has gone it runs none; the
// steps it still has queued are freed with it.
class BackgroundLoad::Receiver : public QObject {
public:
    bool loaderGone = false;   // the loader's thread only

protected:
    void customEvent(QEvent* e) override
    {
        auto* posted = dynamic_cast<StepEvent*>(e);
        if (loaderGone || !posted || !posted->made.load(std::memory_order_acquire))
            return;
        std::function<void()> step = std::exchange(posted->step, {});
        // It may end the loader and this object with it: nothing of them is used after.
        step();
    }
};

BackgroundLoad::BackgroundLoad()
    : link_(std::make_shared<Link>()),
      // The last hold may go on a worker that has just posted to it: then
      // it goes on the loader's thread, after what was posted.
      receiver_(new Receiver, [](Receiver* r) {
          if (QThread::currentThread() == r->thread())
              delete r;
          else
              r->deleteLater();
      })
{
    link_->receiver = receiver_;
}

BackgroundLoad::~BackgroundLoad()
{
    {
        std::lock_guard lock(link_->mutex);
        link_->receiver.reset();
    }
    // Older reads were told when the newest began.
    if (newest_)
        newest_->cancel = true;
    // The hand-overs still queued go with the receiver, and what they carry
    // goes to workers to be freed.
    receiver_->loaderGone = true;
    receiver_.reset();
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
        auto event = std::make_unique<StepEvent>(std::move(step));
        std::shared_ptr<Receiver> receiver;
        {
            std::lock_guard lock(link->mutex);
            receiver = link->receiver;
        }
        if (!receiver)
            return;
        posted = true;
        // Posting wakes the loader's thread, which may then run the step at
        // once: no lock is held here.
        QCoreApplication::postEvent(receiver.get(), event.release());
    } catch (...) {
        // Not posted: the read's result is freed with step, on this worker.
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
