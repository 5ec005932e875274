#include "ChartWindows.h"

#include "base/core/Clock.h"
#include "app/ui/App.h"
#include "conditions/current/core/ProductUrls.h"
#include "conditions/graphs/core/SpaceCharts.h"
#include "conditions/graphs/ui/Canvas.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace qm::graphs;

namespace {

QImage renderChart(const qm::chart::XYChart& c)
{
    return c.render();
}

} // namespace

// ---------------------------------------------------------------- X-ray flux

WindowXrayFlux::WindowXrayFlux() : QmWindow(QStringLiteral("WindowXrayFlux"), -1, QString())
{
    setWindowTitle(QStringLiteral("GOES X-Ray Flux"));
    Canvas1 = new Canvas(this);
    setCentralWidget(Canvas1);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(600, 400);

    Canvas1->onPaint = [this](QPainter& p) {
        if (!goesXrayPicture.isNull())
            p.drawImage(0, 0, goesXrayPicture);
    };
    Canvas1->onResized = [this] {
        CreateGoesXrayPicture(Canvas1->width(), Canvas1->height());
        Canvas1->update();
    };
    connect(&GoesFluxDataSocket, &DownloadUrlSocketClass::DataReady, this,
            &WindowXrayFlux::GoesFluxDataSocket_DataReady);
    Timer1.setInterval(300000);
    connect(&Timer1, &QTimer::timeout, this, &WindowXrayFlux::Timer1_Action);
    Timer1.start();
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });
}

void WindowXrayFlux::init(const QString& address)
{
    lastTimestamp = qm::Clock::nowUtc();
    goesData = std::make_unique<GoesXrayClass>();
    url = address;
    GoesFluxDataSocket.get(url);
}

void WindowXrayFlux::Timer1_Action() { GoesFluxDataSocket.get(url); }

void WindowXrayFlux::GoesFluxDataSocket_DataReady(DownloadUrlSocketClass* sender)
{
    // A failed transfer or an error page keeps the chart shown and says why below it.
    if (!goesData)
        return;
    if (const QString notice = downloadNotice(sender); !notice.isEmpty()) {
        Canvas1->setNotice(notice);
        return;
    }
    if (readXrayProduct(sender->theThread->str(), *goesData, lastTimestamp) != XrayRead::Complete) {
        Canvas1->setNotice(QStringLiteral("Could not read the data received."));
        return;
    }
    Canvas1->setNotice(QString());
    CreateGoesXrayPicture(Canvas1->width(), Canvas1->height());
    Canvas1->update();
}

void WindowXrayFlux::CreateGoesXrayPicture(double width, double height)
{
    if (!goesData)
        return;
    const QImage img = renderChart(xrayChart(*goesData, xrayTitle(lastTimestamp), QSize(int(width), int(height))));
    if (!img.isNull())
        goesXrayPicture = img;
}

bool WindowXrayFlux::_EditCopyImage_Action()
{
    copyImage(goesXrayPicture);
    return true;
}

// ---------------------------------------------------------------- 10.7 cm flux

WindowSolarFlux::WindowSolarFlux() : QmWindow(QStringLiteral("WindowSolarFlux"), -1, QString())
{
    setWindowTitle(QStringLiteral("Solar Flux"));
    Canvas1 = new Canvas(this);
    setCentralWidget(Canvas1);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(600, 400);
    setFocusPolicy(Qt::StrongFocus);

    Canvas1->onPaint = [this](QPainter& p) {
        if (loadingData) {
            QFont f = p.font();
            f.setPointSize(24);
            p.setFont(f);
            p.setPen(QColor(0, 0, 0));
            p.drawText(10, 50, QStringLiteral("Getting data"));
        } else if (!solarFluxPicture.isNull()) {
            p.drawImage(0, 0, solarFluxPicture);
        }
    };
    Canvas1->onResized = [this] {
        CreateSolarFluxPicture(Canvas1->width(), Canvas1->height());
        Canvas1->update();
    };
    connect(&SolarFluxDataSocket, &DownloadUrlSocketClass::DataReady, this,
            &WindowSolarFlux::SolarFluxDataSocket_DataReady);
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });
}

void WindowSolarFlux::Event_Open()
{
    loadingData = true;
    Canvas1->update();
    currentYear = qm::Clock::nowLocal().date().year();
    theYear = currentYear;
    GetFlux(theYear);
}

