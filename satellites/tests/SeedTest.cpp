// The seed files and the benchmark's set of satellites.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/tests/SatTestUtil.h"
#include "tests/kit/TestServers.h"

#include "base/core/Paths.h"
#include "base/core/SafeFile.h"

#include <gtest/gtest.h>

using namespace qm::sat;

TEST(Seeds, WrittenAndReadAsTheFirstOpeningDoes)
{
    qm::test::TestRoot root;
    qm::Paths::setTestResources(QStringLiteral(QM_RESOURCES_DIR));
    QDir(root.path()).mkpath("sat/keplers");
    SatelliteTrackingData data;
    data.satFilesFolder = root.path() + "/sat";
    data.keplersFolder = root.path() + "/sat/keplers";
    test::writeFile(data.satFilesFolder + "/satslist.csv", "downloaded;1;;;;;;active\n");
    data.AddInitialFiles();
    EXPECT_EQ(QDir(data.keplersFolder).entryList(QDir::Files),
              (QStringList{"amateur.txt", "cubesat.txt", "custom.txt", "goes.txt", "noaa.txt", "weather.txt"}));
    QByteArray seeded, resource;
    qm::readWholeFile(data.satFilesFolder + "/satslist.csv", seeded);
    qm::readWholeFile(QStringLiteral(QM_RESOURCES_DIR "/satellites/satslist.csv"), resource);
    EXPECT_EQ(seeded, resource);

    data.ReadSatFreqFiles();
    data.ProcessKeplerFiles();
    data.RemoveEmptySats();
    EXPECT_GT(data.satellites.size(), 200u);
    for (const char* name : {"NOAA-15", "NOAA-18", "NOAA-19", "ISS", "SO-50"}) {
        bool found = false;
        for (const auto& s : data.satellites)
            if (s->name == QLatin1String(name)) {
                found = true;
                EXPECT_TRUE(s->kepler->elementsLoaded) << name;
                EXPECT_FALSE(s->modes.empty()) << name;
            }
        EXPECT_TRUE(found) << name;
    }
    qm::Paths::setTestResources(QString());
}

TEST(Seeds, BenchmarkSetFastSearchEqualsTheLiteralOne)
{
    const auto set = test::seedLeoSet(QStringLiteral(QM_RESOURCES_DIR));
    ASSERT_EQ(set.size(), 100u);
    const Site site{40, -75, 0};
    size_t passes = 0;
    for (const KeplerClass& k : set) {
        PassesClass literal, fast;
        literal.DoPassesUpdateLiteral(k, 7 * 86400, site, test::kSeedNow);
        fast.DoPassesUpdate(k, 7 * 86400, site, test::kSeedNow);
        ASSERT_EQ(fast.start, literal.start) << k.name.toStdString();
        ASSERT_EQ(fast.stop, literal.stop) << k.name.toStdString();
        ASSERT_EQ(fast.maxEl, literal.maxEl) << k.name.toStdString();
        ASSERT_EQ(fast.maxTime, literal.maxTime) << k.name.toStdString();
        passes += fast.start.size();
    }
    EXPECT_GT(passes, 2000u);
    std::printf("%zu passes of 100 satellites identical\n", passes);
}
