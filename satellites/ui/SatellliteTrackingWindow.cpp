#include "satellites/ui/SatellliteTrackingWindow.h"

#include "satellites/core/SatSettingsFile.h"
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/core/TrackingLogic.h"
#include "satellites/ui/SatelliteWindows.h"
#include "satellites/ui/imSplitter.h"

#include "base/core/DamagedFile.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/ui/ListColumns.h"
#include "base/platform/Platform.h"
#include "radio/core/RigControlClass.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>
#include <cstring>
#include <vector>

namespace qm::sat {

namespace {

const QColor kOverlay(200, 200, 255);
constexpr double kMaxElevation = 90;
const QColor kRed(255, 0, 0);

// The world picture, read at its first use and kept.
const QImage& baseMap()
{
    static const QImage map = [] {
        QImage m(qm::Paths::resourceFile(QStringLiteral("map1600.png")));
        if (m.isNull()) {
            m = QImage(1600, 800, QImage::Format_RGB32);
            m.fill(Qt::black);
        }
        return m.convertToFormat(QImage::Format_RGB32);
    }();
    return map;
}

QTreeWidget* makeList(QWidget* parent, int columns)
{
    auto* l = new QTreeWidget(parent);
    l->setColumnCount(columns);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->header()->setSectionsMovable(false);
    l->header()->setSectionResizeMode(QHeaderView::Fixed);
    l->header()->setStretchLastSection(false);
    return l;
}

QScrollBar* makeScrollBar(Qt::Orientation o, QWidget* parent)
{
    auto* s = new QScrollBar(o, parent);
    s->setRange(0, 100);
    s->setValue(0);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(true);
    return s;
}

// A filled 5 x 5 circle in the box whose top-left pixel is at (x, y): the
// corners left out, so the dot lands on its box at any rasteriser setting.
void fillDot(QPainter& g, QPointF topLeft, const QColor& c)
{
    const int x = int(std::floor(topLeft.x())), y = int(std::floor(topLeft.y()));
    g.fillRect(QRect(x + 1, y, 3, 5), c);
    g.fillRect(QRect(x, y + 1, 5, 3), c);
}

void setRowColour(QTreeWidgetItem* item, const QColor& c)
{
    for (int col = 0; col < item->columnCount(); ++col)
        item->setForeground(col, c);
}

} // namespace

// The content area: places nothing itself, it tells the window its size
// changed so the controls follow their anchors.
class TrackingContent : public QWidget {
public:
    TrackingContent(SatellliteTrackingWindow* w) : QWidget(w), w_(w) {}
    struct Anchor {
        QWidget* control;
        bool left, top, right, bottom;
    };
    std::vector<Anchor> anchors;
    QSize layoutSize{1200, 848};

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        const QSize old = layoutSize;
        layoutSize = e->size();
        w_->Event_Resized(old, e->size());
    }

private:
    SatellliteTrackingWindow* w_;
};

class MapCanvas : public QWidget {
public:
    MapCanvas(SatellliteTrackingWindow* w, QWidget* parent) : QWidget(parent), w_(w)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        w_->Canvas1_Paint(g);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Three steps per notch; rolling away from the user scrolls up.
        const QPoint a = e->angleDelta();
        w_->Canvas1_MouseWheel(-a.x() / 40, -a.y() / 40);
        e->ignore();
    }

private:
    SatellliteTrackingWindow* w_;
};

