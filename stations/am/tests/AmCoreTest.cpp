/*
 * Checks the text and parsing functions behind the AM windows with fixed inputs and exact expected
 * strings, without opening a window or a connection. One sample station feeds the station line,
 * the sun-times line and the fuzzy-search description. The remaining tests go from clock times and
 * the frequency popup's rows through receiver reports to the web search's request body and result
 * page. The tests share no changing state, so they can run in any order.
 */
#include "stations/am/core/AmStations.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qm::am;

namespace {

AMStationClass kxyz()
{
    AMStationClass s;
    s.callsign = "KXYZ";
    s.city = "SPRINGFIELD";
    s.state = "IL";
    s.country = "US";
    s.antennaMode = "DA2";
    s.frequency = 1230;
    s.latitude = 39.8;
    s.longitude = -89.65;
    s.powerDay = 5;
    s.powerNight = 1;
    s.applicationID = 123456;
    return s;
}

} // namespace

TEST(AmDetails, WorkedStationAndSunLines)
{
    EXPECT_EQ(stationLine(kxyz(), 40.0, -75.0),
              "KXYZ SPRINGFIELD IL US DA2 Directional diff day/night  1230 kHz 39.80000N 89.65000W Day: 5.000 kW "
              "Night: 1.000 kW 775.8 miles 274 degrees ID:123456");
    // Times are UTC, so the station's sunset at 0001 already falls on the next UTC day. The FCC
    // estimates agree with rounding to the nearest quarter hour: 1217 gives 1215 and 0001 gives
    // 0000.
    EXPECT_EQ(sunTimesLine(kxyz(), 40.0, -75.0, QDate(2024, 3, 10)),
              "Local sunrise/sunset: 1118 / 2302 UTC.  Station sunrise/sunset: 1217 / 0001 UTC.  "
              "Estimated FCC sunrise/sunset: 1215 / 0000 UTC.  ");
}

TEST(AmDetails, AntennaModesSignsAndPowers)
{
    AMStationClass s = kxyz();
    struct Case {
        const char* code;
        const char* expect;   // what follows the country
    } cases[] = {
        {"XY", "US XY  1230 kHz"},
        {"nd1", "US nd1 Non directional same day/night  1230 kHz"},
        {"", "US   1230 kHz"},
        {"N/A", "US N/A Not Applicable  1230 kHz"},
    };
    // An unknown code is printed without a description, "nd1" is recognised in lower case but
    // printed as typed, and an empty code leaves its separators, hence three blanks before 1230.
    for (const Case& c : cases) {
        s.antennaMode = c.code;
        EXPECT_TRUE(stationLine(s, 40, -75).contains(c.expect)) << c.code << ": " << stationLine(s, 40, -75).toStdString();
    }
    s.latitude = -33.5;
    s.longitude = 151.25;
    s.powerNight = 0.25;
    const QString line = stationLine(s, 40, -75);
    EXPECT_TRUE(line.contains("33.50000S 151.25000E")) << line.toStdString();
    // Powers below 1 kW are printed without the leading zero.
    EXPECT_TRUE(line.contains("Night: .250 kW"));
    s.state.clear();
    EXPECT_TRUE(fuzzyDescription(s, 40, -75).contains("kHz SPRINGFIELD, , US "));
}

TEST(AmDetails, TimeTables)
{
    struct Case {
        double t;
        const char* plain;
        const char* quarter;
    } cases[] = {
        {6.5, "0630", "0630"},     {11.996, "1200", "1200"}, {10.12, "1007", "1000"},
        {10.13, "1008", "1015"},   {10.875, "1053", "1100"}, {23.9, "2354", "2400"},
        {10.38, "1023", "1030"},   {10.64, "1038", "1045"},  {0, "0000", "0000"},
    };
    // Both round to the nearest step and carry into the hour: 11.996 h is 11:59.76 and gives 1200.
    // For quarters the border lies at 7.5 minutes, so 10.12 h (7.2 min) gives 1000 and 10.13 h
    // (7.8 min) gives 1015. 23.9 h becomes 2400, not 0000.
    for (const Case& c : cases) {
        EXPECT_EQ(hhmm(c.t), c.plain) << c.t;
        EXPECT_EQ(hhmmQuarter(c.t), c.quarter) << c.t;
    }
    EXPECT_EQ(hhmm(NAN), "----");
    EXPECT_EQ(hhmm(-1), "----");
    EXPECT_EQ(hhmmQuarter(-1), "----");
    // Polar night at home: the sun-times line still builds, with "----".
    EXPECT_TRUE(sunTimesLine(kxyz(), 80, 0, QDate(2024, 12, 21)).startsWith("Local sunrise/sunset: ---- / ---- UTC."));
}

