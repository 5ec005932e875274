// The schedule's entries, files, utility keywords, on-now test, list rows,
// title, band buttons, search and update checks, on small fixtures and on a
// real season of the published schedule.
#include "ScheduleTestFiles.h"
#include "base/core/BinaryStream.h"
#include "base/core/Paths.h"
#include "schedule/core/Schedule.h"
#include "schedule/core/ScheduleLoader.h"
#include "schedule/core/ScheduleUpdate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::sked;

namespace {

// Tables made from small code files, handed over in the order countries, languages, transmitter
// sites.
CodeTables fixtureTables()
{
    auto text = [](const char* n) { return QString::fromUtf8(readData(QStringLiteral("codes/") + QLatin1String(n))); };
    CodeTables t;
    t.ParseCodeFiles(text("COUNTRY.txt"), text("LANGUAGE.txt"), text("TRANSMITTER.txt"));
    return t;
}

// Gives the first entry with exactly this name. A missing name fails the test but does not stop
// it: the caller goes on with index 0, so a later failure may only follow from this one.
size_t indexOfStation(const ScheduleEntries& e, const QString& name)
{
    for (size_t i = 0; i < e.size(); ++i)
        if (e.stationArray[i] == name)
            return i;
    ADD_FAILURE() << "no station " << name.toStdString();
    return 0;
}

} // namespace

TEST(ScheduleEntriesTest, FieldsOfALine)
{
    // The fields are frequency, time, days, country, station, language, target and site; anything
    // after the eighth is ignored. 5000.9 is cut to 5000, missing fields are blank, and a time
    // such as "abc" gives 0 for both ends. Numbers too long are held at 9200000000000000000, a
    // little below the largest int64_t.
    struct Case {
        const char* line;
        int64_t freq, start, end;
        const char* station;
        const char* site;
    } cases[] = {
        {"9420;0000-2400;;GRC;Voice of Greece;G;Eu;a;1;;", 9420, 0, 2400, "Voice of Greece", "a"},
        {"5000.9;2300-0100;Su;USA;WWV;-TS;NAm;k", 5000, 2300, 100, "WWV", "k"},
        {"16.3;0000-2400;;IND;VTX1 Indian Navy;;SAs;v;1;;", 16, 0, 2400, "VTX1 Indian Navy", "v"},
        {"7300;1200-1300", 7300, 1200, 1300, "", ""},
        {"", 0, 0, 0, "", ""},
        {";abc;x", 0, 0, 0, "", ""},
        {"6000;1200-1300;;B;A;P;SAm;a;ignored;more;[0923]", 6000, 1200, 1300, "A", "a"},
        // More digits than any whole number holds: kept at the largest, not undefined.
        {"615556000000000000000000000000000;1200-1300", 9200000000000000000LL, 1200, 1300, "", ""},
        {"-615556000000000000000000000000000;1200-1300", -9200000000000000000LL, 1200, 1300, "", ""},
    };
    for (const Case& c : cases) {
        ScheduleEntries e;
        e.appendLine(QString::fromLatin1(c.line));
        // appendLine() makes an entry of every line, even a blank one; leaving out a blank last
        // line is up to the code that splits the file.
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e.freqArray[0], c.freq) << c.line;
        EXPECT_EQ(e.startTimeArray[0], c.start) << c.line;
        EXPECT_EQ(e.endTimeArray[0], c.end) << c.line;
        EXPECT_EQ(e.stationArray[0], QString::fromLatin1(c.station)) << c.line;
        EXPECT_EQ(e.transmitterArray[0], QString::fromLatin1(c.site)) << c.line;
        // The arrays run side by side and one index stands for one broadcast, so each must grow by
        // one for each line.
        EXPECT_EQ(e.timeArray.size(), 1u);
        EXPECT_EQ(e.endTimeArray.size(), 1u);
        // The loader's byte path reads the same.
        const ScheduleEntries fromBytes = parseMainSchedule(QByteArray("header\n") + c.line + "\n");
        // The blank case differs here: after the header it is a blank last line, which the file
        // parser drops.
        ASSERT_EQ(fromBytes.size(), QByteArray(c.line).isEmpty() ? 0u : 1u) << c.line;
        if (fromBytes.size() == 1) {
            EXPECT_EQ(fromBytes.freqArray[0], c.freq) << c.line;
        }
    }
    ScheduleEntries e;
    // A line with two fields still adds a blank to each later array; without it the following
    // entries would slip out of step.
    e.appendLine(QStringLiteral("7300;1200-1300"));
    EXPECT_TRUE(e.daysArray[0].isEmpty() && e.ituArray[0].isEmpty() && e.langArray[0].isEmpty() &&
                e.targetArray[0].isEmpty());
}

