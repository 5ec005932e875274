// The weather-radio station list read and merged by call sign, on a small
// fixture and on the first third of the service's real list.
#include "stations/volmet/core/NoaaStations.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

#include <set>

using namespace qm::volmet;

namespace {

// EXPECT is used because ASSERT needs a function that returns void. If the file cannot be opened
// the caller goes on with empty bytes, and its own checks fail as well.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_VOLMET_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST(NoaaExtract, ValueBetweenMarkerAndTheLastTwoCharacters)
{
    // The end of a value is found by position, not by looking for a closing quote, so escaped
    // quotes inside it survive with their backslashes. With one character or none after the
    // opening quote there is nothing left once two are dropped, and the result is empty. Values
    // are cut at 498 characters.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("CALLSIGN[0] = \"KEC43\";"), QStringLiteral("KEC43")},
        {QStringLiteral("X[0] = \""), QString()},
        {QStringLiteral("X[0] = \"a"), QString()},
        {QStringLiteral("no marker here"), QString()},
        {QStringLiteral("X = \"say \\\"hi\\\"\";"), QStringLiteral("say \\\"hi\\\"")},
        {QStringLiteral("X = \"") + QString(499, QLatin1Char('v')) + QStringLiteral("\";"), QString(498, QLatin1Char('v'))},
    };
    for (const auto& [line, want] : cases)
        EXPECT_EQ(ExtractData(line), want) << line.left(40).toStdString();
}

TEST(NoaaScan, BlocksMergeByCallSignInOrderOfFirstAppearance)
{
    const NoaaStationList list = scanStationList(fixture("ccl-fixture.js"));
    // The size is asserted because the test goes on to index both records, which are parallel to
    // the callsigns list.
    ASSERT_EQ(list.sites.size(), 2u);
    EXPECT_EQ(list.callsigns, (QStringList{"KEC43", "WNG675"}));
    const NoaaStationClass& a = list.sites[0];
    // The lower-case second block of KEC43 only adds its area.
    EXPECT_EQ(a.sameID, (QStringList{"002020", "002122"}));
    // The four same... lists are parallel: entry i of each comes from the same block, so a merge
    // has to append to all of them.
    EXPECT_EQ(a.sameCounty, (QStringList{"Anchorage", "Kenai Peninsula"}));
    EXPECT_EQ(a.sameState, (QStringList{"Alaska", "Alaska"}));
    EXPECT_EQ(a.sameStateAbrev, (QStringList{"AK", "AK"}));
    // The single-valued fields below keep what the first block of the call sign gave.
    EXPECT_EQ(a.site, "Anchorage");
    EXPECT_EQ(a.city, "Anchorage");
    EXPECT_EQ(a.frequency, 162.55);
    EXPECT_EQ(a.power, 300);
    EXPECT_EQ(a.latitude, 61.157038);
    EXPECT_EQ(a.longitude, -149.98741);
    EXPECT_EQ(a.wfo, "Anchorage|AK");
    EXPECT_EQ(a.status, "NORMAL");
    // The remark is cut at the same 498 characters as any extracted value.
    EXPECT_EQ(a.remarks, QString(498, QLatin1Char('R')));
    // CR LF lines read like LF lines.
    const NoaaStationClass& b = list.sites[1];
    EXPECT_EQ(b.callsign, "WNG675");
    EXPECT_EQ(b.frequency, 162.4);
    EXPECT_EQ(b.remarks, "C|W");
    EXPECT_EQ(b.sameID, QStringList{"002050"});
}

TEST(NoaaScan, ErrorPagesEmptyBodiesAndCutBlocksGiveNoRecordsAndReadNothingPastTheEnd)
{
    EXPECT_TRUE(scanStationList("<html><body>Internal Server Error</body></html>").sites.empty());
    EXPECT_TRUE(scanStationList({}).sites.empty());
    // A block has 15 lines. This one ends after two, so it must be dropped whole and not turned
    // into a half-filled record.
    EXPECT_TRUE(scanStationList("ST[0] = \"AK\";\nSTATE[0] = \"Alaska\";").sites.empty());
    // A line that begins with "ST[" inside a block is that line's value.
    QByteArray b;
    for (int k = 0; k < 15; ++k) b += k == 8 ? "CALLSIGN = \"ST[X\";\n" : "ST[0] = \"v\";\n";
    const NoaaStationList l = scanStationList(b + b);
    // The two copies of the block share one call sign, so they make one site with two area
    // entries.
    ASSERT_EQ(l.sites.size(), 1u);
    EXPECT_EQ(l.sites[0].callsign, "ST[X");
    EXPECT_EQ(l.sites[0].sameID.size(), 2);
}

