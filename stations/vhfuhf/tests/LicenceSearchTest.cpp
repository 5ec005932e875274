/*
 * Runs licence searches against a small SQLite file of eight rows and checks which rows come back,
 * how their cells read and in what order they stand. SearchDb builds that file through a writable
 * connection, then opens it read-only for runSearch; freq fills the two frequency fields. The sort
 * keys behind the result headings are tried on rows made by hand, and the column width text on
 * plain flags. The rest covers a null handle, a junk file and a search that runs out of memory.
 */
#include "LicenceFixtures.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "tests/support/FailingAllocation.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace qm::vhfuhf;
using namespace vhfuhftest;

namespace {

// Members are built from the top and destroyed from the bottom: path needs dir, and db goes before
// the folder that holds its file.
struct SearchDb {
    QTemporaryDir dir;
    QString path = dir.filePath("vhfuhf.sqlite");
    LicenceDb db;

    SearchDb()
    {
        createDatabaseFile(path, nullptr);
        sqlite3* w = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &w);
        // Each row is pasted into the INSERT as SQL text, so a quote inside a value is doubled:
        // Dog''s is stored as Dog's.
        const char* rows[] = {
            "'W1AW','146.52','16K0F3E','Dog''s Hill Radio','L','NEWINGTON','HARTFORD','CT','10','41.7','-72.7'",
            "'KW1ZZ','146.519','11K2F3E','Zed Co','L','COEUR D''ALENE','KOOTENAI','ID','650.4','47.7','-116.8'",
            "'N2XX','146.521','','Near Co','L','CAMDEN','CAMDEN','NJ','0','39.9','-75.1'",
            "'AB3C','146.518','','Nowhere Co','','','','','0','0','0'",
            "'K9LAT','146.5222','','Lat Zero','','QUITO','','','-3','0','-78.5'",
            "'WQ9','9.5','','Low Co','','A','','','','39.0','-75.0'",
            "'WQ10','10','','Low Co','','B','','','','-40.0','-70.0'",
            "'WQ11','160','','High Co','','C','','','','-41','-75'",
        };
        for (const char* r : rows) {
            const QByteArray sql = QByteArray("INSERT INTO Frequencies (Callsign, Mhz, Emission, Name, Type, City, "
                                              "County, State, Elevation, Latitude, Longitude) VALUES (") + r + ")";
            EXPECT_EQ(sqlite3_exec(w, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.constData();
        }
        sqlite3_close(w);
        EXPECT_TRUE(db.openReadOnly(path));
    }

    QStringList column(const SearchFields& f, int c = 0)
    {
        auto rows = runSearch(db.handle(), f, 40, -75);
        // A search without a result becomes the single text "error", so a case that expects no
        // rows cannot pass on a failed search.
        if (!rows)
            return {"error"};
        QStringList out;
        for (const ResultRow& r : *rows)
            out << r.cell(c);
        return out;
    }
};

SearchFields freq(const QString& a, const QString& b = {})
{
    SearchFields f;
    f.freq1 = a;
    f.freq2 = b;
    return f;
}

} // namespace

TEST(LicenceSearch, FieldsSelectTheRows)
{
    SearchDb s;
    struct Case {
        SearchFields fields;
        QStringList calls;
    };
    SearchFields w1;
    w1.callsign = "w1";
    SearchFields apostrophe;
    apostrophe.city = "d'alene";
    SearchFields percent;
    percent.city = "%";
    SearchFields blank;
    // One space is a search text, not an empty field; no county here holds a space, so no row
    // matches.
    blank.county = " ";
    SearchFields injection;
    injection.city = "x'); DROP TABLE Frequencies;--";
    // With the first field empty the second sets no limit: WQ11 at 160 comes back although 150 is
    // given.
    SearchFields upperOnly = freq("", "150");
    // Matches come back in text order of the callsign, so WQ10 stands before WQ9. The range itself
    // goes by value: 9.5 to 10 holds both. Bounds given the wrong way round, 160 and 150, are not
    // swapped and match nothing, not even WQ11 at 160.
    const Case cases[] = {
        {freq("146.52"), {"KW1ZZ", "N2XX", "W1AW"}},   // 146.519 .. 146.521 inclusive
        {freq("160", "150"), {}},
        {freq("9.5", "10"), {"WQ10", "WQ9"}},
        {upperOnly, {"AB3C", "K9LAT", "KW1ZZ", "N2XX", "W1AW", "WQ10", "WQ11", "WQ9"}},
        {freq("abc"), {}},                           // no number: -0.001 .. 0.001
        {w1, {"KW1ZZ", "W1AW"}},                     // anywhere, any case
        {apostrophe, {"KW1ZZ"}},
        {percent, {"AB3C", "K9LAT", "KW1ZZ", "N2XX", "W1AW", "WQ10", "WQ11", "WQ9"}},   // a wildcard, empty text too
        {blank, {}},
        {injection, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.column(c.fields), c.calls) << c.fields.freq1.toStdString() << c.fields.city.toStdString();
    // The statement carries no value of a field.
    EXPECT_FALSE(searchStatement(injection).sql.contains("DROP"));
    EXPECT_EQ(cli(s.path, "SELECT count(*) FROM Frequencies"), QStringList{"8"});
}

TEST(LicenceSearch, CellsAndOrders)
{
    SearchDb s;
    // A lone frequency reaches 0.001 each way, here 146.5212 to 146.5232, which leaves out N2XX at
    // 146.521, so row 0 is K9LAT.
    auto rows = runSearch(s.db.handle(), freq("146.5222"), 40, -75);
    ASSERT_TRUE(rows);
    // Latitude 0 and elevation 0 or below leave their cells and Miles empty.
    const ResultRow k9 = rows->at(0);
    EXPECT_EQ(k9.cells(),
              (QStringList{"K9LAT", "146.5222", "", "Lat Zero", "", "QUITO", "", "", "", "", "-78.5000", ""}));
    rows = runSearch(s.db.handle(), freq("146.519", "146.519"), 40, -75);
    const ResultRow kw = rows->at(0);
    EXPECT_EQ(kw.cells(),
              (QStringList{"KW1ZZ", "146.5190", "11K2F3E", "Zed Co", "L", "COEUR D'ALENE", "KOOTENAI", "ID", "650",
                           "47.7000", "-116.8000", "2122"}));

    SearchFields f = freq("146.5", "146.53");
    f.order = SortBy::Miles;   // rows without a position count as 0 and come first
    EXPECT_EQ(s.column(f), (QStringList{"AB3C", "K9LAT", "N2XX", "W1AW", "KW1ZZ"}));
    f.order = SortBy::Entity;
    EXPECT_EQ(s.column(f, 3), (QStringList{"Dog's Hill Radio", "Lat Zero", "Near Co", "Nowhere Co", "Zed Co"}));
    // Three of the five rows show an empty elevation, so the check looks at the highest value
    // alone.
    f.order = SortBy::Elevation;
    EXPECT_EQ(s.column(f, 8).last(), "650");
}

TEST(LicenceSearch, HeadingSortKeys)
{
    // Text without regard to letter case, rows that compare equal in their
    // order; numbers by value, an empty cell as 0.
    auto row = [](const char* city, double mhz, double elevation, double lat, double lon) {
        ResultRow r;
        r.city = city;
        r.mhz = mhz;
        r.elevation = elevation;
        r.latitude = lat;
        r.longitude = lon;
        r.miles = lat != 0 ? 10 * lat : 0;
        return r;
    };
    const std::vector<ResultRow> rows = {row("dover", 10, 5, 3, -75), row("Camden", 9.5, -3, 0, -75),
                                         row("DOVER", 146.52, 650.4, 1, -75), row("camden", 460, 0, 2, -75)};
    struct Case { int column; QStringList cells; } cases[] = {
        {5, {"Camden", "camden", "dover", "DOVER"}},
        {1, {"9.5000", "10.0000", "146.5200", "460.0000"}},
        {8, {"", "", "5", "650"}},
        {11, {"", "10", "20", "30"}},
    };
    for (const Case& c : cases) {
        const ResultSortKeys keys(rows, c.column);
        std::vector<int> order = {0, 1, 2, 3};
        // Row numbers are sorted, not rows. The sort must be stable: dover and DOVER compare
        // equal, and only their first order, rows 0 and 2, puts dover in front.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys.less(a, b); });
        QStringList cells;
        for (int i : order)
            cells << rows[size_t(i)].cell(c.column);
        EXPECT_EQ(cells, c.cells) << c.column;
    }
}

TEST(LicenceSearch, NoDatabaseOrABrokenOneGivesNothing)
{
    EXPECT_FALSE(runSearch(nullptr, freq("146.52"), 0, 0));
    QTemporaryDir dir;
    QFile junk(dir.filePath("vhfuhf.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite takes a file of no length for a new, empty database, so the file needs bytes that are
    // not a database header.
    junk.write(QByteArray(2048, 'j'));
    junk.close();
    LicenceDb db;
    EXPECT_FALSE(db.openReadOnly(junk.fileName()));
    EXPECT_EQ(db.errorCode(), SQLITE_NOTADB);
    EXPECT_FALSE(db.isOpen());
}

TEST(LicenceSearch, ASearchOutOfMemoryLeavesTheConnectionClosable)
{
    // The worker's bad_alloc goes out through the row loop; the statement
    // goes with it, or sqlite3_close refuses and the connection stays.
    SearchDb s;
    bool threw = false;
    {
        qm::test::FailBigAllocations outOfMemory(512);
        // An exception that leaves a thread's function ends the program, so it is caught inside.
        // The join comes before threw is read, so the flag needs no lock.
        std::thread([&] {
            try {
                runSearch(s.db.handle(), freq("140", "470"), 40, -75);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        }).join();
    }
    ASSERT_TRUE(threw);
    EXPECT_EQ(sqlite3_next_stmt(s.db.handle(), nullptr), nullptr);
}

TEST(LicenceSearch, ColumnWidthTexts)
{
    // The text holds twelve parts although there are 51 flags. A hidden column keeps its place
    // with width 0, and the stars are shares of the room the fixed widths leave.
    std::vector<bool> shown(51, true);
    EXPECT_EQ(displayColumnWidths(shown), "80,80,80,3*,50,2*,2*,50,60,70,70,50");
    shown[3] = false;
    EXPECT_EQ(displayColumnWidths(shown), "80,80,80,0,50,2*,2*,50,60,70,70,50");
    EXPECT_EQ(displayColumnWidths(std::vector<bool>(51, false)), "0,0,0,0,0,0,0,0,0,0,0,0");
}
