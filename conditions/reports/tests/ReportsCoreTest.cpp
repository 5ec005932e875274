#include "ReportFixtures.h"
#include "conditions/reports/core/Alerts.h"
#include "conditions/reports/core/Bulletins.h"
#include "conditions/reports/core/DailyIndices.h"
#include "conditions/reports/core/StripChartModel.h"

#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

using namespace qm::reports;

namespace {

QString shortDate(int y, int m, int d) { return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat); }

// Paints the chart on a 754 x 60 field, as the daily-data window does, so the tips know the pitch.
void paintOnce(StripChartModel& chart)
{
    QImage img(754, 60, QImage::Format_ARGB32);
    QPainter p(&img);
    chart.paint(p, 754, 60);
}

// A geomagnetic data line with the planetary A and K at their character positions.
QString geomagLine(const QString& date, int a, const QStringList& ks)
{
    QString line = date.leftJustified(59, QLatin1Char(' '));
    line += QStringLiteral("%1  ").arg(a, 3);
    QStringList fields;
    for (const QString& k : ks)
        fields << k.rightJustified(5, QLatin1Char(' '));
    return line + fields.join(QLatin1Char(' '));
}

} // namespace

TEST(DailyIndices, FieldsSplitAtSeparatorRuns)
{
    struct Case { const char* text; int n; const char* field; };
    const Case cases[] = {
        {"2024  03 14", 2, "03"},      // a run of blanks counts once
        {"2024  03 14", 3, "14"},
        {" 2024 03", 1, ""},           // a leading blank ends an empty first field
        {" 2024 03", 2, "2024"},
        {"2024 03 14", 5, ""},         // fewer fields than asked
        {"2024 03 14", 0, ""},
        {"a b 7\r", 3, "7\r"},         // the last field keeps a trailing carriage return
    };
    for (const Case& c : cases)
        EXPECT_EQ(myNthField(QString::fromLatin1(c.text), " ", c.n), QString::fromLatin1(c.field)) << c.text << " #" << c.n;
    EXPECT_EQ(myNthField("a,,b", ",", 2), "b");
    EXPECT_EQ(myNthField("a b", "-", 1), "a b");   // only the separator's character splits
}

TEST(DailyIndices, SolarBulletinDataLines)
{
    const std::vector<SolarDay> days = ParseSolarData(fixture("daily-solar-indices.txt"));
    ASSERT_EQ(days.size(), 30u);   // header and comment lines are no data
    EXPECT_EQ(days[0].year, 2024);
    EXPECT_EQ(days[0].month, 2);
    EXPECT_EQ(days[0].day, 14);
    EXPECT_EQ(days[1].xFlares, 2);
    const SolarDay& last = days.back();
    EXPECT_EQ(QDate(last.year, last.month, last.day), QDate(2024, 3, 14));
    EXPECT_EQ(last.flux, 153);
    EXPECT_EQ(last.ssn, 104);
    EXPECT_EQ(last.cFlares, 3);
    EXPECT_EQ(last.mFlares, 1);
    EXPECT_EQ(last.xFlares, 0);

    // Odd lines: a missing sunspot number, a non-numeric field, a short line, CR LF ends.
    const auto odd = ParseSolarData("2024 03 15  151     -1   0 0 - B1.0  2  0  0\r\n"
                                    "2024 03 16  abc\r\n"
                                    "\r\n"
                                    "x2024 03 17  150 90\n");
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].ssn, -1);
    EXPECT_EQ(odd[0].cFlares, 2);
    EXPECT_EQ(odd[1].flux, 0);
    EXPECT_EQ(odd[1].xFlares, 0);
}

