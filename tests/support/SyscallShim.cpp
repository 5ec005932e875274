// The definitions below replace the C library's, not its inline checking wrappers.
#undef _FORTIFY_SOURCE
// open and open64 as two functions, not one under two names.
#undef _FILE_OFFSET_BITS
#include "SyscallShim.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <pthread.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::test::shim {
namespace {

// Any fault or recording on: only then does a call pay for a look at its names.
std::atomic<bool> active{false};

struct State {
    std::mutex m;
    bool recording = false;
    std::vector<FolderEvent> events;
    int folderSyncError = 0;
    int linkError = 0;
    RenameRule renameRule;
    std::string openPath;
    int openError = 0;
    int openTimes = 0;
    std::string readPath;
    long long readOffset = 0;
    int readError = 0;
    std::string writePath;
    long long writeOffset = 0;
    int writeError = 0;
    WakeUpRule wakeUpRule;
    ThreadStartRule threadStartRule;
};

State& state()
{
    static State s;
    return s;
}

void updateActive(const State& s)
{
    active = s.recording || s.folderSyncError != 0 || s.linkError != 0 || bool(s.renameRule) || !s.openPath.empty() ||
             !s.readPath.empty() || !s.writePath.empty() || bool(s.wakeUpRule) || bool(s.threadStartRule);
}

template <class F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string fdPath(int fd)
{
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string canonical(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// The absolute path of name as seen from dirfd, its folder made canonical
// (the name itself may be gone already, or not there yet).
std::string absolute(int dirfd, const char* name)
{
    std::string path = name ? name : "";
    if (path.empty() || path[0] != '/') {
        std::string base;
        if (dirfd == AT_FDCWD) {
            char cwd[PATH_MAX];
            base = ::getcwd(cwd, sizeof cwd) ? cwd : "";
        } else {
            base = fdPath(dirfd);
        }
        path = base + "/" + path;
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == 0 ? std::string("/") : canonical(path.substr(0, slash));
    return (folder == "/" ? std::string() : folder) + path.substr(slash);
}

std::string folderOf(const std::string& absolutePath)
{
    const size_t slash = absolutePath.find_last_of('/');
    return slash == 0 ? std::string("/") : absolutePath.substr(0, slash);
}

void note(FolderEvent::Kind kind, const std::string& folder)
{
    State& s = state();
    std::lock_guard lock(s.m);
    if (s.recording)
        s.events.push_back({kind, folder});
}

void noteChanged(int dirfd, const char* name)
{
    if (active)
        note(FolderEvent::Changed, folderOf(absolute(dirfd, name)));
}

// The result of a call that made or removed name: noted when it worked.
int changed(int result, int dirfd, const char* name)
{
    if (result == 0)
        noteChanged(dirfd, name);
    return result;
}

// Before a rename: the rule's answer (0 lets it through).
int renameFault(int fromFd, const char* from, int toFd, const char* to)
{
    if (!active)
        return 0;
    State& s = state();
    RenameRule rule;
    {
        std::lock_guard lock(s.m);
        rule = s.renameRule;
    }
    // Called unlocked: a rule may hold its rename while other threads' calls go on.
    return rule ? rule(absolute(fromFd, from), absolute(toFd, to)) : 0;
}

// A rename by call, failed by the rule or noted.
template <class Call>
int renamed(int fromFd, const char* from, int toFd, const char* to, Call call)
{
    if (const int e = renameFault(fromFd, from, toFd, to)) {
        errno = e;
        return -1;
    }
    const int r = call();
    if (r == 0) {
        noteChanged(fromFd, from);
        noteChanged(toFd, to);
    }
    return r;
}

// Around fsync and fdatasync: the error a folder sync is to fail with.
int syncFault(int fd)
{
    if (!active)
        return 0;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    State& s = state();
    std::lock_guard lock(s.m);
    return s.folderSyncError;
}

void noteSynced(int fd)
{
    struct stat st;
    if (active && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        note(FolderEvent::Synced, fdPath(fd));
}

// fsync or fdatasync (next) of fd, failed or noted.
int synced(int (*next)(int), int fd)
{
    if (const int e = syncFault(fd)) {
        errno = e;
        return -1;
    }
    const int r = next(fd);
    if (r == 0)
        noteSynced(fd);
    return r;
}

// The error a link is to fail with (0 lets it through).
int linkFault()
{
    if (!active)
        return 0;
    State& s = state();
    std::lock_guard lock(s.m);
    return s.linkError;
}

// A link by call, failed or noted.
template <class Call>
int linked(int toFd, const char* to, Call call)
{
    if (const int e = linkFault()) {
        errno = e;
        return -1;
    }
    return changed(call(), toFd, to);
}

// Before an open of name with flags: the error it is to fail with (0 lets it through).
int openFault(int dirfd, const char* name, int flags)
{
    if (!active)
        return 0;
    if ((flags & O_TMPFILE) == O_TMPFILE && linkFault() != 0)
        return EOPNOTSUPP;
    State& s = state();
    {
        std::lock_guard lock(s.m);
        if (s.openPath.empty() || s.openTimes == 0)
            return 0;
    }
    const std::string path = canonical(absolute(dirfd, name));
    std::lock_guard lock(s.m);
    if (path != s.openPath || s.openTimes == 0)
        return 0;
    --s.openTimes;
    return s.openError;
}

// True, with errno set, when an open of name with flags is to fail.
bool failedOpen(int dirfd, const char* name, int flags)
{
    const int e = openFault(dirfd, name, flags);
    if (e != 0)
        errno = e;
    return e != 0;
}

// The mode argument of an open, there only when its flags ask for one.
mode_t modeArgument(int flags, va_list args)
{
    const bool withMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return withMode ? mode_t(va_arg(args, unsigned)) : 0;
}

// How much of a read or write of count bytes may go ahead under the fault
// the three fields set: count, a smaller count, or -1 with errno set. A
// folder's fault (orBelow) holds for every file below it.
ssize_t allowance(int fd, size_t count, std::string State::*pathOf, long long State::*offsetOf, int State::*errorOf,
                  bool orBelow)
{
    if (!active)
        return ssize_t(count);
    State& s = state();
    std::string path;
    long long offset;
    int error;
    {
        std::lock_guard lock(s.m);
        if ((s.*pathOf).empty())
            return ssize_t(count);
        path = s.*pathOf;
        offset = s.*offsetOf;
        error = s.*errorOf;
    }
    const std::string file = fdPath(fd);
    if (file != path && !(orBelow && file.compare(0, path.size() + 1, path + "/") == 0))
        return ssize_t(count);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return ssize_t(count);
    if (at >= offset) {
        errno = error;
        return -1;
    }
    return ssize_t(std::min<long long>(count, offset - at));
}

ssize_t readAllowance(int fd, size_t count)
{
    return allowance(fd, count, &State::readPath, &State::readOffset, &State::readError, false);
}

ssize_t writeAllowance(int fd, size_t count)
{
    return allowance(fd, count, &State::writePath, &State::writeOffset, &State::writeError, true);
}

// The rule sees only wake-ups: what other writes of 8 bytes go to is left alone.
void wakeUpHold(int fd, size_t count)
{
    if (!active.load() || count != sizeof(uint64_t))
        return;
    WakeUpRule rule;
    {
        State& s = state();
        std::lock_guard lock(s.m);
        rule = s.wakeUpRule;
    }
    if (rule && fdPath(fd) == "anon_inode:[eventfd]")
        rule();
}

void threadStartHold()
{
    if (!active.load())
        return;
    ThreadStartRule rule;
    {
        State& s = state();
        std::lock_guard lock(s.m);
        rule = s.threadStartRule;
    }
    if (rule)
        rule();
}

// Every fault's setting: under the lock, and the shim idles when none is left.
template <class F>
void change(F f)
{
    State& st = state();
    std::lock_guard lock(st.m);
    f(st);
    updateActive(st);
}

} // namespace

void startRecording()
{
    change([&](State& s) {
        s.events.clear();
        s.recording = true;
    });
}

std::vector<FolderEvent> stopRecording()
{
    State& s = state();
    std::lock_guard lock(s.m);
    s.recording = false;
    updateActive(s);
    return std::move(s.events);
}

std::vector<std::string> unsyncedFolders(const std::vector<FolderEvent>& events)
{
    std::map<std::string, bool> dirty;
    for (const FolderEvent& e : events)
        dirty[e.folder] = e.kind == FolderEvent::Changed;
    std::vector<std::string> out;
    for (const auto& [folder, isDirty] : dirty)
        if (isDirty)
            out.push_back(folder);
    return out;
}

void failFolderSyncs(int error)
{
    change([&](State& s) {
        s.folderSyncError = error;
    });
}

void failLinks(int error)
{
    change([&](State& s) {
        s.linkError = error;
    });
}

void failRenames(RenameRule rule)
{
    change([&](State& s) {
        s.renameRule = std::move(rule);
    });
}

void failReadsFrom(const std::string& path, long long offset, int error)
{
    change([&](State& s) {
        s.readPath = path.empty() ? std::string() : canonical(path);
        s.readOffset = offset;
        s.readError = error;
    });
}

void failOpens(const std::string& path, int error, int times)
{
    change([&](State& s) {
        s.openPath = path.empty() ? std::string() : canonical(path);
        s.openError = error;
        s.openTimes = times;
    });
}

void failWritesFrom(const std::string& path, long long offset, int error)
{
    change([&](State& s) {
        s.writePath = path.empty() ? std::string() : canonical(path);
        s.writeOffset = offset;
        s.writeError = error;
    });
}

void holdWakeUps(WakeUpRule rule)
{
    change([&](State& s) {
        s.wakeUpRule = std::move(rule);
    });
}

void holdThreadStarts(ThreadStartRule rule)
{
    change([&](State& s) {
        s.threadStartRule = std::move(rule);
    });
}

void reset()
{
    change([&](State& s) {
        s.recording = false;
        s.events.clear();
        s.folderSyncError = 0;
        s.linkError = 0;
        s.renameRule = {};
        s.openPath.clear();
        s.readPath.clear();
        s.writePath.clear();
        s.wakeUpRule = {};
        s.threadStartRule = {};
    });
}

} // namespace qm::test::shim

using namespace qm::test::shim;

// The C library's entry points (noexcept where its headers declare them so).
// Each looks up the next definition, the C library's, once.
extern "C" {

int rename(const char* from, const char* to) noexcept
{
    static auto next = real<int (*)(const char*, const char*)>("rename");
    return renamed(AT_FDCWD, from, AT_FDCWD, to, [&] { return next(from, to); });
}

int renameat(int fromFd, const char* from, int toFd, const char* to) noexcept
{
    static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return renamed(fromFd, from, toFd, to, [&] { return next(fromFd, from, toFd, to); });
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) noexcept
{
    static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return renamed(fromFd, from, toFd, to, [&] { return next(fromFd, from, toFd, to, flags); });
}

int link(const char* from, const char* to) noexcept
{
    static auto next = real<int (*)(const char*, const char*)>("link");
    return linked(AT_FDCWD, to, [&] { return next(from, to); });
}

int linkat(int fromFd, const char* from, int toFd, const char* to, int flags) noexcept
{
    static auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return linked(toFd, to, [&] { return next(fromFd, from, toFd, to, flags); });
}

int unlink(const char* path) noexcept
{
    static auto next = real<int (*)(const char*)>("unlink");
    return changed(next(path), AT_FDCWD, path);
}

int unlinkat(int fd, const char* path, int flags) noexcept
{
    static auto next = real<int (*)(int, const char*, int)>("unlinkat");
    return changed(next(fd, path, flags), fd, path);
}

int remove(const char* path) noexcept
{
    static auto next = real<int (*)(const char*)>("remove");
    return changed(next(path), AT_FDCWD, path);
}

int open(const char* path, int flags, ...)
{
    static auto next = real<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return failedOpen(AT_FDCWD, path, flags) ? -1 : next(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    static auto next = real<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return failedOpen(AT_FDCWD, path, flags) ? -1 : next(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    static auto next = real<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return failedOpen(dirfd, path, flags) ? -1 : next(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    static auto next = real<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    return failedOpen(dirfd, path, flags) ? -1 : next(dirfd, path, flags, mode);
}

int fsync(int fd)
{
    static auto next = real<int (*)(int)>("fsync");
    return synced(next, fd);
}

int fdatasync(int fd)
{
    static auto next = real<int (*)(int)>("fdatasync");
    return synced(next, fd);
}

ssize_t read(int fd, void* buf, size_t count)
{
    static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t allowed = readAllowance(fd, count);
    return allowed < 0 ? -1 : next(fd, buf, size_t(allowed));
}

ssize_t __read_chk(int fd, void* buf, size_t count, size_t size)
{
    static auto next = real<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk");
    const ssize_t allowed = readAllowance(fd, count);
    return allowed < 0 ? -1 : next(fd, buf, size_t(allowed), size);
}

ssize_t write(int fd, const void* buf, size_t count)
{
    static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    wakeUpHold(fd, count);
    const ssize_t allowed = writeAllowance(fd, count);
    return allowed < 0 ? -1 : next(fd, buf, size_t(allowed));
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    static auto next = real<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
    threadStartHold();
    return next(thread, attr, start, arg);
}

} // extern "C"
