// Reading the government broadcast tables: the field rules, each table's
// rules on small rows, the real facility lines, and whole parse runs over the
// fixture tables against station files written by an independent script.
#include "base/core/Moment.h"
#include "stations/core/FccTables.h"
#include "stations/core/StationFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <map>

using namespace qm;
using namespace qm::stations;

namespace {

// "1|2|…" with the given fields set, in the real shape.
std::string line(int columns, const std::map<int, std::string>& fields)
{
    std::string l;
    for (int i = 1; i <= columns; ++i) {
        if (i > 1)
            l += '|';
        if (auto it = fields.find(i); it != fields.end())
            l += it->second;
    }
    return l + "|^|";
}

std::string ant(int app, const char* op, const char* power, const char* date, const char* lat = "40",
                const char* latDir = "N", const char* latMin = "30", const char* latSec = "0")
{
    return line(39, {{1, "DA"}, {3, std::to_string(app)}, {4, "0"}, {12, op}, {13, lat}, {14, latDir}, {15, latMin},
                     {16, latSec}, {17, "75"}, {18, "W"}, {19, "15"}, {20, "36"}, {23, power}, {24, "1"},
                     {25, "2"}, {26, "3"}, {27, "4"}, {39, date}});
}

std::string eng(int app, int facility) { return line(5, {{2, std::to_string(app)}, {5, std::to_string(facility)}}); }

std::string fac(const char* service, int id, const char* call, const char* status = "LICEN",
                const char* state = "PA")
{
    return line(30, {{1, "TOWN"}, {2, state}, {6, call}, {7, "5"}, {9, "US"}, {10, "88.1"}, {11, service},
                     {15, std::to_string(id)}, {17, status}});
}

std::string fme(const char* id, const char* horz, const char* vert, const char* date, const char* kind = "C")
{
    return line(71, {{20, kind}, {21, id}, {30, horz}, {31, "40"}, {32, "N"}, {33, "0"}, {34, "0"}, {35, "75"},
                     {36, "W"}, {37, "0"}, {38, "0"}, {50, "A"}, {53, vert}, {63, "201"}, {71, date}});
}

// Made by make-fcc-fixtures.py when the tests are built.
QString fixtures() { return QStringLiteral(QM_FCC_FIXTURES); }

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(FccFields, NumbersIntegersAndCodes)
{
    const std::pair<const char*, double> numbers[] = {
        {"12.5kW", 12.5}, {"abc", 0}, {"", 0}, {"-3", -3}, {"+2.5", 2.5}, {".5", 0.5}, {"-.5", -0.5},
        {" 5", 0},        {"1e5", 1}, {"inf", 0}, {"nan", 0}, {"88.300000", 88.3}, {"-", 0}, {".", 0},
    };
    for (const auto& [text, want] : numbers)
        EXPECT_EQ(fieldNumber(text), want) << text;
    const std::pair<const char*, int64_t> integers[] = {
        {"512.9", 512}, {"-7.9", -7}, {"12abc", 12}, {"", 0}, {"757503", 757503}, {"-3", -3}, {"x1", 0},
    };
    for (const auto& [text, want] : integers)
        EXPECT_EQ(fieldInteger(text), want) << text;
    EXPECT_TRUE(equalsCode("licen", "LICEN"));
    EXPECT_FALSE(equalsCode("LICEN ", "LICEN"));
    EXPECT_FALSE(equalsCode("LICENSED", "LICEN"));
    EXPECT_FALSE(equalsCode("", "D"));

    // Not UTF-8: Windows-1252 (0x92 is a right quote there, 0xD1 an N tilde).
    EXPECT_EQ(fieldText("PE\xD1UELAS"), QString::fromUtf8("PE\xC3\x91UELAS"));
    EXPECT_EQ(fieldText("O\x92HARE"), QString::fromUtf8("O\xE2\x80\x99HARE"));
    EXPECT_EQ(fieldText("PE\xC3\x91UELAS"), QString::fromUtf8("PE\xC3\x91UELAS"));
}

TEST(FccFields, DatesOfTheTables)
{
    double s = -1;
    EXPECT_TRUE(MyParseDate(std::string_view("12/31/2005"), s));
    EXPECT_EQ(s, 3218832000.0);
    EXPECT_TRUE(MyParseDate(std::string_view("03/15/2010"), s));
    EXPECT_EQ(s, 3351456000.0);
    EXPECT_TRUE(MyParseDate(std::string_view("1/2/03"), s));
    EXPECT_EQ(s, momentOf(QDate(3, 1, 2)));
    EXPECT_LT(s, 0);
    for (const char* refused : {"12/31", "12/31/2005/1", "", "n/a", "2011", "13/1/2000", "0/1/2000", "2/30/2001",
                                "a/b/c", "//"}) {
        s = 42;
        EXPECT_FALSE(MyParseDate(std::string_view(refused), s)) << refused;
        EXPECT_EQ(s, 42) << refused;
    }
}

TEST(FccFields, PackedDegreesOfTheChannelTable)
{
    EXPECT_DOUBLE_EQ(packedDegrees("393000"), 39.5);
    EXPECT_DOUBLE_EQ(packedDegrees("392915"), 39 + 29 / 60.0 + 15 / 3600.0);
    EXPECT_DOUBLE_EQ(packedDegrees("395000"), 39 + 50 / 60.0);
    EXPECT_DOUBLE_EQ(packedDegrees("1170200"), 117 + 2 / 60.0);
    EXPECT_DOUBLE_EQ(packedDegrees("-0753015.5"), -(75 + 30 / 60.0 + 15.5 / 3600));
    EXPECT_DOUBLE_EQ(packedDegrees("abc"), 0);
    EXPECT_DOUBLE_EQ(packedDegrees(""), 0);
}

// Small files are read in one buffer of their own size, large ones in blocks
// that are refilled; both give the same lines.
TEST(FccFields, TableReaderLines)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/t.dat";
    auto linesOf = [&](const QByteArray& contents) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
        f.close();
        TableReader r;
        EXPECT_TRUE(r.open(path));
        std::vector<std::string> out;
        std::string_view l;
        while (r.next(l))
            out.emplace_back(l);
        EXPECT_FALSE(r.failed());
        return out;
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(linesOf(""), Lines{});
    EXPECT_EQ(linesOf("x"), Lines{"x"});
    EXPECT_EQ(linesOf("a|1\nb|2"), (Lines{"a|1", "b|2"}));
    EXPECT_EQ(linesOf("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(linesOf("\n\r\n"), (Lines{"", ""}));

    // Over 4 MB: lines of 999 bytes cross the block's end.
    QByteArray big;
    for (int i = 0; i < 5000; ++i)
        big += QByteArray::number(i).leftJustified(999, '.') + '\n';
    const Lines lines = linesOf(big + "last");
    ASSERT_EQ(lines.size(), 5001u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(lines[size_t(i)], QByteArray::number(i).leftJustified(999, '.').toStdString()) << i;
    EXPECT_EQ(lines.back(), "last");
    EXPECT_FALSE(TableReader().open(tmp.path() + "/missing.dat"));
}

TEST(FccTables, AntennaRowsFoldIntoOneRecordPerApplication)
{
    FccParseRun run;
    // Day, then night of one application; a night-only application; rows
    // without field 39, 4 or 13; a pending application.
    run.amAntSysLine(ant(1, "D", "1.0", "03/15/2010"));
    run.amAntSysLine(ant(1, "N", "0.25", "03/15/2010", "40", "S"));
    run.amAntSysLine(ant(2, "U", "5", "01/01/2001", "89", "N", "30"));
    run.amAntSysLine(line(39, {{3, "3"}, {4, "0"}, {13, "40"}}));
    run.amAntSysLine(line(38, {{3, "4"}, {4, "0"}, {13, "40"}, {38, "x"}}));
    run.amAntSysLine(line(39, {{3, "5"}, {13, "40"}, {39, "01/01/2001"}}));
    run.amAntSysLine(line(39, {{3, "6"}, {4, "0"}, {13, "40"}, {28, "P"}, {39, "01/01/2001"}}));
    ASSERT_EQ(run.stations.size(), 2u);
    const AMStationClass& a = run.stations[0];
    EXPECT_EQ(a.applicationID, 1);
    EXPECT_EQ(a.powerDay, 1.0);
    EXPECT_EQ(a.powerNight, 0.25);
    EXPECT_EQ(a.operation, "N");
    EXPECT_DOUBLE_EQ(a.latitude, -40.5);
    EXPECT_DOUBLE_EQ(a.longitude, -75.26);
    const AMStationClass& b = run.stations[1];
    EXPECT_EQ(b.powerDay, 5);
    EXPECT_EQ(b.powerNight, 5);
    EXPECT_EQ(b.tower_countDay, 4);
    EXPECT_EQ(b.latitude, 89);   // 89° 30′ clamped

    // The newest day date is kept while power comes from the last row.
    run.amAntSysLine(ant(7, "D", "1", "03/15/2010"));
    run.amAntSysLine(ant(7, "D", "2", "1/2/2011"));
    run.amAntSysLine(ant(7, "D", "3", "12/31/2009"));
    run.amAntSysLine(ant(7, "D", "0", "2011"));
    EXPECT_EQ(run.stations[2].lastChangeDateDay, "1/2/2011");
    EXPECT_EQ(run.stations[2].powerDay, 3);
    // A stored text that is no date gives way to any text.
    run.amAntSysLine(ant(8, "D", "1", "n/a"));
    run.amAntSysLine(ant(8, "D", "1", "2011"));
    EXPECT_EQ(run.stations[3].lastChangeDateDay, "2011");
}

// A facility's AM records: the newest day and night records survive and are
// merged; with no date at all the first record reached stays.
TEST(FccTables, FacilityKeepsTheNewestDayAndNightRecords)
{
    FccParseRun run;
    run.amAntSysLine(ant(10, "D", "5", "1/2/2011"));     // day, newest
    run.amAntSysLine(ant(11, "D", "1", "03/15/2010"));   // day, older: dropped
    run.amAntSysLine(ant(12, "N", "0.5", "12/31/2009")); // night: merged into 10
    run.amAntSysLine(ant(20, "D", "1", "n/a"));          // no dates at all
    run.amAntSysLine(ant(21, "D", "2", "n/a"));
    run.amAntSysLine(ant(30, "D", "1", "01/01/2001"));   // no engineering row
    for (auto [a, f] : {std::pair{10, 100}, {11, 100}, {12, 100}, {20, 200}, {21, 200}, {99, 100}})
        run.amEngDataLine(eng(a, f));
    run.amEngDataLine(eng(30, 1000000));   // no station reached
    run.beginFacility();
    run.facilityLine(fac("AM", 100, "WMRG"));
    run.facilityLine(fac("AM", 200, "WNOD"));
    run.facilityLine(fac("AM", 300, "WNONE"));
    run.endFacility();
    ASSERT_EQ(run.stations.size(), 2u);
    const AMStationClass& m = run.stations[0];
    EXPECT_EQ(m.applicationID, 10);
    EXPECT_EQ(m.callsign, "WMRG");
    EXPECT_EQ(m.powerDay, 5);
    EXPECT_EQ(m.powerNight, 0.5);
    EXPECT_EQ(m.lastChangeDateNight, "12/31/2009");
    EXPECT_EQ(run.stations[1].applicationID, 20);
    EXPECT_EQ(run.stations[1].callsign, "WNOD");
}

TEST(FccTables, FacilityRowsMakeFmAndTvRecords)
{
    FccParseRun run;
    run.beginFacility();
    run.facilityLine(fac("FM", 1, "WONE"));
    run.facilityLine(fac("fl", 2, "W201AA", ""));
    run.facilityLine(fac("FM", 3, "NEW", "FVOID"));
    run.facilityLine(fac("FM", 4, "DWOLD", "LICAN"));
    run.facilityLine(fac("FM", 5, "WDUP"));
    run.facilityLine(fac("FM", 5, "WDUP2"));
    run.facilityLine(fac("FM", 1000000, "WFAR"));
    run.facilityLine(fac("FX", 6, "K201BB"));
    run.facilityLine(fac("", 7, "X"));
    run.facilityLine("SHORT|LINE");
    run.facilityLine(fac("DT", 8, "WTV"));
    run.facilityLine(fac("DT", 9, "DWTV", "LICAN"));
    run.endFacility();
    std::vector<QString> calls;
    for (const auto& s : run.fmStations)
        calls.push_back(s.callsign);
    EXPECT_EQ(calls, (std::vector<QString>{"WONE", "W201AA", "WDUP", "WDUP2"}));
    ASSERT_EQ(run.tvStations.size(), 1u);
    EXPECT_EQ(run.tvStations[0].rf_channel, 5);

    // The engineering rows reach the second record of a repeated id.
    run.fmEngLine(fme("5", "3", "3", "05/05/2005"));
    EXPECT_EQ(run.fmStations[2].lastChangeTimestamp, 0);
    EXPECT_EQ(run.fmStations[3].horz_erp, 3);
}

// Of several engineering records the newest current one gives position and
// class; each power ends as the last positive one or the taken record's.
TEST(FccTables, FmEngineeringRecordsAndPowers)
{
    FccParseRun run;
    run.beginFacility();
    run.facilityLine(fac("FM", 512, "WFM"));
    run.endFacility();
    run.fmEngLine(fme("512.9", "6", "6", "01/01/2015"));
    run.fmEngLine(fme("512", "20", "20", "06/01/2019", "P"));   // pending: ignored
    run.fmEngLine(fme("512", "50", "0", "01/01/2012"));         // older: powers only
    run.fmEngLine(fme("512", "7", "7", "01/01/2015"));          // same date: powers only
    run.fmEngLine(fme("512", "9", "9", "12/31"));               // no date: powers only
    run.fmEngLine(fme("-512", "99", "99", "01/01/2020"));
    const FMStationClass& s = run.fmStations[0];
    EXPECT_EQ(s.lastChangeTimestamp, momentOf(QDate(2015, 1, 1)));
    EXPECT_EQ(s.horz_erp, 9);
    EXPECT_EQ(s.vert_erp, 9);
    EXPECT_EQ(s.channel, 201);
    EXPECT_EQ(s.latitude, 40);
    EXPECT_EQ(s.longitude, -75);
    // A newer record with power 0 sets it to 0.
    run.fmEngLine(fme("512", "0", "4", "01/01/2016"));
    EXPECT_EQ(s.horz_erp, 0);
    EXPECT_EQ(s.vert_erp, 4);

    FccParseRun south;
    south.beginFacility();
    south.facilityLine(fac("FM", 1, "WS"));
    south.fmEngLine(line(71, {{21, "1"}, {31, "89"}, {32, "S"}, {33, "30"}, {35, "179"}, {36, "W"}, {37, "59"},
                              {71, "01/01/2001"}}));
    EXPECT_EQ(south.fmStations[0].latitude, -89);
    EXPECT_NEAR(south.fmStations[0].longitude, -179.983, 0.001);
}

TEST(FccTables, ChannelRowsAndTheListing)
{
    FccParseRun run;
    run.beginFacility();
    run.facilityLine(line(30, {{1, "BALTIMORE"}, {2, "md"}, {6, "WTVA"}, {7, "38"}, {9, "US"}, {10, "614.000000"},
                               {11, "DT"}, {15, "700"}, {17, "LICEN"}, {20, "M"}, {27, "ABC"}, {28, "BALTIMORE"},
                               {29, "2"}}));
    run.facilityLine(line(30, {{6, ""}, {2, "DC"}, {11, "DT"}, {15, "701"}, {17, "LICEN"}, {20, "M"}}));
    run.facilityLine(line(30, {{6, "WX"}, {2, "NY"}, {11, "DT"}, {15, "702"}, {17, "LICEN"}}));
    run.dtvLine(line(15, {{1, "700"}, {6, "100"}, {7, "300"}, {9, "390000"}, {10, "764500"}}));
    run.dtvLine(line(15, {{1, "700"}, {6, "500"}, {7, "350"}, {9, "393000"}, {10, "764500"}}));
    run.dtvLine(line(15, {{1, "701"}, {9, "-900000"}, {10, "-0300000"}}));
    EXPECT_EQ(run.tvStations[0].erp, 500);
    EXPECT_EQ(run.tvStations[1].latitude, -89);
    EXPECT_EQ(run.tvStations[1].longitude, 30);
    EXPECT_EQ(run.tvListing(), (QStringList{"WTVA 700 BALTIMORE md US 39.5 -76.75 38 2 614 500 350 LICEN M ABC BALTIMORE ",
                                            " 701  DC  -89 30 0 0 0 0 0 LICEN M   "}));
}

TEST(FccTables, RealFacilityLines)
{
    FccParseRun run;
    ASSERT_TRUE(run.readFacility(QM_STATIONS_TEST_DATA "/facility-2020-10-01-sample.dat"));
    EXPECT_EQ(run.fmStations.size(), 90u);   // FM and FL rows licensed or without a status
    EXPECT_EQ(run.tvStations.size(), 97u);
    const QStringList listing = run.tvListing();
    ASSERT_EQ(listing.size(), 57);
    EXPECT_EQ(listing[0], "WRLH-TV 412 RICHMOND VA US 0 0 24 35 530 0 0 LICEN M FOX RICHMOND-PETERSBURG ");
    EXPECT_TRUE(listing[1].startsWith("WHSV-TV "));
    EXPECT_TRUE(listing[2].startsWith("WPVI-TV "));
    // Voided and cancelled rows (deleted "D" calls, application numbers) are no stations.
    for (const auto& s : run.fmStations)
        EXPECT_FALSE(s.callsign.startsWith('D') || (!s.callsign.isEmpty() && s.callsign[0].isDigit()))
            << s.callsign.toStdString();
    // The lines end in "|^|" and CR LF, which reaches no field that is kept.
    for (const auto& s : run.tvStations)
        EXPECT_FALSE(s.serviceArea.contains('\r') || s.serviceArea.contains('^'));
}

// Whole runs over the fixture tables (make-fcc-fixtures.py).
class ParseRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = tmp.path() + "/data";
        QDir().mkpath(data + "/FCC");
        for (const QString& n : QDir(fixtures() + "/fcc").entryList(QDir::Files))
            QFile::copy(fixtures() + "/fcc/" + n, data + "/FCC/" + n);
    }
    ParseOutcome parse()
    {
        lines.clear();
        return ParseFiles(data, [this](const QString& l) { lines << l; });
    }
    // Station files of an earlier update, each holding "old".
    void writeOldFiles(std::initializer_list<const char*> names = {kAMStationsFile, kFMStationsFile, kTVStationsFile})
    {
        for (const char* f : names) {
            QFile o(data + "/" + f);
            ASSERT_TRUE(o.open(QIODevice::WriteOnly));
            o.write("old");
        }
    }
    QTemporaryDir tmp;
    QString data;
    QStringList lines;
};

TEST_F(ParseRunTest, WritesTheStationFilesTheScriptWrote)
{
    ASSERT_EQ(parse(), ParseOutcome::Completed);
    const QStringList want = {
        "Parsing FCC Files",       "Reading am_ant_sys.dat",  "Reading am_eng_data.dat",
        "Reading facility.dat",    "Reading fm_eng_data.dat", "Reading dtv_channel_assignments.dat",
        "Done parsing FCC Files",  "Writing AM-stations.dat", "Writing FM-stations.dat",
        "Writing TV-stations.dat",
        "WTVA 700 BALTIMORE md US 39.5 -76.75 38 2 614 500 350 LICEN M ABC BALTIMORE ",
        "WTVB 701 WASHINGTON DC US 0 0 7 0 174 0 0 LICEN M   ",
        "Done parsing FCC Files",
    };
    EXPECT_EQ(lines, want);
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_TRUE(bytesOf(data + "/" + f) == bytesOf(fixtures() + "/golden/" + f)) << f;
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"AM-stations.dat", "FM-stations.dat", "TV-stations.dat"}));
}