SatellliteTrackingWindow::SatellliteTrackingWindow()
    : QmWindow(QStringLiteral("SatellliteTrackingWindow"), 27, QStringLiteral("Satellite tracking window open"))
{
    setWindowTitle(QStringLiteral("Satellite Tracking"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    data = new SatelliteTrackingData(this);
    data->siteSource = [] {
        ::App* app = qm::App();
        return app ? Site{app->myLat, app->myLong, app->myAltitude} : Site{};
    };
    connect(data, &SatelliteTrackingData::showMessage, this, [this](const QString& t) { qm::platform().messageBox(t, this); });
    connect(data, &SatelliteTrackingData::batchEnded, this, [](double when, bool elementsReplaced) {
        if (::App* app = qm::App(); app && elementsReplaced)
            app->prefsLastSatKeplerUpdate = when;
    });

    auto* c = new TrackingContent(this);
    c->resize(1200, 848);
    setCentralWidget(c);
    auto place = [c](QWidget* w, int x, int y, int width, int height, bool l, bool t, bool r, bool b) {
        w->setGeometry(x, y, width, height);
        c->anchors.push_back({w, l, t, r, b});
    };
    auto label = [&](const QString& text, int x, int y, int w, int h, bool l, bool r) {
        auto* lab = new QLabel(text, c);
        place(lab, x, y, w, h, l, false, r, true);
        return lab;
    };

    Listbox1 = makeList(c, 8);
    place(Listbox1, 20, 530, 516, 288, true, false, false, true);
    ListboxFreqInfo = makeList(c, 4);
    place(ListboxFreqInfo, 548, 530, 632, 113, true, false, false, true);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Canvas1 = new MapCanvas(this, c);
    place(Canvas1, 20, 20, 632, 393, true, true, true, true);
    ListboxSatellitePasses = makeList(c, 3);
    place(ListboxSatellitePasses, 548, 655, 632, 163, true, false, false, true);
    ListboxSortedPassed = makeList(c, 7);
    place(ListboxSortedPassed, 680, 20, 500, 381, false, true, true, true);
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    TextFieldMinimumPassElevation = new QLineEdit(QStringLiteral("25"), c);
    place(TextFieldMinimumPassElevation, 1140, 407, 40, 22, false, false, true, true);
    LabelCurrentSatStatus = new QLabel(QStringLiteral("-"), c);
    LabelCurrentSatStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(LabelCurrentSatStatus, 20, 457, 1160, 35, true, false, false, true);
    TextFieldFilterSatList = new QLineEdit(c);
    place(TextFieldFilterSatList, 82, 503, 192, 22, true, false, false, true);
    Label1 = label(QStringLiteral("Filter:"), 20, 504, 50, 20, true, false);
    ScrollBarCanvasVertical = makeScrollBar(Qt::Vertical, c);
    place(ScrollBarCanvasVertical, 653, 20, 15, 393, false, true, true, true);
    ScrollBarCanvasHorizontal = makeScrollBar(Qt::Horizontal, c);
    place(ScrollBarCanvasHorizontal, 20, 413, 632, 15, true, false, true, true);
    ImSplitter2 = new imSplitter(c);
    place(ImSplitter2, 20, 440, 1160, 5, true, false, true, true);
    ImSplitter2->MinBeforeArea = 30;
    ImSplitter2->MinAfterArea = 20;
    ImSplitter2->DockBeforeSize = 40;
    ImSplitter2->DockAfterSize = 40;
    ImSplitter2->DoubleClickAction = 0;
    ImSplitter2->HasBackColor = false;
    Label2 = label(QStringLiteral("Minimum elevation:"), 1008, 408, 127, 20, false, true);
    PushButtonZoomOut = new QPushButton(QStringLiteral("-"), c);
    place(PushButtonZoomOut, 740, 408, 40, 20, false, false, true, true);
    PushButtonZoomIn = new QPushButton(QStringLiteral("+"), c);
    place(PushButtonZoomIn, 785, 408, 40, 20, false, false, true, true);
    Label3 = label(QStringLiteral("Zoom:"), 680, 408, 55, 20, false, true);
    PushButtonDataFolder = new QPushButton(QStringLiteral("Settings..."), c);
    place(PushButtonDataFolder, 1071, 504, 109, 20, false, false, true, true);
    Timer3 = new QTimer(this);
    Timer3->setInterval(100);
    // Hands the selection to the pass worker once after it changes; polling
    // it would wake the program ten times a second for nothing.
    Timer3->setSingleShot(true);
    CheckBoxSetFrequency = new QCheckBox(QStringLiteral("Set Frequency"), c);
    place(CheckBoxSetFrequency, 548, 504, 120, 20, true, false, false, true);
    Label4 = label(QStringLiteral("Offset:"), 680, 504, 48, 20, true, false);
    Label5 = label(QStringLiteral("kHz"), 802, 504, 40, 20, true, false);
    TextFieldTuningFreqOffset = new QLineEdit(c);
    place(TextFieldTuningFreqOffset, 730, 503, 60, 22, true, false, false, true);
    CheckBoxNoaaOnly = new QCheckBox(QStringLiteral("NOAA"), c);
    place(CheckBoxNoaaOnly, 891, 408, 70, 20, false, false, true, true);

    QWidget* order[] = {Listbox1, ListboxFreqInfo, ListboxSatellitePasses, ListboxSortedPassed,
                        TextFieldMinimumPassElevation, TextFieldFilterSatList, ScrollBarCanvasVertical,
                        ScrollBarCanvasHorizontal, PushButtonZoomOut, PushButtonZoomIn, PushButtonDataFolder,
                        CheckBoxSetFrequency, TextFieldTuningFreqOffset, CheckBoxNoaaOnly};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Listbox1, &QTreeWidget::itemSelectionChanged, this, &SatellliteTrackingWindow::Listbox1_Change);
    connect(Listbox1, &QTreeWidget::itemPressed, this, [this] { Listbox1_CellClick(); });
    connect(ListboxSortedPassed, &QTreeWidget::itemSelectionChanged, this,
            &SatellliteTrackingWindow::ListboxSortedPassed_Change);
    for (QTreeWidget* list : {Listbox1, ListboxSortedPassed}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            QMenu menu;
            const bool show = list == Listbox1 ? Listbox1_ConstructContextualMenu(&menu)
                                               : ListboxSortedPassed_ConstructContextualMenu(&menu);
            if (!show)
                return;
            if (QAction* a = qm::execMenu(menu, list->viewport()->mapToGlobal(at), this))
                ContextualMenuAction(a->data().toInt());
        });
    }
    connect(Timer1, &QTimer::timeout, this, &SatellliteTrackingWindow::Timer1_Action);
    connect(Timer2, &QTimer::timeout, this, &SatellliteTrackingWindow::Timer2_Action);
    connect(Timer3, &QTimer::timeout, this, &SatellliteTrackingWindow::Timer3_Action);
    // Only the user's own scrolling ends the stored view.
    for (QScrollBar* bar : {ScrollBarCanvasHorizontal, ScrollBarCanvasVertical})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { offsetsPinned_ = false; });
    connect(ScrollBarCanvasHorizontal, &QScrollBar::valueChanged, this,
            &SatellliteTrackingWindow::ScrollBarCanvasHorizontal_ValueChanged);
    connect(ScrollBarCanvasVertical, &QScrollBar::valueChanged, this,
            &SatellliteTrackingWindow::ScrollBarCanvasVertical_ValueChanged);
    connect(PushButtonZoomOut, &QPushButton::clicked, this, &SatellliteTrackingWindow::PushButtonZoomOut_Action);
    connect(PushButtonZoomIn, &QPushButton::clicked, this, &SatellliteTrackingWindow::PushButtonZoomIn_Action);
    connect(PushButtonDataFolder, &QPushButton::clicked, this, &SatellliteTrackingWindow::PushButtonDataFolder_Action);
    connect(CheckBoxSetFrequency, &QCheckBox::clicked, this, &SatellliteTrackingWindow::CheckBoxSetFrequency_Action);
    connect(TextFieldTuningFreqOffset, &QLineEdit::textChanged, this,
            &SatellliteTrackingWindow::TextFieldTuningFreqOffset_TextChange);
    // A text without a number is refused: the field gets back its last number (set before the
    // message, whose focus change would finish the edit a second time).
    const auto refuseNonNumber = [this](QLineEdit* field, const QString& label, QString* accepted) {
        const QString t = field->text();
        if (t.trimmed().isEmpty() || qm::typedNumber(t)) {
            *accepted = t;
            return;
        }
        field->setText(*accepted);
        qm::platform().messageBox(label + QStringLiteral(" \"") + t + QStringLiteral("\" is not a number."), this);
    };
    connect(TextFieldTuningFreqOffset, &QLineEdit::editingFinished, this, [this, refuseNonNumber] {
        refuseNonNumber(TextFieldTuningFreqOffset, QStringLiteral("Offset:"), &acceptedOffsetText);
    });
    connect(TextFieldMinimumPassElevation, &QLineEdit::editingFinished, this, [this, refuseNonNumber] {
        // No pass rises above 90 degrees: such a value would only empty the list.
        const QString t = TextFieldMinimumPassElevation->text();
        if (const std::optional<double> v = qm::typedNumber(t); v && !(*v <= kMaxElevation)) {
            TextFieldMinimumPassElevation->setText(acceptedMinElevationText);
            qm::platform().messageBox(QStringLiteral("Minimum elevation: \"") + t +
                                          QStringLiteral("\" is out of range; enter at most 90 degrees."),
                                      this);
            return;
        }
        refuseNonNumber(TextFieldMinimumPassElevation, QStringLiteral("Minimum elevation:"), &acceptedMinElevationText);
    });
    connect(ImSplitter2, &imSplitter::Open, this, &SatellliteTrackingWindow::ImSplitter2_Open);
    connect(ImSplitter2, &imSplitter::Paint, this, &SatellliteTrackingWindow::ImSplitter2_Paint);
    ImSplitter2->Event_Open();
    TextFieldTuningFreqOffset_Open();

    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(1200, 848 + menuHeight);
    Timer2->start();
}

