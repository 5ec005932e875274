#pragma once
// Holds a thread where a test wants it stopped (a rename, a thread start, a
// wake-up: SyscallShim.h's rules) until the test lets it go, as a busy
// machine may stop it there:
//
//   auto gate = std::make_shared<qm::test::HoldGate>();
//   shim::holdThreadStarts([gate] { gate->hold(); });
//   ... start the work ...
//   ASSERT_TRUE(gate->waitHeld());
//   ... what must not wait for the held thread ...
//   gate->release();
//
// The first thread to arrive is held, later ones pass. One never let go
// goes on by itself after kWaitMs, so a test that failed first cannot hang;
// timedOut() then tells that nothing let it go.
#include "tests/support/SyscallShim.h"
#include "tests/support/WaitFor.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qm::test {

class HoldGate {
public:
    // On the arriving thread. True for the call that was held.
    bool hold()
    {
        std::unique_lock lock(m_);
        if (arrived_)
            return false;
        arrived_ = true;
        heldThread_ = std::this_thread::get_id();
        changed_.notify_all();
        timedOut_ = !changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return letGo_; });
        over_ = true;
        return true;
    }
    // Until a thread is held, without running the event loop.
    bool waitHeld(int timeoutMs = kWaitMs)
    {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return arrived_; });
    }
    void release()
    {
        std::lock_guard lock(m_);
        letGo_ = true;
        changed_.notify_all();
    }
    // A thread was held (and may have gone on since).
    bool held() const
    {
        std::lock_guard lock(m_);
        return arrived_;
    }
    // A thread is held and has not gone on.
    bool stillHeld() const
    {
        std::lock_guard lock(m_);
        return arrived_ && !over_;
    }
    bool timedOut() const
    {
        std::lock_guard lock(m_);
        return timedOut_;
    }
    std::thread::id heldThread() const
    {
        std::lock_guard lock(m_);
        return heldThread_;
    }

private:
    mutable std::mutex m_;
    std::condition_variable changed_;
    std::thread::id heldThread_;
    bool arrived_ = false;
    bool letGo_ = false;
    bool over_ = false;
    bool timedOut_ = false;
};

// Holds the first rename from a path that holds `from`, on the renaming
// thread, until the gate is let go; then fails it with error (0: lets it
// through). Later renames pass.
inline std::shared_ptr<HoldGate> holdRename(std::string from, int error = 0)
{
    auto gate = std::make_shared<HoldGate>();
    shim::failRenames([gate, from = std::move(from), error](const std::string& path, const std::string&) {
        if (path.find(from) == std::string::npos)
            return 0;
        return gate->hold() ? error : 0;
    });
    return gate;
}

} // namespace qm::test
