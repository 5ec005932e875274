// The station file format: record sizes, texts, and the bounds-checked
// readers that give a list only when the whole file reads.
#include "stations/core/StationFiles.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::stations;

namespace {

// The count is given apart from the records, so a test can write a header that does not match what
// follows. Both numbers are 64 bits wide so that a value like 4000000000 arrives here unchanged
// before it is written as 32 bits.
QByteArray fileOf(const QByteArray& records, int64_t count, int64_t version = 1)
{
    BinaryWriter w;
    w.u32(version);
    w.u32(count);
    w.raw(records);
    return w.bytes();
}

// Opening for write empties a file of the same name, so one name can serve several cases. The file
// closes when the function returns, before the caller reads the path.
QString put(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString p = dir.filePath(name);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return p;
}

// One bare record without a header, so that results can be joined and handed to fileOf.
template <class T>
QByteArray recordBytes(const T& s)
{
    BinaryWriter w;
    writeRecord(w, s);
    return w.bytes();
}

} // namespace

TEST(StationFiles, RecordSizesAndTexts)
{
    EXPECT_EQ(recordBytes(AMStationClass{}).size(), 118);
    EXPECT_EQ(recordBytes(FMStationClass{}).size(), 61);
    EXPECT_EQ(recordBytes(TVStationClass{}).size(), 68);

    // 255 bytes go whole; a longer text is cut on a character boundary.
    FMStationClass s;
    // Exactly at the limit, so it must come back uncut.
    s.city = QString(255, 'A');
    s.callsign = QString(150, QChar(0x00C9));   // 300 bytes of UTF-8
    const QByteArray b = recordBytes(s);
    // The record starts with the call sign's length byte. The character takes two bytes and 255 is
    // odd, so the cut falls at 254 bytes, which is 127 characters.
    EXPECT_EQ(uint8_t(b[0]), 254);
    BinaryReader r(b);
    FMStationClass back;
    ASSERT_TRUE(readRecord(r, back));
    EXPECT_EQ(back.callsign, QString(127, QChar(0x00C9)));
    EXPECT_EQ(back.city, s.city);

    // Integers are stored as their low 32 bits, read back without sign.
    TVStationClass t;
    // All 32 bits set: a signed read would give -1.
    t.facilityID = 4294967295;
    t.rf_channel = 36;
    BinaryReader tr(recordBytes(t));
    TVStationClass tback;
    ASSERT_TRUE(readRecord(tr, tback));
    EXPECT_EQ(tback.facilityID, 4294967295);
    EXPECT_EQ(tback.rf_channel, 36);
}

TEST(StationFiles, ReadersGiveAListOnlyWhenTheWholeFileReads)
{
    QTemporaryDir dir;
    AMStationClass a;
    a.callsign = "WAAA";
    // Out of range on purpose: it comes back as 89, and the logged mark set below comes back
    // false.
    a.latitude = 95;
    a.logged = true;
    const QByteArray rec = recordBytes(a);

    auto ok = readAMStationFile(put(dir, "ok.dat", fileOf(rec + rec, 2)));
    ASSERT_EQ(ok.status, StationFileStatus::Ok);
    ASSERT_EQ(ok.stations.size(), 2u);
    EXPECT_EQ(ok.stations[0]->callsign, "WAAA");
    EXPECT_EQ(ok.stations[0]->latitude, 89);
    EXPECT_FALSE(ok.stations[0]->logged);

    // In order: a second record cut after 50 bytes, a count far beyond the one record present,
    // another version before a whole record, half a version number, and no bytes at all. The first
    // case shows that a good first record is not handed out alone.
    const std::pair<QByteArray, StationFileStatus> bad[] = {
        {fileOf(rec + rec.left(50), 2), StationFileStatus::Damaged},
        {fileOf(rec, 4000000000), StationFileStatus::Damaged},
        {fileOf(rec, 1, 2), StationFileStatus::OlderFormat},
        {QByteArray("\1\0", 2), StationFileStatus::Damaged},
        {QByteArray(), StationFileStatus::Damaged},
    };
    for (const auto& [bytes, status] : bad) {
        auto load = readAMStationFile(put(dir, "bad.dat", bytes));
        EXPECT_EQ(load.status, status) << bytes.size();
        EXPECT_TRUE(load.stations.empty());
    }
    // A reader told to stop gives no list.
    const std::atomic<bool> stop{true};
    auto cancelled = readAMStationFile(put(dir, "ok.dat", fileOf(rec + rec, 2)), &stop);
    EXPECT_EQ(cancelled.status, StationFileStatus::Cancelled);
    EXPECT_TRUE(cancelled.stations.empty());
    EXPECT_EQ(readTVStationFile(dir.filePath("missing.dat")).status, StationFileStatus::Unreadable);
    // A folder counts as unreadable, like a missing file, and not as damaged.
    EXPECT_EQ(readTVStationFile(dir.path()).status, StationFileStatus::Unreadable);
    EXPECT_EQ(stationFileMessage(StationFileStatus::Damaged, "AM-stations.dat"),
              "There was a problem reading AM-stations.dat, please download/update the FCC files if you have not "
              "already done so.");
    EXPECT_EQ(stationFileMessage(StationFileStatus::OlderFormat, "TV-stations.dat"),
              "The TV-stations.dat file is of an older format, please download/update the FCC files.");
}

