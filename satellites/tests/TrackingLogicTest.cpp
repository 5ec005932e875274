// The tracking window's display-free work: list and status texts, the
// merged pass list, tuning, the distance message and the map geometry.
#include "satellites/core/TrackingLogic.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::sat;

namespace {

constexpr double kPiM = 3.14159265;
double rad(double deg) { return deg * kPiM / 180; }

std::shared_ptr<SatelliteClass> sat(const QString& name, int64_t id, double elDeg = -10, bool track = true)
{
    auto s = std::make_shared<SatelliteClass>();
    s->name = name;
    s->kepler = std::make_shared<KeplerClass>();
    s->kepler->noradID = id;
    s->kepler->Elevation = rad(elDeg);
    s->okToTrack = track;
    s->passes = std::make_shared<PassesClass>();
    return s;
}

void addPass(SatelliteClass& s, double aos, double los, double maxEl)
{
    s.passes->start.push_back(aos);
    s.passes->stop.push_back(los);
    s.passes->maxEl.push_back(maxEl);
    s.passes->maxTime.push_back((aos + los) / 2);
}

// 2024-05-03 06:00:00 UTC in date seconds.
const double kNow = 1714716000.0 + 2082844800.0;

} // namespace

TEST(TrackingLogic, SecondsAndListCells)
{
    EXPECT_EQ(SecondsToString(0), "00:00:00");
    EXPECT_EQ(SecondsToString(3661), "01:01:01");
    EXPECT_EQ(SecondsToString(86000), "23:53:20");
    EXPECT_EQ(SecondsToString(100 * 3600), "100:00:00");

    KeplerClass k;
    k.noradID = 25544;
    k.SSPLat = rad(-0.25);
    k.theLongitude = -122.4;
    k.Elevation = rad(-12);
    k.Azimuth = rad(359.7);
    k.Range = 812.6;
    const auto c = satelliteListCells(k);
    EXPECT_EQ(c[0], "25544");
    EXPECT_EQ(c[1], "-.250");
    EXPECT_EQ(c[2], "-122.400");
    EXPECT_EQ(c[3], "-12.0");
    EXPECT_EQ(c[4], "360");
    EXPECT_EQ(c[5], "813");
    k.Range = 1600;
    EXPECT_EQ(satelliteListCells(k)[5], "1,600");

    // The filter ignores case; untracked satellites have no row.
    std::vector<std::shared_ptr<SatelliteClass>> sats{sat("ISS (ZARYA)", 1), sat("AO-7", 2), sat("Issue", 3, 0, false),
                                                      nullptr, sat("NOAA-19", 4)};
    EXPECT_EQ(satelliteListIndexes(sats, "iss"), (std::vector<int>{0}));
    EXPECT_EQ(satelliteListIndexes(sats, ""), (std::vector<int>{0, 1, 4}));
    applyTrackingFlags(sats, {2});
    EXPECT_EQ(satelliteListIndexes(sats, ""), (std::vector<int>{0, 2, 4}));
}