SatellliteTrackingWindow::~SatellliteTrackingWindow()
{
    if (data)
        data->StopUpdatingPasses();
}

// ---------------------------------------------------------------- opening and closing

void SatellliteTrackingWindow::Event_Open()
{
    ::App* app = qm::App();
    if (app && app->rigControl)
        // A window restored at start-up opens before the link is up.
        app->rigControl->SendStringToSdrDxWhenConnected(QStringLiteral("dummy:0") + QChar(0), this);
    data->selectedSatNum = -1;
    lastSelectedSatNum = -2;

    const QString folder = qm::Paths::appDataFolder();
    QString why;
    auto notMade = [&why](const QString& path) {
        return QStringLiteral(": the folder \"%1\" could not be made (%2).").arg(QDir::toNativeSeparators(path), why);
    };
    if (folder.isEmpty() || !qm::Paths::ensureFolder(folder, &why)) {
        qm::messageBoxLater(QStringLiteral("Error setting file location for satellite data") + notMade(folder), this);
        return;
    }
    data->satFilesFolder = folder;
    const QString keplers = QDir(folder).filePath(QStringLiteral("keplers"));
    const bool created = !QFileInfo(keplers).isDir();
    if (created && !qm::Paths::ensureFolder(keplers, &why)) {
        qm::messageBoxLater(QStringLiteral("Error setting file location for kepler files") + notMade(keplers), this);
        return;
    }
    data->keplersFolder = keplers;
    if (created) {
        const QStringList failed = data->AddInitialFiles();
        if (!failed.isEmpty())
            qm::messageBoxLater(QStringLiteral("The satellite files that come with Quillmere could not be copied into "
                                               "\"%1\": %2. Download All Files in Settings fills them in.")
                                    .arg(QDir::toNativeSeparators(folder), failed.join(QStringLiteral(", "))),
                                this);
    }

    ReadPrefs();
    openedFully_ = true;
    data->ReadSatFreqFiles();
    data->ProcessKeplerFiles();
    data->RemoveEmptySats();
    Listbox1->clear();
    Timer1->start();
    data->StartUpdatingPasses();
    Timer3->start();

    ListboxSortedPassed->setHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("AOS"), QStringLiteral("LOS"),
                                          QStringLiteral("Max El"), QStringLiteral("Until/Rem"), QString(), QString()});
    qm::setColumnWidths(ListboxSortedPassed, QStringLiteral("*,80,80,60,80,0%,0%"));
    Listbox1->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Satellite"), QStringLiteral("NORAD"),
                               QStringLiteral("Lat"), QStringLiteral("Lon"), QStringLiteral("El"), QStringLiteral("Az"),
                               QStringLiteral("km")});
    for (int col = 3; col <= 7; ++col)
        Listbox1->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    qm::setColumnWidths(Listbox1, QStringLiteral("0,*,0,80,80,50,50,65"));
    ListboxSatellitePasses->setHeaderLabels({QStringLiteral("AOS"), QStringLiteral("LOS"), QStringLiteral("Max El")});
    qm::setColumnWidths(ListboxSatellitePasses, QStringLiteral("40%,40%,20%"));
    ListboxFreqInfo->setHeaderLabels(
        {QStringLiteral("Mode"), QStringLiteral("Type"), QStringLiteral("Frequency"), QStringLiteral("Active")});
    qm::setColumnWidths(ListboxFreqInfo, QStringLiteral("3*,80,2*,100"));

    picMag = prefsSatMapScaling;
    UpdateScrollbars();
    // The stored view holds until the user scrolls or zooms: the sizes the
    // window passes through while it is built and placed do not rescale it.
    pinnedHorz_ = int(prefsSatMapHorzOffset);
    pinnedVert_ = int(prefsSatMapVertOffset);
    offsetsPinned_ = true;
    ScrollBarCanvasHorizontal->setValue(pinnedHorz_);
    ScrollBarCanvasVertical->setValue(pinnedVert_);
    TextFieldMinimumPassElevation->setText(QString::number(data->prefsMinimumElevation));
    acceptedMinElevationText = TextFieldMinimumPassElevation->text();
    if (data->prefsAutoDownload)
        data->DownloadFiles();
    CheckBoxSetFrequency->setChecked(app && app->prefsSatelliteSetFrequency);
}

