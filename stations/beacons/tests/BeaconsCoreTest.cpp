// The beacon list import (search order, signal list and HTML export), the
// unquoting rule and the beacon log file.
#include "stations/beacons/core/Beacons.h"

#include "base/core/Moment.h"
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm::ndb;

namespace {

// The data folder comes from a macro that must expand to a string literal, because QStringLiteral
// joins it to the slash while compiling.
QString dataFile(const char* name) { return QStringLiteral(QM_BEACONS_TEST_DATA "/") + QString::fromLatin1(name); }

// The check here is EXPECT, since gtest's ASSERT macros return without a value and so work only in
// void functions. A missing file is reported as a failure, and the caller goes on with empty
// bytes.
QByteArray readData(const char* name)
{
    QFile f(dataFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Makes the parent folder first, so callers may name a path whose folder does not exist yet. A
// failed ASSERT leaves this helper alone, not the test that called it. The bytes are flushed when
// f closes on return.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Runs the parser on fresh, empty results each time, so no count carries over from an earlier
// call. A caller that does not care about skipped lines leaves the pointer null.
Beacons parse(const QByteArray& data, ImportResult* result = nullptr)
{
    Beacons out;
    ImportResult r;
    parseSignalList(data, out, r);
    if (result)
        *result = r;
    return out;
}

} // namespace

TEST(BeaconUnquote, DropsOneQuoteAtEachEndOnly)
{
    // At most one quote goes from each end: "a"b" keeps its inner quote, and ""x"" still has one
    // pair left. A lone quote is both first and last character and must be dropped once only. A
    // quote behind a space is not at the end, so that text stays as it is.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"", ""},          {"\"\"", ""},         {"\"abc", "abc"},     {"abc\"", "abc"},
        {"\"a\"b\"", "a\"b"}, {"\"\"x\"\"", "\"x\""}, {" \"a\" ", " \"a\" "}, {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveDoubleQuotes(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The list's own layout: heading skipped, quoted commas and doubled quotes
// kept as text, 20- and 22-field lines skipped and counted.
TEST(BeaconSignalList, MapsTheColumnsOfTheRealLayout)
{
    ImportResult r;
    const Beacons b = parse(readData("rww_signals.csv"), &r);
    // The size is asserted, not just expected, because the lines below index b[0] to b[2] and
    // would read past the end of a shorter list.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(r.skippedLines, 2);
    EXPECT_EQ(r.firstSkippedLine, 5);

    const NDBClass& a = *b[0];
    EXPECT_EQ(a.khz, 356);
    EXPECT_EQ(a.ID, "ABC");
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.lsb, 400);
    EXPECT_EQ(a.usb, 400);
    EXPECT_DOUBLE_EQ(a.seconds, 8.1);
    EXPECT_EQ(a.format, "DAID");
    EXPECT_EQ(a.qth, "Alpha Bay");
    EXPECT_EQ(a.state, "ON");
    EXPECT_EQ(a.itu, "CAN");
    EXPECT_EQ(a.gridSquare, "FN03hr");
    EXPECT_EQ(a.power, 25);
    EXPECT_EQ(a.notes, "");
    EXPECT_EQ(a.heardIn, "ON MI");
    EXPECT_EQ(a.numLogs, 12);
    EXPECT_EQ(a.lastHeard, "2024-01-05");

    const NDBClass& x = *b[1];
    // An exact comparison is fine here, as 415.5 has an exact binary form. 8.1 has none, hence the
    // tolerant check for the seconds above.
    EXPECT_EQ(x.khz, 415.5);
    EXPECT_FALSE(x.Active);   // "N"
    EXPECT_EQ(x.lsb, 0);
    EXPECT_EQ(x.qth, "Xavier, York Airport");
    EXPECT_EQ(x.notes, "Note with \"quoted\" word, and comma");
    EXPECT_EQ(x.power, 7);   // 7.9 cut

    const NDBClass& l = *b[2];
    EXPECT_EQ(l.ID, "Ab");
    EXPECT_EQ(l.lsb, 0);     // "~400" holds no number at its start
    EXPECT_EQ(l.usb, 0);     // -0.5 cut toward zero
    EXPECT_EQ(l.power, 0);
    EXPECT_EQ(l.seconds, 0);
}

TEST(BeaconSignalList, LineEndsQuotingAndTheLongerForm)
{
    const QByteArray body = readData("rww_signals.csv");
    // Both variants come from the same bytes, with each line feed replaced, so whatever the line
    // end is the parser has to find the same three beacons.
    QByteArray crlf = body;
    crlf.replace("\n", "\r\n");
    QByteArray cr = body;
    cr.replace("\n", "\r");
    for (const QByteArray& data : {crlf, cr}) {
        const Beacons b = parse(data);
        ASSERT_EQ(b.size(), 3u);
        // The last column is the one to look at: a carriage return not taken as part of the line
        // end would stay attached to this text.
        EXPECT_EQ(b[0]->lastHeard, "2024-01-05");
        EXPECT_EQ(b[1]->lastHeard, "2020-05-01");
    }

    // The personalised form: four more columns, the first 21 are the list's.
    const QByteArray personalised =
        "\"KHz\",\"ID\"\n"
        "356,\"ABC\",\"NDB\",\"Y\",\"400\",\"400\",\"8\",\"\",\"Alpha\",\"ON\",\"CAN\",\"na\",\"FN03hr\",\"\",\"\","
        "\"25\",\"\",\"\",\"3\",\"\",\"2024-01-05\",\"Y\",\"851\",\"529\",\"86\"\n";
    ImportResult r;
    const Beacons p = parse(personalised, &r);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]->lastHeard, "2024-01-05");
    // The two-field heading is not counted as skipped, and neither is the 25-field beacon line,
    // although a line of 22 fields is.
    EXPECT_EQ(r.skippedLines, 0);

    // No heading: the first line is a beacon. A quoted frequency reads too;
    // a line break inside a quoted note stays in the note.
    const Beacons q = parse("\"356\",\"A\",,,,,,,,,,,,,,,\"two\nlines\",,,,\n");
    // The two physical lines make one record of 21 fields, with the note as the 17th. Splitting at
    // line breaks before looking at quotes would cut it into two short pieces.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->khz, 356);
    EXPECT_EQ(q[0]->notes, "two\nlines");
}

TEST(BeaconSignalList, NumbersAreTheLeadingNumberOfAField)
{
    // The longest number at the start of the text counts, and the rest is ignored. "1e" gives 1
    // because an exponent without digits is not part of the number, while "2E+1x" gives 2 times
    // 10, or 20. Text with no digits at its start gives 0, and so does 1e999, which is too large
    // for a double, rather than infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 356", 356}, {"+356", 356}, {"3.56e2", 356}, {"356kHz", 356}, {"1e", 1},  {"2E+1x", 20},
        {".5", 0.5},   {"e5", 0},     {"-", 0},        {".", 0},        {"1e999", 0}, {"-7.9", -7.9},
    };
    for (const auto& c : cases) {
        // Line one is a plain beacon, because a heading may stand there and a text such as "e5"
        // should be tried as a beacon line. The same text goes in twice, bare as the frequency and
        // quoted as the seconds, so both ways of writing a field are covered.
        const Beacons b = parse("1,,,,,,,,,,,,,,,,,,,,\n" + QByteArray(c.text) + ",\"A\",,,,,\"" + c.text +
                                "\",,,,,,,,,,,,,,\n");
        ASSERT_EQ(b.size(), 2u) << c.text;
        EXPECT_EQ(b[1]->khz, c.value) << c.text;
        EXPECT_EQ(b[1]->seconds, c.value) << c.text;
    }
}

TEST(BeaconHtmlExport, ReadsOneCellPerLineRows)
{
    Beacons b;
    // Holds the row being filled. The importer takes this pointer as an optional argument; the
    // call for the missing file below does without it.
    std::shared_ptr<NDBClass> current;
    const ImportResult r = ImportStations(dataFile("export_RWW.xls"), b, &current);
    EXPECT_TRUE(r.found);
    ASSERT_EQ(b.size(), 2u);   // the short row and the one-line row add nothing

    const NDBClass& a = *b[0];
    EXPECT_EQ(a.khz, 356);
    EXPECT_EQ(a.ID, "ABC");
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.lsb, 0);        // &nbsp;
    EXPECT_EQ(a.usb, 400);
    EXPECT_DOUBLE_EQ(a.seconds, 8.1);
    EXPECT_EQ(a.format, "DAID");
    // Only the non-breaking space is turned into empty text, in either letter case. Other entities
    // such as &amp; stay as they are written in the file.
    EXPECT_EQ(a.qth, "Alpha Bay &amp; Harbour");
    EXPECT_EQ(a.state, "ON");
    EXPECT_EQ(a.itu, "CAN");
    EXPECT_EQ(a.gridSquare, "FN03hr");
    EXPECT_EQ(a.power, 25);
    EXPECT_EQ(a.notes, "");     // &NBSP;
    EXPECT_EQ(a.heardIn, "ON MI");
    EXPECT_EQ(a.numLogs, 12);
    EXPECT_EQ(a.lastHeard, "2024-01-05");

