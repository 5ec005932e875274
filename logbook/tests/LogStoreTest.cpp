#include "LogFixtures.h"
#include "logbook/core/LogStore.h"

#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <unistd.h>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

class LogStoreTest : public ::testing::Test {
protected:
    QString file(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(LogStoreTest, NewFileGetsExactlyTheTableAndASecondOpeningCreatesNothing)
{
    for (Band band : {Band::Shortwave, Band::Mediumwave, Band::Fm}) {
        const QString path = file("book.sqlite") + QString::number(int(band));
        {
            LogStore s(band);
            EXPECT_EQ(s.open(path), LogStore::OpenResult::Created);
        }
        EXPECT_EQ(sqliteTool(path, ".schema"), createTableSql(band) + "\n");
        {
            LogStore s(band);
            EXPECT_EQ(s.open(path), LogStore::OpenResult::Opened);
            EXPECT_EQ(s.add(LogEntry{}), std::optional<int64_t>(1));
        }
        LogStore s(band);
        EXPECT_EQ(s.open(path), LogStore::OpenResult::Opened);
        EXPECT_EQ(sqliteTool(path, "SELECT count(*) FROM sqlite_master;"), "1\n");
        EXPECT_EQ(sqliteTool(path, "SELECT count(*) FROM Loggings;"), "1\n");
    }
    EXPECT_NE(createTableSql(Band::Shortwave).indexOf("QSL TEXT,  Details BLOB"), -1);
}

TEST_F(LogStoreTest, AFileThatIsNoDatabaseFailsAtOpeningAndIsNeverWritten)
{
    const QString path = file("junk.sqlite");
    QByteArray junk(4096, 'x');
    junk.replace(0, 14, "not a database");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    LogStore s(Band::Shortwave);
    QString error;
    EXPECT_EQ(s.open(path, &error), LogStore::OpenResult::ConnectionError);
    EXPECT_EQ(error, "file is not a database");
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(s.add(swEntry(at(2024, 1, 1), 0, 0, 1, "X", "Y", at(1910, 1, 1), at(1910, 1, 1)), &error));
    EXPECT_EQ(s.update(1, LogEntry{}), LogStore::UpdateResult::NotFound);
    EXPECT_FALSE(s.selectAll([](const LogRecord&) { return true; }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);

    // A missing folder cannot hold a new file.
    LogStore n(Band::Fm);
    EXPECT_EQ(n.open(file("no/such/folder/book.sqlite"), &error), LogStore::OpenResult::CreateError);
    EXPECT_EQ(error, "unable to open database file");
}

TEST_F(LogStoreTest, StoredFormsOfEveryColumn)
{
    const QString path = file("mw.sqlite");
    LogStore s(Band::Mediumwave);
    ASSERT_EQ(s.open(path), LogStore::OpenResult::Created);
    fillMediumwave(s);
    // Dates at midnight, Sent with the time it was given, typed numbers as numbers.
    EXPECT_EQ(sqliteTool(path, "SELECT ID, Date, Sent, typeof(Watts), Watts, typeof(Latitude), typeof(Details) "
                               "FROM Loggings ORDER BY ID;"),
              "1|2024-03-05 00:00:00|2021-05-01 00:00:00|real|250.0|real|blob\n"
              "2|2024-03-05 00:00:00|1910-03-03 10:00:00|text|abc|real|blob\n"
              "3|2024-03-06 00:00:00|1910-03-03 10:00:00|real|0.5|real|blob\n"
              "4|2024-03-07 00:00:00|1910-03-03 10:00:00|real|50000.0|real|blob\n");
    std::optional<LogRecord> r = s.record(1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->details, QStringLiteral("Météo\r\nand\ttraffic"));
    EXPECT_EQ(r->watts, 250);
    EXPECT_EQ(r->longitude, -122.33);

    // An update writes Details and Notes as text; both forms read back alike.
    LogEntry e = mwEntry(at(2024, 4, 1, 9, 30), 900, 930, 1010, "WINS", "New York", "NY", "", "1", "2");
    e.details = QStringLiteral("Détails\r\n\tTAB");
    ASSERT_EQ(s.update(2, e), LogStore::UpdateResult::Updated);
    EXPECT_EQ(sqliteTool(path, "SELECT Date, typeof(Details), typeof(Watts), Station FROM Loggings WHERE ID=2;"),
              "2024-04-01 00:00:00|text|text|WINS\n");
    r = s.record(2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->details, e.details);
    EXPECT_EQ(r->wattsText, "");

    EXPECT_EQ(s.update(99, e), LogStore::UpdateResult::NotFound);
    ASSERT_TRUE(s.remove(4));
    EXPECT_FALSE(s.record(4));
    // No AUTOINCREMENT: the largest ID comes back after it was deleted.
    EXPECT_EQ(s.add(e), std::optional<int64_t>(4));
}

TEST_F(LogStoreTest, FailedInsertsRollBackAndSayWhy)
{
    // A file without the table.
    const QString path = file("empty.sqlite");
    sqliteTool(path, "CREATE TABLE Other (x);");
    LogStore s(Band::Shortwave);
    ASSERT_EQ(s.open(path), LogStore::OpenResult::Opened);
    QString error;
    const LogEntry e = swEntry(at(2024, 1, 1), 0, 0, 1, "X", "Y", at(1910, 1, 1), at(1910, 1, 1));
    EXPECT_FALSE(s.add(e, &error));
    EXPECT_EQ(error, "no such table: Loggings");
    EXPECT_FALSE(s.lastFailureWasBusy());
    EXPECT_EQ(sqlite3_get_autocommit(s.handle()), 1);
    EXPECT_EQ(s.update(1, e, &error), LogStore::UpdateResult::NotFound);

    // Another connection holds the file locked past the wait.
    const QString bookPath = file("locked.sqlite");
    LogStore book(Band::Shortwave);
    ASSERT_EQ(book.open(bookPath), LogStore::OpenResult::Created);
    ASSERT_TRUE(book.add(e));
    book.setBusyTimeout(50);
    LogStore other(Band::Shortwave);
    ASSERT_EQ(other.open(bookPath), LogStore::OpenResult::Opened);
    ASSERT_EQ(sqlite3_exec(other.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(book.add(e, &error));
    EXPECT_EQ(error, "database is locked");
    EXPECT_TRUE(book.lastFailureWasBusy());
    // The record exists: the file is busy, which is what the update says.
    EXPECT_EQ(book.update(1, e, &error), LogStore::UpdateResult::Busy);
    ASSERT_EQ(sqlite3_exec(other.handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_get_autocommit(book.handle()), 1);
    EXPECT_EQ(book.add(e), std::optional<int64_t>(2));
}

TEST_F(LogStoreTest, AReadOnlyFileRefusesWrites)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    const QString path = file("ro.sqlite");
    {
        LogStore s(Band::Fm);
        ASSERT_EQ(s.open(path), LogStore::OpenResult::Created);
    }
    QFile::setPermissions(path, QFile::ReadOwner);
    LogStore s(Band::Fm);
    ASSERT_EQ(s.open(path), LogStore::OpenResult::Opened);
    QString error;
    EXPECT_FALSE(s.add(LogEntry{}, &error));
    EXPECT_EQ(error, "attempt to write a readonly database");
}

// A reader in the middle of its pass does not make a save fail: the writer waits.
TEST_F(LogStoreTest, AnOpenReaderDoesNotMakeASaveFail)
{
    const QString path = file("shared.sqlite");
    LogStore writer(Band::Mediumwave);
    ASSERT_EQ(writer.open(path), LogStore::OpenResult::Created);
    fillMediumwave(writer);
    LogStore reader(Band::Mediumwave);
    ASSERT_EQ(reader.open(path), LogStore::OpenResult::Opened);
    int seen = 0;
    std::optional<int64_t> id;
    std::thread finisher;
    reader.selectAll([&](const LogRecord&) {
        if (++seen == 1) {
            // The save runs while this read is open; it completes once the read ends.
            finisher = std::thread([&] { id = writer.add(LogEntry{}); });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    });
    finisher.join();
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(id, std::optional<int64_t>(5));
}

} // namespace
