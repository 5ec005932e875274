#include "IonosphereFixtures.h"

#include "base/core/CrashFile.h"
#include "conditions/graphs/ui/Canvas.h"
#include "conditions/ionosphere/ui/MapWindow.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QThread>

using namespace qm;
using qm::test::encodedPicture;
using qm::test::waitFor;

namespace {

QColor mapColour(int i) { return QColor::fromHsv((i * 17) % 360, 255, 255); }

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Transfers run on a nice worker, which a busy machine starves; a wait
// ends as soon as its condition holds, so long limits cost nothing.
constexpr int kTransfersMs = 90000;

// Lets queued paints happen: every event posted so far is delivered.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool sameColour(const QImage& shot, int x, int y, QColor c)
{
    const QColor p(shot.pixel(x, y));
    return std::abs(p.red() - c.red()) < 12 && std::abs(p.green() - c.green()) < 12 && std::abs(p.blue() - c.blue()) < 12;
}

class MapWindowsTest : public qm::test::IonosphereSuite {
protected:
    QString mapPath(int i) const { return pathOf(app->urlList[size_t(11 + i)]); }
    QString auroraPath(int i) const { return pathOf(app->urlList[size_t(80 + i)]); }
    void serveAllMaps(QSize size = {40, 30})
    {
        for (int i = 0; i < 21; ++i)
            srv->serve(mapPath(i), encodedPicture(size, mapColour(i), "PNG"));
    }
    MapWindow* open(const char* cls)
    {
        auto* w = qobject_cast<MapWindow*>(app->showWindow(QLatin1String(cls)));
        if (w) {
            w->Timer1.stop();   // display ticks are run by hand
            w->Timer3.setInterval(20);
        }
        return w;
    }
    std::vector<QString> allMapPaths() const
    {
        std::vector<QString> out;
        for (int i = 0; i < 21; ++i)
            out.push_back(mapPath(i));
        return out;
    }
    static bool passDone(MapWindow* w) { return !w->okToGetPictures && !w->picThread; }
};

TEST_F(MapWindowsTest, DLayerOpensFetchesInOrderAndCycles)
{
    serveAllMaps();
    // Map 0 arrives slowly (in 2 s and more): map 1 must not be asked for
    // before it ends, also while the test looks.
    const QByteArray first = encodedPicture(QSize(40, 30), mapColour(0), "PNG");
    srv->serveSlow(mapPath(0), first, std::max<int>(1, int(first.size()) / 8), 300);

    MapWindow* w = open("DLayerWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "D Layer Absorption");
    ASSERT_EQ(w->PopupMenu1->count(), 22);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(w->PopupMenu1->itemText(i), w->urlName[i]);
    EXPECT_EQ(w->PopupMenu1->itemText(6), "Global D Layer 10MHz Attenuation");
    EXPECT_EQ(w->PopupMenu1->itemText(21), "Cycle through images");
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 21);
    EXPECT_EQ(w->visiblePicNum, -1);
    EXPECT_EQ(w->Timer1.interval(), 5000);
    EXPECT_EQ(w->Timer2.interval(), 180000);
    EXPECT_TRUE(w->Timer2.isActive());
    EXPECT_TRUE(w->Timer3.isActive());
    EXPECT_EQ(w->Canvas1->size(), QSize(600, 348));
    EXPECT_TRUE(QFile(crash::filePath()).exists());

    ASSERT_TRUE(srv->waitForRequests(1));
    qm::test::runEventsFor(400);
    EXPECT_EQ(srv->requests().size(), 1u);
    EXPECT_TRUE(w->pics[0].isNull());

    ASSERT_TRUE(waitFor([&] { return passDone(w); }, kTransfersMs));
    EXPECT_EQ(paths(), allMapPaths());
    EXPECT_EQ(w->nextPicIndex, 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(w->pics[size_t(i)].size(), QSize(40, 30)) << i;

    // Nothing is shown before the first display tick, though every map is here.
    EXPECT_EQ(w->visiblePicNum, -1);
    EXPECT_FALSE(sameColour(w->Canvas1->grab().toImage(), 10, 10, mapColour(0)));

    std::vector<int> shown;
    for (int t = 0; t < 22; ++t) {
        w->Timer1_Action();
        shown.push_back(w->visiblePicNum);
        if (t == 0 || t == 7) {
            const QImage shot = w->Canvas1->grab().toImage();
            EXPECT_TRUE(sameColour(shot, 300, 300, mapColour(t))) << t;
        }
    }
    std::vector<int> expected;
    for (int i = 0; i < 21; ++i)
        expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(shown, expected);
}

TEST_F(MapWindowsTest, DLayerScalesByItsTable)
{
    serveAllMaps();
    const QSize sizes[5] = {{200, 200}, {300, 199}, {1200, 400}, {800, 600}, {600, 348}};
    for (int i = 0; i < 5; ++i)
        srv->serve(mapPath(i), encodedPicture(sizes[i], mapColour(i), "PNG"));
    MapWindow* w = open("DLayerWindow");
    ASSERT_TRUE(waitFor([&] { return passDone(w); }, kTransfersMs));
    ASSERT_EQ(w->Canvas1->size(), QSize(600, 348));

    const QSizeF drawn[5] = {{348, 348}, {524, 348}, {600, 200}, {464, 348}, {600, 348}};
    for (int i = 0; i < 5; ++i) {
        w->PopupMenu1->setCurrentIndex(i);
        EXPECT_EQ(w->visiblePicNum, i);
        EXPECT_EQ(w->drawnSize(), drawn[i]) << i;
    }
    // What the canvas shows: 1200 x 400 fills the width and 200 rows.
    w->PopupMenu1->setCurrentIndex(2);
    const QImage shot = w->Canvas1->grab().toImage();
    EXPECT_TRUE(sameColour(shot, 590, 195, mapColour(2)));
    EXPECT_FALSE(sameColour(shot, 590, 205, mapColour(2)));
    // The map follows the window's size.
    w->resize(w->width() + 200, w->height());
    EXPECT_EQ(w->Canvas1->size(), QSize(800, 348));
    EXPECT_EQ(w->drawnSize(), QSizeF(800, 800.0 / 1200 * 400));
}

TEST_F(MapWindowsTest, ChoosingRowsAndAReloadThatLeavesAHungMapBehind)
{
    serveAllMaps();
    srv->serveHang(mapPath(2));
    MapWindow* w = open("DLayerWindow");
    ASSERT_TRUE(waitFor([&] { return !w->pics[1].isNull() && srv->requests().size() == 3; }, kTransfersMs));
    PaintCounter paints(w->Canvas1);

    // A display tick in cycling shows map 0.
    w->Timer1_Action();
    EXPECT_EQ(w->visiblePicNum, 0);
    w->PopupMenu1->setCurrentIndex(1);
    EXPECT_EQ(w->visiblePicNum, 1);
    // Map 2 has not arrived: map 1 stays.
    w->PopupMenu1->setCurrentIndex(2);
    EXPECT_EQ(w->visiblePicNum, 1);
    settle();
    const int before = paints.count;
    w->PopupMenu1->setCurrentIndex(1);   // the row already shown
    settle();
    EXPECT_EQ(paints.count, before);
    EXPECT_TRUE(sameColour(w->Canvas1->grab().toImage(), 100, 100, mapColour(1)));
    w->PopupMenu1->setCurrentIndex(21);  // cycle row: on to map 2 at once, empty as it is
    EXPECT_EQ(w->visiblePicNum, 2);
    EXPECT_FALSE(sameColour(w->Canvas1->grab().toImage(), 100, 100, mapColour(1)));

    // The reload tick cancels the hung transfer and starts again at map 0.
    const std::shared_ptr<DownloadUrlClass> hung = w->picThread;
    ASSERT_TRUE(hung);
    EXPECT_FALSE(hung->done());
    w->Timer2_Action();
    EXPECT_NE(w->picThread, hung);
    EXPECT_TRUE(waitFor([&] { return hung->done(); }));
    EXPECT_NE(hung->e(), 0);
    ASSERT_TRUE(srv->waitForRequests(4));
    EXPECT_EQ(srv->requests()[3].path, mapPath(0));
    EXPECT_FALSE(w->pics[1].isNull());   // slots keep their pictures meanwhile
}

TEST_F(MapWindowsTest, FailedMapsKeepTheirLastPictureAndThePassGoesOn)
{
    // Only the hung map has a short time-out: the good ones keep theirs,
    // however long a loaded machine's test server takes for them.
    serveAllMaps();
    srv->serveStatus(mapPath(5), 404);
    srv->serveHang(mapPath(6));
    net::setStallTimeoutForTest(app->urlList[11 + 6], 1);
    MapWindow* w = open("DLayerWindow");
    ASSERT_TRUE(waitFor([&] { return passDone(w); }, kTransfersMs));
    EXPECT_EQ(paths(), allMapPaths());
    // Slots that never had a picture get the "No valid image" picture.
    EXPECT_EQ(w->pics[5], DownloadUrlClass::fallbackPicture());
    EXPECT_EQ(w->pics[6], DownloadUrlClass::fallbackPicture());
    EXPECT_EQ(w->pics[7].size(), QSize(40, 30));

    // Second pass: a 404, a body that is no picture and a hung map keep the last good one.
    srv->serve(mapPath(5), encodedPicture(QSize(50, 50), mapColour(5), "PNG"));
    srv->serve(mapPath(6), encodedPicture(QSize(60, 60), mapColour(6), "PNG"));
    srv->serveStatus(mapPath(3), 404);
    srv->serve(mapPath(4), QByteArray("<html>not a picture</html>"));
    srv->serveHang(mapPath(8));
    net::setStallTimeoutForTest(app->urlList[11 + 6], 0);
    net::setStallTimeoutForTest(app->urlList[11 + 8], 1);
    srv->clearRequests();
    w->Timer2_Action();
    ASSERT_TRUE(waitFor([&] { return passDone(w); }, kTransfersMs));
    EXPECT_EQ(paths(), allMapPaths());
    EXPECT_EQ(w->pics[3].size(), QSize(40, 30));
    EXPECT_TRUE(sameColour(w->pics[4], 1, 1, mapColour(4)));
    EXPECT_EQ(w->pics[5].size(), QSize(50, 50));
    EXPECT_EQ(w->pics[6].size(), QSize(60, 60));
    EXPECT_EQ(w->pics[8].size(), QSize(40, 30));
}

TEST_F(MapWindowsTest, AuroraMapsFetchRepaintOnArrivalAndScaleUntruncated)
{
    srv->serve(auroraPath(0), encodedPicture(QSize(300, 199), Qt::green, "JPEG"));
    srv->serve(auroraPath(1), encodedPicture(QSize(200, 200), Qt::blue, "JPEG"));
    auto* w = qobject_cast<AuroraMapsWindow*>(open("AuroraMapsWindow"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Aurora Forecast Maps");
    ASSERT_EQ(w->PopupMenu1->count(), 3);
    EXPECT_EQ(w->PopupMenu1->itemText(0), "Northern Hemisphere Aurora Forecast");
    EXPECT_EQ(w->PopupMenu1->itemText(1), "Southern Hemisphere Aurora Forecast");
    EXPECT_EQ(w->PopupMenu1->itemText(2), "Cycle through images");
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 2);
    EXPECT_EQ(w->visiblePicNum, -1);
    EXPECT_EQ(w->Timer2.interval(), 180000);
    EXPECT_TRUE(w->TimerCheckPicThread.isActive());
    PaintCounter paints(w->Canvas1);

    ASSERT_TRUE(waitFor([&] { return !w->pics[1].isNull() && !w->TimerCheckPicThread.isActive(); }, kTransfersMs));
    EXPECT_TRUE(waitFor([&] { return paints.count >= 1; }));   // each arrival repaints
    EXPECT_EQ(paths(), (std::vector<QString>{auroraPath(0), auroraPath(1)}));
    EXPECT_EQ(w->visiblePicNum, -1);

    std::vector<int> shown;
    for (int t = 0; t < 3; ++t) {
        w->Timer1_Action();
        shown.push_back(w->visiblePicNum);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));
    const QSizeF s = w->drawnSize();
    EXPECT_DOUBLE_EQ(s.width(), 348.0 / 199 * 300);
    EXPECT_DOUBLE_EQ(s.height(), 348.0);
    w->PopupMenu1->setCurrentIndex(1);
    EXPECT_EQ(w->drawnSize(), QSizeF(348, 348));

    // A reload with a failing map keeps its picture.
    srv->serveStatus(auroraPath(0), 404);
    w->Timer2_Action();
    ASSERT_TRUE(waitFor([&] { return srv->requests().size() == 4 && !w->TimerCheckPicThread.isActive(); }, kTransfersMs));
    EXPECT_EQ(w->pics[0].size(), QSize(300, 199));
}

TEST_F(MapWindowsTest, AFixedRowShowsItsNewPictureAtTheTickAfterThePass)
{
    serveAllMaps();
    MapWindow* d = open("DLayerWindow");
    ASSERT_TRUE(waitFor([&] { return passDone(d); }, kTransfersMs));
    d->PopupMenu1->setCurrentIndex(3);
    ASSERT_EQ(d->visiblePicNum, 3);
    srv->serve(mapPath(3), encodedPicture(QSize(80, 60), mapColour(3), "PNG"));
    d->Timer2_Action();
    ASSERT_TRUE(waitFor([&] { return passDone(d); }, kTransfersMs));
    // The pass ends without drawing; the next tick draws the new picture.
    EXPECT_EQ(d->visiblePicNum, -1);
    d->Timer1_Action();
    EXPECT_EQ(d->visiblePicNum, 3);
    EXPECT_EQ(d->pics[3].size(), QSize(80, 60));

    // The aurora window repaints as each map arrives; its pass end empties the canvas until the tick.
    srv->serve(auroraPath(0), encodedPicture(QSize(300, 199), Qt::green, "JPEG"));
    srv->serve(auroraPath(1), encodedPicture(QSize(200, 200), Qt::blue, "JPEG"));
    MapWindow* a = open("AuroraMapsWindow");
    ASSERT_TRUE(waitFor([&] { return !a->pics[1].isNull() && !a->Timer3.isActive(); }, kTransfersMs));
    a->PopupMenu1->setCurrentIndex(0);
    ASSERT_EQ(a->visiblePicNum, 0);
    a->Timer2_Action();
    ASSERT_TRUE(waitFor([&] { return !a->picThread && !a->Timer3.isActive(); }, kTransfersMs));
    EXPECT_EQ(a->visiblePicNum, -1);
    settle();
    EXPECT_FALSE(sameColour(a->Canvas1->grab().toImage(), 10, 10, Qt::green));
    a->Timer1_Action();
    EXPECT_EQ(a->visiblePicNum, 0);
    EXPECT_TRUE(sameColour(a->Canvas1->grab().toImage(), 10, 10, Qt::green));
}

TEST_F(MapWindowsTest, AuroraStartsNothingWithoutTheInternetFlag)
{
    app->internetAlive = false;
    MapWindow* w = open("AuroraMapsWindow");
    ASSERT_TRUE(w);
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv->requests().empty());
    EXPECT_FALSE(w->picThread);
    w->Timer2_Action();
    EXPECT_FALSE(w->picThread);
}

TEST_F(MapWindowsTest, ClosingCancelsTheRunningTransferAndStoresTheBounds)
{
    serveAllMaps();
    srv->serveHang(mapPath(0));
    MapWindow* w = open("DLayerWindow");
    ASSERT_TRUE(srv->waitForRequests(1));
    const std::shared_ptr<DownloadUrlClass> running = w->picThread;
    ASSERT_TRUE(running);
    w->close();
    EXPECT_TRUE(waitFor([&] { return running->done(); }));
    EXPECT_GT(app->windowDisplayPositionWidth[16], 0);
    EXPECT_EQ(srv->requests().size(), 1u);
}

} // namespace
