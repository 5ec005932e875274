#include "propagation/ui/MufMapWindow.h"

#include "base/core/Clock.h"
#include "base/core/DateFields.h"
#include "app/ui/App.h"
#include "propagation/tests/FakeMapPredictor.h"
#include "propagation/tests/MapTestWindows.h"
#include "propagation/tests/WindowTestBase.h"
#include "propagation/ui/IdealPropPathWindow.h"
#include "propagation/ui/PropPathWindow.h"
#include "propagation/ui/PropTimeWindow.h"
#include "propagation/ui/PropagationMapWindows.h"
#include "tests/kit/TestServers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <thread>

using namespace qm;
using namespace qm::prop;
using qm::test::FakeMapPredictor;

namespace {

class MufMapWindowTest : public qm::test::PropagationWindowTest {
protected:
    void SetUp() override
    {
        PropagationWindowTest::SetUp();
        registerPropagationMapWindows();
        qm::test::registerFakeCurrentWindow(QStringLiteral("142"));
        // The window predicts through the fake from its first map on.
        app->registerWindowClass(QStringLiteral("MufMapWindow"), [this] {
            auto* w = new MufMapWindow;
            w->setPredictorForTest(fake.predictor());
            return w;
        });
    }

    MufMapWindow* open()
    {
        auto* w = qobject_cast<MufMapWindow*>(app->showWindow(QStringLiteral("MufMapWindow")));
        EXPECT_NE(w, nullptr);
        if (w)
            w->waitForMap();
        return w;
    }

    // Lets the end of the window's layout pass, then paints the canvas.
    static QImage paint(MufMapWindow* w)
    {
        w->Event_Resized();
        return w->Canvas1->grab().toImage();
    }

    FakeMapPredictor fake;
};

} // namespace

TEST_F(MufMapWindowTest, OpensAtTheUtcMomentWithTheCurrentFluxAndSharedFields)
{
    // Local 21:30 on 31 December in New York is 02:30 UTC on 1 January.
    qm::test::ScopedTimeZone tz("America/New_York");
    const QDateTime local(QDate(2024, 12, 31), QTime(21, 30), QTimeZone("America/New_York"));
    Clock::setForTest([local] { return local.toUTC(); });
    ASSERT_EQ(app->existingWindow(QStringLiteral("CurrentWindow")), nullptr);

    MufMapWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "Propagation Map");
    EXPECT_EQ(w->windowKind(), 9);
    EXPECT_TRUE(app->isMufMapWindowOpen);
    EXPECT_EQ(w->Canvas1->size(), QSize(760, 512));
    EXPECT_EQ(w->EditTime->text(), "0230");
    EXPECT_EQ(readDateField(w->EditDate->text()), QDate(2025, 1, 1));
    EXPECT_TRUE(w->EditDate->text().contains("2025"));
    EXPECT_EQ(w->time, 2);
    EXPECT_EQ(w->month, 1);
    EXPECT_EQ(w->day, 1);
    // The current-conditions window was closed: opening opened it and took its flux.
    EXPECT_NE(app->existingWindow(QStringLiteral("CurrentWindow")), nullptr);
    EXPECT_EQ(w->EditFLUX->text(), "142");
    EXPECT_EQ(w->flux, 142);
    EXPECT_EQ(w->EditTXPower->text(), "1000");
    EXPECT_DOUBLE_EQ(w->dBtx, 30);
    EXPECT_EQ(w->EditFreq->text(), "14.2");
    EXPECT_EQ(w->freq, 14);
    EXPECT_TRUE(w->okToUpdate);
    EXPECT_TRUE(w->m != nullptr);
    // The first map came from the worker with these inputs.
    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), size_t(180 * 128));
    EXPECT_EQ(calls[0].hour, 2);
    EXPECT_EQ(calls[0].month, 1);
    EXPECT_EQ(calls[0].flux, 142);
    EXPECT_EQ(calls[0].freq, 14);
    EXPECT_EQ(calls[0].latA, 40);
    EXPECT_EQ(calls[0].lonA, -75.5);
    EXPECT_DOUBLE_EQ(calls[0].dBtx, 30);

    // "Current" later that night, with the current-conditions window closed.
    app->existingWindow(QStringLiteral("CurrentWindow"))->close();
    QCoreApplication::processEvents();
    qm::test::registerFakeCurrentWindow(QStringLiteral("171"));
    w->EditFLUX->setText(QStringLiteral("90"));
    const QDateTime later(QDate(2024, 12, 31), QTime(23, 5), QTimeZone("America/New_York"));
    Clock::setForTest([later] { return later.toUTC(); });
    w->ButtonCurrent->click();
    w->waitForMap();
    EXPECT_EQ(w->EditTime->text(), "0405");
    EXPECT_EQ(w->time, 4);
    EXPECT_NE(app->existingWindow(QStringLiteral("CurrentWindow")), nullptr);
    EXPECT_EQ(w->EditFLUX->text(), "171");
    EXPECT_EQ(fake.calls().back().hour, 4);
    EXPECT_EQ(fake.calls().back().flux, 171);
}

