// Element files, the satellite list and the frequency lists.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/tests/SatTestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm::sat;
using qm::sat::test::tle;
using qm::sat::test::writeFile;

namespace {

class SatListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("keplers"));
        data.satFilesFolder = dir.path();
        data.keplersFolder = dir.filePath(QStringLiteral("keplers"));
        data.siteSource = [] { return Site{40, -75, 0}; };
    }
    void kepler(const QString& name, const QByteArray& bytes) { writeFile(data.keplersFolder + "/" + name, bytes); }
    void list(const QString& name, const QByteArray& bytes) { writeFile(dir.filePath(name), bytes); }
    std::vector<QString> names() const
    {
        std::vector<QString> n;
        for (const auto& s : data.satellites)
            n.push_back(s->name);
        return n;
    }

    QTemporaryDir dir;
    SatelliteTrackingData data;
};

} // namespace

TEST_F(SatListTest, ReadsTxtFilesInAnyCaseOnly)
{
    kepler("AMATEUR.TXT", tle("SAT A", 1001, 24123.5, 15.5));
    kepler("amateur.tle", tle("SAT B", 1002, 24123.5, 15.5));
    kepler("noext", tle("SAT C", 1003, 24123.5, 15.5));
    data.ProcessKeplerFiles();
    EXPECT_EQ(names(), std::vector<QString>{"SAT A"});
}

TEST_F(SatListTest, NewerEpochReplacesTheModelButNotTheName)
{
    kepler("a.txt", tle("FIRST  ", 2001, 24100.0, 15.5) + tle("SAME", 2002, 24100.0, 14.0));
    kepler("b.txt", tle("SECOND", 2001, 24110.0, 15.4) + tle("SAME LATER", 2002, 24100.0, 14.1));
    data.notOKToTrackNoradIDs = {2002};
    data.ProcessKeplerFiles();
    ASSERT_EQ(data.satellites.size(), 2u);
    EXPECT_EQ(data.satellites[0]->name, "FIRST  ");           // trailing blanks kept
    EXPECT_NEAR(data.satellites[0]->kepler->epochMeanMotion, 15.4, 1e-6);
    EXPECT_EQ(data.satellites[0]->kepler->name, "SECOND");
    EXPECT_NEAR(data.satellites[1]->kepler->epochMeanMotion, 14.0, 1e-6);   // equal epoch: first stays
    EXPECT_FALSE(data.satellites[1]->okToTrack);
    EXPECT_TRUE(data.satellites[0]->okToTrack);
    EXPECT_EQ(data.satellites[1]->kepler->appstepTime, 2);
    EXPECT_DOUBLE_EQ(data.satellites[0]->kepler->SiteLat, 40 * 3.14159265 / 180);
}

TEST_F(SatListTest, UnusableGroupsAreSkipped)
{
    QByteArray lettered = tle("LETTERED", 1, 24100, 15.5);
    lettered.replace("1 00001U", "1 A0001U").replace("2 00001 ", "2 A0001 ");
    kepler("x.txt", tle("GOOD", 3001, 24100.0, 15.5) + lettered + tle("STILL", 3002, 24100.0, 0, 51.6, 200, 5000, 90, 10, 0)
                        + tle("CREEP", 3004, 24100.0, 0)
                        + tle("AFTER", 3003, 24100.0, 15.5) + "\n\n\n\n");
    data.ProcessKeplerFiles();
    EXPECT_EQ(names(), (std::vector<QString>{"GOOD", "AFTER"}));
    EXPECT_EQ(data.GetSatWithNoradID(0), nullptr);
}

TEST_F(SatListTest, EpochsAndMissingFiles)
{
    kepler("e.txt", tle("Y2099", 4001, 99001.0, 15.5));
    data.ProcessKeplerFiles();
    ASSERT_EQ(data.satellites.size(), 1u);
    KeplerClass k;
    k.init();
    EXPECT_DOUBLE_EQ(data.satellites[0]->kepler->EpochDay, k.GetDay(99, 1, 1));
    EXPECT_EQ(data.satellites[0]->kepler->EpochYear, 99);

    QStringList shown;
    QObject::connect(&data, &SatelliteTrackingData::showMessage, [&](const QString& m) { shown << m; });
    data.ProcessKeplerFile(data.keplersFolder + "/gone.txt");
    EXPECT_EQ(shown, QStringList{"Kepler file not found: gone.txt"});
}

TEST_F(SatListTest, RemoveEmptySats)
{
    list("satslist.csv", "ONLY LISTED;5001;;145.900;;FM;x;active\n"
                         "LOUD;5002;;145.800;;FM;x;INACTIVE\n"
                         "QUIET;5003;;145.700;;FM;x;Inactive\n"
                         "KEPT;5004;;145.600;;FM;x;active\n");
    kepler("k.txt", tle("L", 5002, 24100, 15) + tle("Q", 5003, 24100, 15) + tle("K", 5004, 24100, 15)
                        + tle("PLAIN", 5005, 24100, 15));
    data.ReadSatFreqFiles();
    data.ProcessKeplerFiles();
    data.RemoveEmptySats();
    EXPECT_EQ(names(), (std::vector<QString>{"KEPT", "PLAIN"}));
    data.RemoveEmptySats();
    EXPECT_EQ(data.satellites.size(), 2u);
}

