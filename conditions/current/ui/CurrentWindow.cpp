#include "conditions/current/ui/CurrentWindow.h"

#include "base/core/Clock.h"
#include "base/core/TextUtil.h"
#include "base/net/DownloadUrlSocketClass.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "conditions/current/core/Feeds.h"
#include "conditions/current/core/ProductUrls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

using namespace qm::conditions;

namespace {

template <class W>
W* place(W* w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, width, height);
    return w;
}

// Text sizes are given in 72-dpi points, which are pixels on screen.
void setTextSize(QWidget* w, int size)
{
    QFont f = w->font();
    f.setPixelSize(size);
    w->setFont(f);
}

bool usable(const DownloadUrlSocketClass* s) { return s && s->theThread && s->theThread->ok(); }

// Why a finished transfer brought nothing to read; empty when it worked.
QString transferProblem(const DownloadUrlSocketClass* s)
{
    if (!s || !s->theThread)
        return QStringLiteral("no transfer");
    const DownloadUrlClass& t = *s->theThread;
    if (t.e() != 0) {
        const QString text = t.GetLastErrorText();
        return text.isEmpty() ? QStringLiteral("transfer error %1").arg(t.e()) : text;
    }
    if (t.status() >= 400)
        return QStringLiteral("status %1").arg(t.status());
    return {};
}

const QString kUnreadable = QStringLiteral("the reply held no readable values");

QString urlAt(int index)
{
    const std::vector<QString>& list = qm::App()->urlList;
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : QString();
}

// The graph windows take what to show through an invokable init(); a class
// that is not there yet opens nothing.
QmWindow* newGraphWindow(const char* cls) { return qm::App()->newWindow(QLatin1String(cls)); }
QmWindow* sharedGraphWindow(const char* cls) { return qm::App()->showWindow(QLatin1String(cls)); }

void initWithUrl(QmWindow* w, const QString& url)
{
    if (w)
        QMetaObject::invokeMethod(w, "init", Qt::DirectConnection, Q_ARG(QString, url));
}

QmWindow* openImageWindow(const QString& url, int reloadSeconds, const QString& title)
{
    QmWindow* w = newGraphWindow("PlanetaryKpWindow");
    if (w)
        QMetaObject::invokeMethod(w, "init", Qt::DirectConnection, Q_ARG(QString, url), Q_ARG(int, reloadSeconds),
                                  Q_ARG(QString, title));
    return w;
}

void openKIndexWindow(int kind)
{
    if (QmWindow* w = newGraphWindow("KIndexWindow"))
        QMetaObject::invokeMethod(w, "init", Qt::DirectConnection, Q_ARG(int, kind));
}

void chartXrayFlux(const char* path) { initWithUrl(sharedGraphWindow("WindowXrayFlux"), spaceWeatherUrl(path)); }

} // namespace

