/*
 * Checks window placement, the text and mail link of a crash report, and the crash file, all
 * without a real window or mail program. Placement cases pass plain rectangles through the same
 * steps as storing and restoring: measure the frame, work out the bounds to store, decide what to
 * apply, and turn the result back into an inside rectangle. The report's text is put into a mailto
 * link and must come out of Qt's own URL parser unchanged. The crash file case redirects the
 * program's paths to a temporary folder and has to set them back.
 */
#include "base/core/CrashFile.h"
#include "base/core/CrashReport.h"
#include "base/core/Paths.h"
#include "base/core/WindowPlacement.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace qm;

TEST(WindowPlacement, ScreenBoxFigures)
{
    const std::vector<ScreenRect> one = {{0, 0, 1920, 1080}};
    struct Case { int64_t x, y; bool setLeft, setTop; };
    // Only the left top corner is judged, against the screens' box moved out by 100 at the left
    // and top and in by 100 at the right and bottom. For 1920 x 1080 the last accepted left is
    // 1920 - 100 = 1820 and the last accepted top 1080 - 100 = 980, though a window of 800 x 600
    // then hangs over the edge.
    const Case cases[] = {
        {1820, 200, true, true}, {1821, 200, false, false}, {-100, 200, true, true}, {-101, 200, false, false},
        {500, 980, true, true}, {500, 981, false, false},
        {500, -100, true, false},   // accepted, but a frame above the screens keeps its top
        {500, -1, true, false}, {500, 0, true, true}, {500, 39, true, true},
    };
    for (const Case& c : cases) {
        Placement p = decidePlacement(5, c.x, c.y, 800, 600, one, true);
        EXPECT_TRUE(p.touch);
        EXPECT_EQ(p.setLeft, c.setLeft) << c.x << "," << c.y;
        EXPECT_EQ(p.setTop, c.setTop) << c.x << "," << c.y;
        // A refused position takes the size with it: nothing of the stored bounds is applied.
        if (!c.setLeft) {
            EXPECT_FALSE(p.setWidth);
            EXPECT_FALSE(p.setHeight);
        }
    }
}

// The stored left and top are the frame's: a window whose title bar is at the
// very top of the screen comes back there, and storing then applying gives
// the same inside rectangle back.
TEST(WindowPlacement, FrameMarginsRoundTrip)
{
    const std::vector<ScreenRect> one = {{0, 0, 1600, 1000}};
    struct Case {
        FrameMargins margins;
        ScreenRect inside;
        ScreenRect stored;
    };
    const Case cases[] = {
        // openbox-like: 1 px sides, 20 px title bar, 4 px bottom handle.
        {{1, 20, 1, 4}, {101, 20, 600, 400}, {100, 0, 600, 400}},
        {{1, 20, 1, 4}, {1, 620, 600, 400}, {0, 600, 600, 400}},
        {{4, 28, 4, 4}, {504, 328, 300, 200}, {500, 300, 300, 200}},
        {{0, 0, 0, 0}, {120, 140, 400, 300}, {120, 140, 400, 300}},   // no frame (offscreen)
    };
    for (const Case& c : cases) {
        // The outer rectangle as a window system would report it: the first case gives 100, 0 with
        // 602 x 424.
        const ScreenRect outer{c.inside.left - c.margins.left, c.inside.top - c.margins.top,
                               c.inside.width + c.margins.left + c.margins.right,
                               c.inside.height + c.margins.top + c.margins.bottom};
        const FrameMargins m = marginsBetween(c.inside, outer);
        EXPECT_EQ(m.top, c.margins.top);
        EXPECT_EQ(m.right, c.margins.right);
        // What is stored mixes the two rectangles: the corner of the frame with the size of the
        // inside. The first case stores 100, 0 with 600 x 400.
        const ScreenRect stored = boundsToStore(c.inside, m);
        EXPECT_EQ(stored, c.stored) << c.inside.left << "," << c.inside.top;
        const Placement p = decidePlacement(7, stored.left, stored.top, stored.width, stored.height, one, true);
        ASSERT_TRUE(p.setLeft && p.setTop) << stored.top;
        // Adding the margins to the stored corner gives the inside back: 100 + 1 and 0 + 20 in the
        // first case.
        EXPECT_EQ(insideForFrame(p.left, p.top, p.width, p.height, m), c.inside);
    }
    // A frame stored above the screen keeps the window's own top, so the
    // title bar never lands above the screen.
    const Placement above = decidePlacement(7, 100, -20, 600, 400, one, true);
    // -20 is within the 100 allowed above the screens, so the position as a whole is accepted and
    // the left is still used.
    EXPECT_TRUE(above.setLeft);
    EXPECT_FALSE(above.setTop);
}

