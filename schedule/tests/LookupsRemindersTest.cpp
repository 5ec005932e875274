// Broadcast lookups over a small schedule, the reminder store with its file,
// the what-comes-next order and the minute check.
#include "ScheduleTestFiles.h"
#include "base/core/Paths.h"
#include "schedule/core/Lookups.h"
#include "schedule/core/Reminders.h"
#include "schedule/core/Schedule.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm::sked;

namespace {

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto text = [](const char* n) { return QString::fromUtf8(readData(QStringLiteral("codes/") + QLatin1String(n))); };
        tables.ParseCodeFiles(text("COUNTRY.txt"), text("LANGUAGE.txt"), text("TRANSMITTER.txt"));
        entries = parseMainSchedule(readData(QStringLiteral("lookup-sked.csv")));
        ASSERT_EQ(entries.size(), 13u);
    }
    // "station@frequency" of the rows, "*" marking bold.
    QStringList find(LookupKind kind, const QString& arg, int64_t now = 1030)
    {
        QStringList out;
        for (const ScheduleRow& r : lookupRows(entries, tables, runLookup(entries, tables, kind, arg, now)))
            out << (r.bold ? QStringLiteral("*") : QString()) + r.cells[0] + QLatin1Char('@') + r.cells[1] +
                       QLatin1Char(' ') + r.cells[2];
        return out;
    }
    ScheduleEntries entries;
    CodeTables tables;
};

} // namespace

TEST_F(LookupTest, FrequencyTitlesKeyAndHiddenColumn)
{
    const QStringList greek{"Voice of Greece@9420 0600-0800", "Voice of Greece@9420 2300-0100",
                            "Radio Cafe@9420 1200-1300"};
    struct Case { const char* arg; const char* title; };
    for (const Case& c : {Case{"9420", "Other Broadcasts on 9420 kHz"}, Case{"9420.0", "Other Broadcasts on 9420 kHz"},
                          Case{"9420.5", "Other Broadcasts on 9420.5 kHz"}}) {
        EXPECT_EQ(lookupTitle(LookupKind::Frequency, c.arg), c.title);
        EXPECT_EQ(find(LookupKind::Frequency, c.arg), greek) << c.arg;
    }
    EXPECT_EQ(lookupTitle(LookupKind::Frequency, "abc"), "Other Broadcasts on 0 kHz");
    EXPECT_TRUE(find(LookupKind::Frequency, "abc").isEmpty());
    EXPECT_TRUE(find(LookupKind::Frequency, "12345").isEmpty());
    EXPECT_EQ(lookupWidths(LookupKind::Frequency), "2*,0,90,2*,100,80,100,3*");
    // Identical entries give identical rows.
    EXPECT_EQ(find(LookupKind::Frequency, "6005"), (QStringList{"Radio Six@6005 0900-1000", "Radio Six@6005 0900-1000"}));
    // Every cell is filled, the hidden one too, with names from the tables.
    const auto rows = lookupRows(entries, tables, runLookup(entries, tables, LookupKind::Frequency, "9420", 700));
    EXPECT_EQ(rows[0].cells[1], "9420");
    EXPECT_EQ(rows[0].cells[4], "Greece");
    EXPECT_EQ(rows[0].cells[5], "Eu");
    EXPECT_EQ(rows[0].cells[6], "Greek");
    EXPECT_EQ(rows[0].cells[7], "Avlis 38N23-23E36");
    EXPECT_EQ(rows[2].cells[7], "Nowhere Town");
}

