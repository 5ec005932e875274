#include "LogFixtures.h"
#include "logbook/core/LogListModel.h"
#include "logbook/core/LogSearch.h"

#include <QTemporaryDir>
#include <cmath>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

class LogSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sw.open(dir.filePath("sw.sqlite")), LogStore::OpenResult::Created);
        fillShortwave(sw);
        ASSERT_EQ(mw.open(dir.filePath("mw.sqlite")), LogStore::OpenResult::Created);
        fillMediumwave(mw);
    }

    QList<int> ids(LogStore& s, const SearchCriteria& c, const char* locale = "en_US")
    {
        const QLocale l{QString::fromLatin1(locale)};
        const LogDateRule rule(learnDateOrder(l), [] { return QDate(2024, 3, 10); });
        const FillResult r = fillRows(s, c, -1, Home{}, rule, l);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QList<int> out;
        for (const QStringList& row : r.rows)
            out << row[0].toInt();
        return out;
    }

    QTemporaryDir dir;
    LogStore sw{Band::Shortwave};
    LogStore mw{Band::Mediumwave};
};

TEST(LogQuery, ConditionsInTheBandsOrderJoinedByAnd)
{
    EXPECT_EQ(buildQuery(Band::Shortwave, {}).sql, "SELECT * FROM Loggings ORDER BY Date, UTC");
    SearchCriteria c;
    c.city = "x";
    Query q = buildQuery(Band::Mediumwave, c);
    EXPECT_EQ(q.sql, "SELECT * FROM Loggings WHERE City LIKE ? ORDER BY Date, UTC");
    EXPECT_EQ(q.params, QVariantList{"%x%"});
    c.station = "it's";
    c.state = "NY";
    c.notes = "n";
    c.qslReceived = true;
    q = buildQuery(Band::Fm, c);
    EXPECT_EQ(q.sql, "SELECT * FROM Loggings WHERE Station LIKE ? AND State LIKE ? AND City LIKE ? AND "
                     "CAST(Notes AS TEXT) LIKE ? AND date(QSL)>date('1980-01-01') ORDER BY Date, UTC");
    EXPECT_EQ(q.params, (QVariantList{"%it's%", "%NY%", "%x%", "%n%"}));
    SearchCriteria s;
    s.reportSentNoQsl = true;
    EXPECT_EQ(buildQuery(Band::Shortwave, s).sql,
              "SELECT * FROM Loggings WHERE date(Sent)>date('1980-01-01') AND date(QSL)<date('1980-01-01') "
              "ORDER BY Date, UTC");
}

