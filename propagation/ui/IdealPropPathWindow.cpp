#include "IdealPropPathWindow.h"

#include "ChartCanvas.h"
#include "base/core/Clock.h"
#include "app/ui/App.h"
#include "propagation/core/ChartScene.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace qm::prop {

IdealPropPathWindow::IdealPropPathWindow()
    : PropChartWindow(QStringLiteral("IdealPropPathWindow"), 10, QStringLiteral("IdealPropPathWindow open"),
                      QStringLiteral("MUF / LUF Calculator"))
{
    setContentSize(580, 424);
    Canvas1->setGeometry(40, 8, 535, 230);
    StaticText9->setText(QStringLiteral("MHz"));
    StaticText9->setGeometry(2, 115, 36, 16);

    GroupBox3->setGeometry(8, 246, 186, 170);
    placeRow(GroupBox3, StaticText2, EditFlux, 22, 72, 90);
    placeRow(GroupBox3, StaticText3, EditPower, 49, 72, 90);
    placeRow(GroupBox3, StaticText4, EditDate, 76, 72, 90);
    CalcButton->setParent(GroupBox3);
    CalcButton->setGeometry(18, 118, 150, 26);
    GroupBox1->setGeometry(200, 246, 182, 80);
    PopupLocA->setGeometry(210, 330, 160, 20);
    EditLocsButton->setGeometry(210, 356, 112, 26);
    GroupBox2->setGeometry(388, 246, 186, 80);
    PopupLocB->setGeometry(400, 330, 160, 20);
    Canvas2 = new ChartCanvas(content);
    Canvas2->setObjectName(QStringLiteral("Canvas2"));
    Canvas2->setGeometry(326, 352, 250, 70);

    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };
    Canvas2->onPaint = [this](QPainter& g) { Canvas2_Paint(g); };
    runFieldOpenHandlers();
}

bool& IdealPropPathWindow::openFlag() { return qm::App()->isIdealPropPathWindowOpen; }

void IdealPropPathWindow::repaintCharts()
{
    Canvas1->update();
    Canvas2->update();
}

CoalescingWorker::Job IdealPropPathWindow::makeJob(const ChartInputs& in)
{
    Predictor predict = predictor_;
    return [this, in, predict](const std::atomic<bool>& cancel) -> std::function<void()> {
        auto result = std::make_shared<MufLufTable>(computeMufLuf(in, predict, &cancel));
        return [this, result] {
            table = *result;
            Canvas1->update();
        };
    };
}

void IdealPropPathWindow::Canvas1_Paint(QPainter& g)
{
    paintDrawing(g, mufLufChartDrawing(table, qm::Clock::nowUtc().time().hour(), Canvas1->width(), Canvas1->height()));
}

void IdealPropPathWindow::Canvas2_Paint(QPainter& g) { paintDrawing(g, colourScaleDrawing(Canvas2->width())); }

} // namespace qm::prop
