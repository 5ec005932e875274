/*
 * Common ground for windows that chart the prediction between a place A and a place B. The edit
 * fields feed the members flux, dBtx, month, day and the four coordinates as their text changes,
 * but typing alone calculates nothing. The Calculate button, a popup choice and the opening of the
 * window lead to CalcDBs, which copies the members into a ChartInputs and hands the job from
 * makeJob to the worker. A popup choice takes the same path as typing: it writes the coordinate
 * fields, whose signals update the members, and then recalculates.
 */
#include "PropChartWindow.h"

#include "ChartCanvas.h"
#include "FluxNote.h"
#include "base/core/Clock.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "geo/core/CountriesClass.h"
#include "geo/ui/CountryPopup.h"
#include "propagation/core/ChartFields.h"
#include "propagation/core/PlaceRows.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qm::prop {

namespace {
// The saved-location entry a popup row stands for.
constexpr int kSavedEntryRole = Qt::UserRole + 0x5052;

// The flux the current-conditions window shows, "-" while it has none. That
// window is opened when it is not open, as the propagation map does.
QString currentFluxText()
{
    if (QmWindow* w = qm::App()->sharedWindow(QStringLiteral("CurrentWindow")))
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("StaticFlux")))
            return label->text();
    return QStringLiteral("-");
}

// The object name lets findChild reach a control, as currentFluxText does with StaticFlux.
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

PropChartWindow::PropChartWindow(const QString& className, int kind, const QString& crashLine, const QString& title)
    : QmWindow(className, kind, crashLine), predictor_(modelPredictor()),
      worker_(std::make_unique<CoalescingWorker>())
{
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    content = new QWidget(this);
    QFont f = content->font();
    // The controls sit at fixed pixel positions. A size in points would vary with the screen
    // resolution and could outgrow the 22-pixel rows.
    f.setPixelSize(12);
    content->setFont(f);
    setCentralWidget(content);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Parameters"), content), "GroupBox3");
    StaticText2 = named(new QLabel(QStringLiteral("Solar Flux:"), GroupBox3), "StaticText2");
    EditFlux = named(new QLineEdit(GroupBox3), "EditFlux");
    StaticText3 = named(new QLabel(QStringLiteral("Power (W):"), GroupBox3), "StaticText3");
    EditPower = named(new QLineEdit(GroupBox3), "EditPower");
    StaticText4 = named(new QLabel(QStringLiteral("Date:"), GroupBox3), "StaticText4");
    EditDate = named(new QLineEdit(GroupBox3), "EditDate");
    GroupBox1 = named(new QGroupBox(QStringLiteral("Location A"), content), "GroupBox1");
    StaticText5 = named(new QLabel(QStringLiteral("Latitude:"), GroupBox1), "StaticText5");
    EditLatA = named(new QLineEdit(GroupBox1), "EditLatA");
    StaticText6 = named(new QLabel(QStringLiteral("Longitude:"), GroupBox1), "StaticText6");
    EditLonA = named(new QLineEdit(GroupBox1), "EditLonA");
    GroupBox2 = named(new QGroupBox(QStringLiteral("Location B"), content), "GroupBox2");
    StaticText7 = named(new QLabel(QStringLiteral("Latitude:"), GroupBox2), "StaticText7");
    EditLatB = named(new QLineEdit(GroupBox2), "EditLatB");
    StaticText8 = named(new QLabel(QStringLiteral("Longitude:"), GroupBox2), "StaticText8");
    EditLonB = named(new QLineEdit(GroupBox2), "EditLonB");
    PopupLocA = named(new QComboBox(content), "PopupLocA");
    PopupLocB = named(new QComboBox(content), "PopupLocB");
    EditLocsButton = named(new QPushButton(QStringLiteral("Edit Locations"), content), "EditLocsButton");
    CalcButton = named(new QPushButton(QStringLiteral("Calculate"), content), "CalcButton");
    Canvas1 = named(new ChartCanvas(content), "Canvas1");
    StaticText9 = named(new QLabel(content), "StaticText9");
    LabelNoFlux = makeNoFluxNote(Canvas1, QStringLiteral("Calculate"));

    placeRow(GroupBox1, StaticText5, EditLatA, 22, 70, 92);
    placeRow(GroupBox1, StaticText6, EditLonA, 50, 70, 92);
    placeRow(GroupBox2, StaticText7, EditLatB, 22, 70, 92);
    placeRow(GroupBox2, StaticText8, EditLonB, 50, 70, 92);

    connect(EditFlux, &QLineEdit::textChanged, this, [this] { EditFlux_TextChange(); });
    connect(EditPower, &QLineEdit::textChanged, this, [this] { EditPower_TextChange(); });
    connect(EditDate, &QLineEdit::textChanged, this, [this] { EditDate_TextChange(); });
    // Typed text that is no coordinate leaves the place where it was.
    const auto coordinate = [this](QLineEdit* edit, double& target, double limit) {
        // This slot outlives the constructor. It copies edit and limit, while target refers to the
        // window's own member, so pass only members here, never a local variable.
        connect(edit, &QLineEdit::textChanged, this, [edit, &target, limit] {
            if (const auto v = typedField(edit->text(), -limit, limit))
                target = *v;
        });
    };
    coordinate(EditLatA, latA, 90);
    coordinate(EditLonA, lonA, 180);
    coordinate(EditLatB, latB, 90);
    coordinate(EditLonB, lonB, 180);
    const auto inRange = [](double lo, double hi) {
        return [lo, hi](const QString& t) { return typedField(t, lo, hi).has_value(); };
    };
    const QString latitude = QStringLiteral("a latitude from -90 to 90");
    const QString longitude = QStringLiteral("a longitude from -180 to 180");
    // The ranges here match those of the coordinate slots above. Change them together, or
    // Calculate could accept a text that never reached its member.
    typed_.watch(EditLatA, QStringLiteral("Location A Latitude:"), latitude, inRange(-90, 90));
    typed_.watch(EditLonA, QStringLiteral("Location A Longitude:"), longitude, inRange(-180, 180));
    typed_.watch(EditLatB, QStringLiteral("Location B Latitude:"), latitude, inRange(-90, 90));
    typed_.watch(EditLonB, QStringLiteral("Location B Longitude:"), longitude, inRange(-180, 180));
    typed_.watch(EditFlux, QStringLiteral("Solar Flux:"), QStringLiteral("a solar flux of 0 or more"),
                 inRange(0, std::numeric_limits<double>::infinity()));
    typed_.watch(EditPower, QStringLiteral("Power (W):"), QStringLiteral("a number"),
                 [](const QString& t) { return typedField(t).has_value(); });
    typed_.watch(EditDate, QStringLiteral("Date:"), QStringLiteral("a date"),
                 [](const QString& t) { return readDateField(t).has_value(); });
    connect(PopupLocA, &QComboBox::currentIndexChanged, this, [this] { PopupLocA_Change(); });
    connect(PopupLocB, &QComboBox::currentIndexChanged, this, [this] { PopupLocB_Change(); });
    connect(CalcButton, &QPushButton::clicked, this, [this] {
        // A true result from refuse means the calculation may go ahead.
        if (typed_.refuse(this))
            ReCalc();
    });
    connect(EditLocsButton, &QPushButton::clicked, this,
            [] { qm::App()->showWindow(QStringLiteral("LocationsEditWindow")); });
    connect(qm::App(), &App::savedLocationsChanged, this, [this] { UpdateCountryPopups(); });
}