TEST_F(ParseRunTest, StopsAtAMissingTableOrFolderWithoutTouchingTheFiles)
{
    QFile::remove(data + "/FCC/fm_eng_data.dat");
    { QFile f(data + "/AM-stations.dat"); f.open(QIODevice::WriteOnly); f.write("old"); }
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"Reading fm_eng_data.dat", "Error parsing FCC Files",
                                                        "There was a problem reading fm_eng_data.dat"}));
    EXPECT_EQ(bytesOf(data + "/AM-stations.dat"), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(data + "/FM-stations.dat"));

    QDir(data + "/FCC").removeRecursively();
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    EXPECT_EQ(lines, (QStringList{"Parsing FCC Files", "Error parsing FCC Files",
                                  "The FCC database files do not seem to exist, please download them"}));

    // No data folder: made, then the same stop.
    QDir(data).removeRecursively();
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    EXPECT_TRUE(QFileInfo(data).isDir());
}

TEST_F(ParseRunTest, EmptyTablesStillGiveFiles)
{
    for (const QString& n : QDir(data + "/FCC").entryList(QDir::Files)) {
        QFile f(data + "/FCC/" + n);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    ASSERT_EQ(parse(), ParseOutcome::Completed);
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_EQ(bytesOf(data + "/" + f), QByteArray::fromHex("0100000000000000")) << f;
}

// A file that cannot be written leaves all three old files: here the FM
// file's name is taken by a folder, after the AM file was already complete.
TEST_F(ParseRunTest, AFileThatCannotBeWrittenLeavesAllThreeOldOnes)
{
    writeOldFiles({kAMStationsFile, kTVStationsFile});
    QDir().mkpath(data + "/FM-stations.dat");
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    EXPECT_EQ(lines.mid(lines.size() - 3, 2),
              (QStringList{"Error parsing FCC Files", "There was a problem writing FM-stations.dat"}));
    EXPECT_TRUE(lines.last().startsWith("Nothing was saved (")) << lines.last().toStdString();
    EXPECT_EQ(bytesOf(data + "/AM-stations.dat"), QByteArray("old"));
    EXPECT_EQ(bytesOf(data + "/TV-stations.dat"), QByteArray("old"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), (QStringList{"AM-stations.dat", "TV-stations.dat"}));
}

// The FM file cannot replace its old one after the AM file did, and the old
// AM file cannot be put back either: it stays beside the new one as
// AM-stations.dat.previous, and the last line says where and what to rename
// to have the old set again.
TEST_F(ParseRunTest, AnOldFileThatCannotBePutBackStaysBesideAndTheLineSaysWhere)
{
    qm::test::shim::ResetAtEnd resetShim;
    writeOldFiles();
    qm::test::shim::failRenames([](const std::string& from, const std::string& to) {
        if (to.ends_with("/FM-stations.dat"))
            return EACCES;
        return from.ends_with(".previous") ? EIO : 0;
    });
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    qm::test::shim::reset();
    EXPECT_EQ(lines.mid(lines.size() - 3, 2),
              (QStringList{"Error parsing FCC Files", "There was a problem writing FM-stations.dat"}));
    const QString last = lines.last();
    EXPECT_TRUE(last.startsWith("FM-stations.dat could not be replaced (")) << last.toStdString();
    EXPECT_TRUE(last.endsWith(QStringLiteral("and the old station files could not all be put back (Input/output "
                                             "error): to have them again, in %1 rename AM-stations.dat.previous to "
                                             "AM-stations.dat.")
                                  .arg(data)))
        << last.toStdString();
    EXPECT_EQ(bytesOf(data + "/AM-stations.dat.previous"), QByteArray("old"));
    EXPECT_EQ(bytesOf(data + "/FM-stations.dat"), QByteArray("old"));
    EXPECT_EQ(bytesOf(data + "/TV-stations.dat"), QByteArray("old"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"AM-stations.dat", "AM-stations.dat.previous", "FM-stations.dat", "TV-stations.dat"}));
}