TEST_F(LookupTest, TextLookupsMatchAsTheirColumnsShow)
{
    EXPECT_EQ(lookupTitle(LookupKind::Station, "radio"), "Other Broadcasts by radio");
    EXPECT_EQ(lookupWidths(LookupKind::Station), "0,80,90,2*,100,80,100,3*");
    EXPECT_EQ(find(LookupKind::Station, "radio").size(), 10);
    // Nothing is trimmed: a blank at the end is part of the key.
    EXPECT_EQ(find(LookupKind::Station, "Radio X "), (QStringList{"*Radio X @15000 0000-2400"}));
    EXPECT_EQ(find(LookupKind::Station, "radio y "), QStringList());

    EXPECT_EQ(lookupTitle(LookupKind::Country, "United"), "Other Broadcasts from United");
    EXPECT_EQ(lookupWidths(LookupKind::Country), "2*,80,90,2*,0,80,100,3*");
    EXPECT_EQ(find(LookupKind::Country, "united").size(), 4);
    // A code the table lacks is its own name.
    EXPECT_EQ(find(LookupKind::Country, "xyz"), (QStringList{"*Unknown Land Radio@7300 1000-1100"}));
    // An empty key finds only empty values.
    EXPECT_EQ(find(LookupKind::Country, ""), (QStringList{"*Radio No Country@3330 0000-2400"}));

    // Language names compare whole.
    EXPECT_EQ(lookupWidths(LookupKind::Language), "2*,80,90,2*,100,80,0,3*");
    const QStringList english = find(LookupKind::Language, "English");
    EXPECT_EQ(english.size(), 4);
    EXPECT_EQ(find(LookupKind::Language, "english"), english);
    EXPECT_TRUE(find(LookupKind::Language, "Engl").isEmpty());
    EXPECT_EQ(lookupTitle(LookupKind::Language, ""), "Other Broadcasts in ");
    EXPECT_EQ(find(LookupKind::Language, ""), (QStringList{"*Radio No Country@3330 0000-2400"}));

    EXPECT_EQ(lookupTitle(LookupKind::Target, "NAm"), "Other Broadcasts to NAm");
    EXPECT_EQ(lookupWidths(LookupKind::Target), "2*,80,90,2*,100,0,100,3*");
    EXPECT_EQ(find(LookupKind::Target, "nam").size(), 3);   // NAm twice and Eu,NAm
    EXPECT_EQ(find(LookupKind::Target, "").size(), 2);      // the two without a target

    // With no schedule every lookup is empty.
    ScheduleEntries none;
    EXPECT_TRUE(runLookup(none, tables, LookupKind::Station, "radio", 1000).empty());
}

