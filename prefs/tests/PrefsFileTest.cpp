/*
 * Checks the binary preferences format and the handling of the file on disk. The format tests turn
 * state into bytes with prefsData, read them back through load, and compare the result with the
 * input or with the repaired values. A file written by a separate Python script guards against the
 * reader and writer sharing one mistake. The folder tests go through ReadPrefs and WritePrefs
 * inside a temporary root, and cover which copy is read, how a failed write is reported and how a
 * damaged file is kept aside.
 */
#include "prefs/core/PrefsFile.h"

#include "base/core/BinaryStream.h"
#include "base/core/Paths.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::prefs;

namespace {

// Runs the Python writer and returns the bytes it produced; extra is passed on after the output
// path. The checks are EXPECT because an ASSERT needs a function returning void. The file must be
// read before returning, since dir deletes it on leaving.
QByteArray independentFile(const QStringList& extra = {})
{
    QTemporaryDir dir;
    const QString out = dir.filePath("prefs.bin");
    QProcess p;
    p.start("/usr/bin/python3", QStringList{QStringLiteral(QM_PREFS_TEST_DIR "/independent_prefs_writer.py"), out} + extra);
    EXPECT_TRUE(p.waitForFinished(qm::test::kWaitMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(out);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Loaded {
    AppState s;
    RigPrefs rig;
};

// Reads into a fresh state on each call, so values from an earlier read cannot hide a field the
// reader missed.
Loaded load(const QByteArray& data)
{
    Loaded l;
    readPrefsData(data, l.s, l.rig);
    return l;
}

// Needed by each test that calls ReadPrefs or WritePrefs, as both find their folders through
// Paths. The root is cleared in TearDown, which runs before dir is destroyed, so Paths does not
// keep pointing at a deleted folder.
class PrefsFolders : public ::testing::Test {
protected:
    void SetUp() override { Paths::setTestRoot(dir.path()); }
    void TearDown() override { Paths::setTestRoot({}); }
    QTemporaryDir dir;
};

} // namespace

TEST(PrefsFile, ReadsIndependentlyWrittenFileAndWritesItBackByteForByte)
{
    const QByteArray original = independentFile();
    Loaded l = load(original);
    const AppState& s = l.s;

    EXPECT_DOUBLE_EQ(s.myLat, 51.5);
    EXPECT_DOUBLE_EQ(s.myLong, -0.125);
    EXPECT_EQ(s.UTCoffset, -5);
    EXPECT_TRUE(s.imageDisplayFlag[0] && s.imageDisplayFlag[3] && s.imageDisplayFlag[999]);
    EXPECT_FALSE(s.imageDisplayFlag[1]);
    EXPECT_TRUE(s.windowDisplayFlag[2] && s.windowDisplayFlag[6] && s.windowDisplayFlag[13] && s.windowDisplayFlag[38]);
    EXPECT_EQ(s.LocationNames[0], QStringLiteral("Home QTH"));
    EXPECT_DOUBLE_EQ(s.LocationLons[0], -20.25);
    EXPECT_EQ(s.LocationNames[150], QStringLiteral("Ürümqi"));
    EXPECT_EQ(s.LocationNames[999], QStringLiteral(" x"));   // a space and a letter stays
    EXPECT_TRUE(s.imageScaleFlag);
    EXPECT_EQ(s.alarmK, 6);
    EXPECT_EQ(s.alarmBz, -10);
    EXPECT_EQ(s.alarmXray, QStringLiteral("M5"));
    EXPECT_EQ(s.callsign, QStringLiteral("DL1ABC"));
    EXPECT_EQ(s.defaultMHz, QStringLiteral("14.2"));
    EXPECT_EQ(s.defaultWatts, QStringLiteral("1500"));
    EXPECT_EQ(s.windowDisplayPositionX[2], 100);
    EXPECT_EQ(s.windowDisplayPositionHeight[2], 600);
    EXPECT_EQ(s.windowDisplayPositionX[13], -50);
    EXPECT_EQ(s.proxyAddress, QStringLiteral("proxy.example"));
    EXPECT_EQ(s.proxyPort, 3128);
    EXPECT_TRUE(s.autoSetUTCOffset);
    EXPECT_EQ(s.numExtraClusterServers, 3);
    // The list has one slot more than the count of 3, and the last is empty. ASSERT stops the test
    // here because the lines below index up to 3.
    ASSERT_EQ(s.extraClusterServers.size(), 4u);
    EXPECT_EQ(s.extraClusterServers[1], QStringLiteral("dx.two"));
    EXPECT_EQ(s.extraClusterPorts[0], QStringLiteral("7300"));
    EXPECT_TRUE(s.extraClusterServers[3].isEmpty());
    EXPECT_EQ(l.rig.prefSdrDxUdpRxPort, 7000);   // no lower bound
    EXPECT_EQ(l.rig.prefSdrDxUdpTxPort, 7001);
    EXPECT_EQ(l.rig.prefSdrDxMode, 2);
    EXPECT_EQ(l.rig.prefsSdrDxTcpPort, 6000);
    EXPECT_EQ(s.prefsAlertRemindTime, 30);
    EXPECT_EQ(s.lastUpdateCheckVersion, 650);
    EXPECT_DOUBLE_EQ(s.myMilesRadius, 75.5);
    EXPECT_FALSE(s.prefsVhfUhfDisplayColumn[0]);   // stored negated
    EXPECT_TRUE(s.prefsVhfUhfDisplayColumn[1]);
    EXPECT_EQ(s.prefsClusterInitialCommand, QStringLiteral("set/name Fred"));
    EXPECT_EQ(s.prefsCycleImagesSeconds, 30);
    EXPECT_EQ(l.rig.prefsEladSw2Address, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(s.prefsAzimuthalRadius, 5000);
    EXPECT_TRUE(s.prefsVhfUhfTypes[59]);
    EXPECT_FALSE(s.prefsVhfUhfTypes[60]);

    // Equality holds only if reading repaired nothing on the way, so the values in the script's
    // file have to stay within the limits that RepairRules tests.
    EXPECT_EQ(prefsData(l.s, l.rig), original);
}

// Pins the size of a default state. A field added, dropped or widened in prefsData changes this
// total, and with it the offset worked out by hand in ShortAndDamagedFilesNeverStopTheReader.
TEST(PrefsFile, EmptyLayoutIs76803Bytes)
{
    AppState s;
    RigPrefs rig;
    EXPECT_EQ(prefsData(s, rig).size(), 76803);
}

TEST(PrefsFile, RepairRules)
{
    struct Case {
        const char* mhz; const char* watts; const char* expectMhz; const char* expectWatts;
    };
    // "1.9" lies under 2 and becomes "2"; "0.5" lies under 1 and becomes "100", not the limit.
    // Empty text and "abc" are treated as too low. "1" watt and "2" MHz sit on the limits and
    // stay.
    const Case cases[] = {
        {"1.9", "0.5", "2", "100"}, {"", "", "2", "100"}, {"abc", "1", "2", "1"}, {"2", "100", "2", "100"},
    };
    for (const Case& c : cases) {
        AppState s;
        RigPrefs rig;
        s.defaultMHz = QString::fromUtf8(c.mhz);
        s.defaultWatts = QString::fromUtf8(c.watts);
        Loaded l = load(prefsData(s, rig));
        EXPECT_EQ(l.s.defaultMHz, QString::fromUtf8(c.expectMhz)) << c.mhz;
        EXPECT_EQ(l.s.defaultWatts, QString::fromUtf8(c.expectWatts)) << c.watts;
    }

    AppState s;
    RigPrefs rig;
    // The check value must be 1234. With 99 the stored flags are not believed: flag 5, set below,
    // reads back false and the check is put right.
    s.imageDisplayFlagCheck = 99;
    s.imageDisplayFlag[5] = true;
    s.myMilesRadius = -5;
    s.prefsCycleImagesSeconds = 1;
    s.prefsAlertRemindTime = -1;
    s.autoSetUTCOffset = true;
    // A location without a name loses its coordinates, so 10 and 20 read back as 0.
    s.LocationNames[3] = QString();
    s.LocationLats[3] = 10;
    s.LocationLons[3] = 20;
    // A name starting with a tab is dropped along with its latitude, whereas " x" in the script's
    // file is kept.
    s.LocationNames[4] = QStringLiteral("\tTabbed");
    s.LocationLats[4] = 1;
    const QByteArray data = prefsData(s, rig);
    Loaded l = load(data);
    EXPECT_EQ(l.s.imageDisplayFlagCheck, 1234);
    EXPECT_FALSE(l.s.imageDisplayFlag[5]);
    EXPECT_DOUBLE_EQ(l.s.myMilesRadius, 50);
    EXPECT_EQ(l.s.prefsCycleImagesSeconds, 2);
    EXPECT_EQ(l.s.prefsAlertRemindTime, -1);
    EXPECT_TRUE(l.s.autoSetUTCOffset);
    // rig was left at its defaults, so these three ports and the address are filled in by the
    // reader. A port of 7000, as in the script's file, is kept.
    EXPECT_EQ(l.rig.prefSdrDxUdpRxPort, 58083);
    EXPECT_EQ(l.rig.prefSdrDxUdpTxPort, 58084);
    EXPECT_EQ(l.rig.prefsSdrDxTcpPort, 58085);
    EXPECT_EQ(l.rig.prefsEladSw2Address, QStringLiteral("127.0.0.1"));
    EXPECT_DOUBLE_EQ(l.s.LocationLats[3], 0);
    EXPECT_DOUBLE_EQ(l.s.LocationLons[3], 0);
    EXPECT_TRUE(l.s.LocationNames[4].isEmpty());
    EXPECT_DOUBLE_EQ(l.s.LocationLats[4], 0);

    s.prefsAlertRemindTime = 30;
    EXPECT_EQ(load(prefsData(s, rig)).s.prefsAlertRemindTime, 30);
}

TEST(PrefsFile, ShortAndDamagedFilesNeverStopTheReader)
{
    // A layout that ends after field 78 reads every VHF/UHF type as false.
    const QByteArray full = independentFile();
    // Drops the last 40100 bytes. The radius lies before the cut and survives; type 59, true in
    // the full file, must now read as false like the others.
    const QByteArray cut = full.left(full.size() - 40000 - 100);
    Loaded l = load(cut);
    EXPECT_EQ(l.s.prefsAzimuthalRadius, 5000);
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(l.s.prefsVhfUhfTypes[i]);

    // A file that ends early gives the repaired zero values.
    Loaded tiny = load(full.left(420));
    // Fields past the end count as zero and then go through the same repairs: an empty MHz becomes
    // "2", a radius of 0 becomes 50, and a reminder time of 0 becomes -1. Fields without a repair,
    // such as prefsJupiterDaysOut, stay 0.
    EXPECT_EQ(tiny.s.defaultMHz, QStringLiteral("2"));
    EXPECT_EQ(tiny.s.defaultWatts, QStringLiteral("100"));
    EXPECT_EQ(tiny.rig.prefsSdrDxTcpPort, 58085);
    EXPECT_DOUBLE_EQ(tiny.s.myMilesRadius, 50);
    EXPECT_EQ(tiny.s.prefsAlertRemindTime, -1);
    EXPECT_EQ(tiny.s.imageDisplayFlagCheck, 1234);
    EXPECT_EQ(tiny.s.numExtraClusterServers, 0);
    EXPECT_EQ(tiny.s.prefsJupiterDaysOut, 0);

    // A damaged cluster count is capped by what the file can hold.
    AppState s;
    RigPrefs rig;
    QByteArray data = prefsData(s, rig);
    // Offset of the cluster count, adding up to 36460. The sum fits only a default state with
    // empty texts, so a change to the layout before the count has to be repeated here.
    const qsizetype countAt = 400 + 2 + 8 + 8 + 4 + 4 + 3000 + 100 * 17 + 1 + 900 * 17 + 1 + 4 + 4 + 1 + 1 + 1 + 1 + 1
                              + 16000 + 1 + 1 + 4 + 1 + 8 + 4;
    BinaryReader probe(data.mid(countAt, 4));
    // Confirms that four zero bytes are found at the offset. It catches many wrong sums, though
    // not one that lands on other zeros.
    ASSERT_EQ(probe.i32(), 0);
    // The count is stored low byte first, so these bytes are 2147483647, far more entries than the
    // file has room for.
    data.replace(countAt, 4, QByteArray::fromHex("ffffff7f"));
    Loaded damaged = load(data);
    // At two bytes an entry, the 40343 bytes from the count onwards allow at most 20171.
    EXPECT_LE(damaged.s.numExtraClusterServers, (data.size() - countAt) / 2);
    data.replace(countAt, 4, QByteArray::fromHex("f6ffffff"));   // -10
    EXPECT_EQ(load(data).s.numExtraClusterServers, 0);
}

TEST(PrefsFile, LongTextIsCutOnACharacterBoundary)
{
    AppState s;
    RigPrefs rig;
    s.callsign = QString(200, QChar(0x00FC));   // 400 bytes of UTF-8
    // This field shows whether the cut left the file in step: a stored length that disagreed with
    // the bytes written would shift the fields after it.
    s.alarmXray = QStringLiteral("X1");
    Loaded l = load(prefsData(s, rig));
    EXPECT_EQ(l.s.callsign, QString(127, QChar(0x00FC)));
    EXPECT_EQ(l.s.alarmXray, QStringLiteral("X1"));   // later fields unharmed
}

TEST_F(PrefsFolders, FirstRunDefaults)
{
    AppState s;
    RigPrefs rig;
    // With no file present the result still counts as whole, so whole alone does not say that a
    // file was read; found is there for that.
    EXPECT_TRUE(ReadPrefs(s, rig).whole);
    EXPECT_TRUE(s.showSetLocationFlag);
    EXPECT_TRUE(s.imageDisplayFlag[0] && s.imageDisplayFlag[1]);
    EXPECT_FALSE(s.imageDisplayFlag[2]);
    EXPECT_EQ(s.imageDisplayFlagCheck, 1234);
    EXPECT_EQ(s.prefsJupiterDaysOut, 14);
    EXPECT_EQ(s.prefsJupiterMinAlt, 5);
    EXPECT_EQ(s.prefsJupiterMinProb, 55);
    EXPECT_EQ(rig.prefsEladSw2Address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(s.prefsVhfUhfTypes[0] && s.prefsVhfUhfTypes[99]);
    // Repairs belong to reading file data. With no file, MHz stays empty and the port and reminder
    // time stay 0, where a short file would give "2", 58085 and -1.
    EXPECT_TRUE(s.defaultMHz.isEmpty());
    EXPECT_EQ(rig.prefsSdrDxTcpPort, 0);
    EXPECT_EQ(s.prefsAlertRemindTime, 0);
}

TEST_F(PrefsFolders, WriterUsesPrefsFolderAndReaderPrefersTheDataFolderCopy)
{
    AppState s;
    RigPrefs rig;
    s.callsign = QStringLiteral("WRITTEN");
    QString err;
    ASSERT_TRUE(WritePrefs(s, rig, &err)) << err.toStdString();
    EXPECT_TRUE(QFile::exists(Paths::prefsFile("Quillmere Prefs")));

    AppState other;
    other.callsign = QStringLiteral("DATAFOLDER");
    // WritePrefs used only the Preferences folder, so the data folder is made here. Both files
    // then exist with different callsigns, and the one read back shows which folder wins.
    QDir().mkpath(Paths::appDataFolder());
    QFile f(Paths::appDataFile("Quillmere Prefs"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(prefsData(other, rig));
    f.close();

    AppState read;
    RigPrefs readRig;
    ASSERT_TRUE(ReadPrefs(read, readRig).whole);
    EXPECT_EQ(read.callsign, QStringLiteral("DATAFOLDER"));
    EXPECT_FALSE(read.showSetLocationFlag);
}

TEST_F(PrefsFolders, UnwritableFolderIsReportedNotThrown)
{
    // A file where the Preferences folder should be: the write must fail with
    // a message instead of raising.
    QDir().mkpath(dir.filePath("config"));
    // Opening the file for writing creates it at the very path where WritePrefs needs a directory.
    QFile blocker(Paths::prefsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppState s;
    RigPrefs rig;
    QString err;
    EXPECT_FALSE(WritePrefs(s, rig, &err));
    EXPECT_EQ(err, "Could not create the folder \"" + Paths::prefsFolder() + "\" (Not a directory).");
}

// A file cut short (or unreadable) is copied aside before any write can
// replace it; each later damaged file gets a copy of its own.
TEST_F(PrefsFolders, DamagedFileIsCopiedAsideUnderAFreshNameBeforeAnyWrite)
{
    AppState s;
    RigPrefs rig;
    s.callsign = QStringLiteral("DL1ABC");
    s.LocationNames[0] = QStringLiteral("Home QTH");
    s.prefsJupiterDaysOut = 14;
    ASSERT_TRUE(WritePrefs(s, rig));
    const QString path = Paths::prefsFile("Quillmere Prefs");
    // Keeps the intact bytes, because each damaged file below is a prefix of them and the copies
    // are compared with the same prefix.
    const QByteArray whole = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A file that reads whole: no copy.
    AppState read;
    RigPrefs readRig;
    PrefsReadResult r = ReadPrefs(read, readRig);
    EXPECT_TRUE(r.found && r.whole);
    EXPECT_FALSE(QFile::exists(path + ".damaged"));

    // Opening with WriteOnly empties the file before the prefix is written, and f closes as the
    // lambda ends, so ReadPrefs sees the bytes on disk. A failed ASSERT leaves only the lambda.
    const auto truncate = [&](int size) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(size));
    };
    truncate(100);
    r = ReadPrefs(read, readRig);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.whole);
    ASSERT_TRUE(r.damagedCopy.copied) << r.damagedCopy.error.toStdString();
    EXPECT_EQ(r.damagedCopy.copyPath, path + ".damaged");
    QFile first(path + ".damaged");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), whole.left(100));
    // Closed because the same QFile is opened again below to check that the first copy is
    // unchanged.
    first.close();

    // Writing afterwards leaves the copy alone; a second damaged file takes a new name.
    ASSERT_TRUE(WritePrefs(read, readRig));
    truncate(30000);
    r = ReadPrefs(read, readRig);
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.damagedCopy.copyPath, path + ".damaged 2");
    EXPECT_EQ(read.prefsJupiterDaysOut, 0);            // past the cut
    EXPECT_EQ(read.callsign, QStringLiteral("DL1ABC"));   // before it
    EXPECT_EQ(read.LocationNames[0], QStringLiteral("Home QTH"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), whole.left(100));
    QFile second(path + ".damaged 2");
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), whole.left(30000));

