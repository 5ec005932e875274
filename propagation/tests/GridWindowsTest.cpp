#include "propagation/ui/GridMapWindow.h"
#include "propagation/ui/GridWindow.h"
#include "propagation/ui/IdealPropPathWindow.h"
#include "propagation/ui/PropPathWindow.h"
#include "propagation/ui/PropagationChartWindows.h"

#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "propagation/core/GridMapProjection.h"
#include "propagation/ui/ChartCanvas.h"
#include "propagation/tests/WindowTestBase.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::prop;

namespace {

double model(double latA, double lonA, double latB, double lonB, int hour)
{
    PropagationBlock b;
    b.fill(3, 7, hour, 0, 14.2, latA, lonA, latB, lonB, 30);
    int64_t hops = 0;
    return MINIMUFCalcValueQ(b, hops);
}

class GridWindows : public qm::test::PropagationWindowTest {
protected:
    GridWindow* calculator() { return qobject_cast<GridWindow*>(app->showWindow(QStringLiteral("GridWindow"))); }
    void setPosition(GridWindow* g, const char* latDeg, const char* latMin, const char* latSec, bool south,
                     const char* lonDeg, const char* lonMin, const char* lonSec, bool west)
    {
        g->LatDegEdit->setText(QString::fromLatin1(latDeg));
        g->LatMinEdit->setText(QString::fromLatin1(latMin));
        g->LatSecEdit->setText(QString::fromLatin1(latSec));
        g->LatSign[south ? 1 : 0]->setChecked(true);
        g->LonDegEdit->setText(QString::fromLatin1(lonDeg));
        g->LonMinEdit->setText(QString::fromLatin1(lonMin));
        g->LonSecEdit->setText(QString::fromLatin1(lonSec));
        g->LonSign[west ? 0 : 1]->setChecked(true);
    }

};

} // namespace

TEST_F(GridWindows, CalculatorOpensAtHome)
{
    GridWindow* g = calculator();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), "Grid Calculator");
    EXPECT_EQ(g->windowKind(), 0);
    EXPECT_EQ(g->LatDegEdit->text(), "40");
    EXPECT_EQ(g->LonDegEdit->text(), "75.5");
    EXPECT_TRUE(g->LatSign[0]->isChecked());
    EXPECT_TRUE(g->LonSign[0]->isChecked());
    EXPECT_FALSE(g->LonSign[1]->isChecked());
    EXPECT_TRUE(g->LatMinEdit->text().isEmpty());
    EXPECT_TRUE(g->LonSecEdit->text().isEmpty());
    EXPECT_EQ(g->EditGrid->text(), "FN20ga");
    g->close();

    app->myLat = 0;
    app->myLong = 0;
    g = calculator();
    EXPECT_TRUE(g->LatSign[0]->isChecked());
    EXPECT_TRUE(g->LonSign[1]->isChecked());
    EXPECT_EQ(g->EditGrid->text(), "JJ00aa");
}

TEST_F(GridWindows, CalcGridTurnsThePositionIntoALocator)
{
    GridWindow* g = calculator();
    struct Case {
        const char *latD, *latM, *latS;
        bool south;
        const char *lonD, *lonM, *lonS;
        bool west;
        const char* grid;
    };
    const Case cases[] = {
        {"51", "30", "0", false, "0", "7", "39", true, "IO91wm"},
        {"90", "", "", false, "180", "", "", false, "RR99xx"},
        {"90", "", "", true, "180", "", "", true, "AA00aa"},
        // A typed minus with S or W chosen still means south or west.
        {"33", "52", "", true, "151", "12", "", false, "QF56od"},
        {"-33", "52", "", true, "151", "12", "", false, "QF56od"},
        {"-33", "52", "", false, "151", "12", "", false, "QF56od"},
        {"33", "52", "", true, "-151", "12", "", true, "BF46jd"},
        {"33", "52", "", true, "-151", "12", "", false, "BF46jd"},
        {"12abc", "", "", false, "", "", "", false, "JK02aa"},   // a leading number reads; empty counts 0
    };
    for (const Case& c : cases) {
        setPosition(g, c.latD, c.latM, c.latS, c.south, c.lonD, c.lonM, c.lonS, c.west);
        g->CalcButton->click();
        EXPECT_EQ(g->EditGrid->text(), c.grid) << c.latD << " " << c.lonD;
    }
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('\n').toStdString();
}

// Text without a number and positions off the earth are refused with a
// message naming the field; the locator stays as it was.
TEST_F(GridWindows, CalcGridRefusesWhatIsNoPosition)
{
    GridWindow* g = calculator();
    struct Case {
        const char *latD, *latM, *lonD;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "", "10", "Latitude deg: \"abc\" is not a number."},
        {"40", "x", "10", "Latitude min: \"x\" is not a number."},
        {"95", "", "10", "Latitude: 95 degrees lies beyond 90."},
        {"89", "90", "10", "Latitude: 90.5 degrees lies beyond 90."},
        {"40", "", "500", "Longitude: 500 degrees lies beyond 180."},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        setPosition(g, c.latD, c.latM, "", false, c.lonD, "", "", false);
        g->CalcButton->click();
        ASSERT_EQ(platform.messages.size(), 1) << c.latD;
        EXPECT_EQ(platform.messages[0], QString::fromUtf8(c.message));
        EXPECT_EQ(g->EditGrid->text(), "FN20ga") << c.latD;
    }
    // The chart buttons refuse the same and open nothing.
    platform.messages.clear();
    g->FreqButton->click();
    EXPECT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(app->existingWindow(QStringLiteral("PropPathWindow")), nullptr);
}