TEST(WindowPlacement, UntouchedAndSizeRules)
{
    const std::vector<ScreenRect> one = {{0, 0, 1920, 1080}};
    // The position 10, 50 is acceptable in these three calls; the 1001, the zero width and the
    // zero height each suffice to leave the window alone.
    EXPECT_FALSE(decidePlacement(1001, 10, 50, 800, 600, one, true).touch);
    EXPECT_FALSE(decidePlacement(3, 10, 50, 0, 600, one, true).touch);
    EXPECT_FALSE(decidePlacement(3, 10, 50, 800, 0, one, true).touch);

    // A side is applied only when it is above 100, and each side is judged by itself: 100 is
    // refused while 101 is taken.
    Placement p = decidePlacement(3, 10, 50, 100, 101, one, true);
    EXPECT_FALSE(p.setWidth);
    EXPECT_TRUE(p.setHeight);
    // The last argument says whether the size may change; false leaves the position rules as they
    // are.
    Placement fixed = decidePlacement(3, 10, 50, 800, 600, one, false);
    EXPECT_TRUE(fixed.setLeft && fixed.setTop);
    EXPECT_FALSE(fixed.setWidth || fixed.setHeight);
}

TEST(WindowPlacement, SecondScreenAndNegativeScreens)
{
    const std::vector<ScreenRect> two = {{0, 0, 1920, 1080}, {-800, 0, 800, 600}};
    // The second screen moves the box's left edge to -800, so lefts down to -900 are accepted.
    // With the first screen alone the limit is -100 and the same window is refused.
    EXPECT_TRUE(decidePlacement(2, -850, 100, 500, 400, two, true).setLeft);
    const std::vector<ScreenRect> one = {{0, 0, 1920, 1080}};
    Placement detached = decidePlacement(2, -850, 100, 500, 400, one, true);
    EXPECT_TRUE(detached.touch);   // still hidden and shown
    EXPECT_FALSE(detached.setLeft);
    // Screens all at negative coordinates still give a box holding (0, 0).
    const std::vector<ScreenRect> negative = {{-2000, -1200, 1000, 800}};
    // Holding (0, 0) puts the right and bottom edges at 0, so -100 is the last accepted left and
    // top. By the screen's own edges, -1000 and -400, this corner would be refused.
    EXPECT_TRUE(decidePlacement(2, -100, -100, 500, 400, negative, true).setLeft);
    EXPECT_FALSE(decidePlacement(2, -99, 0, 500, 400, negative, true).setLeft);
}

TEST(CrashReport, BodyAndMailtoSurviveSpecialCharacters)
{
    ErrorInfo e;
    e.number = 42;
    // Each of these marks has a meaning in a URL: a bare & would end the body early, and a bare #
    // would cut off the rest as a fragment.
    e.message = QStringLiteral("a&b=c?d#e%f\ng");
    e.stack = {QStringLiteral("frame one"), QStringLiteral("frame & two")};
    const QString body = composeCrashReport(QStringLiteral("6.4.0"), QStringLiteral("Linux 0601"), e);
    EXPECT_EQ(body, QStringLiteral("Version: 6.4.0\nOperating System: Linux 0601\nException 42 a&b=c?d#e%f\ng\n\n"
                                   "frame one\nframe & two\n"));

    const QString mail = crashReportMailto(QStringLiteral("crash@example.org"), QStringLiteral("Quillmere Crash Report"), body);
    // Strict mode rejects a stray % where the tolerant mode would repair it and hide a missing
    // escape.
    QUrl url(mail, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("crash@example.org"));
    // The query is split while still encoded, so an escaped & in the body is not taken for a
    // separator; the values are decoded afterwards.
    QUrlQuery q(url.query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("Quillmere Crash Report"));
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), body);

    ErrorInfo bare;
    // Without a message or stack the number is 0, and the space after it and the empty line
    // remain.
    EXPECT_TRUE(composeCrashReport("6.4.0", "X", bare).endsWith(QStringLiteral("Exception 0 \n\n")));
}

TEST(CrashReport, OsVersionDigits)
{
    // The first two numbers are each padded to two digits and the rest is dropped: 6 and 1 give
    // 0601. Padding never shortens, so 100 keeps its three digits, and text without numbers counts
    // as 0 and 0.
    EXPECT_EQ(osVersionDigits(QStringLiteral("6.1.0-18-amd64")), QStringLiteral("0601"));
    EXPECT_EQ(osVersionDigits(QStringLiteral("10.15")), QStringLiteral("1015"));
    EXPECT_EQ(osVersionDigits(QStringLiteral("100.2")), QStringLiteral("10002"));
    EXPECT_EQ(osVersionDigits(QStringLiteral("weird")), QStringLiteral("0000"));
}

TEST(CrashFile, AppendsLinesAndDeletes)
{
    QTemporaryDir dir;
    Paths::setTestRoot(dir.path());
    crash::appendLine(QStringLiteral("Start"));
    crash::appendLine(QStringLiteral("two\nlines"));
    // A null string still adds its line end, hence the empty last line expected below.
    crash::appendLine(QString());
    QFile f(crash::filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Start\ntwo\nlines\n\n"));
    f.close();
    EXPECT_EQ(crash::deleteFile(), crash::DeleteResult::Deleted);
    EXPECT_EQ(crash::deleteFile(), crash::DeleteResult::NoFile);

    // A folder in the file's place: the line is dropped silently and the
    // deletion reports its failure.
    QDir().mkpath(crash::filePath());
    crash::appendLine(QStringLiteral("lost"));
    EXPECT_EQ(crash::deleteFile(), crash::DeleteResult::Failed);
    // The temporary folder goes with this test, so later tests must not find their paths in it.
    Paths::setTestRoot({});
}
