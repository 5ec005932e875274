#include "conditions/current/core/Feeds.h"
#include "conditions/current/core/UpdateStatus.h"
#include "conditions/current/tests/Fixtures.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qm::conditions;

namespace {

// A line of an ACE list: the date and time, then each text placed so that
// it starts at its column (from 1).
QString aceLine(std::initializer_list<std::pair<int, const char*>> parts)
{
    QString s = QStringLiteral("2026 03 13  1200   61112  43200");
    for (const auto& [col, text] : parts) {
        const QString t = QString::fromLatin1(text);
        s = s.leftJustified(col - 1 + t.size(), QLatin1Char(' '));
        s.replace(col - 1, t.size(), t);
    }
    return s;
}

QByteArray lines(const QStringList& l) { return l.join(QLatin1Char('\n')).toLatin1(); }

// The lines a bulletin needs to be taken at all, with what a case adds.
QByteArray bulletin(const char* extra)
{
    return QByteArray("Solar flux 140 and estimated planetary A-index 7.\n"
                      "The estimated planetary K-index at 0900 UTC on 2 May was 1.67.\n"
                      "Space weather for the past 24 hours has been minor.\n")
           + extra;
}

} // namespace

// ---------------------------------------------------------------- bulletin

TEST(StringAfterBlurb, TakesTheWordAfterOneSkippedCharacter)
{
    struct Case {
        const char* text;
        const char* blurb;
        const char* value;
    } cases[] = {
        {"SOLAR FLUX 152 AND", "FLUX", "152"},
        {"FLUX 152", "FLUX", "152"},               // value runs to the end
        {"FLUX\n152 AND", "FLUX", "152"},          // the skipped character may be a line break
        {"FLUX 152\nAND MORE", "FLUX", "152\nAND"}, // a line break does not end the value
        {"FLUX  152", "FLUX", ""},                 // two blanks
        {"FLUX", "FLUX", ""},                      // blurb at the very end
        {"FLUX ", "FLUX", ""},
        {"INFLUX 7 FLUX 9", "FLUX", "7"},          // first match, also inside a word
        {"NOTHING HERE", "FLUX", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringAfterBlurb(QString::fromLatin1(c.text), QString::fromLatin1(c.blurb)), QString::fromLatin1(c.value))
            << c.text;
}

TEST(WWVBulletin, FixtureGivesEveryLabel)
{
    const std::optional<WWVBulletin> b = parseWWV(fixture("wwv.txt"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->flux, "152");
    EXPECT_EQ(b->aIndex, "18");
    EXPECT_EQ(b->kIndexTime, "1200");
    EXPECT_EQ(b->kIndex, "4.33");
    EXPECT_EQ(b->spaceWeather, "MODERATE");
    EXPECT_EQ(b->spaceWeatherF, "SEVERE");
    EXPECT_EQ(b->geoStorms, "G2");
    EXPECT_EQ(b->geoStormsF, "G4");
    // Stated only after "expected": a forecast, not a storm of the past day.
    EXPECT_EQ(b->solarStorms, "None");
    EXPECT_EQ(b->solarStormsF, "S1");
    EXPECT_EQ(b->radioBlackouts, "R1");
    EXPECT_EQ(b->radioBlackoutsF, "R3");
}

TEST(WWVBulletin, WordingCases)
{
    {   // lower case is read the same and shown in upper case; "2." gives 2.00
        auto b = parseWWV("solar flux 152 and estimated planetary a-index 8.\n"
                          "the estimated planetary k-index at 1200 utc on 13 march was 2.\n"
                          "space weather for the past 24 hours has been moderate.\n"
                          "space weather for the next 24 hours is expected to be minor.\n");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->flux, "152");
        EXPECT_EQ(b->aIndex, "8");
        EXPECT_EQ(b->kIndex, "2.00");
        EXPECT_EQ(b->spaceWeather, "MODERATE");
        EXPECT_EQ(b->spaceWeatherF, "MINOR");
    }
    {   // two blanks after a blurb: empty value
        auto b = parseWWV("Solar flux 140 and estimated planetary A-index  7.\n"
                          "The estimated planetary K-index at  0900 UTC on 2 May was  1.\n"
                          "Space weather for the past 24 hours has been  minor.\n");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->aIndex, "");
        EXPECT_EQ(b->kIndexTime, "");
        EXPECT_EQ(b->kIndex, "0.00");
        EXPECT_EQ(b->spaceWeather, "None");
    }
    {   // a flux followed by a line break runs into the next word
        auto b = parseWWV("Solar flux 152\nand estimated planetary A-index 8.\n"
                          "The estimated planetary K-index at 1200 UTC was 3.\n"
                          "Space weather for the past 24 hours has been minor.\n");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->flux, "152\nAND");
    }
    {   // "was" inside an earlier word takes the K value from there
        auto b = parseWWV("Issued in Washington\nSolar flux 152 and estimated planetary A-index 8.\n"
                          "The estimated planetary K-index at 1200 UTC was 3.\n"
                          "Space weather for the past 24 hours has been minor.\n");
        ASSERT_TRUE(b);
        EXPECT_EQ(b->kIndex, "0.00");
    }
    {   // no forecast: the next-24-hours column is not taken from the past one
        auto b = parseWWV(bulletin("Geomagnetic storms reaching the G1 level occurred.\n"));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->hasPast);
        EXPECT_FALSE(b->hasForecast);
        EXPECT_EQ(b->geoStorms, "G1");
        EXPECT_EQ(b->geoStormsF, "");
        EXPECT_EQ(b->kIndex, "1.67");
    }
    {   // no storm sentences at all
        auto b = parseWWV(bulletin("Space weather for the next 24 hours is expected to be minor.\n"));
        ASSERT_TRUE(b);
        for (const QString& v : {b->geoStorms, b->geoStormsF, b->solarStorms, b->solarStormsF, b->radioBlackouts,
                                 b->radioBlackoutsF})
            EXPECT_EQ(v, "None");
    }
}