// Each old file is kept aside as NAME.previous until the three new ones are
// in place, so that a replacement that fails can put it back: by a hard
// link, or where the file system has none (exFAT, FAT: link() refused) by a
// copy. One that cannot be kept aside either way (a folder holds the
// .previous name; no hard link and the copy fails) could not be put back
// after a later failure: nothing is replaced, and the last line says why.
TEST_F(ParseRunTest, AnOldFileThatCannotBeKeptAsideIsNotReplaced)
{
    namespace shim = qm::test::shim;
    shim::ResetAtEnd resetShim;
    const QString previous = data + "/AM-stations.dat.previous";
    struct Case {
        const char* name;
        std::function<void()> fault;
        bool replaced;
        const char* why;   // the end of the last line when nothing is replaced
    };
    const Case cases[] = {
        {"a folder holds the .previous name", [&] { QDir().mkpath(previous + "/inside"); }, false, nullptr},
        {"no hard links", [] { shim::failLinks(EPERM); }, true, nullptr},
        {"no hard links (ENOTSUP)", [] { shim::failLinks(ENOTSUP); }, true, nullptr},
        {"too many links", [] { shim::failLinks(EMLINK); }, true, nullptr},
        {"no hard links, the copy cannot be written",
         [&] {
             shim::failLinks(EPERM);
             shim::failWritesFrom(previous.toStdString(), 0, ENOSPC);
         },
         false, "no hard link can be made here (Operation not permitted), and a copy could not be made (No space left "
                "on device)): the old station files stay in use."},
        {"no hard links, the old file cannot be read",
         [&] {
             shim::failLinks(EPERM);
             shim::failReadsFrom((data + "/AM-stations.dat").toStdString(), 1, EIO);
         },
         false, "no hard link can be made here (Operation not permitted), and a copy could not be made (Input/output "
                "error)): the old station files stay in use."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeOldFiles();
        c.fault();
        // Seen as the FM file replaces its old one: what is kept aside then.
        std::map<QString, QByteArray> asideMidway;
        shim::failRenames([&](const std::string&, const std::string& to) {
            if (to.ends_with("/FM-stations.dat"))
                for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
                    asideMidway[f] = bytesOf(data + "/" + f + ".previous");
            return 0;
        });
        const ParseOutcome outcome = parse();
        shim::reset();
        QDir(previous).removeRecursively();
        if (c.replaced) {
            EXPECT_EQ(outcome, ParseOutcome::Completed) << lines.last().toStdString();
            for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile}) {
                EXPECT_EQ(asideMidway[f], QByteArray("old")) << f;
                EXPECT_TRUE(bytesOf(data + "/" + f) == bytesOf(fixtures() + "/golden/" + f)) << f;
            }
        } else {
            EXPECT_EQ(outcome, ParseOutcome::Stopped);
            EXPECT_EQ(lines.mid(lines.size() - 3, 2),
                      (QStringList{"Error parsing FCC Files", "There was a problem writing AM-stations.dat"}));
            const QString start = "Nothing was saved (could not keep the old AM-stations.dat as "
                                  "AM-stations.dat.previous while it is replaced: ";
            EXPECT_TRUE(lines.last().startsWith(start)) << lines.last().toStdString();
            if (c.why) {
                EXPECT_EQ(lines.last(), start + c.why);
            }
            EXPECT_TRUE(asideMidway.empty());
            for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
                EXPECT_EQ(bytesOf(data + "/" + f), QByteArray("old")) << f;
        }
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"AM-stations.dat", "FM-stations.dat", "TV-stations.dat"}));
    }
}

