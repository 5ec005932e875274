#include "MufMapWindow.h"

#include "ChartHandOff.h"
#include "FluxNote.h"

#include "PropChartWindow.h"
#include "PropPathWindow.h"
#include "base/core/Clock.h"
#include "base/core/DateFields.h"
#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "propagation/core/ChartFields.h"

#include <QCheckBox>
#include <QClipboard>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <thread>

namespace qm::prop {

using namespace mufmap;

namespace {
constexpr int kContentWidth = 760;
constexpr int kContentHeight = 567;
constexpr int kCanvasBottomGap = kContentHeight - 512;   // the control row below the canvas
constexpr int kResizeSettleMs = 150;

template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Threads that share one grid: a map of 23,040 predictions is worth a few.
int gridThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return int(std::clamp(n, 1u, 4u));
}
} // namespace

// ---------------------------------------------------------------- window

const QImage& MufMapWindow::worldMap()
{
    static const QImage map = [] {
        QFile f(qm::Paths::resourceFile(QStringLiteral("Map4p.jpg")));
        QImage loaded;
        if (f.open(QIODevice::ReadOnly))
            loaded.loadFromData(f.readAll());
        return baseMap(loaded);
    }();
    return map;
}

MufMapWindow::MufMapWindow()
    : QmWindow(QStringLiteral("MufMapWindow"), 9, QStringLiteral("Propagation Map open")),
      worker_(std::make_unique<CoalescingWorker>())
{
    setWindowTitle(QStringLiteral("Propagation Map"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto* area = new MapCanvas(this);
    area->setMouseTracking(false);
    area->onResize = [this] { layoutControls(); };
    content = area;
    content->setMinimumSize(kContentWidth, kContentHeight);
    content->setMaximumSize(32000, 32000);
    setCentralWidget(content);

    Canvas1 = named(new MapCanvas(content), "Canvas1");
    ButtonCurrent = named(new QPushButton(QStringLiteral("Current"), content), "ButtonCurrent");
    StaticText1 = named(new QLabel(QStringLiteral("UTC:"), content), "StaticText1");
    EditTime = named(new QLineEdit(content), "EditTime");
    StaticText3 = named(new QLabel(QStringLiteral("Date:"), content), "StaticText3");
    EditDate = named(new QLineEdit(content), "EditDate");
    StaticText2 = named(new QLabel(QStringLiteral("MHz:"), content), "StaticText2");
    EditFreq = named(new QLineEdit(content), "EditFreq");
    StaticText4 = named(new QLabel(QStringLiteral("Flux:"), content), "StaticText4");
    EditFLUX = named(new QLineEdit(content), "EditFLUX");
    StaticText5 = named(new QLabel(QStringLiteral("Watts:"), content), "StaticText5");
    EditTXPower = named(new QLineEdit(content), "EditTXPower");
    UpdateMapBevelButton = named(new QPushButton(QStringLiteral("Update Map"), content), "UpdateMapBevelButton");
    CheckBoxAutoUpdate = named(new QCheckBox(QStringLiteral("Auto"), content), "CheckBoxAutoUpdate");
    LabelNoFlux = makeNoFluxNote(Canvas1, QStringLiteral("Update Map"));
    for (QPushButton* b : {ButtonCurrent, UpdateMapBevelButton})
        b->setAutoDefault(false);

    setTabOrder(ButtonCurrent, EditTime);
    setTabOrder(EditTime, EditDate);
    setTabOrder(EditDate, EditFreq);
    setTabOrder(EditFreq, EditFLUX);
    setTabOrder(EditFLUX, EditTXPower);
    setTabOrder(EditTXPower, UpdateMapBevelButton);
    setTabOrder(UpdateMapBevelButton, CheckBoxAutoUpdate);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(300000);
    ResizeSettle = new QTimer(this);
    ResizeSettle->setSingleShot(true);
    ResizeSettle->setInterval(kResizeSettleMs);

    Canvas1->leftButtonOnly = true;
    Canvas1->onPaint = [this](QPainter& g, int, int) { Canvas1_Paint(g); };
    Canvas1->onMouseMove = [this](QPoint p) { Canvas1_MouseMove(p.x(), p.y()); };
    Canvas1->onMouseDown = [this](QPoint p, Qt::KeyboardModifiers k) { Canvas1_MouseDown(p.x(), p.y(), k); };
    Canvas1->onMouseEnter = [this] { Canvas1_MouseEnter(); };
    Canvas1->onMouseExit = [this] { Canvas1_MouseExit(); };
    Canvas1->onResize = [this] { Event_Resizing(); };
    connect(ResizeSettle, &QTimer::timeout, this, [this] { Event_Resized(); });
    connect(ButtonCurrent, &QPushButton::clicked, this, [this] { ButtonCurrent_Action(); });
    connect(UpdateMapBevelButton, &QPushButton::clicked, this, [this] { UpdateTheMap(); });
    connect(EditTime, &QLineEdit::textChanged, this, [this] { EditTime_TextChange(); });
    connect(EditDate, &QLineEdit::textChanged, this, [this] { EditDate_TextChange(); });
    connect(EditFreq, &QLineEdit::textChanged, this, [this] { EditFreq_TextChange(); });
    connect(EditFLUX, &QLineEdit::textChanged, this, [this] { EditFLUX_TextChange(); });
    connect(EditTXPower, &QLineEdit::textChanged, this, [this] { EditTXPower_TextChange(); });
    connect(CheckBoxAutoUpdate, &QCheckBox::toggled, this, [this] { CheckBoxAutoUpdate_Action(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Action(); });
    EditFreq->installEventFilter(this);
    // Typed text without a value changes nothing; an update puts back the text from before the edit.
    const QString number = QStringLiteral("a number");
    typed_.watch(EditTime, QStringLiteral("UTC:"), QStringLiteral("a time such as 1300"), TypedFields::numberOrEmpty);
    typed_.watch(EditDate, QStringLiteral("Date:"), QStringLiteral("a date"),
                 [](const QString& t) { return qm::readDateField(t).has_value(); });
    typed_.watch(EditFreq, QStringLiteral("MHz:"), number, TypedFields::numberOrEmpty);
    typed_.watch(EditFLUX, QStringLiteral("Flux:"), number, TypedFields::numberOrEmpty);
    typed_.watch(EditTXPower, QStringLiteral("Watts:"), number, TypedFields::numberOrEmpty);
    // The current-conditions window announces each new flux while this one is open.
    connect(qm::App(), &App::solarFluxPushed, this, [this](double f) {
        if (qm::App()->isMufMapWindowOpen)
            EditFLUX->setText(qm::numText(f));
    });
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });

    resize(kContentWidth, kContentHeight + (menuBar() ? menuBar()->sizeHint().height() : 0));
    content->resize(kContentWidth, kContentHeight);
    layoutControls();
    Timer1->start();
    Timer2->start();
}

MufMapWindow::~MufMapWindow()
{
    // Stops a running grid before anything it reports to goes.
    worker_.reset();
}

void MufMapWindow::layoutControls()
{
    const int w = content->width();
    const int h = content->height();
    Canvas1->setGeometry(0, 0, w, std::max(0, h - kCanvasBottomGap));
    // The bottom row keeps its distance to the left and bottom edges.
    const auto place = [h](QWidget* c, int x, int y, int cw, int ch) {
        c->setGeometry(x, h - (kContentHeight - y), cw, ch);
    };
    place(ButtonCurrent, 8, 525, 60, 20);
    place(StaticText1, 80, 525, 35, 20);
    place(EditTime, 115, 524, 45, 22);
    place(StaticText3, 173, 525, 35, 20);
    // A little wider than 80 pixels: a four-digit year must show whole.
    place(EditDate, 212, 523, 92, 22);
    place(StaticText2, 307, 525, 35, 20);
    place(EditFreq, 346, 524, 30, 22);
    place(StaticText4, 402, 525, 30, 20);
    place(EditFLUX, 436, 523, 37, 22);
    place(StaticText5, 489, 524, 40, 20);
    place(EditTXPower, 531, 523, 50, 22);
    place(UpdateMapBevelButton, 593, 524, 85, 20);
    place(CheckBoxAutoUpdate, 690, 525, 55, 20);
}

MapParams MufMapWindow::params() const
{
    MapParams p;
    p.month = month;
    p.day = day;
    p.time = time;
    p.flux = flux;
    p.freq = freq;
    p.dBtx = dBtx;
    return p;
}

void MufMapWindow::storeParams(const MapParams& p)
{
    month = p.month;
    day = p.day;
    time = p.time;
    flux = p.flux;
    freq = p.freq;
    dBtx = p.dBtx;
}

QString MufMapWindow::currentFluxText()
{
    // The current-conditions window is opened when it is not open.
    ::App* app = qm::App();
    QmWindow* w = app->sharedWindow(QStringLiteral("CurrentWindow"));
    if (auto* label = w ? w->findChild<QLabel*>(QStringLiteral("StaticFlux")) : nullptr)
        return label->text();
    return QString();
}

// ---------------------------------------------------------------- opening and closing

void MufMapWindow::Event_Open()
{
    ::App* app = qm::App();
    if (!m)
        m = std::make_unique<PropagationBlock>();
    app->isMufMapWindowOpen = true;
    if (mapBuf.isNull()) {
        mapBuf = QImage(kMapWidth, kMapHeight, QImage::Format_RGB32);
        mapBuf.fill(qRgb(255, 255, 255));
    }
    // A field set to the text it already holds runs its handler all the same.
    const auto setField = [](QLineEdit* field, const QString& text, const std::function<void()>& handler) {
        if (field->text() == text)
            handler();
        else
            field->setText(text);
    };
    const QDateTime now = qm::Clock::nowUtc();
    setField(EditTime,
             qm::formatNumber(now.time().hour(), QStringLiteral("00"))
                 + qm::formatNumber(now.time().minute(), QStringLiteral("00")),
             [this] { EditTime_TextChange(); });
    time = hourFromTimeText(EditTime->text());
    setField(EditDate, qm::dateFieldText(now.date()), [this] { EditDate_TextChange(); });
    if (const auto d = qm::readDateField(EditDate->text())) {
        month = d->month();
        day = d->day();
    }
    setField(EditTXPower, app->defaultWatts, [this] { EditTXPower_TextChange(); });
    setField(EditFLUX, currentFluxText(), [this] { EditFLUX_TextChange(); });
    flux = fieldInteger(EditFLUX->text());
    setField(EditFreq, app->defaultMHz, [this] { EditFreq_TextChange(); });
    freq = fieldInteger(EditFreq->text());
    CheckBoxAutoUpdate->setChecked(app->prefsPropMapAutoUpdate);
    okToUpdate = true;
    requestMap();
}

void MufMapWindow::Event_Close()
{
    typed_.restore();   // refused text in a field is not saved
    qm::App()->isMufMapWindowOpen = false;
    Timer1->stop();
    Timer2->stop();
    // A grid still running is stopped here, not when the window is deleted.
    worker_.reset();
    busy_ = false;
}

void MufMapWindow::Event_Resizing()
{
    isResizing = true;
    ResizeSettle->start();
}

void MufMapWindow::Event_Resized()
{
    isResizing = false;
    Canvas1->update();
}

bool MufMapWindow::_EditCopyImage_Action()
{
    if (!mapBuf.isNull())
        QGuiApplication::clipboard()->setImage(mapBuf);
    return true;
}

// ---------------------------------------------------------------- the map

double MufMapWindow::FindGrayMUF(double lonB, double latB, double lonA, double latA)
{
    ::App* app = qm::App();
    if (!m)
        m = std::make_unique<PropagationBlock>();
    const MapPredictor predict = predictor_ ? predictor_ : MapPredictor([app](const QByteArray& block, int64_t& hops) {
        const double v = app->MINIMUFCalcValueQ(block);
        hops = app->numberHops;
        return v;
    });
    MapParams p = params();
    const double dB = mufmap::FindGrayMUF(p, *m, lonB, latB, lonA, latA, app->prefdBOffset, predict, app->numberHops);
    storeParams(p);
    return dB;
}

void MufMapWindow::UpdateTheMap()
{
    if (!typed_.refuse(this))
        return;
    freq = fieldInteger(EditFreq->text());
    if (freq < 1) {
        freq = 1;
        EditFreq->setText(QStringLiteral("1"));
    }
    if (freq > 50) {
        freq = 50;
        EditFreq->setText(QStringLiteral("50"));
    }
    requestMap();
}

void MufMapWindow::requestMap()
{
    if (!okToUpdate || !worker_)
        return;
    ::App* app = qm::App();
    LabelNoFlux->setVisible(!fluxGiven(typed_.valueText(EditFLUX)));
    // The prediction clamps the inputs, and the clamped values stay.
    MapParams p = params();
    clampParams(p);
    storeParams(p);
    const GridInputs in{p, app->myLat, app->myLong, app->prefdBOffset};
    const MapPredictor predict = predictor_ ? predictor_ : modelMapPredictor();
    const QImage base = worldMap();
    const int threads = gridThreads();
    // A newer request supersedes the one still computing.
    if (superseded_)
        superseded_->store(true);
    auto superseded = std::make_shared<std::atomic<bool>>(false);
    superseded_ = superseded;
    busy_ = true;
    applyCursor();
    worker_->request([this, in, predict, base, threads,
                      superseded](const std::atomic<bool>& cancel) -> std::function<void()> {
        std::exception_ptr error;
        std::optional<QImage> shade;
        std::optional<QImage> map;
        try {
            shade = computeShadeLayer(
                in, predict, [&cancel, &superseded] { return cancel.load() || superseded->load(); }, threads);
            if (shade)
                map = composeMap(base, *shade);
        } catch (...) {
            error = std::current_exception();
        }
        return [this, shade, map, error] {
            mapFinished(shade, map);
            if (error)
                std::rethrow_exception(error);   // the application's unhandled-error report
        };
    });
}

void MufMapWindow::mapFinished(std::optional<QImage> shade, std::optional<QImage> map)
{
    if (map) {
        pic = *shade;
        mapBuf = *map;
        Canvas1->update();
    }
    // The cursor stays busy while a newer map is still to come.
    if (!mapBusy()) {
        busy_ = false;
        applyCursor();
    }
}

void MufMapWindow::waitForMap()
{
    if (worker_)
        worker_->waitForIdle();
}

void MufMapWindow::Canvas1_Paint(QPainter& g)
{
    if (isResizing || !okToUpdate || mapBuf.isNull())
        return;
    const int gw = Canvas1->width();
    const int gh = Canvas1->height();
    // Beside the fitted map the same map shows stretched over the canvas.
    g.drawImage(QRect(0, 0, gw, gh), mapBuf);
    const QSize fit = fitMap(gw, gh, mapBuf.width(), mapBuf.height());
    drawnWidth = fit.width();
    drawnHeight = fit.height();
    g.drawImage(QRect(QPoint(0, 0), fit), mapBuf);
}

void MufMapWindow::applyCursor()
{
    if (busy_) {
        setCursor(Qt::BusyCursor);
        Canvas1->setCursor(Qt::BusyCursor);
        return;
    }
    unsetCursor();
    if (pointerInCanvas_)
        Canvas1->setCursor(Qt::CrossCursor);
    else
        Canvas1->unsetCursor();
}

// ---------------------------------------------------------------- pointer

void MufMapWindow::Canvas1_MouseEnter()
{
    pointerInCanvas_ = true;
    applyCursor();
}

void MufMapWindow::Canvas1_MouseExit()
{
    pointerInCanvas_ = false;
    applyCursor();
    setWindowTitle(QStringLiteral("Propagation Map "));
}

void MufMapWindow::Canvas1_MouseMove(int x, int y)
{
    if (!m)
        return;
    ::App* app = qm::App();
    const MapPoint pt = clampPoint(pointerPosition(x, y, drawnWidth, drawnHeight));
    const double dB = FindGrayMUF(pt.lon, pt.lat, app->myLong, app->myLat);
    setWindowTitle(QStringLiteral("Propagation Prediction  ") + pointerReadout(pt.lat, pt.lon, dB, app->numberHops));
    handOffToOpenCharts(pt.lat, pt.lon);
}

void MufMapWindow::Canvas1_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers)
{
    // A click beside the drawn map hands on the edge of the map, as a move does.
    const MapPoint pt = clampPoint(pointerPosition(x, y, drawnWidth, drawnHeight));
    QString cls = QStringLiteral("PropPathWindow");
    if (modifiers & Qt::ShiftModifier)
        cls = QStringLiteral("IdealPropPathWindow");
    else if (modifiers & Qt::ControlModifier)
        cls = QStringLiteral("PropTimeWindow");
    handOffToChart(cls, pt.lat, pt.lon, true, [this](PropChartWindow* w) {
        if (auto* path = qobject_cast<PropPathWindow*>(w))
            path->EditFreq->setText(QString::number(freq));
        w->EditPower->setText(EditTXPower->text());
    });
}

