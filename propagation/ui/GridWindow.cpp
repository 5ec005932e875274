#include "GridWindow.h"

#include "PropChartWindow.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "geo/core/Grid.h"
#include "propagation/core/ChartFields.h"
#include "propagation/core/GridCalc.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace qm::prop {

namespace {
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* unitLabel(const QString& text, QWidget* parent, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, 30, 24);
    return l;
}
} // namespace

GridWindow::GridWindow() : QmWindow(QStringLiteral("GridWindow"), 0, QStringLiteral("GridWindow open"))
{
    setWindowTitle(QStringLiteral("Grid Calculator"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* content = new QWidget(this);
    QFont f = content->font();
    f.setPixelSize(12);
    content->setFont(f);
    content->setFixedSize(535, 175);
    setCentralWidget(content);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const auto row = [&](int y, const QString& caption, QLabel*& label, QLineEdit*& deg, QLineEdit*& min,
                         QLineEdit*& sec, const char* names[4], QGroupBox*& box, std::array<QRadioButton*, 2>& sign,
                         const QString& first, const QString& second, QButtonGroup*& group) {
        label = named(new QLabel(caption, content), names[0]);
        label->setGeometry(8, y, 72, 24);
        deg = named(new QLineEdit(content), names[1]);
        deg->setGeometry(82, y, 110, 24);
        unitLabel(QStringLiteral("deg"), content, 196, y);
        min = named(new QLineEdit(content), names[2]);
        min->setGeometry(228, y, 40, 24);
        unitLabel(QStringLiteral("min"), content, 272, y);
        sec = named(new QLineEdit(content), names[3]);
        sec->setGeometry(304, y, 40, 24);
        unitLabel(QStringLiteral("sec"), content, 348, y);
        box = new QGroupBox(content);
        box->setGeometry(388, y - 6, 136, 36);
        sign[0] = new QRadioButton(first, box);
        sign[0]->setGeometry(12, 8, 50, 22);
        sign[1] = new QRadioButton(second, box);
        sign[1]->setGeometry(72, 8, 50, 22);
        group = new QButtonGroup(this);
        group->addButton(sign[0], 0);
        group->addButton(sign[1], 1);
    };
    const char* latNames[4] = {"StaticText1", "LatDegEdit", "LatMinEdit", "LatSecEdit"};
    const char* lonNames[4] = {"StaticText2", "LonDegEdit", "LonMinEdit", "LonSecEdit"};
    row(10, QStringLiteral("Latitude:"), StaticText1, LatDegEdit, LatMinEdit, LatSecEdit, latNames, GroupBox1, LatSign,
        QStringLiteral("N"), QStringLiteral("S"), latGroup_);
    row(48, QStringLiteral("Longitude:"), StaticText2, LonDegEdit, LonMinEdit, LonSecEdit, lonNames, GroupBox2,
        LonSign, QStringLiteral("W"), QStringLiteral("E"), lonGroup_);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));

    StaticText9 = named(new QLabel(QStringLiteral("Grid:"), content), "StaticText9");
    StaticText9->setGeometry(8, 92, 72, 24);
    EditGrid = named(new QLineEdit(QStringLiteral("-"), content), "EditGrid");
    QFont big = EditGrid->font();
    big.setPixelSize(24);
    EditGrid->setFont(big);
    EditGrid->setGeometry(82, 84, 180, 38);

    const auto button = [&](const QString& caption, const char* name, int x) {
        auto* b = named(new QPushButton(caption, content), name);
        b->setGeometry(x, 138, 98, 28);
        return b;
    };
    CalcButton = button(QStringLiteral("Calc Grid"), "CalcButton", 8);
    CalcPosButton = button(QStringLiteral("Calc Pos"), "CalcPosButton", 112);
    MUFLUFButton = button(QStringLiteral("MUF/LUF"), "MUFLUFButton", 216);
    FreqButton = button(QStringLiteral("Prop Freq"), "FreqButton", 320);
    TimeButton = button(QStringLiteral("Prop Time"), "TimeButton", 424);

    connect(CalcButton, &QPushButton::clicked, this, [this] { DoCalc(); });
    connect(CalcPosButton, &QPushButton::clicked, this, [this] { DoPosCalc(); });
    connect(MUFLUFButton, &QPushButton::clicked, this, [this] { handOff(QStringLiteral("IdealPropPathWindow")); });
    connect(FreqButton, &QPushButton::clicked, this, [this] { handOff(QStringLiteral("PropPathWindow")); });
    connect(TimeButton, &QPushButton::clicked, this, [this] { handOff(QStringLiteral("PropTimeWindow")); });
}

double GridWindow::latitude() const
{
    return readDms(LatDegEdit->text(), LatMinEdit->text(), LatSecEdit->text(), LatSign[1]->isChecked());
}

double GridWindow::longitude() const
{
    return readDms(LonDegEdit->text(), LonMinEdit->text(), LonSecEdit->text(), LonSign[0]->isChecked());
}

bool GridWindow::readPositionFields(double& lat, double& lon)
{
    QStringList refused;
    const auto la = readPosition(QStringLiteral("Latitude"), LatDegEdit->text(), LatMinEdit->text(),
                                 LatSecEdit->text(), LatSign[1]->isChecked(), 90, refused);
    const auto lo = readPosition(QStringLiteral("Longitude"), LonDegEdit->text(), LonMinEdit->text(),
                                 LonSecEdit->text(), LonSign[0]->isChecked(), 180, refused);
    if (!la || !lo) {
        qm::platform().messageBox(refused.join(QLatin1Char('\n')), this);
        return false;
    }
    lat = *la;
    lon = *lo;
    return true;
}

void GridWindow::DoCalc()
{
    double lat = 0, lon = 0;
    if (readPositionFields(lat, lon))
        EditGrid->setText(Grid::FindGrid(lon, lat));
}

void GridWindow::DoPosCalc()
{
    const QString text = EditGrid->text();
    // Only a locator has a position; anything else leaves the fields alone.
    if (!isLocator(text, 6) && !isLocator(text, 4)) {
        qm::platform().messageBox(notALocatorMessage(text), this);
        return;
    }
    double lon = 0, lat = 0;
    Grid::PosFromGrid(text, lon, lat);
    const HemisphereValue la = splitHemisphere(lat);
    const HemisphereValue lo = splitHemisphere(lon);
    LatSign[la.negative ? 1 : 0]->setChecked(true);
    LonSign[lo.negative ? 0 : 1]->setChecked(true);
    LatDegEdit->setText(fieldText(la.magnitude));
    LonDegEdit->setText(fieldText(lo.magnitude));
}

void GridWindow::handOff(const QString& chartClass)
{
    double lat = 0, lon = 0;
    if (!readPositionFields(lat, lon))
        return;
    ::App* app = qm::App();
    auto* chart = qobject_cast<PropChartWindow*>(app->sharedWindow(chartClass));
    if (!chart)
        return;
    chart->EditLatB->setText(fieldText(lat));
    chart->EditLonB->setText(fieldText(lon));
    app->showWindow(chartClass);
    chart->ReCalc();
}

void GridWindow::Event_Open()
{
    ::App* app = qm::App();
    LatDegEdit->setText(fieldText(std::fabs(app->myLat)));
    LonDegEdit->setText(fieldText(std::fabs(app->myLong)));
    LatSign[app->myLat >= 0 ? 0 : 1]->setChecked(true);
    LonSign[app->myLong >= 0 ? 1 : 0]->setChecked(true);
    DoCalc();
}

} // namespace qm::prop
