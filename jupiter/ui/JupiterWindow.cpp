/*
 * Runs the Jupiter window: live positions of the Sun and Jupiter, the probability map with its
 * mouse readout, and the search for upcoming events. Event_Open loads the calculators and grids;
 * before that, updating and painting return early. Each second Timer1 settles displayDate, from
 * the clock or from the date fields, and UpdateJupiter refreshes the labels and repaints the map
 * if its view has changed. The map is drawn from shared state gathered by mapScene: the picture of
 * the chosen grid, displayDate, cml and phase. A search reports back by signals, and its results
 * go to the predictions window.
 */
#include "JupiterWindow.h"

#include "JupiterPredictionsWindow.h"
#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "base/core/LocaleNumber.h"
#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"
#include "base/platform/Platform.h"
#include "base/ui/TypedLineEdit.h"
#include "jupiter/core/JupiterMap.h"
#include "jupiter/core/JupiterSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace qm::jupiter {

namespace {
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

const QString kDegree = QStringLiteral("\u00B0");

// The whole number a typed field begins with, truncated toward zero.
std::optional<int64_t> wholeNumber(const QString& text)
{
    // The limit of 1e15 keeps the cast within int64_t, and the finite test keeps infinities and
    // NaN away from it. A typed value of 12.9 becomes 12 and -3.7 becomes -3.
    const auto v = qm::typedNumber(text);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e15)
        return std::nullopt;
    return static_cast<int64_t>(std::trunc(*v));
}
} // namespace

// The canvas draws nothing itself: each event goes to the handler the window has set, and one
// without a handler is ignored.
void JupiterCanvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(p);
}

void JupiterCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (onMove)
        onMove(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
}

void JupiterCanvas::enterEvent(QEnterEvent*)
{
    if (onEnter)
        onEnter();
}

void JupiterCanvas::leaveEvent(QEvent*)
{
    if (onExit)
        onExit();
}

const QImage& jupiter19()
{
    // Loaded on the first call and then shared. If loading fails the image stays null, and the
    // next call tries again. Being static, it outlives the pointers to it that mapScene hands out.
    static QImage pic;
    if (pic.isNull())
        pic.load(qm::Paths::resourceFile(QStringLiteral("jupiter19.png")));
    return pic;
}

