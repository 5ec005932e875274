#pragma once
// Shared helpers of the licence tests: the fixture folder, a database read
// back with the sqlite3 program, a status sink, and a worker held at a rename.
#include "stations/vhfuhf/core/LicenceLoader.h"
#include "tests/support/SyscallShim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include "tests/support/QtPrinters.h"
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace vhfuhftest {

inline QString fixtures() { return QStringLiteral(QM_LICENCE_FIXTURES); }
inline QString testData() { return QStringLiteral(QM_VHFUHF_TEST_DATA); }

// Rows of a query as the sqlite3 program prints them, fields joined by "|".
inline QStringList cli(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral(QM_SQLITE3_CLI), {QStringLiteral("-batch"), file, sql});
    p.waitForFinished(10000);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (!err.isEmpty())
        out << QStringLiteral("ERROR: ") + err;
    return out;
}

inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f))
            return false;
    return true;
}

struct Status {
    qm::LineQueue lines;
    qm::SharedText text;
    qm::SharedNumber max;
    qm::SharedNumber value;
    qm::vhfuhf::UpdateStatus sink() { return {&lines, &text, &max, &value}; }
};

// Holds the first rename from a path that holds `from` on the renaming
// thread until let go (at most 5 s), then fails it with `error` (0: lets it
// through). stillHeld() tells that the held thread has not gone on yet.
struct RenameHold {
    std::mutex m;
    std::condition_variable changed;
    std::string from;
    int error = 0;
    bool held = false, letGo = false, over = false;

    static std::shared_ptr<RenameHold> install(std::string from, int error = 0)
    {
        auto h = std::make_shared<RenameHold>();
        h->from = std::move(from);
        h->error = error;
        qm::test::shim::failRenames([h](const std::string& path, const std::string&) { return h->at(path); });
        return h;
    }
    int at(const std::string& path)
    {
        std::unique_lock lock(m);
        if (held || path.find(from) == std::string::npos)
            return 0;
        held = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return letGo; });
        over = true;
        return error;
    }
    bool isHeld()
    {
        std::lock_guard lock(m);
        return held;
    }
    bool stillHeld()
    {
        std::lock_guard lock(m);
        return held && !over;
    }
    void release()
    {
        std::lock_guard lock(m);
        letGo = true;
        changed.notify_all();
    }
};

} // namespace vhfuhftest
