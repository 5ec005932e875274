#include "GraylineWindow.h"

#include "ChartHandOff.h"
#include "base/core/Clock.h"
#include "base/core/DateFields.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "propagation/core/GraylineMap.h"
#include "propagation/core/SunPosition.h"
#include "radio/core/RigControlClass.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qm::prop {

using namespace grayline;

namespace {

constexpr int kRowHeight = 38;

std::unique_ptr<QImage>& mapCache()
{
    static std::unique_ptr<QImage> image;
    return image;
}

} // namespace

const QImage& GraylineWindow::Map4p()
{
    auto& cache = mapCache();
    if (!cache) {
        cache = std::make_unique<QImage>();
        QFile f(qm::Paths::resourceFile(QStringLiteral("Map4p.jpg")));
        QImage loaded;
        if (f.open(QIODevice::ReadOnly) && loaded.loadFromData(f.readAll()))
            *cache = loaded.convertToFormat(QImage::Format_RGB32);
    }
    return *cache;
}

void GraylineWindow::forgetMapForTest() { mapCache().reset(); }

GraylineWindow::GraylineWindow() : QmWindow(QStringLiteral("GraylineWindow"), 2, QStringLiteral("GraylineWindow open"))
{
    setWindowTitle(QStringLiteral("Grayline Map "));
    auto* content = new MapCanvas(this);
    content_ = content;
    setCentralWidget(content);
    content->setMinimumSize(720, 512 + kRowHeight);

    Canvas1 = new MapCanvas(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    StaticText1 = new QLabel(QStringLiteral("Date:"), content);
    EditField1 = new QLineEdit(content);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    StaticText2 = new QLabel(QStringLiteral("UTC:"), content);
    EditField2 = new QLineEdit(content);
    EditField2->setObjectName(QStringLiteral("EditField2"));
    PushButton1 = new QPushButton(QStringLiteral("Calc"), content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    NowCheckBox = new QCheckBox(QStringLiteral("Auto"), content);
    NowCheckBox->setObjectName(QStringLiteral("NowCheckBox"));
    PathCheckBox = new QCheckBox(QStringLiteral("Path"), content);
    PathCheckBox->setObjectName(QStringLiteral("PathCheckBox"));
    StaticBeaconText = new QLabel(QStringLiteral("-"), content);
    StaticBeaconText->setObjectName(QStringLiteral("StaticBeaconText"));
    BeaconPopup = new QComboBox(content);
    BeaconPopup->setObjectName(QStringLiteral("BeaconPopup"));
    BeaconPopup->addItems(beaconPopupRows());
    BeaconPopup->setCurrentIndex(0);

    content->onResize = [this] { layoutRow(); };
    resize(720, 512 + kRowHeight + (menuBar() ? menuBar()->sizeHint().height() : 0));
    content->resize(720, 512 + kRowHeight);
    layoutRow();

    UpdateTimer = new QTimer(this);
    UpdateTimer->setInterval(60000);
    BeaconTimer = new QTimer(this);
    BeaconTimer->setInterval(1000);
    connect(UpdateTimer, &QTimer::timeout, this, [this] { UpdateTimer_Action(); });
    connect(BeaconTimer, &QTimer::timeout, this, [this] { BeaconTimer_Action(); });
    UpdateTimer->start();
    BeaconTimer->start();

    Canvas1->onPaint = [this](QPainter& g, int w, int h) { Canvas1_Paint(g, w, h); };
    Canvas1->onMouseEnter = [this] { Canvas1_MouseEnter(); };
    Canvas1->onMouseExit = [this] { Canvas1_MouseExit(); };
    Canvas1->onMouseMove = [this](QPoint p) { Canvas1_MouseMove(p.x(), p.y()); };
    Canvas1->onMouseDown = [this](QPoint p, Qt::KeyboardModifiers m) { Canvas1_MouseDown(p.x(), p.y(), m); };
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(NowCheckBox, &QCheckBox::toggled, this, [this] { NowCheckBox_Action(); });
    connect(PathCheckBox, &QCheckBox::toggled, this, [this] { PathCheckBox_Action(); });
    connect(BeaconPopup, &QComboBox::currentIndexChanged, this, [this] { BeaconPopup_Change(); });

    registerMenuHandler(QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });
}

GraylineWindow::~GraylineWindow() = default;

void GraylineWindow::layoutRow()
{
    const int w = content_->width();
    const int h = content_->height();
    Canvas1->setGeometry(0, 0, w, std::max(1, h - kRowHeight));
    // One row under the map, left to right, staying at the bottom-left.
    const int y = h - kRowHeight + 8;
    int x = 6;
    const auto place = [&](QWidget* c, int width) {
        c->setGeometry(x, y, width, 24);
        x += width + 6;
    };
    place(StaticText1, 34);
    place(EditField1, 96);
    place(StaticText2, 30);
    place(EditField2, 48);
    place(PushButton1, 56);
    place(NowCheckBox, 56);
    place(PathCheckBox, 56);
    place(StaticBeaconText, 170);
    place(BeaconPopup, 112);
}

void GraylineWindow::Event_Open()
{
    renderer_ = std::make_unique<GraylineRenderer>(Map4p());
    updateMask = true;
    AddBeacons();
    currentBeacon = -1;
    currentBeaconLat = currentBeaconLong = -999;
    currentBeaconName.clear();
    mouseLat = mouseLon = -999;
    const QDateTime utc = qm::Clock::nowUtc();
    graylineTime = qm::momentOf(utc.date(), utc.time());
    showMomentInFields(utc);
    InitSdrDxStuff();
    NowCheckBox->setChecked(true);
}

void GraylineWindow::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange)
        active = isActiveWindow();
    QmWindow::changeEvent(e);
}