// Places the widgets at fixed pixel positions, connects the signals and starts Timer1. Initial
// values set before the connections, such as the ticked check box, do not run the handlers, so
// Event_Open has to call CheckBoxCurrentTime_Action itself.
JupiterWindow::JupiterWindow()
    : QmWindow(QStringLiteral("JupiterWindow"), 26, QStringLiteral("JupiterWindow open"))
{
    setWindowTitle(QStringLiteral("Jupiter Decametric Emissions Prediction Calculator"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* body = new QWidget(this);
    setCentralWidget(body);
    body->setFixedSize(1024, 795);
    // The size hint follows from the body, so the body's size must be fixed first.
    setFixedSize(sizeHint());

    YCanvas = named(new JupiterCanvas(body), "YCanvas");
    // The three canvases fit edge to edge: the phase axis ends at x 45, where the map begins, and
    // the CML axis starts at y 730, where the map ends (10 + 720).
    YCanvas->setGeometry(5, 10, 40, 720);
    ProbabilityCanvas = named(new JupiterCanvas(body), "ProbabilityCanvas");
    ProbabilityCanvas->setGeometry(45, 10, 720, 720);
    // Without tracking, move events would come only while a mouse button is held, and the readout
    // would not follow the pointer.
    ProbabilityCanvas->setMouseTracking(true);
    Canvas1 = named(new JupiterCanvas(body), "Canvas1");
    Canvas1->setGeometry(45, 730, 720, 40);
    YCanvas->onPaint = [](QPainter& g) { paintPhaseAxis(g); };
    Canvas1->onPaint = [](QPainter& g) { paintCmlAxis(g); };
    ProbabilityCanvas->onPaint = [this](QPainter& g) { ProbabilityCanvas_Paint(g); };
    ProbabilityCanvas->onMove = [this](int x, int y) { ProbabilityCanvas_MouseMove(x, y); };
    ProbabilityCanvas->onEnter = [this] { ProbabilityCanvas_MouseEnter(); };
    ProbabilityCanvas->onExit = [this] { ProbabilityCanvas_MouseExit(); };

    const auto label = [body](const char* name, const QString& text, int x, int y, int w) {
        auto* l = named(new QLabel(text, body), name);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    const int x0 = 785;
    Label15 = label("Label15", QStringLiteral("Current:"), x0, 10, 100);
    Label1 = label("Label1", QStringLiteral("Jupiter"), x0 + 80, 32, 75);
    Label2 = label("Label2", QStringLiteral("Sun"), x0 + 160, 32, 70);
    const char* rowNames[] = {"Label3", "Label6", "Label7", "Label8", "Label5", "Label4", "Label9"};
    const char* rowTexts[] = {"RA", "Dec", "Alt", "Az", "CML", "Io Phase", "Probability"};
    // The arrays of names, texts and label addresses run in parallel, so a new row needs an entry
    // at the same place in each, and a higher loop count.
    QLabel** rows[] = {&Label3, &Label6, &Label7, &Label8, &Label5, &Label4, &Label9};
    const char* jNames[] = {"Label_J_RA", "Label_J_DEC", "Label_J_ALT", "Label_J_AZ", "Label_J_CML", "Label_J_PHASE",
                            "Label_J_PROB"};
    QLabel** jLabels[] = {&Label_J_RA, &Label_J_DEC, &Label_J_ALT, &Label_J_AZ, &Label_J_CML, &Label_J_PHASE,
                          &Label_J_PROB};
    const char* sNames[] = {"Label_S_RA", "Label_S_DEC", "Label_S_ALT", "Label_S_AZ"};
    QLabel** sLabels[] = {&Label_S_RA, &Label_S_DEC, &Label_S_ALT, &Label_S_AZ};
    for (int i = 0; i < 7; ++i) {
        // Rows are 22 pixels apart: RA is at 54 and Probability, the seventh, at 54 + 22 * 6 =
        // 186.
        const int y = 54 + 22 * i;
        *rows[i] = label(rowNames[i], QString::fromLatin1(rowTexts[i]), x0, y, 80);
        *jLabels[i] = label(jNames[i], QStringLiteral("Untitled"), x0 + 80, y, 75);
        // The Sun has labels for the first four rows only; CML, Io phase and probability apply to
        // Jupiter alone.
        if (i < 4)
            *sLabels[i] = label(sNames[i], QStringLiteral("Untitled"), x0 + 160, y, 70);
    }

    CheckBoxCurrentTime = named(new QCheckBox(QStringLiteral("Use Current Date"), body), "CheckBoxCurrentTime");
    CheckBoxCurrentTime->setGeometry(x0, 222, 200, 22);
    CheckBoxCurrentTime->setChecked(true);
    const auto field = [body](const char* name, int x, int w) {
        auto* f = named(new QLineEdit(body), name);
        f->setGeometry(x, 250, w, 24);
        return f;
    };
    TextFieldMonth = field("TextFieldMonth", x0, 36);
    Label14 = label("Label14", QStringLiteral("/"), x0 + 39, 252, 8);
    TextFieldDay = field("TextFieldDay", x0 + 48, 36);
    Label13 = label("Label13", QStringLiteral("/"), x0 + 87, 252, 8);
    TextFieldYear = field("TextFieldYear", x0 + 96, 56);
    UpDownArrowsDate = named(new QWidget(body), "UpDownArrowsDate");
    UpDownArrowsDate->setGeometry(x0 + 158, 248, 16, 28);
    UpArrow = named(new QToolButton(UpDownArrowsDate), "UpDownArrowsDateUp");
    UpArrow->setArrowType(Qt::UpArrow);
    UpArrow->setGeometry(0, 0, 16, 14);
    DownArrow = named(new QToolButton(UpDownArrowsDate), "UpDownArrowsDateDown");
    DownArrow->setArrowType(Qt::DownArrow);
    DownArrow->setGeometry(0, 14, 16, 14);

    Label16 = label("Label16", QStringLiteral("Emissions:"), x0, 300, 75);
    TypePopupMenu = named(new QComboBox(body), "TypePopupMenu");
    TypePopupMenu->setGeometry(x0 + 78, 297, 100, 26);
    // The order must match the grid arrays in Event_Open and TypePopupMenu_Change, which go by
    // this index; "All" is row 8, the combined grid.
    TypePopupMenu->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("nonA"), QStringLiteral("nonB"), QStringLiteral("nonC"),
                             QStringLiteral("nonD"), QStringLiteral("All")});
    CMLLabel = label("CMLLabel", QStringLiteral("Untitled"), x0, 332, 200);
    PhaseLabel = label("PhaseLabel", QStringLiteral("Untitled"), x0, 354, 200);
    ProbabilityLabel = label("ProbabilityLabel", QStringLiteral("Untitled"), x0, 376, 200);
    // The readout labels stay hidden until the pointer enters the map.
    CMLLabel->hide();
    PhaseLabel->hide();
    ProbabilityLabel->hide();

    GroupBox1 = named(new QGroupBox(QStringLiteral("Calculate Upcoming"), body), "GroupBox1");
    GroupBox1->setGeometry(x0 - 5, 420, 235, 160);
    // l and f are references to the window's members, so the call creates the widgets and stores
    // them in one step.
    const auto searchRow = [this](const char* lname, const char* text, const char* fname, int y, QLabel*& l,
                                  QLineEdit*& f) {
        l = named(new QLabel(QString::fromLatin1(text), GroupBox1), lname);
        l->setGeometry(8, y, 160, 22);
        f = named(new QLineEdit(GroupBox1), fname);
        f->setGeometry(170, y, 55, 24);
    };
    searchRow("Label17", "Minimum probability:", "TextFieldMinProb", 28, Label17, TextFieldMinProb);
    searchRow("Label18", "Minimum altitude:", "TextFieldMinAlt", 58, Label18, TextFieldMinAlt);
    searchRow("Label19", "Days out to calculate:", "TextFieldDaysOut", 88, Label19, TextFieldDaysOut);
    PushButtonCalcUpcoming = named(new QPushButton(QStringLiteral("Calculate"), GroupBox1), "PushButtonCalcUpcoming");
    PushButtonCalcUpcoming->setGeometry(120, 120, 105, 30);
    ProgressBarSearch = named(new QProgressBar(GroupBox1), "ProgressBarSearch");
    ProgressBarSearch->setGeometry(8, 124, 105, 22);
    // A thousand steps let the bar move more finely than whole percents; showSearchProgress scales
    // to the same range.
    ProgressBarSearch->setRange(0, 1000);
    ProgressBarSearch->setFormat(QStringLiteral("%p%"));
    ProgressBarSearch->hide();
    TimerSearchProgress = named(new QTimer(this), "TimerSearchProgress");
    // Progress is polled five times a second, and only between ComputeUpcoming and searchEnded.
    TimerSearchProgress->setInterval(200);
    connect(TimerSearchProgress, &QTimer::timeout, this, [this] { showSearchProgress(); });

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    connect(CheckBoxCurrentTime, &QCheckBox::toggled, this, [this] { CheckBoxCurrentTime_Action(); });
    connect(UpArrow, &QToolButton::clicked, this, [this] { UpDownArrowsDate_Up(); });
    connect(DownArrow, &QToolButton::clicked, this, [this] { UpDownArrowsDate_Down(); });
    connect(TypePopupMenu, &QComboBox::currentIndexChanged, this, [this] { TypePopupMenu_Change(); });
    connect(PushButtonCalcUpcoming, &QPushButton::clicked, this, [this] { PushButtonCalcUpcoming_Action(); });

    // A date field whose text holds no number keeps the date from before
    // the edit and gets it back, with a message, when the user leaves it.
    QLineEdit* dateFields[3] = {TextFieldMonth, TextFieldDay, TextFieldYear};
    const QString dateNames[3] = {QStringLiteral("month"), QStringLiteral("day"), QStringLiteral("year")};
    for (int i = 0; i < 3; ++i) {
        // Blank text is accepted as well as a number, so clearing a field is not treated as bad
        // input.
        dateTyped_[i] = new TypedLineEdit(dateFields[i], [](const QString& t) {
            return t.trimmed().isEmpty() || wholeNumber(t).has_value();
        });
        // The index and name are captured by value because the arrays they come from are gone once
        // the constructor returns.
        connect(dateFields[i], &QLineEdit::editingFinished, this, [this, i, name = dateNames[i]] {
            if (dateTyped_[i]->finish())
                qm::platform().messageBox(QStringLiteral("The %1 of the date must be a number.").arg(name), this);
        });
    }

    search_ = new UpcomingSearch(this);
    connect(search_, &UpcomingSearch::finished, this,
            [this](const QStringList& lines, const std::vector<double>& times) { searchFinished(lines, times); });
    connect(search_, &UpcomingSearch::failed, this, &JupiterWindow::searchFailed);
    Timer1->start();
}

// The search is deleted here, while the window's members still exist, because its signals run
// handlers that use them. The pointer is then cleared because searchRunning tests it.
JupiterWindow::~JupiterWindow()
{
    // Tells a running search to stop; it holds its own copy of the grids.
    delete search_;
    search_ = nullptr;
}

void JupiterWindow::Event_Open()
{
    displayDate = qm::Clock::nowUtc();
    writeDateFields(displayDate.date());
    calcs = std::make_unique<JupiterCalculators>();
    // Pairs each grid with the file name at the same index in kGridFiles, so both lists must keep
    // one order.
    QByteArray* grids[9] = {&mA, &mB, &mC, &mD, &mnonA, &mnonB, &mnonC, &mnonD, &mCombined};
    for (int i = 0; i < 9; ++i)
        *grids[i] = gridResource(QString::fromLatin1(kGridFiles[i]));
    // TypePopupMenu_Change makes a map picture only when thePic is not null, so this blank one
    // must exist before the index is set below.
    thePic = QImage(kGridSide, kGridSide, QImage::Format_RGB32);
    thePic.fill(Qt::white);
    // Setting the index signals only when it changes. If m is still null afterwards the handler
    // has not run, so it is called directly.
    TypePopupMenu->setCurrentIndex(8);
    if (!m)
        TypePopupMenu_Change();

    ::App* app = qm::App();
    // A count from before the bound was enforced would start a search of years.
    if (app->prefsJupiterDaysOut < 1 || app->prefsJupiterDaysOut > kMaxSearchDays)
        app->prefsJupiterDaysOut = 14;
    // A stored altitude or probability below 1 gives way to a default, 5 and 55, before the fields
    // are filled.
    if (app->prefsJupiterMinAlt < 1)
        app->prefsJupiterMinAlt = 5;
    if (app->prefsJupiterMinProb < 1)
        app->prefsJupiterMinProb = 55;
    TextFieldDaysOut->setText(QString::number(app->prefsJupiterDaysOut));
    TextFieldMinAlt->setText(QString::number(app->prefsJupiterMinAlt));
    TextFieldMinProb->setText(QString::number(app->prefsJupiterMinProb));
    CheckBoxCurrentTime_Action();
}

void JupiterWindow::writeDateFields(const QDate& d)
{
    TextFieldMonth->setText(QString::number(d.month()));
    TextFieldDay->setText(QString::number(d.day()));
    TextFieldYear->setText(QString::number(d.year()));
}

// Reads month, day and year in the order of dateTyped_, with 0 for a field that yields no number.
// An invalid QDate means the fields give no usable date, and callers must test for it and keep the
// date they have. The bounds on month and day, 120000 months being 10000 years, keep the numbers
// passed to normalisedDate moderate.
QDate JupiterWindow::dateFromFields() const
{
    int64_t v[3] = {0, 0, 0};   // month, day, year
    for (int i = 0; i < 3; ++i)
        v[i] = wholeNumber(dateTyped_[i]->valueText()).value_or(0);
    // Years the calendar cannot hold keep the date as it was.
    if (v[2] < 1 || v[2] > 9999 || std::llabs(v[0]) > 120000 || std::llabs(v[1]) > 4000000)
        return {};
    // Months and days beyond the calendar's, even negative ones, are passed on for normalisedDate
    // to settle; note that the order changes to year, month, day.
    return normalisedDate(v[2], v[0], v[1]);
}

// While the box is ticked, the clock drives both displayDate and the fields, which are disabled
// then, so no typing is overwritten. Otherwise the fields supply the date on each tick.
void JupiterWindow::Timer1_Action()
{
    if (CheckBoxCurrentTime->isChecked()) {
        displayDate = qm::Clock::nowUtc();
        writeDateFields(displayDate.date());
    } else {
        // Only the date is replaced and the time of day stays as it was. Fields that give no valid
        // date leave displayDate alone.
        const QDate d = dateFromFields();
        if (d.isValid())
            displayDate = QDateTime(d, displayDate.time(), Qt::UTC);
    }
    UpdateJupiter();
}

void JupiterWindow::CheckBoxCurrentTime_Action()
{
    const bool chosen = !CheckBoxCurrentTime->isChecked();
    TextFieldMonth->setEnabled(chosen);
    TextFieldDay->setEnabled(chosen);
    TextFieldYear->setEnabled(chosen);
    UpDownArrowsDate->setEnabled(chosen);
}

// Starts from the fields rather than displayDate, so a date typed since the last tick counts, and
// falls back to displayDate if they hold no valid date. addDays carries over month and year ends:
// 31 January plus 1 becomes 1 February. The map follows at the next Timer1 tick.
void JupiterWindow::stepDate(int days)
{
    QDate d = dateFromFields();
    if (!d.isValid())
        d = displayDate.date();
    displayDate = QDateTime(d, displayDate.time(), Qt::UTC);
    displayDate = displayDate.addDays(days);
    writeDateFields(displayDate.date());
}

void JupiterWindow::UpDownArrowsDate_Up()
{
    stepDate(1);
}

void JupiterWindow::UpDownArrowsDate_Down()
{
    stepDate(-1);
}

// Fills the "Current:" labels for the present moment, even when another date is chosen;
// displayDate affects only the map. The cml and phase found here are members because mapScene
// needs them for painting.
void JupiterWindow::UpdateJupiter()
{
    if (!calcs)
        return;
    ::App* app = qm::App();
    const QDateTime t = qm::Clock::nowUtc();
    const QDate d = t.date();
    const QTime tm = t.time();
    const double Y = d.year(), M = d.month(), D = d.day(), h = tm.hour(), mi = tm.minute(), s = tm.second();
    double ra = 0, dec = 0, dist = 0, alt = 0, az = 0;
    // Captures ra, dec, alt and az by reference and prints whatever the last calls left in them.
    // Each body must therefore be computed and shown before the next one overwrites the values.
    const auto show = [&](QLabel* lra, QLabel* ldec, QLabel* lalt, QLabel* laz) {
        lra->setText(raText(ra));
        ldec->setText(qm::formatNumber(dec, QStringLiteral("-##.00")));
        lalt->setText(qm::formatNumber(alt, QStringLiteral("-##.00")) + kDegree);
        laz->setText(qm::formatNumber(az, QStringLiteral("###.00")) + kDegree);
    };
    calcs->sc.predict(Y, M, D, h, mi, s, ra, dec);
    calcs->rac.ConvertRADECToAltAz(Y, M, D, h, mi, s, ra, dec, app->myLat, app->myLong, alt, az);
    show(Label_S_RA, Label_S_DEC, Label_S_ALT, Label_S_AZ);
    calcs->ppc.predict(5, Y, M, D, h, mi, ra, dec, dist);
    calcs->rac.ConvertRADECToAltAz(Y, M, D, h, mi, s, ra, dec, app->myLat, app->myLong, alt, az);
    show(Label_J_RA, Label_J_DEC, Label_J_ALT, Label_J_AZ);
    calcs->jc.ComputePositions(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), cml, phase);
    Label_J_CML->setText(qm::formatNumber(cml, QStringLiteral("###.00")));
    Label_J_PHASE->setText(qm::formatNumber(phase, QStringLiteral("###.00")));
    // The label reads the combined grid whatever emission type is selected. An offset outside the
    // grid, or a grid that is empty, leaves the previous probability standing.
    const int64_t offset = gridOffset(cml, phase);
    if (offset >= 0 && offset < mCombined.size())
        probability = gridValue(mCombined, offset);
    Label_J_PROB->setText(qm::formatNumber(static_cast<double>(probability), QStringLiteral("###")) + QLatin1Char('%'));
    // Comparing views keeps the tick from repainting the map each second; a repaint is requested
    // only when the view differs from the last one recorded.
    const MapView view = mapView(mapScene(), app->myLat, app->myLong);
    if (view != shownView_) {
        shownView_ = view;
        ProbabilityCanvas->update();
    }
}