CurrentWindow::CurrentWindow() : QmWindow(QStringLiteral("CurrentWindow"), 6, QStringLiteral("current window open"))
{
    setWindowTitle(QStringLiteral("Current Conditions"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* c = new QWidget(this);
    c->setFixedSize(530, 520);
    setCentralWidget(c);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto label = [c](const char* text, int left, int top, int width) {
        auto* l = place(new QLabel(QString::fromUtf8(text), c), left, top, width, 20);
        setTextSize(l, 12);
        return l;
    };
    auto button = [c](const char* text, int left, int top, int width, bool focus = false) {
        auto* b = place(new QPushButton(QString::fromUtf8(text), c), left, top, width, 22);
        if (!focus) {
            setTextSize(b, 12);
            b->setFocusPolicy(Qt::NoFocus);
        }
        return b;
    };
    auto socket = [this] { return new DownloadUrlSocketClass(this); };
    auto timer = [this](int ms) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->start();
        return t;
    };

    StaticFlux = label("-", 150, 20, 40);
    StaticAIndex = label("-", 150, 40, 30);
    StaticKIndex = label("-", 150, 60, 30);
    StaticKIndexTime = label("-", 207, 60, 50);
    StaticSpaceWeather = label("-", 200, 120, 100);
    StaticSpaceWeatherF = label("-", 350, 120, 100);
    StaticGeoStorms = label("-", 200, 140, 100);
    StaticGeoStormsF = label("-", 350, 140, 100);
    StaticSolarStorms = label("-", 200, 160, 100);
    StaticSolarStormsF = label("-", 350, 160, 100);
    StaticRadioBlackouts = label("-", 200, 180, 100);
    StaticRadioBlackoutsF = label("-", 350, 180, 100);
    StaticText1 = label("Solar Flux:", 20, 20, 100);
    StaticText2 = label("A-Index:", 20, 40, 100);
    StaticText3 = label("K-Index:", 20, 60, 100);
    StaticText4 = label("at", 181, 60, 20);
    StaticText5 = label("UTC", 269, 60, 100);
    StaticText6 = label("Past 24 Hours:", 200, 100, 100);
    StaticText7 = label("Next 24 Hours:", 350, 100, 100);
    StaticText8 = label("Space weather :", 20, 120, 100);
    StaticText9 = label("Geomagnetic storms:", 20, 140, 124);
    StaticText10 = label("Solar radiation storms:", 20, 160, 140);
    StaticText11 = label("Radio blackouts:", 20, 180, 100);
    Timer1 = timer(60000);
    Static12CurTime = label("-", 100, 260, 156);
    Static12CurFlux = label("-", 292, 260, 70);
    Static12BeginTime = label("-", 100, 280, 156);
    Static12BeginFlux = label("-", 292, 280, 70);
    Static12MaxTime = label("-", 100, 300, 156);
    Static12MaxFlux = label("-", 292, 300, 70);
    Static12EndTime = label("-", 100, 320, 157);
    Static12EndFlux = label("-", 292, 320, 70);
    StaticText12 = label("Current:", 20, 260, 70);
    StaticText13 = label("Begin:", 20, 280, 70);
    StaticText14 = label("Max:", 20, 300, 70);
    StaticText15 = label("End:", 20, 320, 70);
    StaticSat1Name = label("GOES X-Ray Flux", 100, 240, 204);
    StaticACE = label("-", 20, 347, 490);
    StaticACEMag = label("-", 20, 370, 490);
    Timer3 = timer(2000);
    StaticText18 = label("SSN:", 207, 20, 35);
    StaticSSN = label("-", 269, 20, 40);
    SolarWindButton = button("Solar Wind", 20, 438, 80);
    MagFieldButton = button("Mag Field", 110, 438, 80);
    CheckBoxPlayAlert = place(new QCheckBox(QStringLiteral("Play Alert Sound"), c), 335, 20, 130, 20);
    CheckBoxPlayAlert->setChecked(qm::App()->playAlertSound);   // CheckBoxPlayAlert_Open
    StaticTextUTC = label("UTC:", 335, 0, 140);
    Timer2 = timer(15000);
    ProtonButton = button("Proton Flux", 200, 438, 80);
    ElectronButton = button("Electron Flux", 292, 438, 90);
    ElectronButton1 = button("Planetary Kp", 394, 438, 90);
    Ace1DownloadUrlSocketClass = socket();
    Ace2DownloadUrlSocketClass = socket();
    WWVDownloadUrlSocketClass = socket();
    SolarDataDownloadUrlSocketClass = socket();
    GoesFlaresDataSocket = socket();
    BevelButtonFlux6h = button("6 Hours", 112, 402, 80, true);
    BevelButtonFlux1d = button("1 Day", 202, 402, 80, true);
    BevelButtonFlux3d = button("3 Days", 294, 402, 90, true);
    BevelButtonFlux7d = button("7 Days", 394, 402, 90, true);
    Label1 = place(new QLabel(QStringLiteral("Graph:"), c), 20, 402, 60, 20);
    SolarFluxGraphButton = button("Solar Flux Graph", 20, 206, 107);
    PlanetaryKButton = button("Planetary K", 110, 472, 80);
    BoulderKButton = button("Boulder K", 20, 472, 80);
    ElectronButton2 = button("Planetary A", 394, 472, 90);
    ElectronButton3 = button("S W Alerts 1", 192, 206, 90);
    ElectronButton4 = button("S W Alerts 2", 335, 206, 90);
    ElectronButton5 = button("Alerts", 292, 472, 90);
    StaticUpdateStatus = place(new QLabel(c), 20, 496, 490, 24);
    StaticUpdateStatus->setWordWrap(true);
    setTextSize(StaticUpdateStatus, 10);

    // Other windows find the controls by name (the propagation windows read StaticFlux).
    const std::pair<QObject*, const char*> controlNames[] = {
        {StaticFlux, "StaticFlux"},
        {StaticAIndex, "StaticAIndex"},
        {StaticKIndex, "StaticKIndex"},
        {StaticKIndexTime, "StaticKIndexTime"},
        {StaticSpaceWeather, "StaticSpaceWeather"},
        {StaticSpaceWeatherF, "StaticSpaceWeatherF"},
        {StaticGeoStorms, "StaticGeoStorms"},
        {StaticGeoStormsF, "StaticGeoStormsF"},
        {StaticSolarStorms, "StaticSolarStorms"},
        {StaticSolarStormsF, "StaticSolarStormsF"},
        {StaticRadioBlackouts, "StaticRadioBlackouts"},
        {StaticRadioBlackoutsF, "StaticRadioBlackoutsF"},
        {StaticText1, "StaticText1"},
        {StaticText2, "StaticText2"},
        {StaticText3, "StaticText3"},
        {StaticText4, "StaticText4"},
        {StaticText5, "StaticText5"},
        {StaticText6, "StaticText6"},
        {StaticText7, "StaticText7"},
        {StaticText8, "StaticText8"},
        {StaticText9, "StaticText9"},
        {StaticText10, "StaticText10"},
        {StaticText11, "StaticText11"},
        {Timer1, "Timer1"},
        {Static12CurTime, "Static12CurTime"},
        {Static12CurFlux, "Static12CurFlux"},
        {Static12BeginTime, "Static12BeginTime"},
        {Static12BeginFlux, "Static12BeginFlux"},
        {Static12MaxTime, "Static12MaxTime"},
        {Static12MaxFlux, "Static12MaxFlux"},
        {Static12EndTime, "Static12EndTime"},
        {Static12EndFlux, "Static12EndFlux"},
        {StaticText12, "StaticText12"},
        {StaticText13, "StaticText13"},
        {StaticText14, "StaticText14"},
        {StaticText15, "StaticText15"},
        {StaticSat1Name, "StaticSat1Name"},
        {StaticACE, "StaticACE"},
        {StaticACEMag, "StaticACEMag"},
        {Timer3, "Timer3"},
        {StaticText18, "StaticText18"},
        {StaticSSN, "StaticSSN"},
        {SolarWindButton, "SolarWindButton"},
        {MagFieldButton, "MagFieldButton"},
        {CheckBoxPlayAlert, "CheckBoxPlayAlert"},
        {StaticTextUTC, "StaticTextUTC"},
        {Timer2, "Timer2"},
        {ProtonButton, "ProtonButton"},
        {ElectronButton, "ElectronButton"},
        {ElectronButton1, "ElectronButton1"},
        {Ace1DownloadUrlSocketClass, "Ace1DownloadUrlSocketClass"},
        {Ace2DownloadUrlSocketClass, "Ace2DownloadUrlSocketClass"},
        {WWVDownloadUrlSocketClass, "WWVDownloadUrlSocketClass"},
        {SolarDataDownloadUrlSocketClass, "SolarDataDownloadUrlSocketClass"},
        {GoesFlaresDataSocket, "GoesFlaresDataSocket"},
        {BevelButtonFlux6h, "BevelButtonFlux6h"},
        {BevelButtonFlux1d, "BevelButtonFlux1d"},
        {BevelButtonFlux3d, "BevelButtonFlux3d"},
        {BevelButtonFlux7d, "BevelButtonFlux7d"},
        {Label1, "Label1"},
        {SolarFluxGraphButton, "SolarFluxGraphButton"},
        {PlanetaryKButton, "PlanetaryKButton"},
        {BoulderKButton, "BoulderKButton"},
        {ElectronButton2, "ElectronButton2"},
        {ElectronButton3, "ElectronButton3"},
        {ElectronButton4, "ElectronButton4"},
        {ElectronButton5, "ElectronButton5"},
        {StaticUpdateStatus, "StaticUpdateStatus"},
    };
    for (const auto& [control, name] : controlNames)
        control->setObjectName(QLatin1String(name));

    connect(Timer1, &QTimer::timeout, this, &CurrentWindow::Timer1_Action);
    connect(Timer2, &QTimer::timeout, this, &CurrentWindow::Timer2_Action);
    connect(Timer3, &QTimer::timeout, this, &CurrentWindow::Timer3_Action);
    connect(CheckBoxPlayAlert, &QCheckBox::toggled, this, &CurrentWindow::CheckBoxPlayAlert_Action);
    connect(WWVDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &CurrentWindow::WWVDownloadUrlSocketClass_DataReady);
    connect(SolarDataDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &CurrentWindow::SolarDataDownloadUrlSocketClass_DataReady);
    connect(Ace1DownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &CurrentWindow::Ace1DownloadUrlSocketClass_DataReady);
    connect(Ace2DownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &CurrentWindow::Ace2DownloadUrlSocketClass_DataReady);
    connect(GoesFlaresDataSocket, &DownloadUrlSocketClass::DataReady, this,
            &CurrentWindow::GoesFlaresDataSocket_DataReady);
    const std::pair<QPushButton*, void (CurrentWindow::*)()> buttons[] = {
        {SolarWindButton, &CurrentWindow::SolarWindButton_Action},
        {MagFieldButton, &CurrentWindow::MagFieldButton_Action},
        {ProtonButton, &CurrentWindow::ProtonButton_Action},
        {ElectronButton, &CurrentWindow::ElectronButton_Action},
        {ElectronButton1, &CurrentWindow::ElectronButton1_Action},
        {ElectronButton2, &CurrentWindow::ElectronButton2_Action},
        {ElectronButton3, &CurrentWindow::ElectronButton3_Action},
        {ElectronButton4, &CurrentWindow::ElectronButton4_Action},
        {BevelButtonFlux6h, &CurrentWindow::BevelButtonFlux6h_Action},
        {BevelButtonFlux1d, &CurrentWindow::BevelButtonFlux1d_Action},
        {BevelButtonFlux3d, &CurrentWindow::BevelButtonFlux3d_Action},
        {BevelButtonFlux7d, &CurrentWindow::BevelButtonFlux7d_Action},
        {SolarFluxGraphButton, &CurrentWindow::SolarFluxGraphButton_Action},
        {PlanetaryKButton, &CurrentWindow::PlanetaryKButton_Action},
        {BoulderKButton, &CurrentWindow::BoulderKButton_Action},
        {ElectronButton5, &CurrentWindow::ElectronButton5_Action},
    };
    for (const auto& [b, handler] : buttons)
        connect(b, &QPushButton::clicked, this, handler);

    // The daily-data window hands over its sunspot number while this window is open.
    connect(qm::App(), &App::dailySolarValues, this, [this](int64_t ssn, int64_t) {
        setSunspotNumber(ssn);
        updated(UpdateStatus::SunspotNumber);
    });
}

CurrentWindow::~CurrentWindow() = default;

// ---------------------------------------------------------------- opening, closing

void CurrentWindow::Event_Open()
{
    ::App* app = qm::App();
    goesData = std::make_unique<GoesXrayClass>();
    InitCurrentStuff();
    // A sunspot number the daily-data window read while this window was closed.
    if (app->hasDailySolarValues())
        setSunspotNumber(app->lastDailySunspotNumber());
    if (app->testDnsLookupThread && app->testDnsLookupThread->lookupOK) {
        GetWWV();
        GetFlux();
        GetACE();
    }
    dockState = 0;
    CheckAlarms();
    DisplayUTCTime();
    Timer2->setInterval(6000);
    Timer3->setInterval(6000);
}

void CurrentWindow::InitCurrentStuff() { currentSSN = -1; }

void CurrentWindow::closeEvent(QCloseEvent* e)
{
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    QmWindow::closeEvent(e);   // stores the bounds at the window's kind
}

void CurrentWindow::Timer1_Action()
{
    GetWWV();
    GetFlux();
    GetACE();
    CheckAlarms();
}

void CurrentWindow::CheckBoxPlayAlert_Action() { qm::App()->playAlertSound = CheckBoxPlayAlert->isChecked(); }

// ---------------------------------------------------------------- bulletin

void CurrentWindow::GetWWV()
{
    fetch(WWVDownloadUrlSocketClass, urlAt(kUrlGeophysicalAlert), UpdateStatus::Bulletin);
    fetch(SolarDataDownloadUrlSocketClass, urlAt(kUrlDailySolarIndices), UpdateStatus::SunspotNumber);
}

void CurrentWindow::WWVDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    // A failed transfer or a page that is not the bulletin keeps what is shown.
    if (!usable(sender))
        return updated(UpdateStatus::Bulletin, transferProblem(sender));
    const std::optional<WWVBulletin> b = parseWWV(sender->theThread->str());
    if (!b)
        return updated(UpdateStatus::Bulletin, kUnreadable);
    StaticFlux->setText(b->flux);
    GlobalUpdateSolarFlux(StaticFlux->text());
    StaticAIndex->setText(b->aIndex);
    StaticKIndexTime->setText(b->kIndexTime);
    StaticKIndex->setText(b->kIndex);
    // A column the bulletin says nothing about keeps its levels.
    if (b->hasPast) {
        StaticSpaceWeather->setText(b->spaceWeather);
        StaticGeoStorms->setText(b->geoStorms);
        StaticSolarStorms->setText(b->solarStorms);
        StaticRadioBlackouts->setText(b->radioBlackouts);
    }
    if (b->hasForecast) {
        StaticSpaceWeatherF->setText(b->spaceWeatherF);
        StaticGeoStormsF->setText(b->geoStormsF);
        StaticSolarStormsF->setText(b->solarStormsF);
        StaticRadioBlackoutsF->setText(b->radioBlackoutsF);
    }
    updated(UpdateStatus::Bulletin);
}