TEST(TrackingLogic, MergedPassList)
{
    auto a = sat("AO-7", 1);
    addPass(*a, kNow - 600, kNow, 40);             // LOS equal to now: over
    addPass(*a, kNow + 86000, kNow + 86600, 20);   // maximum equal to the minimum: kept
    auto b = sat("NOAA-19", 2);
    addPass(*b, kNow - 100, kNow + 500, 19.9);     // below the minimum
    addPass(*b, kNow + 86001, kNow + 86900, 45);
    auto c = sat("GEO", 3, 30);                     // no passes, above the minimum
    auto d = sat("LOW", 4, 5);                      // no passes, below it
    auto e = sat("UNTRACKED", 5, 50, false);
    addPass(*e, kNow + 10, kNow + 100, 80);
    auto f = sat("NOPASSOBJ", 6, 50);
    f->passes.reset();
    std::vector<std::shared_ptr<SatelliteClass>> sats{a, b, c, d, e, f};

    const auto entries = mergedPassEntries(sats, kNow, 20, false);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "GEO");
    EXPECT_EQ(entries[1].name, "AO-7");
    EXPECT_EQ(entries[2].name, "NOAA-19");

    const auto geo = mergedPassCells(entries[0], kNow);
    EXPECT_EQ(geo[1], "06:00:00");
    EXPECT_EQ(geo[2], "06:00:00");
    EXPECT_EQ(geo[3], "30.0");
    EXPECT_EQ(geo[4], "");   // a day to LOS is beyond 86000
    EXPECT_EQ(geo[5], "2");
    EXPECT_EQ(geo[6], "-86400");
    EXPECT_EQ(mergedPassCells(entries[1], kNow)[4], "23:53:20");
    EXPECT_EQ(mergedPassCells(entries[2], kNow)[4], "");
    EXPECT_EQ(mergedPassCells(entries[2], kNow)[6], "86001");

    // A pass under way counts down to LOS; 0.4 s before LOS shows 00:00:00.
    EXPECT_EQ(mergedPassCells({"X", kNow - 10, kNow + 70, 0, 0}, kNow)[4], "00:01:10");
    EXPECT_EQ(mergedPassCells({"X", kNow - 10, kNow + 0.4, 0, 0}, kNow)[4], "00:00:00");
    EXPECT_EQ(mergedPassCells({"X", kNow - 10, kNow + 0.4, 0, 0}, kNow)[3], ".0");

    // The minimum as typed: an empty field counts as 0.
    EXPECT_EQ(mergedPassEntries(sats, kNow, 0, false).size(), 5u);

    // NOAA names by their first seven characters, upper-cased.
    std::vector<std::shared_ptr<SatelliteClass>> noaa;
    for (const char* n : {"noaa-18 extra", "NOAA 19", "NOAA-1", "NOAA-15", "NOAA-190"}) {
        noaa.push_back(sat(n, 9));
        addPass(*noaa.back(), kNow + 100 * noaa.size(), kNow + 1000, 30);
    }
    QStringList kept;
    for (const PassEntry& x : mergedPassEntries(noaa, kNow, 0, true))
        kept << x.name;
    EXPECT_EQ(kept, (QStringList{"noaa-18 extra", "NOAA-15", "NOAA-190"}));
}

TEST(TrackingLogic, StatusLine)
{
    QLocale en(QLocale::English, QLocale::UnitedStates);
    auto s = sat("NOAA-19", 33591, -12.34);
    s->kepler->SSPLat = rad(51.2346);
    s->kepler->theLongitude = -0.5;
    s->kepler->Azimuth = rad(271.6);
    s->kepler->Range = 1600;
    const QString first = "NOAA-19 NORAD ID: 33591 Lat: 51.235 Lon: -.500 Elevation: -12.3 Azimuth: 272 Range: 1,600 km\n";
    EXPECT_EQ(statusLineText(*s, kNow, en), first);

    // A ten-minute pass starting now, and one later: only the one under way.
    addPass(*s, kNow, kNow + 600, 47.3821549);
    addPass(*s, kNow + 3725, kNow + 4000, 30);
    const QString running = statusLineText(*s, kNow, en);
    EXPECT_TRUE(running.startsWith(first));
    const QString l2 = running.mid(first.size());
    EXPECT_EQ(l2.count('\n'), 1);
    EXPECT_TRUE(l2.startsWith("AOS: " + en.toString(QDate(2024, 5, 3), QLocale::LongFormat) + " 06:00:00 LOS: "));
    EXPECT_TRUE(l2.contains(" Max El: 47.38215 at "));
    EXPECT_TRUE(l2.endsWith(" 06:05:00 ends in 600 secs\n"));
    EXPECT_TRUE(statusLineText(*s, kNow + 600, en).endsWith(" ends in 0 secs\n"));
    const QString coming = statusLineText(*s, kNow + 601, en);
    EXPECT_TRUE(coming.endsWith(" starts in 00:52:04\n"));
    EXPECT_TRUE(coming.contains(" Max El: 30 at "));
    EXPECT_EQ(coming.count('\n'), 2);
    EXPECT_TRUE(statusLineText(*s, kNow + 5000, en) == first);

    s->passes->start = {kNow + 3725};
    s->passes->stop = {kNow + 4000};
    s->passes->maxEl = {30};
    s->passes->maxTime = {kNow + 3800};
    EXPECT_TRUE(statusLineText(*s, kNow, en).endsWith(" starts in 01:02:05\n"));
    s->passes->start = {kNow + 360000};
    s->passes->stop = {kNow + 360600};
    EXPECT_TRUE(statusLineText(*s, kNow, en).endsWith(" starts in 100:00:00\n"));
}