// ---- Sun

void GraylineWindow::FindSun(double t)
{
    const sun::SubsolarPoint p = sun::FindSun(t);
    sunLat = p.lat;
    sunLong = p.lon;
}

double GraylineWindow::JulianDate(double t) { return sun::JulianDate(t); }
double GraylineWindow::JulianTime(double t) { return sun::JulianTime(t); }
double GraylineWindow::GMST(double jd) { return sun::GMST(jd); }

// ---- Displayed moment

void GraylineWindow::showMomentInFields(const QDateTime& utc)
{
    EditField1->setText(qm::dateFieldText(utc.date()));
    EditField2->setText(timeFieldText(utc.time()));
}

void GraylineWindow::setToNow()
{
    const QDateTime utc = qm::Clock::nowUtc();
    graylineTime = qm::momentOf(utc.date(), utc.time());
    showMomentInFields(utc);
    updateMask = true;
    Canvas1->update();
}

void GraylineWindow::PushButton1_Action()
{
    updateMask = true;
    TestUpdate();
}

void GraylineWindow::TestUpdate()
{
    const std::optional<QDate> date = qm::readDateField(EditField1->text());
    if (!date) {
        // Not a date: refused like a time, and the field goes back to the moment shown.
        const QString shown = qm::dateFieldText(qm::momentDateTime(graylineTime).date());
        if (!qm::platform().messageBox(
                QStringLiteral("Date: \"%1\" is not a date. It stays %2.").arg(EditField1->text(), shown), this))
            return;
        EditField1->setText(shown);
    } else {
        const QString timeText = EditField2->text();
        std::optional<double> hhmm = 0.0;
        if (!timeText.trimmed().isEmpty())
            hhmm = qm::typedNumber(timeText);
        if (!hhmm) {
            // Not a time: the field goes back to the moment shown.
            if (!qm::platform().messageBox(
                    QStringLiteral("The UTC time must be a number (hour and minute, such as 0905)."), this))
                return;
            EditField2->setText(timeFieldText(qm::momentDateTime(graylineTime).time()));
        } else {
            graylineTime = qm::momentOf(typedMoment(*date, *hhmm));
        }
    }
    Canvas1->update();
}

