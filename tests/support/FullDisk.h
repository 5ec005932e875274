#pragma once
// A full disk for the length of a scope: no file of this process may grow
// past a limit (RLIMIT_FSIZE), and a write past it fails with EFBIG instead
// of ending the process (SIGXFSZ ignored). Only the soft limit changes, so
// the old limit comes back at the end.
#include <csignal>
#include <sys/resource.h>

namespace qm::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t limit = 0)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

} // namespace qm::test
