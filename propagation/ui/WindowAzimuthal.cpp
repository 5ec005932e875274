#include "WindowAzimuthal.h"

#include "base/core/LocaleNumber.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "propagation/core/ChartFields.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace qm::prop {

using namespace azimuthal;

namespace {

constexpr int kWidth = 667;
constexpr int kHeight = 699;

} // namespace

WindowAzimuthal::WindowAzimuthal()
    : QmWindow(QStringLiteral("WindowAzimuthal"), 38, QStringLiteral("WindowAzimuthal open"))
{
    setWindowTitle(QStringLiteral("Azimuthal Projection Map"));
    auto* content = new MapCanvas(this);
    content_ = content;
    setCentralWidget(content);
    content->setMinimumSize(kWidth, kHeight);

    Label1 = new QLabel(QStringLiteral("Latitude:"), content);
    TextFieldLat = new QLineEdit(content);
    TextFieldLat->setObjectName(QStringLiteral("TextFieldLat"));
    Label2 = new QLabel(QStringLiteral("Longitude:"), content);
    TextFieldLon = new QLineEdit(content);
    TextFieldLon->setObjectName(QStringLiteral("TextFieldLon"));
    Label3 = new QLabel(QStringLiteral("Radius:"), content);
    TextFieldKm = new QLineEdit(content);
    TextFieldKm->setObjectName(QStringLiteral("TextFieldKm"));
    Label4 = new QLabel(QStringLiteral("km"), content);
    PushButtonRedraw = new QPushButton(QStringLiteral("Update"), content);
    PushButtonRedraw->setObjectName(QStringLiteral("PushButtonRedraw"));
    PushButtonRedraw->setAutoDefault(false);
    Canvas1 = new MapCanvas(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));

    content->onResize = [this] { layoutControls(); };
    resize(kWidth, kHeight + (menuBar() ? menuBar()->sizeHint().height() : 0));
    content->resize(kWidth, kHeight);
    layoutControls();

    Canvas1->onPaint = [this](QPainter& g, int w, int h) { Canvas1_Paint(g, w, h); };
    Canvas1->onMouseMove = [this](QPoint p) { Canvas1_MouseMove(p.x(), p.y()); };
    Canvas1->onMouseDown = [this](QPoint p, Qt::KeyboardModifiers) { Canvas1_MouseDown(p.x(), p.y()); };
    Canvas1->onMouseEnter = [this] { Canvas1_MouseEnter(); };
    Canvas1->onMouseExit = [this] { Canvas1_MouseExit(); };
    connect(PushButtonRedraw, &QPushButton::clicked, this, [this] { PushButtonRedraw_Action(); });
}

void WindowAzimuthal::layoutControls()
{
    int x = 20;
    const auto place = [&](QWidget* c, int width) {
        c->setGeometry(x, 10, width, 24);
        x += width + 6;
    };
    place(Label1, 62);
    place(TextFieldLat, 90);
    place(Label2, 72);
    place(TextFieldLon, 90);
    place(Label3, 50);
    place(TextFieldKm, 70);
    place(Label4, 24);
    place(PushButtonRedraw, 80);
    Canvas1->setGeometry(20, 43, std::max(1, content_->width() - 40), std::max(1, content_->height() - 72));
}

void WindowAzimuthal::Event_Open()
{
    ::App* app = qm::App();
    openingSettings(app->prefsAzimuthalRadius, app->prefsAzimuthalLat, app->prefsAzimuthalLon, app->myLat,
                    app->myLong);
    showSettingsInFields();
    mapCenterLat = app->prefsAzimuthalLat;
    mapCenterLon = app->prefsAzimuthalLon;
    maxKm = double(app->prefsAzimuthalRadius);
}

void WindowAzimuthal::showSettingsInFields()
{
    ::App* app = qm::App();
    TextFieldLat->setText(fieldText(app->prefsAzimuthalLat));
    TextFieldLon->setText(fieldText(app->prefsAzimuthalLon));
    TextFieldKm->setText(QString::number(app->prefsAzimuthalRadius));
}

void WindowAzimuthal::PushButtonRedraw_Action()
{
    ::App* app = qm::App();
    // A field holding no number is refused and keeps its last accepted value;
    // an empty one reads as 0 and is corrected like any other number.
    const auto read = [&](QLineEdit* field, const QString& name, double old) {
        if (field->text().trimmed().isEmpty())
            return 0.0;
        if (const std::optional<double> v = qm::typedNumber(field->text()))
            return *v;
        qm::platform().messageBox(QStringLiteral("The %1 must be a number.").arg(name), this);
        return old;
    };
    mapCenterLat = clampCenterLat(read(TextFieldLat, QStringLiteral("latitude"), app->prefsAzimuthalLat));
    mapCenterLon = clampCenterLon(read(TextFieldLon, QStringLiteral("longitude"), app->prefsAzimuthalLon));
    maxKm = clampRadius(read(TextFieldKm, QStringLiteral("radius"), double(app->prefsAzimuthalRadius)));
    app->prefsAzimuthalLat = mapCenterLat;
    app->prefsAzimuthalLon = mapCenterLon;
    app->prefsAzimuthalRadius = int64_t(maxKm);
    showSettingsInFields();
    Canvas1->update();
}

AzimuthalView WindowAzimuthal::view() const
{
    AzimuthalView v;
    v.mapCenterLat = mapCenterLat;
    v.mapCenterLon = mapCenterLon;
    v.maxKm = maxKm;
    v.xscale = xscale;
    v.yscale = yscale;
    v.xoffset = xoffset;
    v.yoffset = yoffset;
    return v;
}

void WindowAzimuthal::Canvas1_Paint(QPainter& g, int width, int height)
{
    AzimuthalView v = view();
    v.setArea(width, height);
    xscale = v.xscale;
    yscale = v.yscale;
    xoffset = v.xoffset;
    yoffset = v.yoffset;
    paintMap(g, v, qm::App()->stateLines);
}

void WindowAzimuthal::Canvas1_MouseMove(int x, int y)
{
    const Readout r = readout(view(), x, y);
    cursorLat = r.lat;
    cursorLon = r.lon;
    setWindowTitle(r.title);
}

bool WindowAzimuthal::Canvas1_MouseDown(int, int)
{
    TextFieldLat->setText(fieldText(cursorLat));
    TextFieldLon->setText(fieldText(cursorLon));
    PushButtonRedraw_Action();
    return false;
}

void WindowAzimuthal::Canvas1_MouseEnter() { setCursor(Qt::CrossCursor); }

void WindowAzimuthal::Canvas1_MouseExit()
{
    unsetCursor();
    setWindowTitle(QStringLiteral("Azimuthal Projection Map"));
}

} // namespace qm::prop
