// What the beacon windows show, without the windows: list rows, frequency
// view, call search, stepping, sort, details, log list rows and their copy,
// the map's date range and rings.
#include "stations/beacons/core/BeaconList.h"
#include "stations/beacons/core/BeaconLogs.h"
#include "stations/beacons/core/BeaconMap.h"

#include "base/core/Moment.h"
#include "geo/core/Grid.h"

#include <QFile>
#include <QTextStream>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace qm::ndb;

namespace {

// Dates in this file are printed and read with this fixed locale, so texts such as 1/15/2024 do
// not depend on the settings of the machine that runs the tests.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Every call makes a new record, so two calls with the same arguments give equal keys in different
// objects. The defaults ON and CAN keep state and itu equal, which leaves the identifier and the
// frequency to decide a match.
std::shared_ptr<NDBClass> beacon(const char* id, double khz, const char* grid = "", const char* state = "ON",
                                 const char* itu = "CAN")
{
    auto b = std::make_shared<NDBClass>();
    b->ID = QString::fromLatin1(id);
    b->khz = khz;
    b->gridSquare = QString::fromLatin1(grid);
    b->state = QString::fromLatin1(state);
    b->itu = QString::fromLatin1(itu);
    return b;
}

double at(int y, int m, int d, int h = 0, int mi = 0)
{
    return qm::momentOf(QDateTime(QDate(y, m, d), QTime(h, mi), Qt::UTC));
}

// Turns list positions into frequencies in the order given, so a comparison checks both which
// beacons were chosen and their order. The positions are not checked: each must lie inside all.
std::vector<double> khzOf(const Beacons& all, const std::vector<int>& idx)
{
    std::vector<double> out;
    for (int i : idx)
        out.push_back(all[size_t(i)]->khz);
    return out;
}

} // namespace

TEST(BeaconListRow, CellsOfOneBeacon)
{
    NDBClass b = *beacon("ABC", 415.5, "FN31PR");
    // The usb value appears in cell 3 of the expected row, while the negative lsb appears in no
    // cell.
    b.usb = 400;
    b.lsb = -5;
    b.seconds = 8;
    b.lastHeard = QStringLiteral("2024-01-05");
    const QStringList c = beaconRow(b, 45.5, -73.6, true);
    ASSERT_EQ(c.size(), kListColumns);
    // Zero is shown in two ways: a power of 0 leaves cell 10 empty, but 0 logs are written as "0"
    // in cell 12. Cell 15 carries the mark asked for by the last argument of beaconRow.
    EXPECT_EQ(c, (QStringList{"415.5", "ABC", "", "400", "8", "", "", "ON", "CAN", "FN31PR", "", "2024-01-05", "0",
                              "427", "170", "Y"}));

    // Distance and bearing from GeographicLib on the same sphere, cut:
    // 427.139 km and 170.48 degrees from (45.5, -73.6); 268.12 km and 44.16
    // degrees from (40, -75).
    const struct {
        const char* grid;
        double lat, lon;
        const char* km;
        const char* deg;
    } cases[] = {
        {"FN31PR", 45.5, -73.6, "427", "170"}, {"fn31pr", 45.5, -73.6, "427", "170"},
        {"FN31PR44", 40, -75, "268", "44"},    {"FN31", 40, -75, "", ""},
        {"", 40, -75, "", ""},
    };
    // The locator's case does not matter and eight characters are accepted, but four characters
    // are too coarse: distance and bearing stay empty, as they do without a locator.
    for (const auto& k : cases) {
        b.gridSquare = QString::fromLatin1(k.grid);
        const QStringList r = beaconRow(b, k.lat, k.lon, false);
        EXPECT_EQ(r[13], k.km) << k.grid;
        EXPECT_EQ(r[14], k.deg) << k.grid;
        EXPECT_EQ(r[15], "") << k.grid;
    }
    double lon = 0, lat = 0;
    // The longitude comes out before the latitude, and the point is the south-west corner of the
    // square, not its middle: -180 + 5*20 + 3*2 + 15/12 = -72.75 and -90 + 13*10 + 1 + 17/24 =
    // 41.708333.
    Grid::PosFromGrid(QStringLiteral("fn31pr"), lon, lat);
    EXPECT_DOUBLE_EQ(lon, -72.75);
    EXPECT_NEAR(lat, 41.708333, 5e-7);
    b.power = 25;
    b.numLogs = 3;
    b.khz = 382;
    const QStringList p = beaconRow(b, 0, 0, false);
    EXPECT_EQ(p[0], "382");
    EXPECT_EQ(p[10], "25");
    EXPECT_EQ(p[12], "3");
}