void CurrentWindow::GlobalUpdateSolarFlux(const QString& fluxText)
{
    if (!beginsWithNumber(fluxText))
        return;
    emit qm::App()->solarFluxPushed(qm::leadingNumber(fluxText));
}

// ---------------------------------------------------------------- daily indices

void CurrentWindow::SolarDataDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    if (usable(sender))
        ParseSolarData(sender->theThread->str());
    else
        updated(UpdateStatus::SunspotNumber, transferProblem(sender));
}

void CurrentWindow::ParseSolarData(const QByteArray& body)
{
    const std::optional<int64_t> n = lastSunspotNumber(body);
    if (n)
        setSunspotNumber(*n);
    updated(UpdateStatus::SunspotNumber, n ? QString() : kUnreadable);
}

void CurrentWindow::setSunspotNumber(int64_t n)
{
    const SunspotDisplay d = sunspotDisplay(n);
    currentSSN = d.currentSSN;
    StaticSSN->setText(d.text);
}

// ---------------------------------------------------------------- ACE

void CurrentWindow::GetACE()
{
    fetch(Ace1DownloadUrlSocketClass, urlAt(kUrlAceSolarWindList), UpdateStatus::SolarWind);
    fetch(Ace2DownloadUrlSocketClass, urlAt(kUrlAceMagnetometerList), UpdateStatus::MagneticField);
}