TEST(DailyIndices, GeomagneticBulletinColumns)
{
    const std::vector<GeomagDay> days = ParseGeomagneticData(fixture("daily-geomagnetic-indices.txt"));
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days[0].a, 1);   // the planetary A, not the middle- or high-latitude one
    EXPECT_EQ(days[1].a, 20);
    const std::array<double, 8> k0 = {0, 2.33, 9, 1, 1, 1.33, 1.67, 2};
    EXPECT_EQ(days[0].k, k0);
    EXPECT_EQ(QDate(days[29].year, days[29].month, days[29].day), QDate(2024, 3, 14));

    // K fields past the end of a short line read 0; a CR at the end changes nothing.
    const auto shortLine = ParseGeomagneticDataLine(geomagLine("2024 03 15", 12, {"3.00", "2.67"}) + "\r");
    ASSERT_TRUE(shortLine);
    EXPECT_EQ(shortLine->a, 12);
    EXPECT_EQ(shortLine->k[1], 2.67);
    EXPECT_EQ(shortLine->k[2], 0);
    EXPECT_FALSE(ParseGeomagneticDataLine("#  Date        A     K-indices"));
    EXPECT_FALSE(ParseGeomagneticDataLine(""));
}

TEST(DailyIndices, ChartColours)
{
    struct Ramp { double f; QColor c; };
    const Ramp ramp[] = {{0, {0, 255, 255}},   {10, {27, 255, 0}},  {20, {127, 255, 0}}, {30, {227, 255, 0}},
                         {40, {255, 176, 0}},  {50, {255, 68, 0}},  {60, {255, 0, 0}},   {200, {255, 0, 0}},
                         {-40, {255, 0, 255}}, {-90, {255, 0, 255}}};
    for (const Ramp& r : ramp)
        EXPECT_EQ(ValueToColor(r.f), r.c) << r.f;

    struct Band { int64_t a; QColor c; };
    const Band bands[] = {{7, {0, 205, 0}},    {8, {41, 164, 0}},  {15, {41, 164, 0}}, {16, {82, 123, 0}},
                          {29, {82, 123, 0}},  {30, {123, 82, 0}}, {49, {123, 82, 0}}, {50, {164, 41, 0}},
                          {99, {164, 41, 0}},  {100, {205, 0, 0}}, {399, {205, 0, 0}}, {400, {0, 0, 0}}};
    for (const Band& b : bands)
        EXPECT_EQ(aIndexColour(b.a), b.c) << b.a;

    EXPECT_EQ(kIndexColour(0), QColor(0, 205, 0));
    EXPECT_EQ(kIndexColour(2.33), QColor(51, 153, 0));
    EXPECT_EQ(kIndexColour(9), QColor(198, 7, 0));
    EXPECT_EQ(kIndexColour(12), QColor(255, 0, 0));   // kept within the colour range
    EXPECT_EQ(kIndexColour(-1), QColor(0, 227, 0));
}

TEST(DailyIndices, RealBulletinsReadAsPublished)
{
    const std::vector<SolarDay> solar = ParseSolarData(realProduct("daily-solar-indices.2026-08-20.txt"));
    ASSERT_EQ(solar.size(), 30u);
    const SolarDay& s = solar.back();
    EXPECT_EQ((std::vector<int64_t>{s.year, s.month, s.day, s.flux, s.ssn, s.cFlares, s.mFlares, s.xFlares}),
              (std::vector<int64_t>{2026, 8, 19, 126, 78, 18, 1, 0}));

    // Station values not in yet are glued together ("-1-1-1"); planetary K
    // values not in yet are -1.00, the charts' mark for "no value".
    const std::vector<GeomagDay> geomag = ParseGeomagneticData(realProduct("daily-geomagnetic-indices.2026-11-04.txt"));
    ASSERT_EQ(geomag.size(), 30u);
    EXPECT_EQ(geomag[28].a, 5);
    EXPECT_EQ(geomag[28].k, (std::array<double, 8>{0.67, 1.67, 2.00, 1.67, 0.67, 1.33, 1.67, 1.33}));
    EXPECT_EQ(geomag[29].a, 8);
    EXPECT_EQ(geomag[29].k, (std::array<double, 8>{2.33, 2.67, 3.33, 2.33, -1, -1, -1, -1}));
    StripChartModel a, k;
    FillGeomagneticCharts(geomag, a, k);
    paintOnce(k);
    const double lastBar = double(k.barWidth) * double(k.numEntries - 1) + 1;
    EXPECT_EQ(k.tipAt(lastBar).kind, StripChartModel::TipKind::Unchanged);   // no value shown for it
    EXPECT_EQ(k.tipAt(lastBar - 4 * k.barWidth).kind, StripChartModel::TipKind::Entry);
}

