// The FM and TV windows' display-free rules: rows and saved choices, the
// following in tenths of a MHz, the details and result texts, and the
// call-sign look-ups over the two bands of the station-map core.
#include "stations/fmtv/core/FmTvStations.h"
#include "stations/map/core/SoundAlike.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qm::fmtv;

namespace {

// The place names are fillers the look-ups don't read; power, class and facility ID stay as the
// record type sets them.
std::shared_ptr<FMStationClass> fm(const QString& call, double mhz, double lat = 40, double lon = -75)
{
    auto s = std::make_shared<FMStationClass>();
    s->callsign = call;
    s->frequency = mhz;
    s->latitude = lat;
    s->longitude = lon;
    s->city = "TOWN";
    s->state = "ST";
    s->country = "US";
    return s;
}

// Sets the RF channel only, which is the key tvSource reads; the virtual channel is left alone.
std::shared_ptr<TVStationClass> tv(const QString& call, int64_t rf, double lat = 40, double lon = -75)
{
    auto s = std::make_shared<TVStationClass>();
    s->callsign = call;
    s->rf_channel = rf;
    s->latitude = lat;
    s->longitude = lon;
    return s;
}

} // namespace

TEST(FmTvRows, PopupRowsAndSavedChoices)
{
    const QStringList fmRows = fmFrequencyRows();
    // ASSERT stops the test here, so the indexed reads below can't run past a short list. The
    // count is 2 + (1079 - 881) / 2 + 1 = 102.
    ASSERT_EQ(fmRows.size(), 102);
    EXPECT_EQ(fmRows[0], "All");
    EXPECT_EQ(fmRows[1], "Logged");
    EXPECT_EQ(fmRows[2], "88.1");
    // 100.1 is 1001 tenths: 2 + (1001 - 881) / 2 = 62.
    EXPECT_EQ(fmRows[62], "100.1");
    EXPECT_EQ(fmRows[101], "107.9");
    const QStringList tvRows = tvChannelRows();
    ASSERT_EQ(tvRows.size(), 84);
    EXPECT_EQ(tvRows[2], "2");
    EXPECT_EQ(tvRows[83], "83");

    EXPECT_EQ(fmRowForSaved(100.1), 62);
    EXPECT_EQ(fmRowForSaved(-1), 1);
    EXPECT_EQ(fmRowForSaved(0), 0);
    // 88.2 lies between two rows and falls back to "All" instead of the nearest one.
    EXPECT_EQ(fmRowForSaved(88.2), 0);
    EXPECT_EQ(fmRowForSaved(107.9), 101);
    EXPECT_EQ(tvRowForSaved(7), 7);
    EXPECT_EQ(tvRowForSaved(-1), 1);
    // Of these, 1 matters most: taken as an index it would select "Logged".
    for (int64_t off : {0, 1, 84})
        EXPECT_EQ(tvRowForSaved(off), 0) << off;

    EXPECT_EQ(fmSavedChoice("Logged"), -1);
    EXPECT_EQ(fmSavedChoice("All"), 0);
    EXPECT_EQ(fmSavedChoice("100.1"), 100.1);
    EXPECT_EQ(tvSavedChoice("Logged"), -1);
    EXPECT_EQ(tvSavedChoice("7"), 7);
    // Every FM row's saved value reopens that row.
    for (int r = 0; r < fmRows.size(); ++r)
        EXPECT_EQ(fmRowForSaved(fmSavedChoice(fmRows[r])), r) << fmRows[r].toStdString();
}