TEST(StationFiles, FmReaderLeavesOutWhatIsNoCallSign)
{
    QTemporaryDir dir;
    QByteArray recs;
    // Must equal the number of records joined, as it becomes the header's count.
    int n = 0;
    for (const char* call : {"WFMA", "NEW", "new", "", "870515NB", "DK214CF", "kxyz", "-X"}) {
        FMStationClass s;
        s.callsign = call;
        recs += recordBytes(s);
        ++n;
    }
    auto load = readFMStationFile(put(dir, "fm.dat", fileOf(recs, n)));
    ASSERT_EQ(load.status, StationFileStatus::Ok);
    QStringList calls;
    for (const auto& s : load.stations)
        calls << s->callsign;
    // Eight records are read and three are kept, so a list can be shorter than the header's count
    // while the status is still Ok. A leading D or small letters do not exclude a call.
    EXPECT_EQ(calls, (QStringList{"WFMA", "DK214CF", "kxyz"}));
}

TEST(StationFiles, WriterAndReaderRoundTripInListOrder)
{
    QTemporaryDir dir;
    std::vector<AMStationClass> am(3);
    std::vector<FMStationClass> fm(2);
    std::vector<TVStationClass> tv;
    for (size_t i = 0; i < am.size(); ++i) {
        am[i].callsign = QStringLiteral("W%1").arg(i);
        // Quarters are exact in binary, so the test can compare with equality: record 2 gives 0.5.
        am[i].powerNight = 0.25 * double(i);
        am[i].directional = i == 1;
    }
    fm[1].lastChangeTimestamp = 3351456000.0;
    // Both need a call sign, because the FM reader drops records without one and index 1 below
    // would not exist. The shared name also shows that duplicates are kept.
    fm[0].callsign = fm[1].callsign = "WFM";
    QStringList said;
    ASSERT_EQ(writeStationFiles(dir.path(), am, fm, tv, [&](const QString& l) { said << l; }),
              StationWriteOutcome::Written);
    EXPECT_EQ(said, (QStringList{"Writing AM-stations.dat", "Writing FM-stations.dat", "Writing TV-stations.dat"}));
    auto a = readAMStationFile(dir.filePath("AM-stations.dat"));
    ASSERT_EQ(a.stations.size(), 3u);
    EXPECT_EQ(a.stations[2]->callsign, "W2");
    EXPECT_EQ(a.stations[2]->powerNight, 0.5);
    EXPECT_TRUE(a.stations[1]->directional);
    EXPECT_EQ(readFMStationFile(dir.filePath("FM-stations.dat")).stations[1]->lastChangeTimestamp, 3351456000.0);
    QFile t(dir.filePath("TV-stations.dat"));
    // An empty list still makes a file: only the version and the count, four bytes each.
    EXPECT_EQ(t.size(), 8);
}