TEST_F(LogSearchTest, EachCriterionListsItsEntries)
{
    struct Case {
        const char* what;
        SearchCriteria c;
        QList<int> expected;
    };
    auto crit = [](auto set) {
        SearchCriteria c;
        set(c);
        return c;
    };
    const QList<int> all{6, 4, 2, 1, 3, 5, 7};
    const Case cases[] = {
        {"everything, by date then UTC", {}, all},
        {"station, any case", crit([](auto& c) { c.station = "havana"; }), {4, 2}},
        {"apostrophe", crit([](auto& c) { c.station = "'"; }), {1}},
        {"blank is a criterion", crit([](auto& c) { c.station = " "; }), {6, 4, 2, 1, 5, 7}},
        {"station and country", crit([](auto& c) { c.station = "HAVANA"; c.country = "cuba"; }), {4, 2}},
        {"station and other country", crit([](auto& c) { c.station = "havana"; c.country = "Ireland"; }), {}},
        {"% and _ are wildcards", crit([](auto& c) { c.station = "100%"; }), {5}},
        {"details stored as BLOB", crit([](auto& c) { c.details = "NEWS"; }), {1}},
        {"notes stored as BLOB", crit([](auto& c) { c.notes = "50_50"; }), {2}},
        {"mode", crit([](auto& c) { c.mode = "usb"; }), {3}},
        {"sent, no QSL", crit([](auto& c) { c.reportSentNoQsl = true; }), {7}},
        {"sent, no QSL and station", crit([](auto& c) { c.reportSentNoQsl = true; c.station = "havana"; }), {}},
        {"QSL received", crit([](auto& c) { c.qslReceived = true; }), {6, 5}},
        {"both QSL flags", crit([](auto& c) { c.qslReceived = true; c.reportSentNoQsl = true; }), {}},
        {"frequency range", crit([](auto& c) { c.frequency = "5900-6200"; }), {2, 1, 7}},
        {"exact frequency", crit([](auto& c) { c.frequency = "9420"; }), {3}},
        {"frequency with unit", crit([](auto& c) { c.frequency = "9420 kHz"; }), {3}},
        {"fraction", crit([](auto& c) { c.frequency = "9420.5"; }), {4}},
        {"three parts: no condition", crit([](auto& c) { c.frequency = "1-2-3"; }), all},
        {"open low end", crit([](auto& c) { c.frequency = "-6000"; }), {1}},
        {"swapped range", crit([](auto& c) { c.frequency = "6200-5900"; }), {}},
        {"letters read as 0", crit([](auto& c) { c.frequency = "abc"; }), {}},
        {"inside a span past midnight", crit([](auto& c) { c.time = "2330"; }), {2, 1, 3}},
        {"start of a span past midnight", crit([](auto& c) { c.time = "2300"; }), {2, 1, 3}},
        {"end of a span past midnight", crit([](auto& c) { c.time = "0100"; }), {1, 3, 7}},
        {"span to midnight, at its start", crit([](auto& c) { c.time = "1200"; }), {2, 3}},
        {"both ends of a day span", crit([](auto& c) { c.time = "1900"; }), {4, 2, 3, 5}},
        {"0930 reads as 930", crit([](auto& c) { c.time = "0930"; }), {3}},
        {"one day", crit([](auto& c) { c.date = "3/5/2024"; }), {2, 1}},
        {"a range of days", crit([](auto& c) { c.date = "3/5/2024-3/6/2024"; }), {2, 1, 3}},
        {"a swapped range", crit([](auto& c) { c.date = "3/6/2024-3/5/2024"; }), {}},
        {"hyphens in a slash locale", crit([](auto& c) { c.date = "2024-03-05"; }), all},
        {"no such day", crit([](auto& c) { c.date = "2/30/2024"; }), all},
        {"range with a bad end", crit([](auto& c) { c.date = "3/5/2024-2/30/2024"; }), all},
        {"frequency, time and date together",
         crit([](auto& c) { c.frequency = "5000-7000"; c.time = "2330"; c.date = "3/5"; }), {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(sw, c.c), c.expected);
    }
}

TEST_F(LogSearchTest, AHyphenDateLocaleReadsAWholeDateAsOneDay)
{
    SearchCriteria c;
    c.date = "2024-03-05";
    EXPECT_EQ(ids(sw, c, "sv_SE"), (QList<int>{2, 1}));
    c.date = "3-6";
    EXPECT_EQ(ids(sw, c, "sv_SE"), (QList<int>{3}));
    c.date = "2024/3/5-2024/3/6";
    EXPECT_EQ(ids(sw, c, "sv_SE"), (QList<int>{2, 1, 3}));
    c.date = "5.3.2024-6.3.2024";
    EXPECT_EQ(ids(sw, c, "de_DE"), (QList<int>{2, 1, 3}));
}

TEST_F(LogSearchTest, MediumwaveCriteria)
{
    SearchCriteria c;
    c.city = "new";
    EXPECT_EQ(ids(mw, c), (QList<int>{4}));
    c = {};
    c.state = "o";
    c.city = "o";
    EXPECT_EQ(ids(mw, c), (QList<int>{3}));
    c = {};
    c.details = "MÉTÉO";   // LIKE folds ASCII letters only
    EXPECT_EQ(ids(mw, c), (QList<int>{}));
    c.details = "MéTéO";
    EXPECT_EQ(ids(mw, c), (QList<int>{1}));
    c = {};
    c.time = "0005";
    EXPECT_EQ(ids(mw, c), (QList<int>{3, 4}));
}

TEST_F(LogSearchTest, CellsOfARow)
{
    const LogDateRule rule(learnDateOrder(QLocale(QStringLiteral("en_US"))));
    FillResult r = fillRows(sw, {}, 3, Home{}, rule);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.scrollTarget, 4);
    EXPECT_EQ(r.rows[4], (QStringList{"3", "2024-03-06", "0005", "2359", "9420.0", "USB-LO", "444",
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "Greece", "UTILIT", "S R"}));
    EXPECT_EQ(r.rows[5][8], "United Kingdom of Great Br");
    EXPECT_EQ(r.rows[3][10], "   ");   // nothing sent, nothing received
    EXPECT_EQ(r.rows[2][10], "S  ");   // sent in 1911
    EXPECT_EQ(r.rows[1][4], "9420.5");

    // The asked row filtered out, or none asked: the top.
    SearchCriteria c;
    c.station = "havana";
    EXPECT_EQ(fillRows(sw, c, 3, Home{}, rule).scrollTarget, 0);
    EXPECT_EQ(fillRows(sw, {}, -1, Home{}, rule).scrollTarget, 0);

    const Home home{43.6, -79.4};
    r = fillRows(mw, {}, -1, home, rule);
    ASSERT_EQ(r.rows.size(), 4);
    EXPECT_EQ(r.rows[0][0], "2");   // 0100 before 0130 on the same day
    EXPECT_EQ(r.rows[0][10], ".0");   // "abc" reads as 0
    EXPECT_EQ(r.rows[0][11], "");     // no position
    EXPECT_EQ(r.rows[2], (QStringList{"3", "2024-03-06", "2330", "0030", "9580.0", "322", "CFRB", "Toronto",
                                      "Ontari", "Canada", ".5", "0", "  R"}));
    EXPECT_EQ(r.rows[1][10], "250.0");
    EXPECT_EQ(r.rows[1][12], "S  ");
    // Haversine on the same sphere as an independent check of the km cell.
    const double rad = M_PI / 180;
    const double a = std::pow(std::sin((41.5 - 43.6) * rad / 2), 2)
                     + std::cos(43.6 * rad) * std::cos(41.5 * rad) * std::pow(std::sin((-122.33 + 79.4) * rad / 2), 2);
    const double km = 2 * 6371.2 * std::asin(std::sqrt(a));
    EXPECT_NEAR(r.rows[1][11].toDouble(), km, 1.0);
}