void SatellliteTrackingWindow::Event_Close()
{
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    // The pass worker stops at its flag; a search under way ends within milliseconds.
    data->StopUpdatingPasses();
    // After an opening that ended early the window holds no stored settings.
    if (!openedFully_)
        return;
    prefsSatMapScaling = picMag;
    prefsSatMapHorzOffset = offsetsPinned_ ? pinnedHorz_ : ScrollBarCanvasHorizontal->value();
    prefsSatMapVertOffset = offsetsPinned_ ? pinnedVert_ : ScrollBarCanvasVertical->value();
    data->prefsMinimumElevation = int64_t(std::trunc(minimumElevation()));
    WritePrefs();
}

void SatellliteTrackingWindow::Event_Resized(const QSize& oldSize, const QSize& newSize)
{
    const int dw = newSize.width() - oldSize.width(), dh = newSize.height() - oldSize.height();
    if (auto* c = dynamic_cast<TrackingContent*>(centralWidget()); c && (dw || dh)) {
        for (const auto& a : c->anchors) {
            QRect g = a.control->geometry();
            if (a.left && a.right)
                g.setWidth(g.width() + dw);
            else if (a.right)
                g.moveLeft(g.left() + dw);
            if (a.top && a.bottom)
                g.setHeight(g.height() + dh);
            else if (a.bottom)
                g.moveTop(g.top() + dh);
            a.control->setGeometry(g);
        }
    }
    UpdateScrollbars();
}

// ---------------------------------------------------------------- settings file

QString SatellliteTrackingWindow::settingsPath() const
{
    return QDir(data->satFilesFolder).filePath(QStringLiteral("satsettings.dat"));
}

void SatellliteTrackingWindow::ReadPrefs()
{
    const QString path = settingsPath();
    std::optional<SatSettings> s;
    // Settings an earlier close could not save are newer than the file.
    if (const QByteArray* kept = qm::App()->unsavedFiles().kept(path)) {
        s = parseSatSettings(*kept, presentElementHost());
    } else if (QFileInfo::exists(path)) {
        QByteArray bytes;
        if (qm::readWholeFile(path, bytes))
            s = parseSatSettings(bytes, presentElementHost());
        if (!s) {
            // Kept aside before the next close writes over it; the defaults apply.
            const qm::DamagedCopy copy = qm::copyAsideDamaged(path);
            qm::noticeLater(qm::damagedFileMessage(QStringLiteral("The satellite settings file"), path, copy), this);
        }
    }
    if (!s)
        s = defaultSatSettings();
    prefsSatMapScaling = s->mapScaling;
    prefsSatMapHorzOffset = s->horzOffset;
    prefsSatMapVertOffset = s->vertOffset;
    data->prefsSatListUrl = s->satListUrl;
    data->prefsKeplerUrls = s->keplerUrls;
    data->prefsMinimumElevation = s->minimumElevation;
    data->notOKToTrackNoradIDs = s->notTracked;
    data->prefsAutoDownload = s->autoDownload;
    data->prefsInvertTuning = s->invertTuning;
    data->prefsTuneOffsetMHz = s->tuneOffsetMHz;
    data->prefsTuneIFMHz = s->tuneIFMHz;
}

void SatellliteTrackingWindow::WritePrefs()
{
    SatSettings s;
    s.mapScaling = prefsSatMapScaling;
    s.horzOffset = prefsSatMapHorzOffset;
    s.vertOffset = prefsSatMapVertOffset;
    s.satListUrl = data->prefsSatListUrl;
    s.keplerUrls = data->prefsKeplerUrls;
    s.minimumElevation = data->prefsMinimumElevation;
    s.notTracked = notTrackedIds(data->satellites);
    s.autoDownload = data->prefsAutoDownload;
    s.invertTuning = data->prefsInvertTuning;
    s.tuneOffsetMHz = data->prefsTuneOffsetMHz;
    s.tuneIFMHz = data->prefsTuneIFMHz;
    const QString path = settingsPath();
    const QByteArray bytes = satSettingsBytes(s);
    ::App* app = qm::App();
    QString error;
    if (qm::writeFileAtomically(path, bytes, &error)) {
        app->unsavedFiles().written(path);
        return;
    }
    // Kept past this window: its next opening reads them, and Quit writes them.
    app->unsavedFiles().keep(path, QStringLiteral("The satellite settings"), bytes);
    // A quit under way says it in its own box.
    if (!app->quitting())
        qm::platform().messageBox(error + QStringLiteral(" The settings are kept, and written again when the "
                                                         "tracking window next closes or when Quillmere quits."),
                                  this);
}

