#include "propagation/core/PacketMap.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qm::prop::packetmap;

TEST(PacketMap, RegionRowsAndAddresses)
{
    const struct {
        int64_t stored;
        int row;
    } rows[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}, {1000000, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(regionRow(r.stored), r.row) << r.stored;
    EXPECT_EQ(mapUrl("http://site", 0), "http://site/ham/aprs/path.cgi?map=eu&img=node&freq=144&type=image");
    EXPECT_EQ(mapUrl("http://site", 1), "http://site/ham/aprs/path.cgi?map=na&img=node&freq=144&type=image");
    EXPECT_TRUE(mapUrl("http://site", -1).isEmpty());
}

TEST(PacketMap, LoadingPictureAndReplies)
{
    const QImage loading = loadingPicture();
    ASSERT_EQ(loading.size(), QSize(600, 600));
    EXPECT_EQ(loading.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(loading.pixel(595, 595), qRgb(255, 255, 255));
    // The text sits on the baseline at y 300, from x 80.
    int dark = 0, outside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if (qGray(loading.pixel(x, y)) < 128) {
                (x >= 80 && y > 260 && y <= 310 ? dark : outside)++;
            }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(outside, 0);
    // The note that stands in when no map came shows its reason.
    const QImage failed = unavailablePicture("no internet connection");
    EXPECT_EQ(failed.size(), QSize(600, 600));
    EXPECT_NE(failed, loading);
    EXPECT_NE(failed, unavailablePicture("the site answered with status 404"));

    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(qRgb(0, 200, 0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    map.save(&buf, "PNG");
    ASSERT_TRUE(replyPicture(200, png).has_value());
    EXPECT_EQ(replyPicture(200, png)->pixel(1, 1), qRgb(0, 200, 0));
    EXPECT_FALSE(replyPicture(404, png).has_value());
    EXPECT_FALSE(replyPicture(200, "<html>Server busy</html>").has_value());
    EXPECT_FALSE(replyPicture(200, QByteArray()).has_value());
}
