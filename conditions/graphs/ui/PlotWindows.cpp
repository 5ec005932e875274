#include "PlotWindows.h"

#include "conditions/current/core/ProductUrls.h"
#include "conditions/graphs/core/SpaceCharts.h"
#include "conditions/graphs/ui/Canvas.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>

using namespace qm::graphs;

namespace {

void drawStretched(QPainter& p, const QImage& pic, QSize canvas)
{
    if (!pic.isNull())
        p.drawImage(QRect(QPoint(0, 0), canvas), pic, pic.rect());
}

// The window's size for a canvas of the given size under the menu bar.
QSize windowSizeFor(QMainWindow* w, QSize canvas)
{
    const int bar = w->menuBar() ? w->menuBar()->sizeHint().height() : 0;
    return QSize(canvas.width(), canvas.height() + bar);
}

} // namespace

// ---------------------------------------------------------------- plots

PlotWindow::PlotWindow(const QString& className, const QString& defaultTitle, int pollMs)
    : QmWindow(className, -1, className + QStringLiteral(" open")), pollMs_(pollMs)
{
    setWindowTitle(defaultTitle);
    Canvas1 = new Canvas(this);
    Canvas1->setMinimumSize(160, 128);
    setCentralWidget(Canvas1);
    setMaximumSize(32000, 32000);
    resize(windowSizeFor(this, QSize(640, 512)));
    Canvas1->onPaint = [this](QPainter& p) { drawStretched(p, pic1, Canvas1->size()); };
    connect(&TimerCheckPicThread, &QTimer::timeout, this, &PlotWindow::TimerCheckPicThread_Action);
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });
}

void PlotWindow::startDownload(const QString& url)
{
    picThread = std::make_shared<DownloadUrlClass>();
    picThread->init(url);
    TimerCheckPicThread.setInterval(pollMs_);
    TimerCheckPicThread.start();
}

void PlotWindow::TimerCheckPicThread_Action()
{
    if (!picThread || !picThread->done())
        return;
    // A failed reload keeps the picture shown; a first failure shows the
    // "No valid image" picture.
    if (pic1.isNull() || picThread->ok())
        pic1 = picThread->ReturnPic();
    picThread.reset();
    TimerCheckPicThread.stop();
    Canvas1->update();
}

bool PlotWindow::_EditCopyImage_Action()
{
    copyImage(pic1);
    return true;
}

ACEGraphWindow::ACEGraphWindow()
    : PlotWindow(QStringLiteral("ACEGraphWindow"), QStringLiteral("ACE Satellite Data Graph"), 500)
{
}

ProtonGraphWindow::ProtonGraphWindow()
    : PlotWindow(QStringLiteral("ProtonGraphWindow"), QStringLiteral("ACE Satellite Data - Proton Flux Graphs"), 500)
{
}

ElectronGraphWindow::ElectronGraphWindow()
    : PlotWindow(QStringLiteral("ElectronGraphWindow"), QStringLiteral("ACE Satellite Data - Electron Flux Graph"),
                 500)
{
}

PlanetaryKpWindow::PlanetaryKpWindow()
    : PlotWindow(QStringLiteral("PlanetaryKpWindow"), QStringLiteral("Planetary Kp Index"), 50)
{
    connect(&Timer1, &QTimer::timeout, this, &PlanetaryKpWindow::Timer1_Action);
}

void PlanetaryKpWindow::init(const QString& url, int seconds, const QString& title)
{
    theUrl = url;
    setWindowTitle(title);
    startDownload(url);
    if (seconds > 0) {
        Timer1.setInterval(seconds * 1000);
        Timer1.start();
    }
}

void PlanetaryKpWindow::Timer1_Action()
{
    if (picThread)
        return;
    startDownload(theUrl);
}

// ---------------------------------------------------------------- geospace

WindowGeospace::WindowGeospace() : QmWindow(QStringLiteral("WindowGeospace"), 35, QString())
{
    setWindowTitle(QStringLiteral("Geospace Activity - Press a key to advance to the next image"));
    Canvas1 = new Canvas(this);
    Canvas1->setMinimumSize(640, 512);
    setCentralWidget(Canvas1);
    setMaximumSize(32000, 32000);
    resize(windowSizeFor(this, QSize(640, 512)));
    setFocusPolicy(Qt::StrongFocus);
    Canvas1->onPaint = [this](QPainter& p) { drawStretched(p, picture(picNum), Canvas1->size()); };
    Canvas1->onMouseDown = [this] { advance(); };

    // The four plots download side by side.
    for (int i = 0; i < 4; ++i) {
        transfer(i) = std::make_shared<DownloadUrlClass>();
        transfer(i)->init(qm::conditions::spaceWeatherUrl(geospacePath(i).toLatin1().constData()));
    }
    TimerCheckPicThread.setInterval(500);
    connect(&TimerCheckPicThread, &QTimer::timeout, this, &WindowGeospace::TimerCheckPicThread_Action);
    TimerCheckPicThread.start();
}

QImage& WindowGeospace::picture(int n)
{
    switch (n) {
    case 1: return pic1day;
    case 2: return pic3day;
    case 3: return pic7day;
    default: return pic3hour;
    }
}

std::shared_ptr<DownloadUrlClass>& WindowGeospace::transfer(int n)
{
    switch (n) {
    case 1: return picThread1day;
    case 2: return picThread3day;
    case 3: return picThread7day;
    default: return picThread3hour;
    }
}

void WindowGeospace::TimerCheckPicThread_Action()
{
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<DownloadUrlClass>& t = transfer(i);
        if (picture(i).isNull() && t && t->done()) {
            picture(i) = t->ReturnPic();
            if (i == 0)
                Canvas1->update();
        }
    }
    for (int i = 0; i < 4; ++i)
        if (picture(i).isNull())
            return;
    for (int i = 0; i < 4; ++i)
        transfer(i).reset();
    TimerCheckPicThread.stop();
}

void WindowGeospace::advance()
{
    picNum = nextPicNum(picNum);
    Canvas1->update();
}

void WindowGeospace::keyPressEvent(QKeyEvent* e)
{
    advance();
    e->accept();
}