    // A row start and its first cell on one line: the cell's text is empty.
    EXPECT_EQ(b[1]->khz, 0);
    EXPECT_EQ(b[1]->ID, "ONE");
    EXPECT_EQ(b[1]->lastHeard, "2023-11-30");

    Beacons none;
    EXPECT_FALSE(ImportStations(dataFile("missing.xls"), none).found);
}

TEST(BeaconHtmlExport, CellTextAndCounters)
{
    // The text starts after the first ">" and ends at the next angle bracket or at the end of the
    // line. So "A>B" gives "A", an unclosed cell gives all of its text, and a line without a tag
    // gives nothing.
    const struct {
        const char* line;
        const char* id;
    } cases[] = {
        {"<td>ABC</td>", "ABC"}, {"<td class=\"x\">A>B</td>", "A"}, {"no tag at all", ""},
        {"<td>&nbsp;</td>", ""}, {"<td>&amp;</td>", "&amp;"},       {"<td>open", "open"},
    };
    for (const auto& c : cases) {
        Beacons out;
        std::shared_ptr<NDBClass> cur;
        // Cell 1 opens the row and sets cur. Without this call the next cell would have no beacon
        // to go to, and cur->ID below would dereference null.
        ProcessLine(QStringLiteral("<td>1</td>"), 1, out, cur);
        ProcessLine(QString::fromLatin1(c.line), 2, out, cur);
        EXPECT_EQ(cur->ID, QString::fromLatin1(c.id)) << c.line;
    }
    Beacons out;
    std::shared_ptr<NDBClass> cur;
    ProcessLine(QStringLiteral("<td>0</td>"), 3, out, cur);   // no row yet
    EXPECT_FALSE(cur);
    ProcessLine(QStringLiteral("<td>1</td>"), 1, out, cur);
    ProcessLine(QStringLiteral("<td>0</td>"), 3, out, cur);
    EXPECT_FALSE(cur->Active);
    ProcessLine(QStringLiteral("<td>x</td>"), 16, out, cur);
    // Later cells fill the row that is already open; only a cell numbered 1 starts another beacon.
    EXPECT_EQ(out.size(), 1u);
}

