#include "propagation/core/MufCalc.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qm::prop::mufcalc;

namespace {
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_MAP_TEST_DATA "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(MufCalc, ResultsAsShown)
{
    const struct {
        const char *f, *h, *d;
        const char *muf, *angle;
    } cases[] = {
        {"9", "250", "700", "15.5", "35.5"},
        {"9", "250", "0", "9.0", "90.0"},      // atan of an infinite quotient: 89.9999987
        {"9", "0", "700", "-", ".0"},          // an infinite MUF shows "-"
        {"9", "0", "0", "-", "-"},             // no angle at all
        {"", "250", "700", ".0", "35.5"},      // an empty foF2 gives 0
        {"-9", "250", "700", "15.5", "35.5"},  // "##.0" shows the magnitude
        {"9", "-250", "700", "15.5", "35.5"},
        {"9abc", "250 km", "x700", "9.0", "90.0"},
        {"0.5", "250", "700", ".9", "35.5"},
    };
    for (const auto& c : cases) {
        const MufResult r = calcMuf(fieldValue(QString::fromLatin1(c.f)), fieldValue(QString::fromLatin1(c.h)),
                                    fieldValue(QString::fromLatin1(c.d)));
        EXPECT_EQ(resultText(r.muf), c.muf) << c.f << "/" << c.h << "/" << c.d;
        EXPECT_EQ(resultText(r.angle), c.angle) << c.f << "/" << c.h << "/" << c.d;
    }
    EXPECT_NEAR(calcMuf(9, 250, 0).angle, 89.9999987, 1e-7);
    // Negative values pass through the formulas: only foF2's sign reaches the
    // MUF, the angle takes the sign of h / D.
    EXPECT_NEAR(calcMuf(-9, 250, 700).muf, -15.4842, 1e-4);
    EXPECT_NEAR(calcMuf(9, -250, 700).angle, -35.5377, 1e-4);
}

TEST(MufCalc, MapsLoseTheirTitleBand)
{
    const auto fof2 = croppedMap(fixture("fof2.gif"));
    ASSERT_TRUE(fof2.has_value());
    EXPECT_EQ(fof2->size(), QSize(600, 362));
    EXPECT_EQ(fof2->pixel(0, 0), qRgb(0, 0, 255));     // fixture row 118
    EXPECT_EQ(fof2->pixel(599, 361), qRgb(0, 0, 255));
    // Nothing below the band, an error page, an empty body: no map.
    EXPECT_FALSE(croppedMap(fixture("short.gif")).has_value());
    EXPECT_FALSE(croppedMap("<html><body>Not Found</body></html>").has_value());
    EXPECT_FALSE(croppedMap(QByteArray()).has_value());
    EXPECT_EQ(mapUrls("http://h:1"), (QStringList{"http://h:1/www/fof2.gif", "http://h:1/www/hmf2.gif"}));
}

TEST(MufCalc, PictureFit)
{
    EXPECT_EQ(fitPicture(600, 364, 600, 362), QSizeF(600, 362));
    EXPECT_EQ(fitPicture(300, 181, 600, 362), QSizeF(300, 181));   // equal proportions fill the canvas
    EXPECT_EQ(fitPicture(1200, 400, 600, 362), QSizeF(400.0 / 362 * 600, 400));
    EXPECT_EQ(fitPicture(600, 364, 0, 0), QSizeF());
}
