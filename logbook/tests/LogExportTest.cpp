/*
 * Checks exportLogbook end to end: a LogStore in a temporary folder is exported to tab-separated
 * text, and what lands on disk is compared with golden files or literal text. The failing cases
 * then show that ExportResult tells a failed query from a failed write, and that an older export
 * at the target outlives a failed query or a full disk. Each fixture test works in its own folder,
 * so none depends on another having run.
 */
#include "LogFixtures.h"
#include "logbook/core/LogExport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SyscallShim.h"

#include <QTemporaryDir>
#include <cerrno>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

class LogExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Passed to every export, so the expected text does not vary with the locale of the machine
    // running the tests.
    const QLocale us{QStringLiteral("en_US")};
};

TEST_F(LogExportTest, ExportsEqualTheGoldenFiles)
{
    struct {
        Band band;
        const char* golden;
    } cases[] = {{Band::Shortwave, "export-sw.txt"}, {Band::Mediumwave, "export-mw.txt"}, {Band::Fm, "export-fm.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        LogStore s(c.band);
        // A fatal failure ends the whole test, not just this round, so later bands are then not
        // tried; the trace above names the band that failed.
        ASSERT_EQ(s.open(dir.filePath(QString::fromLatin1(c.golden) + ".sqlite")), LogStore::OpenResult::Created);
        if (c.band == Band::Shortwave) {
            fillShortwave(s);
            // A filled Mode is not exported; a Date in 1910 keeps its year.
            LogEntry e = swEntry(at(1910, 3, 2), 0, 0, 0.5, "Old \"Quote\"", "Nowhere", at(1921, 12, 31),
                                 at(1920, 12, 31));
            // Left as they are, these breaks would spread one record over several lines, failing
            // the tab count below as well as the golden comparison.
            e.notes = QStringLiteral("line one\r\nline two\nthree\rfour");
            ASSERT_TRUE(s.add(e));
        } else {
            // Serves both Mediumwave and Fm, which share the 17-field layout.
            fillMediumwave(s);
            LogEntry e = mwEntry(at(2024, 3, 9), 45, 0, 88, "WWWWWWWW", "City", "LongState", "0", "-33.9", "151.2");
            e.state = QStringLiteral("Victoria");
            ASSERT_TRUE(s.add(e));
        }
        const QString out = dir.filePath(QString::fromLatin1(c.golden));
        QString message;
        ASSERT_EQ(exportLogbook(s, out, us, &message), ExportResult::Written) << message.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QFile g(QStringLiteral(QM_LOGBOOK_TEST_DATA "/") + QString::fromLatin1(c.golden));
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        const QByteArray got = f.readAll();
        EXPECT_EQ(got, g.readAll()) << got.toStdString();
        const int fields = c.band == Band::Shortwave ? 13 : 17;
        // What follows the last newline is not a row: "a\nb\n" splits into three parts, and mid()
        // keeps the first two. A row of 13 fields must hold 12 tabs.
        for (const QByteArray& line : got.split('\n').mid(0, got.count('\n')))
            EXPECT_EQ(line.count('\t'), fields - 1) << line.toStdString();
    }
}

TEST_F(LogExportTest, EmptyLogbookAndReplacingAFile)
{
    LogStore s(Band::Shortwave);
    ASSERT_EQ(s.open(dir.filePath("sw.sqlite")), LogStore::OpenResult::Created);
    const QString out = dir.filePath("out.txt");
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Far longer than the header line expected below, so an export that overwrote without
        // truncating would leave a tail of z. The scope closes the file, which flushes it, before
        // the export starts.
        f.write(QByteArray(10000, 'z'));
    }
    ASSERT_EQ(exportLogbook(s, out, us), ExportResult::Written);
    EXPECT_EQ(readText(out), "ID\tSTATION\tTYPE\tDATE\tTIME\tEND\tFREQ\tCOUNTRY\tSIO\tSENT\tQSL\tDETAILS\tNOTES\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);   // no temporary file left
}

TEST_F(LogExportTest, AFailedQueryOrWriteLeavesTheOldFileAndSaysSo)
{
    const QString out = dir.filePath("keep.txt");
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old export\n");
    }
    // With a table in it the database is not taken for a new logbook: open() reports Opened, and
    // the unsuitable table only shows when the export runs its query.
    sqliteTool(dir.filePath("other.sqlite"), "CREATE TABLE Other (x);");
    LogStore broken(Band::Mediumwave);
    ASSERT_EQ(broken.open(dir.filePath("other.sqlite")), LogStore::OpenResult::Opened);
    QString message;
    EXPECT_EQ(exportLogbook(broken, out, us, &message), ExportResult::QueryFailed);
    EXPECT_EQ(message, "Could not export loggings, no files/database?");
    EXPECT_EQ(readText(out), "old export\n");

    LogStore closed(Band::Fm);
    EXPECT_EQ(exportLogbook(closed, out, us, &message), ExportResult::QueryFailed);
    EXPECT_EQ(readText(out), "old export\n");

    LogStore s(Band::Shortwave);
    ASSERT_EQ(s.open(dir.filePath("sw.sqlite")), LogStore::OpenResult::Created);
    fillShortwave(s);
    EXPECT_EQ(exportLogbook(s, dir.filePath("missing/folder/x.txt"), us, &message), ExportResult::WriteFailed);
    // The message gives the file name without its folders; the system's reason after the colon is
    // left open.
    EXPECT_TRUE(message.startsWith("Could not write the export file \"x.txt\": ")) << message.toStdString();

    // A full disk: the rows sit in the file's buffer until the end, where
    // the failure shows; the old export stays and nothing is left behind.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    {
        qm::test::FullDisk disk(0);
        ASSERT_TRUE(disk.ok());
        EXPECT_EQ(exportLogbook(s, out, us, &message), ExportResult::WriteFailed);
    }
    EXPECT_EQ(message, "Could not write the export file \"keep.txt\": File too large. Nothing was exported.");
    EXPECT_EQ(readText(out), "old export\n");
    // Hidden files are listed too, so a leftover whose name starts with a dot would also show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);

    // Written, but its folder cannot be synced: a power cut could undo it.
    {
        qm::test::shim::ResetAtEnd resetShim;
        qm::test::shim::failFolderSyncs(EIO);
        // WriteFailed here does not mean that the old export is still in place, so the content of
        // keep.txt is not checked.
        EXPECT_EQ(exportLogbook(s, out, us, &message), ExportResult::WriteFailed);
    }
    EXPECT_TRUE(message.startsWith("Could not make sure that \"keep.txt\" is safely on the disk (Input/output error)"))
        << message.toStdString();
}

TEST(LogExportFields, ZapSomeCharsKeepsTheLength)
{
    // One space per replaced character: "\r\n" becomes two spaces, and all 13 characters keep
    // their positions. Quotes pass through.
    EXPECT_EQ(ZapSomeChars("a\r\nb\tc\rd\ne\"f\""), "a  b c d e\"f\"");
}

} // namespace