TEST(BeaconListRow, SortByIdentifierIsTheExchangeSort)
{
    std::vector<ListRow> rows;
    for (const char* id : {"B", "b", "A"})
        rows.push_back({QStringList{QString(), QString::fromLatin1(id)}, beacon(id, 1)});
    // B and b tie, so only the objects tell the two rows apart. The plain pointers stay valid
    // through the sort because the rows, wherever they move, keep their beacons alive.
    const NDBClass* first = rows[0].tag.get();
    const NDBClass* second = rows[1].tag.get();
    SortList(rows);
    EXPECT_EQ(rows[0].cells[1], "A");
    EXPECT_EQ(rows[1].tag.get(), second);   // B1, B2, A gives A, B2, B1
    EXPECT_EQ(rows[2].tag.get(), first);

}

namespace {

// The exchange sort as the list once ran it, row by row: the order the
// faster sort must give, ties included.
void exchangeSort(std::vector<ListRow>& rows)
{
    // The bound is written j + 1 < size because size - 1 would wrap to a huge number for an empty
    // list. Only a strictly greater identifier is swapped, but a swap over a distance can still
    // carry a row behind its equals, so the order of ties is not the order of input.
    for (size_t j = 0; j + 1 < rows.size(); ++j)
        for (size_t k = j + 1; k < rows.size(); ++k)
            if (rows[j].cells.value(1).compare(rows[k].cells.value(1), Qt::CaseInsensitive) > 0)
                std::swap(rows[j], rows[k]);
}

// Returns the starting position of each row after the sort, which makes the order of equal
// identifiers visible: B, b, A gives 2, 1, 0. The rows have no beacon, so a sort passed in here
// must work from the cells alone.
std::vector<int> sortedPlaces(const QStringList& ids, void (*sort)(std::vector<ListRow>&))
{
    std::vector<ListRow> rows;
    for (int i = 0; i < ids.size(); ++i)
        rows.push_back({QStringList{QString::number(i), ids[i]}, nullptr, i});
    sort(rows);
    std::vector<int> places;
    for (const ListRow& r : rows)
        places.push_back(r.place);
    return places;
}

} // namespace