void WindowSolarFlux::init()
{
    loadingData = true;
    Canvas1->update();
}

void WindowSolarFlux::GetFlux(int64_t year)
{
    loadingData = true;
    Canvas1->update();
    theYear = year;
    SolarFluxDataSocket.get(solarFluxUrl(year));
}

void WindowSolarFlux::SolarFluxDataSocket_DataReady(DownloadUrlSocketClass* sender)
{
    loadingData = false;
    // A failed transfer or an error page keeps the chart and title shown and says why below it.
    Canvas1->setNotice(downloadNotice(sender));
    if (sender->theThread && sender->theThread->ok()) {
        const SolarFluxPage page = readSolarFluxPage(sender->theThread->str());
        timestamps = page.timestamps;
        solarFlux = page.solarFlux;
        if (theYear == currentYear) {
            lastFluxTimeString = page.lastLabel;
            lastFluxValue = page.lastFlux;
            setWindowTitle(solarFluxTitle(page));
        }
    }
    CreateSolarFluxPicture(Canvas1->width(), Canvas1->height());
    Canvas1->update();
}

void WindowSolarFlux::CreateSolarFluxPicture(double width, double height)
{
    const auto c = solarFluxChart(timestamps, solarFlux, theYear, QSize(int(width), int(height)));
    if (!c)
        return;
    const QImage img = renderChart(*c);
    if (!img.isNull())
        solarFluxPicture = img;
}

void WindowSolarFlux::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        GetFlux(stepYear(theYear, currentYear, false));
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        GetFlux(stepYear(theYear, currentYear, true));
        break;
    default:
        break;
    }
    e->accept();
}

bool WindowSolarFlux::_EditCopyImage_Action()
{
    copyImage(solarFluxPicture);
    return true;
}

// ---------------------------------------------------------------- K index

KIndexWindow::KIndexWindow() : QmWindow(QStringLiteral("KIndexWindow"), -1, QString())
{
    setWindowTitle(QStringLiteral("Untitled"));
    auto* body = new QWidget(this);
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(20, 20, 20, 20);
    Canvas1 = new Canvas(body);
    lay->addWidget(Canvas1);
    setCentralWidget(body);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(802, 546);

    Canvas1->onPaint = [this](QPainter& p) {
        CreateKIndexPicture(Canvas1->width(), Canvas1->height());
        if (!kIndexPicture.isNull())
            p.drawImage(0, 0, kIndexPicture);
    };
    connect(&DataDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            [this](DownloadUrlSocketClass* s) {
                // A failed transfer keeps the samples shown and says why below them.
                const QString notice = downloadNotice(s);
                Canvas1->setNotice(notice);
                if (!notice.isEmpty()) {
                    if (!kIndexPrefix(n).isEmpty())
                        setWindowTitle(titleText());
                    return;
                }
                theTimestamps.clear();
                theDataValues.clear();
                ParseKIndexData(s->theThread->str());
            });
    Timer1.setInterval(60000);
    connect(&Timer1, &QTimer::timeout, this, &KIndexWindow::DoUpdate);
    Timer1.start();
}

void KIndexWindow::init(int kind)
{
    n = kind;
    DoUpdate();
}

void KIndexWindow::DoUpdate()
{
    // The samples shown stay until a download brings new ones.
    const QString path = kIndexPath(n);
    if (qm::App()->internetAlive && !path.isEmpty())
        DataDownloadUrlSocketClass.get(qm::conditions::spaceWeatherUrl(path.toLatin1().constData()));
}

void KIndexWindow::ParseKIndexData(const QByteArray& text)
{
    for (const KSample& s : readKIndexProduct(text)) {
        lastTimestamp = s.stamp;
        theTimestamps.push_back(s.time);
        theDataValues.push_back(s.value);
    }
    picture_.samplesChanged();
    Canvas1->update();
    if (!kIndexPrefix(n).isEmpty())
        setWindowTitle(titleText());
}

QString KIndexWindow::titleText() const
{
    return kIndexTitle(n, lastTimestamp.isValid() ? lastTimestamp : qm::Clock::nowLocal());
}

void KIndexWindow::CreateKIndexPicture(double width, double height)
{
    kIndexPicture = picture_.update(n, theTimestamps, theDataValues, titleText(), QSize{int(width), int(height)});
}