void GraylineWindow::UpdateTimer_Action()
{
    if (NowCheckBox->isChecked())
        setToNow();
}

void GraylineWindow::NowCheckBox_Action()
{
    if (NowCheckBox->isChecked())
        setToNow();
}

void GraylineWindow::PathCheckBox_Action() { Canvas1->update(); }

// ---- Repaint

void GraylineWindow::Canvas1_Paint(QPainter& g, int width, int height)
{
    if (!renderer_)
        renderer_ = std::make_unique<GraylineRenderer>(Map4p());
    FindSun(graylineTime);
    if (updateMask) {
        updateMask = false;
        renderer_->recomputeShading(sunLat, sunLong);
    }
    GraylineFrame frame;
    frame.sunLat = sunLat;
    frame.sunLong = sunLong;
    ::App* app = qm::App();
    frame.homeLat = app->myLat;
    frame.homeLon = app->myLong;
    frame.beaconLat = currentBeaconLat;
    frame.beaconLon = currentBeaconLong;
    frame.beaconName = currentBeaconName;
    frame.drawPaths = PathCheckBox->isChecked() || (!stationLat.empty() && !stationLon.empty());
    frame.targets = selectTargets(mouseLat, mouseLon, currentBeaconLat, currentBeaconLong, stationLat, stationLon);
    const QImage& map = renderer_->compose(frame);
    const QSize fit = fitSize(width, height);
    drawnWidth = fit.width();
    drawnHeight = fit.height();
    g.drawImage(QRect(QPoint(0, 0), fit), map);
}

const QImage& GraylineWindow::mapBuf() const
{
    static const QImage none;
    return renderer_ ? renderer_->mapBuf() : none;
}

bool GraylineWindow::_EditCopy_Action()
{
    if (!mapBuf().isNull())
        QGuiApplication::clipboard()->setImage(mapBuf());
    return true;
}

bool GraylineWindow::_EditCopyImage_Action() { return _EditCopy_Action(); }

// ---- Stations

void GraylineWindow::DrawGreatCircleToStation(double lat, double lon)
{
    stationLat.assign(1, lat);
    stationLon.assign(1, lon);
    PathCheckBox->setChecked(false);
    Canvas1->update();
    ::App* app = qm::App();
    setWindowTitle(positionTitle(lat, lon, app->myLat, app->myLong));
}

void GraylineWindow::DrawGreatCircleToStations(const QList<double>& lats, const QList<double>& lons)
{
    stationLat.clear();
    stationLon.clear();
    PathCheckBox->setChecked(false);
    // Lists of different lengths are a caller's mistake: the pairs that exist count.
    const qsizetype n = std::min(lats.size(), lons.size());
    for (qsizetype i = 0; i < n; ++i) {
        stationLat.push_back(lats[i]);
        stationLon.push_back(lons[i]);
    }
    Canvas1->update();
    setWindowTitle(QStringLiteral("Grayline Map "));
    if (n == 1) {
        ::App* app = qm::App();
        setWindowTitle(positionTitle(lats[0], lons[0], app->myLat, app->myLong));
    }
}

// ---- Beacons and the receiver

void GraylineWindow::AddBeacons() { beacons.AddBeacons(); }