// A map drawn while the current-conditions window has no flux yet says so;
// "Current" after the first bulletin draws it with the flux.
TEST_F(MufMapWindowTest, AMapDrawnWithoutAFluxSaysSo)
{
    qm::test::registerFakeCurrentWindow(QStringLiteral("-"));
    MufMapWindow* w = open();
    EXPECT_EQ(w->EditFLUX->text(), "-");
    EXPECT_FALSE(w->LabelNoFlux->isHidden());
    EXPECT_EQ(w->LabelNoFlux->text(),
              "No solar flux given: drawn for the quietest sun. Type the flux and press Update Map.");
    app->existingWindow(QStringLiteral("CurrentWindow"))->close();
    QCoreApplication::processEvents();
    qm::test::registerFakeCurrentWindow(QStringLiteral("171"));
    w->ButtonCurrent->click();
    w->waitForMap();
    EXPECT_EQ(fake.calls().back().flux, 171);
    EXPECT_TRUE(w->LabelNoFlux->isHidden());
}

TEST_F(MufMapWindowTest, GridRunsOnWorkersAndTheMapBlendsItsGreys)
{
    fake.byPlace = [](double, double lon) { return lon < 0 ? -17.0 : 36.75; };
    MufMapWindow* w = open();
    const auto gui = std::this_thread::get_id();
    for (const auto& c : fake.calls())
        ASSERT_NE(c.thread, gui);
    EXPECT_EQ(w->pic.pixel(0, 0), qRgb(40, 40, 40));
    EXPECT_EQ(w->pic.pixel(719, 511), qRgb(255, 255, 255));
    EXPECT_EQ(w->mapBuf, mufmap::composeMap(MufMapWindow::worldMap(), w->pic));
    EXPECT_FALSE(MufMapWindow::worldMap().isNull());

    // The canvas shows the map at 720 x 512 on the left of its 760 pixels.
    const QImage shown = paint(w);
    EXPECT_EQ(w->drawnWidth, 720);
    EXPECT_EQ(w->drawnHeight, 512);
    EXPECT_EQ(shown.pixel(100, 100), w->mapBuf.pixel(100, 100));
    // Copy Image gives the whole map, whatever the size shown.
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 512));
}

TEST_F(MufMapWindowTest, FitFollowsTheCanvasAndNothingIsDrawnWhileResizing)
{
    MufMapWindow* w = open();
    w->resize(w->width() + 640, w->height() + 88);
    ASSERT_EQ(w->Canvas1->size(), QSize(1400, 600));
    EXPECT_TRUE(w->isResizing);
    w->Canvas1->grab();
    EXPECT_EQ(w->drawnWidth, 0);   // a paint during the resize draws nothing
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->isResizing; }));
    paint(w);
    EXPECT_EQ(w->drawnWidth, 843);   // 600 x 720 / 512, whole pixels
    EXPECT_EQ(w->drawnHeight, 600);
    // The minimum size gives the 760 x 512 canvas.
    w->resize(10, 10);
    EXPECT_EQ(w->Canvas1->size(), QSize(760, 512));
    EXPECT_EQ(w->EditTime->geometry().bottom() - w->Canvas1->geometry().bottom(), 524 + 22 - 1 - 511);
}

