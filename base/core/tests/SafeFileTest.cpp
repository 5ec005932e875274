// Writing a file whole or not at all, also on a full disk.
#include "base/core/SafeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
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

} // namespace