void JupiterWindow::DrawJupiterHour(QPainter& g, int year, int month, int day, int hour, const QString& text, int x,
                                    int y)
{
    if (!calcs)
        return;
    ::App* app = qm::App();
    // The qualified name is needed: a plain DrawJupiterHour would find this member, which hides
    // the free function.
    qm::jupiter::DrawJupiterHour(g, *calcs, app->myLat, app->myLong, year, month, day, hour, text, x, y);
}

// Makes the chosen grid current for the map and the mouse readout. m points at a member of this
// window, so it stays valid when Event_Open reloads the grids in place.
void JupiterWindow::TypePopupMenu_Change()
{
    const QByteArray* grids[9] = {&mA, &mB, &mC, &mD, &mnonA, &mnonB, &mnonC, &mnonD, &mCombined};
    const int row = TypePopupMenu->currentIndex();
    // A combo box without a selection has index -1, which would read before the array.
    if (row < 0 || row > 8)
        return;
    m = grids[row];
    if (!thePic.isNull())
        thePic = mapPicture(*m);
    // Asks for the repaint directly, so a new type does not have to wait for the next tick.
    ProbabilityCanvas->update();
}

void JupiterWindow::ProbabilityCanvas_Paint(QPainter& g)
{
    if (!calcs)
        return;
    ::App* app = qm::App();
    paintMap(g, *calcs, app->myLat, app->myLong, mapScene());
}