TEST_F(MufMapWindowTest, FrequencyAndFluxAreBroughtIntoRange)
{
    MufMapWindow* w = open();
    const struct {
        const char* typed;
        const char* shown;
        int64_t freq;      // after the prediction clamped it
        double predicted;
    } cases[] = {
        {"45", "45", 40, 40}, {"0", "1", 1, 1}, {"abc", "1", 1, 1}, {"75", "50", 40, 40}, {"7.9", "7.9", 7, 7},
    };
    for (const auto& c : cases) {
        fake.clear();
        w->EditFreq->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(app->defaultMHz, c.typed);
        w->UpdateMapBevelButton->click();
        w->waitForMap();
        EXPECT_EQ(w->EditFreq->text(), c.shown) << c.typed;
        EXPECT_EQ(w->freq, c.freq) << c.typed;
        EXPECT_EQ(fake.calls().at(0).freq, c.predicted) << c.typed;
    }
    fake.clear();
    w->EditFLUX->setText(QStringLiteral("50"));
    w->EditTime->setText(QStringLiteral("2500"));
    EXPECT_EQ(w->time, 25);
    w->UpdateTheMap();
    w->waitForMap();
    EXPECT_EQ(w->flux, 65);
    EXPECT_EQ(w->time, 23);
    EXPECT_EQ(fake.calls().at(0).flux, 65);
    EXPECT_EQ(fake.calls().at(0).hour, 23);
    // A typed change alone computes nothing.
    fake.clear();
    w->EditFLUX->setText(QStringLiteral("200"));
    EXPECT_FALSE(w->mapBusy());
    EXPECT_EQ(fake.callCount(), 0u);
}

