#include "satellites/core/CalcPassesThread.h"

#include <chrono>

namespace qm::sat {

CalcPassesThreadClass::CalcPassesThreadClass() = default;

CalcPassesThreadClass::~CalcPassesThreadClass() { stop(); }

void CalcPassesThreadClass::setModels(std::vector<std::shared_ptr<const KeplerClass>> models,
                                      std::vector<int64_t> updateDates)
{
    updateDates.resize(models.size(), 0);
    std::lock_guard<std::mutex> lock(m_);
    models_ = std::move(models);
    updateDates_ = std::move(updateDates);
}

void CalcPassesThreadClass::appendModel(std::shared_ptr<const KeplerClass> model, int64_t updateDate)
{
    std::lock_guard<std::mutex> lock(m_);
    models_.push_back(std::move(model));
    updateDates_.push_back(updateDate);
}

void CalcPassesThreadClass::setSite(const Site& site)
{
    std::lock_guard<std::mutex> lock(m_);
    site_ = site;
}

void CalcPassesThreadClass::start()
{
    if (thread_.joinable())
        return;
    stop_.store(false);
    thread_ = std::thread([this] { Event_Run(); });
}

void CalcPassesThreadClass::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_.store(true);
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void CalcPassesThreadClass::pause(int ms)
{
    if (sleeper) {
        sleeper(ms);
        return;
    }
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void CalcPassesThreadClass::Event_Run()
{
    sleepTime.store(250);
    while (!stop_.load())
        runOnce();
}

void CalcPassesThreadClass::runOnce()
{
    if (sleepTime.load() == 0)
        sleepTime.store(250);
    if (currentIndex.load() < 0)
        currentIndex.store(0);
    const int index = currentIndex.load();
    std::shared_ptr<const KeplerClass> model;
    int64_t updateDate = 0;
    Site site;
    {
        std::lock_guard<std::mutex> lock(m_);
        if (index < int(models_.size())) {
            model = models_[size_t(index)];
            updateDate = updateDates_[size_t(index)];
        }
        site = site_;
    }
    if (model && hasUsableElements(*model)) {
        const int64_t now = clock ? clock() : dateSecondsNow();
        if (now - (updateDate + 3600) > 0) {
            try {
                auto passes = std::make_shared<PassesClass>();
                if (passes->DoPassesUpdate(*model, 0, site, now, &stop_)) {
                    {
                        std::lock_guard<std::mutex> lock(m_);
                        if (index < int(updateDates_.size()))
                            updateDates_[size_t(index)] = now;
                    }
                    if (deliver)
                        deliver(index, std::move(passes));
                }
            } catch (...) {
                // One satellite's failure must not end the updates of the others.
            }
        }
    }
    currentIndex.store(index + 1);
    size_t count;
    {
        std::lock_guard<std::mutex> lock(m_);
        count = models_.size();
    }
    if (currentIndex.load() > int(count) - 1) {
        currentIndex.store(0);
        sleepTime.store(5000);
    }
    if (!stop_.load())
        pause(sleepTime.load());
}

} // namespace qm::sat