void CurrentWindow::Ace1DownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    if (usable(sender))
        ParseACEData(sender->theThread->str());
    else
        updated(UpdateStatus::SolarWind, transferProblem(sender));
}

void CurrentWindow::Ace2DownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    if (usable(sender))
        ParseMagData(sender->theThread->str());
    else
        updated(UpdateStatus::MagneticField, transferProblem(sender));
}

void CurrentWindow::ParseACEData(const QByteArray& body)
{
    const std::optional<SolarWind> w = newestSolarWind(body);
    if (w)
        StaticACE->setText(solarWindLine(*w));
    updated(UpdateStatus::SolarWind, w ? QString() : kUnreadable);
}

void CurrentWindow::ParseMagData(const QByteArray& body)
{
    const MagResult r = readMagnetometer(body);
    if (!r.usable)
        return updated(UpdateStatus::MagneticField, kUnreadable);
    updated(UpdateStatus::MagneticField);
    if (!r.lastGood) {
        StaticACEMag->setText(QLatin1String(kNoMagneticData));
        return;
    }
    Bx = r.lastGood->bx;
    By = r.lastGood->by;
    Bz = r.lastGood->bz;
    Bt = r.lastGood->bt;
    StaticACEMag->setText(magFieldLine(*r.lastGood));
}