TEST_F(LookupTest, OnNowMarksCountBothEnds)
{
    struct Case { int64_t now; QStringList rows; };
    const Case cases[] = {
        {700, {"*Voice of Greece@9420 0600-0800", "Voice of Greece@9420 2300-0100"}},
        {600, {"*Voice of Greece@9420 0600-0800", "Voice of Greece@9420 2300-0100"}},
        {800, {"*Voice of Greece@9420 0600-0800", "Voice of Greece@9420 2300-0100"}},
        {2300, {"Voice of Greece@9420 0600-0800", "*Voice of Greece@9420 2300-0100"}},
        {0, {"Voice of Greece@9420 0600-0800", "*Voice of Greece@9420 2300-0100"}},
        {100, {"Voice of Greece@9420 0600-0800", "*Voice of Greece@9420 2300-0100"}},
        {1200, {"Voice of Greece@9420 0600-0800", "Voice of Greece@9420 2300-0100"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(LookupKind::Station, "voice of GREECE", c.now), c.rows) << c.now;
        QStringList onNow;
        for (const QString& r : c.rows)
            if (r.startsWith('*'))
                onNow << r;
        EXPECT_EQ(find(LookupKind::StationOnNow, "Voice of Greece", c.now), onNow) << c.now;
    }
    EXPECT_EQ(lookupTitle(LookupKind::StationOnNow, "Voice of Greece"), "Other Broadcasts by Voice of Greece");
}

TEST(MoveOnNowToTopTest, ExchangesBoldRowsUpward)
{
    struct Case { const char* before; const char* after; };
    // Upper case letters are bold rows.
    for (const Case& c : {Case{"abcD", "Dbca"}, Case{"aBcDE", "BDEac"}, Case{"abc", "abc"}, Case{"ABC", "ABC"},
                          Case{"", ""}, Case{"Ab", "Ab"}}) {
        std::vector<ScheduleRow> rows;
        for (QChar ch : QString::fromLatin1(c.before)) {
            ScheduleRow r;
            r.cells[0] = ch;
            r.bold = ch.isUpper();
            rows.push_back(r);
        }
        MoveOnNowToTop(rows);
        QString got;
        for (const ScheduleRow& r : rows) {
            got += r.cells[0];
            EXPECT_EQ(r.bold, r.cells[0].at(0).isUpper());
        }
        EXPECT_EQ(got, c.after) << c.before;
    }
}

// ---------------------------------------------------------------- reminders

namespace {

BroadcastEntry entry(const QString& station, const QString& time, const QString& freq = QStringLiteral("9580"))
{
    return {station, freq, time, QStringLiteral("Mo"), QStringLiteral("Australia"), QStringLiteral("SEAs"),
            QStringLiteral("English"), QStringLiteral("Shepparton")};
}

QString stationsInOrder(ReminderStore& s, int64_t now)
{
    QStringList out;
    for (size_t i : s.updateList(now))
        out << (s.reminders()[i].onNow ? QStringLiteral("*") : QString()) + s.reminders()[i].fields[Station];
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(RemindersFileTest, FixturesGiveTheirRecords)
{
    struct Case { const char* file; QStringList stations; bool whole; };
    const Case cases[] = {
        {"normal.bin", {"Radio A", "Radio B", "Radio C"}, true},
        {"count5-two-records.bin", {"Radio A", "Radio B"}, false},
        {"one-char-station.bin", {"Radio A", "Radio C"}, true},
        {"empty.bin", {}, true},
        {"three-bytes.bin", {}, false},
    };
    for (const Case& c : cases) {
        const RemindersFileRead r = readRemindersBytes(readData(QStringLiteral("reminders/") + c.file));
        QStringList got;
        for (const BroadcastEntry& e : r.entries)
            got << e[Station];
        EXPECT_EQ(got, c.stations) << c.file;
        EXPECT_EQ(r.whole, c.whole) << c.file;
    }
    // Loaded into a store the kept records are numbered 1, 2, ... in file order.
    ReminderStore s;
    for (const BroadcastEntry& e : readRemindersBytes(readData("reminders/one-char-station.bin")).entries)
        s.add(e);
    EXPECT_EQ(s.reminders()[0].idNumber, 1);
    EXPECT_EQ(s.reminders()[1].idNumber, 2);
    EXPECT_EQ(s.reminders()[1].startTime, 2300);
    EXPECT_EQ(s.reminders()[1].endTime, 100);
}

TEST(RemindersFileTest, MacRomanRoundTripAndLongTexts)
{
    const QByteArray bytes = readData("reminders/macroman.bin");
    const RemindersFileRead r = readRemindersBytes(bytes);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0][Station], QString::fromUtf8(readData("reminders/macroman-station.txt")));
    EXPECT_EQ(r.entries[0][Language], QString::fromUtf8("Français"));
    ReminderStore s;
    s.add(r.entries[0]);
    EXPECT_EQ(remindersBytes(s.reminders()), bytes);

    // A 300-character text is stored as its first 255 bytes.
    ReminderStore longOne;
    longOne.add(entry(QString(300, QLatin1Char('x')), "0930-1000"));
    const QByteArray out = remindersBytes(longOne.reminders());
    EXPECT_EQ(uchar(out[4]), 255);
    const RemindersFileRead back = readRemindersBytes(out);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0][Station], QString(255, QLatin1Char('x')));
    EXPECT_TRUE(back.whole);
    // An empty store is the 4-byte count 0.
    EXPECT_EQ(remindersBytes({}), QByteArray(4, '\0'));
}

