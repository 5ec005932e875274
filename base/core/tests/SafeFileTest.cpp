// Writing a file whole or not at all, also on a full disk; and reading one
// whole or not at all.
#include "base/core/SafeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QByteArray out;
    qm::readWholeFile(path, out);
    return out;
}

// QSaveFile's write() only fills a buffer for short data, so a full disk
// shows first at its final flush; long data goes to the disk at once. Both
// must fail the save and leave the old file; with room enough it succeeds.
TEST(SafeFile, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    struct Case {
        qsizetype size;
        rlim_t room;
        bool saved;
    };
    const Case cases[] = {
        {28, 0, false},      {28, 10, false},      {100000, 0, false},
        {100000, 4096, false}, {100000, 1 << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, room for " << c.room);
        QTemporaryDir dir;
        const QString path = dir.filePath("beacon-logs.txt");
        const QByteArray old = "1\tAB\t344\tON\tCAN\t3.7e9\n";
        ASSERT_TRUE(qm::writeFileAtomically(path, old));
        const QByteArray fresh(c.size, 'x');
        QString error;
        bool saved;
        {
            qm::test::FullDisk disk(c.room);
            ASSERT_TRUE(disk.ok());
            saved = qm::writeFileAtomically(path, fresh, &error);
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(bytesOf(path), c.saved ? fresh : old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"beacon-logs.txt"});
        if (!c.saved) {
            EXPECT_TRUE(error.startsWith("Could not write \"beacon-logs.txt\" (File too large)")) << error.toStdString();
            EXPECT_TRUE(error.contains("nothing was saved")) << error.toStdString();
        }
    }
}

namespace shim = qm::test::shim;

// A read that fails, at the first byte, midway or where the end would be
// found, fails the whole read: no part of a file passes for all of it.
TEST(SafeFile, AReadThatFailsOnTheWayIsAFailure)
{
    shim::ResetAtEnd resetShim;
    QTemporaryDir dir;
    const QString path = dir.filePath("reminders.dat");
    QByteArray data(200000, 'r');
    data[123456] = 'x';
    ASSERT_TRUE(qm::writeFileAtomically(path, data));
    for (const long long from : {0LL, 1LL, 70000LL, 200000LL}) {
        SCOPED_TRACE(from);
        shim::failReadsFrom(path.toStdString(), from, EIO);
        QByteArray out = "from before";
        EXPECT_FALSE(qm::readWholeFile(path, out));
        EXPECT_TRUE(out.isEmpty()) << out.size() << " bytes";
    }
    shim::reset();
    QByteArray out;
    EXPECT_TRUE(qm::readWholeFile(path, out));
    EXPECT_EQ(out, data);
    // A file whose size says nothing is read to its end all the same.
    ASSERT_TRUE(qm::readWholeFile("/proc/self/status", out));
    EXPECT_TRUE(out.contains("\nPid:")) << out.size() << " bytes";
}

} // namespace
