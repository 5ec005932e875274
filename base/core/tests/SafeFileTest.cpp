// Writing a file whole or not at all, also on a full disk; in a way that
// survives a power cut; and reading one whole or not at all.
#include "base/core/DamagedFile.h"
#include "base/core/SafeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/SyscallShim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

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

std::string canonicalFolder(const QString& path) { return QFileInfo(path).canonicalFilePath().toStdString(); }

// Each way to replace a file, by the name it replaces: the file's folder
// (for a link, the folder of the file it points to) is synced after the
// rename; when that sync fails the new file is in place and the writer says
// so, with the reason.
TEST(SafeFile, TheFolderIsSyncedAfterTheRenameAndAFailedSyncIsReported)
{
    shim::ResetAtEnd resetShim;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("real");
    ASSERT_TRUE(QFile::link(dir.filePath("real/prefs"), dir.filePath("prefs-link")));
    using Replace = std::function<qm::Replaced(const QString& path, const QByteArray& data, QString* why)>;
    const Replace atomically = [](const QString& path, const QByteArray& data, QString* why) {
        if (qm::writeFileAtomically(path, data, why))
            return qm::Replaced::Yes;
        return bytesOf(path) == data ? qm::Replaced::NotSynced : qm::Replaced::No;
    };
    const Replace commit = [](const QString& path, const QByteArray& data, QString* why) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !qm::writeWhole(f, data))
            return qm::Replaced::No;
        return qm::commitSaveFile(f, why);
    };
    const Replace rename = [](const QString& path, const QByteArray& data, QString* why) {
        qm::writeFileAtomically(path + ".part", data);
        return qm::replaceFile(path + ".part", path, why);
    };
    struct Case {
        const char* what;
        Replace replace;
        const char* name;
        const char* folder;   // that the rename changed
        const char* says;     // the start of the message on a failed sync
    };
    const Case cases[] = {
        {"writeFileAtomically", atomically, "reminders.dat", "",
         "Could not make sure that \"reminders.dat\" is safely on the disk (Input/output error): the new file is in "
         "place, but a power cut could still bring back the old one."},
        {"writeFileAtomically through a link", atomically, "prefs-link", "real",
         "Could not make sure that \"prefs-link\" is safely on the disk (Input/output error)"},
        {"commitSaveFile", commit, "export.txt", "", "Input/output error"},
        {"commitSaveFile through a link", commit, "prefs-link", "real", "Input/output error"},
        {"replaceFile", rename, "download.dat", "", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const std::string folder = canonicalFolder(dir.filePath(QString::fromLatin1(c.folder)));
        ASSERT_TRUE(qm::writeFileAtomically(path, "old"));

        shim::startRecording();
        QString why;
        EXPECT_EQ(c.replace(path, "new", &why), qm::Replaced::Yes) << why.toStdString();
        const auto events = shim::stopRecording();
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const shim::FolderEvent& e) {
            return e.kind == shim::FolderEvent::Changed && e.folder == folder;
        })) << "nothing changed in " << folder;
        const auto unsynced = shim::unsyncedFolders(events);
        EXPECT_TRUE(unsynced.empty()) << "left unsynced: " << unsynced.front();

        shim::failFolderSyncs(EIO);
        EXPECT_EQ(c.replace(path, "newer", &why), qm::Replaced::NotSynced);
        shim::failFolderSyncs(0);
        EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.says))) << why.toStdString();
        EXPECT_EQ(bytesOf(path), "newer");
    }
}

// A file system that offers no folder sync (a network or FUSE mount: EINVAL,
// ENOTSUP, ENOSYS) has nothing to wait for: the save is done. A sync that
// fails is another matter (above).
TEST(SafeFile, AFolderSyncTheFileSystemDoesNotOfferFailsNoSave)
{
    shim::ResetAtEnd resetShim;
    QTemporaryDir dir;
    const QString path = dir.filePath("reminders.dat");
    for (const int error : {EINVAL, ENOTSUP, ENOSYS}) {
        SCOPED_TRACE(std::strerror(error));
        shim::failFolderSyncs(error);
        QString why;
        EXPECT_TRUE(qm::writeFileAtomically(path, std::strerror(error), &why)) << why.toStdString();
        EXPECT_EQ(bytesOf(path), std::strerror(error));
    }
}

// A save that cannot begin says the system's reason, as a download into the
// same place does, not Qt's words: a file that may not be written, a folder
// in the file's place.
TEST(SafeFile, ASaveThatCannotBeginSaysTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("reminders.dat");
    ASSERT_TRUE(qm::writeFileAtomically(path, "old"));
    QString error;
    int openError = 0;
    {
        qm::test::ReadOnlyFolder readOnly(path);
        if (!readOnly.ok())
            GTEST_SKIP() << "no way to make a file unwritable here";
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        openError = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        EXPECT_FALSE(qm::writeFileAtomically(path, "new", &error));
    }
    ASSERT_NE(openError, 0);
    EXPECT_EQ(error, qm::notSavedMessage(path, QString::fromLocal8Bit(std::strerror(openError))));
    EXPECT_EQ(bytesOf(path), "old");

    const QString folder = dir.filePath("extra-images.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(qm::writeFileAtomically(folder, "new", &error));
    EXPECT_EQ(error, "Could not write \"extra-images.txt\" (Is a directory), so nothing was saved; the file is as it "
                     "was.");
}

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

// A damaged file read again and again before anything writes it is copied
// aside and told once; once the program has written it, a new damage is
// copied beside the first copy, never over it.
TEST(DamagedFiles, AFileReadAgainIsCopiedAndToldOnceUntilTheProgramWritesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    ASSERT_TRUE(qm::writeFileAtomically(path, "first"));
    qm::DamagedFiles damaged;
    const QString told = damaged.found(path, "The list");
    EXPECT_TRUE(told.startsWith("The list \"" + path + "\" is damaged")) << told.toStdString();
    EXPECT_TRUE(damaged.found(path, "The list").isEmpty());
    EXPECT_EQ(bytesOf(path + ".damaged"), "first");
    EXPECT_FALSE(QFileInfo::exists(path + ".damaged 2"));

    damaged.written(path);
    ASSERT_TRUE(qm::writeFileAtomically(path, "second"));
    EXPECT_TRUE(damaged.found(path, "The list").contains(path + ".damaged 2"));
    EXPECT_EQ(bytesOf(path + ".damaged 2"), "second");
    EXPECT_EQ(bytesOf(path + ".damaged"), "first");
}

} // namespace
