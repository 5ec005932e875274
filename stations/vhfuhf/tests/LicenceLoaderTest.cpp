/*
 * Loads small licence folders into a new SQLite file and checks what lands in the table, what the
 * status lines say and when the finished file replaces the live one. Most tests go through one
 * helper, which creates the empty table, copies the source folders in, runs the loader on its own
 * thread and takes the queued lines once it is done. Rows are then read back with the sqlite3
 * program, so stored values are judged apart from the loader's own connection. The install test
 * instead drives the loader on the calling thread.
 */
#include "LicenceFixtures.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/core/LicenceLoader.h"
#include "geo/core/GreatCircle.h"
#include "tests/support/WaitFor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace qm::vhfuhf;
using namespace vhfuhftest;

namespace {

struct Load {
    QTemporaryDir dir;
    Status status;
    QString db;
    QStringList lines;
    // An ASSERT inside run() leaves only run(), not the test that called it, so this stays false
    // when the set-up or the wait fails. Tests look at it before they trust the rows.
    bool ok = false;

    // Loads the given category folders (copied below the data folder) into a new file.
    void run(const QStringList& folders, double lat, double lon, double radius,
             const QStringList& sources = {})
    {
        db = dir.filePath(QStringLiteral("vhfuhf.sqlite"));
        QString error;
        ASSERT_TRUE(createDatabaseFile(db, &error)) << error.toStdString();
        // Sources pair with folders by index, so there must not be more sources than folders.
        // Fewer is fine: a folder without a source is loaded from whatever the test has put there,
        // or is simply absent.
        for (int i = 0; i < sources.size(); ++i)
            ASSERT_TRUE(copyFolder(sources[i], dir.filePath(folders[i])));
        AddRecordsToDbThreadClass loader(status.sink());
        loader.dataFolder = dir.path();
        loader.databaseFile = db;
        loader.myLat = lat;
        loader.myLong = lon;
        loader.myMilesRadius = radius;
        for (const QString& f : folders)
            loader.dbToProcess.push_back(f);
        loader.start();
        QElapsedTimer t;
        t.start();
        // The wait is bounded so that a stuck load fails the test at the check below. Leaving
        // run() then destroys the loader, which cancels the load and joins its thread.
        while (!loader.doneCreatingDatabase.load() && t.elapsed() < qm::test::kWaitMs)
            QThread::msleep(10);
        ASSERT_TRUE(loader.doneCreatingDatabase.load());
        ok = loader.succeeded();
        // Taken only after the done flag, which the loader sets after its last line. Taken
        // earlier, the closing lines could be missing.
        lines = status.lines.takeAll();
    }
    QStringList rows(const QString& columns = QStringLiteral("*")) const
    {
        return cli(db, QStringLiteral("SELECT %1 FROM Frequencies ORDER BY ID").arg(columns));
    }
};

const QString kFixture = QStringLiteral("l_LMpriv");

} // namespace

