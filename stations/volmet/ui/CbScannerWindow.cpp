/*
 * Shows the state of one CbScanner and passes its decisions to the receiver. A timer asks the rig
 * for spectra; each one comes back through SdrDxSpectrumAvailable, and if the scanner accepts it,
 * ProcessNewSpectrumData turns the scanner's decision into frequency, mode and window title. The
 * sliders and check boxes write straight into the scanner, and both canvases paint from it, so it
 * is the only state they share. List rows and scanner.channels are matched by index, so their
 * order has to stay the same.
 */
#include "CbScannerWindow.h"

#include "app/ui/App.h"
#include "base/ui/ListColumns.h"
#include "radio/core/RigControlClass.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace qm::volmet {

namespace {

// A drawing area that hands its painting to the window.
class Canvas : public QWidget {
public:
    Canvas(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), paint_(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter lives only for this paint event, so the callback must not keep a reference
        // to it.
        QPainter g(this);
        paint_(g);
    }

private:
    std::function<void(QPainter&)> paint_;
};

// Looks the rig up afresh on each call and gives null when there is no application object or no
// rig control, so callers test the result before using it.
RigControlClass* rig()
{
    ::App* app = qm::App();
    return app ? app->rigControl.get() : nullptr;
}

} // namespace

CbScannerWindow::CbScannerWindow() : QmWindow(QStringLiteral("CbScannerWindow"), -1, QString())
{
    setWindowTitle(QStringLiteral("CB Scanner"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &CbScannerWindow::Timer1_Action);
    Timer1->start();

    Canvas1 = new Canvas(central, [this](QPainter& g) { Canvas1_Paint(g); });
    Canvas1->setGeometry(409, 914, 1757, 256);
    Canvas2 = new Canvas(central, [this](QPainter& g) { Canvas2_Paint(g); });
    Canvas2->setGeometry(409, 181, 1757, 721);

    auto slider = [central](int max, const QRect& r) {
        auto* s = new QSlider(Qt::Horizontal, central);
        s->setRange(0, max);
        s->setSingleStep(1);
        s->setPageStep(20);
        // With tracking on, valueChanged fires during a drag, so squelch and delay take effect
        // before the mouse is released.
        s->setTracking(true);
        s->setGeometry(r);
        return s;
    };
    SquelchSlider = slider(2000, QRect(185, 108, 306, 23));
    LabelSquelch = new QLabel(QStringLiteral("Untitled"), central);
    LabelSquelch->setGeometry(503, 108, 100, 20);
    SliderSquelchDelay = slider(40, QRect(716, 108, 159, 23));
    LabelSquelchDelay = new QLabel(QStringLiteral("Untitled"), central);
    LabelSquelchDelay->setGeometry(887, 105, 100, 20);
    // Connected before Event_Open sets the starting values, so those setValue calls run the
    // handlers, which fill the scanner's fields and replace the "Untitled" captions.
    connect(SquelchSlider, &QSlider::valueChanged, this, &CbScannerWindow::SquelchSlider_ValueChanged);
    connect(SliderSquelchDelay, &QSlider::valueChanged, this, &CbScannerWindow::SliderSquelchDelay_ValueChanged);

    Listbox1 = new QTreeWidget(central);
    Listbox1->setGeometry(32, 181, 356, 938);
    Listbox1->setColumnCount(2);
    Listbox1->setHeaderHidden(true);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->header()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->header()->setStretchLastSection(false);
    qm::setColumnWidths(Listbox1, QStringLiteral("50,*"));
    connect(Listbox1, &QTreeWidget::itemChanged, this, &CbScannerWindow::Listbox1_CellAction);

    resize(2186, 1202);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void CbScannerWindow::Event_Open()
{
    // A new slider stands at 0 and valueChanged fires only on a real change; 300 and 8 both differ
    // from 0, so both handlers run here.
    SquelchSlider->setValue(300);
    SliderSquelchDelay->setValue(8);
    scanner.open();
    // Setting check state or text on an item already in the tree emits itemChanged, which would
    // call Listbox1_CellAction and write lockouts while the list is still being filled.
    const QSignalBlocker quiet(Listbox1);
    for (const CbMonitorChannelClass& ch : scanner.channels) {
        auto* item = new QTreeWidgetItem(Listbox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(1, ch.name);
    }
    if (RigControlClass* r = rig()) r->SetFreqKHz(27200);
}

void CbScannerWindow::Timer1_Action()
{
    if (RigControlClass* r = rig()) r->RequestSdrDxSpectrum();
}

void CbScannerWindow::SquelchSlider_ValueChanged()
{
    // The label is built from the stored squelch rather than the slider position, so it shows the
    // value the scanner works with.
    scanner.squelch = CbScanner::squelchFromSlider(SquelchSlider->value());
    LabelSquelch->setText(CbScanner::squelchLabel(scanner.squelch));
}

void CbScannerWindow::SliderSquelchDelay_ValueChanged()
{
    scanner.squelchDelay = SliderSquelchDelay->value();
    LabelSquelchDelay->setText(CbScanner::delayLabel(scanner.squelchDelay));
}

// Runs for a change in either column, so it ignores the column argument and reads the box in
// column 0 again; a ticked box means the channel is locked out.
void CbScannerWindow::Listbox1_CellAction(QTreeWidgetItem* item, int)
{
    const int row = Listbox1->indexOfTopLevelItem(item);
    if (row < 0 || row >= int(scanner.channels.size())) return;
    scanner.channels[size_t(row)].lockout = item->checkState(0) == Qt::Checked;
}

void CbScannerWindow::SdrDxSpectrumAvailable(int64_t length, int64_t, const QByteArray& data)
{
    // A refused spectrum stops here: nothing is repainted, retuned or retitled.
    if (!scanner.accept(length, data)) return;
    Canvas1->update();
    ProcessNewSpectrumData();
}

void CbScannerWindow::ProcessNewSpectrumData()
{
    const ScanDecision d = scanner.ProcessNewSpectrumData();
    // update() only queues a repaint, so the grid is drawn later from the measurements the scanner
    // has just stored.
    Canvas2->update();
    // Without a tune decision the receiver keeps its frequency and mode, while the title below is
    // still refreshed for each accepted spectrum.
    if (d.tune) {
        if (RigControlClass* r = rig()) {
            r->SetFreqDemod(d.freqKHz);
            r->SetMode(d.mode);
        }
    }
    setWindowTitle(d.title);
}

void CbScannerWindow::Canvas1_Paint(QPainter& g)
{
    if (!scanner.hasRawSpectrum) return;
    g.fillRect(Canvas1->rect(), Qt::black);
    g.setPen(QColor(0, 255, 0));
    // Read as unsigned so that bytes above 127 give positive line lengths where plain char is
    // signed.
    const auto* bytes = reinterpret_cast<const unsigned char*>(scanner.rawSpectrumData.constData());
    // The reported length may differ from the bytes held, and the smaller one wins: a length of
    // 2000 with 1500 bytes draws 1500 lines. A negative length draws none.
    const int64_t n = qMin<int64_t>(scanner.rawSpectrumLength, scanner.rawSpectrumData.size());
    // One pixel column per byte, hanging from the top edge: a byte of 200 draws from y 0 to y 200.
    // The canvas is 256 high, so the largest byte, 255, still fits.
    for (int64_t i = 0; i < n; ++i) g.drawLine(int(i), 0, int(i), bytes[i]);
}

void CbScannerWindow::Canvas2_Paint(QPainter& g)
{
    g.fillRect(Canvas2->rect(), Qt::black);
    for (int line = 0; line < 5; ++line) {
        for (int k = 0; k < 9; ++k) {
            const size_t idx = size_t(k + 9 * line);
            if (idx >= scanner.channels.size()) continue;
            const CbMonitorChannelClass& ch = scanner.channels[idx];
            const int x0 = 200 * k, y0 = 100 * line + 50;
            g.setPen(ch.squelchBroken ? QColor(255, 0, 0) : QColor(0, 255, 0));
            // numSpectrumValues must not exceed the size of ch.spectrum, since it alone bounds the
            // index.
            for (int64_t s = 0; s < ch.numSpectrumValues; ++s) {
                const int x = x0 + 4 * int(s) + 50;
                // y grows downwards, so positive values hang below the baseline at a fifth of
                // their size: 200 reaches 40 pixels down. Each value is 4 pixels wide, so 50
                // values fill the 200 pixels up to where the next cell's bars begin.
                const int y1 = y0 + int(0.2 * double(ch.spectrum[size_t(s)]));
                for (int dx = 0; dx < 4; ++dx) g.drawLine(x + dx, y0, x + dx, y1);
            }
            // The text comes after the bars so that the second line, 15 pixels below the baseline,
            // stays on top of them.
            g.setPen(QColor(255, 255, 255));
            g.drawText(x0 + 50, y0, QString::number(ch.maxCarrier));
            g.drawText(x0 + 100, y0, QString::number(ch.maxAudio));
            g.drawText(x0 + 150, y0, ch.name);
            g.drawText(x0 + 50, y0 + 15, QString::number(ch.lsbValue));
            g.drawText(x0 + 100, y0 + 15, QString::number(ch.usbValue));
            g.drawText(x0 + 150, y0 + 15, QString::number(ch.ssbValue));
        }
    }
}

} // namespace qm::volmet