// Collects what the map depends on, for both painting and the check in UpdateJupiter, so the two
// work from the same state. The scene only borrows its picture and marker: they point to thePic
// and the static image, so it should be built anew for each use.
MapScene JupiterWindow::mapScene() const
{
    MapScene scene;
    scene.picture = thePic.isNull() ? nullptr : &thePic;
    scene.hasGrid = m != nullptr;
    scene.trackDate = displayDate.date();
    // The marker is shown only with the current date, since cml and phase belong to the present
    // and not to a chosen day.
    scene.marker = CheckBoxCurrentTime->isChecked() ? &jupiter19() : nullptr;
    scene.cml = cml;
    scene.phase = phase;
    return scene;
}

void JupiterWindow::ProbabilityCanvas_MouseMove(int x, int y)
{
    if (!m)
        return;
    // Reads the selected grid, so the figure can differ from the Jupiter probability label, which
    // uses the combined one.
    const Readout r = readoutAt(*m, x, y);
    CMLLabel->setText(r.cml);
    PhaseLabel->setText(r.phase);
    ProbabilityLabel->setText(r.probability);
}

void JupiterWindow::ProbabilityCanvas_MouseEnter()
{
    PhaseLabel->show();
    CMLLabel->show();
    ProbabilityLabel->show();
    // Set on the whole window, so ProbabilityCanvas_MouseExit has to take it off again.
    setCursor(Qt::CrossCursor);
}