TEST_F(GridWindows, CalcPosWritesTheSubsquaresCorner)
{
    GridWindow* g = calculator();
    g->LatMinEdit->setText(QStringLiteral("30"));
    for (const char* loc : {"FN20ga", "fn20GA"}) {
        g->EditGrid->setText(QString::fromLatin1(loc));
        g->CalcPosButton->click();
        EXPECT_EQ(g->LatDegEdit->text(), "40") << loc;
        EXPECT_EQ(g->LonDegEdit->text(), "75.5") << loc;
        EXPECT_TRUE(g->LatSign[0]->isChecked());
        EXPECT_TRUE(g->LonSign[0]->isChecked());
        EXPECT_EQ(g->EditGrid->text(), QString::fromLatin1(loc));
    }
    // Minutes stay; the next Calc Grid adds them.
    EXPECT_EQ(g->LatMinEdit->text(), "30");
    g->CalcButton->click();
    EXPECT_EQ(g->EditGrid->text(), "FN20gm");

    g->EditGrid->setText(QStringLiteral("IO91wm"));
    g->LatMinEdit->clear();
    g->CalcPosButton->click();
    EXPECT_EQ(g->LatDegEdit->text(), "51.5");
    EXPECT_NEAR(g->LonDegEdit->text().toDouble(), 1.0 / 6, 1e-12);
    EXPECT_TRUE(g->LonSign[0]->isChecked());

    g->EditGrid->setText(QStringLiteral("QF56od"));
    g->CalcPosButton->click();
    EXPECT_TRUE(g->LatSign[1]->isChecked());
    EXPECT_TRUE(g->LonSign[1]->isChecked());

    // Exactly 0 is north and east.
    g->EditGrid->setText(QStringLiteral("JJ00aa"));
    g->CalcPosButton->click();
    EXPECT_EQ(g->LatDegEdit->text(), "0");
    EXPECT_TRUE(g->LatSign[0]->isChecked());
    EXPECT_TRUE(g->LonSign[1]->isChecked());

    // Text that is no locator changes nothing and is named.
    for (const char* bad : {"-", "", "ZZ99", "ZZ99aa", "FN20g"}) {
        platform.messages.clear();
        g->EditGrid->setText(QString::fromLatin1(bad));
        g->CalcPosButton->click();
        EXPECT_EQ(g->LatDegEdit->text(), "0") << bad;
        EXPECT_TRUE(g->LonSign[1]->isChecked()) << bad;
        ASSERT_EQ(platform.messages.size(), 1) << bad;
        EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Grid: \"%1\" is not a locator").arg(bad)));
    }
}

TEST_F(GridWindows, ButtonsHandThePositionToAChartAsPlaceB)
{
    GridWindow* g = calculator();
    ASSERT_EQ(app->existingWindow(QStringLiteral("PropPathWindow")), nullptr);
    setPosition(g, "40", "30", "0", true, "75.5", "", "", true);
    g->FreqButton->click();
    auto* chart = qobject_cast<PropPathWindow*>(app->existingWindow(QStringLiteral("PropPathWindow")));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->EditLatB->text(), "-40.5");
    EXPECT_EQ(chart->EditLonB->text(), "-75.5");
    chart->waitForCalculation();
    EXPECT_DOUBLE_EQ(chart->dB[5], model(39.999, -75.501, -40.5, -75.5, 5));
    // Place A, its popup and the other inputs are untouched.
    EXPECT_EQ(chart->EditLatA->text(), "40");

    // The position in the fields goes, not a typed locator.
    g->EditGrid->setText(QStringLiteral("JJ00aa"));
    g->MUFLUFButton->click();
    auto* muf = qobject_cast<IdealPropPathWindow*>(app->existingWindow(QStringLiteral("IdealPropPathWindow")));
    ASSERT_NE(muf, nullptr);
    EXPECT_EQ(muf->EditLatB->text(), "-40.5");
    EXPECT_EQ(muf->latB, -40.5);

    g->TimeButton->click();
    EXPECT_NE(app->existingWindow(QStringLiteral("PropTimeWindow")), nullptr);
}