// The first third of the real list: one block per county served, so call
// signs repeat; "no coverage" blocks have empty fields.
TEST(NoaaScan, RealListExcerpt)
{
    const NoaaStationList list = scanStationList(fixture("CCL.AK-FM.js"));
    int blocks = 0;
    std::set<QString> statuses;
    for (const NoaaStationClass& s : list.sites) {
        // Each block adds one entry to sameID, even when its fields are empty, so the sum over all
        // records gives back the number of blocks read.
        blocks += int(s.sameID.size());
        statuses.insert(s.status);
        EXPECT_EQ(s.sameID.size(), s.sameCounty.size());
    }
    EXPECT_EQ(blocks, 928);
    // 247 transmitters and the merged record of the "no coverage" blocks.
    ASSERT_EQ(list.sites.size(), 248u);
    EXPECT_EQ(list.callsigns.size(), 248);
    EXPECT_EQ(statuses, (std::set<QString>{"NORMAL", "OUT OF SERVICE", "DEGRADED"}));

    // An empty string matches the empty call sign under which the "no coverage" blocks were
    // merged.
    const qsizetype none = list.callsigns.indexOf(QString());
    // indexOf() gives -1 when nothing matches, which as a size_t would index far outside sites.
    ASSERT_GE(none, 0);
    EXPECT_EQ(list.sites[size_t(none)].frequency, 0);
    EXPECT_EQ(list.sites[size_t(none)].sameID.size(), 16);
    EXPECT_EQ(list.sites[size_t(none)].site, QString());

    const NoaaStationClass& first = list.sites[0];
    EXPECT_EQ(first.callsign, "KJY87");
    EXPECT_EQ(first.frequency, 162.425);
    EXPECT_EQ(first.longitude, -162.763364);
    EXPECT_EQ(first.remarks, "CENTRAL");

    // callsigns and sites run in parallel, so a position found in one is valid in the other.
    const NoaaStationClass& kec = list.sites[size_t(list.callsigns.indexOf("KEC43"))];
    EXPECT_EQ(kec.remarks, "C|N|S|W");  // Anchorage's block, not Kenai's "N|W"
    EXPECT_EQ(kec.sameCounty.first(), "Anchorage");
    EXPECT_EQ(list.sites[size_t(list.callsigns.indexOf("WXJ55"))].sameID.size(), 17);
}

TEST(NoaaRows, CellsOfAStation)
{
    NoaaStationClass s;
    s.callsign = QStringLiteral("KEC43");
    s.frequency = 162.4;
    s.power = 1000;
    s.site = QStringLiteral("Anchorage");
    s.state = QStringLiteral("AK");
    s.status = QStringLiteral("NORMAL");
    s.remarks = QStringLiteral("C|N");
    const auto c = rowCells(s, 123.4);
    // Frequencies always show three decimals and distances are rounded to whole kilometres, so
    // 123.4 reads 123 and 123.6 below reads 124.
    EXPECT_EQ(QStringList(c.begin(), c.end()),
              (QStringList{"KEC43", "162.400", "1000", "Anchorage", "AK", "123", "NORMAL", "C|N"}));
    EXPECT_EQ(rowCells(s, 123.6)[5], "124");
    s.frequency = 162.55;
    EXPECT_EQ(rowCells(s, 0)[1], "162.550");
}

TEST(NoaaRows, NumericColumnsSortByValueWithAStrictOrder)
{
    // Columns 1, 2 and 5 compare as numbers. As text "1000" would come before "300", because "1"
    // sorts before "3".
    EXPECT_TRUE(cellLess(2, "300", "1000"));
    EXPECT_FALSE(cellLess(2, "1000", "300"));
    // A sort needs a strict order: if two equal cells each counted as less than the other, its
    // result would be undefined.
    EXPECT_FALSE(cellLess(1, "162.400", "162.400"));  // equal is not less either way
    EXPECT_TRUE(cellLess(5, "9", "10"));
    EXPECT_TRUE(cellLess(3, "1000", "300"));          // "Site" is text
    // Text ignores case. By character code the lower-case "a" would come after "A", and this would
    // be false.
    EXPECT_TRUE(cellLess(0, "abc", "ABD"));
}

TEST(NoaaButtons, LeftEdgesAcrossTheWidth)
{
    // The first button stays at 20 and the others follow at a fixed step, which fits (width - 120)
    // / 6 cut to a whole number: 736 / 6 gives 122 for a width of 856.
    const std::pair<int, std::array<int, 7>> cases[] = {
        {856, {20, 142, 264, 386, 508, 630, 752}},
        {700, {20, 116, 212, 308, 404, 500, 596}},
        {1000, {20, 166, 312, 458, 604, 750, 896}},
        {1440, {20, 240, 460, 680, 900, 1120, 1340}},
    };
    for (const auto& [w, want] : cases)
        EXPECT_EQ(buttonLefts(w), want) << w;
}
