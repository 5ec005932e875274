// Unpacking archives built with Python's zipfile (make-test-zips.py, run
// when the tests are built): ordinary ones, hostile names and links, a large entry,
// and damaged archives.
#include "base/core/ZipUnpack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

// The archives, made by make-test-zips.py when the tests are built.
const QString& zips()
{
    // QStringLiteral needs QM_TEST_ZIPS to be a string literal at compile time. The static keeps
    // the returned reference valid.
    static const QString path = QStringLiteral(QM_TEST_ZIPS);
    return path;
}

QString zip(const char* name) { return zips() + QLatin1Char('/') + QLatin1String(name); }

// A file that cannot be opened gives a marker instead of an empty array, so that a check for an
// empty file, such as two.dat, fails when the file is absent.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every path below root, relative, sorted; links marked with " -> link".
QStringList tree(const QString& root)
{
    QStringList out;
    // Hidden and System bring dot files and broken links into the listing, so a leftover of either
    // kind breaks a comparison. Without FollowSymlinks the iterator does not descend into linked
    // folders.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QString rel = QDir(root).relativeFilePath(p);
        // The link test comes first because isDir() follows links: a link to a folder would
        // otherwise be listed as an ordinary folder.
        if (QFileInfo(p).isSymLink())
            rel += QStringLiteral(" -> link");
        else if (QFileInfo(p).isDir())
            rel += QLatin1Char('/');
        out << rel;
    }
    // Directory order depends on the file system, so the expected lists are written in plain
    // string order, where "x/" comes before "x/y/" and "x/y/z.dat".
    out.sort();
    return out;
}

// What one run produced: its status lines in order of arrival, its progress reports as (done,
// count) pairs, and its result.
struct Unpacked {
    QStringList lines;
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    ZipUnpackResult result;
};

// Runs unpackZip with callbacks that record into the local run by reference, so they are valid
// only until this function returns. A null cancel runs without a stop flag.
Unpacked unpack(const QString& archive, const QString& target, const std::atomic<bool>* cancel = nullptr)
{
    Unpacked run;
    ZipUnpackCallbacks cb;
    cb.line = [&](const QString& l) { run.lines << l; };
    cb.progress = [&](uint64_t done, uint64_t count) { run.progress.emplace_back(done, count); };
    run.result = unpackZip(archive, target, cb, cancel);
    return run;
}

} // namespace

TEST(ZipUnpack, WritesEntriesWithTheirFoldersDatesAndLines)
{
    QTemporaryDir tmp;
    const QString fcc = tmp.path() + "/FCC";
    QDir().mkpath(fcc);
    QFile::remove(fcc + "/one.dat");
    { QFile f(fcc + "/one.dat"); f.open(QIODevice::WriteOnly); f.write("old contents, longer than the new"); }
    { QFile f(fcc + "/kept.dat"); f.open(QIODevice::WriteOnly); f.write("not in the archive"); }

    // The old one.dat is longer than its replacement, so writing over it without truncating would
    // leave a tail of old text. kept.dat is there to show that files the archive does not name
    // survive.
    const Unpacked run = unpack(zip("normal.zip"), fcc);
    ASSERT_TRUE(run.result.ok()) << run.result.message("normal.zip").toStdString();
    EXPECT_EQ(run.result.entryCount, 4u);
    EXPECT_EQ(run.result.entriesDone, 4u);

    // Seven paths come from four entries: kept.dat was there before, and x/ and x/y/ have no
    // entries of their own but are made for x/y/z.dat.
    EXPECT_EQ(tree(fcc), (QStringList{"docs/", "kept.dat", "one.dat", "two.dat", "x/", "x/y/", "x/y/z.dat"}));
    EXPECT_EQ(contents(fcc + "/one.dat"), QByteArray("first|table|\r\n"));
    EXPECT_EQ(contents(fcc + "/two.dat"), QByteArray());
    EXPECT_EQ(contents(fcc + "/x/y/z.dat"), QByteArray("nested\n"));
    EXPECT_EQ(contents(fcc + "/kept.dat"), QByteArray("not in the archive"));

    // The entries' dates are local wall-clock times.
    EXPECT_EQ(QFileInfo(fcc + "/one.dat").lastModified(), QDateTime(QDate(2011, 1, 2), QTime(3, 4, 6)));
    // Zip's DOS time format counts seconds in steps of two, so the expected times here all have
    // even seconds.
    EXPECT_EQ(QFileInfo(fcc + "/two.dat").lastModified(), QDateTime(QDate(2009, 12, 31), QTime(23, 58, 0)));
    EXPECT_EQ(QFileInfo(fcc + "/docs").lastModified(), QDateTime(QDate(2005, 6, 7), QTime(8, 9, 10)));

    // Four lines per entry after the count; no leftover temporary file.
    ASSERT_EQ(run.lines.size(), 1 + 4 * 4);
    EXPECT_EQ(run.lines[0], "FileCount: 4");
    EXPECT_EQ(run.lines[1], "CurrentFileName: one.dat");
    // "first|table|" is 12 characters and the CR LF after it makes 14.
    EXPECT_EQ(run.lines[2], "uncompressedSize: 14");
    EXPECT_TRUE(run.lines[3].startsWith("compressedSize: "));
    EXPECT_TRUE(run.lines[4].startsWith("date: ") && run.lines[4].contains("2011")) << run.lines[4].toStdString();
    // Index 13 is 1 + 3 * 4: the count line, then four lines for each of three entries, so docs/
    // is the fourth entry.
    EXPECT_EQ(run.lines[13], "CurrentFileName: docs/");
    EXPECT_EQ(run.progress.front(), std::make_pair(uint64_t(0), uint64_t(4)));
    EXPECT_EQ(run.progress.back(), std::make_pair(uint64_t(4), uint64_t(4)));
    // Four entries give five reports, from 0 of 4 to 4 of 4.
    EXPECT_EQ(run.progress.size(), 5u);
}

