/*
 * Checks the TIS core from its stored bytes up to the list on screen. Stations are built by two
 * small helpers or parsed from sample text, passed through the code under test and compared field
 * by field. The binary file is tested first in memory and then on disk; after it come the search
 * page parser, the built-in text list, the filtered rows and the search request. The tests share
 * no state, so each can run alone. Many expected values depend on the rows and their order in the
 * search page fixture.
 */
#include "TisFixtures.h"

#include "base/core/BinaryStream.h"
#include "stations/am/core/TisStations.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm::tis;

namespace {

// Latitude comes before longitude. State and address are fixed texts and power keeps its default,
// so a test that cares about those must set or check them itself.
FccTisSiteClass site(double kHz, double lat, double lon, const QString& city = "C", const QString& county = "K")
{
    FccTisSiteClass s;
    s.frequency = kHz;
    s.latitutde = lat;
    s.longitude = lon;
    s.city = city;
    s.county = county;
    s.state = "ST";
    s.address = "ADDR";
    return s;
}

// The service is filled in on purpose: the file format leaves it out, and the round trip shows
// that by reading back an empty one.
FccTisClass station(const QString& call, std::vector<FccTisSiteClass> sites)
{
    FccTisClass s;
    s.callsign = call;
    s.licenseeName = "NAME";
    s.licenseeCity = "CITY";
    s.licenseeState = "VA";
    s.sites = std::move(sites);
    s.service = "PW";
    return s;
}

} // namespace

TEST(TisFile, RoundTripKeepsOrderAndFieldsAndRefusesAShortFile)
{
    // An empty list is nothing but its four-byte count of zero.
    EXPECT_EQ(encodeStations({}), QByteArray(4, '\0'));
    // The second site has zero coordinates and the second station has no sites, so both must
    // survive as they are and not be read as absent data.
    const TisList list{station("WQAA1", {site(1610, 38.5, -77.25, "Bogotá", "Arlington"), site(530, 0, 0)}),
                       station("KXX1", {})};
    const QByteArray bytes = encodeStations(list);
    const auto back = decodeStations(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].callsign, "WQAA1");
    EXPECT_EQ((*back)[0].service, "");   // not stored
    ASSERT_EQ((*back)[0].sites.size(), 2u);
    EXPECT_EQ((*back)[0].sites[0].city, "Bogotá");
    EXPECT_EQ((*back)[0].sites[0].county, "Arlington");
    EXPECT_EQ((*back)[0].sites[0].state, "ST");
    EXPECT_EQ((*back)[0].sites[0].longitude, -77.25);
    EXPECT_EQ((*back)[0].sites[1].frequency, 530);
    EXPECT_TRUE((*back)[1].sites.empty());
    // The UTF-8 length byte counts bytes: "Bogotá" is 7.
    EXPECT_TRUE(bytes.contains(QByteArray("\x07") + "Bogot\xc3\xa1"));

    // Every cut is refused whole, as is a count beyond what the file holds.
    for (qsizetype n = 1; n < bytes.size(); ++n)
        EXPECT_FALSE(decodeStations(bytes.left(n))) << n;
    // The count fits an unsigned 32-bit field but exceeds the signed maximum of 2147483647, and no
    // station data follows it.
    qm::BinaryWriter huge;
    huge.u32(4000000000LL);
    EXPECT_FALSE(decodeStations(huge.bytes()));

    // A text longer than 255 bytes is cut on a character boundary.
    const TisList longName{station(QString(200, QChar(0x00e9)), {})};
    const auto cut = decodeStations(encodeStations(longName));
    ASSERT_TRUE(cut);
    // Each é takes two bytes, so 200 of them need 400. A cut at 255 would split the 128th, so 127
    // characters, or 254 bytes, remain.
    EXPECT_EQ((*cut)[0].callsign, QString(127, QChar(0x00e9)));
}

TEST(TisFile, LoadAndSaveThroughTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kStationsFile);
    // A file that was never written reports Missing, which is a different status from the
    // Unreadable expected for damaged content below.
    EXPECT_EQ(loadStations(path).status, LoadStatus::Missing);
    QString error;
    ASSERT_TRUE(saveStations(path, {station("WQAA1", {site(1610, 1, 2)})}, &error));
    Load l = loadStations(path);
    EXPECT_EQ(l.status, LoadStatus::Ok);
    EXPECT_EQ(l.stations.size(), 1u);
    EXPECT_TRUE(l.modified.isValid());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length 5 is passed because the literal holds zero bytes; without it the array would end
    // at the first one. A nonzero count followed by a single byte cannot hold the stations it
    // announces.
    f.write(QByteArray("\x02\0\0\0\x01", 5));
    f.close();
    EXPECT_EQ(loadStations(path).status, LoadStatus::Unreadable);
    // No folder: the save fails with its message and writes nothing.
    EXPECT_FALSE(saveStations(dir.filePath("missing/") + kStationsFile, {}, &error));
    EXPECT_TRUE(error.startsWith("Error writing fcc_tis_stations.dat file. Nothing was saved (No such file or "
                                 "directory)"))
        << error.toStdString();
    EXPECT_TRUE(missingFileMessage().startsWith("The fcc_tis_stations.dat file does not exist"));
}

