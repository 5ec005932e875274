// Ground tracks and the pass search.
#include "satellites/core/Satellite.h"
#include "satellites/tests/SatTestUtil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace qm::sat;

namespace {

const Site kSite{40, -75, 0};
// 2024-05-03 06:22:00 UTC in date seconds.
const int64_t kNow = QDateTime(QDate(2024, 5, 3), QTime(6, 22, 0), Qt::UTC).toSecsSinceEpoch() + kUnixToDateSeconds;

KeplerClass model(double meanMotion, double incl = 51.6, int ecc = 5000)
{
    const QStringList l = QString::fromUtf8(test::tle("T", 99001, 24123.5, meanMotion, incl, 200, ecc, 90, 10, 0)).split('\n');
    KeplerClass k;
    k.ParseTwoLineElement(l[0], l[1], l[2]);
    return k;
}

// (Revolution number 0, so the mean motion reads exactly as given.)

// Every element set of the SGP4 reference file.
std::vector<KeplerClass> referenceModels()
{
    std::vector<KeplerClass> out;
    QFile f(QStringLiteral(QM_SAT_FIXTURES "/sgp4-reference.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& raw : f.readAll().split('\n'))
        if (raw.startsWith("SAT ")) {
            const QList<QByteArray> p = raw.mid(4).split('|');
            KeplerClass k;
            k.ParseTwoLineElement(QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]));
            out.push_back(k);
        }
    return out;
}

} // namespace

TEST(GroundTrack, PointCountsAndSpan)
{
    struct Case {
        double n;
        size_t points;
        int64_t first, last;
    } cases[] = {{15.5, 1227, -557, 11703},
                 {14.2, 1339, -608, 12772},
                 {2.0, 2001, -4320, 15680},
                 {1.99, 1592, -4341, 91119},
                 {1.0027, 2001, -8616, 111384}};
    for (const Case& c : cases) {
        const KeplerClass k = model(c.n, 51.6);
        TrackForDisplayClass track;
        std::vector<double> lat, lon;
        QByteArray mm(kTrackBlockBytes, '\0');
        track.DoTrackUpdate(k, lat, lon, &mm, kSite, kNow);
        ASSERT_EQ(lat.size(), c.points) << c.n;
        EXPECT_EQ(track.lat, lat);
        EXPECT_EQ(track.lon, lon);
        EXPECT_EQ(track.updateDate, kNow);
        // The first and last points are those of the model at those instants.
        for (auto [index, offset] : {std::pair{size_t(0), c.first}, {c.points - 1, c.last}}) {
            KeplerClass p = k;
            p.SetSiteParameters(kSite.lat, kSite.lon, 0, 1);
            p.init();
            p.SetStartDateSeconds(kNow + offset);
            p.CalcPosition();
            EXPECT_DOUBLE_EQ(lat[index], p.SSPLat * 180 / 3.14159265) << c.n;
            EXPECT_DOUBLE_EQ(lon[index], p.SSPLong * 180 / 3.14159265) << c.n;
        }
        // The block holds latitude and east longitude in (-180, 180].
        for (size_t i = 0; i < lat.size(); ++i) {
            double la, east;
            std::memcpy(&la, mm.constData() + 16 * i, 8);
            std::memcpy(&east, mm.constData() + 16 * i + 8, 8);
            double want = 360 - lon[i];
            if (want > 180)
                want -= 360;
            ASSERT_EQ(la, lat[i]);
            ASSERT_EQ(east, want);
            ASSERT_GT(east, -180);
        }
    }
}

TEST(GroundTrack, RecomputedAfterSixtySecondsIntoTheSameBlock)
{
    SatelliteClass sat;
    sat.kepler = std::make_shared<KeplerClass>(model(2.0));
    sat.UpdateCurrentTrack(kSite, kNow);
    ASSERT_TRUE(sat.mm);
    EXPECT_EQ(sat.mm->size(), kTrackBlockBytes);
    EXPECT_EQ(sat.lat->size(), 2001u);
    const QByteArray tail = sat.mm->mid(16 * 1227);

    sat.kepler = std::make_shared<KeplerClass>(model(15.5));
    sat.UpdateCurrentTrack(kSite, kNow + 60);   // exactly 60 s old: kept
    EXPECT_EQ(sat.lat->size(), 2001u);
    sat.UpdateCurrentTrack(kSite, kNow + 61);
    EXPECT_EQ(sat.lat->size(), 1227u);
    EXPECT_EQ(sat.currentTrack->updateDate, kNow + 61);
    EXPECT_EQ(sat.mm->mid(16 * 1227), tail);   // beyond the new track: the old points

    // Without a block the arrays are still filled.
    TrackForDisplayClass t;
    std::vector<double> lat, lon;
    t.DoTrackUpdate(*sat.kepler, lat, lon, nullptr, kSite, kNow);
    EXPECT_EQ(lat.size(), 1227u);
}