// ---------------------------------------------------------------- X-ray flares

void CurrentWindow::GetFlux()
{
    if (qm::App()->internetAlive)
        fetch(GoesFlaresDataSocket, spaceWeatherUrl("/json/goes/primary/xray-flares-latest.json"),
              UpdateStatus::XrayFlares);
}

void CurrentWindow::GoesFlaresDataSocket_DataReady(DownloadUrlSocketClass* sender)
{
    if (!usable(sender))
        return updated(UpdateStatus::XrayFlares, transferProblem(sender));
    if (!goesData || !readLatestFlare(sender->theThread->str(), *goesData))
        return updated(UpdateStatus::XrayFlares, kUnreadable);
    UpdateFluxInfo();
    updated(UpdateStatus::XrayFlares);
}

void CurrentWindow::UpdateFluxInfo()
{
    Static12BeginFlux->setText(goesData->beginClass);
    Static12BeginTime->setText(goesData->beginTime);
    Static12CurFlux->setText(goesData->currentClass);
    Static12CurTime->setText(goesData->currentTime);
    Static12EndFlux->setText(goesData->endClass);
    Static12EndTime->setText(goesData->endTime);
    Static12MaxFlux->setText(goesData->maxClass);
    Static12MaxTime->setText(goesData->maxTime);
    currentFlux12 = goesData->currentClass;
}