TEST(BeaconListRow, SortByIdentifierGivesTheExchangeSortsOrderWithTies)
{
    const QStringList cases[] = {
        {},
        {"A"},
        {"B", "b", "A"},
        {"B", "B", "a", "B", "A", "b", "A"},
        {"C", "B", "A", "c", "b", "a", "C", "B", "A"},            // descending runs
        {"Z", "Y", "X", "W", "V", "Z", "Y", "X", "W", "V"},
        {"AB", "ab", "", "A", "", "aB", "B", "", "Ab"},           // empty identifiers sort first
        {"X", "X", "X", "X", "a", "a", "X", "a", "X", "a", "a"},  // many turns of one queue
        {"a", "b", "c", "d", "e"},                                // already sorted
    };
    for (const QStringList& ids : cases)
        EXPECT_EQ(sortedPlaces(ids, SortList), sortedPlaces(ids, exchangeSort)) << ids.join(',').toStdString();

    // Random lists over a few identifiers, so that most rows tie.
    std::mt19937 random(47);
    // Each round draws from the first few entries only. With one kind every row is "A", with two
    // the rows are "A" and "a" and all tie. The fixed seed repeats the same lists in each run, and
    // lengths from 0 to 39 include the empty list.
    const QStringList pool{"A", "a", "B", "b", "AB", "C", ""};
    for (int round = 0; round < 3000; ++round) {
        QStringList ids;
        const int n = int(random() % 40);
        const int kinds = 1 + int(random() % pool.size());
        for (int i = 0; i < n; ++i)
            ids << pool[int(random() % kinds)];
        // The assertion ends the test at the first list that differs, so one fault does not print
        // thousands of lists.
        ASSERT_EQ(sortedPlaces(ids, SortList), sortedPlaces(ids, exchangeSort)) << ids.join(',').toStdString();
    }
    // A frequency view's size, identifiers of two or three letters.
    QStringList many;
    // Each identifier joins one of three letters, one of four, and nothing, "A" or "AB". That
    // makes at most 36 different identifiers for 1500 rows, so long runs of ties are certain here
    // too.
    for (int i = 0; i < 1500; ++i)
        many << QString::fromLatin1("ABC").mid(int(random() % 3), 1) + QString::fromLatin1("abcd").mid(int(random() % 4), 1) +
                    QString::fromLatin1("AB").left(int(random() % 3));
    EXPECT_EQ(sortedPlaces(many, SortList), sortedPlaces(many, exchangeSort));
}

TEST(BeaconListRow, HeadingComparison)
{
    // An empty cell counts as less than a number, so rows without a distance come first in
    // ascending order. Column 15 treats a marked and an unmarked row as equal.
    EXPECT_EQ(compareCells(13, "", "5"), -1);
    EXPECT_EQ(compareCells(0, "415.5", "382"), 1);
    EXPECT_EQ(compareCells(15, "Y", ""), 0);
    EXPECT_EQ(compareCells(11, "2024-01-05", "2023-12-31"), 1);
    // For the text columns 1 and 9 the function gives no order of its own, even for different
    // texts.
    EXPECT_FALSE(compareCells(1, "A", "B"));
    EXPECT_FALSE(compareCells(9, "A", "B"));
}

TEST(BeaconListView, FrequencyViewSearchAndSteps)
{
    const Beacons steps{beacon("A", 299.6), beacon("B", 300.4), beacon("C", 301.5), beacon("D", 306)};
    // Steps go by whole kHz: 299.6 and 300.4 both round to 300 and are no step up from it, so the
    // next value is 301.5 rounded to 302. With no beacon further on, the steps end at 5 and
    // 140000.
    EXPECT_EQ(NextHigherFreq(steps, 300), 302);
    EXPECT_EQ(NextLowerFreq(steps, 300), 5);
    EXPECT_EQ(NextHigherFreq(steps, 140000), 140000);
    EXPECT_EQ(NextLowerFreq(steps, 5), 5);
    EXPECT_EQ(NextLowerFreq(steps, 140000), 306);
    EXPECT_EQ(NextHigherFreq({}, 300), 140000);
    EXPECT_EQ(NextLowerFreq({}, 300), 5);
    EXPECT_EQ(khzOf(steps, beaconsNear(steps, 302)), (std::vector<double>{301.5}));

    const Beacons near{beacon("a", 381.9), beacon("b", 382.0), beacon("c", 382.5), beacon("d", 383.0),
                       beacon("e", 383.1)};
    // The view reaches half a kHz to each side with both ends included, which is why a step to the
    // rounded value 302 still shows the beacon on 301.5.
    EXPECT_EQ(khzOf(near, beaconsNear(near, 382.5)), (std::vector<double>{382.0, 382.5, 383.0}));
    EXPECT_EQ(viewKhz(382.5), 383);
    EXPECT_EQ(viewKhz(382.499), 382);

    const Beacons s{beacon("XABY", 399), beacon("Ab", 400), beacon("ABC", 401), beacon("AB", 401.01),
                    beacon("ab", 398.99)};
    // The search reaches 1 kHz to each side, ends included: 398.99 and 401.01 are out. The text
    // may stand inside an identifier, as in XABY.
    EXPECT_EQ(khzOf(s, callSearch(s, 400, "")), (std::vector<double>{399, 400, 401}));
    EXPECT_EQ(khzOf(s, callSearch(s, 400, "ab")), (std::vector<double>{399, 401}));
    // A fractional frequency finds nothing, although 400 and 401 both lie within 1 kHz of 400.5.
    EXPECT_TRUE(callSearch(s, 400.5, "").empty());
    EXPECT_TRUE(callSearch(s, 0, "AB").empty());
}