TEST(WWVBulletin, UnusableBodiesGiveNothing)
{
    const QByteArray bodies[] = {
        QByteArray(),
        QByteArray("<html><body><h1>404 Not Found</h1></body></html>"),
        fixture("wwv-truncated.txt"),
        // no number after the flux: nothing to push
        QByteArray("Solar flux  and estimated planetary A-index 7.\nThe estimated planetary K-index at 0900 UTC was 1.\n"
                   "Space weather for the past 24 hours has been minor.\n"),
        // no K sentence
        QByteArray("Solar flux 140 and estimated planetary A-index 7.\n"
                   "Space weather for the past 24 hours has been minor.\n"),
    };
    for (const QByteArray& body : bodies)
        EXPECT_FALSE(parseWWV(body)) << body.constData();
}

TEST(WWVBulletin, RealQuietDayBulletinKeepsItsIndices)
{
    // "No space weather storms were observed": no "has been" sentence.
    const std::optional<WWVBulletin> b = parseWWV(realProduct("wwv.2026-11-03.txt"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->flux, "100");
    EXPECT_EQ(b->aIndex, "5");
    EXPECT_EQ(b->kIndex, "1.67");
    EXPECT_EQ(b->kIndexTime, "2100");
    EXPECT_TRUE(b->hasPast);
    EXPECT_TRUE(b->hasForecast);
    for (const QString& v : {b->spaceWeather, b->geoStorms, b->solarStorms, b->radioBlackouts, b->spaceWeatherF,
                             b->geoStormsF, b->solarStormsF, b->radioBlackoutsF})
        EXPECT_EQ(v, "None");
}

TEST(WWVBulletin, RealBulletinForecastsNoneAfterStormsOfThePastDay)
{
    const std::optional<WWVBulletin> b = parseWWV(realProduct("wwv.2026-08-20.txt"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->flux, "126");
    EXPECT_EQ(b->aIndex, "20");
    EXPECT_EQ(b->kIndex, "2.67");
    EXPECT_EQ(b->kIndexTime, "0300");
    EXPECT_EQ(b->spaceWeather, "MINOR");
    EXPECT_EQ(b->geoStorms, "G1");
    EXPECT_EQ(b->solarStorms, "None");
    EXPECT_EQ(b->radioBlackouts, "R1");
    // "No space weather storms are predicted for the next 24 hours."
    ASSERT_TRUE(b->hasForecast);
    EXPECT_EQ(b->spaceWeatherF, "None");
    EXPECT_EQ(b->geoStormsF, "None");
    EXPECT_EQ(b->solarStormsF, "None");
    EXPECT_EQ(b->radioBlackoutsF, "None");
}

TEST(WWVBulletin, ForecastInEitherWording)
{
    struct Case {
        const char* text;   // what follows the indices
        const char* past[4];
        const char* next[4];   // space weather, G, S, R
    } cases[] = {
        {"Space weather for the past 24 hours has been moderate.\nGeomagnetic storms reaching the G2 level occurred.\n\n"
         "Space weather for the next 24 hours is predicted to be minor.\n"
         "Geomagnetic storms reaching the G1 level are expected.\n",
         {"MODERATE", "G2", "None", "None"}, {"MINOR", "G1", "None", "None"}},
        {"Space weather for the past 24 hours has been minor.\nRadio blackouts reaching the R1 level occurred.\n\n"
         "Space weather for the next 24 hours is predicted to be moderate.\n"
         "Radio blackouts reaching the R2 level are likely.\n",
         {"MINOR", "None", "None", "R1"}, {"MODERATE", "None", "None", "R2"}},
        {"No space weather storms were observed for the past 24 hours.\n\n"
         "Space weather for the next 24 hours is predicted to be minor.\n"
         "Geomagnetic storms reaching the G1 level are likely.\n"
         "Solar radiation storms reaching the S1 level are likely.\n",
         {"None", "None", "None", "None"}, {"MINOR", "G1", "S1", "None"}},
        // the older wording still reads
        {"Space weather for the past 24 hours has been minor.\n"
         "Space weather for the next 24 hours is expected to be strong.\n"
         "Radio blackouts reaching the R3 level are expected.\n",
         {"MINOR", "None", "None", "None"}, {"STRONG", "None", "None", "R3"}},
    };
    for (const Case& c : cases) {
        const auto b = parseWWV(QByteArray("Solar flux 140 and estimated planetary A-index 7.\n"
                                           "The estimated planetary K-index at 0900 UTC on 2 May was 1.67.\n\n")
                                + c.text);
        ASSERT_TRUE(b) << c.text;
        EXPECT_EQ((QStringList{b->spaceWeather, b->geoStorms, b->solarStorms, b->radioBlackouts}),
                  (QStringList{c.past[0], c.past[1], c.past[2], c.past[3]}))
            << c.text;
        EXPECT_EQ((QStringList{b->spaceWeatherF, b->geoStormsF, b->solarStormsF, b->radioBlackoutsF}),
                  (QStringList{c.next[0], c.next[1], c.next[2], c.next[3]}))
            << c.text;
    }
}

TEST(WWVBulletin, IndicesWithoutLevelsLeaveBothColumns)
{
    const auto b = parseWWV("Solar flux 140 and estimated planetary A-index 7.\n"
                            "The estimated planetary K-index at 0900 UTC was 1.\n");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->flux, "140");
    EXPECT_EQ(b->kIndex, "1.00");
    EXPECT_FALSE(b->hasPast);
    EXPECT_FALSE(b->hasForecast);
}

// ---------------------------------------------------------------- daily solar indices

TEST(DailySolarIndices, FieldsSplitAtRunsOfTheFirstSeparatorCharacter)
{
    EXPECT_EQ(myNthField(" a b", " ", 1), "");
    EXPECT_EQ(myNthField(" a b", " ", 2), "a");
    EXPECT_EQ(myNthField(" a b", " ", 3), "b");
    EXPECT_EQ(myNthField(" a b", " ", 4), "");
    EXPECT_EQ(myNthField("a    b", " ", 2), "b");
    EXPECT_EQ(myNthField("a b  ", " ", 3), "");
    EXPECT_EQ(myNthField("a b", " ", 0), "");
    EXPECT_EQ(myNthField("x,y,z", ",;", 2), "y");
    EXPECT_EQ(myNthField("a\tb c", " ", 1), "a\tb");
}

TEST(DailySolarIndices, LastDataLineWithANumberWins)
{
    EXPECT_EQ(lastSunspotNumber(fixture("daily-solar-indices.txt")), 142);
    struct Case {
        QByteArray body;
        std::optional<int64_t> ssn;
    } cases[] = {
        {lines({"2026 03 10 148 120", "2026 03 11 150 -1"}), -1},   // missing mark on the last line
        {lines({"2026 03 10 148 120", "2026 03 11 150 0"}), 0},     // 0 is a real number
        {lines({"2026 03 10 148 120", "# 2026 03 11 150 99", " 2026 03 11 150 98", "", "x 1 2 3 4 97"}), 120},
        {"2026 03 10   148      77    640", 77},                     // padded columns, no line feed
        {"2026 03 10 148 12.7", 12},
        {lines({"2026 03 10 148 120", "2026 03 11 150"}), 120},     // last line cut before its number
        {fixture("daily-solar-indices-truncated.txt"), std::nullopt},
        {"<html>Not Found</html>", std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastSunspotNumber(c.body), c.ssn) << c.body.constData();
}

TEST(DailySolarIndices, NegativeNumberShowsUnavailable)
{
    EXPECT_EQ(sunspotDisplay(-1).currentSSN, 0);
    EXPECT_EQ(sunspotDisplay(-1).text, "Unavailable");
    EXPECT_EQ(sunspotDisplay(0).text, "0");
    EXPECT_EQ(sunspotDisplay(142).currentSSN, 142);
    EXPECT_EQ(sunspotDisplay(142).text, "142");
}

// ---------------------------------------------------------------- ACE

TEST(AceSolarWind, NewestGoodRecord)
{
    // The written list runs newest first.
    const std::optional<SolarWind> w = newestSolarWind(fixture("ace-swepam.txt"));
    ASSERT_TRUE(w);
    EXPECT_EQ(solarWindLine(*w), "Solar wind: 389.3 km/s  Density: 4.4 p/cc  Temperature: 113000 K");

    auto at = [](const char* time, const char* status, const char* density, const char* speed, const char* temp) {
        QString l = aceLine({{37, status}, {42, density}, {53, speed}, {64, temp}});
        return l.replace(QLatin1String("1200"), QLatin1String(time));
    };
    const QString older = at("1200", "0", "     5.0", "   400.0", "  1.5e+05");
    const QString newer = at("1201", "0", "     6.0", "   410.0", "  1.6e+05");
    const QString bad = at("1202", "9", " -9999.9", " -9999.9", " -1.00e+05");
    EXPECT_EQ(newestSolarWind(lines({"# heading", older, newer}))->speed, 410);
    EXPECT_EQ(newestSolarWind(lines({newer, older}))->speed, 410);
    EXPECT_EQ(newestSolarWind(lines({older, newer, bad}))->speed, 410);   // a bad newest record is passed over
    // Status 0 with the service's missing marks is no good record either.
    EXPECT_EQ(newestSolarWind(lines({older, at("1203", "0", " -9999.9", "   420.0", "  1.6e+05")}))->speed, 400);
    EXPECT_EQ(newestSolarWind(lines({older, at("1203", "0", "     6.0", " -9999.9", "  1.6e+05")}))->speed, 400);
    EXPECT_EQ(newestSolarWind(lines({older, at("1203", "0", "     6.0", "   420.0", " -1.00e+05")}))->speed, 400);
    EXPECT_EQ(newestSolarWind(lines({newer.left(36), older}))->speed, 400);   // ends before the status
    EXPECT_FALSE(newestSolarWind(lines({bad, bad})));
    EXPECT_FALSE(newestSolarWind(fixture("ace-swepam-truncated.txt")));
    EXPECT_FALSE(newestSolarWind("<html>404</html>"));
}

TEST(AceSolarWind, RealListGivesItsNewestMinute)
{
    // Oldest first, opening with status-9 rows; the last line is 2053 UT.
    const std::optional<SolarWind> w = newestSolarWind(realProduct("ace-swepam.2025-02-20.txt"));
    ASSERT_TRUE(w);
    EXPECT_EQ(solarWindLine(*w), "Solar wind: 420 km/s  Density: 0.5 p/cc  Temperature: 138000 K");
}

TEST(AceMagnetometer, RealListGivesItsNewestMinute)
{
    const MagResult r = readMagnetometer(realProduct("ace-magnetometer.2025-02-20.txt"));
    ASSERT_TRUE(r.lastGood);
    EXPECT_EQ(magFieldLine(*r.lastGood),
              "Magnetic Field  Bx: 1.9  By: -4.4  Bz: -0.6  Bt: 4.8 nT  Lat: -6.8  Long: 293.6 deg");
}

TEST(AceMagnetometer, LastGoodRecordWins)
{
    const MagResult r = readMagnetometer(fixture("ace-magnetometer.txt"));
    ASSERT_TRUE(r.usable);
    ASSERT_TRUE(r.lastGood);
    EXPECT_EQ(r.lastGood->bz, -12.4);
    EXPECT_EQ(magFieldLine(*r.lastGood),
              "Magnetic Field  Bx: -2.5  By: 5  Bz: -12.4  Bt: 13.9 nT  Lat: -62.7  Long: 116.6 deg");
}

TEST(AceMagnetometer, ByAndBzShareNoColumn)
{
    // By ends at column 56, Bz starts at 57.
    const QString line =
        aceLine({{37, " 0"}, {41, "    1.0"}, {50, "   -4.5"}, {57, "-13.2  "}, {66, "   14.1"}, {74, "  10.0"}, {81, "  20.0"}});
    const MagResult r = readMagnetometer(line.toLatin1());
    ASSERT_TRUE(r.lastGood);
    EXPECT_EQ(r.lastGood->by, -4.5);
    EXPECT_EQ(r.lastGood->bz, -13.2);
    EXPECT_EQ(r.lastGood->lon, 20.0);
}

TEST(AceMagnetometer, BodiesWithoutAGoodRecord)
{
    const QString bad =
        aceLine({{37, " 9"}, {41, " -999.9"}, {50, " -999.9"}, {57, " -999.9"}, {66, " -999.9"}, {74, "-999.9"}, {81, "-999.9"}});
    // Complete records that are all flagged bad: the feed says there is no data.
    const MagResult flagged = readMagnetometer(lines({bad, bad}));
    EXPECT_TRUE(flagged.usable);
    EXPECT_FALSE(flagged.lastGood);
    // Status 0 carrying the missing mark is no good record.
    const QString marked =
        aceLine({{37, " 0"}, {41, "    1.0"}, {50, "   -4.5"}, {57, " -999.9"}, {66, "   14.1"}, {74, "  10.0"}, {81, "  20.0"}});
    EXPECT_FALSE(readMagnetometer(lines({marked})).lastGood);
    // An error page, an empty body or cut-off records say nothing.
    for (const QByteArray& body : {QByteArray("<html>404</html>"), QByteArray(), fixture("ace-magnetometer-truncated.txt")})
        EXPECT_FALSE(readMagnetometer(body).usable) << body.constData();
}

// ---------------------------------------------------------------- latest flare

TEST(LatestFlare, FirstElementFillsTheFlareState)
{
    GoesXrayClass x;
    ASSERT_TRUE(readLatestFlare(fixture("xray-flares-latest.json"), x));
    EXPECT_EQ(x.currentClass, "M1.4");
    EXPECT_EQ(x.currentTime, "2026-03-13T12:05:00Z");
    EXPECT_EQ(x.beginClass, "C3.1");
    EXPECT_EQ(x.beginTime, "2026-03-13T11:40:00Z");
    EXPECT_EQ(x.maxClass, "M2.7");
    EXPECT_EQ(x.maxTime, "2026-03-13T11:52:00Z");
    EXPECT_EQ(x.endClass, "M1.0");
    EXPECT_EQ(x.endTime, "2026-03-13T12:01:00Z");
    EXPECT_TRUE(x.shortWatts.empty());
}

TEST(LatestFlare, MissingFlareMembersShowADash)
{
    GoesXrayClass x;
    ASSERT_TRUE(readLatestFlare(R"([{"time_tag":"t1","current_class":"C2.0","begin_class":"C1.0","begin_time":"t0",
                                     "max_class":null,"max_time":5}])",
                                x));
    EXPECT_EQ(x.currentClass, "C2.0");
    EXPECT_EQ(x.beginClass, "C1.0");
    EXPECT_EQ(x.maxClass, "-");
    EXPECT_EQ(x.maxTime, "-");
    EXPECT_EQ(x.endClass, "-");
    EXPECT_EQ(x.endTime, "-");
}