// ---------------------------------------------------------------- status line

void CurrentWindow::fetch(DownloadUrlSocketClass* socket, const QString& url, UpdateStatus::Feed feed)
{
    // The new request replaces one still running, which will never report.
    if (socket->theThread && !socket->theThread->done())
        updated(feed, QStringLiteral("no answer from the server"));
    socket->get(url);
}

void CurrentWindow::updated(UpdateStatus::Feed feed, const QString& problem)
{
    const QDateTime now = qm::Clock::nowUtc();
    if (problem.isEmpty())
        updateStatus_.succeeded(feed, now);
    else
        updateStatus_.failed(feed, problem);
    const QString text = updateStatus_.text(now);
    StaticUpdateStatus->setText(text);
    StaticUpdateStatus->setToolTip(text);
}

// ---------------------------------------------------------------- alarms, clock, tile

void CurrentWindow::CheckAlarms()
{
    const ::App* app = qm::App();
    AlarmInputs in;
    in.playAlertSound = app->playAlertSound;
    in.kIndexText = StaticKIndex->text();
    in.bz = Bz;
    in.currentXrayText = Static12CurFlux->text();
    in.alarmK = app->alarmK;
    in.alarmBz = app->alarmBz;
    in.alarmXray = app->alarmXray;
    if (checkAlarms(in) != AlarmCause::None)
        qm::platform().playSound(QStringLiteral("redalert.wav"));
}

void CurrentWindow::DisplayUTCTime() { StaticTextUTC->setText(utcClockText(qm::Clock::nowUtc())); }

void CurrentWindow::Timer2_Action() { DisplayUTCTime(); }