void JupiterWindow::ProbabilityCanvas_MouseExit()
{
    PhaseLabel->hide();
    CMLLabel->hide();
    ProbabilityLabel->hide();
    unsetCursor();
}

// Checks all three fields before storing any, so one bad entry starts no search and leaves the
// preferences as they were. With 30 days and "abc" as the altitude, the message names the altitude
// and the 30 is not saved.
void JupiterWindow::PushButtonCalcUpcoming_Action()
{
    ::App* app = qm::App();
    // pref is both the place the value is stored and the mark by which the loop recognises the
    // days field, the only one with a range check.
    struct Field {
        QLineEdit* edit;
        QString name;
        int64_t* pref;
    } fields[] = {
        {TextFieldDaysOut, QStringLiteral("Days out to calculate"), &app->prefsJupiterDaysOut},
        {TextFieldMinAlt, QStringLiteral("Minimum altitude"), &app->prefsJupiterMinAlt},
        {TextFieldMinProb, QStringLiteral("Minimum probability"), &app->prefsJupiterMinProb},
    };
    QStringList refused;
    int64_t values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString text = fields[i].edit->text();
        const auto v = wholeNumber(text);
        QString why;
        if (!v)
            why = QStringLiteral("%1: \"%2\" is not a number.").arg(fields[i].name, text);
        else if (fields[i].pref == &app->prefsJupiterDaysOut && (*v < 1 || *v > kMaxSearchDays))
            why = QStringLiteral("%1: \"%2\" is out of range; a search covers 1 to %3 days.")
                      .arg(fields[i].name, text, qm::formatNumber(double(kMaxSearchDays), QStringLiteral("#,###")));
        if (why.isEmpty()) {
            values[i] = *v;
        } else {
            refused << why;
            // A refused field goes back to its stored preference, while accepted ones keep what
            // was typed.
            fields[i].edit->setText(QString::number(*fields[i].pref));
        }
    }
    if (!refused.isEmpty()) {
        qm::platform().messageBox(refused.join(QLatin1Char('\n')), this);
        return;
    }
    for (int i = 0; i < 3; ++i)
        *fields[i].pref = values[i];
    ComputeUpcoming(static_cast<double>(app->prefsJupiterMinProb), static_cast<double>(app->prefsJupiterMinAlt),
                    app->prefsJupiterDaysOut);
}