// The first existing signal list ends the search, even an empty one.
TEST(BeaconImportSearch, FirstExistingCandidateWins)
{
    // The same list bytes are written under several names, so every filled list gives 3 beacons
    // and only the reported file name tells which candidate was taken.
    const QByteArray reu = readData("rww_signals.csv");
    const QByteArray xls = readData("export_RWW.xls");
    // The cases fix the order of the search. The name ranks above the folder, so rww in the second
    // folder beats reu in the first. For the same name the earlier folder wins, and every signal
    // list is tried before any export. An empty "taken" stands for nothing found.
    const struct {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> files;   // "data/..." or "docs/..."
        const char* taken;
        size_t beacons;
    } cases[] = {
        {"empty rww in Documents beats reu in data", {{"docs/rww_signals.csv", ""}, {"data/reu_signals.csv", reu}},
         "rww_signals.csv", 0},
        {"data before Documents", {{"docs/reu_signals.csv", ""}, {"data/reu_signals.csv", reu}}, "reu_signals.csv", 3},
        {"any list before an export", {{"data/export_RWW.xls", xls}, {"docs/rna_signals.csv", reu}},
         "rna_signals.csv", 3},
        {"export alone", {{"docs/export_REU.xls", xls}}, "export_REU.xls", 2},
        {"nothing", {}, "", 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, removed at the end of the pass, so files of one case
        // cannot be found by the next.
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("data")), docs = root.filePath(QStringLiteral("docs"));
        QDir().mkpath(data);
        QDir().mkpath(docs);
        for (const auto& [rel, bytes] : c.files)
            writeFile(root.filePath(rel), bytes);
        Beacons out;
        // A beacon is already in the list before the import. An import has to replace it, not add
        // to it: the empty list file must leave 0 beacons, not 1.
        out.push_back(std::make_shared<NDBClass>());
        const ImportResult r = TryToImportNDBStations({data, docs}, out);
        EXPECT_EQ(r.found, *c.taken != 0) << c.name;
        if (r.found) {
            EXPECT_EQ(r.fileName, QString::fromLatin1(c.taken)) << c.name;
            EXPECT_EQ(out.size(), c.beacons) << c.name;
        }
    }
    // Six file names in each of two folders make 12 candidates. The same folder written with and
    // without a final slash counts once, which leaves 6.
    EXPECT_EQ(importCandidates({QStringLiteral("/a"), QStringLiteral("/b")}).size(), 12u);
    EXPECT_EQ(importCandidates({QStringLiteral("/a"), QStringLiteral("/a/")}).size(), 6u);
}