TEST(RemindersFileTest, DamagedFileIsCopiedAsideAndWritesAreAtomic)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SWBC-Reminders.bin");
    EXPECT_FALSE(loadRemindersFile(path).found);

    const QByteArray damaged = readData("reminders/count5-two-records.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    RemindersLoad load = loadRemindersFile(path);
    EXPECT_TRUE(load.found);
    EXPECT_EQ(load.entries.size(), 2u);
    ASSERT_TRUE(load.damaged);
    EXPECT_TRUE(load.copy.copied);
    EXPECT_TRUE(load.message.contains("The reminders file"));
    QFile copy(path + ".damaged");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    // Saving the two records makes a whole file again.
    ReminderStore s;
    for (const BroadcastEntry& e : load.entries)
        s.add(e);
    QString error;
    ASSERT_TRUE(saveRemindersFile(path, s.reminders(), &error));
    load = loadRemindersFile(path);
    EXPECT_FALSE(load.damaged);
    EXPECT_EQ(load.entries.size(), 2u);
    // The empty file is not damaged: nothing in it to keep.
    EXPECT_FALSE(loadRemindersFile(QStringLiteral(QM_SCHEDULE_TEST_DATA "/reminders/empty.bin")).damaged);

    // A write that cannot happen says so.
    EXPECT_FALSE(saveRemindersFile(dir.filePath("no/such/folder/x.bin"), s.reminders(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RemindersFileTest, AFileThatCannotBeReadIsKeptAsideNotTakenForNone)
{
    namespace shim = qm::test::shim;
    shim::ResetAtEnd resetAtEnd;
    QTemporaryDir dir;
    const QString path = dir.filePath("SWBC-Reminders.bin");
    ReminderStore s;
    BroadcastEntry e{};
    e[Station] = QStringLiteral("Radio Test");
    s.add(e);
    ASSERT_TRUE(saveRemindersFile(path, s.reminders(), nullptr));
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();

    // The read fails past the count: nothing of it is taken for the store,
    // and the file is marked for the user, so the close does not pass over it.
    shim::failReadsFrom(path.toStdString(), 4, EIO);
    const RemindersLoad load = loadRemindersFile(path);
    shim::reset();
    EXPECT_TRUE(load.found);
    EXPECT_TRUE(load.damaged);
    EXPECT_TRUE(load.entries.empty());
    EXPECT_TRUE(load.message.contains("The reminders file"));
    QFile copy(path + ".damaged");
    if (load.copy.copied) {
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), bytes);
    } else {
        EXPECT_TRUE(load.message.contains("it is not written over"));
    }
}

TEST(ReminderStoreTest, IdsDuplicatesAndEdits)
{
    ReminderStore s;
    for (const char* n : {"Radio A", "Radio B", "Radio C"})
        s.add(entry(n, "0930-1000"));
    EXPECT_EQ(s.add(entry("Radio D", "0930-1000")), 4);
    s.removeAll();
    EXPECT_EQ(s.add(entry("Radio E", "0930-1000")), 5);

    EXPECT_TRUE(s.DoesReminderAlreadyExist(entry("RADIO e", "0930-1000")));
    EXPECT_FALSE(s.DoesReminderAlreadyExist(entry("Radio E ", "0930-1000")));

    // Times: first and last four characters as numbers.
    struct Case { const char* time; int64_t start, end; };
    for (const Case& c : {Case{"2300-0100", 2300, 100}, Case{"930-1030", 930, 1030}, Case{"", 0, 0},
                          Case{"abcd-efgh", 0, 0}}) {
        EXPECT_EQ(startTimeOf(c.time), c.start) << c.time;
        EXPECT_EQ(endTimeOf(c.time), c.end) << c.time;
    }

    // Editing keeps the id and re-sorts; an unknown id changes nothing.
    const int64_t six = s.add(entry("Radio F", "1200-1300"));
    ASSERT_TRUE(s.updateReminder(six, entry("Radio F2", "0100-0200")));
    stationsInOrder(s, 1000);
    EXPECT_EQ(s.reminders()[0].idNumber, six);
    EXPECT_EQ(s.reminders()[0].fields[Station], "Radio F2");
    EXPECT_FALSE(s.updateReminder(99, entry("X", "0000-0000")));

    // Removal goes by id: the second of two identical reminders.
    const int64_t twin = s.add(entry("Radio E", "0930-1000"));
    EXPECT_TRUE(s.remove(twin));
    EXPECT_TRUE(s.find(5));
    EXPECT_FALSE(s.find(twin));
    EXPECT_FALSE(s.remove(twin));

    // What the next load would drop is named.
    EXPECT_EQ(shortField(entry("X", "0930-1000")), std::optional<QString>("Station"));
    EXPECT_EQ(shortField(entry("Radio", "0930-1000", "9")), std::optional<QString>("Frequency"));
    EXPECT_EQ(shortField(entry("Radio", "1")), std::optional<QString>("Time"));
    EXPECT_EQ(shortField(entry("Radio", "0930-1000", "95")), std::nullopt);
}

TEST(ReminderStoreTest, ListOrderIsWhatComesNext)
{
    ReminderStore s;
    s.add(entry("r0800", "0800-0900"));
    s.add(entry("r0930", "0930-1100"));
    s.add(entry("r1200", "1200-1300"));
    s.add(entry("r0700", "0700-0730"));
    EXPECT_EQ(stationsInOrder(s, 1000), "*r0930 r1200 r0700 r0800");
    EXPECT_EQ(stationsInOrder(s, 1400), "r0700 r0800 r0930 r1200");   // all passed: k = 0

    s.add(entry("r2300", "2300-0100"));
    EXPECT_EQ(stationsInOrder(s, 30), "*r2300 r0700 r0800 r0930 r1200");
    EXPECT_EQ(stationsInOrder(s, 2300), "*r2300 r0700 r0800 r0930 r1200");
    EXPECT_EQ(stationsInOrder(s, 100), "*r2300 r0700 r0800 r0930 r1200");
    EXPECT_EQ(stationsInOrder(s, 930), "*r0930 r1200 r2300 r0700 r0800");
    EXPECT_EQ(stationsInOrder(s, 1100), "*r0930 r1200 r2300 r0700 r0800");

    ReminderStore noon;
    noon.add(entry("r1200", "1200-1200"));
    EXPECT_EQ(stationsInOrder(noon, 1200), "*r1200");
    EXPECT_EQ(stationsInOrder(noon, 1201), "r1200");
}

TEST(ReminderCheckTest, NamesTheBroadcastsStartingAfterTheLead)
{
    ReminderStore s;
    s.add(entry("Radio A", "0930-1000"));
    s.add(entry("Radio B", "0930-1100"));
    s.add(entry("Radio C", "0940-1000"));
    s.add(entry("Radio Late", "0010-0100"));
    s.add(entry("Radio Night", "2300-0100"));
    s.updateList(920);
    auto at = [](int h, int m) { return QDateTime(QDate(2026, 3, 1), QTime(h, m, 0), Qt::UTC); };

    auto n = CheckForReminders(s, at(9, 20), 10);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->title, "Reminded Transmissions");
    EXPECT_EQ(n->subtitle, "These transmissions are starting at 0930 UTC");
    EXPECT_EQ(n->names, "Radio A, Radio B, ");

    n = CheckForReminders(s, at(23, 50), 20);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->target, 10);
    EXPECT_EQ(n->subtitle, "These transmissions are starting at 0010 UTC");
    EXPECT_EQ(n->names, "Radio Late, ");

    EXPECT_EQ(CheckForReminders(s, at(9, 40), 0)->names, "Radio C, ");
    EXPECT_FALSE(CheckForReminders(s, at(9, 20), -1));
    EXPECT_FALSE(CheckForReminders(s, at(9, 21), 10));
    EXPECT_TRUE(CheckForReminders(s, at(22, 50), 10));
    EXPECT_FALSE(CheckForReminders(s, at(23, 0), 10));
}