// ---------------------------------------------------------------- timers

void SatellliteTrackingWindow::Timer1_Action()
{
    UpdateAllSatPositions();
    UpdateSelectedSatellite();
    Canvas1->update();
    UpdateCurrentSatStatus();
}

void SatellliteTrackingWindow::Timer2_Action()
{
    DisplayPasses();
    UpdatePassesListbox();
    data->DownloadNextFile();
    DopplerShiftBuffer& buffer = dopplerShiftBuffer();
    if (data->selectedSatNum != lastSelectedSatNum) {
        buffer.reset();
        lastSelectedSatNum = data->selectedSatNum;
    }
    ::App* app = qm::App();
    if (!app || !app->prefsSatelliteSetFrequency)
        return;
    const int row = selectedRow(ListboxFreqInfo);
    if (row < 0)
        return;
    const QString t = ListboxFreqInfo->topLevelItem(row)->text(2);
    if (const std::optional<double> d = dopplerReading(t)) {
        QString debug;
        if (!buffer.accept(*d, t, &debug)) {
            app->WriteDebugMessage(debug);
            return;
        }
    }
    SetSdrDxFreq(tunedFrequencyKHz(qm::leadingNumber(t), {app->prefsSatTuningOffset, data->prefsTuneOffsetMHz,
                                                          data->prefsTuneIFMHz, data->prefsInvertTuning}));
}

void SatellliteTrackingWindow::Timer3_Action()
{
    if (data->calcPassesThread)
        data->calcPassesThread->userSelectedSatelite = data->selectedSatNum;
}

void SatellliteTrackingWindow::UpdateAllSatPositions()
{
    const auto& sats = data->satellites;
    applyTrackingFlags(sats, data->notOKToTrackNoradIDs);
    const QString filter = TextFieldFilterSatList->text();
    if (filter.compare(data->satelliteListFilterText, Qt::CaseInsensitive) != 0) {
        data->satelliteListFilterText = filter;
        Listbox1->clear();
        QList<QTreeWidgetItem*> rows;
        for (int i : satelliteListIndexes(sats, filter)) {
            auto* item = new QTreeWidgetItem({QString::number(i), sats[size_t(i)]->name});
            for (int col = 3; col <= 7; ++col)
                item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
            rows << item;
        }
        Listbox1->addTopLevelItems(rows);
    }
    for (int r = 0; r < Listbox1->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = Listbox1->topLevelItem(r);
        const long long i = qm::leadingInteger(item->text(0));
        if (i < 0 || i >= int64_t(sats.size()) || !sats[size_t(i)] || !sats[size_t(i)]->kepler)
            continue;
        KeplerClass& k = *sats[size_t(i)]->kepler;
        k.CalculateCurrentPosition();
        const auto cells = satelliteListCells(k);
        for (int col = 0; col < 6; ++col)
            item->setText(col + 2, cells[size_t(col)]);
        setRowColour(item, k.Elevation > 0 ? kRed : QColor(Qt::black));
    }
}

void SatellliteTrackingWindow::UpdateSelectedSatellite()
{
    const int row = selectedRow(ListboxFreqInfo);
    const int scroll = ListboxFreqInfo->verticalScrollBar()->value();
    ListboxFreqInfo->clear();
    data->freqRows.clear();
    const std::shared_ptr<SatelliteClass> s = data->selectedSatellite;
    if (!s)
        return;
    if (s->kepler)
        s->kepler->CalculateCurrentPosition();
    for (const ModeClass& m : s->modes)
        data->ParseSatFreqModes(*s, m);
    QList<QTreeWidgetItem*> rows;
    for (const FreqRow& f : data->freqRows)
        rows << new QTreeWidgetItem({f.mode, f.type, f.frequency, f.active});
    ListboxFreqInfo->addTopLevelItems(rows);
    if (row >= 0 && row < ListboxFreqInfo->topLevelItemCount())
        selectRow(ListboxFreqInfo, row);
    if (scroll >= 0)
        ListboxFreqInfo->verticalScrollBar()->setValue(scroll);
}

void SatellliteTrackingWindow::UpdateCurrentSatStatus()
{
    const int64_t n = data->selectedSatNum;
    if (n < 0 || n >= int64_t(data->satellites.size()))
        return;
    const std::shared_ptr<SatelliteClass> s = data->satellites[size_t(n)];
    if (!s || !s->kepler)
        return;
    const KeplerClass& k = *s->kepler;
    if (::App* app = qm::App())
        app->selectedNoradID = k.noradID;
    const int64_t now = data->now();
    LabelCurrentSatStatus->setText(statusLineText(*s, double(now), QLocale()));
    SendSatDIstance(int64_t(std::trunc(k.Range)), modelDegrees(k.Elevation), modelDegrees(k.SSPLat), k.theLongitude,
                    k.Radius - k.EarthRadius, now - kUnixToDateSeconds, k.Velocity);
}