// ---------------------------------------------------------------- controls

void MufMapWindow::ButtonCurrent_Action()
{
    const QDateTime now = qm::Clock::nowUtc();
    EditTime->setText(qm::formatNumber(now.time().hour(), QStringLiteral("00"))
                      + qm::formatNumber(now.time().minute(), QStringLiteral("00")));
    time = hourFromTimeText(EditTime->text());
    EditDate->setText(qm::dateFieldText(now.date()));
    if (const auto d = qm::readDateField(EditDate->text())) {
        month = d->month();
        day = d->day();
    }
    EditFLUX->setText(currentFluxText());
    flux = fieldInteger(EditFLUX->text());
    UpdateMapBevelButton->click();
}

void MufMapWindow::EditTime_TextChange()
{
    if (!typed_.unread(EditTime))
        time = hourFromTimeText(EditTime->text());
}

void MufMapWindow::EditDate_TextChange()
{
    if (const auto d = qm::readDateField(EditDate->text())) {
        month = d->month();
        day = d->day();
    }
}

void MufMapWindow::EditFreq_TextChange()
{
    if (!typed_.unread(EditFreq))
        qm::App()->defaultMHz = EditFreq->text();
}

void MufMapWindow::EditFLUX_TextChange()
{
    if (!typed_.unread(EditFLUX))
        flux = fieldInteger(EditFLUX->text());
}