TEST_F(MufMapWindowTest, TypedTextWithoutANumberIsRefusedNamingTheField)
{
    MufMapWindow* w = open();
    w->EditFreq->setText(QStringLiteral("14"));
    w->EditFLUX->setText(QStringLiteral("150"));
    w->EditTime->setText(QStringLiteral("1300"));
    w->UpdateTheMap();
    w->waitForMap();
    const QString date = w->EditDate->text();
    const int64_t month = w->month;
    // As the keyboard does it: the text counts as typed.
    const auto type = [](QLineEdit* e, const char* text) {
        e->selectAll();
        e->insert(QString::fromLatin1(text));
    };
    type(w->EditFreq, "abc");
    type(w->EditFLUX, "xyz");
    type(w->EditTime, "noon");
    type(w->EditDate, "someday");
    type(w->EditTXPower, "lots");
    EXPECT_EQ(w->EditTXPower->text(), "lots");   // no 100 W while the text is typed
    EXPECT_EQ(app->defaultWatts, "1000");
    EXPECT_EQ(app->defaultMHz, "14");
    EXPECT_EQ(w->flux, 150);
    EXPECT_EQ(w->time, 13);
    platform.messages.clear();
    fake.clear();
    w->UpdateMapBevelButton->click();
    w->waitForMap();
    ASSERT_EQ(platform.messages.size(), 1);
    const QString m = platform.messages.first();
    EXPECT_TRUE(m.contains("MHz: \"abc\" is not a number. It stays 14.")) << m.toStdString();
    EXPECT_TRUE(m.contains("Flux: \"xyz\" is not a number. It stays 150.")) << m.toStdString();
    EXPECT_TRUE(m.contains("UTC: \"noon\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("Date: \"someday\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("Watts: \"lots\" is not a number. It stays 1000.")) << m.toStdString();
    EXPECT_EQ(w->EditTXPower->text(), "1000");
    EXPECT_EQ(w->EditFreq->text(), "14");
    EXPECT_EQ(w->EditFLUX->text(), "150");
    EXPECT_EQ(w->EditTime->text(), "1300");
    EXPECT_EQ(w->EditDate->text(), date);
    EXPECT_EQ(w->month, month);
    EXPECT_EQ(fake.calls().at(0).freq, 14);
    EXPECT_EQ(fake.calls().at(0).flux, 150);

    // A leading number counts, and an empty field keeps its meaning (a frequency of 1).
    platform.messages.clear();
    type(w->EditFreq, "21abc");
    w->UpdateMapBevelButton->click();
    w->waitForMap();
    EXPECT_EQ(w->freq, 21);
    type(w->EditFreq, "");
    w->UpdateMapBevelButton->click();
    w->waitForMap();
    EXPECT_EQ(w->EditFreq->text(), "1");
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(MufMapWindowTest, PowerFieldRules)
{
    MufMapWindow* w = open();
    for (const char* text : {"0", "-5", ""}) {
        w->EditTXPower->setText(QStringLiteral("50"));
        w->EditTXPower->setText(QString::fromLatin1(text));
        EXPECT_EQ(w->EditTXPower->text(), "100") << text;
        EXPECT_EQ(app->defaultWatts, "100") << text;
        EXPECT_DOUBLE_EQ(w->dBtx, 20) << text;
    }
    w->EditTXPower->setText(QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(w->dBtx, 30);
    EXPECT_EQ(app->defaultWatts, "1000");
    // A saved power that is empty opens as 100 W.
    w->close();
    app->defaultWatts.clear();
    w = open();
    EXPECT_EQ(w->EditTXPower->text(), "100");
    EXPECT_DOUBLE_EQ(w->dBtx, 20);
}

TEST_F(MufMapWindowTest, WheelOverTheFrequencyField)
{
    MufMapWindow* w = open();
    // Part delta > 0 is a turn toward the user: Qt's angleDelta is then negative.
    const struct {
        const char* text;
        int qtDelta;
        const char* result;
    } cases[] = {{"2", -120, "2"}, {"50", 120, "50"}, {"", 120, "2"}, {"7.9", -120, "6"}, {"14", 120, "15"}};
    for (const auto& c : cases) {
        w->EditFreq->setText(QString::fromLatin1(c.text));
        fake.clear();
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, c.qtDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->EditFreq, &e);
        EXPECT_EQ(w->EditFreq->text(), c.result) << c.text;
        EXPECT_EQ(app->defaultMHz, c.result);
        w->waitForMap();
        EXPECT_GT(fake.callCount(), 0u);   // each step updates the map
    }
}

TEST_F(MufMapWindowTest, PointerReadsOutThePredictionInTheTitle)
{
    MufMapWindow* w = open();
    paint(w);
    ASSERT_EQ(w->drawnWidth, 720);
    fake.value = 12.3;
    fake.hops = 1;
    fake.clear();
    w->Canvas1_MouseMove(540, 128);
    EXPECT_EQ(w->windowTitle(), "Propagation Prediction  Lat: 45   Long:90 Est Signal: 12 dB S2 Hops: 1");
    EXPECT_EQ(app->numberHops, 1);
    ASSERT_EQ(fake.callCount(), 1u);
    EXPECT_EQ(fake.calls()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(fake.calls()[0].latB, 45);
    EXPECT_EQ(fake.calls()[0].lonB, 90);
    fake.value = -20;
    w->Canvas1_MouseMove(540, 128);
    EXPECT_EQ(w->windowTitle(), "Propagation Prediction  Lat: 45   Long:90 Reception not possible ");
    fake.value = -19.5;
    fake.hops = 2;
    w->Canvas1_MouseMove(540, 128);
    EXPECT_EQ(w->windowTitle(), "Propagation Prediction  Lat: 45   Long:90 Est Signal: -20 dB S0 Hops: 2");
    // 20 pixels right of the map reads 180.
    w->Canvas1_MouseMove(740, 0);
    EXPECT_TRUE(w->windowTitle().contains("Long:180 ")) << w->windowTitle().toStdString();
    w->Canvas1_MouseExit();
    EXPECT_EQ(w->windowTitle(), "Propagation Map ");

    // The real entry sets the hop count of its own prediction.
    w->setPredictorForTest({});
    app->numberHops = 0;
    app->myLat = 40;
    w->Canvas1_MouseMove(360, 100);
    EXPECT_GT(app->numberHops, 0);
}

TEST_F(MufMapWindowTest, MovesReachEveryOpenChartInOrder)
{
    MufMapWindow* w = open();
    paint(w);
    w->Canvas1_MouseMove(540, 128);
    for (const char* cls : {"IdealPropPathWindow", "PropTimeWindow", "PropPathWindow"})
        EXPECT_EQ(app->existingWindow(QString::fromLatin1(cls)), nullptr) << cls;

    std::vector<QString> order;
    for (const char* cls : {"PropPathWindow", "IdealPropPathWindow", "PropTimeWindow"}) {
        auto* chart = qobject_cast<PropChartWindow*>(app->showWindow(QString::fromLatin1(cls)));
        ASSERT_NE(chart, nullptr);
        chart->waitForCalculation();
        QObject::connect(chart->EditLonB, &QLineEdit::textChanged, chart,
                         [&order, cls] { order.push_back(QString::fromLatin1(cls)); });
    }
    w->Canvas1_MouseMove(540, 128);
    EXPECT_EQ(order, (std::vector<QString>{"IdealPropPathWindow", "PropTimeWindow", "PropPathWindow"}));
    for (const char* cls : {"IdealPropPathWindow", "PropTimeWindow", "PropPathWindow"}) {
        auto* chart = qobject_cast<PropChartWindow*>(app->existingWindow(QString::fromLatin1(cls)));
        chart->waitForCalculation();
        EXPECT_EQ(chart->EditLatB->text(), "45") << cls;
        EXPECT_EQ(chart->EditLonB->text(), "90") << cls;
        EXPECT_EQ(chart->latB, 45) << cls;
    }
}

TEST_F(MufMapWindowTest, ClickHandsThePlaceToTheChartTheModifiersChoose)
{
    MufMapWindow* w = open();
    paint(w);
    w->EditTXPower->setText(QStringLiteral("250"));
    w->EditFreq->setText(QStringLiteral("45"));
    w->UpdateTheMap();
    w->waitForMap();
    ASSERT_EQ(w->freq, 40);

    const struct {
        Qt::KeyboardModifiers keys;
        const char* cls;
    } cases[] = {
        {Qt::ShiftModifier, "IdealPropPathWindow"},
        {Qt::ControlModifier, "PropTimeWindow"},
        {Qt::ShiftModifier | Qt::ControlModifier, "IdealPropPathWindow"},
        {Qt::NoModifier, "PropPathWindow"},
        {Qt::AltModifier, "PropPathWindow"},
        {Qt::MetaModifier, "PropPathWindow"},
    };
    for (const auto& c : cases) {
        for (QWidget* other : app->windowList()) {
            if (other != w && other->objectName() != "CurrentWindow")
                other->close();
        }
        QCoreApplication::processEvents();
        w->Canvas1_MouseDown(540, 128, c.keys);
        auto* chart = qobject_cast<PropChartWindow*>(app->existingWindow(QString::fromLatin1(c.cls)));
        ASSERT_NE(chart, nullptr) << c.cls;
        chart->waitForCalculation();
        EXPECT_EQ(chart->EditLatB->text(), "45");
        EXPECT_EQ(chart->EditLonB->text(), "90");
        EXPECT_EQ(chart->EditPower->text(), "250");
        if (auto* path = qobject_cast<PropPathWindow*>(chart)) {
            EXPECT_EQ(path->EditFreq->text(), "40");
        }
        EXPECT_TRUE(chart->isVisible()) << c.cls;
        int open = 0;
        for (const char* cls : {"IdealPropPathWindow", "PropTimeWindow", "PropPathWindow"})
            open += app->existingWindow(QString::fromLatin1(cls)) != nullptr;
        EXPECT_EQ(open, 1) << c.cls;
    }
    // A click beside the drawn map hands on the map's edge, as a move does.
    w->Canvas1_MouseDown(740, 600, Qt::NoModifier);
    auto* path = qobject_cast<PropPathWindow*>(app->existingWindow(QStringLiteral("PropPathWindow")));
    EXPECT_EQ(path->EditLonB->text(), "180");
    EXPECT_EQ(path->EditLatB->text(), "-90");
}

TEST_F(MufMapWindowTest, SlowMapKeepsTheWindowResponsiveAndClosingMidMapIsSafe)
{
    fake.delay = std::chrono::microseconds(150);
    MufMapWindow* w = open();
    w->UpdateTheMap();
    ASSERT_TRUE(w->mapBusy());
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    // The event loop runs while the grid computes.
    bool ticked = false;
    QTimer::singleShot(10, [&ticked] { ticked = true; });
    EXPECT_TRUE(qm::test::waitFor([&ticked] { return ticked; }));
    EXPECT_TRUE(w->mapBusy());
    // A newer request supersedes the running one.
    w->EditFLUX->setText(QStringLiteral("300"));
    w->UpdateTheMap();
    w->waitForMap();
    EXPECT_EQ(fake.calls().back().flux, 300);
    EXPECT_LT(fake.callCount(), size_t(3 * 180 * 128));
    EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);

    w->UpdateTheMap();
    ASSERT_TRUE(w->mapBusy());
    w->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isMufMapWindowOpen);
    EXPECT_GT(app->windowDisplayPositionWidth[9], 0);
    const size_t after = fake.callCount();
    ASSERT_TRUE(qm::test::waitForWorkers());   // the grid's worker has ended
    EXPECT_EQ(fake.callCount(), after);   // the grid stopped with the window
}

