#pragma once
// Reads on a worker thread and hands the result to the thread that made the
// loader (the GUI thread) in one queued step, so a window never waits for a
// file. A newer read replaces one still running: the older one is told to
// stop and its result is dropped. Destroying the loader stops every read,
// waits for it (reads check their cancel flag as they go, so that is short)
// and drops results not yet handed over.
//
//     loader.start<Load>([path](const std::atomic<bool>& cancel) { return read(path, &cancel); },
//                        [this](Load& result) { take(result); });
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace qm {

class BackgroundLoad {
public:
    BackgroundLoad();
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    template <class R>
    void start(std::function<R(const std::atomic<bool>& cancel)> read, std::function<void(R& result)> done)
    {
        const std::shared_ptr<Run> run = begin();
        QObject* context = context_.get();
        spawn(run, [run, context, read = std::move(read), done = std::move(done), this]() mutable {
            auto result = std::make_shared<R>(read(run->cancel));
            if (run->cancel.load())
                return;
            QMetaObject::invokeMethod(
                context,
                [this, run, result, done = std::move(done)] {
                    // Only the newest read is handed over.
                    if (run->cancel.load() || run != newest_)
                        return;
                    newest_.reset();
                    done(*result);
                },
                Qt::QueuedConnection);
        });
    }

    // A read has started whose result has not been handed over yet.
    bool running() const { return newest_ != nullptr; }

    // Lets go of what the caller no longer needs on a worker: a list of many
    // records takes longer to free than a frame lasts.
    template <class T>
    void release(T&& garbage)
    {
        // Moved all the way, so the worker holds the only reference.
        auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(garbage));
        spawn(std::make_shared<Run>(), [held = std::move(held)]() mutable { held.reset(); });
    }

private:
    struct Run {
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<Run> begin();
    void spawn(const std::shared_ptr<Run>& run, std::function<void()> body);
    void reap();

    std::unique_ptr<QObject> context_;   // receives the results on the GUI thread
    std::shared_ptr<Run> newest_;
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> threads_;
};

} // namespace qm