TEST(LicenceLoader, FixtureRowsAsTheSqliteProgramReadsThem)
{
    Load l;
    l.run({kFixture}, 40, -75, 50, {fixtures() + "/l_LMpriv"});
    ASSERT_TRUE(l.ok);
    // IDs in insertion order; the far location of a selected licence keeps its
    // own place; the later of two LO lines of one location, the first of two
    // EN lines and the last of three EM lines; an FR line without LO gets no
    // place; lines longer than the layout are read, shorter ones skipped.
    const QStringList expected = {
        "1|1001|W1DOG|1|L|Dog's Hill Radio|FB|146.52|50.0|100.0|PHILADELPHIA|PHILADELPHIA|PA|12.5|40.1666666666667|-75.0|11K2F3E",
        "2|1001|W1DOG|2|L|Dog's Hill Radio|FB2|146.521|||SCRANTON|LACKAWANNA|PA|300.0|41.4|-75.6666666666667|11K2F3E",
        "3|1002|KB2XYZ|1|L|First Name Co|MO|146.519|5.0||NEWTOWN|CAMDEN|NJ|25.0|39.8333333333333|-75.1666666666667|11K0F3E",
        "4|1002|KB2XYZ|9|L|First Name Co|MO|460.125||||||0.0|0.0|0.0|11K0F3E",
        "5|1004|K4EDG|1|L|Edge Services|FX1|152.0|||TRENTON|MERCER|NJ|0.0|40.3|-74.7|",
        "6|1006|W6LOA|1|L|Thirty Field Entity|FB|462.55|||DOVER|KENT|DE|5.0|39.9166666666667|-75.0833333333333|E15",
        "7|1007|W7LOB|1|L|Long Lines LLC|FB|467.7|||WILMINGTON|NEW CASTLE|DE|7.0|39.75|-75.5|E17",
    };
    // Row 2 lies 1.4 degrees of latitude north of home, about 97 miles and so outside the radius
    // of 50. It is kept because location 1 of the same licence is inside.
    EXPECT_EQ(l.rows(), expected);
    // Numbers are stored as numbers, empty fields as empty text.
    EXPECT_EQ(l.rows("typeof(UniqueID), typeof(Mhz), typeof(OutputPower)").first(), "integer|real|real");
    // Index 1 is the row with ID 2, whose output power is empty in the expected list. The row
    // before it holds 50.0 and gives "real".
    EXPECT_EQ(l.rows("typeof(OutputPower)").at(1), "text");

    // No silent empty load: each file says how much of it was read.
    for (const char* line : {"LO.dat: 8 of 9 lines used", "EN.dat: 7 of 7 lines used",
                             "EM.dat: 7 of 7 lines used", "FR.dat: 8 of 9 lines used"})
        EXPECT_TRUE(l.lines.contains(QLatin1String(line))) << line << "\n" << l.lines.join('\n').toStdString();
    EXPECT_EQ(l.lines.first(), "Starting to process files");
    EXPECT_TRUE(l.lines.contains("rangeMiles 50"));
    EXPECT_EQ(l.lines.mid(l.lines.size() - 2), (QStringList{"Done with files", "All Done"}));
    EXPECT_EQ(l.status.max.get(), -999);
    EXPECT_EQ(l.status.text.get(), "Done with files");
}

TEST(LicenceLoader, AnEmptyFolderListWritesNothing)
{
    Load l;
    l.run({}, 40, -75, 50);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.lines, (QStringList{"Starting to process files", "Done with files", "All Done"}));
    EXPECT_EQ(l.rows("count(*)"), QStringList{"0"});
}

TEST(LicenceLoader, TheRadiusIsInclusiveAndANegativeOneSelectsNothing)
{
    // K4EDG's site (40 18' N, 74 42' W) is d miles from home by the loader's own arithmetic.
    double bearing = 0;
    // Dividing by 1.60934 turns kilometres into miles; d comes to about 26. Home and site must be
    // the same doubles the loader uses, since the next case differs from this one by a single
    // rounding step.
    const double d = qm::geo::GreatCircle(40, -75, 40.3, -74.7, bearing) / 1.60934;
    struct Case { double radius; QStringList calls; } cases[] = {
        {d, {"K4EDG"}},
        {std::nextafter(d, 0.0), {}},
        {-5, {}},
    };
    for (const Case& c : cases) {
        Load l;
        l.run({kFixture}, 40, -75, c.radius, {fixtures() + "/l_LMpriv"});
        // Only K4EDG is compared, because nearer licences stay selected at about 26 miles: W1DOG's
        // first site is some 12 miles from home.
        EXPECT_EQ(l.rows("DISTINCT Callsign").filter("K4EDG"), c.calls) << c.radius;
        if (c.radius < 0) {
            EXPECT_EQ(l.rows("count(*)"), QStringList{"0"});
        }
    }
}

TEST(LicenceLoader, RealFilesWithTwentyNineFrequencyFieldsLoad)
{
    // A real daily Microwave archive: FR lines have 29 fields, CRLF line ends,
    // receive sites without a city.
    Load l;
    l.run({"l_mw_sun"}, 34, -117.3, 60, {testData() + "/l_mw_sun"});
    ASSERT_TRUE(l.ok);
    // All 109 lines count as used: 29 fields are more than the 17 an FR line needs, and extra
    // fields do not disqualify it.
    EXPECT_TRUE(l.lines.contains("FR.dat: 109 of 109 lines used")) << l.lines.join('\n').toStdString();
    const QStringList rows = l.rows("Callsign, Mhz, City, State");
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.contains("WPNH805|11245.0|MORENO VALLEY|CA")) << rows.join('\n').toStdString();
}