TEST(DailyCharts, FixtureFillsTheFiveCharts)
{
    StripChartModel flux, ssn, flares, a, k;
    FillSolarCharts(ParseSolarData(fixture("daily-solar-indices.txt")), flux, ssn, flares);
    FillGeomagneticCharts(ParseGeomagneticData(fixture("daily-geomagnetic-indices.txt")), a, k);

    // 30 days: 31 entries in the daily charts, 248 in the K chart; one day is 24 pixels wide everywhere.
    for (StripChartModel* c : {&flux, &ssn, &flares, &a})
        EXPECT_EQ(c->numEntries, 31) << c->chartName.toStdString();
    EXPECT_EQ(k.numEntries, 248);
    for (StripChartModel* c : {&flux, &ssn, &flares, &a, &k})
        paintOnce(*c);
    EXPECT_EQ(flux.barWidth, 24);
    EXPECT_EQ(k.barWidth, 3);

    // Scales and titles.
    EXPECT_EQ(flux.chartName, "Solar Flux");
    EXPECT_EQ(flux.maxNumEntries, 100);
    EXPECT_EQ(flux.yMax, 400);
    EXPECT_DOUBLE_EQ(a.yMax, 5.991464547107982);
    EXPECT_EQ(k.chartName, "K Index");
    EXPECT_EQ(k.maxNumEntries, 300);
    EXPECT_EQ(k.yMax, 9);
    EXPECT_EQ(flares.chartName, "Background X-Ray");
    EXPECT_EQ(flares.yMax, 210);
    EXPECT_FALSE(flares.logarithmic);

    // Solar charts: days first, the placeholder last.
    EXPECT_EQ(flux.yValue[29], 153);
    EXPECT_EQ(flux.sValue[29], "153");
    EXPECT_EQ(flux.cValue[29], QColor(0, 205, 0));
    EXPECT_EQ(flux.yValue[30], -1);
    EXPECT_EQ(flux.sValue[30], "-1");
    EXPECT_EQ(ssn.yValue[29], 104);
    EXPECT_EQ(flares.yValue[0], 0);
    EXPECT_EQ(flares.sValue[0], "0 C, 0 M, 0 X flares");
    EXPECT_EQ(flares.cValue[0], QColor(0, 255, 255));
    EXPECT_EQ(flares.yValue[1], 200);   // two X flares
    EXPECT_EQ(flares.cValue[1], QColor(255, 0, 0));
    EXPECT_EQ(flares.yValue[2], 200);   // five X flares, cut to 200
    EXPECT_EQ(flares.sValue[29], "3 C, 1 M, 0 X flares");

    // Geomagnetic charts: placeholders first, then the days.
    EXPECT_EQ(a.yValue[0], -1);
    EXPECT_EQ(a.yValue[1], 0);          // A = 1: a bar of no height that still has its slot
    EXPECT_EQ(a.sValue[1], "1");
    EXPECT_DOUBLE_EQ(a.yValue[2], std::log(20.0));
    EXPECT_EQ(a.cValue[2], QColor(82, 123, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(k.yValue[size_t(i)], -1);
    EXPECT_EQ(k.cValue[8], QColor(0, 205, 0));   // K = 0
    EXPECT_EQ(k.sValue[9], "2.33");
    EXPECT_EQ(k.cValue[9], QColor(51, 153, 0));
    EXPECT_EQ(k.yValue[10], 9);
    EXPECT_EQ(k.sValue[15], "2");

    // Hover texts: daily bars show the date, K bars their three-hour period.
    EXPECT_EQ(flux.tipAt(29 * 24 + 5).title, kSolarDataTitle + " " + shortDate(2024, 3, 14) + "  153");
    EXPECT_EQ(a.tipAt(1 * 24).title, kSolarDataTitle + " " + shortDate(2024, 2, 14) + "  1");
    EXPECT_EQ(k.tipAt(8 * 3).title, kSolarDataTitle + " " + shortDate(2024, 2, 14) + "  0000Z  0");
    EXPECT_EQ(k.tipAt(9 * 3 + 2).title, kSolarDataTitle + " " + shortDate(2024, 2, 14) + "  0300Z  2.33");
    EXPECT_EQ(k.tipAt(3).kind, StripChartModel::TipKind::Unchanged);      // placeholder
    EXPECT_EQ(flux.tipAt(30 * 24).kind, StripChartModel::TipKind::Unchanged);
    EXPECT_EQ(flux.tipAt(31 * 24).kind, StripChartModel::TipKind::BaseTitle);
    EXPECT_EQ(flux.tipAt(31 * 24).title, kSolarDataTitle);
}

TEST(DailyCharts, SkippedSunspotDaysAndMissingAIndex)
{
    StripChartModel flux, ssn, flares, a, k;
    FillSolarCharts(ParseSolarData("2024 03 13  150  90  0 0 0 B1 1 0 0\n2024 03 14  151  -1  0 0 0 B1 2 0 0\n"),
                    flux, ssn, flares);
    EXPECT_EQ(flux.numEntries, 3);
    EXPECT_EQ(ssn.numEntries, 2);   // no bar for the unavailable day
    EXPECT_EQ(ssn.yValue[0], 90);
    EXPECT_EQ(ssn.yValue[1], -1);

    FillGeomagneticCharts({*ParseGeomagneticDataLine(geomagLine("2024 03 14", 0, {"1.00"}))}, a, k);
    EXPECT_EQ(a.numEntries, 1);     // A = 0 leaves no slot
    EXPECT_EQ(k.numEntries, 16);
}

TEST(DailyCharts, ChartsGrowWithLongBulletins)
{
    // 120 days: more than the 36 days the K chart was set up for, and more
    // than the 101 of the daily charts. Every entry lands; nothing is lost.
    std::vector<GeomagDay> geo(120);
    std::vector<SolarDay> sol(120);
    for (int i = 0; i < 120; ++i) {
        const QDate d = QDate(2023, 11, 1).addDays(i);
        geo[size_t(i)] = {d.year(), d.month(), d.day(), 5 + i, {1, 2, 3, 4, 5, 6, 7, 8}};
        sol[size_t(i)] = {d.year(), d.month(), d.day(), 100 + i, 50, 1, 0, 0};
    }
    StripChartModel flux, ssn, flares, a, k;
    FillGeomagneticCharts(geo, a, k);
    FillSolarCharts(sol, flux, ssn, flares);
    EXPECT_EQ(k.numEntries, 8 + 8 * 120);
    EXPECT_EQ(k.yValue[size_t(k.numEntries - 1)], 8);
    EXPECT_GE(k.xValue.size(), size_t(k.numEntries));
    EXPECT_EQ(a.numEntries, 121);
    EXPECT_EQ(flux.numEntries, 121);
    EXPECT_EQ(flux.yValue[119], 219);
    EXPECT_EQ(flux.yValue[120], -1);
    paintOnce(k);   // pitch 0: drawn onto the frame column, without failing
    EXPECT_EQ(k.barWidth, 0);
    EXPECT_EQ(k.tipAt(10).kind, StripChartModel::TipKind::BaseTitle);
}

TEST(StripChartModelTest, InitTipsAndPitch)
{
    StripChartModel c;
    EXPECT_EQ(c.xValue.size(), 101u);
    EXPECT_EQ(c.tipAt(5).title, kSolarDataTitle);   // empty: the base title

    c.SetRange(-5, 50);
    c.SetLog(true);
    c.init("Solar Flux", 100);
    EXPECT_EQ(c.xValue.size(), 102u);
    EXPECT_EQ(c.yMin, 0);
    EXPECT_EQ(c.yMax, 400);
    EXPECT_FALSE(c.logarithmic);

    c.AddEntry(momentOf(QDate(2024, 3, 14)), 153, "153", QColor(0, 205, 0));
    c.AddEntry(momentOf(QDate(2024, 3, 14), QTime(3, 0, 1)), 2, "2", QColor(0, 205, 0));
    EXPECT_EQ(c.tipAt(1).kind, StripChartModel::TipKind::BaseTitle);   // not painted yet: no pitch
    paintOnce(c);
    EXPECT_EQ(c.barWidth, 377);
    EXPECT_EQ(c.tipAt(10).title, kSolarDataTitle + " " + shortDate(2024, 3, 14) + "  153");
    EXPECT_EQ(c.tipAt(400).title, kSolarDataTitle + " " + shortDate(2024, 3, 14) + "  0300Z  2");
    EXPECT_EQ(c.tipAt(754).title, kSolarDataTitle);

    // A new init empties the chart; the tip then finds nothing until the next paint.
    c.init("Solar Flux", 100);
    EXPECT_EQ(c.tipAt(10).title, kSolarDataTitle);
    EXPECT_EQ(momentDateTime(momentOf(QDate(2024, 3, 14), QTime(21, 0, 1))).time(), QTime(21, 0, 1));
}

TEST(BulletinCycleTest, FetchesOneAfterAnotherAndKeepsGoodText)
{
    BulletinCycle cycle;
    for (int i = 0; i < 3; ++i)
        cycle.AddURL(QStringLiteral("Title %1").arg(i), QStringLiteral("http://127.0.0.1/%1").arg(i));
    auto ok = [](const QByteArray& body) { return FetchResult{0, 200, {}, body}; };

    BulletinCycle::Step s = cycle.advance({});
    EXPECT_EQ(s.ended, -1);
    EXPECT_EQ(s.startUrl, "http://127.0.0.1/0");
    s = cycle.advance(ok("zero\r\n"));
    EXPECT_TRUE(s.replaced);
    EXPECT_TRUE(s.selectFirst);
    EXPECT_EQ(cycle.Text[0], "zero\r\n");
    EXPECT_EQ(s.startUrl, "http://127.0.0.1/1");
    s = cycle.advance(ok("one"));
    EXPECT_FALSE(s.selectFirst);
    s = cycle.advance(ok("two"));
    EXPECT_TRUE(s.cycleOver);
    EXPECT_TRUE(s.startUrl.isEmpty());
    EXPECT_TRUE(cycle.over());
    EXPECT_TRUE(cycle.failedTitles().isEmpty());
    EXPECT_TRUE(cycle.advance(ok("late")).startUrl.isEmpty());   // over: nothing more

    // Second cycle: failures keep the earlier text and are named.
    cycle.restart();
    cycle.advance({});
    s = cycle.advance({7, 0, "Couldn't connect to server", {}});
    EXPECT_FALSE(s.replaced);
    EXPECT_EQ(s.problem, "Couldn't connect to server");
    EXPECT_TRUE(s.selectFirst);
    s = cycle.advance({0, 404, {}, "<html>Not Found</html>"});
    EXPECT_EQ(s.problem, "the server answered with status 404");
    s = cycle.advance(ok({}));
    EXPECT_EQ(s.problem, "the server sent an empty reply");
    EXPECT_EQ(cycle.Text, (std::vector<QByteArray>{"zero\r\n", "one", "two"}));
    EXPECT_EQ(cycle.failedTitles(), (QStringList{"Title 0", "Title 1", "Title 2"}));

    // A restart while product 1 runs: its text is dropped and product 0 comes next.
    cycle.restart();
    cycle.advance({});
    cycle.advance(ok("zero again"));
    cycle.restart();
    s = cycle.advance(ok("dropped"));
    EXPECT_EQ(s.ended, -1);
    EXPECT_EQ(s.startUrl, "http://127.0.0.1/0");
    EXPECT_EQ(cycle.Text[1], "one");

    EXPECT_EQ(kBulletinProducts[0].urlIndex, 9);
    EXPECT_STREQ(kBulletinProducts[17].title, "3-Day Forecast");
}

TEST(AlertsProduct, FixtureRows)
{
    const auto rows = ParseAlertsData(fixture("alerts.json"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);   // the alert without a code line gives no row
    const AlertRow& r = (*rows)[0];
    EXPECT_EQ(r.productId, "K04A");
    EXPECT_EQ(r.code, "ALTK04");
    EXPECT_EQ(r.issueTime, "2024 Mar 14 0301 UTC");
    EXPECT_EQ(r.headline, "ALERT: Geomagnetic K-index of 4");
    EXPECT_EQ(r.lines[9], "NOAA Scale: \"G1\" \\ minor, see www.example.org/noaa-scales");
    EXPECT_EQ(r.lines.size(), 11);   // the empty line after the last CR LF too
    EXPECT_EQ((*rows)[1].code, "ALTEF3");
    EXPECT_EQ((*rows)[2].headline, "WATCH: Geomagnetic Storm Category G1 Predicted");
    EXPECT_EQ(messageText({"a", "", "b"}), "a\n\nb\n");
}

TEST(AlertsProduct, RealProductMixesLineEnds)
{
    // Bodies of 2026 mix CR LF with bare LF: each ends a line.
    const auto rows = ParseAlertsData(realProduct("alerts.2026-08-01.json"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 118u);
    const AlertRow& r = (*rows)[0];
    EXPECT_EQ(r.productId, "P11W");
    EXPECT_EQ(r.code, "WARPX1");
    EXPECT_EQ(r.issueTime, "2026 Jul 31 2154 UTC");
    EXPECT_EQ(r.headline, "EXTENDED WARNING: Proton 10MeV Integral Flux above 10pfu expected");
    EXPECT_EQ(r.lines, (QStringList{"Space Weather Message Code: WARPX1", "Serial Number: 630",
                                    "Issue Time: 2026 Jul 31 2154 UTC", "",
                                    "EXTENDED WARNING: Proton 10MeV Integral Flux above 10pfu expected",
                                    "Extension to Serial Number: 629", "Valid From: 2026 Jul 31 1335 UTC",
                                    "Now Valid Until: 2026 Aug 01 1200 UTC", "Warning Condition: Persistence", "", "",
                                    "NOAA Scale: S1 - Minor"}));
    for (const AlertRow& row : *rows)
        for (const QString& v : {row.productId, row.code, row.issueTime, row.headline})
            EXPECT_FALSE(v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))) << v.toStdString();
    // A bare CR ends a line too.
    const auto cr = ParseFields(QJsonObject{{"product_id", "K05A"},
                                            {"message", "Space Weather Message Code: ALTK05\rIssue Time: T1\r\rHEAD"}});
    ASSERT_TRUE(cr);
    EXPECT_EQ(cr->headline, "HEAD");
}

TEST(AlertsProduct, RowsNeedAllFourValues)
{
    struct Case { const char* what; const char* id; QStringList lines; const char* headline; };
    const QString code = "Space Weather Message Code: ALTK05";
    const Case cases[] = {
        {"complete", "K05A", {code, "Issue Time: T1", "", "HEAD"}, "HEAD"},
        {"no product id", "", {code, "Issue Time: T1", "", "HEAD"}, nullptr},
        {"no code", "K05A", {"Issue Time: T1", "", "HEAD"}, nullptr},
        {"no issue time", "K05A", {code, "", "HEAD"}, nullptr},
        {"issue time last", "K05A", {code, "Issue Time: T1"}, nullptr},
        {"issue time last but one", "K05A", {code, "Issue Time: T1", ""}, nullptr},
        {"empty line two below", "K05A", {code, "Issue Time: T1", "x", "", "y"}, nullptr},
        {"the later issue time wins", "K05A", {code, "Issue Time: T1", "", "OLD", "Issue Time: T2", "", "NEW"}, "NEW"},
    };
    for (const Case& c : cases) {
        QJsonObject o{{"product_id", c.id}, {"message", c.lines.join("\r\n")}};
        const auto row = ParseFields(o);
        if (!c.headline) {
            EXPECT_FALSE(row) << c.what;
            continue;
        }
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->headline, QString::fromLatin1(c.headline)) << c.what;
    }
    // A message value that is not a string counts as empty.
    EXPECT_FALSE(ParseFields(QJsonObject{{"product_id", "K05A"}, {"message", 5}}));

    EXPECT_FALSE(ParseAlertsData(""));
    EXPECT_FALSE(ParseAlertsData("<html>502 Bad Gateway</html>"));
    EXPECT_FALSE(ParseAlertsData("{\"product_id\": \"K05A\"}"));
    EXPECT_FALSE(ParseAlertsData("[{\"product_id\": \"K05A\", \"mess"));   // cut off
    ASSERT_TRUE(ParseAlertsData("[]"));
    EXPECT_TRUE(ParseAlertsData("[]")->empty());
    EXPECT_TRUE(ParseAlertsData("[1, \"x\", null]")->empty());
}