TEST(LatestFlare, UnreadableDocumentsChangeNothing)
{
    const QByteArray bodies[] = {
        "[]", R"({"time_tag":"t","current_class":"X1"})", "", "[{\"time_tag\":\"t\",\"current_cl",
        "[1, {\"time_tag\":\"t\",\"current_class\":\"X1\"}]", fixture("xray-flares-missing.json"),
        "<html>404</html>",
    };
    for (const QByteArray& body : bodies) {
        GoesXrayClass x;
        x.currentClass = QStringLiteral("B1.0");
        EXPECT_FALSE(readLatestFlare(body, x)) << body.constData();
        EXPECT_EQ(x.currentClass, "B1.0");
        EXPECT_EQ(x.beginClass, "");
    }
}

// ---------------------------------------------------------------- status line

TEST(UpdateStatusLine, NamesTheOldProductsAndFromWhenTheyAre)
{
    const QDateTime t0(QDate(2026, 3, 13), QTime(12, 5, 40), Qt::UTC);
    UpdateStatus s;
    EXPECT_EQ(s.text(t0), "");
    for (int f = 0; f < UpdateStatus::FeedCount; ++f)
        s.succeeded(UpdateStatus::Feed(f), t0);
    s.succeeded(UpdateStatus::MagneticField, t0.addSecs(60));
    EXPECT_EQ(s.text(t0), "");

    s.failed(UpdateStatus::Bulletin, QStringLiteral("status 404"));
    s.failed(UpdateStatus::XrayFlares, QStringLiteral("status 404"));
    s.failed(UpdateStatus::MagneticField, QStringLiteral("Couldn't connect to server"));
    EXPECT_EQ(s.text(t0.addSecs(600)),
              "Update failed (status 404; Couldn't connect to server): bulletin, X-ray flares shown as of 12:05 UTC; "
              "magnetic field shown as of 12:06 UTC.");
    EXPECT_TRUE(s.failing(UpdateStatus::Bulletin));
    EXPECT_EQ(s.lastGood(UpdateStatus::Bulletin), t0);   // a failure keeps the time of the last good one

    s.succeeded(UpdateStatus::Bulletin, t0.addSecs(900));
    s.succeeded(UpdateStatus::MagneticField, t0.addSecs(900));
    EXPECT_EQ(s.text(t0.addDays(1)), "Update failed (status 404): X-ray flares shown as of 2026-03-13 12:05 UTC.");
}