TEST(PassSearch, SpanOfTheStandardSearch)
{
    struct Case {
        double n;
        int64_t first, end;
    } cases[] = {{15.5, -8361, 111459}, {14.2, -9126, 121674}, {2.0, -64800, 864000}};
    for (const Case& c : cases) {
        int64_t t0;
        double end;
        passSearchSpan(c.n, 0, 0, &t0, &end);
        EXPECT_EQ(t0, c.first) << c.n;
        EXPECT_EQ(end, double(c.end)) << c.n;   // K = 1997, 2180, 15480
        passSearchSpan(c.n, -5, 0, &t0, &end);
        EXPECT_EQ(end, double(c.end)) << c.n;
        passSearchSpan(c.n, 86400, 0, &t0, &end);
        EXPECT_EQ(end, double(c.first + 86400)) << c.n;
    }
}

TEST(PassSearch, RulesOnSyntheticElevations)
{
    // A pass whose elevation is exactly 0 at its first second.
    auto hill = [](int64_t t) {
        if (t < 1000 || t > 1400)
            return -5.0;
        return 20.0 - std::fabs(double(t) - 1200.0) / 10.0;   // 0 at 1000 and 1400
    };
    for (bool fast : {false, true}) {
        PassesClass p;
        fast ? searchPassesFast(hill, 0, 5000, p) : searchPassesLiteral(hill, 15.5, 0, 5000, p);
        ASSERT_EQ(p.start.size(), 1u) << fast;
        EXPECT_EQ(p.start[0], 1000) << fast;
        EXPECT_EQ(p.stop[0], 1401) << fast;
        EXPECT_EQ(p.maxEl[0], 20) << fast;
        EXPECT_EQ(p.maxTime[0], 1200) << fast;
    }
    // Up at the first sample and during the minute before it; two equal tops.
    auto plateau = [](int64_t t) { return t < 300 ? (t >= 250 && t <= 251 ? 30.0 : 10.0) : -1.0; };
    PassesClass p;
    searchPassesLiteral(plateau, 15.5, 100, 5000, p);
    ASSERT_EQ(p.start.size(), 1u);
    EXPECT_EQ(p.start[0], 40);
    EXPECT_EQ(p.stop[0], 300);
    EXPECT_EQ(p.maxTime[0], 250);
    // Up at the end of the span: no pass. Below 2 rev/day: minute steps.
    PassesClass none;
    searchPassesLiteral([](int64_t) { return 3.0; }, 1.0027, 0, 86400, none);
    EXPECT_TRUE(none.start.empty());
    PassesClass slow;
    searchPassesLiteral(hill, 1.99, 0, 5000, slow);
    ASSERT_EQ(slow.start.size(), 1u);
    EXPECT_EQ(slow.stop[0], 1440);
}

TEST(PassSearch, GeostationaryInViewHasNoPass)
{
    KeplerClass geo = model(1.0027, 0.05, 1000);
    // An observer near the sub-satellite point sees it high all the time.
    geo.init();
    geo.SetStartDateSeconds(kNow);
    geo.CalcPosition();
    const Site under{10, geo.theLongitude, 0};
    geo.SetSiteParameters(under.lat, under.lon, 0, 1);
    geo.CalcPosition();
    ASSERT_GT(geo.Elevation * 180 / 3.14159265, 60);
    for (double span : {0.0, 30.0 * 86400}) {
        PassesClass p;
        p.DoPassesUpdate(geo, span, under, kNow);
        EXPECT_TRUE(p.start.empty()) << span;
    }
}

TEST(PassSearch, FastSearchEqualsTheLiteralOne)
{
    std::vector<KeplerClass> models = referenceModels();
    models.push_back(model(15.5));
    models.push_back(model(2.0, 63.4, 700000));   // a Molniya-like ellipse
    models.push_back(model(3.5, 10, 20000));
    ASSERT_GE(models.size(), 9u);
    size_t passes = 0;
    for (const Site& site : {kSite, Site{-33.9, 151.2, 50}, Site{64.8, -147.7, 130}}) {
        for (const KeplerClass& k : models) {
            const int64_t now = int64_t((k.EpochDay + 6209) * 86400) + 3 * 86400;
            PassesClass literal, fast;
            literal.DoPassesUpdateLiteral(k, 7 * 86400, site, now);
            fast.DoPassesUpdate(k, 7 * 86400, site, now);
            EXPECT_EQ(fast.start, literal.start) << k.name.toStdString();
            EXPECT_EQ(fast.stop, literal.stop) << k.name.toStdString();
            EXPECT_EQ(fast.maxEl, literal.maxEl) << k.name.toStdString();
            EXPECT_EQ(fast.maxTime, literal.maxTime) << k.name.toStdString();
            passes += literal.start.size();
        }
    }
    EXPECT_GT(passes, 300u);
}

TEST(PassSearch, UpdatedOnlyWhenAnHourOld)
{
    SatelliteClass sat;
    sat.kepler = std::make_shared<KeplerClass>(model(15.5));
    sat.UpdatePasses(kSite, kNow);
    ASSERT_TRUE(sat.passes);
    EXPECT_EQ(sat.passes->updateDate, kNow);
    EXPECT_FALSE(sat.passes->start.empty());
    sat.UpdatePasses(kSite, kNow + 3600);
    EXPECT_EQ(sat.passes->updateDate, kNow);
    sat.UpdatePasses(kSite, kNow + 3601);
    EXPECT_EQ(sat.passes->updateDate, kNow + 3601);
}