TEST(AmDetails, RowsAndTitle)
{
    // Two text rows and 119 frequencies: (1710 - 530) / 10 + 1 = 119.
    EXPECT_EQ(frequencyRows().size(), 121);
    EXPECT_EQ(frequencyRows()[1], "Logged");
    EXPECT_EQ(frequencyRows()[2], "530");
    EXPECT_EQ(rowValueFor(1003), 1000);
    EXPECT_EQ(rowValueFor(1706), 1710);
    // Halfway between two rows goes to the upper one.
    EXPECT_EQ(rowValueFor(1005), 1010);
    EXPECT_EQ(title(std::nullopt), "AM Radio Stations  ");
    EXPECT_TRUE(title(QDateTime::currentDateTime()).startsWith("AM Radio Stations   Updated: "));
}

TEST(AmReceiver, FreqItems)
{
    EXPECT_EQ(freqItemsKHz("freq:1000000"), std::vector<double>{1000});
    EXPECT_EQ(freqItemsKHz("mode:am|freq:1010000|freq:1020000:x"), (std::vector<double>{1010, 1020}));
    EXPECT_EQ(freqItemsKHz("FREQ:540000"), std::vector<double>{540});
    // A freq item without a usable number still yields an entry of 0; an empty list means that the
    // message held no freq item.
    EXPECT_EQ(freqItemsKHz("freq:abc"), std::vector<double>{0});
    EXPECT_EQ(freqItemsKHz("freq"), std::vector<double>{0});
    EXPECT_TRUE(freqItemsKHz("").empty());
    EXPECT_TRUE(freqItemsKHz("mode:usb").empty());
    EXPECT_EQ(freqItemsKHz("freq:1000500"), std::vector<double>{1000.5});
}

TEST(AmWebSearch, BodyFieldAndCells)
{
    EXPECT_EQ(searchBody(1280), "freq=1280&B4=Show+All+Stations&class=button&value=Show+All+Stations&pwrant=on&lowpwr=on");
    EXPECT_EQ(fieldFrequency("530.7"), 530);
    EXPECT_EQ(fieldFrequency("1010abc"), 1010);
    EXPECT_EQ(fieldFrequency("abc"), std::nullopt);
    EXPECT_EQ(fieldFrequency(""), std::nullopt);
    EXPECT_TRUE(searchBody(0).startsWith("freq=0&"));

    const auto rows = ParseContents("<html>head<tr bgcolor=#87CEFA><th>1280<td>WAAA<td>Town<td>ST<td>5000<td>1000<td>DA2"
                                    "<td>News<td>Net<td>Note"
                                    "<tr bgcolor=#87CEFA><th>1280<td><font color=red>WBBB</font><td>A &amp; B<td>ST"
                                    "<td>500<td><td>ND<td>Talk<td><font color=red>Red</font><td>N2</table>");
    ASSERT_EQ(rows.size(), 2u);
    // The first cell stays empty although the page has 1280 there, so the call sign is at index 1.
    EXPECT_EQ(rows[0], (WebRow{"", "WAAA", "Town", "ST", "5000", "1000", "DA2", "News", "Net", "Note"}));
    EXPECT_EQ(rows[1][1], "WBBB");
    EXPECT_EQ(rows[1][2], "A &amp; B");
    // The second red span stays: its two tags count as cells.
    EXPECT_EQ(rows[1][8], "");
    EXPECT_EQ(rows[1][9], "Red");
    EXPECT_TRUE(ParseContents("<html>404 Not Found</html>").empty());
    EXPECT_EQ(GetTextBetweenTags("a<b>c>d", 1), "");
}
