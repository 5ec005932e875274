#pragma once
// Reads on a worker thread and hands the result to the thread that made the
// loader (the GUI thread) in one queued step, so a window never waits for a
// file. A newer read replaces one still running: the older one is told to
// stop and its result is dropped.
//
// Nothing waits for a worker. A loader that goes tells its reads to stop and
// lets them end on their own: a read holds only what its function took by
// value, never its owner. Every result is freed on a worker, whether it was
// handed over (with what the owner left in it), dropped as superseded or
// still queued when the loader went: a list of many records takes longer
// to free than a frame lasts. A read that throws (out of memory, say) hands
// over a failure in words instead of a result.
//
//     loader.start<Load>([path](const std::atomic<bool>& cancel) { return read(path, &cancel); },
//                        [this](Load& result) { take(result); },
//                        [this](const QString& why) { say(why); });
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace qm {

// Runs work on a thread of its own that nobody joins. The thread is started
// by one kept for that, so the caller never waits for a thread to start
// (mapping its stack can wait long behind other threads' unmapping). The
// program waits for such threads only as it exits (waitForBackgroundWorkAtExit).
void runInBackground(std::function<void()> work);

// Frees what it is given on a worker thread. Should no thread start, it is
// freed here.
template <class T>
void releaseInBackground(T&& garbage)
{
    // Moved all the way, so the worker holds the only reference.
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(garbage));
    try {
        runInBackground([held = std::move(held)]() mutable { held.reset(); });
    } catch (...) {
    }
}

// How many pieces of work (a thread each) runInBackground has been given so far.
uint64_t backgroundWorkStarted();

// Waits until every thread of runInBackground has ended, at most timeoutMs;
// false when some still run.
bool waitForBackgroundWork(int timeoutMs);

// The same wait as the program exits, after its windows have gone. Every
// exit wait (main's, and the guards' of a program that returned without
// one) ends by the deadline the first one set: the exit waits one bound in all.
bool waitForBackgroundWorkAtExit(int timeoutMs);

// The exception in flight (inside a catch block) as words for the user:
// "there is not enough memory" for std::bad_alloc.
QString failureInWords();

class BackgroundLoad {
public:
    BackgroundLoad();
    ~BackgroundLoad();   // tells its reads to stop; never waits for them
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    template <class R>
    void start(std::function<R(const std::atomic<bool>& cancel)> read, std::function<void(R& result)> done,
               std::function<void(const QString& why)> failed)
    {
        const std::shared_ptr<Run> run = begin();
        done_ = [done = std::move(done)](void* result) { done(*static_cast<R*>(result)); };
        failed_ = std::move(failed);
        // Made here, so that a worker short of memory still has them.
        auto parcel = std::make_shared<Parcel<R>>();
        std::function<void()> step = [this, run, parcel] {
            // Runs only while the loader lives: it owns the receiver.
            if (!take(run))
                return;
            auto done = std::exchange(done_, {});
            auto failed = std::exchange(failed_, {});
            // Either may end the loader with its owner: nothing of it is used after.
            if (parcel->result)
                done(parcel->result.get());
            else
                failed(parcel->why);
        };
        try {
            runInBackground([link = link_, run, parcel, step = std::move(step), read = std::move(read)]() mutable {
                try {
                    parcel->result = std::make_unique<R>(read(run->cancel));
                } catch (...) {
                    parcel->why = failureInWords();
                }
                read = nullptr;
                if (run->cancel.load()) {
                    parcel->result.reset();   // freed here, on this worker
                    return;
                }
                hand(link, parcel->posted, std::move(step));
                parcel.reset();
            });
        } catch (...) {
            // No thread: the caller's error, and no read runs.
            stop();
            throw;
        }
    }

    // A read has started whose result has not been handed over yet.
    bool running() const { return newest_ != nullptr; }
    // Tells the running read to stop; nothing of it is handed over.
    void stop();

private:
    struct Run {
        std::atomic<bool> cancel{false};
    };
    class Receiver;
    // What the workers share with the loader: the object on the loader's
    // thread told of each hand-over, while the loader lives. A worker only
    // copies it under the lock and posts to it after, so the loader's thread
    // never waits for a worker that is busy posting (or stopped there by a
    // busy machine).
    struct Link {
        std::mutex mutex;
        std::shared_ptr<Receiver> receiver;
    };
    // A read's outcome on its way to the GUI thread. What it still holds when
    // it goes there, handed over or not, is freed on a worker.
    template <class R>
    struct Parcel {
        std::unique_ptr<R> result;
        QString why;
        std::atomic<bool> posted{false};
        ~Parcel()
        {
            if (result && posted.load())
                releaseInBackground(std::move(result));
        }
    };

    std::shared_ptr<Run> begin();
    // Worker: posts step to the loader's thread, raising posted first;
    // nothing is posted once the loader has gone.
    static void hand(const std::shared_ptr<Link>& link, std::atomic<bool>& posted, std::function<void()> step);
    // GUI thread: true, and the read counts as handed over, when run is the newest.
    bool take(const std::shared_ptr<Run>& run);

    std::shared_ptr<Link> link_;
    std::shared_ptr<Receiver> receiver_;   // runs the hand-overs on the GUI thread
    std::shared_ptr<Run> newest_;
    std::function<void(void*)> done_;     // of the newest read
    std::function<void(const QString&)> failed_;
};

} // namespace qm
