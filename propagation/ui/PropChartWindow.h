#pragma once
// The frame the three point-to-point chart windows share: the two places
// with their popups, solar flux, power and date, the Calculate and Edit
// Locations buttons, and the recalculation.
//
// Other windows drive a chart window only through its text fields
// (EditLatB, EditLonB, EditFreq, EditPower, EditFlux) and ReCalc(); writing a
// field never recalculates by itself. The predictions run on a worker thread;
// requests that arrive while one runs are merged, so a pointer sweeping over
// a map costs at most one calculation in flight and one waiting.
#include "app/ui/QmWindow.h"
#include "propagation/core/ChartCalc.h"
#include "propagation/core/CoalescingWorker.h"
#include "propagation/ui/TypedFields.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm::prop {

class ChartCanvas;

class PropChartWindow : public QmWindow {
    Q_OBJECT
public:
    ~PropChartWindow() override;

    // Controls shared by the three windows.
    QGroupBox* GroupBox3 = nullptr;   // "Parameters"
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditFlux = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditPower = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* EditDate = nullptr;
    QGroupBox* GroupBox1 = nullptr;   // "Location A"
    QLabel* StaticText5 = nullptr;
    QLineEdit* EditLatA = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* EditLonA = nullptr;
    QGroupBox* GroupBox2 = nullptr;   // "Location B"
    QLabel* StaticText7 = nullptr;
    QLineEdit* EditLatB = nullptr;
    QLabel* StaticText8 = nullptr;
    QLineEdit* EditLonB = nullptr;
    QComboBox* PopupLocA = nullptr;
    QComboBox* PopupLocB = nullptr;
    QPushButton* EditLocsButton = nullptr;
    QPushButton* CalcButton = nullptr;
    ChartCanvas* Canvas1 = nullptr;
    QLabel* StaticText9 = nullptr;
    // Over the chart while it was drawn without a flux.
    QLabel* LabelNoFlux = nullptr;

    // Values the calculation uses, derived from the fields.
    int month = 0;
    int day = 0;
    int flux = 0;
    double latA = 0, lonA = 0;
    double latB = 0, lonB = 0;
    double dBtx = 0;
    int numLocations = 0;

    // Starts a calculation from the current values (A moved off B first when
    // they are equal); the chart repaints when its results are in.
    void CalcDBs();
    // The flux the current-conditions window pushes; recalculates nothing.
    void SetFluxText(const QString& text);

    // Blocks until every requested calculation has ended and its results
    // are in the window.
    void waitForCalculation();
    // Tests: the prediction used from the next calculation on.
    void setPredictorForTest(Predictor p) { predictor_ = std::move(p); }

public slots:
    // CalcDBs, then repaint.
    void ReCalc();
    // Refills both place popups and re-applies each one's chosen row.
    void UpdateCountryPopups();

protected:
    PropChartWindow(const QString& className, int kind, const QString& crashLine, const QString& title);

    // Layout of the frame; every window places the controls itself.
    void setContentSize(int width, int height);
    // The frame shared by the signal-over-the-day and signal-over-frequency
    // charts: canvas, dB label, parameter box and the two place boxes.
    void layoutPointToPointFrame();
    void placeRow(QWidget* parent, QLabel* label, QLineEdit* field, int y, int labelWidth, int fieldWidth);
    // The fields' opening values; derived windows call it at the end of their
    // constructor, after creating their own fields.
    void runFieldOpenHandlers();

    // The fields the user types into: Calculate names each one that ends on
    // typed text without a value it can mean, and puts back its text from
    // before the edit.
    TypedFields typed_;

    // The window's own calculation, run on the worker thread.
    virtual CoalescingWorker::Job makeJob(const ChartInputs& in) = 0;
    virtual bool& openFlag() = 0;
    virtual void repaintCharts();

    void Event_Open() override;
    void Event_Close() override;
    void changeEvent(QEvent* e) override;

    Predictor predictor_;
    QWidget* content = nullptr;

private:
    void EditFlux_TextChange();
    void EditPower_TextChange();
    void EditDate_TextChange();
    void PopupLocA_Change();
    void PopupLocB_Change();
    void fillPopup(QComboBox* popup, bool count);
    void applyRow(QComboBox* popup, QLineEdit* lat, QLineEdit* lon);

    std::unique_ptr<CoalescingWorker> worker_;
};

} // namespace qm::prop