// Trailing spaces are cut but leading ones stay. A tab is not cut, and it also protects the space
// before it. Tags match in either case, the first cell of a line wins, and an unclosed cell runs
// to the end of the text.
TEST(TisSearch, CellText)
{
    EXPECT_EQ(ParseTdField("<td>  KAB1 </td>"), "  KAB1");
    EXPECT_EQ(ParseTdField("<td></td>"), "");
    EXPECT_EQ(ParseTdField("no cell"), "");
    EXPECT_EQ(ParseTdField("<tr><td>FIRST</td><td>SECOND</td>"), "FIRST");
    EXPECT_EQ(ParseTdField("<TD>\tTAB \t</td>"), "\tTAB \t");
    EXPECT_EQ(ParseTdField("<td>open"), "open");
}

TEST(TisSearch, RowsBecomeStationsWithSites)
{
    // The list starts with an entry of its own to show that parsing appends and leaves existing
    // stations alone.
    TisList tis{station("BUILTIN", {site(1000, 1, 1)})};
    tis[0].service.clear();
    const int rows = ParseFccTisText(tistest::searchPage(), tis);
    // The count is of rows read, not stations added: it includes the row with the empty call sign
    // and the one cut short, though the first adds no station and the second no site.
    EXPECT_EQ(rows, 9);
    QStringList calls;
    for (const auto& s : tis)
        calls << s.callsign + "/" + s.service + "/" + QString::number(s.sites.size());
    // The three WQAA1 rows join despite the trailing blanks and the lower-case variant, and the
    // first spelling is kept. KXX1 returns after WQBB2 as an entry of its own.
    EXPECT_EQ(calls, QStringList({"BUILTIN//1", "WQAA1/PW/3", "KXX1/pw/1", "WQBB2/LP/1", "KXX1/XPWX/1", "WQCC3//1",
                                  "WQDD4/PW/0"}));
    const FccTisClass& a = tis[1];
    EXPECT_EQ(a.licenseeName, "LICENSEE wqaa1");   // the last row of a call sign wins
    EXPECT_EQ(a.licenseeCity, "CITY wqaa1");
    EXPECT_EQ(a.sites[0].city, "FIRST");
    EXPECT_EQ(a.sites[1].city, "SECOND");
    EXPECT_EQ(a.sites[2].city, "THIRD");
    // The page gives MHz and the site holds kHz, so 1.61 becomes 1610.
    EXPECT_DOUBLE_EQ(a.sites[0].frequency, 1610);
    EXPECT_DOUBLE_EQ(a.sites[1].frequency, 530);
    EXPECT_EQ(a.sites[0].address, "1 MAIN ST");
    EXPECT_EQ(a.sites[0].county, "FAIRFAX");
    EXPECT_EQ(a.sites[0].state, "VA");
    EXPECT_DOUBLE_EQ(a.sites[0].latitutde, 38 + 45 / 60.0 + 30 / 3600.0);
    EXPECT_DOUBLE_EQ(a.sites[0].longitude, -(77 + 15 / 60.0 + 30 / 3600.0));
    // 33 degrees 30 minutes 36 seconds is 33 + 0.5 + 0.01, and S makes it negative. E leaves the
    // longitude positive, where W above negates it.
    EXPECT_NEAR(tis[4].sites[0].latitutde, -33.51, 1e-12);
    EXPECT_DOUBLE_EQ(tis[4].sites[0].longitude, 151.25);

    // Entries stay if their service contains PW in either case, so XPWX survives. LP and empty
    // services go, while WQDD4 stays even without a site.
    RemoveBadEntries(tis);
    calls.clear();
    for (const auto& s : tis)
        calls << s.callsign + "/" + s.service;
    EXPECT_EQ(calls, QStringList({"WQAA1/PW", "KXX1/pw", "KXX1/XPWX", "WQDD4/PW"}));

    TisList none;
    EXPECT_EQ(ParseFccTisText("<html>nothing here</html>", none), 0);
    EXPECT_TRUE(none.empty());
}

