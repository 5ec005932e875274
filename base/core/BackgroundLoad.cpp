#include "BackgroundLoad.h"

namespace qm {

BackgroundLoad::BackgroundLoad() : context_(std::make_unique<QObject>()) {}

BackgroundLoad::~BackgroundLoad()
{
    for (auto& [run, thread] : threads_)
        run->cancel = true;
    for (auto& [run, thread] : threads_)
        thread.join();
    // Deleting the context drops the hand-overs still queued for it.
    context_.reset();
}

std::shared_ptr<BackgroundLoad::Run> BackgroundLoad::begin()
{
    if (newest_)
        newest_->cancel = true;
    newest_ = std::make_shared<Run>();
    return newest_;
}

void BackgroundLoad::spawn(const std::shared_ptr<Run>& run, std::function<void()> body)
{
    reap();
    threads_.emplace_back(run, std::thread([run, body = std::move(body)] {
                              body();
                              run->finished = true;
                          }));
}

// Joins the threads that are done, so they do not pile up.
void BackgroundLoad::reap()
{
    for (auto it = threads_.begin(); it != threads_.end();) {
        if (it->first->finished.load()) {
            it->second.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace qm