TEST(BeaconListView, LoggedMarksTheShownBeaconsWithALog)
{
    const Beacons all{beacon("ABC", 356), beacon("ABD", 356), beacon("ABC", 356.2), beacon("XYZ", 400),
                      beacon("abc", 356, "", "on", "can")};
    Logs logs{logOf(*beacon("abc", 356, "", "On", "Can"), 1), logOf(*beacon("ABC", 356.0001), 2),
              logOf(*beacon("XYZ", 400), 3)};
    // Case ignored in the texts, the frequency exact; a beacon not shown is not asked about.
    EXPECT_EQ(loggedAmong(all, {0, 1, 2, 4}, logs), (std::vector<bool>{true, false, false, true}));
    // The answers run parallel to the positions asked for, not to the whole list: here the single
    // entry speaks for beacon 3, and above the fourth entry speaks for beacon 4.
    EXPECT_EQ(loggedAmong(all, {3}, logs), std::vector<bool>{true});
    EXPECT_EQ(loggedAmong(all, {0, 3}, {}), (std::vector<bool>{false, false}));
    EXPECT_TRUE(loggedAmong(all, {}, logs).empty());
}

TEST(BeaconListView, DetailsAndReceiverMessages)
{
    const auto b = beacon("ABC", 356);
    b->notes = QStringLiteral("n");
    Logs logs{logOf(*b, at(2024, 1, 15, 12, 34)), logOf(*beacon("ABC", 356.01), at(2024, 1, 1)),
              logOf(*b, at(2024, 1, 16))};
    // The changed case must not cost this log its place in the text, while the log on 356.01
    // belongs to another frequency and is left out.
    logs[2]->id = QStringLiteral("abc");
    EXPECT_EQ(notesText(*b, true, logs, kUs), "Logged: 1/15/2024 1234 UTC    1/16/2024 0000 UTC    \nNotes: n");
    // The flag alone decides whether the "Logged:" line appears: it stays, empty, when no log
    // matches, and is absent below although matching logs exist.
    EXPECT_EQ(notesText(*b, true, {}, kUs), "Logged: \nNotes: n");
    EXPECT_EQ(notesText(*b, false, logs, kUs), "Notes: n");

    // Parts are divided by "|" and others than freq are passed over. The value is in Hz and the
    // result in kHz, so 1000000 gives 1000. A further field after the value is ignored, and a freq
    // without a value gives nothing.
    EXPECT_EQ(frequenciesOf("mode:2|freq:1000000"), (std::vector<double>{1000}));
    EXPECT_EQ(frequenciesOf("freq:382500:x|FREQ:1"), (std::vector<double>{382.5, 0.001}));
    EXPECT_TRUE(frequenciesOf("mode:1|freq").empty());
}