TEST(ZipUnpack, HostileNamesAndLinksStayInsideTheFolder)
{
    QTemporaryDir tmp;
    // FCC sits a level below data, inside the temporary folder, so a followed "../escape.dat"
    // would land in data, where the listings below would show it.
    const QString parent = tmp.path() + "/data";
    const QString fcc = parent + "/FCC";
    QDir().mkpath(fcc);

    const Unpacked run = unpack(zip("hostile.zip"), fcc);
    ASSERT_TRUE(run.result.ok()) << run.result.message("hostile.zip").toStdString();
    // Passed-over entries count as done and do not fail the run: five are passed over and three
    // become files, which makes 8.
    EXPECT_EQ(run.result.entriesDone, 8u);
    EXPECT_EQ(tree(fcc), (QStringList{"a/", "a/b.dat", "abs.dat", "ok.dat"}));
    EXPECT_EQ(tree(parent), (QStringList{"FCC/", "FCC/a/", "FCC/a/b.dat", "FCC/abs.dat", "FCC/ok.dat"}));
    EXPECT_EQ(tree(tmp.path()).filter("escape").size() + tree(tmp.path()).filter("x.dat").size(), 0);
    EXPECT_EQ(contents(fcc + "/abs.dat"), QByteArray("abs"));
    // "c/../d.dat" would resolve to a place inside the folder, yet it is passed over as well: a
    // ".." part is enough, wherever the path ends up.
    EXPECT_EQ(run.result.passedOver,
              (QStringList{"../escape.dat", "a/../../x.dat", "c/../d.dat", "link.dat", "linkdir"}));
    // Passed-over entries still have their lines.
    EXPECT_EQ(run.lines.filter("CurrentFileName: ").size(), 8);
}

TEST(ZipUnpack, NeverWritesThroughALinkAlreadyInTheFolder)
{
    QTemporaryDir tmp;
    const QString outside = tmp.path() + "/outside";
    const QString fcc = tmp.path() + "/FCC";
    QDir().mkpath(outside);
    QDir().mkpath(fcc);
    { QFile f(outside + "/victim"); f.open(QIODevice::WriteOnly); f.write("untouched"); }
    // A link where a file goes is replaced by the file, the target untouched.
    ASSERT_EQ(symlink(QFile::encodeName(outside + "/victim").constData(), QFile::encodeName(fcc + "/ok.dat").constData()), 0);
    // Opening FCC/ok.dat for writing would follow the link and overwrite victim, so the new file
    // has to take the place of the link itself.
    Unpacked run = unpack(zip("hostile.zip"), fcc);
    ASSERT_TRUE(run.result.ok());
    EXPECT_FALSE(QFileInfo(fcc + "/ok.dat").isSymLink());
    EXPECT_EQ(contents(fcc + "/ok.dat"), QByteArray("ok"));
    EXPECT_EQ(contents(outside + "/victim"), QByteArray("untouched"));

    // A link where a folder goes is refused, not followed.
    QDir(fcc).removeRecursively();
    // removeRecursively() removed FCC itself too, so it must exist again before a link can be put
    // in it.
    QDir().mkpath(fcc);
    ASSERT_EQ(symlink(QFile::encodeName(outside).constData(), QFile::encodeName(fcc + "/x").constData()), 0);
    run = unpack(zip("normal.zip"), fcc);
    EXPECT_EQ(run.result.outcome, ZipOutcome::WriteFailed);
    // The result names the entry being unpacked, while the path is that of x, the part that could
    // not serve as a folder.
    EXPECT_EQ(run.result.entryName, "x/y/z.dat");
    EXPECT_EQ(run.result.path, fcc + "/x");
    // Not even the folder y may appear here, which creating x/y through the link would have
    // caused.
    EXPECT_EQ(tree(outside), QStringList{"victim"});
    EXPECT_TRUE(run.result.message("normal.zip").contains("x/y/z.dat"));
}