TEST_F(SatListTest, FrequencyListLines)
{
    list("satslist.csv", "TESTSAT-1;99001;145.850-145.950;435.100/435.200;437.500;FM;anything;active\r\n"
                         "TESTSAT-1;99001;145.850-145.950;435.100/435.200;437.500;FM;anything\r\n"
                         "TESTSAT-1;99001;145.850-145.950;435.100/435.200;437.500;FM;anything;active;x\r\n"
                         "\r\n"
                         "OTHER NAME;99001;;;145.990;CW;x;active\r\n"
                         "FLIP;7001;;145.8;;FM;x;inactive\r\n"
                         "FLIP;7001;;145.8;;SSB;x;active\r\n"
                         "FLOP;7002;;145.8;;FM;x;active\r\n"
                         "FLOP;7002;;145.8;;SSB;x;inactive\r\n");
    list("customsatlist.csv", "TESTSAT-1;99001;145.850-145.950;435.100/435.200;437.500;FM;anything;active\n"
                              "CUSTOM;7003;;;;EMPTY;x;inactive\n");
    data.ReadSatFreqFiles();
    ASSERT_EQ(data.satellites.size(), 4u);
    const auto& t = *data.satellites[0];
    EXPECT_EQ(t.name, "TESTSAT-1");
    EXPECT_EQ(t.active, "active");
    EXPECT_EQ(t.modes.size(), 3u);   // FM, CW, and FM again from the custom list
    EXPECT_FALSE(t.kepler->elementsLoaded);
    EXPECT_EQ(t.kepler->noradID, 99001);
    EXPECT_EQ(data.satellites[1]->active, "active");
    EXPECT_EQ(data.satellites[2]->active, "active");
    EXPECT_EQ(data.satellites[3]->active, "inactive");

    // The rows: the range as written, then corrected downlinks and beacon; the
    // custom list's equal mode shows each row once; an all-empty mode none.
    t.kepler->Velocity = 0;
    t.kepler->C = 299792.5;
    data.freqRows.clear();
    for (const ModeClass& m : t.modes)
        data.ParseSatFreqModes(t, m);
    ASSERT_EQ(data.freqRows.size(), 5u);
    auto row = [&](size_t i) {
        const FreqRow& r = data.freqRows[i];
        return (r.mode + "|" + r.type + "|" + r.frequency + "|" + r.active).toStdString();
    };
    EXPECT_EQ(row(0), "FM|Uplink|145.850-145.950|active");
    EXPECT_EQ(row(1), "FM|Downlink|435.100000  +0|active");
    EXPECT_EQ(row(2), "FM|Downlink|435.200000  +0|active");
    EXPECT_EQ(row(3), "FM|Beacon|437.500000  +0|active");
    EXPECT_EQ(row(4), "CW|Beacon|145.990000  +0|active");
    data.freqRows.clear();
    data.ParseSatFreqModes(*data.satellites[3], data.satellites[3]->modes[0]);
    EXPECT_TRUE(data.freqRows.empty());
}

TEST_F(SatListTest, DopplerRows)
{
    SatelliteClass sat;
    sat.kepler = std::make_shared<KeplerClass>();
    sat.kepler->init();
    ModeClass m{"FM", "145.8", "145.8", "", "active"};
    struct Case {
        double v;
        const char* up;
        const char* down;
    } cases[] = {{5, "145.802432  +2432", "145.797568  -2432"}, {-5, "145.797568  -2432", "145.802432  +2432"}};
    for (const Case& c : cases) {
        sat.kepler->Velocity = c.v;
        data.freqRows.clear();
        data.ParseSatFreqModes(sat, m);
        ASSERT_EQ(data.freqRows.size(), 2u);
        EXPECT_EQ(data.freqRows[0].frequency, c.up) << c.v;      // what to send so the satellite hears 145.8
        EXPECT_EQ(data.freqRows[1].frequency, c.down) << c.v;
    }
}

TEST_F(SatListTest, ListCreatedSatelliteTakesTheFirstElementSet)
{
    list("satslist.csv", "LIST NAME;8001;;145.8;;FM;x;active\n");
    kepler("k.txt", tle("ELEMENT NAME", 8001, 24100, 15));
    data.ReadSatFreqFiles();
    data.ProcessKeplerFiles();
    data.RemoveEmptySats();
    ASSERT_EQ(data.satellites.size(), 1u);
    EXPECT_EQ(data.satellites[0]->name, "LIST NAME");
    EXPECT_TRUE(data.satellites[0]->kepler->elementsLoaded);
    EXPECT_EQ(data.satellites[0]->modes.size(), 1u);
}

TEST(StatusList, LinesAndStatuses)
{
    const auto s = parseStatusList("25544 ISS 01\n7530 AO-7 10\r\n14781 X 00\n20442 Y -1\n22825 Z xx\nnothing\n");
    ASSERT_EQ(s.size(), 7u);
    const std::vector<std::pair<int64_t, bool>> want = {{25544, true}, {7530, true}, {14781, false}, {20442, false},
                                                        {22825, false}, {0, false}, {0, false}};
    EXPECT_EQ(s, want);
}
