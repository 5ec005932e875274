// satsettings.dat against a writer of its own, built here from the file's
// field table with QDataStream, and its damaged variants.
#include "satellites/core/SatSettingsFile.h"
#include "satellites/core/SatelliteTrackingData.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

using namespace qm::sat;

namespace {

struct Fields {
    double scaling = 1.5625;
    qint32 horz = -12;
    qint32 vert = 300;
    QByteArray listUrl = "http://lists.example/satslist.csv";
    QList<QByteArray> keplers{"https://celestrak.com/NORAD/elements/weather.txt",
                              "http://celestrak.com/x/celestrak.com/a.txt", "https://other.example/b.txt"};
    quint32 minEl = 12;
    QList<quint32> notTracked{25544, 7530};
    bool autoDl = true;
    bool invert = true;
    double offset = 9750;
    double ifMHz = 10.7;
    quint32 keplerCount = 0xffffffff;   // 0xffffffff: the list's size
    quint32 notTrackedCount = 0xffffffff;
    qint32 firstReserved = 1;
};

QByteArray write(const Fields& f)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    for (qint32 i = 1; i <= 2000; ++i)
        s << (i == 1 ? f.firstReserved : i);
    auto text = [&](const QByteArray& t) {
        s << quint8(t.size());
        s.writeRawData(t.constData(), int(t.size()));
    };
    s << f.scaling << f.horz << f.vert;
    text(f.listUrl);
    s << (f.keplerCount == 0xffffffff ? quint32(f.keplers.size()) : f.keplerCount);
    for (const QByteArray& k : f.keplers)
        text(k);
    s << f.minEl;
    s << (f.notTrackedCount == 0xffffffff ? quint32(f.notTracked.size()) : f.notTrackedCount);
    for (quint32 id : f.notTracked)
        s << id;
    s << quint8(f.autoDl) << quint8(f.invert) << f.offset << f.ifMHz;
    return out;
}

} // namespace

TEST(SatSettingsFile, ReadsAnIndependentWriterFieldByField)
{
    Fields f;
    f.firstReserved = 77;   // the reserved block is skipped whatever it holds
    const auto s = parseSatSettings(write(f), QStringLiteral("celestrak.org"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mapScaling, 1.5625);
    EXPECT_EQ(s->horzOffset, -12);
    EXPECT_EQ(s->vertOffset, 300);
    EXPECT_EQ(s->satListUrl, "http://lists.example/satslist.csv");
    EXPECT_EQ(s->keplerUrls, (QStringList{"https://celestrak.org/NORAD/elements/weather.txt",
                                          "http://celestrak.org/x/celestrak.com/a.txt", "https://other.example/b.txt"}));
    EXPECT_EQ(s->minimumElevation, 12);
    EXPECT_EQ(s->notTracked, (std::vector<int64_t>{25544, 7530}));
    EXPECT_TRUE(s->autoDownload);
    EXPECT_TRUE(s->invertTuning);
    EXPECT_EQ(s->tuneOffsetMHz, 9750);
    EXPECT_EQ(s->tuneIFMHz, 10.7);
}

TEST(SatSettingsFile, WritesWhatTheIndependentWriterWrites)
{
    Fields f;
    f.keplers = {"https://celestrak.org/NORAD/elements/weather.txt", "https://other.example/b.txt"};
    SatSettings s;
    s.mapScaling = f.scaling;
    s.horzOffset = f.horz;
    s.vertOffset = f.vert;
    s.satListUrl = QString::fromLatin1(f.listUrl);
    for (const QByteArray& k : f.keplers)
        s.keplerUrls << QString::fromLatin1(k);
    s.minimumElevation = f.minEl;
    s.notTracked = {25544, 7530};
    s.autoDownload = s.invertTuning = true;
    s.tuneOffsetMHz = f.offset;
    s.tuneIFMHz = f.ifMHz;
    const QByteArray bytes = satSettingsBytes(s);
    EXPECT_EQ(bytes, write(f));
    const int listLen = int(f.listUrl.size()), k0 = int(f.keplers[0].size()), k1 = int(f.keplers[1].size());
    EXPECT_EQ(bytes.size(), 8000 + 8 + 4 + 4 + (1 + listLen) + 4 + (1 + k0) + (1 + k1) + 4 + 4 + 4 * 2 + 1 + 1 + 8 + 8);

    // An empty list stays empty; a negative elevation is stored as 0.
    s.keplerUrls.clear();
    s.minimumElevation = -5;
    const auto back = parseSatSettings(satSettingsBytes(s), QStringLiteral("celestrak.org"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->keplerUrls.isEmpty());
    EXPECT_EQ(back->minimumElevation, 0);
}

TEST(SatSettingsFile, DamagedFilesDoNotRead)
{
    const QByteArray whole = write(Fields{});
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    Fields hugeKeplers;
    hugeKeplers.keplerCount = 0xfffffff0;
    Fields hugeIds;
    hugeIds.notTrackedCount = 4000000000u;
    Fields negativeCount;
    negativeCount.notTrackedCount = quint32(-1) - 1;   // -2 from a signed writer
    const Case cases[] = {
        {"empty", QByteArray()},
        {"reserved block only", whole.left(8000)},
        {"cut in the middle of an address", whole.left(8000 + 8 + 8 + 10)},
        {"last double cut", whole.left(whole.size() - 1)},
        {"huge address count", write(hugeKeplers)},
        {"huge id count", write(hugeIds)},
        {"negative id count", write(negativeCount)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parseSatSettings(c.bytes, QStringLiteral("celestrak.org"))) << c.what;

    // A negative elevation from a signed writer is no elevation of 4 billion degrees.
    Fields negativeEl;
    negativeEl.minEl = quint32(-5);
    const auto s = parseSatSettings(write(negativeEl), QStringLiteral("celestrak.org"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->minimumElevation, 0);

    // An elevation no pass reaches, stored by an earlier run, reads as the default; 90 stays.
    for (const auto& [stored, read] : {std::pair{95u, 20}, {1000000000u, 20}, {90u, 90}}) {
        Fields high;
        high.minEl = stored;
        const auto h = parseSatSettings(write(high), QStringLiteral("celestrak.org"));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->minimumElevation, read) << stored;
    }
}

TEST(SatSettingsFile, NotTrackedListComesFromTheLoadedSatellites)
{
    std::vector<std::shared_ptr<SatelliteClass>> sats;
    auto add = [&](int64_t id, bool track, bool model) {
        auto s = std::make_shared<SatelliteClass>();
        if (model) {
            s->kepler = std::make_shared<KeplerClass>();
            s->kepler->noradID = id;
        }
        s->okToTrack = track;
        sats.push_back(s);
    };
    add(5, false, true);
    add(6, true, true);
    add(7, false, false);
    add(8, false, true);
    sats.push_back(nullptr);
    EXPECT_EQ(notTrackedIds(sats), (std::vector<int64_t>{5, 8}));
    EXPECT_EQ(defaultSatSettings().keplerUrls, defaultKeplerUrls());
    EXPECT_EQ(defaultSatSettings().minimumElevation, 20);
}
