#include "PropTimeWindow.h"

#include "ChartCanvas.h"
#include "base/core/Clock.h"
#include "app/ui/App.h"
#include "propagation/core/ChartFields.h"
#include "propagation/core/ChartScene.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace qm::prop {

PropTimeWindow::PropTimeWindow()
    : PropChartWindow(QStringLiteral("PropTimeWindow"), 11, QStringLiteral("PropTimeWindow open"),
                      QStringLiteral("Propagation Path Estimation for Time Calculator"))
{
    layoutPointToPointFrame();

    StaticText1 = new QLabel(QStringLiteral("UTC Hour:"), GroupBox3);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    EditTime = new QLineEdit(GroupBox3);
    EditTime->setObjectName(QStringLiteral("EditTime"));
    placeRow(GroupBox3, StaticText2, EditFlux, 22, 72, 96);
    placeRow(GroupBox3, StaticText3, EditPower, 49, 72, 96);
    placeRow(GroupBox3, StaticText4, EditDate, 76, 72, 96);
    placeRow(GroupBox3, StaticText1, EditTime, 103, 72, 96);

    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };
    connect(EditTime, &QLineEdit::textChanged, this, [this] { EditTime_TextChange(); });
    typed_.watch(EditTime, QStringLiteral("UTC Hour:"), QStringLiteral("a number"),
                 [](const QString& t) { return typedField(t).has_value(); });

    // The UTC hour at opening; it does not follow the clock afterwards.
    const int hour = qm::Clock::nowUtc().time().hour();
    EditTime->setText(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    time = hour;
    runFieldOpenHandlers();
}

void PropTimeWindow::EditTime_TextChange()
{
    // Typed text without a number keeps the last hour; Calculate names it.
    const auto typedHour = typedField(EditTime->text());
    if (!typedHour)
        return;
    QString corrected;
    time = heldHour(*typedHour, corrected);
    if (!corrected.isEmpty() && corrected != EditTime->text())
        EditTime->setText(corrected);
}

bool& PropTimeWindow::openFlag() { return qm::App()->isPropTimeWindowOpen; }

CoalescingWorker::Job PropTimeWindow::makeJob(const ChartInputs& in)
{
    const int hour = time;
    Predictor predict = predictor_;
    return [this, in, hour, predict](const std::atomic<bool>& cancel) -> std::function<void()> {
        const auto values = computeFreqChart(in, hour, predict, &cancel);
        return [this, values] {
            std::copy(values.begin(), values.end(), dB.begin());
            Canvas1->update();
        };
    };
}

void PropTimeWindow::Canvas1_Paint(QPainter& g)
{
    std::array<double, kFreqPoints> points{};
    std::copy_n(dB.begin(), kFreqPoints, points.begin());
    paintDrawing(g, freqChartDrawing(points, Canvas1->width(), Canvas1->height()));
}

} // namespace qm::prop