TEST(TrackingLogic, DistanceMessage)
{
    EXPECT_EQ(satDistanceMessage(1234, 12.34, -5, -122.331, 5.5, 1700000000),
              QString("satdistkm:01234 +12.3 -05.00 -122.33 00006 1700000000") + QChar(0));
    EXPECT_EQ(satDistanceMessage(123456, -5, 0, 0, 412.7, 0),
              QString("satdistkm:123456 -05.0 +00.00 +000.00 00413 0000000000") + QChar(0));
    EXPECT_EQ(satDistanceMessage(0, 0, 0, 5.5, 0, 1).mid(10, 25), "00000 +00.0 +00.00 +005.5");
}

TEST(TrackingLogic, TuningArithmetic)
{
    EXPECT_DOUBLE_EQ(tunedFrequencyKHz(145.803456, {}), 145803.456);
    EXPECT_DOUBLE_EQ(tunedFrequencyKHz(145.803456, {0, 144, 28, false}), 29803.456);
    EXPECT_DOUBLE_EQ(tunedFrequencyKHz(145.803456, {0, 144, 28, true}), 26196.544);
    EXPECT_DOUBLE_EQ(tunedFrequencyKHz(145.8, {1.5, 0, 0, false}), 145801.5);
    // The limits hold for what the receiver is sent, after the converter.
    EXPECT_NEAR(tunedFrequencyKHz(10489.55, {0, 9750, 0, false}), 739550, 1e-6);
    EXPECT_NEAR(tunedFrequencyKHz(10489.55, {0, 9750, 1000, true}), 260450, 1e-6);
    EXPECT_DOUBLE_EQ(tunedFrequencyKHz(0.5, {}), 1000);
    EXPECT_DOUBLE_EQ(tunedFrequencyKHz(6000, {}), 5000000);
    // Inverted around a 10.7 MHz IF, the mode below the IF: 2 kHz up tunes 2 kHz down.
    const double a = tunedFrequencyKHz(7.0, {0, 0, 10.7, true});
    EXPECT_NEAR(a, 3700, 1e-9);
    EXPECT_NEAR(tunedFrequencyKHz(7.002, {0, 0, 10.7, true}), a - 2, 1e-9);
}

TEST(TrackingLogic, DopplerTest)
{
    EXPECT_FALSE(dopplerReading("435.250-435.280"));
    EXPECT_DOUBLE_EQ(*dopplerReading("145.803456  +3456"), 3456);
    EXPECT_DOUBLE_EQ(*dopplerReading("145.803456  -150"), -150);

    DopplerShiftBuffer b;
    QString debug;
    EXPECT_FALSE(b.accept(3456, "f  +3456", &debug));
    EXPECT_TRUE(debug.endsWith("numGood: 0"));
    EXPECT_TRUE(debug.contains("no data"));
    EXPECT_FALSE(b.accept(3450, "f  +3450", &debug));
    EXPECT_TRUE(debug.endsWith("numGood: 1"));
    EXPECT_TRUE(b.accept(3444, "f  +3444"));
    EXPECT_EQ(b.slot[0], 3444);
    EXPECT_EQ(b.slot[2], 3456);

    // The worked example.
    b.slot = {3480, 3475, 3470, 3466, 3461};
    EXPECT_TRUE(b.accept(3456, ""));
    EXPECT_EQ(b.slot, (std::array<double, 5>{3456, 3480, 3475, 3470, 3466}));

    struct Case {
        double d;
        bool passes;
    };
    for (Case c : {Case{50, true}, Case{-50, true}, Case{100, false}, Case{-100, false}, Case{0, false}}) {
        b.reset();
        EXPECT_EQ(b.accept(c.d, ""), c.passes) << c.d;
    }
    EXPECT_EQ(b.slot[0], 0.0001);   // a zero reading fills its slot
    // Ratios of exactly 0.8 and 1.2 do not count; a sign change does not.
    b.slot = {1000, 1000, 0, 0, 0};
    EXPECT_FALSE(b.accept(800, ""));
    b.slot = {1000, 1000, 0, 0, 0};
    EXPECT_FALSE(b.accept(1200, ""));
    b.slot = {160, 160, 0, 0, 0};
    EXPECT_FALSE(b.accept(-150, ""));
}