void SatellliteTrackingWindow::DisplayPasses()
{
    const int64_t n = data->selectedSatNum;
    if (n < 0 || n >= int64_t(data->satellites.size()))
        return;
    const std::shared_ptr<SatelliteClass> s = data->satellites[size_t(n)];
    if (!s || !s->passes)
        return;
    QTreeWidget* list = ListboxSatellitePasses;
    const int row = selectedRow(list);
    const int scroll = list->verticalScrollBar()->value();
    const auto rows = selectedPassRows(*s->passes, QLocale());
    while (list->topLevelItemCount() < int(rows.size()))
        list->addTopLevelItem(new QTreeWidgetItem);
    while (list->topLevelItemCount() > int(rows.size()))
        delete list->takeTopLevelItem(0);
    for (size_t j = 0; j < rows.size(); ++j)
        for (int col = 0; col < 3; ++col)
            list->topLevelItem(int(j))->setText(col, rows[j][size_t(col)]);
    if (row >= 0 && row < list->topLevelItemCount())
        selectRow(list, row);
    if (scroll >= 0)
        list->verticalScrollBar()->setValue(scroll);
}

void SatellliteTrackingWindow::UpdatePassesListbox()
{
    QTreeWidget* list = ListboxSortedPassed;
    QString savedName, savedAos;
    if (const int r = selectedRow(list); r >= 0) {
        savedName = list->topLevelItem(r)->text(0);
        savedAos = list->topLevelItem(r)->text(1);
    }
    const int scroll = list->verticalScrollBar()->value();
    const double now = double(data->now());
    const double minEl = minimumElevation();
    const bool noaa = CheckBoxNoaaOnly->isChecked();
    const std::vector<PassEntry> entries = mergedPassEntries(data->satellites, now, minEl, noaa);
    if (noaa && selectedRow(ListboxFreqInfo) < 0 && ListboxFreqInfo->topLevelItemCount() > 0)
        selectRow(ListboxFreqInfo, 0);
    const int n = int(entries.size());
    {
        // The refill moves rows under the selection: the change handler must
        // not see the passes that are on their way out.
        const QSignalBlocker quiet(list);
        const QSignalBlocker quietSelection(list->selectionModel());
        while (list->topLevelItemCount() < n)
            list->addTopLevelItem(new QTreeWidgetItem);
        while (list->topLevelItemCount() > n)
            delete list->takeTopLevelItem(0);
        for (int j = 0; j < n; ++j) {
            QTreeWidgetItem* item = list->topLevelItem(j);
            const auto cells = mergedPassCells(entries[size_t(j)], now);
            for (int col = 0; col < 7; ++col)
                item->setText(col, cells[size_t(col)]);
            setRowColour(item, qm::leadingInteger(cells[6]) <= 0 ? kRed : QColor(Qt::black));
        }
    }
    // The pass the user saw selected, found again by name and AOS; with NOAA
    // only and nothing chosen, the earliest NOAA pass.
    int target = -1;
    if (!savedName.isEmpty()) {
        for (int j = 0; j < n && target < 0; ++j) {
            QTreeWidgetItem* item = list->topLevelItem(j);
            if (item->text(0).compare(savedName, Qt::CaseInsensitive) == 0
                && item->text(1).compare(savedAos, Qt::CaseInsensitive) == 0)
                target = j;
        }
    } else if (noaa && n > 0) {
        target = 0;
    }
    const int selectedNow = selectedRow(list);
    if (target < 0) {
        // The chosen pass is gone: no other pass stays highlighted in its place.
        if (selectedNow >= 0)
            list->clearSelection();
    } else if (selectedNow != target || list->selectedItems().size() != 1) {
        {
            const QSignalBlocker quiet(list);
            const QSignalBlocker quietSelection(list->selectionModel());
            list->clearSelection();
        }
        selectRow(list, target);   // the change handler follows this pass
    }
    if (scroll >= 0 && target < 0)
        list->verticalScrollBar()->setValue(scroll);
}

// ---------------------------------------------------------------- selection

int SatellliteTrackingWindow::selectedRow(QTreeWidget* list) const
{
    const QList<QTreeWidgetItem*> sel = list->selectedItems();
    return sel.isEmpty() ? -1 : list->indexOfTopLevelItem(sel.first());
}

void SatellliteTrackingWindow::selectRow(QTreeWidget* list, int row)
{
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
        if (item->isSelected())
            return;
        list->setCurrentItem(item);
        item->setSelected(true);
    }
}

void SatellliteTrackingWindow::ChangeSelectedSatellite(int64_t index)
{
    data->ChangeSelectedSatellite(index < 0 || index > INT32_MAX ? -1 : int(index));
}

void SatellliteTrackingWindow::SelectSatelliteWithIndex(int64_t index)
{
    for (int r = 0; r < Listbox1->topLevelItemCount(); ++r) {
        if (qm::leadingNumber(Listbox1->topLevelItem(r)->text(0)) == double(index)) {
            selectRow(Listbox1, r);
            return;
        }
    }
    ListboxSortedPassed->clearSelection();
}

void SatellliteTrackingWindow::Listbox1_Change()
{
    const int r = selectedRow(Listbox1);
    if (r < 0)
        return;
    const long long n = qm::leadingInteger(Listbox1->topLevelItem(r)->text(0));
    if (n >= 0 && n < int64_t(data->satellites.size())) {
        data->selectedSatNum = int(n);
        ChangeSelectedSatellite(n);
        Timer3->start();
    }
}