TEST(BeaconImportSearch, MessagesForSkippedLinesAndUnreadableLists)
{
    ImportResult r;
    r.fileName = QStringLiteral("rww_signals.csv");
    EXPECT_EQ(importMessage(r), "");
    r.skippedLines = 2;
    r.firstSkippedLine = 5;
    EXPECT_EQ(importMessage(r), "2 lines of rww_signals.csv are not beacon lines and were skipped (the first is line 5).");
    r.skippedLines = 1;
    EXPECT_EQ(importMessage(r), "1 line of rww_signals.csv is not a beacon line and was skipped (line 5).");
    // The skipped-line count is still 1 here, so this also shows that a read error takes
    // precedence over the message about skipped lines.
    r.readError = true;
    EXPECT_EQ(importMessage(r), "Error trying to read rww_signals.csv");

    // A folder by the list's name cannot be read: the search ends there.
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("rww_signals.csv"));
    Beacons out;
    EXPECT_FALSE(TryToImportNDBStations({root.path()}, out).found);
}

// ---------------------------------------------------------------- log file

TEST(BeaconLogFile, WritesSixFieldsAndReadsThemBack)
{
    Logs logs;
    auto add = [&](const char* id, double khz, const char* st, const char* itu, double ts) {
        logs.push_back(makeLog(QString::fromLatin1(id), khz, QString::fromLatin1(st), QString::fromLatin1(itu), ts));
    };
    const double t = qm::momentOf(QDateTime(QDate(2024, 1, 15), QTime(12, 34), Qt::UTC));
    // The value is in seconds counted from the start of 1904 in UTC, 24107 days before the Unix
    // epoch. The -86400 used below is therefore one day before that start, and negative times must
    // survive the file too.
    EXPECT_EQ(t, 3788166840.0);
    add("ABC", 356, "ON", "CAN", t);
    add("XY", 415.5, "NS", "CAN", 3788170000.6);
    add("LOW", 0.1 + 0.2, "", "", -86400);
    // A line holds its running number, identifier, frequency, state, country field and time,
    // parted by tabs. Times are rounded to whole seconds, so 3788170000.6 becomes 3788170001.
    // Empty fields keep their tabs, otherwise the time of LOW would move into another column.
    EXPECT_EQ(logFileText(logs),
              "0\tABC\t356\tON\tCAN\t3788166840\n1\tXY\t415.5\tNS\tCAN\t3788170001\n"
              "2\tLOW\t0.30000000000000004\t\t\t-86400\n");

    const Logs back = parseLogFile(logFileText(logs));
    // The line feed after the last log does not open a fourth, empty one, although an empty line
    // within a file does count as a log.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1]->khz, 415.5);
    EXPECT_EQ(back[2]->khz, 0.1 + 0.2);   // every digit needed to read back
    EXPECT_EQ(back[2]->timestamp, -86400);
    NDBClass beacon;
    beacon.ID = QStringLiteral("xy");
    beacon.khz = 415.5;
    beacon.state = QStringLiteral("ns");
    beacon.itu = QStringLiteral("can");
    // Identifier, state and itu match whatever their letter case, but the frequency must be equal:
    // 415.51 against 415.5 is already another beacon.
    EXPECT_TRUE(logMatches(*back[1], beacon));
    beacon.khz = 415.51;
    EXPECT_FALSE(logMatches(*back[1], beacon));
}

