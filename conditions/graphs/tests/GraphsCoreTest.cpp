#include "conditions/graphs/core/OrderedJson.h"
#include "conditions/graphs/core/SpaceCharts.h"
#include "tests/kit/TestServers.h"

#include <QFile>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace qm::graphs;
using qm::chart::chartTime;

namespace {

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_GRAPHS_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray xrayRecords(int n, bool lastWithoutEnergy = false)
{
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ',';
        const bool bare = lastWithoutEnergy && i == n - 1;
        out += QStringLiteral("{\"time_tag\":\"2024-01-15T%1:%2:00Z\",\"flux\":%3%4}")
                   .arg(i / 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(1e-6 * (1 + i % 7))
                   .arg(bare ? QString() : QStringLiteral(",\"energy\":\"0.1-0.8nm\""))
                   .toUtf8();
    }
    return out + "]";
}

} // namespace

// ---------------------------------------------------------------- X-ray

TEST(XrayTime, TagsToChartTimes)
{
    const double t = chartTime(2024, 1, 15, 12, 34, 0);
    struct Case {
        const char* tag;
        double expected;
    } cases[] = {
        {"2024-01-15T12:34:00Z", t},
        {"2024-01-15T12:34:00.999Z", t},          // the fraction is dropped
        {"2024-01-15T12:34:00", t},
        {"2024-01-15 12:34:00", 0},               // no "T"
        {"2024-01-15T12:34", 0},                  // two time fields
        {"2024-01T12:34:00", 0},                  // two date fields
        {"2024-01-15T12:34:00T", 0},              // three parts
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TimeStampFromString(QString::fromLatin1(c.tag)), c.expected) << c.tag;
}

TEST(XrayRead, BothBandsWithoutTheZeroFluxRecordWhoseTimeIsInTheTitle)
{
    GoesXrayClass data;
    QDateTime last;
    ASSERT_EQ(readXrayProduct(fixture("xrays-6-hour.json"), data, last), XrayRead::Complete);
    EXPECT_EQ(data.longWatts, (std::vector<double>{3.4e-6, 4.1e-6}));
    EXPECT_EQ(data.shortWatts, (std::vector<double>{1.2e-7, 2.5e-7, 3.0e-7}));
    ASSERT_EQ(data.shortTimestamp.size(), 3u);
    // ":00.999Z" and ":00Z" give one chart time.
    EXPECT_EQ(data.shortTimestamp[1], data.longTimestamp[1]);
    EXPECT_EQ(last, QDateTime(QDate(2024, 1, 15), QTime(12, 34), Qt::UTC));
    EXPECT_EQ(xrayTitle(last, QLocale(QStringLiteral("en_US"))), QStringLiteral("GOES X-Ray Flux 1/15/24 1234 UTC"));
}

TEST(XrayRead, TagWithoutTGivesTimeZeroAndYearOne)
{
    GoesXrayClass data;
    QDateTime last;
    ASSERT_EQ(readXrayProduct(fixture("xrays-no-t.json"), data, last), XrayRead::Complete);
    ASSERT_EQ(data.longTimestamp.size(), 2u);
    EXPECT_EQ(data.longTimestamp[1], 0);
    EXPECT_EQ(last.date(), QDate(1, 1, 1));
    EXPECT_EQ(last.time(), QTime(0, 0));
}