TEST(ScheduleEntriesTest, MainScheduleKeepsItsLastBroadcastAndSkipsTheHeader)
{
    // Last line kept (a real broadcast); header never an entry; a blank last line goes.
    EXPECT_EQ(mainScheduleLines("h;\r\n1;0000-2400\r\n2;0000-2400\r\n"),
              (QStringList{"1;0000-2400", "2;0000-2400"}));
    // Bare line feeds work like CR LF, and a last line without a line end is still kept.
    EXPECT_EQ(mainScheduleLines("h;\n1;0000-2400\n2;0000-2400"), (QStringList{"1;0000-2400", "2;0000-2400"}));
    EXPECT_EQ(mainScheduleLines("h;\r\n1;0000-2400\r\n\r\n"), (QStringList{"1;0000-2400"}));
    // A last line holding just a space counts as blank too.
    EXPECT_EQ(mainScheduleLines("h;\r\n1;0000-2400\r\n \r\n"), (QStringList{"1;0000-2400"}));
    EXPECT_TRUE(mainScheduleLines("h;\r\n").isEmpty());
    // An empty file has no header to skip and must give an empty list.
    EXPECT_TRUE(mainScheduleLines("").isEmpty());
    // An empty line inside is an entry.
    EXPECT_EQ(mainScheduleLines("h\r\n1;x\r\n\r\n2;y\r\n").size(), 3);
    // The user's file: every line, the first too.
    EXPECT_EQ(userScheduleLines("1;a\n2;b\n"), (QStringList{"1;a", "2;b"}));
    // The blank line in the middle stays, which keeps it an entry; the line end that closes the
    // file in the case above adds none.
    EXPECT_EQ(userScheduleLines("1;a\r\n\r\n2;b"), (QStringList{"1;a", "", "2;b"}));
}

TEST(ScheduleEntriesTest, TextIsUtf8MacRomanOrLatin1)
{
    // The two bytes c3 a9 form a valid UTF-8 sequence, so they become one letter and not two.
    EXPECT_EQ(decodeScheduleText("Radio Caf\xc3\xa9"), QString::fromUtf8("Radio Café"));
    // 0x8E is é in Mac OS Roman, but a control character in Latin-1.
    EXPECT_EQ(decodeScheduleText("Radio Caf\x8e"), QString::fromUtf8("Radio Café"));
    // 0xE1 is á in Latin-1 and a middle dot in Mac OS Roman. The literal is split because the d of
    // "dio" would otherwise be read as a further hex digit.
    EXPECT_EQ(decodeScheduleText("R\xe1""dio Clube do Par\xe1"), QString::fromUtf8("Rádio Clube do Pará"));
    EXPECT_EQ(decodeScheduleText("plain"), QStringLiteral("plain"));
}