// Without hard links, a replacement that fails half-way puts back the old
// files from their copies: the three old files stay in use, and no copy is
// left behind.
TEST_F(ParseRunTest, WithoutHardLinksAnUpdateThatFailsHalfWayLeavesTheThreeOldFiles)
{
    qm::test::shim::ResetAtEnd resetShim;
    writeOldFiles();
    qm::test::shim::failLinks(EPERM);
    qm::test::shim::failRenames([](const std::string&, const std::string& to) {
        return to.ends_with("/TV-stations.dat") ? EACCES : 0;
    });
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    qm::test::shim::reset();
    EXPECT_EQ(lines.mid(lines.size() - 3, 2),
              (QStringList{"Error parsing FCC Files", "There was a problem writing TV-stations.dat"}));
    EXPECT_EQ(lines.last(), "Nothing was saved (Permission denied): the old station files stay in use.");
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_EQ(bytesOf(data + "/" + f), QByteArray("old")) << f;
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"AM-stations.dat", "FM-stations.dat", "TV-stations.dat"}));
}

// The AM file is a link into another folder, where its replacement lands.
// When the FM file cannot replace its old one, the old AM file is put back
// there, the link stays, and both folders are synced; when it cannot be put
// back, the last line says in which folder it waits.
TEST_F(ParseRunTest, AStationFileThatIsALinkIsPutBackWhereItPoints)
{
    namespace shim = qm::test::shim;
    shim::ResetAtEnd resetShim;
    const QString elsewhere = tmp.path() + "/elsewhere";
    QDir().mkpath(elsewhere);
    for (const QString& p : {elsewhere + "/am.dat", data + "/FM-stations.dat", data + "/TV-stations.dat"}) {
        QFile o(p);
        o.open(QIODevice::WriteOnly);
        o.write("old");
    }
    ASSERT_TRUE(QFile::link(elsewhere + "/am.dat", data + "/AM-stations.dat"));
    auto failFm = [](bool previousToo) {
        shim::failRenames([=](const std::string& from, const std::string& to) {
            if (to.ends_with("/FM-stations.dat"))
                return EACCES;
            return previousToo && from.ends_with(".previous") ? EIO : 0;
        });
    };

    failFm(false);
    shim::startRecording();
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    const auto events = shim::stopRecording();
    shim::reset();
    EXPECT_TRUE(lines.last().startsWith("Nothing was saved (")) << lines.last().toStdString();
    EXPECT_TRUE(QFileInfo(data + "/AM-stations.dat").isSymLink());
    EXPECT_EQ(bytesOf(elsewhere + "/am.dat"), QByteArray("old"));
    EXPECT_EQ(bytesOf(data + "/FM-stations.dat"), QByteArray("old"));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"am.dat"});
    const auto unsynced = shim::unsyncedFolders(events);
    EXPECT_TRUE(unsynced.empty()) << "left unsynced: " << unsynced.front();

    failFm(true);
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    shim::reset();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("to have them again, in %1 rename am.dat.previous to am.dat in "
                                                     "%2.")
                                          .arg(data, QFileInfo(elsewhere).canonicalFilePath())))
        << lines.last().toStdString();
    EXPECT_EQ(bytesOf(elsewhere + "/am.dat.previous"), QByteArray("old"));
    EXPECT_TRUE(QFileInfo(data + "/AM-stations.dat").isSymLink());
}

// The three new files are in place but their folder cannot be synced: the run
// stops with a line that says a power cut could still bring back the old ones.
TEST_F(ParseRunTest, AFolderThatCannotBeSyncedIsReported)
{
    qm::test::shim::ResetAtEnd resetShim;
    qm::test::shim::failFolderSyncs(EIO);
    EXPECT_EQ(parse(), ParseOutcome::Stopped);
    qm::test::shim::reset();
    EXPECT_EQ(lines.last(), "Could not make sure that the new station files are safely on the disk (Input/output "
                            "error): they are in place, but a power cut could still bring back the old ones.");
    for (const char* f : {kAMStationsFile, kFMStationsFile, kTVStationsFile})
        EXPECT_TRUE(bytesOf(data + "/" + f) == bytesOf(fixtures() + "/golden/" + f)) << f;
}

TEST_F(ParseRunTest, ACancelledRunWritesNothing)
{
    std::atomic<bool> cancel{false};
    int seen = 0;
    const ParseOutcome o = ParseFiles(data, [&](const QString& l) {
        if (l == "Reading facility.dat" && ++seen)
            cancel = true;
    }, &cancel);
    EXPECT_EQ(o, ParseOutcome::Cancelled);
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{});
}