TEST(FmFollowing, TenthsRangeAndRepeats)
{
    // The cases cover plain rounding both ways (98.07 up, 88.14 down), halves that binary
    // arithmetic may miss (98.05, 98.15), and a negative half, which goes away from zero to -1.
    struct Case {
        double mhz;
        int64_t tenths;
    } rounding[] = {{98.07, 981}, {98.1, 981}, {98.05, 981}, {98.15, 982}, {88.14, 881}, {-0.05, -1}, {0, 0}};
    for (const Case& c : rounding)
        EXPECT_EQ(tenthsOf(c.mhz), c.tenths) << c.mhz;

    // One object runs through all the steps, so each expectation depends on the accepted reports
    // before it; a refused report leaves the remembered tenths alone.
    FmFollowing f;
    EXPECT_EQ(f.follow(88.05), std::nullopt);   // would round to 88.1, but is outside as received
    // Would round to 1079, but is above 107.9 as received.
    EXPECT_EQ(f.follow(107.94), std::nullopt);
    EXPECT_EQ(f.follow(88.1), 881);
    EXPECT_EQ(f.follow(107.9), 1079);
    EXPECT_EQ(f.follow(98.07), 981);
    EXPECT_EQ(f.follow(98.1), std::nullopt);    // the same tenth again
    // What is remembered is the rounded 981, not the 98.07 that was reported.
    EXPECT_EQ(f.lastSetFreq(), 98.1);
    // An even tenth is followed although the popup has no row for it, as fmRowForTenths(982) shows
    // below.
    EXPECT_EQ(f.follow(98.2), 982);
    // tuned stores 1001 directly, so the receiver's report of the same tenth is then a repeat.
    f.tuned(100.1);
    EXPECT_EQ(f.follow(100.1), std::nullopt);   // the echo of our own tuning
    EXPECT_EQ(f.lastSetFreq(), 100.1);

    // 2 + (981 - 881) / 2 = 52, checked against the row's own text on the next line so that the
    // formula and the list can't drift apart.
    EXPECT_EQ(fmRowForTenths(981), 52);
    EXPECT_EQ(fmFrequencyRows()[52], "98.1");
    EXPECT_EQ(fmRowForTenths(982), -1);
    EXPECT_EQ(fmRowForTenths(881), 2);
    EXPECT_EQ(fmRowForTenths(1079), 101);
    EXPECT_EQ(fmRowForTenths(1081), -1);

    // The parentheses around the list keep its comma from splitting the macro's arguments. The
    // unreadable value still takes its place in the result, as 0.
    EXPECT_EQ(freqItemsMHz("mode:1|freq:98070000|freq:abc"), (QList<double>{98.07, 0}));
    EXPECT_TRUE(freqItemsMHz("gimme:1").isEmpty());
}

TEST(FmTvDetails, LinesOfTheParts)
{
    FMStationClass s;
    s.callsign = "WXYZ-FM";
    s.city = "BOSTON";
    s.state = "MA";
    s.country = "US";
    s.stationClass = "B";
    s.frequency = 98.1;
    s.latitude = 42.5;
    s.longitude = -71.25;
    s.horz_erp = 50;
    s.vert_erp = 37;
    s.facilityID = 1234;
    // Home is the station's own position. The checks take only the start and the end of the line,
    // leaving out the distance and bearing between them.
    const QString line = fmDetailsLine(s, 42.5, -71.25);
    EXPECT_TRUE(line.startsWith("WXYZ-FM BOSTON MA US B 98.1 MHz 42.50000N 71.25000W horz_erp: 50.000 kW "
                                "vert_erp: 37.000 kW "))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(" ID:1234")) << line.toStdString();
    EXPECT_EQ(fmLogWatts(s), 50000);
    // With no horizontal power the vertical 6 kW has to win, giving 6000 W.
    s.horz_erp = 0;
    s.vert_erp = 6;
    EXPECT_EQ(fmLogWatts(s), 6000);

    // Due north of home: the bearing is 360; an entry made from the logbook
    // (no class, facility 0) keeps its blanks.
    FMStationClass logged;
    // City, state, country and class stay empty, which leaves five blanks before the frequency.
    // One degree of latitude comes to 69.1 miles.
    logged.callsign = "KABC";
    logged.frequency = 100.1;
    logged.latitude = 41;
    logged.longitude = -75;
    EXPECT_EQ(fmDetailsLine(logged, 40, -75),
              "KABC     100.1 MHz 41.00000N 75.00000W horz_erp: .000 kW vert_erp: .000 kW 69.1 miles 360 degrees ID:0");

    TVStationClass t;
    t.callsign = "WXYZ-TV";
    t.city = "ARLINGTON";
    t.state = "VA";
    t.country = "US";
    t.rf_channel = 33;
    t.virtual_channel = 8;
    t.frequency = 587;
    t.latitude = 38.5;
    t.longitude = -77.25;
    t.erp = 50;
    t.haat = 300;
    EXPECT_TRUE(tvDetailsLine(t, 38.5, -77.25)
                    .startsWith("WXYZ-TV ARLINGTON VA US RF: 33 587 MHz Virtual:8  38.50000N 77.25000W erp: 50.000 kW "
                                "haat: 300.000 m "));
    // Whole and fractional frequencies print at their shortest, with no padding to a fixed number
    // of decimals.
    t.frequency = 57;
    EXPECT_TRUE(tvDetailsLine(t, 0, 0).contains(" 57 MHz Virtual:"));
    t.frequency = 177.25;
    EXPECT_TRUE(tvDetailsLine(t, 0, 0).contains(" 177.25 MHz Virtual:"));
    // Both signs are the reverse of the earlier position, so S and E are covered, with no minus
    // sign in the text.
    t.latitude = -33.9;
    t.longitude = 151.2;
    EXPECT_TRUE(tvDetailsLine(t, 0, 0).contains("  33.90000S 151.20000E erp:"));
    // Zero has neither sign and must read N and E; the pattern prints no digit before the decimal
    // point.
    t.latitude = 0;
    t.longitude = 0;
    EXPECT_TRUE(tvDetailsLine(t, 10, 10).contains("  .00000N .00000E erp:"));
    EXPECT_TRUE(tvDetailsLine(t, 10, 10).endsWith(" degrees"));

    // Both stations are at home by now, t having been moved to 0, 0 above. Distance zero prints as
    // .0, and the bearing for coinciding points comes out as 270.
    EXPECT_EQ(fmFuzzyDescription(s, 42.5, -71.25), "98.1 MHz BOSTON, MA, US .0 miles 270 degrees");
    EXPECT_EQ(tvFuzzyDescription(t, 0, 0), "RF: 33  Virtual: 8  ARLINGTON, VA, US .0 miles 270 degrees");
}

