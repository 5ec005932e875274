#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/core/ImageList.h"
#include "tests/kit/TestServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qm::images;

namespace {

QString fixturePath(const char* name) { return QStringLiteral(QM_IMAGES_FIXTURES "/") + QLatin1String(name); }

QByteArray pairs(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += QStringLiteral("Image %1\nhttp://127.0.0.1:1/i%1.png\n").arg(i).toUtf8();
    return out;
}

} // namespace

TEST(ExtraImagesFile, ReadsEveryFixtureAlike)
{
    const std::vector<ExtraImage> two = {{"Kiruna all-sky", "http://127.0.0.1:1/kiruna.jpg"},
                                         {"My map", "http://127.0.0.1:1/map.png"}};
    struct Case {
        const char* file;
        std::vector<ExtraImage> expected;
    } cases[] = {
        {"extra-2-pairs.txt", two},
        {"extra-no-final-eol.txt", two},
        {"extra-3-lines.txt", {two[0], {"My map", ""}}},
        {"extra-trailing-blank.txt", {two[0], two[1], {"", ""}}},
        {"extra-empty.txt", {}},
        {"no-such-file.txt", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readExtraImages(fixturePath(c.file)).images, c.expected) << c.file;
}

TEST(ExtraImagesFile, ValuesAreWholeLines)
{
    const auto r = parseExtraImages("  spaced name \r\nhttp://x/a b.png\r\n\nhttp://x/c.gif\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name, "  spaced name ");
    EXPECT_EQ(r[0].url, "http://x/a b.png");
    EXPECT_EQ(r[1].name, "");   // a blank line shifts the pairing after it
    EXPECT_EQ(r[1].url, "http://x/c.gif");
}

TEST(ExtraImagesFile, WritesAndReadsBack)
{
    qm::test::TestRoot root;
    const std::vector<ExtraImage> two = {{"A", "http://x/a.png"}, {"B", ""}};
    ASSERT_TRUE(writeExtraImages(two));
    QFile f(extraImagesPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "A\nhttp://x/a.png\nB\n\n");
    f.close();
    EXPECT_EQ(readExtraImages().images, two);
    EXPECT_EQ(QFileInfo(extraImagesPath()).fileName(), "ExtraImages.txt");

    ASSERT_TRUE(writeExtraImages({}));
    EXPECT_EQ(QFileInfo(extraImagesPath()).size(), 0);
    EXPECT_TRUE(readExtraImages().images.empty());
}

TEST(ExtraImagesFile, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    qm::test::TestRoot root;
    ASSERT_TRUE(writeExtraImages({{"A", "http://x/a.png"}}));
    // A folder that cannot exist (its parent is a file) fails even for root.
    QString error;
    EXPECT_FALSE(writeExtraImages({{"B", "http://x/b.png"}}, &error, extraImagesPath() + "/ExtraImages.txt"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readExtraImages().images, (std::vector<ExtraImage>{{"A", "http://x/a.png"}}));
}

TEST(ExtraImagesFile, LongFilesAndTheListsLimit)
{
    EXPECT_EQ(parseExtraImages(pairs(120)).size(), 120u);
    QTemporaryDir dir;
    QFile f(dir.filePath("ExtraImages.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pairs(1000));
    f.close();
    const ExtraImagesRead r = readExtraImages(f.fileName(), kMaxExtraImages);
    EXPECT_EQ(r.images.size(), 969u);
    EXPECT_EQ(r.leftOut, 31u);
    EXPECT_EQ(r.images.back().name, "Image 968");
    const auto list = buildImageList(std::vector<QString>(2001), parseExtraImages(pairs(1000)));
    EXPECT_EQ(list.size(), 1001u);
}

TEST(ImageList, FixedEntriesComeFromTheUrlTable)
{
    std::vector<QString> urls(2001);
    urls[80] = "http://a/north.jpg";
    urls[1183] = "http://a/stereo304.jpg";
    const auto list = buildImageList(urls, {{"Mine", "http://m/x.png"}});
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[0].name, "Northern Aurora");
    EXPECT_EQ(list[0].url, "http://a/north.jpg");
    EXPECT_EQ(list[29].name, "Sun STEREO Ahead171");
    EXPECT_EQ(list[31].url, "http://a/stereo304.jpg");
    EXPECT_EQ(list[32].name, "Mine");
}

TEST(ImageList, FitScaling)
{
    struct Case {
        QSize picture;
        QSizeF drawn;
    } cases[] = {
        {{300, 200}, {589, 393}},
        {{1024, 1024}, {393, 393}},
        {{512, 512}, {393, 393}},
        {{200, 200}, {393, 393}},
        {{601, 10}, {601, 10}},
        {{1202, 393}, {601, 196.5}},   // reduced sizes stay unrounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitSize(c.picture, QSize(601, 393)), c.drawn) << c.picture.width() << "x" << c.picture.height();
}

TEST(ImageList, Stepping)
{
    auto none = [](int) { return false; };
    struct Case {
        int selected;
        bool forward;
        int expected;
    } cases[] = {
        {0, true, 5}, {0, false, 27}, {-1, true, 4}, {-1, false, 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.forward ? stepForward(c.selected, 32, none) : stepBack(c.selected, 32, none), c.expected)
            << c.selected << (c.forward ? " forward" : " back");

    auto some = [](int r) { return r == 0 || r == 31 || r == 7; };
    EXPECT_EQ(stepForward(31, 32, some), 0);    // wraps to row 0
    EXPECT_EQ(stepBack(0, 32, some), 31);       // wraps to the last row
    EXPECT_EQ(stepForward(0, 32, some), 7);
    EXPECT_EQ(stepBack(7, 32, some), 0);
    EXPECT_EQ(stepForward(3, 0, some), -1);
}

TEST(ImageList, LabelAndCycle)
{
    EXPECT_EQ(centredLabel(QRect(0, 0, 601, 393), QSize(179, 44)), QPoint(211, 174));
    struct Case {
        int64_t seconds;
        int64_t ms;
    } cases[] = {{2, 2000}, {30, 30000}, {1, 2000}, {0, 2000}, {-4, 2000}};
    for (const Case& c : cases)
        EXPECT_EQ(cyclePeriodMs(c.seconds), c.ms) << c.seconds;
}

TEST(ImageList, SecondsRule)
{
    const QLocale c(QLocale::C);
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"1", 2}, {"2.9", 2}, {"-5", 2}, {"12abc", 12}, {"", 2}, {"30", 30}, {"15", 15}, {"0", 2}, {"abc", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(cycleSeconds(QString::fromLatin1(k.text), c), k.seconds) << k.text;
}
