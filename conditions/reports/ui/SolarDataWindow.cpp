#include "SolarDataWindow.h"

#include "base/net/DownloadUrlSocketClass.h"
#include "app/ui/App.h"
#include "conditions/reports/ui/ReportFetch.h"

#include <QLabel>
#include <QTimer>

using namespace qm::reports;

namespace {
constexpr int kSolarUrl = 50;
constexpr int kGeomagUrl = 51;

QLabel* caption(const QString& text, int top, int width, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    l->setGeometry(10, top, width, 20);
    return l;
}

StripChart* chart(int top, QWidget* parent)
{
    auto* c = new StripChart(parent);
    c->setGeometry(10, top, 754, 60);
    return c;
}
} // namespace

SolarDataWindow::SolarDataWindow()
    : QmWindow(QStringLiteral("SolarDataWindow"), 4, QStringLiteral("SolarDataWindow open"))
{
    setWindowTitle(kSolarDataTitle);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    auto* c = new QWidget(this);
    c->setFixedSize(786, 431);
    setCentralWidget(c);

    StaticText2 = caption(QStringLiteral("Solar Flux:"), 0, 100, c);
    SolarFluxChart = chart(20, c);
    StaticText3 = caption(QStringLiteral("A-Index:"), 80, 100, c);
    AindexChart = chart(100, c);
    StaticText4 = caption(QStringLiteral("K-Index:"), 160, 100, c);
    KindexChart = chart(180, c);
    StaticText5 = caption(QStringLiteral("SSN:"), 240, 100, c);
    SSNChart = chart(260, c);
    StaticText6 = caption(QStringLiteral("Solar Flares:"), 320, 200, c);
    BackXRayChart = chart(340, c);

    StatusText = new QLabel(c);
    QFont small = StatusText->font();
    small.setPixelSize(10);
    StatusText->setFont(small);
    StatusText->setGeometry(10, 404, 766, 24);
    StatusText->setWordWrap(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(3600000);
    connect(Timer1, &QTimer::timeout, this, &SolarDataWindow::Timer1_Action);
    Timer1->start();

    SolarDownloadUrlSocketClass = new DownloadUrlSocketClass(this);
    GeoMagDownloadUrlSocketClass = new DownloadUrlSocketClass(this);
    connect(SolarDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &SolarDataWindow::SolarDownloadUrlSocketClass_DataReady);
    connect(GeoMagDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &SolarDataWindow::GeoMagDownloadUrlSocketClass_DataReady);

    adjustSize();
    setFixedSize(sizeHint());
}

void SolarDataWindow::Event_Open()
{
    for (StripChart* s : {SolarFluxChart, AindexChart, KindexChart, SSNChart, BackXRayChart})
        s->theParent = this;
    GrabData();
}

void SolarDataWindow::Timer1_Action() { GrabData(); }

void SolarDataWindow::GrabData()
{
    ::App* app = qm::App();
    if (!app->internetAlive)
        return;
    SolarDownloadUrlSocketClass->get(app->urlList[kSolarUrl]);
    GeoMagDownloadUrlSocketClass->get(app->urlList[kGeomagUrl]);
}

void SolarDataWindow::SolarDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    const FetchResult r = fetchResultOf(*sender->theThread);
    QString problem = transferProblem(r);
    if (problem.isEmpty() && !ParseSolarData(r.body))
        problem = QStringLiteral("the reply holds no daily values");
    solarProblem_ = problem.isEmpty() ? QString()
                                      : QStringLiteral("Could not update the daily solar indices (%1).").arg(problem);
    showProblems();
}

void SolarDataWindow::GeoMagDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    const FetchResult r = fetchResultOf(*sender->theThread);
    QString problem = transferProblem(r);
    if (problem.isEmpty() && !ParseGeomagneticData(r.body))
        problem = QStringLiteral("the reply holds no daily values");
    geomagProblem_ = problem.isEmpty()
                         ? QString()
                         : QStringLiteral("Could not update the daily geomagnetic indices (%1).").arg(problem);
    showProblems();
}

bool SolarDataWindow::ParseSolarData(const QByteArray& text)
{
    const std::vector<SolarDay> days = qm::reports::ParseSolarData(text);
    if (days.empty())
        return false;
    FillSolarCharts(days, *SolarFluxChart, *SSNChart, *BackXRayChart);
    for (StripChart* s : {SolarFluxChart, SSNChart, BackXRayChart})
        s->update();
    // The last day's values are the current ones; -1 stands for an unavailable sunspot number.
    const SolarDay& last = days.back();
    qm::App()->handOffDailySolarValues(last.ssn < 0 ? -1 : last.ssn, last.flux);
    return true;
}

bool SolarDataWindow::ParseGeomagneticData(const QByteArray& text)
{
    const std::vector<GeomagDay> days = qm::reports::ParseGeomagneticData(text);
    if (days.empty())
        return false;
    FillGeomagneticCharts(days, *AindexChart, *KindexChart);
    AindexChart->update();
    KindexChart->update();
    return true;
}

void SolarDataWindow::showProblems()
{
    QStringList parts;
    if (!solarProblem_.isEmpty())
        parts << solarProblem_;
    if (!geomagProblem_.isEmpty())
        parts << geomagProblem_;
    if (!parts.isEmpty())
        parts << QStringLiteral("The charts show the data they had.");
    StatusText->setText(parts.join(QLatin1Char(' ')));
}