void GraylineWindow::BeaconTimer_Action()
{
    if (BeaconPopup->currentIndex() <= 0) {
        currentBeaconLat = currentBeaconLong = -999.0;
        currentBeacon = -1;
        currentBeaconName.clear();
        return;
    }
    // Every zone is a whole number of quarter hours off UTC, so the UTC slot is everyone's.
    const QTime now = qm::Clock::nowUtc().time();
    const int band = BeaconPopup->currentIndex() - 1;
    const int i = beacons.beaconOnAir(band, now.minute(), now.second());
    if (i < 0)
        return;
    const size_t r = size_t(i);
    StaticBeaconText->setText(beacons.beaconCall[r] + QLatin1Char(' ') + beacons.beaconCountry[r]);
    currentBeaconLat = beacons.beaconLat[r];
    currentBeaconLong = beacons.beaconLong[r];
    currentBeaconName = beacons.beaconCall[r];
    if (mouseLat == -999 && mouseLon == -999) {
        ::App* app = qm::App();
        setWindowTitle(beaconTitle(beacons.beaconCall[r], beacons.beaconCountry[r], currentBeaconLat,
                                   currentBeaconLong, app->myLat, app->myLong));
    }
    if (i != currentBeacon)
        Canvas1->update();
    currentBeacon = i;
}

void GraylineWindow::BeaconPopup_Change()
{
    const double k = std::trunc(qm::leadingNumber(BeaconPopup->currentText()));
    if (k > 0)
        SetSdrDxFreq(k);
}

void GraylineWindow::InitSdrDxStuff()
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->PollFreqMode();
}

void GraylineWindow::SetSdrDxFreq(double kHz)
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SetFreqKHz(kHz);
    NewFreqFromSdr(kHz);
}

void GraylineWindow::NewFreqFromSdr(double kHz)
{
    if (const std::optional<int> row = popupRowForKHz(kHz))
        BeaconPopup->setCurrentIndex(*row);
}

void GraylineWindow::SdrDxDataAvailable(const QString& message)
{
    for (double hz : freqItemsHz(message))
        NewFreqFromSdr(hz / 1000);
}

// ---- Pointer

void GraylineWindow::Canvas1_MouseEnter()
{
    setCursor(Qt::CrossCursor);
    stationLat.clear();
    stationLon.clear();
}

bool GraylineWindow::Canvas1_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers)
{
    stationLat.clear();
    stationLon.clear();
    const double lon = std::clamp(x / (drawnWidth / 360) - 180, -180.0, 180.0);
    const double lat = std::clamp(90 - y / (drawnHeight / 180), -90.0, 90.0);
    if (modifiers & Qt::ShiftModifier) {
        handOffToChart(QStringLiteral("IdealPropPathWindow"), lat, lon, true);
        return true;
    }
    if (modifiers & Qt::ControlModifier) {
        handOffToChart(QStringLiteral("PropTimeWindow"), lat, lon, true);
        return true;
    }
    if (modifiers & Qt::AltModifier)
        handOffToChart(QStringLiteral("PropPathWindow"), lat, lon, true);
    DrawGreatCircleToStation(lat, lon);
    PathCheckBox->setChecked(false);
    return false;
}

void GraylineWindow::Canvas1_MouseExit()
{
    unsetCursor();
    mouseLat = mouseLon = -999;
    if (stationLat.empty())
        setWindowTitle(QStringLiteral("Grayline Map "));
    if (PathCheckBox->isChecked())
        Canvas1->update();
}

void GraylineWindow::Canvas1_MouseMove(int x, int y)
{
    const double lon = std::clamp(x / (drawnWidth / 360) - 180, -180.0, 180.0);
    const double lat = std::clamp(90 - y / (drawnHeight / 180), -90.0, 90.0);
    if (!active)
        return;
    if (PathCheckBox->isChecked()) {
        // The repaint runs later, with the position stored below.
        Canvas1->update();
        UpdateNodeTip(x, y);
    }
    handOffToOpenCharts(lat, lon);
}

void GraylineWindow::UpdateNodeTip(int x, int y)
{
    const double lon = x / (drawnWidth / 360) - 180;
    const double lat = 90 - y / (drawnHeight / 180);
    mouseLat = int(std::trunc(lat));
    mouseLon = int(std::trunc(lon));
    ::App* app = qm::App();
    setWindowTitle(positionTitle(lat, lon, app->myLat, app->myLong));
}

} // namespace qm::prop
