// Satellite copies: what is deep, what is shared, what starts blank.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/tests/SatTestUtil.h"

#include "base/core/Clock.h"

#include <gtest/gtest.h>

using namespace qm::sat;

namespace {

const QDateTime kNowUtc(QDate(2024, 5, 3), QTime(6, 22, 0), Qt::UTC);
const int64_t kNow = kNowUtc.toSecsSinceEpoch() + kUnixToDateSeconds;

std::shared_ptr<SatelliteClass> sourceSatellite()
{
    auto s = std::make_shared<SatelliteClass>();
    const QStringList l = QString::fromUtf8(test::tle("SRC", 99001, 24123.5, 15.5)).split('\n');
    s->kepler = std::make_shared<KeplerClass>();
    s->kepler->ParseTwoLineElement(l[0], l[1], l[2]);
    s->kepler->SetSiteParameters(-30, 20, 900, 1);
    s->kepler->init();
    s->kepler->SetStartDateSeconds(kNow);
    s->kepler->CalcPosition();
    s->name = "SRC";
    s->active = "active";
    s->okToTrack = false;
    s->modes = {{"FM", "145.9", "435.1", "", "active"}, {"SSB", "", "145.95", "", "active"}, {"CW", "", "", "437.5", "x"}};
    return s;
}

} // namespace

TEST(SatelliteCopy, DeepSharedAndBlankParts)
{
    SatelliteTrackingData data;
    data.clock = [] { return kNow; };
    data.siteSource = [] { return Site{40, -75, 0}; };
    auto src = sourceSatellite();

    // Without passes or a track.
    SatelliteClass bare;
    data.CopySatellite(*src, bare);
    ASSERT_TRUE(bare.passes);
    EXPECT_EQ(bare.passes->updateDate, kNow);
    EXPECT_FALSE(bare.currentTrack);

    src->UpdateCurrentTrack(Site{40, -75, 0}, kNow);
    src->UpdatePasses(Site{40, -75, 0}, kNow - 100);
    SatelliteClass copy;
    data.CopySatellite(*src, copy);

    EXPECT_EQ(copy.name, "SRC");
    EXPECT_EQ(copy.active, "active");
    EXPECT_FALSE(copy.okToTrack);
    ASSERT_EQ(copy.modes.size(), 3u);
    copy.modes[0].uplink = "changed";
    EXPECT_EQ(src->modes[0].uplink, "145.9");
    EXPECT_EQ(copy.lat, src->lat);   // the same arrays
    EXPECT_NE(copy.mm, src->mm);
    EXPECT_EQ(copy.mm->size(), kTrackBlockBytes);
    EXPECT_EQ(copy.mm->count('\0'), kTrackBlockBytes);
    EXPECT_EQ(copy.passes->updateDate, kNow - 100);
    EXPECT_TRUE(copy.passes->start.empty());
    ASSERT_TRUE(copy.currentTrack);
    EXPECT_NE(copy.currentTrack, src->currentTrack);
    EXPECT_EQ(copy.currentTrack->lat, src->currentTrack->lat);
    EXPECT_EQ(copy.currentTrack->updateDate, kNow);

    // A later track of the source shows through the shared arrays only.
    const std::vector<double> before = copy.currentTrack->lat;
    src->UpdateCurrentTrack(Site{40, -75, 0}, kNow + 600);
    EXPECT_EQ(*copy.lat, *src->lat);
    EXPECT_EQ(copy.currentTrack->lat, before);

    // The model: home site, elements, the range history; not the results.
    const KeplerClass& k = *copy.kepler;
    EXPECT_DOUBLE_EQ(k.SiteLat, 40 * 3.14159265 / 180);
    EXPECT_DOUBLE_EQ(k.SiteAltitude, 0);
    EXPECT_EQ(k.EpochDay, src->kepler->EpochDay);
    EXPECT_EQ(k.Range, src->kepler->Range);
    EXPECT_EQ(k.PrevRange, src->kepler->PrevRange);
    EXPECT_EQ(k.SSPLat, 0);
    EXPECT_EQ(k.Elevation, 0);
    EXPECT_TRUE(k.elementsLoaded);

    // A source without a model gives a blank one.
    SatelliteClass noModel, fromNoModel;
    data.CopySatellite(noModel, fromNoModel);
    ASSERT_TRUE(fromNoModel.kepler);
    EXPECT_FALSE(fromNoModel.kepler->elementsLoaded);
}

TEST(SatelliteCopy, SelectedSatellite)
{
    SatelliteTrackingData data;
    data.satellites.push_back(sourceSatellite());
    data.ChangeSelectedSatellite(0);
    ASSERT_TRUE(data.selectedSatellite);
    EXPECT_EQ(data.selectedSatellite->name, "SRC");
    data.ChangeSelectedSatellite(5);
    ASSERT_TRUE(data.selectedSatellite);
    EXPECT_TRUE(data.selectedSatellite->name.isEmpty());
    EXPECT_FALSE(data.selectedSatellite->kepler);
}