TEST(XrayRead, FailuresKeepOrStopAsTheyShould)
{
    const QDateTime before(QDate(2020, 2, 2), QTime(2, 2), Qt::UTC);
    GoesXrayClass data;
    data.longWatts = {1e-6};
    data.longTimestamp = {5};
    for (const char* body : {"<html><body>Not here</body></html>", "", "{\"a\":1}", "[1,"}) {
        QDateTime last = before;
        EXPECT_EQ(readXrayProduct(body, data, last), XrayRead::NotRead) << body;
        EXPECT_EQ(data.longWatts.size(), 1u);
        EXPECT_EQ(last, before);
    }
    // "[]" empties both series and keeps the time.
    QDateTime last = before;
    EXPECT_EQ(readXrayProduct("[]", data, last), XrayRead::Complete);
    EXPECT_TRUE(data.longWatts.empty());
    EXPECT_EQ(last, before);

    // A 51st element without "energy" stops the pass after 50.
    EXPECT_EQ(readXrayProduct(xrayRecords(51, true), data, last), XrayRead::Stopped);
    EXPECT_EQ(data.longWatts.size(), 50u);
    EXPECT_EQ(last, QDateTime(QDate(2024, 1, 15), QTime(0, 49), Qt::UTC));
}

TEST(XrayChart, LayoutAndClassLetters)
{
    GoesXrayClass data;
    QDateTime last;
    readXrayProduct(fixture("xrays-6-hour.json"), data, last);
    const qm::chart::XYChart c = xrayChart(data, xrayTitle(last), QSize(800, 500));
    EXPECT_EQ(c.plotArea, QRect(60, 30, 680, 430));
    const QImage img = c.render();
    ASSERT_EQ(img.size(), QSize(800, 500));
    const QRgb border = qRgb(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(img.pixel(60, 30) & 0xFFFFFF, border & 0xFFFFFF);
    EXPECT_EQ(img.pixel(739, 459) & 0xFFFFFF, border & 0xFFFFFF);
    EXPECT_EQ(img.pixel(400, 459) & 0xFFFFFF, border & 0xFFFFFF);
    EXPECT_NE(img.pixel(740, 460) & 0xFFFFFF, border & 0xFFFFFF);

    // The class letters stand at the decades 1e-8 .. 1e-4, in the bold italic serif.
    const qm::chart::AxisLayout y = c.yLayout();
    std::map<double, QString> labels;
    for (const auto& t : y.ticks)
        labels[t.value] = t.label;
    EXPECT_EQ(labels[1e-8], "A");
    EXPECT_EQ(labels[1e-7], "B");
    EXPECT_EQ(labels[1e-6], "C");
    EXPECT_EQ(labels[1e-5], "M");
    EXPECT_EQ(labels[1e-4], "X");
    EXPECT_EQ(labels[1e-3].trimmed(), "");
    ASSERT_TRUE(c.yAxis.labelFont.has_value());
    const QFontInfo info(*c.yAxis.labelFont);
    EXPECT_EQ(info.family(), "DejaVu Serif");
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(info.italic());
    // Ink left of the plot at each lettered decade, none at the blank ones.
    auto inkNear = [&](double v) {
        const int row = int(std::round(c.toPixel(0, v).y()));
        int dark = 0;
        for (int x = 30; x < 54; ++x)   // left of the tick marks
            for (int dy = -6; dy <= 6; ++dy)
                if (qGray(img.pixel(x, row + dy)) < 128)
                    ++dark;
        return dark;
    };
    for (double v : {1e-8, 1e-7, 1e-6, 1e-5, 1e-4})
        EXPECT_GT(inkNear(v), 10) << v;
    EXPECT_EQ(inkNear(1e-3), 0);
}

// ---------------------------------------------------------------- K index

TEST(KIndexRead, RecordsByKeyInMemberOrder)
{
    const std::vector<KSample> b = readKIndexProduct(fixture("boulder-3.json"));
    ASSERT_EQ(b.size(), 3u);   // the record without a time is skipped
    EXPECT_EQ(b[0].value, 2);
    EXPECT_EQ(b[1].value, 3);  // value before time_tag
    EXPECT_EQ(b[2].value, 1);
    EXPECT_EQ(b[1].time, chartTime(2024, 1, 15, 12, 1, 0));
    EXPECT_EQ(kIndexTitle(1, b.back().stamp), "Boulder K Index - Updated 2024-01-15 12:02:00");

    const std::vector<KSample> p = readKIndexProduct(fixture("planetary-3.json"));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].value, 2.33);
    EXPECT_DOUBLE_EQ(p[1].value, 3);
    EXPECT_DOUBLE_EQ(p[2].value, 3.667);   // estimated_kp after k_index wins
}