TEST_F(GridWindows, MapReadsOutThePointerAndJumpsToASquare)
{
    auto* m = qobject_cast<GridMapWindow*>(app->showWindow(QStringLiteral("GridMapWindow")));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), "Grid Square and Time Zone Map");
    EXPECT_EQ(m->windowKind(), 7);
    EXPECT_EQ(m->StaticInfo->text(), "-");
    EXPECT_EQ(m->Canvas1->size(), QSize(589, 358));
    const QSize pic = GridMapWindow::pictureSize();
    EXPECT_EQ(m->ScrollBarH->maximum(), pic.width() - 589);
    EXPECT_EQ(m->ScrollBarV->maximum(), pic.height() - 358);

    m->UpdateInfo(1000, 839);
    EXPECT_EQ(m->StaticInfo->text(), QString::fromUtf8("Longitude: -78\u00ba 15'   Latitude: 39\u00ba 59'    Grid: FM09ux"));

    m->JumpEditField->setText(QStringLiteral("fn20"));
    m->JumpPushButton->click();
    EXPECT_EQ(m->StaticInfo->text(), "-76 40");
    EXPECT_EQ(m->lastScrollH, 730);
    EXPECT_EQ(m->lastScrollV, 660);

    // Pointer over canvas point (270, 179): map point (1000, 839).
    QMouseEvent move(QEvent::MouseMove, QPointF(270, 179), m->Canvas1->mapToGlobal(QPointF(270, 179)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m->Canvas1, &move);
    EXPECT_TRUE(m->StaticInfo->text().endsWith("Grid: FM09ux"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m->Canvas1, &leave);
    EXPECT_TRUE(m->StaticInfo->text().isEmpty());

    // The 40 N field line (4 pixels from row 839) and the 76 W square line.
    const QImage img = m->Canvas1->render();
    for (int y = 179; y <= 182; ++y)
        EXPECT_EQ(img.pixel(5, y), qRgb(0, 0, 0)) << y;
    const int x76 = int(gridmap::XCoordFromLongitude(-76) - 730);
    EXPECT_EQ(img.pixel(x76, 300), qRgb(0, 0, 0));

    // Squares beyond the scroll range stop at its end; other texts do nothing.
    m->JumpEditField->setText(QStringLiteral("AA00"));
    m->JumpPushButton->click();
    EXPECT_EQ(m->StaticInfo->text(), "-180 -90");
    EXPECT_EQ(m->lastScrollH, std::min(3578, m->ScrollBarH->maximum()));
    EXPECT_EQ(m->lastScrollV, std::min(2594, m->ScrollBarV->maximum()));
    const int64_t h = m->lastScrollH, v = m->lastScrollV;
    for (const char* bad : {"FN20xr", "FN2", "", "ZZ99", "#$00"}) {
        m->JumpEditField->setText(QString::fromLatin1(bad));
        m->JumpPushButton->click();
        EXPECT_EQ(m->StaticInfo->text(),
                  QStringLiteral("Jump To: \"%1\" is not a square; type one such as FN20.").arg(bad))
            << bad;
        EXPECT_EQ(m->lastScrollH, h) << bad;
        EXPECT_EQ(m->lastScrollV, v) << bad;
    }
}

TEST_F(GridWindows, MapResizesItsCanvasAndScrollRanges)
{
    auto* m = qobject_cast<GridMapWindow*>(app->showWindow(QStringLiteral("GridMapWindow")));
    ASSERT_NE(m, nullptr);
    const int maxH = m->ScrollBarH->maximum(), maxV = m->ScrollBarV->maximum();
    m->resize(m->width() + 100, m->height() + 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(m->Canvas1->size(), QSize(689, 408));
    EXPECT_EQ(m->ScrollBarH->maximum(), maxH - 100);
    EXPECT_EQ(m->ScrollBarV->maximum(), maxV - 50);
}

TEST_F(GridWindows, TimeZonePictureIsInTheMapsProjection)
{
    GridMapWindow::forgetPictureForTest();
    const QImage& pic = GridMapWindow::picture();
    ASSERT_FALSE(pic.isNull());
    EXPECT_EQ(pic.size(), QSize(gridmap::kPictureWidth, gridmap::kPictureHeight));
}

TEST_F(GridWindows, MapWithoutItsPictureStillReadsOutAndJumps)
{
    QTemporaryDir empty;
    Paths::setTestResources(empty.path());
    GridMapWindow::forgetPictureForTest();
    auto* m = qobject_cast<GridMapWindow*>(app->showWindow(QStringLiteral("GridMapWindow")));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(GridMapWindow::picture().isNull());
    EXPECT_EQ(m->ScrollBarH->maximum(), gridmap::kPictureWidth - 589);
    m->JumpEditField->setText(QStringLiteral("FN20"));
    m->JumpPushButton->click();
    EXPECT_EQ(m->lastScrollH, 730);
    EXPECT_EQ(m->Canvas1->render().pixel(5, 180), qRgb(0, 0, 0));
    Paths::setTestResources({});
    GridMapWindow::forgetPictureForTest();
}

// The map cannot be shrunk until "Jump To" leaves the window or the canvas vanishes.
TEST_F(GridWindows, MapKeepsRoomForItsControls)
{
    auto* m = qobject_cast<GridMapWindow*>(app->showWindow(QStringLiteral("GridMapWindow")));
    ASSERT_NE(m, nullptr);
    m->resize(50, 50);
    EXPECT_LE(m->JumpPushButton->geometry().right(), m->centralWidget()->width());
    EXPECT_GE(m->Canvas1->height(), 100);
    EXPECT_GE(m->Canvas1->width(), m->JumpPushButton->geometry().right() + 1);
}