void SatellliteTrackingWindow::Listbox1_CellClick() { ListboxSortedPassed->clearSelection(); }

void SatellliteTrackingWindow::ListboxSortedPassed_Change()
{
    const int r = selectedRow(ListboxSortedPassed);
    if (r < 0)
        return;
    const long long n = qm::leadingInteger(ListboxSortedPassed->topLevelItem(r)->text(5));
    data->selectedSatNum = int(n);
    Timer3->start();
    SelectSatelliteWithIndex(n);
}

namespace {

void addMenuItems(QMenu* menu)
{
    menu->addAction(QStringLiteral("Don't track this satellite"))->setData(1);
    menu->addAction(QStringLiteral("Upcoming passes window"))->setData(2);
}

} // namespace

bool SatellliteTrackingWindow::Listbox1_ConstructContextualMenu(QMenu* menu)
{
    const int r = selectedRow(Listbox1);
    if (r < 0)
        return false;
    const long long n = qm::leadingInteger(Listbox1->topLevelItem(r)->text(0));
    if (n < 0 || n >= int64_t(data->satellites.size()) || !data->satellites[size_t(n)])
        return false;
    menuSatellite_ = data->satellites[size_t(n)];
    menuNoradID_ = menuSatellite_->kepler ? menuSatellite_->kepler->noradID : 0;
    addMenuItems(menu);
    return true;
}

bool SatellliteTrackingWindow::ListboxSortedPassed_ConstructContextualMenu(QMenu* menu)
{
    const int r = selectedRow(ListboxSortedPassed);
    if (r < 0)
        return false;
    const long long n = qm::leadingInteger(ListboxSortedPassed->topLevelItem(r)->text(5));
    ListboxSortedPassed->clearSelection();
    if (n < 0 || n >= int64_t(data->satellites.size()) || !data->satellites[size_t(n)])
        return false;
    menuSatellite_ = data->satellites[size_t(n)];
    menuNoradID_ = menuSatellite_->kepler ? menuSatellite_->kepler->noradID : 0;
    addMenuItems(menu);
    return true;
}

void SatellliteTrackingWindow::ContextualMenuAction(int item)
{
    if (item == 1) {
        if (!qm::platform().messageBox(QStringLiteral("NORAD ID ") + QString::number(menuNoradID_)
                                           + QStringLiteral(" added list of not tracked satellites"),
                                       this))
            return;
        auto& ids = data->notOKToTrackNoradIDs;
        if (std::find(ids.begin(), ids.end(), menuNoradID_) == ids.end())
            ids.push_back(menuNoradID_);
    } else if (item == 2) {
        MakeUpcomingPassesWindow(*data, menuSatellite_);
    }
}

// ---------------------------------------------------------------- map

QImage SatellliteTrackingWindow::mapPicture()
{
    QImage pic(1600, 800, QImage::Format_RGB32);
    QPainter g(&pic);
    g.drawImage(0, 0, baseMap());
    g.setPen(QPen(kOverlay, 0));
    const int64_t n = data->selectedSatNum;
    if (n >= 0 && n < int64_t(data->satellites.size()) && data->satellites[size_t(n)]) {
        SatelliteClass& s = *data->satellites[size_t(n)];
        s.UpdateCurrentTrack(data->site(), data->now());
        if (s.currentTrack && s.mm && s.lat) {
            const size_t count = std::min(s.lat->size(), size_t(s.mm->size() / 16));
            std::vector<QPointF> points;
            points.reserve(count);
            const char* raw = s.mm->constData();
            for (size_t i = 0; i < count; ++i) {
                double lat, lon;
                std::memcpy(&lat, raw + 16 * i, 8);
                std::memcpy(&lon, raw + 16 * i + 8, 8);
                points.push_back(mapPoint(lat, lon));
            }
            for (const auto& [a, b] : trackStrokes(points))
                g.drawLine(a, b);
        }
        if (s.kepler) {
            const KeplerClass& k = *s.kepler;
            const double lat = k.SSPLat * k.DegreesPerRadian, lon = k.theLongitude;
            const double radius = k.Radius > 0 ? k.EarthRadius * std::acos(std::min(1.0, k.EarthRadius / k.Radius)) : 0;
            DrawFootprint(g, lat, lon, radius);
            const QPointF p = mapPoint(lat, lon);
            fillDot(g, QPointF(p.x() - 2, p.y() - 2), kOverlay);
            g.drawText(QPointF(p.x() + 8, p.y()), k.name);
        }
    }
    if (::App* app = qm::App()) {
        const QPointF home = mapPoint(app->myLat, app->myLong);
        fillDot(g, home, kRed);
    }
    return pic;
}

void SatellliteTrackingWindow::Canvas1_Paint(QPainter& g)
{
    const int w = Canvas1->width(), h = Canvas1->height();
    g.fillRect(QRect(0, 0, w, h), palette().window());
    g.drawImage(QRectF(0, 0, w, h), mapPicture(),
                QRectF(ScrollBarCanvasHorizontal->value(), ScrollBarCanvasVertical->value(), w * picMag, h * picMag));
}

bool SatellliteTrackingWindow::Canvas1_MouseWheel(int deltaX, int deltaY)
{
    offsetsPinned_ = false;
    ScrollBarCanvasVertical->setValue(ScrollBarCanvasVertical->value() + deltaY);
    ScrollBarCanvasHorizontal->setValue(ScrollBarCanvasHorizontal->value() + deltaX);
    return false;
}