TileValues CurrentWindow::tileValues() const
{
    TileValues v;
    v.aIndex = StaticAIndex->text();
    v.kIndex = StaticKIndex->text();
    v.flux = StaticFlux->text();
    v.spaceWeather = StaticSpaceWeather->text();
    v.geoStorms = StaticGeoStorms->text();
    v.solarStorms = StaticSolarStorms->text();
    v.radioBlackouts = StaticRadioBlackouts->text();
    v.currentSSN = currentSSN;
    v.currentFlux12 = currentFlux12;
    v.bz = Bz;
    return v;
}

void CurrentWindow::Timer3_Action()
{
    const TileStep step = tileStep(dockState, tileValues());
    const Rgb rgb = tileRgb(step.colour);
    qm::App()->UpdateDock(step.line1, step.line2, step.line3, QColor(rgb.r, rgb.g, rgb.b));
    dockState = nextTileState(dockState);
}

// ---------------------------------------------------------------- graph buttons

void CurrentWindow::SolarWindButton_Action()
{
    QmWindow* w = newGraphWindow("ACEGraphWindow");
    initWithUrl(w, urlAt(kUrlAceSolarWindPlot));
    if (w)
        w->setWindowTitle(QStringLiteral("ACE Satellite Data - Solar Wind Graphs"));
}

void CurrentWindow::MagFieldButton_Action()
{
    QmWindow* w = newGraphWindow("ACEGraphWindow");
    initWithUrl(w, urlAt(kUrlAceMagFieldPlot));
    if (w)
        w->setWindowTitle(QStringLiteral("ACE Satellite Data - Magnetic Field Graphs"));
}

void CurrentWindow::ProtonButton_Action() { initWithUrl(newGraphWindow("ProtonGraphWindow"), urlAt(kUrlProtonFluxPlot)); }

void CurrentWindow::ElectronButton_Action()
{
    initWithUrl(newGraphWindow("ElectronGraphWindow"), urlAt(kUrlElectronFluxPlot));
}

void CurrentWindow::ElectronButton1_Action()
{
    openImageWindow(urlAt(kUrlPlanetaryKpPlot), 0, QStringLiteral("Planetary Kp Index"));
}

void CurrentWindow::ElectronButton2_Action()
{
    openImageWindow(spaceWeatherUrl("/images/station-a-index.png"), 0, QStringLiteral("Planetary A Index"));
}

void CurrentWindow::ElectronButton3_Action()
{
    if (QmWindow* w = openImageWindow(spaceWeatherUrl("/images/notifications-in-effect-timeline.png"), 0,
                                      QStringLiteral("Space Weather Alerts and Warnings Timeline 1")))
        w->resize(842, 660);
}

void CurrentWindow::ElectronButton4_Action()
{
    if (QmWindow* w = openImageWindow(spaceWeatherUrl("/images/notifications-timeline.png"), 0,
                                      QStringLiteral("Space Weather Alerts and Warnings Timeline 2")))
        w->resize(842, 660);
}

void CurrentWindow::BevelButtonFlux6h_Action() { chartXrayFlux("/json/goes/primary/xrays-6-hour.json"); }
void CurrentWindow::BevelButtonFlux1d_Action() { chartXrayFlux("/json/goes/primary/xrays-1-day.json"); }
void CurrentWindow::BevelButtonFlux3d_Action() { chartXrayFlux("/json/goes/primary/xrays-3-day.json"); }
void CurrentWindow::BevelButtonFlux7d_Action() { chartXrayFlux("/json/goes/primary/xrays-7-day.json"); }

void CurrentWindow::SolarFluxGraphButton_Action()
{
    if (QmWindow* w = newGraphWindow("WindowSolarFlux"))
        QMetaObject::invokeMethod(w, "init", Qt::DirectConnection);
}

void CurrentWindow::PlanetaryKButton_Action() { openKIndexWindow(2); }
void CurrentWindow::BoulderKButton_Action() { openKIndexWindow(1); }

void CurrentWindow::ElectronButton5_Action()
{
    if (QmWindow* w = sharedGraphWindow("AlertsWindow"))
        qm::App()->SetWindowPosition(39, w);
}

// ---------------------------------------------------------------- registration

void registerCurrentConditionsWindows()
{
    qm::App()->registerWindowClass(QStringLiteral("CurrentWindow"), [] { return new CurrentWindow; });
}