TEST(BeaconLogFile, EveryLineIsALogInFileOrder)
{
    const Logs l = parseLogFile(readData("logs.txt"));
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[1]->khz, 415.5);
    // A line that stops early is still a log. Its missing texts are empty and its missing time is
    // 0.
    EXPECT_EQ(l[2]->id, "SHORT");
    EXPECT_EQ(l[2]->khz, 382);
    EXPECT_EQ(l[2]->state, "");
    EXPECT_EQ(l[2]->timestamp, 0);
    EXPECT_EQ(l[3]->id, "");   // the empty line
    EXPECT_EQ(l[3]->khz, 0);
    // A tab in an identifier shifts the fields after it.
    EXPECT_EQ(l[4]->id, "T");
    // The text after the stray tab is read as the frequency and gives 0, which pushes the 400 into
    // the state.
    EXPECT_EQ(l[4]->khz, 0);
    EXPECT_EQ(l[4]->state, "400");
    // The next rewrite numbers the lines from 0 again.
    EXPECT_TRUE(logFileText(l).startsWith("0\tABC\t356\tON\tCAN\t3788166840\n1\t"));
    // A carriage return before the line feed must not spoil the last field, the time.
    EXPECT_TRUE(parseLogFile("0\tA\t1\tB\tC\t5\r\n")[0]->timestamp == 5);
}

TEST(BeaconLogFile, ReadLeavesLogsWithoutAFileAndWriteIsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kLogFileName);
    // One log is in the list beforehand, so the check after the failed read can tell an untouched
    // list from a cleared one.
    Logs logs{std::make_shared<NDBLogClass>()};
    EXPECT_FALSE(ReadNDBLogs(path, logs).found);
    EXPECT_EQ(logs.size(), 1u);
    QString error;
    ASSERT_TRUE(WriteNDBLogs(path, logs, &error)) << error.toStdString();
    Logs back;
    const LogsLoad load = ReadNDBLogs(path, back);
    ASSERT_TRUE(load.found);
    EXPECT_FALSE(load.damaged);
    EXPECT_EQ(back.size(), 1u);
}

// A folder that cannot be written: the old file stays whole and the writer says so.
TEST(BeaconLogFile, AFailedRewriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("docs"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(kLogFileName);
    writeFile(path, "0\tOLD\t300\t\t\t1\n");

    Logs logs{std::make_shared<NDBLogClass>()};
    // The new log differs from the one on disk, so the final comparison shows which of the two
    // contents the file holds.
    logs[0]->id = QStringLiteral("NEW");
    QString error;
    bool ok = false;
    {
        // The guard lives only in this inner block. It is gone before the file is read again and
        // before QTemporaryDir removes the folder, and ok is declared outside so that its value
        // outlasts the block.
        qm::test::ReadOnlyFolder readOnly(folder);
        if (!readOnly.ok())
            GTEST_SKIP() << "no way to make a folder unwritable here";
        ok = WriteNDBLogs(path, logs, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(kLogFileName)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "0\tOLD\t300\t\t\t1\n");
}

TEST(BeaconIndexTest, FindsEveryBeaconOfALogByItsFourKeys)
{
    Beacons b;
    auto add = [&](const char* id, double khz) {
        auto x = std::make_shared<NDBClass>();
        x->ID = QString::fromLatin1(id);
        x->khz = khz;
        x->state = QStringLiteral("ON");
        x->itu = QStringLiteral("CAN");
        b.push_back(x);
    };
    add("ABC", 350);
    // Close to 350 but not equal. It must stay out of the result, so the index may not round
    // frequencies together.
    add("ABC", 350.0001);
    add("abc", 350);
    const BeaconIndex index(b);
    NDBLogClass l;
    l.id = QStringLiteral("Abc");
    l.khz = 350;
    l.state = QStringLiteral("on");
    l.itu = QStringLiteral("can");
    // The result holds positions in b, in list order. Beacons 0 and 2 differ only in letter case,
    // so one log finds both.
    EXPECT_EQ(index.beaconsOf(l), (std::vector<int>{0, 2}));
    l.khz = -0.0;
    EXPECT_TRUE(index.beaconsOf(l).empty());
    NDBClass zero = *b[0];
    zero.khz = 0;
    // Minus zero and zero compare equal but have different bits, so a key made from the raw bits
    // would miss this match. The identifiers differ in letter case as well, "Abc" against "ABC".
    EXPECT_TRUE(LoggedSet(Logs{std::make_shared<NDBLogClass>(l)}).contains(zero));   // -0 is 0
}
