// The schedule files read into their tables, and the rows the list shows
// around a UTC time.
#include "stations/volmet/core/VolmetTables.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qm::volmet;

namespace {

// Decoding as UTF-8 keeps a carriage return at the end of a line, which some expectations below
// rely on.
QString fixture(const char* name)
{
    QFile f(QStringLiteral(QM_VOLMET_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

// The date is fixed and the zone is UTC, so results do not depend on the day or the time zone of
// the machine.
QDateTime utc(int h, int m, int s = 0) { return QDateTime(QDate(2026, 3, 7), QTime(h, m, s), Qt::UTC); }

} // namespace

TEST(VolmetPosition, DegreesMinutesSecondsWithTheSignOnTheDegrees)
{
    // The minutes and seconds take the sign of the degrees: -33 52 30 is -(33 + 52/60 + 30/3600) =
    // -33.875. In "-0 30 0" the sign has to come from the text, as the number 0 has none. A
    // doubled or trailing blank makes a fourth, empty item, so the whole field counts as 0.
    const std::pair<const char*, double> cases[] = {
        {"52 30 0", 52.5}, {"-33 52 30", -33.875}, {"-0 30 0", -0.5}, {"52 30", 0},
        {"52 30 0 N", 0},  {"52  30 0", 0},        {"52 30 0 ", 0},  {"", 0},
    };
    for (const auto& [text, want] : cases)
        EXPECT_DOUBLE_EQ(positionValue(QString::fromLatin1(text)), want) << text;
}

TEST(VolmetHours, OneDashGivesStartAndEndElseTheWholeDay)
{
    // A carriage return after the end time does no harm. Numbers too large for 64 bits are held at
    // 9200000000000000000, just below the largest int64_t, since converting such a double directly
    // would be undefined.
    const std::tuple<const char*, int64_t, int64_t> cases[] = {
        {"0600-1800", 600, 1800}, {"H24", 0, 2400}, {"0000-1200-1800", 0, 2400}, {"0100-2300\r", 100, 2300},
        {"1e300-99999999999999999999", 9200000000000000000, 9200000000000000000},
    };
    for (const auto& [text, s, e] : cases) {
        // Both results start at -5, which no case expects, so a value that hoursOf() left unset
        // would show.
        int64_t a = -5, b = -5;
        hoursOf(QString::fromLatin1(text), a, b);
        EXPECT_EQ(a, s) << text;
        EXPECT_EQ(b, e) << text;
    }
}

TEST(VolmetTable, AcceptsNineFieldLinesOneRowPerMinuteSortedByMinute)
{
    VolmetTable t;
    CreateList(fixture("volmet-edges.csv"), t);
    // EIN x2, CONT, KNY x3 (10 and two empty items), VFG; the 8- and 10-field
    // lines, the empty line and the city with a comma give nothing.
    ASSERT_EQ(t.size(), 7u);
    // One line gives a row for each item in its minutes field, and an empty item counts as minute
    // 0. The continuous row, at -1, sorts first.
    EXPECT_EQ(t.minutes, (std::vector<int64_t>{-1, 0, 0, 0, 10, 20, 30}));
    EXPECT_EQ(t.callsign[0], "CONT");
    EXPECT_EQ(t.latitude[0], -33.875);
    EXPECT_EQ(t.longitude[0], -0.5);
    EXPECT_EQ(t.startTime[0], 0);
    EXPECT_EQ(t.endTime[0], 2400);
    // Within minute 0 the sort keeps file order: EIN's 00, then KNY's empties.
    EXPECT_EQ(t.callsign.mid(1, 3), (QStringList{"EIN", "KNY", "KNY"}));
    EXPECT_EQ(t.callsign[6], "EIN");
    EXPECT_EQ(t.frequency[6], 5450);
    EXPECT_EQ(t.country[6], "Ireland");
    EXPECT_EQ(t.city[6], "Shannon");
    EXPECT_EQ(t.latitude[6], 52.5);
    EXPECT_EQ(t.notes[6], "0600-1800");
    EXPECT_EQ(t.startTime[6], 600);
    EXPECT_EQ(t.endTime[6], 1800);
    // A position that cannot be read gives 0 but does not cost the station its row.
    EXPECT_EQ(t.latitude[2], 0);   // "52 30"
    EXPECT_EQ(t.longitude[2], 0);  // "52 30 0 N"
    // The notes keep the hours field as written, with its carriage return, while the times parsed
    // from the same text are clean numbers.
    EXPECT_EQ(t.notes[5], "0100-2300\r");
    EXPECT_EQ(t.startTime[5], 100);
    EXPECT_EQ(t.endTime[5], 2300);
    const size_t n = t.size();
    // All columns must stay equally long, because one index addresses a row across every one of
    // them. A field left out when a row is added, or a column missed by the sort, would pair
    // values of different stations.
    for (size_t len : {t.frequency.size(), size_t(t.callsign.size()), size_t(t.country.size()),
                       size_t(t.city.size()), t.latitude.size(), t.longitude.size(), size_t(t.notes.size()),
                       t.startTime.size(), t.endTime.size()})
        EXPECT_EQ(len, n);
}

// Minutes past the 64-bit range keep their sign and sort to the ends.
TEST(VolmetTable, MinutesOutOfRangeSortToTheEnds)
{
    VolmetTable t;
    CreateList(QStringLiteral("1,1e300;5;-1e300,A,B,C,D,0 0 0,0 0 0,H24\n"), t);
    // The three items of the minutes field are held within plus and minus 9200000000000000000. The
    // sign matters beyond sorting, as a negative minute marks a continuous station.
    EXPECT_EQ(t.minutes, (std::vector<int64_t>{-9200000000000000000, 5, 9200000000000000000}));
}

TEST(MaritimeTable, FiveCellRowsWithTheCallSignRule)
{
    MaritimeTable t;
    ParseMaritime(fixture("maritime-edges.txt"), t);
    ASSERT_EQ(t.size(), 3u);
    // Times lose their leading zero as numbers: 0130 becomes 130.
    EXPECT_EQ(t.maritimeUtc, (std::vector<int64_t>{130, 200, 600}));
    // The place is the text before the bracket, so it keeps the blank that stood there. Without a
    // bracketed call sign the whole text is the place, and the call sign becomes a single blank.
    EXPECT_EQ(t.maritimeCity, (QStringList{"Cullercoats ", "Nowhere", "Kiel "}));
    EXPECT_EQ(t.maritimeCallsign, (QStringList{"GCC", " ", "DAO"}));
    EXPECT_EQ(t.maritimeFreqs[0], "3281,518.50,490");
    EXPECT_EQ(t.maritimeCountry[0], "United Kingdom");
    EXPECT_EQ(t.maritimeNotes[0], "Gale warnings");
}

TEST(VolmetRows, WindowAtTenFifteen)
{
    VolmetTable v;
    // At 10:15 the VOLMET scan runs from 09:55 to 11:45. C1 is on the air at 09:55 and C2 is not
    // until 10:00, so C2 never appears. Minute 50 falls at 10:50, as 09:50 is too early.
    CreateList(QStringLiteral("5505,50,A,X,Y,,0 0 0,0 0 0,0000-2400\n"
                              "6604,-1,C1,X,Y,,0 0 0,0 0 0,0900-1100\n"
                              "6605,-1,C2,X,Y,,0 0 0,0 0 0,1000-1100\n"),
               v);
    MaritimeTable m;
    // The times lie on both sides of each limit: 0945 and 1145 are in, 0944 and 1146 are out.
    // Station E lists three frequencies and gets three rows in the order written, with 0 for the
    // item that is not a number.
    ParseMaritime(QStringLiteral("<tr> 0945 </td><td>  A (A) </td><td>  1 </td><td>  c </td><td>  n </td></tr>\n"
                                 "<tr> 0944 </td><td>  B (B) </td><td>  2 </td><td>  c </td><td>  n </td></tr>\n"
                                 "<tr> 1145 </td><td>  C (C) </td><td>  3 </td><td>  c </td><td>  n </td></tr>\n"
                                 "<tr> 1146 </td><td>  D (D) </td><td>  4 </td><td>  c </td><td>  n </td></tr>\n"
                                 "<tr> 0950 </td><td>  E (E) </td><td>  518.50,490,x </td><td>  c </td><td>  n </td></tr>\n"),
                  m);
    std::vector<Row> rows;
    const size_t n = BuildRows(v, m, utc(10, 15), rows);
    QStringList got;
    for (size_t i = 0; i < n; ++i) got << rows[i][0] + QLatin1Char(' ') + rows[i][1] + QLatin1Char(' ') + rows[i][2];
    // Maritime 09:45..11:45; VOLMET 09:55..11:45, continuous rows at 09:55
    // only when in hours then; minute 50 only at 10:50; maritime first.
    EXPECT_EQ(got, (QStringList{"0945 1 A", "0950 518.5 E", "0950 490 E", "0950 0 E", "Cont 6604 C1", "1050 5505 A",
                                "1145 3 C"}));
    // The hours are printed from the parsed numbers, so 0900 shows as 900.
    EXPECT_EQ(rows[4][8], "900  1100");
    EXPECT_EQ(rows[4][5], "0");
}

TEST(VolmetRows, HoursIncludeTheirEndAndTheScanRunsPastMidnight)
{
    VolmetTable v;
    CreateList(QStringLiteral("1,0,IN,X,Y,,0 0 0,0 0 0,1200-1300\n"
                              "2,0,OUT,X,Y,,0 0 0,0 0 0,1200-1259\n"),
               v);
    std::vector<Row> rows;
    // The scan from 12:20 to 14:10 meets minute 0 at 13:00 and 14:00. IN is still due at 13:00,
    // its end time, while OUT ended at 1259. At 14:00 neither is on.
    ASSERT_EQ(BuildRows(v, {}, utc(12, 40), rows), 1u);
    EXPECT_EQ(rows[0][0], "1300");
    EXPECT_EQ(rows[0][2], "IN");

    VolmetTable late;
    CreateList(QStringLiteral("1,20,L,X,Y,,0 0 0,0 0 0,H24\n"), late);
    MaritimeTable m;
    ParseMaritime(QStringLiteral("<tr> 0120 </td><td>  A (A) </td><td>  1 </td><td>  c </td><td>  n </td></tr>\n"
                                 "<tr> 0121 </td><td>  B (B) </td><td>  2 </td><td>  c </td><td>  n </td></tr>\n"
                                 "<tr> 2320 </td><td>  C (C) </td><td>  3 </td><td>  c </td><td>  n </td></tr>\n"),
                  m);
    // At 23:50 the maritime rows run from 23:20 and the VOLMET rows from 23:30, both to 01:20 the
    // next day. Minute 20 is therefore met at 00:20 and 01:20 but not at 23:20, and 2320 comes
    // before 0020 because rows follow the scan, not the HHMM number.
    const size_t n = BuildRows(late, m, utc(23, 50), rows);
    QStringList times;
    for (size_t i = 0; i < n; ++i) times << rows[i][0] + rows[i][2];
    EXPECT_EQ(times, (QStringList{"2320C", "0020L", "0120A", "0120L"}));
}

TEST(VolmetRows, BufferGrowsPastThreeThousandRows)
{
    MaritimeTable m;
    QString text;
    const QString freqs = QStringLiteral("1,2,3,4,5,6,7,8,9,10");
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("<tr> 1000 </td><td>  A (A) </td><td>  %1 </td><td>  c </td><td>  n </td></tr>\n").arg(freqs);
    ParseMaritime(text, m);
    std::vector<Row> rows;
    // 400 broadcasts with ten frequencies each make 4000 rows, so the last one holds the tenth
    // frequency.
    EXPECT_EQ(BuildRows({}, m, utc(10, 15), rows), 4000u);
    EXPECT_EQ(rows[3999][1], "10");
    // A quieter minute reuses the buffer and reports only its own rows.
    EXPECT_EQ(BuildRows({}, m, utc(20, 0), rows), 0u);
}

TEST(VolmetTitle, TimeAsSixDigits)
{
    // Hours, minutes and seconds are each padded to two digits, so 7 minutes and 9 seconds read
    // 0709.
    EXPECT_EQ(titleFor(utc(14, 7, 9)), "VOLMET and Maritime Weather Stations   140709 UTC");
}