// Searches from the present moment at the observer's stored place, using the combined grid and not
// the type chosen for the map.
void JupiterWindow::ComputeUpcoming(double minProb, double minAlt, int64_t days)
{
    ::App* app = qm::App();
    SearchSettings s;
    s.startUtc = qm::Clock::nowUtc();
    s.minProb = minProb;
    s.minAlt = minAlt;
    s.days = days;
    s.lat = app->myLat;
    s.lon = app->myLong;
    // The controls change only if the search really started. The button then stays disabled until
    // searchEnded, which both outcomes of a search go through.
    if (search_->start(mCombined, s)) {
        PushButtonCalcUpcoming->setEnabled(false);
        ProgressBarSearch->setValue(0);
        ProgressBarSearch->show();
        TimerSearchProgress->start();
    }
}

void JupiterWindow::showSearchProgress()
{
    // Scales the fraction to the bar's range of 1000, so 0.5 sets it to 500.
    ProgressBarSearch->setValue(int(search_->progress() * 1000));
}

bool JupiterWindow::searchRunning() const
{
    return search_ && search_->running();
}

// Undoes what ComputeUpcoming switched on. Both signal handlers call it first, so the button works
// again before a result or message appears.
void JupiterWindow::searchEnded()
{
    TimerSearchProgress->stop();
    ProgressBarSearch->hide();
    PushButtonCalcUpcoming->setEnabled(true);
}

