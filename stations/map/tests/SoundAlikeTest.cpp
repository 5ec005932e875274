/*
 * Checks the sound-alike search from its parts up: expanding a call sign into candidates, finding
 * a station by call sign, and the search that joins the two. A lookup answers with a position in
 * the list given to amSource, or -1, so the order of each test list decides the expected numbers.
 */
#include "MapFixtures.h"

#include "stations/map/core/SoundAlike.h"

#include <gtest/gtest.h>

using namespace qm::stations::map;
using maptest::am;
using maptest::amSource;

TEST(SoundAlikeCandidates, OrderAndCounts)
{
    // W stands alone, P has nine alternatives (B C D E G P T V Z) and N has two: 1 * 9 * 2 = 18,
    // in alphabetical order.
    EXPECT_EQ(SoundAlikeCandidates("WPN"),
              QStringList({"WBM", "WBN", "WCM", "WCN", "WDM", "WDN", "WEM", "WEN", "WGM", "WGN", "WPM", "WPN",
                           "WTM", "WTN", "WVM", "WVN", "WZM", "WZN"}));
    const QStringList kri{"ARI", "ARY", "JRI", "JRY", "KRI", "KRY"};
    EXPECT_EQ(SoundAlikeCandidates("KRI"), kri);
    EXPECT_EQ(SoundAlikeCandidates("kri"), kri);
    // Each of the four letters has nine alternatives, so 9 * 9 * 9 * 9 = 6561.
    EXPECT_EQ(SoundAlikeCandidates("BCDE").size(), 6561);
    EXPECT_EQ(SoundAlikeCandidates("WXRS"), QStringList{"WXRS"});
    // Only the first four characters count, so the Y changes nothing; X stands for itself and
    // leaves the 18 of WPN.
    EXPECT_EQ(SoundAlikeCandidates("WPNX"), SoundAlikeCandidates("WPNXY"));
    EXPECT_EQ(SoundAlikeCandidates("WPNX").size(), 18);
    EXPECT_TRUE(SoundAlikeCandidates("").isEmpty());
    // A blank or a digit stands for itself.
    EXPECT_EQ(SoundAlikeCandidates(" 1Q"), QStringList({" 1Q", " 1U"}));
    EXPECT_EQ(FindSubCharsFor("M"), QStringList({"M", "N"}));
    EXPECT_EQ(FindSubCharsFor("?"), QStringList{"?"});
}

TEST(SoundAlikeLookup, IndexGivesWhatTheScanGives)
{
    std::vector<std::shared_ptr<AMStationClass>> list{am("kabc", 1000), am("KABC", 1010), am("WKRP-FM", 1030),
                                                      am("WXYZ-TV", 1040), am("WXYZ", 1050), am("", 1060),
                                                      am("KAB", 1070)};
    auto src = amSource(list);
    for (CallsignMatch m : {CallsignMatch::Exact, CallsignMatch::FirstFour, CallsignMatch::ExactOrTvSuffix}) {
        // The index must agree with the scan on misses, the empty call sign, lower case and
        // duplicates too, under each rule.
        const CallsignIndex index(*src, m);
        for (const char* q : {"KABC", "kabc", "KABC ", "WKRP", "WKRP-FM", "WXYZ", "WXYZ-TV", "", "KAB", "KA", "ZZZ"})
            EXPECT_EQ(index.find(q), StationIndexForCallsign(*src, m, q)) << q << " rule " << int(m);
    }
    EXPECT_EQ(StationIndexForCallsign(*src, CallsignMatch::Exact, "KABC"), 0);
    EXPECT_EQ(StationIndexForCallsign(*src, CallsignMatch::Exact, "KABC "), -1);
    EXPECT_EQ(StationIndexForCallsign(*src, CallsignMatch::FirstFour, "WKRP"), 2);
    // WXYZ-TV at 3 comes before the plain WXYZ at 4: list order decides, not the closer spelling.
    EXPECT_EQ(StationIndexForCallsign(*src, CallsignMatch::ExactOrTvSuffix, "WXYZ"), 3);
    EXPECT_EQ(StationIndexForCallsign(*amSource({}), CallsignMatch::Exact, "KABC"), -1);
}

TEST(SoundAlikeSearch, FilterTestsOnlyTheFirstStationOfACallsign)
{
    std::vector<std::shared_ptr<AMStationClass>> list{am("JRI", 1010), am("KRI", 1000), am("KRI", 1010),
                                                      am("ARY", 1010), am("WABC", 1010)};
    auto src = amSource(list);
    auto calls = [](const std::vector<SoundAlikeMatch>& ms) {
        QStringList out;
        for (const auto& m : ms)
            out << m.candidate + "@" + QString::number(m.index);
        return out;
    };
    // Matches follow the candidates' alphabetical order, not the list's, and the second KRI at 2
    // is left out.
    EXPECT_EQ(calls(SoundAlikeSearch("kri", 0, *src, CallsignMatch::Exact)), QStringList({"ARY@3", "JRI@0", "KRI@1"}));
    // KRI's first station is on 1000: with 1010 chosen it is not listed.
    EXPECT_EQ(calls(SoundAlikeSearch("KRI", 1010, *src, CallsignMatch::Exact)), QStringList({"ARY@3", "JRI@0"}));
    // A five-letter call sign is never found.
    EXPECT_TRUE(SoundAlikeSearch("WABCD", 0, *amSource({am("WABCD", 1000)}), CallsignMatch::Exact).empty());
    EXPECT_TRUE(SoundAlikeSearch("", 0, *src, CallsignMatch::Exact).empty());
}