TEST_F(MufMapWindowTest, FailedPredictionResetsTheCursorAndIsReported)
{
    MufMapWindow* w = open();
    QStringList reports;
    QObject::connect(app, &App::unhandledExceptionShown, w, [&reports](const QString& r) { reports << r; });
    fake.fail = true;
    w->UpdateTheMap();
    EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->mapBusy(); }));
    QCoreApplication::processEvents();
    EXPECT_NE(w->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.value(0).contains("prediction entry not found"));
}

TEST_F(MufMapWindowTest, TimersAndTheAutoBox)
{
    MufMapWindow* w = open();
    EXPECT_TRUE(w->Timer1->isSingleShot());
    EXPECT_EQ(w->Timer1->interval(), 2000);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_FALSE(w->Timer2->isSingleShot());
    EXPECT_EQ(w->Timer2->interval(), 300000);
    EXPECT_FALSE(w->CheckBoxAutoUpdate->isChecked());

    // Two seconds after opening: "Current" and a map.
    w->EditTime->setText(QStringLiteral("0000"));
    fake.clear();
    w->Timer1->setInterval(1);
    w->Timer1->start();
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->Timer1->isActive(); }));
    w->waitForMap();
    EXPECT_EQ(w->EditTime->text(), "1320");
    EXPECT_GT(fake.callCount(), 0u);

    // Every five minutes, only with "Auto".
    w->EditTime->setText(QStringLiteral("0000"));
    fake.clear();
    w->Timer2->setInterval(1);
    w->Timer2_Action();
    w->waitForMap();
    EXPECT_EQ(w->EditTime->text(), "0000");
    EXPECT_EQ(fake.callCount(), 0u);
    w->CheckBoxAutoUpdate->click();
    EXPECT_TRUE(app->prefsPropMapAutoUpdate);
    ASSERT_TRUE(qm::test::waitFor([w] { return w->EditTime->text() == "1320"; }));
    w->Timer2->stop();
    w->waitForMap();
    EXPECT_GT(fake.callCount(), 0u);
}