// Real seasons are ISO-8859-1 with the odd Windows-1252 quote or dash; one
// such byte must not turn the whole file into Mac OS Roman.
TEST(ScheduleEntriesTest, EncodingFollowsTheWholeFilesEvidence)
{
    const QByteArray latin1 = readData(QStringLiteral("sked-a25.csv"));
    const QString asLatin1 = QString::fromLatin1(latin1);
    // The season must really hold an accented name; on plain ASCII the three encodings agree and
    // the checks below would prove nothing.
    ASSERT_TRUE(asLatin1.contains(QString::fromUtf8("Radio \u00C2ncora")));

    // Near the start, in the middle and near the end: the answer must not depend on where the odd
    // byte stands.
    for (qsizetype at : {qsizetype(40), latin1.size() / 2, latin1.size() - 3}) {
        QByteArray quoted = latin1;
        quoted.insert(at, '\x92');
        QString expected = asLatin1;
        // Latin-1 gives one character for each byte, so the byte position is also the right
        // position in the text. In Windows-1252 0x92 is a right quote; in Mac OS Roman it would be
        // í.
        expected.insert(at, QChar(0x2019));
        EXPECT_EQ(decodeScheduleText(quoted), expected) << "0x92 at " << at;
    }
    QByteArray dashes = latin1;
    // Two such bytes after each "Radio ", a dash and an opening quote, so the odd bytes are no
    // longer rare; the accented letters must still be read as Latin-1.
    dashes.replace("Radio ", "Radio \x96 \x93");
    EXPECT_TRUE(decodeScheduleText(dashes).contains(QString::fromUtf8("Radio \u2013 \u201C\u00C2ncora")));

    // The program's own schedule is Mac OS Roman and stays so.
    QFile own(QStringLiteral(QM_RESOURCES_DIR "/eibi-sked.csv"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray mac = own.readAll();
    EXPECT_EQ(decodeScheduleText(mac), fromMacRoman(mac));
    // The same text turned into Mac OS Roman must come back unchanged, which also shows that every
    // character of the season exists in that set.
    EXPECT_EQ(decodeScheduleText(toMacRoman(asLatin1)), asLatin1);

    EXPECT_EQ(decodeScheduleText(asLatin1.toUtf8()), asLatin1);
    // With a single high byte the likelier sign decides: 0x92 becomes a quote, not í, while the
    // lone 0x8E in the test above becomes é, not the Windows-1252 Ž.
    EXPECT_EQ(decodeScheduleText("Children\x92s Hour"), QString::fromUtf8("Children\u2019s Hour"));
}

TEST(ScheduleEntriesTest, MacRomanMatchesIconvOnEveryHighByte)
{
    QByteArray high;
    // The counter is an int because a byte could never get past 0xFF, and the loop would not end.
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    const QString expected = QString::fromUtf8(readData(QStringLiteral("macroman-iconv.txt")));
    // One character for each byte from 0x80 to 0xFF. A line end at the end of the fixture would
    // make it 129 and stop the test here.
    ASSERT_EQ(expected.size(), 128);
    const QString got = fromMacRoman(high);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(got.at(i).unicode(), expected.at(i).unicode()) << "byte 0x" << std::hex << (0x80 + i);
    // The way back must give each byte again, so no two bytes may share a character.
    EXPECT_EQ(toMacRoman(expected), high);
}

TEST(ScheduleEntriesTest, RealSeasonLoadsWhole)
{
    // The checks on the first and last entries below show that skipping the header takes no
    // broadcast with it and that the end of the file is not lost.
    const ScheduleEntries e = parseMainSchedule(readData(QStringLiteral("sked-a25.csv")));
    ASSERT_EQ(e.size(), 9750u);
    // parseMainSchedule() has already filled the utility marks, one for each entry.
    EXPECT_EQ(e.uteArray.size(), e.size());
    EXPECT_EQ(e.freqArray.front(), 16);
    EXPECT_EQ(e.stationArray.back(), QStringLiteral("LU1ZV LRA36 Bulletin"));
    EXPECT_EQ(e.freqArray.back(), 28536);
    bool para = false;
    for (size_t i = 0; i < e.size(); ++i) {
        // Frequency and accented name must meet in one entry, so a wrong encoding or a shifted
        // field leaves para false.
        if (e.freqArray[i] == 690 && e.stationArray[i] == QString::fromUtf8("Rádio Clube do Pará"))
            para = true;
        // Every time text has the form 0000-2400, nine characters; another length would mean a
        // badly split line.
        EXPECT_EQ(e.timeArray[i].size(), 9) << i;
    }
    EXPECT_TRUE(para);
    // The shipped copy is the same season in Mac OS Roman: the same entries.
    QFile shipped(QStringLiteral(QM_RESOURCES_DIR "/eibi-sked.csv"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const ScheduleEntries s = parseMainSchedule(shipped.readAll());
    ASSERT_EQ(s.size(), e.size());
    // The accented names agree although the two files hold different bytes for them, so both were
    // decoded by their own encoding.
    EXPECT_EQ(s.stationArray, e.stationArray);
    EXPECT_EQ(s.transmitterArray, e.transmitterArray);
}

// Points the user's folders and the program's resources at two temporary folders, so that a load
// never touches real files. The shipped schedule is the small sample of 86 entries.
class ScheduleFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Paths::setTestRoot(root.path());
        Paths::setTestResources(res.path());
        // Comes after the change of folder, so that a shipped copy remembered from an earlier test
        // is not used in place of the sample.
        forgetShippedScheduleForTest();
        writeFile(res.path() + "/eibi-sked.csv", readData(QStringLiteral("sample-sked.csv")));
    }
    void TearDown() override
    {
        // Runs before the temporary folders are removed with the fixture, so Paths does not go on
        // naming deleted folders.
        Paths::setTestRoot({});
        Paths::setTestResources({});
        // Later tests must not be given the sample as the shipped schedule.
        forgetShippedScheduleForTest();
    }
    QTemporaryDir root, res;
};

TEST_F(ScheduleFilesTest, FallbackCopyIsRewrittenFromTheShippedCopyOnEveryLoad)
{
    // Stands for a fallback copy changed by hand; with no working copy present, the load must
    // replace it and not read it.
    writeFile(fallbackCopyPath(), "kHz\r\n1;0000-0100;;X;edited by the user\r\n");
    ScheduleLoad l = loadSchedule();
    ASSERT_EQ(l.result, ScheduleLoad::Loaded);
    EXPECT_EQ(l.mainFile, fallbackCopyPath());
    QFile f(fallbackCopyPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: the copy is written as shipped, without decoding and encoding it
    // again.
    EXPECT_EQ(f.readAll(), readData(QStringLiteral("sample-sked.csv")));
    EXPECT_EQ(l.entries.size(), 86u);
    EXPECT_EQ(l.entries.stationArray.back(), QStringLiteral("LU1ZV LRA36 Bulletin"));
    EXPECT_EQ(l.entries.stationArray[indexOfStation(l.entries, QString::fromUtf8("Radio Café"))],
              QString::fromUtf8("Radio Café"));
    EXPECT_TRUE(l.entries.updateDate.isValid());
    // No extra file was written for this test, so there is none to name.
    EXPECT_TRUE(l.userFile.isEmpty());
}

TEST_F(ScheduleFilesTest, WorkingCopyWinsAndUserEntriesFollow)
{
    writeFile(workingCopyPath(), "kHz\r\n6000;0000-2400;;B;Working One\r\n6001;0000-2400;;B;Working Two\r\n");
    writeFile(Paths::documentsFile("extra-swbc-sked.txt"), "1;0000-2400;;X;From Documents\n");
    ScheduleLoad l = loadSchedule();
    ASSERT_EQ(l.result, ScheduleLoad::Loaded);
    EXPECT_EQ(l.mainFile, workingCopyPath());
    // Two entries from the working copy come first, then the one from the user's file, at index 2.
    ASSERT_EQ(l.entries.size(), 3u);
    EXPECT_EQ(l.entries.stationArray[2], QStringLiteral("From Documents"));
    // The utility marks must cover the user's entries too, or the list filter would have none for
    // them.
    EXPECT_EQ(l.entries.uteArray.size(), 3u);
    // The fallback is not even created while a working copy is there.
    EXPECT_FALSE(QFileInfo::exists(fallbackCopyPath()));

    // The application-data folder's file is read instead of the Documents one.
    writeFile(Paths::appDataFile("extra-swbc-sked.txt"), readData(QStringLiteral("extra-swbc-sked.txt")));
    l = loadSchedule();
    // Two from the working copy and two from this file. The Documents entry is gone, so the two
    // user files are never joined.
    ASSERT_EQ(l.entries.size(), 4u);
    EXPECT_EQ(l.entries.stationArray[2], QStringLiteral("CHU Ottawa"));
    EXPECT_EQ(l.entries.stationArray[3], QStringLiteral("My Extra Station"));
}

TEST_F(ScheduleFilesTest, FallbackThatCannotBeWrittenGivesTheShippedCopyAndWhy)
{
    // A folder where the fallback file should be: it cannot be written.
    QDir().mkpath(fallbackCopyPath());
    // The user's file is there to show that a failed copy does not stop the rest of the load.
    writeFile(Paths::documentsFile("extra-swbc-sked.txt"), "1;0000-2400;;X;From Documents\n");
    const ScheduleLoad l = loadSchedule();
    // The result reports the failure, yet the entries are filled: a caller must not take
    // NotCreated for an empty schedule.
    EXPECT_EQ(l.result, ScheduleLoad::NotCreated);
    // This is the system's own text for the error, as Linux words it.
    EXPECT_EQ(l.copyError, QStringLiteral("Is a directory"));
    // The shipped copy from memory, then the user's file, as a written copy gives them.
    ASSERT_EQ(l.entries.size(), 87u);
    // The 86 shipped entries take the indexes 0 to 85, so the user's entry is at 86.
    EXPECT_EQ(l.entries.stationArray[85], QStringLiteral("LU1ZV LRA36 Bulletin"));
    EXPECT_EQ(l.entries.stationArray[86], QStringLiteral("From Documents"));
    EXPECT_EQ(l.entries.uteArray.size(), 87u);
    EXPECT_TRUE(l.entries.updateDate.isValid());
}

TEST_F(ScheduleFilesTest, LoaderHandsOverTheNewestWholeLoad)
{
    for (const char* n : {"COUNTRY.txt", "LANGUAGE.txt", "TRANSMITTER.txt"})
        writeFile(res.path() + "/" + n, readData(QStringLiteral("codes/") + QLatin1String(n)));
    // Comes after the files are written, so the loader reads these tables and not ones remembered
    // from before.
    forgetCodeFilesForTest();
    std::vector<ScheduleOpening> done;
    ScheduleLoader loader([&](ScheduleOpening& o) { done.push_back(std::move(o)); });
    // The first flag keeps just what is on the air, the second just shortwave broadcasts; here the
    // second is set.
    const ListFilters noUtes{false, true};
    // No tables are given, so the loader has to read them itself, which tablesRead reports below.
    loader.start({std::nullopt, 1200, noUtes});
    EXPECT_TRUE(loader.running());
    // Asked again before the first is taken in: only the second, which sees the new file, is handed over.
    writeFile(workingCopyPath(), "kHz\r\n1;0000-2400;;X;Low\r\n9420;1100-1300;;GRC;Voice of Greece;G;Eu;a\r\n");
    loader.start({std::nullopt, 1200, noUtes});
    QEventLoop loop;
    QTimer poll;
    // The nested event loop keeps this thread's events going while the load runs; the timer looks
    // every 5 ms whether it is over.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!loader.running())
            loop.quit();
    });
    poll.start(5);
    // An upper limit, so a load that never ends makes the count below fail instead of hanging the
    // test.
    QTimer::singleShot(qm::test::kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Lets in whatever is still queued; a late hand-over from the first load would then show up in
    // the count.
    QCoreApplication::processEvents();
    ASSERT_EQ(done.size(), 1u);
    // Refers into the vector, so nothing may be added to done while o is in use.
    const ScheduleOpening& o = done[0];
    ASSERT_EQ(o.load.result, ScheduleLoad::Loaded);
    EXPECT_EQ(o.load.entries.size(), 2u);
    EXPECT_TRUE(o.tablesRead);
    EXPECT_EQ(o.tables.GetCountry("GRC"), "Greece");
    // The rows are those of the filters asked for: below 2000 kHz is left out, on the air is bold.
    ASSERT_EQ(o.rows.size(), 1u);
    // 9420 kHz from 1100 to 1300 is on the air at 1200. The country cell shows the name from the
    // tables, not the code GRC.
    EXPECT_EQ(o.rows[0].cells[0], "Voice of Greece");
    EXPECT_EQ(o.rows[0].cells[4], "Greece");
    EXPECT_TRUE(o.rows[0].bold);

    // Given tables are kept as they are; a loader destroyed mid-load hands nothing over.
    ScheduleOpening again = openSchedule({o.tables, 1200, {}});
    EXPECT_FALSE(again.tablesRead);
    // With no filter set the entry at 1 kHz has its row as well.
    EXPECT_EQ(again.rows.size(), 2u);
    {
        ScheduleLoader gone([&](ScheduleOpening& x) { done.push_back(std::move(x)); });
        // The scope ends right after the start, so the loader is most likely destroyed while its
        // load is under way.
        gone.start({std::nullopt, 1200, {}});
    }
    // A hand-over left in the queue would run now and make the count two.
    QCoreApplication::processEvents();
    EXPECT_EQ(done.size(), 1u);
}

// A load told to stop does so within its steps: the parse, the utility
// stations and the rows stop where they are.
TEST_F(ScheduleFilesTest, ACancelledLoadStopsWithinItsSteps)
{
    writeFile(workingCopyPath(), readData(QStringLiteral("sample-sked.csv")));
    // Set before the load begins, so the result does not depend on how fast the load runs.
    const std::atomic<bool> cancelled{true};
    const ScheduleLoad stopped = loadSchedule(&cancelled);
    EXPECT_EQ(stopped.entries.size(), 0u);
    EXPECT_TRUE(stopped.entries.uteArray.empty());
    // The same file without the flag, to show that the empty result came from the cancelling and
    // not from the file.
    const ScheduleEntries e = loadSchedule().entries;
    ASSERT_EQ(e.size(), 86u);
    // Full entries with the flag set: the row building must look at the flag itself, not rely on
    // the parse having stopped.
    EXPECT_TRUE(allRows(e, CodeTables(), 1200, {}, &cancelled).empty());
    EXPECT_EQ(allRows(e, CodeTables(), 1200, {}).size(), 86u);
}

TEST(UtesTest, KeywordsInStationNames)
{
    // Pins the length of the list: adding or removing a keyword means changing this number too.
    EXPECT_EQ(uteKeywords().size(), 225u);
    // Several names come in pairs that differ in word order: "Lima Radio" is a utility station and
    // "Radio Lima" is not. So a keyword must be matched as the whole phrase, not word by word.
    struct Case {
        const char* name;
        bool ute;
    } cases[] = {
        {"US NAVY", true},           {"Shannon VOLMET", true},    {"WWV", true},
        {"Coast Guard Radio", true}, {"Fairfax Radio", true},     {"Radio Malta", true},
        {"EAO Radio", true},         {"Radio EAO", false},        {"HF ALE", true},
        {"ALE net", false},          {"Radio Time Service", true}, {"Time Signal", false},
        {"Lima Radio", true},        {"Tokyo Radio", true},       {"Radio Lima", false},
        {"Radio Tokyo", false},      {"Radio Alpha International", false}, {"", false},
        {"DCF77 Mainflingen", true}, {"Radio Caf\u00e9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MightBeAUte(QString::fromUtf8(c.name)), c.ute) << c.name;
}

TEST(OnNowTest, BothEndsCountAlsoAcrossMidnight)
{
    // An end smaller than its start runs past midnight: 2300 to 0100 is on from 2300 up, or up to
    // 0100. 2300 to 0000 wraps too and still counts 0000, whereas 2300 to 2400 does not wrap, so
    // 0000 is off.
    struct Case {
        int64_t start, end;
        std::vector<int64_t> on, off;
    } cases[] = {
        {2200, 2300, {2200, 2230, 2300}, {2159, 2301}},
        {2300, 100, {2300, 2301, 2359, 0, 59, 100}, {2259, 101, 1200}},
        {2300, 0, {2300, 2359, 0}, {1, 2259}},
        {2300, 2400, {2300, 2359}, {2259, 0}},
        {0, 2400, {0, 1, 1200, 2359}, {}},
        {1200, 1200, {1200}, {1159, 1201}},
        {0, 0, {0}, {1, 2359}},
    };
    for (const Case& c : cases) {
        ScheduleEntries e;
        // Filled with zeros to four digits, so 100 is written 0100 and 0 is written 0000, as in a
        // schedule file.
        e.appendLine(QStringLiteral("9420;%1-%2").arg(c.start, 4, 10, QLatin1Char('0')).arg(c.end, 4, 10, QLatin1Char('0')));
        for (int64_t t : c.on)
            EXPECT_TRUE(IsEntryOnNow(e, 0, t)) << c.start << "-" << c.end << " at " << t;
        for (int64_t t : c.off)
            EXPECT_FALSE(IsEntryOnNow(e, 0, t)) << c.start << "-" << c.end << " at " << t;
    }
    ScheduleEntries e;
    e.appendLine(QStringLiteral("9420;;Su"));   // no time: start and end 0
    // An entry with no time acts like 0000-0000: on for that one minute, not all day.
    EXPECT_TRUE(IsEntryOnNow(e, 0, 0));
    EXPECT_FALSE(IsEntryOnNow(e, 0, 1200));
}

TEST(ListRowsTest, CellsFiltersAndStyle)
{
    const CodeTables t = fixtureTables();
    ScheduleEntries e = parseMainSchedule(readData(QStringLiteral("sample-sked.csv")));
    const size_t cafe = indexOfStation(e, QString::fromUtf8("Radio Café"));
    auto r = entryRow(e, t, cafe, 1200, {});
    // A filter can leave an entry without a row, so the result has to be checked before its cells
    // are read.
    ASSERT_TRUE(r);
    // The cells follow the list's columns: station, frequency, time, days, country, target,
    // language and site. Country, language and site codes become names, the target stays as
    // written, and a missing day gives a blank cell.
    EXPECT_EQ(r->cells, (std::array<QString, 8>{QString::fromUtf8("Radio Café"), "9420", "0000-2400", "", "Greece", "Eu",
                                                "Greek", "Avlis 38N23-23E36"}));
    EXPECT_TRUE(r->bold);
    const size_t later = indexOfStation(e, "Radio Later");
    // With no filter an entry off the air keeps its row, just not in bold; with the first flag
    // set, as below, it has no row at all.
    EXPECT_FALSE(entryRow(e, t, later, 1200, {})->bold);
    EXPECT_FALSE(entryRow(e, t, later, 1200, {true, false}));

    // SWBC Only: nothing below 2000 kHz, no utility station.
    const ListFilters swbc{false, true};
    EXPECT_FALSE(entryRow(e, t, indexOfStation(e, "Radio Low"), 1200, swbc));
    // The limit itself belongs to the broadcasts: exactly 2000 kHz stays.
    EXPECT_TRUE(entryRow(e, t, indexOfStation(e, "Radio Two Thousand"), 1200, swbc));
    EXPECT_FALSE(entryRow(e, t, indexOfStation(e, "US NAVY Relay"), 1200, swbc));
    // An entry beyond uteArray (a load under way) counts as no utility station.
    e.uteArray.resize(indexOfStation(e, "US NAVY Relay"));
    // Cutting the array to n marks leaves the indexes 0 to n-1, so this entry, at n, is the first
    // without one. Its row then has to appear without reading past the end.
    EXPECT_TRUE(entryRow(e, t, indexOfStation(e, "US NAVY Relay"), 1200, swbc));

    // Parsed afresh, because the marks were cut short above and the filter below needs all of
    // them.
    e = parseMainSchedule(readData(QStringLiteral("sample-sked.csv")));
    const auto both = allRows(e, t, 1200, {true, true});
    for (const ScheduleRow& row : both) {
        EXPECT_TRUE(row.bold);
        EXPECT_GE(row.cells[1].toInt(), 2000);
        EXPECT_FALSE(MightBeAUte(row.cells[0]));
    }
    // With no filter every entry has one row, so rows and entries have the same indexes.
    EXPECT_EQ(allRows(e, t, 1200, {}).size(), e.size());
    // onNowRows() leaves out what is off the air even when the filter flag for it is not set.
    for (const ScheduleRow& row : onNowRows(e, t, 1200, {}))
        EXPECT_TRUE(row.bold);
}

TEST(ListRowsTest, Title)
{
    const QDateTime utc(QDate(2026, 3, 1), QTime(1, 30), Qt::UTC);
    // Without a valid update time the "Updated:" part is left out altogether.
    EXPECT_EQ(scheduleTitle(utc, QDateTime()), QStringLiteral("Shortwave Broadcast Schedule    UTC: 0130"));
    const QDateTime upd(QDate(2026, 2, 27), QTime(10, 5, 7));
    // A fixed locale, so the expected text does not follow the settings of the machine.
    const QLocale c(QLocale::C);
    // The date is in the short form and the time in the long one; the expected text is built by
    // the same QLocale calls, so a new Qt's formats do not break it.
    EXPECT_EQ(scheduleTitle(utc, upd, c), QStringLiteral("Shortwave Broadcast Schedule   Updated: ") +
                                              c.toString(upd.date(), QLocale::ShortFormat) + " " +
                                              c.toString(upd.time(), QLocale::LongFormat) + "  UTC: 0130");
    // Hours times 100 plus minutes, 23 * 100 + 15, the same form as the start and end times of the
    // entries.
    EXPECT_EQ(hhmm(QDateTime(QDate(2026, 3, 1), QTime(23, 15), Qt::UTC)), 2315);
}

TEST(BandButtonsTest, LeftsAndScroll)
{
    // The first button stays at 20 and the others spread with the width. Positions are whole
    // numbers, so the gaps are not all equal: at width 1000 one is 185 - 102 = 83 and another 350
    // - 268 = 82.
    EXPECT_EQ(bandButtonLefts(707), (std::array<int, 12>{20, 76, 132, 188, 244, 300, 356, 412, 468, 524, 580, 637}));
    EXPECT_EQ(bandButtonLefts(1000), (std::array<int, 12>{20, 102, 185, 268, 350, 433, 516, 599, 681, 764, 847, 929}));
    EXPECT_EQ(bandTarget(6), 9200);
    const std::vector<QString> cells{"1999", "6000", "9190", "9200", "9420", "15000"};
    EXPECT_EQ(bandScrollRow(cells, bandTarget(0)), 0);
    // Row 3 is the first cell that is not below 9200; the 9190 just before it is passed over.
    EXPECT_EQ(bandScrollRow(cells, bandTarget(6)), 3);
    // The highest band goes back to row 0 and not to the last row, 15000.
    EXPECT_EQ(bandScrollRow(cells, bandTarget(11)), 0);
    // An empty list gives 0 as well, so row 0 does not prove that there is a row to scroll to.
    EXPECT_EQ(bandScrollRow({}, bandTarget(6)), 0);
    // Compared as numbers: as text "11700" would come before "9420".
    EXPECT_EQ(compareFrequencyCells("9420", "11700"), -1);
    EXPECT_EQ(compareFrequencyCells("11700", "9420"), 1);
    // A blank cell counts as 0, so it sorts level with it.
    EXPECT_EQ(compareFrequencyCells("", "0"), 0);
    EXPECT_EQ(columnWidthsFor(false), QStringLiteral("2*,80,90,100,2*,80,100,0"));
}

TEST(SearchTest, TwoRows)
{
    const CodeTables t = fixtureTables();
    const ScheduleEntries e = parseMainSchedule(readData(QStringLiteral("sample-sked.csv")));
    // Turns the indexes found by runSearch() into station names, in the order found, so the checks
    // below can compare order as well.
    auto names = [&](const SearchRow& a, const SearchRow& b) {
        QStringList out;
        for (size_t i : runSearch(e, t, 1200, a, b).entries)
            out << e.stationArray[i];
        return out;
    };
    // A row with the field None sets no condition, whatever text is left in it.
    const SearchRow none{QStringLiteral("anything"), SearchField::None};
    EXPECT_EQ(names({"GREECE", SearchField::Station}, none), (QStringList{"Voice of Greece"}));
    // An empty text matches everything, so this search gives the whole schedule.
    EXPECT_EQ(names({"", SearchField::Station}, {"", SearchField::None}).size(), qsizetype(e.size()));
    EXPECT_EQ(names({"", SearchField::Station}, {"ce", SearchField::Country}).size(), 5);   // Greece, Greece... and no others
    // Just the whole number counts: 9420.9 finds the entries stored as 9420.
    EXPECT_EQ(names({"9420.9", SearchField::Freq}, none),
              (QStringList{QString::fromUtf8("Radio Café"), "Voice of Greece", "Radio Later"}));
    // An entry must meet both rows, not either one.
    EXPECT_EQ(names({"2330", SearchField::Time}, {"wwv", SearchField::Station}),
              (QStringList{"WWV Fort Collins", "WWV Time Signal"}));
    // Part of a language name finds nothing, while the full name below finds five, in either case
    // of letters. Station and country do match on a part, as "ce" does above.
    EXPECT_TRUE(names({"gre", SearchField::Language}, none).isEmpty());
    EXPECT_EQ(names({"GREEK", SearchField::Language}, none).size(), 5);
    EXPECT_EQ(names({"e,f", SearchField::Language}, none), (QStringList{"China Radio International"}));
    EXPECT_EQ(names({"nam", SearchField::Target}, {"2000", SearchField::Freq}), (QStringList{"Radio Two Thousand"}));

    // By frequency: the sites of the matching entries on the air, each once;
    // a site without coordinates gives no position.
    SearchResult r = runSearch(e, t, 1200, {"9420", SearchField::Freq}, {"", SearchField::None});
    // The site is given as 38N23-23E36, degrees and minutes: 38 + 23/60 north and 23 + 36/60 =
    // 23.6 east. Several entries share the frequency, but this position comes once.
    EXPECT_EQ(r.lats, (QList<double>{38 + 23 / 60.0}));
    EXPECT_EQ(r.lons, (QList<double>{23.6}));
    r = runSearch(e, t, 1200, {"9421", SearchField::Freq}, none);
    EXPECT_EQ(r.entries.size(), 1u);
    EXPECT_TRUE(r.lats.isEmpty());
    // A search without a frequency row gives no positions, even when it finds stations.
    r = runSearch(e, t, 1200, {"voice", SearchField::Station}, none);
    EXPECT_TRUE(r.lats.isEmpty());
}

TEST(ScheduleUpdateTest, VersionReplyAndBodyCheck)
{
    // The number follows the first 0 of the reply: 1050 gives 50, and 12, which has no 0, gives no
    // answer. The notice names a version when at least two characters follow the 0, so 07 gives 7
    // but a notice without it.
    struct Case {
        const char* reply;
        bool found;
        int64_t number;
        const char* notice;
    } cases[] = {
        {"0123", true, 123, "Schedule version 123 downloaded"},
        {"1050", true, 50, "Schedule version 50 downloaded"},
        {"12", false, 0, "Schedule downloaded"},
        {"07", true, 7, "Schedule downloaded"},
        {"0\n", true, 0, "Schedule downloaded"},
        // More digits than a whole number holds: the largest, not undefined.
        {"04000000000000000000000000000000000", true, 9200000000000000000LL,
         "Schedule version 9200000000000000000 downloaded"},
    };
    for (const Case& c : cases) {
        auto v = parseVersionReply(c.reply);
        // For a reply that was not understood the other two columns go unchecked, as there is
        // nothing to compare.
        EXPECT_EQ(bool(v), c.found) << c.reply;
        if (v) {
            EXPECT_EQ(v->number, c.number) << c.reply;
            EXPECT_EQ(downloadedNoticeText(v->text), QString::fromLatin1(c.notice));
        }
    }
    EXPECT_TRUE(looksLikeSchedule(readData(QStringLiteral("sample-sked.csv"))));
    const QByteArray a25 = readData(QStringLiteral("sked-a25.csv"));
    EXPECT_TRUE(looksLikeSchedule(a25));
    EXPECT_TRUE(looksLikeSchedule(a25.chopped(2)));   // no line end after the last broadcast
    // Extra blank lines at the end do not count as a broken broadcast.
    EXPECT_TRUE(looksLikeSchedule(a25 + "\r\n\r\n"));
    QString why;
    // Sent whole but cut inside the last broadcast.
    EXPECT_FALSE(looksLikeSchedule(a25.chopped(25), &why));
    // Taking off 2 bytes above removed just the line end, but 25 reach into the last broadcast
    // itself, and the reason must say so in these words.
    EXPECT_EQ(why, "The file received ends inside a broadcast: it was cut short.");
    // A web page sent in place of the file must be turned down, even though it has several lines.
    EXPECT_FALSE(looksLikeSchedule("<html><body>\n<h1>Maintenance</h1>\n</body></html>\n", &why));
    EXPECT_FALSE(why.isEmpty());
    // Cut inside the header, with no line end at all. The reason is optional, so callers may leave
    // out the second argument.
    EXPECT_FALSE(looksLikeSchedule("kHz:75;Time(UTC):93;Days:59;ITU:49;Sta"));
    // A whole header line with no broadcast after it is not a schedule either.
    EXPECT_FALSE(looksLikeSchedule("kHz:75;Time(UTC):93\r\n"));
    EXPECT_FALSE(looksLikeSchedule(""));
}
