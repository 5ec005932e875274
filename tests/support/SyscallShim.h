#pragma once
// Stands between a test program and the C library's file calls. Linked into
// the program (the executable then names this library before the C library,
// so every library's calls reach it first), it records which folders had
// names changed (rename, link, unlink) and which folders were synced, and
// fails calls on demand: folder syncs, chosen renames, hard links, opens of
// a file, and reads and writes of a file from a given byte on. It can also hold a thread
// where it wakes another thread's event loop or starts a thread. Idle, it
// only passes each call on.
#include <functional>
#include <string>
#include <vector>

namespace qm::test::shim {

struct FolderEvent {
    enum Kind { Changed, Synced } kind;
    std::string folder;   // canonical
};

// What happened to folders between the two calls, in order, on every thread.
void startRecording();
std::vector<FolderEvent> stopRecording();

// The folders whose last name change no sync of the folder followed: a power
// cut could still undo those changes.
std::vector<std::string> unsyncedFolders(const std::vector<FolderEvent>& events);

// From now on fsync/fdatasync of a folder fails with error (0: they work).
void failFolderSyncs(int error);

// Each rename is first shown to rule with its two absolute paths; a non-zero
// answer fails it with that error. An empty rule lets every rename through.
// The rule runs on the renaming thread and may hold it there.
using RenameRule = std::function<int(const std::string& from, const std::string& to)>;
void failRenames(RenameRule rule);

// From now on link and linkat fail with error (0: they work), and so does
// an open of an unnamed file (O_TMPFILE), with EOPNOTSUPP: a file system
// without hard links (exFAT, FAT), where such a file could never be given a
// name.
void failLinks(int error);

// Reads of path (by any open file of it) fail with error once they reach
// byte offset; a read that starts before it stops there. Empty path: off.
void failReadsFrom(const std::string& path, long long offset, int error);

// The next times opens of path (by any name of it) fail with error, as a
// file the user may not read does for every user but root. Empty path: off.
void failOpens(const std::string& path, int error, int times = 1);

// Writes to path, or to any file below it when path is a folder, fail with
// error once the file reaches byte offset; a write that starts before it
// stops there, as on a disk that fills up. Empty path: off.
void failWritesFrom(const std::string& path, long long offset, int error);

// Each wake-up of an event loop (a write of its 8-byte count to an eventfd)
// is first shown to rule, on the waking thread, which it may hold there, as
// a busy machine can. An empty rule lets every wake-up through.
using WakeUpRule = std::function<void()>;
void holdWakeUps(WakeUpRule rule);

// Each start of a thread (pthread_create) is first shown to rule, on the
// starting thread, which it may hold there, as mapping a new thread's stack
// can be held behind other threads' unmapping. An empty rule lets every
// start through.
using ThreadStartRule = std::function<void()>;
void holdThreadStarts(ThreadStartRule rule);

// Ends every fault and recording.
void reset();

// Calls reset() when it goes: one at the top of a test that sets a fault.
struct ResetAtEnd {
    ResetAtEnd() = default;
    ResetAtEnd(const ResetAtEnd&) = delete;
    ResetAtEnd& operator=(const ResetAtEnd&) = delete;
    ~ResetAtEnd() { reset(); }
};

} // namespace qm::test::shim