PropChartWindow::~PropChartWindow()
{
    // Ends the worker while the window's other members and child widgets still exist, whatever the
    // order in which the members are declared.
    worker_.reset();
}

void PropChartWindow::setContentSize(int width, int height)
{
    content->setFixedSize(width, height);
    // Makes the window follow the fixed content size, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void PropChartWindow::placeRow(QWidget* parent, QLabel* label, QLineEdit* field, int y, int labelWidth,
                               int fieldWidth)
{
    label->setParent(parent);
    field->setParent(parent);
    label->setGeometry(8, y, labelWidth, 22);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Leaves 4 pixels between label and field. With a label width of 70 the label spans 8 to 78
    // and the field starts at 82; a field of 92 then ends at 174, inside the 186-pixel location
    // boxes.
    field->setGeometry(12 + labelWidth, y, fieldWidth, 22);
}

void PropChartWindow::runFieldOpenHandlers()
{
    ::App* app = qm::App();
    // Flux: whatever the current-conditions window shows.
    EditFlux->setText(currentFluxText());
    // setText emits textChanged only when the text differs, so the direct call covers a field that
    // already held this text. The date below is handled the same way.
    EditFlux_TextChange();
    // Power: a saved power that gives no level becomes 100 W.
    EditPower->setText(app->defaultWatts);
    // 100 W is 20 dBW, as 10 * log10(100) = 20. Setting the text also runs EditPower_TextChange,
    // which stores 100 as the new default power.
    if (fieldNumber(EditPower->text()) <= 0) {
        dBtx = 20;
        EditPower->setText(QStringLiteral("100"));
    } else {
        dBtx = dbwFromWatts(fieldNumber(EditPower->text()));
    }
    // Date: today in UTC.
    EditDate->setText(dateFieldText(qm::Clock::nowUtc().date()));
    EditDate_TextChange();
    // Place A at home (the exact home values, not the text read back);
    // place B at 0, 0 until the popups choose.
    EditLatA->setText(fieldText(app->myLat));
    // Has to follow setText, whose slot has just put the value parsed from the text into latA. The
    // same holds for lonA.
    latA = app->myLat;
    EditLonA->setText(fieldText(app->myLong));
    lonA = app->myLong;
    EditLatB->setText(QStringLiteral("0"));
    latB = fieldNumber(EditLatB->text());
    EditLonB->setText(QStringLiteral("0"));
    lonB = fieldNumber(EditLonB->text());
}

