#include "PropPathWindow.h"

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

PropPathWindow::PropPathWindow()
    : PropChartWindow(QStringLiteral("PropPathWindow"), 12, QStringLiteral("PropPathWindow open"),
                      QStringLiteral("Propagation Path Estimation for Frequency Calculator"))
{
    layoutPointToPointFrame();

    StaticText1 = new QLabel(QStringLiteral("MHz:"), GroupBox3);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    EditFreq = new QLineEdit(GroupBox3);
    EditFreq->setObjectName(QStringLiteral("EditFreq"));
    placeRow(GroupBox3, StaticText1, EditFreq, 22, 72, 96);
    placeRow(GroupBox3, StaticText2, EditFlux, 49, 72, 96);
    placeRow(GroupBox3, StaticText3, EditPower, 76, 72, 96);
    placeRow(GroupBox3, StaticText4, EditDate, 103, 72, 96);

    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };
    connect(EditFreq, &QLineEdit::textChanged, this, [this] { EditFreq_TextChange(); });
    typed_.watch(EditFreq, QStringLiteral("MHz:"), QStringLiteral("a number"),
                 [](const QString& t) { return typedField(t).has_value(); });

    // The frequency shared with the propagation map, held within 1..50 MHz.
    EditFreq->setText(qm::App()->defaultMHz);
    QString corrected;
    freq = heldFrequency(fieldNumber(EditFreq->text()), corrected);
    if (!corrected.isEmpty())
        EditFreq->setText(corrected);
    runFieldOpenHandlers();
}

void PropPathWindow::EditFreq_TextChange()
{
    // Typed text without a number keeps the last frequency; Calculate names it.
    const auto typedMHz = typedField(EditFreq->text());
    if (!typedMHz)
        return;
    QString corrected;
    freq = heldFrequency(*typedMHz, corrected);
    if (!corrected.isEmpty() && corrected != EditFreq->text()) {
        EditFreq->setText(corrected);   // handled again, in range this time
        return;
    }
    qm::App()->defaultMHz = EditFreq->text();
}

bool& PropPathWindow::openFlag() { return qm::App()->isPropPathWindowOpen; }

CoalescingWorker::Job PropPathWindow::makeJob(const ChartInputs& in)
{
    const double f = freq;
    Predictor predict = predictor_;
    return [this, in, f, predict](const std::atomic<bool>& cancel) -> std::function<void()> {
        const auto values = computeDayChart(in, f, predict, &cancel);
        return [this, values] {
            std::copy(values.begin(), values.end(), dB.begin());
            Canvas1->update();
        };
    };
}

void PropPathWindow::Canvas1_Paint(QPainter& g)
{
    std::array<double, kDayHours> hours{};
    std::copy_n(dB.begin(), kDayHours, hours.begin());
    paintDrawing(g, dayChartDrawing(hours, qm::Clock::nowUtc().time().hour(), Canvas1->width(), Canvas1->height()));
}

} // namespace qm::prop