    // The message names the copy.
    const QString text = damagedFileMessage("The preferences file", r.path, r.damagedCopy);
    EXPECT_TRUE(text.contains(path + ".damaged 2")) << text.toStdString();
}

// A damaged copy in the data folder is read at every start and never
// written: its message says where the changes go and that the copy must go
// for the next start to read them, never that they wait in memory. One in the
// Preferences folder is the one written, so its changes do wait.
TEST_F(PrefsFolders, TheDamagedFilesMessageSaysWhereTheChangesGo)
{
    namespace shim = qm::test::shim;
    shim::ResetAtEnd resetAtEnd;
    for (const bool inDataFolder : {true, false}) {
        for (const bool copyKept : {true, false}) {
            const std::string where = std::string(inDataFolder ? "data folder" : "Preferences folder")
                                      + (copyKept ? ", copy kept" : ", no copy");
            // Each pass must find a single file. A copy left in the data folder would be read
            // before the one in the Preferences folder, and an older ".damaged" file would change
            // the name of the new copy.
            QDir(dir.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(Paths::appDataFolder()));
            ASSERT_TRUE(QDir().mkpath(Paths::prefsFolder()));
            AppState s;
            RigPrefs rig;
            const QString path = inDataFolder ? Paths::appDataFile(kPrefsFileName) : Paths::prefsFile(kPrefsFileName);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(prefsData(s, rig).left(30000));
            f.close();
            // With reads of the file failing with EIO, it cannot be copied aside, which gives the
            // case without a copy.
            if (!copyKept)
                shim::failReadsFrom(path.toStdString(), 10, EIO);
            AppState read;
            RigPrefs readRig;
            const PrefsReadResult r = ReadPrefs(read, readRig);
            // Ends the read errors right after ReadPrefs, before any ASSERT can leave the loop.
            shim::reset();
            ASSERT_FALSE(r.whole) << where;
            ASSERT_EQ(r.path, path) << where;
            ASSERT_EQ(r.damagedCopy.copied, copyKept) << where;
            const QString text = damagedPrefsMessage(r);
            EXPECT_TRUE(text.startsWith("The preferences file \"" + path + "\" is damaged")) << text.toStdString();
            const bool saysWhereChangesGo =
                text.contains("saved at once to \"" + Paths::prefsFile(kPrefsFileName) + "\"")
                && text.contains("Move it out of \"" + Paths::appDataFolder() + "\"");
            // Depends on the folder alone, not on whether a copy was kept.
            EXPECT_EQ(saysWhereChangesGo, inDataFolder) << text.toStdString();
            // True in one of the four passes: the file is in the Preferences folder and has no
            // copy, so a write would destroy the only remaining data.
            EXPECT_EQ(text.contains("kept in memory"), !inDataFolder && !copyKept) << text.toStdString();
        }
    }
}