void JupiterWindow::searchFailed(const QString& why)
{
    searchEnded();
    // Once the search's hand-over has finished: the box's own event loop
    // does not run inside it.
    qm::messageBoxLater(QStringLiteral("The search for upcoming events stopped: %1.").arg(why), this);
}

void JupiterWindow::searchFinished(const QStringList& lines, const std::vector<double>& times)
{
    searchEnded();
    ::App* app = qm::App();
    // showWindow returns a general window, so the cast checks its type; if it gives null, the
    // results are not shown.
    auto* w = qobject_cast<JupiterPredictionsWindow*>(app->showWindow(QStringLiteral("JupiterPredictionsWindow")));
    if (w)
        w->init(lines, times);
}

void JupiterWindow::SetForTimestamp(double ts)
{
    // Written as a negation so that NaN is refused along with 0, the tag of a row without a time.
    if (!(ts > 0))
        return;
    // Must come before the fields are filled: with the box still ticked, the next Timer1 tick
    // would replace the event's date with today's. Unticking also enables the fields through the
    // toggled signal.
    CheckBoxCurrentTime->setChecked(false);
    // ts counts seconds from the start of 1970 in UTC, so 86400 gives 2 January 1970. Only the
    // date is kept, and Timer1_Action carries it from the fields to displayDate and the map.
    const QDate d = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(ts), Qt::UTC).date();
    TextFieldMonth->setText(QString::number(d.month()));
    TextFieldYear->setText(QString::number(d.year()));
    TextFieldDay->setText(QString::number(d.day()));
}

} // namespace qm::jupiter
