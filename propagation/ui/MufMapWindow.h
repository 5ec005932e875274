#pragma once
// The propagation map window: the world shaded by the signal a transmitter at
// home gives everywhere, with the UTC time, date, frequency, flux and power
// below it. The grid is computed on a worker thread (a newer request
// supersedes a running one); a paint only draws the last finished map. The
// pointer reads out the prediction to the place under it in the title and
// hands the place to the point-to-point chart windows.
#include "MapCanvas.h"
#include "app/ui/QmWindow.h"
#include "propagation/core/CoalescingWorker.h"
#include "propagation/core/MufMap.h"
#include "propagation/ui/TypedFields.h"

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace qm::prop {

class MufMapWindow : public QmWindow {
    Q_OBJECT
public:
    MufMapWindow();
    ~MufMapWindow() override;

    // Controls
    MapCanvas* Canvas1 = nullptr;
    QPushButton* ButtonCurrent = nullptr;
    QLabel* StaticText1 = nullptr;   // "UTC:"
    QLineEdit* EditTime = nullptr;
    QLabel* StaticText3 = nullptr;   // "Date:"
    QLineEdit* EditDate = nullptr;
    QLabel* StaticText2 = nullptr;   // "MHz:"
    QLineEdit* EditFreq = nullptr;
    QLabel* StaticText4 = nullptr;   // "Flux:"
    QLineEdit* EditFLUX = nullptr;
    QLabel* StaticText5 = nullptr;   // "Watts:"
    QLabel* LabelNoFlux = nullptr;   // over the map while it was drawn without a flux
    QLineEdit* EditTXPower = nullptr;
    QPushButton* UpdateMapBevelButton = nullptr;
    QCheckBox* CheckBoxAutoUpdate = nullptr;
    QTimer* Timer1 = nullptr;        // once, 2 s after the controls were made
    QTimer* Timer2 = nullptr;        // every 5 minutes
    QTimer* ResizeSettle = nullptr;  // the end of a resize: fires after the last resize event

    // Prediction inputs (clamped in place by every prediction).
    int64_t month = 0;
    int64_t day = 0;
    int64_t time = 0;
    int64_t flux = 0;
    int64_t freq = 0;
    double dBtx = 0;
    // The parameter block of the pointer read-out.
    std::unique_ptr<PropagationBlock> m;
    // The shade layer and the finished map of the last completed grid.
    QImage pic;
    QImage mapBuf;
    double drawnWidth = 0;
    double drawnHeight = 0;
    bool okToUpdate = false;
    bool isResizing = false;

    // The signal at B from A with the window's inputs, on the GUI thread;
    // sets App.numberHops.
    double FindGrayMUF(double lonB, double latB, double lonA, double latA);
    // Reads the frequency field (held within 1..50) and asks for a new map.
    void UpdateTheMap();
    void Canvas1_Paint(QPainter& g);

    void Canvas1_MouseMove(int x, int y);
    void Canvas1_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers);
    void Canvas1_MouseEnter();
    void Canvas1_MouseExit();
    void ButtonCurrent_Action();
    void EditFreq_MouseWheel(int x, int y, double deltaX, double deltaY);
    void Timer1_Action();
    void Timer2_Action();
    void CheckBoxAutoUpdate_Action();
    void Event_Resizing();
    void Event_Resized();
    bool _EditCopyImage_Action();

    // True while a map is being computed.
    bool mapBusy() const { return worker_ && worker_->busy(); }
    // Tests: blocks until every requested map is finished and shown.
    void waitForMap();
    // Tests: the prediction used from the next map and read-out on.
    void setPredictorForTest(mufmap::MapPredictor p) { predictor_ = std::move(p); }
    // The world picture under the map (Map4p), read once per run.
    static const QImage& worldMap();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void EditTime_TextChange();
    void EditDate_TextChange();
    void EditFreq_TextChange();
    void EditFLUX_TextChange();
    void EditTXPower_TextChange();
    void layoutControls();
    void requestMap();
    void mapFinished(std::optional<QImage> shade, std::optional<QImage> map);
    void applyCursor();
    mufmap::MapParams params() const;
    void storeParams(const mufmap::MapParams& p);
    QString currentFluxText();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* content = nullptr;
    mufmap::MapPredictor predictor_;
    std::unique_ptr<CoalescingWorker> worker_;
    std::shared_ptr<std::atomic<bool>> superseded_;
    bool busy_ = false;
    bool pointerInCanvas_ = false;
    TypedFields typed_;
};

} // namespace qm::prop