TEST(BeaconLogList, RowsMatchLogsToEveryEntryOfTheirBeacon)
{
    const Beacons b{beacon("ABC", 350, "FN31PR"), beacon("XYZ", 350.0001), beacon("DUP", 300, "FN31"),
                    beacon("DUP", 300, "FN31")};
    b[0]->power = 1;
    b[0]->qth = QStringLiteral("Place");
    Logs logs{logOf(*b[0], at(2024, 1, 15, 7, 5)), logOf(*b[0], at(2024, 1, 16)), logOf(*b[0], at(2024, 1, 17)),
              logOf(*b[1], at(2024, 1, 17)), logOf(*b[2], at(2024, 1, 18)), logOf(*b[2], at(2024, 1, 19))};
    logs[1]->id = QStringLiteral("abc");
    logs[3]->khz = 350;   // no beacon has these keys
    const auto rows = logListRows(logs, b, BeaconIndex(b), 45.5, -73.6, kUs);
    // Three ABC logs give one row each, the log without a beacon gives none, and two DUP logs give
    // two each: 3 + 0 + 2*2 = 7. The later checks index up to row 6, so a wrong count must stop
    // the test.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].cells, (QStringList{"0705 1/15/2024 ", "350", "ABC", "Place", "ON", "CAN", "FN31PR", "1", "427",
                                          "170", "0", "New"}));
    EXPECT_EQ(rows[1].cells[11], "");
    EXPECT_EQ(rows[2].cells[11], "");
    EXPECT_EQ(rows[2].cells[10], "2");
    EXPECT_EQ(rows[1].tag, logs[1]);
    // Two equal entries: each log gives two rows, each entry its own "New".
    EXPECT_EQ(rows[3].cells[10], "4");   // index 3 is missing
    EXPECT_EQ(rows[3].cells[11], "New");
    EXPECT_EQ(rows[4].cells[11], "New");
    EXPECT_EQ(rows[5].cells[11], "");
    EXPECT_EQ(rows[6].cells[11], "");
    EXPECT_EQ(rows[3].cells[7], "");   // power 0
    EXPECT_EQ(rows[3].cells[8], "");   // four-character locator
    EXPECT_TRUE(logListRows(logs, {}, BeaconIndex(), 0, 0).empty());
}

TEST(BeaconLogList, FormattedTextIsFixedWidth)
{
    std::vector<QStringList> rows;
    rows.push_back({"0705 1/15/2024 ", "356", "ABC", QString(45, u'q'), "ON", "CAN", "FN31PR", "1", "851", "86", "0",
                    "New"});
    // A frequency of nine characters is not cut to its column of eight and pushes the rest of the
    // line one place right, whereas the city of 45 letters above is cut to 40.
    rows.push_back({"2359 12/31/2024 ", "12345.678", "LONGCALL", "City", "BC", "CAN", "", "", "", "", "1", ""});
    const QString expected =
        "Date and Time   kHz     Call    City                                    State ITU       km        \n"
        "0705 1/15/2024  356     ABC     " + QString(40, u'q') + "ON    CAN       851        (New)\n"
        "2359 12/31/2024 12345.678LONGCALLCity                                    BC    CAN                 \n";
    EXPECT_EQ(formattedText(rows), expected);
    const QString header = formattedText({});
    // The column widths 16, 8, 8, 40, 6, 10 and 10 add up to 98, and the line end makes 99.
    EXPECT_EQ(header.size(), 99);
    EXPECT_EQ(header.indexOf("kHz"), 16);
    EXPECT_EQ(header.indexOf("Call"), 24);
    EXPECT_EQ(header.indexOf("City"), 32);
    EXPECT_EQ(header.indexOf("State"), 72);
    EXPECT_EQ(header.indexOf("ITU"), 78);
    EXPECT_EQ(header.indexOf("km"), 88);
}