TEST(KIndexRead, PrettyPrintedGivesTheSameSamples)
{
    for (auto [compact, pretty] : {std::pair{"boulder-3.json", "boulder-3-pretty.json"},
                                   std::pair{"planetary-3.json", "planetary-3-pretty.json"}}) {
        const auto a = readKIndexProduct(fixture(compact));
        const auto b = readKIndexProduct(fixture(pretty));
        ASSERT_EQ(a.size(), b.size()) << pretty;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].time, b[i].time);
            EXPECT_DOUBLE_EQ(a[i].value, b[i].value);
        }
    }
}

TEST(KIndexRead, LaterMemberWinsAndOddRecords)
{
    struct Case {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {R"([{"time_tag":"2024-01-15T12:00:00","estimated_kp":2,"k_index":5}])", {5}},
        {R"([{"time_tag":"2024-01-15T12:00:00","k_index":5,"estimated_kp":2}])", {2}},
        {R"([{"time_tag":"2024-01-15T12:00:00"}])", {0}},          // no value plots at 0
        {R"([{"time_tag":"2024-01-15T11:00:00","time_tag":"2024-01-15T12:00:00","k_index":1}])", {1}},
        {R"([{"k_index":"4"}, 7, {"time_tag":"2024-01-15T12:00:00","k_index":"4"}])", {4}},
        {R"([{"time_tag":"junk","k_index":1}])", {}},
        {"", {}},
        {"[]", {}},
        {"<html>Service unavailable</html>", {}},
    };
    for (const Case& c : cases) {
        const auto s = readKIndexProduct(c.text);
        std::vector<double> values;
        for (const auto& k : s)
            values.push_back(k.value);
        EXPECT_EQ(values, c.values) << c.text;
    }
    const auto dup = readKIndexProduct(R"([{"time_tag":"2024-01-15T11:00:00","time_tag":"2024-01-15T12:00:00"}])");
    ASSERT_EQ(dup.size(), 1u);
    EXPECT_EQ(dup[0].stamp.time(), QTime(12, 0));
}

TEST(OrderedJson, KeepsMemberOrderAndNestedValues)
{
    const auto r = orderedArrayOfObjects(R"([{"b":1,"a":{"x":[1,"]}"]},"c":"q\"uote"},{}])");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 2u);
    const JsonMembers& m = (*r)[0];
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].first, "b");
    EXPECT_EQ(m[1].first, "a");
    EXPECT_TRUE(m[1].second.isObject());
    EXPECT_EQ(m[2].second.toString(), "q\"uote");
    EXPECT_TRUE((*r)[1].empty());
    EXPECT_FALSE(orderedArrayOfObjects("{\"a\":1}"));
}

TEST(KIndexChart, NeedsTwoSamplesAndHasTheFixedScale)
{
    EXPECT_FALSE(kIndexChart(1, {1}, {2}, "t", QSize(800, 500)));
    const auto c = kIndexChart(1, {0, 3600, 7200}, {1, 2, 3}, "Boulder K Index - Updated x", QSize(762, 506));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->plotArea, QRect(60, 30, 662, 436));
    const auto y = c->yLayout();
    EXPECT_EQ(y.lo, 0);
    EXPECT_EQ(y.hi, 10);
    EXPECT_EQ(y.ticks.size(), 11u);
    EXPECT_EQ(c->yAxis.title, "Boulder K Index");
    EXPECT_EQ(c->xAxis.labelFormat(3600), "01:00");
}

// ---------------------------------------------------------------- 10.7 cm flux