void SatellliteTrackingWindow::DrawFootprint(QPainter& g, double lat, double lon, double km)
{
    const std::vector<QPointF> p = footprintPoints(lat, lon, km);
    g.drawPolyline(p.data(), int(p.size()));
}

void SatellliteTrackingWindow::UpdateScrollbars()
{
    if (!Canvas1)
        return;
    struct Bar {
        QScrollBar* bar;
        int map;
        int side;
    };
    for (Bar b : {Bar{ScrollBarCanvasHorizontal, 1600, Canvas1->width()}, Bar{ScrollBarCanvasVertical, 800, Canvas1->height()}}) {
        const int oldMax = b.bar->maximum(), v = b.bar->value();
        const int newMax = scrollMaximum(b.map, b.side, picMag);
        // A view larger than the map has nothing to scroll.
        b.bar->setRange(0, std::max(0, newMax));
        if (offsetsPinned_)
            b.bar->setValue(b.bar == ScrollBarCanvasHorizontal ? pinnedHorz_ : pinnedVert_);
        else
            b.bar->setValue(rescaledScrollValue(v, oldMax, newMax));
    }
}

void SatellliteTrackingWindow::PushButtonZoomOut_Action()
{
    offsetsPinned_ = false;
    picMag = zoomedOut(picMag);
    Canvas1->update();
    UpdateScrollbars();
}

void SatellliteTrackingWindow::PushButtonZoomIn_Action()
{
    offsetsPinned_ = false;
    picMag = zoomedIn(picMag);
    Canvas1->update();
    UpdateScrollbars();
}

void SatellliteTrackingWindow::ScrollBarCanvasHorizontal_ValueChanged()
{
    Canvas1->update();
    prefsSatMapHorzOffset = ScrollBarCanvasHorizontal->value();
}

void SatellliteTrackingWindow::ScrollBarCanvasVertical_ValueChanged()
{
    Canvas1->update();
    prefsSatMapVertOffset = ScrollBarCanvasVertical->value();
}

// ---------------------------------------------------------------- receiver and controls

void SatellliteTrackingWindow::SetSdrDxFreq(double kHz)
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SetFreqKHz(kHz);
}

void SatellliteTrackingWindow::SendSatDIstance(int64_t range, double elevation, double latitude, double longitude,
                                               double altitude, int64_t time, double)
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SendStringToTheSdrDxRecPort(
            satDistanceMessage(range, elevation, latitude, longitude, altitude, time));
}

void SatellliteTrackingWindow::CheckBoxSetFrequency_Action()
{
    if (::App* app = qm::App())
        app->prefsSatelliteSetFrequency = CheckBoxSetFrequency->isChecked();
}

void SatellliteTrackingWindow::TextFieldTuningFreqOffset_Open()
{
    if (::App* app = qm::App())
        TextFieldTuningFreqOffset->setText(qm::localeNumberText(app->prefsSatTuningOffset));
    acceptedOffsetText = TextFieldTuningFreqOffset->text();
}

double SatellliteTrackingWindow::minimumElevation() const
{
    // While a text without a number is being typed, the last accepted number holds.
    const QString t = TextFieldMinimumPassElevation->text();
    if (const std::optional<double> v = qm::typedNumber(t); v && *v <= kMaxElevation)
        return *v;
    if (t.trimmed().isEmpty())
        return 0;
    return qm::typedNumber(acceptedMinElevationText).value_or(0);
}

void SatellliteTrackingWindow::TextFieldTuningFreqOffset_TextChange()
{
    ::App* app = qm::App();
    if (!app)
        return;
    const QString t = TextFieldTuningFreqOffset->text();
    if (t.trimmed().isEmpty())
        app->prefsSatTuningOffset = 0;
    else if (const std::optional<double> v = qm::typedNumber(t))
        app->prefsSatTuningOffset = *v;
    // Text without a number keeps the offset; leaving the field says why.
}

void SatellliteTrackingWindow::PushButtonDataFolder_Action()
{
    if (::App* app = qm::App())
        app->showWindow(QStringLiteral("SatelliteSettingsWindow"));
}

void SatellliteTrackingWindow::ImSplitter2_Open()
{
    ImSplitter2->AddControl(Canvas1, true);
    ImSplitter2->AddControlNoResize(ScrollBarCanvasHorizontal, true);
    ImSplitter2->AddControl(ListboxSortedPassed, true);
    ImSplitter2->AddControl(ScrollBarCanvasVertical, true);
    for (QWidget* w : std::initializer_list<QWidget*>{TextFieldMinimumPassElevation, Label2, Label3, PushButtonZoomIn,
                                                      PushButtonZoomOut, PushButtonDataFolder, CheckBoxNoaaOnly})
        ImSplitter2->AddControlNoResize(w, true);
    ImSplitter2->AddControlNoResize(LabelCurrentSatStatus, false);
    ImSplitter2->AddControl(Listbox1, false);
    ImSplitter2->AddControlNoResize(ListboxFreqInfo, false);
    ImSplitter2->AddControl(ListboxSatellitePasses, false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, TextFieldFilterSatList, CheckBoxSetFrequency, Label4,
                                                      TextFieldTuningFreqOffset, Label5})
        ImSplitter2->AddControlNoResize(w, false);
}

void SatellliteTrackingWindow::ImSplitter2_Paint(QPainter* g)
{
    g->fillRect(QRect(0, 0, ImSplitter2->width(), ImSplitter2->height()), QColor(150, 150, 150));
}

} // namespace qm::sat