void PropChartWindow::EditFlux_TextChange()
{
    // The flux is kept as a whole number. Text that typedField turns down leaves the last flux in
    // place.
    if (const auto v = typedField(EditFlux->text(), 0))
        flux = fieldInteger(fieldText(*v));
}

void PropChartWindow::EditPower_TextChange()
{
    const auto w = typedField(EditPower->text());
    if (!w)
        return;
    // A readable power takes effect on the next calculation and is saved at once, as typed.
    // Unreadable text changes neither the level nor the saved default.
    dBtx = dbwFromWatts(*w);
    qm::App()->defaultWatts = EditPower->text();
}

void PropChartWindow::EditDate_TextChange()
{
    // The year is dropped: two dates that differ only in the year give the same inputs.
    if (const auto d = readDateField(EditDate->text())) {
        month = d->month();
        day = d->day();
    }
}

// Updates flux through the field's textChanged slot, but the chart keeps its old values until the
// next calculation.
void PropChartWindow::SetFluxText(const QString& text) { EditFlux->setText(text); }

void PropChartWindow::CalcDBs()
{
    // Set with each calculation, so the note belongs to the inputs requested here and not to text
    // typed afterwards.
    LabelNoFlux->setVisible(!fluxGiven(typed_.valueText(EditFlux)));
    // Must come before the copying below, so that its effect on the coordinates reaches the job.
    // With both popups on "Home", A and B are the same place.
    nudgeSamePlace(latA, lonA, latB, lonB);
    ChartInputs in;
    in.month = month;
    in.day = day;
    in.flux = flux;
    in.latA = latA;
    in.lonA = lonA;
    in.latB = latB;
    in.lonB = lonB;
    in.dBtx = dBtx;
    in.dBOffset = qm::App()->prefdBOffset;
    worker_->request(makeJob(in));
}

void PropChartWindow::ReCalc()
{
    // CalcDBs does not wait for the worker, so the repaint asked for here can come before the new
    // result.
    CalcDBs();
    Canvas1->update();
}

void PropChartWindow::waitForCalculation() { worker_->waitForIdle(); }

void PropChartWindow::repaintCharts() { Canvas1->update(); }

// Builds the row order that applyRow relies on: "Home" at row 0, then the saved locations, then
// the countries. Both popups list the same saved locations, so only one of the two calls may count
// them. Counting twice would turn 3 into 6, and rows 4 to 6, which are countries, would be taken
// for saved locations.
void PropChartWindow::fillPopup(QComboBox* popup, bool count)
{
    ::App* app = qm::App();
    popup->addItem(QStringLiteral("Home"));
    for (int entry : listedSavedLocations(app->LocationNames)) {
        popup->addItem(app->LocationNames[size_t(entry)]);
        // The row number need not equal the entry's index in LocationNames, so the index travels
        // with the row.
        popup->setItemData(popup->count() - 1, entry, kSavedEntryRole);
        if (count)
            ++numLocations;
    }
    app->AddCountriesListBox(popup);
}

