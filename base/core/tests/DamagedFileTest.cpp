// When no copy of a damaged file can be kept, the message's advice fits why:
// room helps a full disk, not a read error.
#include "base/core/DamagedFile.h"
#include "base/core/SafeFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

namespace shim = qm::test::shim;
using Fault = qm::DamagedCopy::Fault;

// One way for the copy to fail, with the fault it must be reported as. arrange runs after the
// damaged file has been written, so that it disturbs the copying and not the set-up.
struct AdviceCase {
    const char* name;
    std::function<void(const QString& path)> arrange;
    Fault fault;
    const char* advice;   // what the message tells the user to do; null: nothing to do
};

// GoogleTest finds this by overload and names the case in its messages; otherwise it would print
// the struct's raw bytes.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }

// The file holds 25 bytes, so a read failing from byte 10 breaks off midway, and writes failing
// from byte 5 stop a copy already begun. Write faults are set on the folder because the copy has a
// name of its own. A full disk and a used-up quota must both count as no room.
const AdviceCase kAdvice[] = {
    {"read_error", [](const QString& path) { shim::failReadsFrom(path.toStdString(), 10, EIO); }, Fault::CannotRead,
     "copy what can still be read of it elsewhere, or restore it from a backup; then move the damaged file away"},
    {"cannot_be_opened", [](const QString& path) { shim::failOpens(path.toStdString(), EACCES); },
     Fault::CannotRead, "copy what can still be read of it elsewhere"},
    {"no_room",
     [](const QString& path) { shim::failWritesFrom(QFileInfo(path).absolutePath().toStdString(), 5, ENOSPC); },
     Fault::NoRoom, "make room on the disk for the copy"},
    {"quota_full",
     [](const QString& path) { shim::failWritesFrom(QFileInfo(path).absolutePath().toStdString(), 5, EDQUOT); },
     Fault::NoRoom, "make room on the disk for the copy"},
    {"read_only_folder",
     [](const QString& path) { shim::failWritesFrom(QFileInfo(path).absolutePath().toStdString(), 0, EROFS); },
     Fault::CannotWrite, "copy it elsewhere by hand"},
    {"no_free_name",
     [](const QString& path) {
         // Takes up every name a copy could get: "list.txt.damaged" first, then "list.txt.damaged
         // 2" up to 9999. The first copy has no number.
         for (int n = 1; n < 10000; ++n) {
             QFile f(n == 1 ? path + ".damaged" : path + ".damaged " + QString::number(n));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }
     },
     Fault::NoFreeName, "move the earlier copies (\"list.txt.damaged\" and those numbered after it) elsewhere"},
    {"not_synced", [](const QString&) { shim::failFolderSyncs(EIO); }, Fault::NotSynced, nullptr},
};

class DamagedFileAdvice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(DamagedFileAdvice, FitsWhyNoCopyIsKept)
{
    // Clears the faults also when an ASSERT leaves the test before the reset below.
    shim::ResetAtEnd resetAtEnd;
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    ASSERT_TRUE(qm::writeFileAtomically(path, "what the user's list held"));
    GetParam().arrange(path);
    const qm::DamagedCopy copy = qm::copyAsideDamaged(path);
    // The faults must be off before the file is removed and its path asked about again.
    shim::reset();
    EXPECT_FALSE(copy.copied);
    EXPECT_EQ(int(copy.fault), int(GetParam().fault));
    const QString text = qm::damagedFileMessage("The list", path, copy);
    EXPECT_TRUE(text.contains("it is not written over")) << text.toStdString();
    for (const AdviceCase& other : kAdvice) {
        // Compared by fault and not by case, since cases with the same fault share their advice:
        // the one for "cannot_be_opened" is the beginning of the one for "read_error".
        if (other.advice && other.fault != GetParam().fault) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(other.advice))) << text.toStdString();
        }
    }
    // Room helps only a full disk.
    EXPECT_EQ(text.contains("make room"), GetParam().fault == Fault::NoRoom) << text.toStdString();
    if (GetParam().advice) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().advice))) << text.toStdString();
    }
    // Let go for the next case: the user moved it away.
    QFile::remove(path);
    // While no copy exists the damaged file must not be written over; once it is gone, nothing is
    // left to protect and its path is free again.
    EXPECT_TRUE(qm::mayWriteOver(path));
}

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, DamagedFileAdvice, ::testing::ValuesIn(kAdvice),
                         [](const ::testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

} // namespace