TEST(BeaconLogMap, DateRanges)
{
    // Both are midnights. A single date covers its whole day, 86400 seconds, but the second date
    // of a pair ends the range at its own midnight, so that day is not covered. An open end is
    // 1e50.
    const double d15 = at(2024, 1, 15), d20 = at(2024, 1, 20);
    const struct {
        const char* text;
        double start, end;
    } cases[] = {
        {"", 0, 1e50},
        {"1/15/2024", d15, d15 + 86400},
        {"1/15/2024 - 1/20/2024", d15, d20},
        {"1/15/2024-", d15, 1e50},
        {"-1/20/2024", 0, d20},
        {"1/15/2024-word", d15, 1e50},
        {"2024-01-15", d15, d15 + 86400},   // one date written with hyphens
        {"2024-01-15-2024-01-20", 0, 1e50},
        {"not a date", 0, 1e50},
    };
    for (const auto& c : cases) {
        const DateRange r = parseDateRange(QString::fromLatin1(c.text), kUs);
        EXPECT_EQ(r.start, c.start) << c.text;
        EXPECT_EQ(r.end, c.end) << c.text;
    }
    const DateRange r = parseDateRange("1/15/2024-1/20/2024", kUs);
    EXPECT_TRUE(r.contains(d15));
    EXPECT_TRUE(r.contains(d20 - 1));
    EXPECT_FALSE(r.contains(d20));
}

TEST(BeaconLogMap, TypedRangesThatAskForNothing)
{
    // parseDateRange gives the whole of time both for an empty text and for one it cannot read.
    // These two flags tell the cases apart, so that a window can refuse the second.
    const struct {
        const char* text;
        bool readable, endsBeforeStart;
    } cases[] = {
        {"", true, false},
        {"  ", true, false},
        {"1/15/2024", true, false},
        {"1/15/2024-word", true, false},   // one side read: the other stays open
        {"-1/20/2024", true, false},
        {"abc", false, false},
        {"-", false, false},
        {"2024-01-15-2024-01-20", false, false},
        {"1/20/2024-1/15/2024", true, true},
        {"1/15/2024-1/15/2024", true, true},   // the end day is not included: nothing left
    };
    for (const auto& c : cases) {
        const TypedRange t = readTypedRange(QString::fromLatin1(c.text), kUs);
        EXPECT_EQ(t.readable, c.readable) << c.text;
        EXPECT_EQ(t.endsBeforeStart, c.endsBeforeStart) << c.text;
    }
}

// Every ring point agrees with GeographicLib's direct solution on the sphere.
TEST(BeaconLogMap, RingsFollowTheGreatCircle)
{
    QFile f(QStringLiteral(QM_BEACONS_TEST_DATA "/rings-ref.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    int checked = 0;
    // No latitude is 999, so the first data line always computes its rings. Later lines reuse them
    // until the home changes.
    double lastLat = 999, lastLon = 999;
    std::array<std::array<QPointF, kRingPoints>, kRings> rings{};
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#'))
            continue;
        const QStringList v = line.split(u' ');
        const double hl = v[0].toDouble(), ho = v[1].toDouble();
        if (hl != lastLat || ho != lastLon) {
            rings = ringPoints(hl, ho);
            lastLat = hl;
            lastLon = ho;
        }
        // The rings lie 500 km apart, so a distance of 500 gives index 0 and 1000 gives index 1.
        const int ring = v[2].toInt() / 500 - 1, k = v[3].toInt();
        const QPointF p = rings[size_t(ring)][size_t(k)];
        EXPECT_NEAR(p.x(), v[4].toDouble(), 1e-5) << line.toStdString();
        // Longitudes are compared as angles: 180 and -180 differ by 360, and the remainder makes
        // that 0. The points hold latitude in x and longitude in y.
        const double dl = std::remainder(p.y() - v[5].toDouble(), 360.0);
        EXPECT_NEAR(dl, 0, 1e-5) << line.toStdString();
        ++checked;
    }
    // Without this count a short or empty reference file would pass, since the loop would check
    // little or nothing.
    EXPECT_EQ(checked, 4 * kRings * kRingPoints);
    // The first point lies due north of the home: 500 km at about 111.2 km to a degree is 4.4965
    // degrees of latitude.
    EXPECT_NEAR(ringPoints(0, 0)[0][0].x(), 4.4965, 5e-5);
}