void PropChartWindow::UpdateCountryPopups()
{
    // Read before the popups are cleared, as clearing loses the selection.
    const QString textA = PopupLocA->currentIndex() >= 0 ? PopupLocA->currentText() : QString();
    const QString textB = PopupLocB->currentIndex() >= 0 ? PopupLocB->currentText() : QString();
    {
        // Clearing and refilling would otherwise emit currentIndexChanged and run applyRow on
        // half-built lists, with numLocations not yet final.
        const QSignalBlocker blockA(PopupLocA);
        const QSignalBlocker blockB(PopupLocB);
        PopupLocA->clear();
        PopupLocB->clear();
        numLocations = 0;
        fillPopup(PopupLocA, true);
        fillPopup(PopupLocB, false);
        const auto rowsOf = [](const QComboBox* box) {
            QStringList rows;
            for (int i = 0; i < box->count(); ++i)
                rows << box->itemText(i);
            return rows;
        };
        // The row chosen before, found by its text (the last of equal
        // texts), else "Home".
        PopupLocA->setCurrentIndex(std::max(0, lastRowWithText(rowsOf(PopupLocA), textA)));
        PopupLocB->setCurrentIndex(std::max(0, lastRowWithText(rowsOf(PopupLocB), textB)));
    }
    // The rows were chosen with signals blocked, so the handlers are called here. This also picks
    // up a saved location that kept its name but got new coordinates. Coordinates typed by hand
    // give way to those of the chosen rows.
    PopupLocA_Change();
    PopupLocB_Change();
}

// Tells the kind of row by its position alone. With numLocations at 3, row 0 is home, rows 1 to 3
// are saved locations and rows from 4 on are looked up as countries. A row without a usable entry
// returns early and leaves the fields and the chart as they were.
void PropChartWindow::applyRow(QComboBox* popup, QLineEdit* lat, QLineEdit* lon)
{
    ::App* app = qm::App();
    const int r = popup->currentIndex();
    if (r < 0)
        return;
    double la = 0, lo = 0;
    if (r == 0) {
        la = app->myLat;
        lo = app->myLong;
    } else if (r <= numLocations) {
        const int entry = popup->itemData(r, kSavedEntryRole).toInt();
        if (entry < 0 || size_t(entry) >= app->LocationLats.size())
            return;
        la = app->LocationLats[size_t(entry)];
        lo = app->LocationLons[size_t(entry)];
    } else {
        const int64_t entry = qm::geo::CountryEntryForRow(popup, r);
        const CountriesClass* c = app->countries.get();
        // Country entries count from 1, so 0 is turned down along with any index past the end of
        // either coordinate list.
        if (!c || entry < 1 || entry >= int64_t(c->Latitude.size()) || entry >= int64_t(c->Longtitude.size()))
            return;
        la = c->Latitude[size_t(entry)];
        lo = c->Longtitude[size_t(entry)];
    }
    // The members change through the textChanged slots of these fields, so ReCalc must come after
    // both. A field that already shows the same text emits nothing, and its member keeps its
    // present value, such as the exact home latitude.
    lat->setText(fieldText(la));
    lon->setText(fieldText(lo));
    ReCalc();
}

void PropChartWindow::PopupLocA_Change() { applyRow(PopupLocA, EditLatA, EditLonA); }

void PropChartWindow::PopupLocB_Change() { applyRow(PopupLocB, EditLatB, EditLonB); }

void PropChartWindow::Event_Open()
{
    UpdateCountryPopups();
    // The popup handlers above recalculate only when their row yields a place; this call makes
    // sure that every opening requests a calculation.
    CalcDBs();
    openFlag() = true;
}

void PropChartWindow::Event_Close() { openFlag() = false; }

void PropChartWindow::changeEvent(QEvent* e)
{
    QmWindow::changeEvent(e);
    // ActivationChange arrives both when the window gains and when it loses activation; the second
    // test limits the repaint to gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        repaintCharts();
}

// Lays out the chart over three columns in a 600 by 384 content area. The columns span 8 to 204,
// 212 to 398 and 406 to 592, with 8 pixels between them, so widening one means moving those to its
// right. Popups and buttons are 160 wide and start 13 pixels inside their 186-pixel column, which
// centres them.
void PropChartWindow::layoutPointToPointFrame()
{
    setContentSize(600, 384);
    Canvas1->setGeometry(30, 8, 560, 230);
    StaticText9->setText(QStringLiteral("dB"));
    StaticText9->setGeometry(4, 115, 24, 16);
    GroupBox3->setGeometry(8, 244, 196, 134);
    GroupBox1->setGeometry(212, 244, 186, 80);
    PopupLocA->setGeometry(225, 328, 160, 20);
    EditLocsButton->setGeometry(225, 353, 160, 26);
    GroupBox2->setGeometry(406, 244, 186, 80);
    PopupLocB->setGeometry(419, 328, 160, 20);
    CalcButton->setGeometry(419, 353, 160, 26);
}

} // namespace qm::prop