TEST_F(MufMapWindowTest, AnnouncedFluxReachesTheOpenWindowOnly)
{
    MufMapWindow* w = open();
    emit app->solarFluxPushed(163);
    EXPECT_EQ(w->EditFLUX->text(), "163");
    EXPECT_EQ(w->flux, 163);
    w->close();
    QCoreApplication::processEvents();
    emit app->solarFluxPushed(170);
    EXPECT_EQ(app->existingWindow(QStringLiteral("MufMapWindow")), nullptr);
}

TEST_F(MufMapWindowTest, OpensFromTheMenuAndTheReceiverLink)
{
    app->dispatchMenu(QStringLiteral("WindowsMUFLUF"));
    auto* w = qobject_cast<MufMapWindow*>(app->existingWindow(QStringLiteral("MufMapWindow")));
    ASSERT_NE(w, nullptr);
    w->waitForMap();
    app->GotSdrDxString(QStringLiteral("closewindow:mufmap"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isMufMapWindowOpen);
    app->GotSdrDxString(QStringLiteral("openwindow:mufmap"));
    w = qobject_cast<MufMapWindow*>(app->existingWindow(QStringLiteral("MufMapWindow")));
    ASSERT_NE(w, nullptr);
    w->waitForMap();
    EXPECT_TRUE(app->isMufMapWindowOpen);
}
