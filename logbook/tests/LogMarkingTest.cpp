#include "LogFixtures.h"
#include "logbook/core/LogMarking.h"

#include <QTemporaryDir>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

std::shared_ptr<AMStationClass> am(const char* call, double khz, bool logged = false)
{
    auto s = std::make_shared<AMStationClass>();
    s->callsign = QString::fromLatin1(call);
    s->frequency = khz;
    s->logged = logged;
    return s;
}

std::shared_ptr<FMStationClass> fm(const char* call, double mhz)
{
    auto s = std::make_shared<FMStationClass>();
    s->callsign = QString::fromLatin1(call);
    s->frequency = mhz;
    return s;
}

LoggedStationRow row(const char* call, double freq, double watts = 0, double lat = 0)
{
    LoggedStationRow r;
    r.station = QString::fromLatin1(call);
    r.freq = freq;
    r.watts = watts;
    r.latitude = lat;
    r.longitude = -87.5;
    r.state = "IL";
    r.city = "Springfield";
    r.country = "USA";
    return r;
}

TEST(MarkLoggedStations, CallSignAndFrequencyWithinOne)
{
    AMStationList list{am("WXYZ", 1000.5), am("WXYZ", 1000.9), am("KABC", 790, true)};
    markLoggedStations(list, {row("wxyz", 1000)});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0]->logged);
    EXPECT_FALSE(list[1]->logged);   // only the first match in list order
    EXPECT_FALSE(list[2]->logged);   // an earlier mark is cleared

    // Exactly 1 kHz away is no match: one record is appended for the log.
    AMStationList far{am("WXYZ", 1001)};
    markLoggedStations(far, {row("wxyz", 1000, 5000, 95)});
    ASSERT_EQ(far.size(), 2u);
    EXPECT_FALSE(far[0]->logged);
    const AMStationClass& added = *far[1];
    EXPECT_EQ(added.callsign, "wxyz");
    EXPECT_EQ(added.frequency, 1000);
    EXPECT_EQ(added.powerDay, 5);
    EXPECT_EQ(added.powerNight, 5);
    EXPECT_EQ(added.latitude, 95);   // mediumwave keeps the logged position
    EXPECT_EQ(added.longitude, -87.5);
    EXPECT_EQ(added.city, "Springfield");
    EXPECT_EQ(added.state, "IL");
    EXPECT_EQ(added.country, "USA");
    EXPECT_TRUE(added.logged);
    EXPECT_TRUE(added.addedFromLogs);
    EXPECT_EQ(added.antennaMode, "");
    EXPECT_EQ(added.facilityID, 0);
    EXPECT_FALSE(added.directional);
}

TEST(MarkLoggedStations, OneRecordPerMissingStationAndRunsRepeat)
{
    AMStationList list{am("KABC", 790)};
    const std::vector<LoggedStationRow> rows{row("WNEW", 1130, 1000), row("wnew", 1130.5, 2000),
                                             row("WNEW", 1129.8, 3000)};
    markLoggedStations(list, rows);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->powerDay, 1);   // the first row made it
    EXPECT_TRUE(list[1]->logged);
    EXPECT_FALSE(list[0]->logged);
    // A second run marks the appended record again and appends nothing.
    markLoggedStations(list, rows);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[1]->logged);
    // An empty logbook clears every flag and appends nothing.
    markLoggedStations(list, {});
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[1]->logged);
}

TEST(MarkLoggedStations, FmDifferences)
{
    FMStationList list{fm("WFMT", 100.3)};
    const double now = 3.8e9;
    markLoggedStations(list,
                       {row("wfmt", 99.5), row("WNEW", 88.1, 50000, 95), row("WLOW", 107.9, 0, -95)}, now);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0]->logged);   // 0.8 MHz away
    const FMStationClass& a = *list[1];
    EXPECT_EQ(a.horz_erp, 50);
    EXPECT_EQ(a.vert_erp, 50);
    EXPECT_EQ(a.latitude, 89);
    EXPECT_EQ(a.channel, 1);
    EXPECT_EQ(a.lastChangeTimestamp, now);
    EXPECT_EQ(a.stationClass, "");
    EXPECT_EQ(a.facilityID, 0);
    EXPECT_TRUE(a.logged);
    EXPECT_TRUE(a.addedFromLogs);
    EXPECT_EQ(list[2]->latitude, -89);
    EXPECT_EQ(list[2]->channel, 199);
}

TEST(ReadLoggedStationRows, ReadsEveryRowAndFailsWithoutATable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mw.sqlite");
    {
        LogStore s(Band::Mediumwave);
        ASSERT_EQ(s.open(path), LogStore::OpenResult::Created);
        fillMediumwave(s);
    }
    std::vector<LoggedStationRow> rows;
    ASSERT_TRUE(readLoggedStationRows(Band::Mediumwave, path, rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].station, "WXYZ");
    EXPECT_EQ(rows[0].freq, 1000);
    EXPECT_EQ(rows[0].watts, 250);
    EXPECT_EQ(rows[0].latitude, 41.5);
    EXPECT_EQ(rows[0].longitude, -122.33);
    EXPECT_EQ(rows[0].city, "Springfield");
    EXPECT_EQ(rows[1].watts, 0);   // "abc"
    EXPECT_EQ(rows[3].watts, 50000);

    QString error;
    EXPECT_FALSE(readLoggedStationRows(Band::Mediumwave, dir.filePath("missing.sqlite"), rows, &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.sqlite")));   // read-only: nothing created
    sqliteTool(dir.filePath("other.sqlite"), "CREATE TABLE Other (x);");
    EXPECT_FALSE(readLoggedStationRows(Band::Fm, dir.filePath("other.sqlite"), rows, &error));
    EXPECT_EQ(error, "no such table: Loggings");

    // A run that was told to stop reads no further.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(readLoggedStationRows(Band::Mediumwave, path, rows, nullptr, &cancel));
    EXPECT_TRUE(rows.empty());
}

} // namespace