TEST(ReminderCheckTest, MinuteTickerAndTitle)
{
    auto at = [](int h, int m, int sec) { return QDateTime(QDate(2026, 3, 1), QTime(h, m, sec), Qt::UTC); };
    EXPECT_EQ(remindersTitle(at(9, 5, 12)), "Shortwave Broadcast Reminders: 0905 UTC");
    // In another zone the title still shows UTC.
    EXPECT_EQ(remindersTitle(at(9, 5, 12).toOffsetFromUtc(5 * 3600 + 1800)), "Shortwave Broadcast Reminders: 0905 UTC");

    MinuteTicker fresh;   // no file loaded: waits for the next minute
    EXPECT_FALSE(fresh.tick(at(9, 5, 30)));
    EXPECT_FALSE(fresh.tick(at(9, 5, 31)));
    EXPECT_TRUE(fresh.tick(at(9, 6, 0)));
    EXPECT_FALSE(fresh.tick(at(9, 6, 1)));
    MinuteTicker loaded;
    loaded.lastSecond = 9999;   // after a load: the first tick fires
    EXPECT_TRUE(loaded.tick(at(9, 5, 30)));
    EXPECT_FALSE(loaded.tick(at(9, 5, 31)));
}

TEST(ReminderDialogTest, TimesMustBeTimesOfDay)
{
    struct Case {
        const char* typed;
        const char* problem;
    };
    for (const Case& c : {Case{"", ""}, Case{"0930", ""}, Case{"12.7", ""}, Case{"2359", ""}, Case{"2400", ""},
                          Case{"abc", "Start Time: \"abc\" is not a number."},
                          Case{"9999", "Start Time: \"9999\" is not a time of day (0000 to 2400)."},
                          Case{"-5", "Start Time: \"-5\" is not a time of day (0000 to 2400)."},
                          Case{"1260", "Start Time: \"1260\" is not a time of day (0000 to 2400)."},
                          Case{"12345", "Start Time: \"12345\" is not a time of day (0000 to 2400)."}})
        EXPECT_EQ(reminderTimeProblem("Start Time:", c.typed), QString::fromUtf8(c.problem)) << c.typed;
}