TEST(JulianDay, AgreesWithPythonDatetime)
{
    // Expected values from Python: datetime(2000,1,1,12) + timedelta(days=jd - 2451545),
    // rounded to the nearest hour.
    struct Case {
        double jd;
        int y, m, d, h;
    } cases[] = {
        {2460325.0, 2024, 1, 15, 12},  {2460325.25, 2024, 1, 15, 18}, {2460325.479, 2024, 1, 15, 23},
        {2460325.5, 2024, 1, 16, 0},   {2460325.75, 2024, 1, 16, 6},  {2460325.9999, 2024, 1, 16, 12},
        {2460325.4999, 2024, 1, 16, 0}, {2451604.75, 2000, 3, 1, 6},  {2453005.5, 2004, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(JulianToDate(c.jd), chartTime(c.y, c.m, c.d, c.h, 0, 0)) << std::fixed << c.jd;
    const JulianDate j = julianToCalendar(2460325.4999);
    EXPECT_EQ(j.day, 15);
    EXPECT_EQ(j.hour, 24);   // rounded up into the next day
}

TEST(SolarFluxPage, KeepsEachDaysLowestReading)
{
    const SolarFluxPage p = readSolarFluxPage(fixture("flux-2024.html"));
    EXPECT_EQ(p.solarFlux, (std::vector<double>{148.7, 148.7, 142.5, 70.5}));
    ASSERT_EQ(p.timestamps.size(), 4u);
    EXPECT_EQ(p.timestamps[0], chartTime(2024, 1, 14, 20, 0, 0));   // 148.7 at its own time
    EXPECT_EQ(p.timestamps[1], chartTime(2024, 1, 15, 18, 0, 0));   // of equal readings the first
    EXPECT_EQ(p.timestamps[2], chartTime(2024, 1, 16, 6, 0, 0));    // fraction .75: 06:00, same day
    EXPECT_EQ(p.timestamps[3], chartTime(2024, 1, 17, 0, 0, 0));    // 23:30 joins the next day
    EXPECT_EQ(p.lastLabel, "1700");
    EXPECT_EQ(p.lastFlux, 71);
    EXPECT_EQ(solarFluxTitle(p), "Solar Flux Latest Penticton Reading: 1700 UTC : 71");

    const SolarFluxPage none = readSolarFluxPage(fixture("flux-empty.html"));
    EXPECT_TRUE(none.timestamps.empty());
    EXPECT_EQ(solarFluxTitle(none), "Solar Flux Latest Penticton Reading:  UTC : 0");
    EXPECT_FALSE(solarFluxChart(none.timestamps, none.solarFlux, 2024, QSize(800, 500)));
}

TEST(SolarFluxPage, CellsAreReadByPosition)
{
    // No '>' on the line: the cell starts at the line's start; no '<' in 11 bytes: all 11.
    const QByteArray page = "x 'fluxdate' id='row1'\n"
                            "12345678901234\n"
                            "<td>  2460325.250</td>\n"
                            "a\nb\n"
                            "<td>abc</td>\n";
    const SolarFluxPage p = readSolarFluxPage(page);
    EXPECT_EQ(p.lastLabel, "12345678901");
    ASSERT_EQ(p.solarFlux.size(), 1u);
    EXPECT_EQ(p.solarFlux[0], 0);   // no number gives 0
    EXPECT_EQ(p.timestamps[0], chartTime(2024, 1, 15, 17, 0, 0));   // "  2460325.2": the window cuts it
}

TEST(SolarFluxChart, YearsWrapAndLayout)
{
    EXPECT_EQ(stepYear(2005, 2026, false), 2026);
    EXPECT_EQ(stepYear(2026, 2026, true), 2005);
    EXPECT_EQ(stepYear(2010, 2026, false), 2009);
    EXPECT_EQ(stepYear(2010, 2026, true), 2011);
    const SolarFluxPage p = readSolarFluxPage(fixture("flux-2024.html"));
    const auto c = solarFluxChart(p.timestamps, p.solarFlux, 2024, QSize(800, 500));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->plotArea, QRect(60, 30, 680, 430));
    EXPECT_EQ(c->title, "Solar Flux 2024");
    const auto y = c->yLayout();
    EXPECT_GT(y.lo, 0);   // no pull to zero
}

TEST(SolarFluxUrl, ArchiveHostIsASetting)
{
    qm::test::TestRoot root;
    root.writeServices({{"solar-flux-archive", "http://127.0.0.1:9/"}});
    EXPECT_EQ(solarFluxUrl(2005), "http://127.0.0.1:9/solarflux/sx-5-flux-en.php?year=2005");
}

TEST(KIndexChart, PictureIsDrawnAgainOnlyWhenSomethingChanged)
{
    KIndexPicture cache;
    std::vector<double> t{0, 3600}, v{1, 2};
    const qint64 first = cache.update(1, t, v, "a", QSize(300, 200)).cacheKey();
    EXPECT_EQ(cache.update(1, t, v, "a", QSize(300, 200)).cacheKey(), first);
    EXPECT_NE(cache.update(1, t, v, "a", QSize(301, 200)).cacheKey(), first);
    const qint64 second = cache.picture().cacheKey();
    EXPECT_NE(cache.update(1, t, v, "b", QSize(301, 200)).cacheKey(), second);
    const qint64 third = cache.picture().cacheKey();
    cache.samplesChanged();
    EXPECT_NE(cache.update(1, t, v, "b", QSize(301, 200)).cacheKey(), third);
    EXPECT_TRUE(cache.update(1, {0}, {1}, "b", QSize(301, 200)).isNull());
}

TEST(OrderedJson, AcceptsWhatJsonAllowsAndNothingElse)
{
    const char* good[] = {
        "[]", " [ ] \n", "[1, -0.5e+3, true, false, null, \"a\\u00e9\\n\", [], {}]",
        "[{\"k\\u0065y\":\"v\"}]", "[{\"a\":{\"b\":[{\"c\":\"}\"}]}}]", "[0]", "[-0]", "[1E9]",
    };
    for (const char* t : good)
        EXPECT_TRUE(orderedArrayOfObjects(t)) << t;
    const char* bad[] = {
        "", "{}", "1", "[1,]", "[,1]", "[01]", "[1.]", "[.5]", "[+1]", "[1e]", "[\"a\\x\"]", "[\"a\nb\"]",
        "[\"open]", "[1] x", "[{\"a\" 1}]", "[{\"a\":1,}]", "[{1:2}]", "[tru]", "[nul]", "[1]]",
        "<html><body>Not JSON</body></html>", "[\"\\u12G4\"]",
    };
    for (const char* t : bad)
        EXPECT_FALSE(orderedArrayOfObjects(t)) << t;
    const auto r = orderedArrayOfObjects("[{\"k\\u0065y\":\"caf\\u00e9\"}]");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0][0].first, "key");
    EXPECT_EQ((*r)[0][0].second.toString(), QString::fromUtf8("caf\xc3\xa9"));
    // A deep nest is refused rather than run the stack out.
    EXPECT_FALSE(orderedArrayOfObjects(QByteArray(100000, '[') + QByteArray(100000, ']')));
}

TEST(ChartTimeAxes, TicksNeverFinerThanTheirLabels)
{
    GoesXrayClass data;
    QDateTime last;
    readXrayProduct(fixture("xrays-6-hour.json"), data, last);   // two minutes of records
    const auto x = xrayChart(data, "t", QSize(800, 500)).xLayout();
    QStringList labels;
    for (const auto& t : x.ticks)
        labels << t.label;
    EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(" | ").toStdString();
    const SolarFluxPage p = readSolarFluxPage(fixture("flux-2024.html"));
    const auto f = solarFluxChart(p.timestamps, p.solarFlux, 2024, QSize(1600, 500))->xLayout();
    labels.clear();
    for (const auto& t : f.ticks)
        labels << t.label;
    EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(" | ").toStdString();
}