TEST(TrackingLogic, MapView)
{
    std::vector<double> out{1.0};
    for (int i = 0; i < 5; ++i)
        out.push_back(zoomedOut(out.back()));
    EXPECT_EQ(out, (std::vector<double>{1.0, 1.25, 1.5625, 1.953125, 2.44140625, 2.5}));
    std::vector<double> in{1.0};
    for (int i = 0; i < 8; ++i)
        in.push_back(zoomedIn(in.back()));
    const double expectIn[] = {1.0, 0.8, 0.64, 0.512, 0.4096, 0.32768, 0.262144, 0.2097152, 0.2};
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_DOUBLE_EQ(in[i], expectIn[i]);
    double m = 2.5;
    for (double want : {2.0, 1.6, 1.28, 1.024, 0.8192}) {
        m = zoomedIn(m);
        EXPECT_DOUBLE_EQ(m, want);
    }

    EXPECT_EQ(scrollMaximum(1600, 632, 1.0), 968);
    EXPECT_EQ(scrollMaximum(800, 393, 1.0), 407);
    EXPECT_EQ(scrollMaximum(1600, 632, 1.25), 810);
    EXPECT_EQ(scrollMaximum(800, 393, 1.25), 309);
    EXPECT_EQ(rescaledScrollValue(484, 968, 810), 405);
    EXPECT_EQ(scrollMaximum(1600, 632, 2.5), 20);
    EXPECT_EQ(scrollMaximum(800, 393, 2.5), 800 - 982);
    EXPECT_EQ(rescaledScrollValue(10, 0, 50), 0);

    // 629 segments from the northernmost point through the west side, not closed.
    const auto fp = footprintPoints(0, 0, 2000);
    ASSERT_EQ(fp.size(), 630u);
    EXPECT_EQ(fp[0], fp[1]);
    EXPECT_NEAR(fp[0].x(), 800, 1e-9);
    EXPECT_LT(fp[0].y(), 400);
    EXPECT_LT(fp[100].x(), 800);   // west first
    EXPECT_NE(fp.back(), fp.front());
    EXPECT_NEAR(fp.back().x(), 800, 1.0);
    for (const QPointF& p : footprintPoints(80, 0, 2500))
        EXPECT_LE(std::fabs(p.x() - 800), 400.0 + 1e-6);   // within 90 degrees of the centre

    // A jump across 180 degrees becomes a vertical stroke at the new x.
    const auto s = trackStrokes({mapPoint(10, 170), mapPoint(11, 179), mapPoint(12, -179), mapPoint(12, -179 + 67.5)});
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].first, s[0].second);
    EXPECT_EQ(s[1].first, mapPoint(10, 170));
    EXPECT_EQ(s[2].first, QPointF(mapPoint(12, -179).x(), mapPoint(11, 179).y()));
    EXPECT_EQ(s[3].first, mapPoint(12, -179));   // exactly 300 pixels: joined
    EXPECT_EQ(mapPoint(0, 0), QPointF(800, 400));
    EXPECT_EQ(mapPoint(45, -90), QPointF(400, 200));
}