TEST_F(LogSearchTest, AFailedQueryGivesTheErrorRow)
{
    LogStore broken(Band::Mediumwave);
    sqliteTool(dir.filePath("other.sqlite"), "CREATE TABLE Other (x);");
    ASSERT_EQ(broken.open(dir.filePath("other.sqlite")), LogStore::OpenResult::Opened);
    FillResult r = fillRows(broken, {}, -1, Home{});
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.rows.size(), 1);
    QStringList expected(13);
    expected[0] = "ERR";
    expected[7] = "No results";
    EXPECT_EQ(r.rows[0], expected);
    EXPECT_EQ(errorRow(Band::Shortwave).size(), 11);
    EXPECT_EQ(errorRow(Band::Shortwave)[7], "No results");

    LogStore closed(Band::Shortwave);
    EXPECT_EQ(fillRows(closed, {}, -1, Home{}).rows, QVector<QStringList>{errorRow(Band::Shortwave)});
}

TEST(LogCells, CutsCountCharacters)
{
    EXPECT_EQ(firstChars(QString(40, QLatin1Char('a')), 36), QString(36, QLatin1Char('a')));
    EXPECT_EQ(firstChars(QString(36, QLatin1Char('a')), 36), QString(36, QLatin1Char('a')));
    const QString wide = QString::fromUtf8("\U0001F4FB\U0001F4FB\U0001F4FBabc");
    EXPECT_EQ(firstChars(wide, 2), QString::fromUtf8("\U0001F4FB\U0001F4FB"));
}

TEST(LogSort, NumericColumnsCompareAsNumbers)
{
    LogListModel model(Band::Mediumwave);
    model.setRows({{"1", "2024-01-02", "0100", "0200", "9580.0", "", "B", "", "", "", "1000.0", "12", ""},
                   {"2", "2024-01-01", "0100", "0200", "15400.0", "", "a", "", "", "", "250.0", "", ""},
                   {"3", "2024-01-03", "0100", "0200", "6070.0", "", "C", "", "", "", ".5", "9", ""}});
    LogSortModel sort(Band::Mediumwave);
    sort.setSourceModel(&model);
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < sort.rowCount(); ++r)
            out << sort.index(r, 0).data().toString();
        return out;
    };
    sort.sort(4);
    EXPECT_EQ(column(0), (QStringList{"3", "1", "2"}));
    sort.sort(10);
    EXPECT_EQ(column(0), (QStringList{"3", "2", "1"}));
    sort.sort(11);
    EXPECT_EQ(column(0), (QStringList{"2", "3", "1"}));
    sort.sort(1);
    EXPECT_EQ(column(0), (QStringList{"2", "1", "3"}));
    sort.sort(-1);
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(LogSortModel::Listbox1_CompareRows(Band::Shortwave, "9580.0", "15400.0", 4), -1);
    EXPECT_EQ(LogSortModel::Listbox1_CompareRows(Band::Shortwave, "250.0", "1000.0", 10), std::nullopt);
    EXPECT_EQ(model.index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
}

} // namespace

TEST(LogSearchCriteria, UnreadableTextsAreNamed)
{
    const QLocale us("en_US");
    const LogDateRule rule(learnDateOrder(us), [] { return QDate(2024, 3, 10); });
    struct {
        const char* time;
        const char* frequency;
        const char* date;
        const char* problem;
    } cases[] = {
        {"0930", "5000-6000", "3/5/2024-3/6/2024", ""},
        {"12abc", "-6000", "3/5", ""},
        {"xyz", "", "", "Time: \"xyz\" is not a number."},
        {"", "abc", "", "Frequency: \"abc\" is not a frequency or a range of frequencies."},
        {"", "5000-abc", "", "Frequency: \"5000-abc\" is not a frequency or a range of frequencies."},
        {"", "1-2-3", "", "Frequency: \"1-2-3\" is not a frequency or a range of frequencies."},
        {"", "", "abc", "Date: \"abc\" is not a date or a range of dates."},
        {"", "", "2/30/2024", "Date: \"2/30/2024\" is not a date or a range of dates."},
        {"bad", "", "abc", "Time: \"bad\" is not a number."},
    };
    for (const auto& c : cases) {
        SearchCriteria s;
        s.time = c.time;
        s.frequency = c.frequency;
        s.date = c.date;
        EXPECT_EQ(RowTests(s, rule, us).problem(), QString::fromUtf8(c.problem)) << c.time << c.frequency << c.date;
    }
}