void MufMapWindow::EditTXPower_TextChange()
{
    if (typed_.unread(EditTXPower))
        return;
    const double p = fieldNumber(EditTXPower->text());
    if (p <= 0) {
        dBtx = 20;
        EditTXPower->setText(QStringLiteral("100"));
    } else {
        dBtx = 10 * std::log10(p);
    }
    qm::App()->defaultWatts = EditTXPower->text();
}

void MufMapWindow::EditFreq_MouseWheel(int, int, double, double deltaY)
{
    EditFreq->setText(QString::number(wheelFrequency(EditFreq->text(), deltaY)));
    UpdateTheMap();
}

bool MufMapWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditFreq && event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        // Qt's delta is positive when the wheel turns away from the user;
        // turning it toward the user lowers the frequency.
        const QPoint at = w->position().toPoint();
        EditFreq_MouseWheel(at.x(), at.y(), w->angleDelta().x(), -w->angleDelta().y());
        return true;
    }
    return QmWindow::eventFilter(watched, event);
}

void MufMapWindow::Timer1_Action()
{
    okToUpdate = true;
    ButtonCurrent->click();
    UpdateTheMap();
}

void MufMapWindow::Timer2_Action()
{
    if (!CheckBoxAutoUpdate->isChecked())
        return;
    ButtonCurrent->click();
    UpdateTheMap();
}

void MufMapWindow::CheckBoxAutoUpdate_Action() { qm::App()->prefsPropMapAutoUpdate = CheckBoxAutoUpdate->isChecked(); }

} // namespace qm::prop