TEST(FmTvSearch, ExactLookUpsOfBothWindows)
{
    // WXYZ-FM stands before WXYZ on purpose: every text whose first four letters are WXYZ must
    // stop at index 2 and never reach 3.
    const FmList fmList{fm("KWHO", 88.1), fm("WHO-FM", 88.3), fm("WXYZ-FM", 98.1), fm("WXYZ", 99.1)};
    for (const char* typed : {"wxyz", "WXYZ", "WXYZ-FM", "wxyzq"})
        EXPECT_EQ(fmSearchIndex(fmList, typed), 2) << typed;
    // A text shorter than four is not a prefix search: WHO equals neither KWHO nor the WHO- that
    // WHO-FM is cut to.
    EXPECT_EQ(fmSearchIndex(fmList, "WHO"), -1);
    EXPECT_EQ(fmSearchIndex(fmList, "WHO-"), 1);
    EXPECT_EQ(fmSearchIndex(fmList, "WHO-FM"), 1);
    EXPECT_EQ(fmSearchIndex(fmList, " WXYZ"), -1);
    EXPECT_EQ(fmZoomIndex(fmList, "WXYZ"), 2);
    EXPECT_EQ(fmSearchIndex({}, "WXYZ"), -1);

    // WXYZ-TV comes before WXYZ, so the search and the zoom give different answers for the same
    // text.
    const TvList tvList{tv("WABC-TV", 7), tv("WXYZ-TV", 33), tv("WXYZ", 34)};
    EXPECT_EQ(tvSearchIndex(tvList, "wxyz"), 1);     // first of WXYZ and WXYZ-TV in list order
    EXPECT_EQ(tvSearchIndex(tvList, "WXYZ-TV"), 1);
    EXPECT_EQ(tvSearchIndex(tvList, "WXY"), -1);
    EXPECT_EQ(tvZoomIndex(tvList, "WXYZ"), 2);       // not WXYZ-TV
    EXPECT_EQ(tvZoomIndex(tvList, "wxyz-tv"), 1);
    // With only WXYZ-TV in the list the zoom reports none; it doesn't fall back to the suffix.
    EXPECT_EQ(tvZoomIndex({tv("WXYZ-TV", 33)}, "WXYZ"), -1);
}

TEST(FmTvSearch, SoundAlikeOverTheBands)
{
    using namespace qm::stations::map;
    EXPECT_EQ(SoundAlikeCandidates("KBCD").size(), 2187);
    // Rows come in candidate order: through B before through C.
    const FmList list{fm("CAT-", 98.1), fm("BAT-", 98.3), fm("BATS", 99.1)};
    const auto src = fmSource(list);
    // A frequency of 0 searches all frequencies. BAT- comes out ahead of CAT- although it is later
    // in the list, and BATS is left out because its fourth character differs.
    const auto all = SoundAlikeSearch("cat-", 0, *src, CallsignMatch::FirstFour);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].index, 1u);
    EXPECT_EQ(all[1].index, 0u);
    EXPECT_EQ(SoundAlikeSearch("CAT-", 98.1, *src, CallsignMatch::FirstFour).size(), 1u);
    // Cut to CAT-, the longer text finds the same two stations.
    EXPECT_EQ(SoundAlikeSearch("CAT-X", 0, *src, CallsignMatch::FirstFour).size(), 2u);

    const TvList tvs{tv("WEAK-TV", 7), tv("WEAKER", 8)};
    const auto tsrc = tvSource(tvs);
    // WDAK sounds like WEAK, which matches WEAK-TV through the suffix on RF channel 7. WEAKER is
    // neither WEAK nor WEAK-TV, so channel 8 gives nothing.
    const auto found = SoundAlikeSearch("wdak", 7, *tsrc, CallsignMatch::ExactOrTvSuffix);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].index, 0u);
    EXPECT_TRUE(SoundAlikeSearch("wdak", 8, *tsrc, CallsignMatch::ExactOrTvSuffix).empty());
}