TEST(ZipUnpack, LargeEntryEqualsPythonsExtraction)
{
    QTemporaryDir tmp;
    const Unpacked run = unpack(zip("large.zip"), tmp.path());
    ASSERT_TRUE(run.result.ok()) << run.result.message("large.zip").toStdString();
    const QByteArray got = contents(tmp.path() + "/big.dat");
    // Two unreadable files would compare equal, since contents() gives both the same marker. The
    // size check rules that out.
    EXPECT_GT(got.size(), 3000000);
    EXPECT_TRUE(got == contents(zip("large.extracted")));
}

// Each damaged or wrong archive: its outcome, the entry it names, and no
// file of a failed entry left behind (a temporary one included).
TEST(ZipUnpack, DamagedArchivesAreReportedNamingTheEntry)
{
    struct Case {
        const char* archive;
        ZipOutcome outcome;
        const char* entry;
        QStringList files;      // what the folder holds afterwards
        const char* lastLine;   // the routine's last status line; nullptr for none
    };
    // Entries finished before the failure stay on disk: badcrc.zip leaves good.dat and
    // longname.zip leaves fine.dat, while the failed entry leaves nothing.
    const Case cases[] = {
        {"missing.zip", ZipOutcome::Missing, "", {}, nullptr},
        {"zero.zip", ZipOutcome::Empty, "", {}, nullptr},
        {"page404.zip", ZipOutcome::NotAnArchive, "", {}, "Could Not Uncompress files"},
        {"noentries.zip", ZipOutcome::NotAnArchive, "", {}, "Could Not Uncompress files"},
        {"truncated.zip", ZipOutcome::NotAnArchive, "", {}, "Could Not Uncompress files"},
        {"corrupt.zip", ZipOutcome::EntryBadCrc, "big.dat", {}, nullptr},
        {"cut.zip", ZipOutcome::EntryUnreadable, "short.dat", {}, nullptr},
        {"badcrc.zip", ZipOutcome::EntryBadCrc, "bad.dat", {"good.dat"}, nullptr},
        {"longname.zip", ZipOutcome::WriteFailed, nullptr, {"fine.dat"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        QTemporaryDir tmp;
        // FCC is not created here, so the cases that leave a file also show that unpackZip makes
        // the target folder. For the others, a folder that does not exist lists as empty too.
        const QString fcc = tmp.path() + "/FCC";
        const Unpacked run = unpack(zip(c.archive), fcc);
        EXPECT_EQ(run.result.outcome, c.outcome);
        // A nullptr skips this check, whereas "" demands that no entry be named, as when the
        // archive fails before its entries are read.
        if (c.entry) {
            EXPECT_EQ(run.result.entryName, c.entry);
        }
        EXPECT_EQ(tree(fcc), c.files);
        // The name passed in differs from the test archive's own, so finding it shows that the
        // message uses the argument.
        const QString msg = run.result.message(QStringLiteral("all-cdbs-files.zip"));
        EXPECT_TRUE(msg.contains("all-cdbs-files.zip")) << msg.toStdString();
        if (!run.result.entryName.isEmpty()) {
            EXPECT_TRUE(msg.contains(run.result.entryName)) << msg.toStdString();
        }
        if (c.lastLine) {
            // With no lines the index is -1, for which value() gives an empty string, so the check
            // fails instead of reading out of range.
            EXPECT_EQ(run.lines.value(run.lines.size() - 1), c.lastLine);
        }
        if (c.outcome == ZipOutcome::Missing || c.outcome == ZipOutcome::Empty) {
            EXPECT_TRUE(run.lines.isEmpty());
        }
    }
}

TEST(ZipUnpack, AFileThatCannotBeCreatedIsNamed)
{
    QTemporaryDir tmp;
    const Unpacked run = unpack(zip("longname.zip"), tmp.path());
    EXPECT_EQ(run.result.outcome, ZipOutcome::WriteFailed);
    // The name has 300 + 4 = 304 characters, more than the 255 bytes that common Linux file
    // systems allow for one name.
    const QString target = tmp.path() + "/" + QString(300, 'n') + ".dat";
    EXPECT_EQ(run.lines.last(), "Failed to create binary stream for " + target);
    EXPECT_EQ(run.result.path, target);
    // Only fine.dat was finished; the entry that failed is not counted.
    EXPECT_EQ(run.result.entriesDone, 1u);
}

TEST(ZipUnpack, ACancelledRunStopsAndLeavesNoPartialFile)
{
    QTemporaryDir tmp;
    // The flag is already up when the first run starts, so not even the first entry may be
    // written.
    std::atomic<bool> cancel{true};
    Unpacked run = unpack(zip("normal.zip"), tmp.path(), &cancel);
    EXPECT_EQ(run.result.outcome, ZipOutcome::Cancelled);
    EXPECT_EQ(tree(tmp.path()), QStringList{});

    // Cancelled in the middle of the large entry (from the progress of the first piece).
    cancel = false;
    ZipUnpackCallbacks cb;
    int lines = 0;
    cb.line = [&](const QString& l) {
        // The date line is the last of an entry's four. The counter moves only on date lines,
        // because && skips it for the others, so the flag is raised once, at the first of them.
        if (l.startsWith("date: ") && ++lines == 1)
            cancel = true;
    };
    const ZipUnpackResult r = unpackZip(zip("large.zip"), tmp.path(), cb, &cancel);
    // The flag was down when this run began, so this outcome shows that it is also read while
    // unpacking is under way.
    EXPECT_EQ(r.outcome, ZipOutcome::Cancelled);
    EXPECT_EQ(tree(tmp.path()), QStringList{});
}

TEST(ZipUnpack, CleanEntryPaths)
{
    // nullopt means the name is refused, while an empty string is an accepted path with no parts
    // left. Only a part that is exactly ".." refuses: "a/../b" fails although it would resolve to
    // b, and "..a/b.." passes unchanged.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"a/b/c.dat", QString("a/b/c.dat")}, {"/abs.dat", QString("abs.dat")}, {"a//b.dat", QString("a/b.dat")},
        {"a/b/", QString("a/b")},            {"./a/./b", QString("a/b")},      {"", QString("")},
        {"../x", std::nullopt},              {"a/../b", std::nullopt},         {"a/..", std::nullopt},
        {"..a/b..", QString("..a/b..")},
    };
    for (const auto& [name, want] : cases)
        EXPECT_EQ(cleanEntryPath(name), want) << name;
}

TEST(ZipUnpack, MergeMovesStagedFilesOverTheOldOnes)
{
    QTemporaryDir tmp;
    const QString staging = tmp.path() + "/staging", fcc = tmp.path() + "/FCC";
    QDir().mkpath(staging + "/sub");
    QDir().mkpath(fcc);
    // Creates no folders, so the parent of each path has to exist before the call.
    auto put = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    // The three situations of a merge: a.dat is on both sides, sub/b.dat is only staged, and c.dat
    // is only in the target.
    put(staging + "/a.dat", "new a");
    put(staging + "/sub/b.dat", "new b");
    put(fcc + "/a.dat", "old a");
    put(fcc + "/c.dat", "old c");
    QString error;
    ASSERT_TRUE(mergeUnpackedFolder(staging, fcc, &error)) << error.toStdString();
    EXPECT_EQ(tree(fcc), (QStringList{"a.dat", "c.dat", "sub/", "sub/b.dat"}));
    EXPECT_EQ(contents(fcc + "/a.dat"), QByteArray("new a"));
    EXPECT_EQ(contents(fcc + "/c.dat"), QByteArray("old c"));
    // A merge that succeeds also removes the staging folder.
    EXPECT_FALSE(QFileInfo::exists(staging));

    // A file where a staged folder goes: refused, named.
    QDir().mkpath(staging + "/c.dat");
    // Staging is built anew here, with c.dat as a folder, while FCC/c.dat is still the file from
    // the first merge.
    put(staging + "/c.dat/d.dat", "d");
    EXPECT_FALSE(mergeUnpackedFolder(staging, fcc, &error));
    EXPECT_TRUE(error.contains(fcc + "/c.dat")) << error.toStdString();
}