TEST(TisBuiltIn, EntriesAndAnIncompleteLast)
{
    // An entry runs from its asterisk line through power, state, city and position to the call
    // sign. The header line before the first one is skipped.
    const QByteArray text = "header line\n"
                            "***  530.9\n"
                            "P10\n"
                            "VA\n"
                            "ARLINGTON\n"
                            "384530X0771530\n"
                            "W Q A  2\n"
                            "***  1610\n"
                            "P.5\n"
                            "MD\n"
                            "BALTIMORE\n"
                            "3917\n"
                            "WQABCDEFG\n"
                            "***  1700\n"
                            "P1\n"
                            "DC\n";
    TisList tis;
    ParseNTIATis(text, tis);
    // The third entry ends after its state, so it is dropped and not added half filled.
    ASSERT_EQ(tis.size(), 2u);
    const FccTisSiteClass& s = tis[0].sites.at(0);
    // The fraction is cut, not rounded: 530.9 gives 530.
    EXPECT_DOUBLE_EQ(s.frequency, 530);
    EXPECT_DOUBLE_EQ(s.power, 10);
    EXPECT_EQ(s.state, "VA");
    EXPECT_EQ(tis[0].licenseeCity, "ARLINGTON");
    EXPECT_DOUBLE_EQ(s.latitutde, 38.75833333333333);
    // The text has no hemisphere letter, and the longitude is still stored as west: 0771530 gives
    // -(77 + 15/60 + 30/3600).
    EXPECT_DOUBLE_EQ(s.longitude, -77.25833333333334);
    // Inner blanks are removed and the result is padded to eight characters. The nine-character
    // call sign below is kept whole.
    EXPECT_EQ(tis[0].callsign, "WQA2    ");
    EXPECT_EQ(tis[1].callsign, "WQABCDEFG");
    EXPECT_DOUBLE_EQ(tis[1].sites[0].power, 0.5);
    EXPECT_DOUBLE_EQ(tis[1].sites[0].latitutde, 39 + 17 / 60.0);
    EXPECT_DOUBLE_EQ(tis[1].sites[0].longitude, 0);
    EXPECT_TRUE(tis[0].service.isEmpty());
}

TEST(TisList, RowsFiltersAndTitle)
{
    const TisList tis{station("KAB1", {site(1610, 47.25, -122.5), site(530, 0, 5), site(530.5, 1, 1)}),
                      station("WXY", {site(540, 41, -75)}), station("", {site(1610, 1, 1)}), station("NOSITE", {})};
    CallBoxes boxes;
    // The boxes are captured by reference, so each later change to them takes effect on the next
    // call.
    auto calls = [&](const QString& f) {
        QStringList out;
        for (const Row& r : DisplayRows(tis, f, boxes, 40, -75))
            out << r[0] + "@" + r[1];
        return out;
    };
    // There is one row per site, so KAB1 gives three and NOSITE none.
    EXPECT_EQ(calls("All"), QStringList({"KAB1@1610", "KAB1@530", "KAB1@530.5", "WXY@540", "@1610"}));
    // The frequency must match exactly; 530.5 does not count as 530.
    EXPECT_EQ(calls("530"), QStringList({"KAB1@530"}));
    boxes[1] = "a";   // second letter A, any first
    EXPECT_EQ(calls("All"), QStringList({"KAB1@1610", "KAB1@530", "KAB1@530.5", "@1610"}));
    boxes[1] = "X";
    boxes[3] = "Q";   // beyond WXY's length: passes
    EXPECT_EQ(calls("All"), QStringList({"WXY@540", "@1610"}));
    boxes = {};
    boxes[0] = " ";
    // A blank in the first box selects only the station without a call sign.
    EXPECT_EQ(calls("All"), QStringList({"@1610"}));

    boxes = {};
    const std::vector<Row> rows = DisplayRows(tis, "All", boxes, 40, -75);
    EXPECT_EQ(rows[0][5], "47.2500");
    EXPECT_EQ(rows[0][6], "-122.5000");
    EXPECT_FALSE(rows[0][7].isEmpty());
    EXPECT_TRUE(rows[1][5].isEmpty());   // longitude without latitude: no position cells
    EXPECT_TRUE(rows[1][8].isEmpty());
    EXPECT_EQ(rows[3][8], "360");        // due north of home
    // One degree of latitude, from 40 to 41, is about 111 km. Due north reads 360, not 0.
    EXPECT_EQ(rows[3][7], "111");

    EXPECT_EQ(title(4, std::nullopt), "Travelers' Information Stations (4)");
    EXPECT_TRUE(title(0, QDateTime::currentDateTime()).startsWith("Travelers' Information Stations (0) Updated: "));
    EXPECT_EQ(frequencyRows().size(), 120);
    EXPECT_EQ(frequencyRows().last(), "1710");
}

TEST(TisSearch, RequestAddress)
{
    const QString q = searchQuery();
    // The form's fields are sent as one string, so the number of parts and both ends are checked.
    EXPECT_EQ(q.split('&').size(), 47);
    EXPECT_TRUE(q.startsWith("service_select=Select&SVC_LC=LC&"));
    EXPECT_TRUE(q.endsWith("&limit_select=2&excel_format=on"));
    EXPECT_TRUE(searchUrl().contains("/General_Menu_Reports/engineering_search_out.cfm?service_select="));
}