TEST(LicenceLoader, MissingFilesAndFoldersStillEndTheRun)
{
    Load l;
    // No sources are passed to run(), so this folder is laid out by hand with LO.dat alone, while
    // "absent" is never created.
    QDir(l.dir.path()).mkpath("onlyLO");
    QFile::copy(fixtures() + "/l_LMpriv/LO.dat", l.dir.filePath("onlyLO/LO.dat"));
    l.run({"absent", "onlyLO"}, 40, -75, 50);
    // A file that cannot be read is reported in the lines but does not make the run fail. Without
    // FR lines there is no frequency to store, so the table stays empty.
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.lines.contains("Could not read EN.dat"));
    EXPECT_TRUE(l.lines.contains("Could not read FR.dat"));
    EXPECT_EQ(l.lines.last(), "All Done");
    EXPECT_EQ(l.rows("count(*)"), QStringList{"0"});
}

TEST(LicenceLoader, InstallsTheNewFileOnlyWhenAllWentWell)
{
    QTemporaryDir dir;
    const QString live = dir.filePath("vhfuhf.sqlite");
    const QString fresh = live + ".new";
    QFile old(live);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old database");
    old.close();
    Status status;
    {
        // A file that cannot be opened as a database: the old one stays.
        QFile bad(fresh);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        AddRecordsToDbThreadClass loader(status.sink());
        loader.databaseFile = fresh;
        loader.installAs = live;
        loader.dataFolder = dir.path();
        loader.dbToProcess = {"nothing"};
        // Runs on this thread, so the result can be read at once without polling.
        loader.Event_Run();
        EXPECT_FALSE(loader.succeeded());
        QFile f(live);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old database");
    }
    // The path is used again for a proper database. The failed loader has gone out of scope by
    // now, so nothing from that attempt still holds the file.
    ASSERT_TRUE(createDatabaseFile(fresh, nullptr));
    AddRecordsToDbThreadClass loader(status.sink());
    loader.databaseFile = fresh;
    loader.installAs = live;
    loader.dataFolder = dir.path();
    // With no folders listed nothing can fail to load, which leaves just the install step: the new
    // file is renamed over the live one and its own name disappears.
    loader.Event_Run();
    EXPECT_TRUE(loader.succeeded());
    EXPECT_FALSE(QFile::exists(fresh));
    // Being able to query the live path shows that it now holds the new database and no longer the
    // plain text written above.
    EXPECT_EQ(cli(live, "SELECT count(*) FROM Frequencies"), QStringList{"0"});
}

TEST(LicenceLoader, TextThatIsNotUtf8IsReadAsWindows1252)
{
    // Windows-1252 bytes (CA\xD1ON, DO\xD1A, O\x92NEIL) beside a line that is UTF-8 already.
    Load l;
    l.run({"l_coast"}, 36, -106, 400, {fixtures() + "/l_coast"});
    ASSERT_TRUE(l.ok) << l.lines.join('\n').toStdString();
    EXPECT_EQ(l.rows("Callsign, City, County, Name"),
              (QStringList{QString::fromUtf8("WQE301|CAÑON CITY|FREMONT|O’Neil Radio"),
                           QString::fromUtf8("WQE302|LAS CRUCES|DOÑA ANA|Peña Towers"),
                           QString::fromUtf8("WQE303|ESPAÑOLA|RIO ARRIBA|Peña Towers")}));
    // The single Windows-1252 byte D1 has become the UTF-8 pair C3 91 between "CA" and "ON", so
    // the text was converted and not stored as raw bytes.
    EXPECT_EQ(l.rows("hex(City)").first(), "4341C3914F4E2043495459");

    // A search typed in lower case finds them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(l.db).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto where = [](QString SearchFields::*field, const char* text) {
        SearchFields f;
        f.*field = QString::fromUtf8(text);
        return f;
    };
    struct Case { SearchFields fields; const char* call; } cases[] = {
        {where(&SearchFields::city, "cañon"), "WQE301"},
        {where(&SearchFields::county, "doña"), "WQE302"},
        {where(&SearchFields::city, "españ"), "WQE303"},
    };
    // SQLite's built-in case folding covers ASCII only, so "cañon" finding "CAÑON CITY" depends on
    // the search matching ñ with Ñ itself. Exactly one row must come back for each text.
    for (const Case& c : cases) {
        const auto rows = runSearch(db, c.fields, 36, -106);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u) << c.call;
        EXPECT_EQ(rows->front().callsign, c.call);
    }
    sqlite3_close(db);
}
