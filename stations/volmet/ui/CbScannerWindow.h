#pragma once
// The CB band scanner's window: the channel list with lockout boxes, the
// grid of measured channels, the raw spectrum, and the squelch and delay
// sliders. Its title is the scanner's state line. Spectra reach it through
// the receiver dispatch; it asks for one every 250 ms.
//
// Nothing opens it yet: no menu item, window or remote command. It has no
// window kind and writes no crash-progress line.
#include "app/ui/QmWindow.h"
#include "radio/core/RigDispatch.h"
#include "stations/volmet/core/CbScanner.h"

class QLabel;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm::volmet {

class CbScannerWindow : public QmWindow, public qm::rig::SpectrumFollower {
    Q_OBJECT
public:
    CbScannerWindow();

    QTimer* Timer1 = nullptr;
    QWidget* Canvas1 = nullptr;   // raw spectrum
    QWidget* Canvas2 = nullptr;   // channel grid
    QSlider* SquelchSlider = nullptr;
    QLabel* LabelSquelch = nullptr;
    QSlider* SliderSquelchDelay = nullptr;
    QLabel* LabelSquelchDelay = nullptr;
    QTreeWidget* Listbox1 = nullptr;

    CbScanner scanner;

    void Timer1_Action();
    void Canvas1_Paint(QPainter& g);
    void Canvas2_Paint(QPainter& g);
    void SquelchSlider_ValueChanged();
    void SliderSquelchDelay_ValueChanged();
    void Listbox1_CellAction(QTreeWidgetItem* item, int column);
    void SdrDxSpectrumAvailable(int64_t length, int64_t second, const QByteArray& data) override;
    void ProcessNewSpectrumData();

protected:
    void Event_Open() override;
};

} // namespace qm::volmet
