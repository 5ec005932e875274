/*
 * Runs the parts common to the station windows: it builds the widgets, turns mouse and button
 * input into changes of the view, and hands view, band, popup row and station source to the map
 * code for painting and picking. The opening calls openView, sets the popup and ends with
 * opened(); until then no change is stored. A file load passes through loadStarted and loadEnded,
 * which swaps in the new list and then runs the actions that deferWhileLoading held back.
 */
#include "StationBandWindow.h"

#include "StationMapCanvas.h"
#include "app/ui/App.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace qm::stations::map;

StationBandWindow::StationBandWindow(const QString& className, int kind, const QString& crashLine)
    : QmWindow(className, kind, crashLine)
{
    setMinimumSize(64, 64);
    resize(1000, 448);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Canvas1 = new StationMapCanvas(central);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setMinimumSize(40, 20);
    LabelStatus = new QLabel(QStringLiteral("-"), central);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);
    CheckBoxCounties = new QCheckBox(QStringLiteral("Show Counties"), central);
    PopupMenuFrequency = new QComboBox(central);
    PopupMenuFrequency->setObjectName(QStringLiteral("PopupMenuFrequency"));
    PopupMenuFrequency->setMinimumWidth(80);
    TextFieldSearch = new QLineEdit(central);
    TextFieldSearch->setObjectName(QStringLiteral("TextFieldSearch"));
    TextFieldSearch->setFixedWidth(80);
    CheckBoxFuzzy = new QCheckBox(QStringLiteral("Fuzzy"), central);
    ZoomInButton = new QPushButton(QStringLiteral("Zoom In"), central);
    ZoomOutButton = new QPushButton(QStringLiteral("Zoom Out"), central);
    PushButton1 = new QPushButton(QStringLiteral("Update FCC Files"), central);

    Canvas1->onPaint = [this](QPainter& p, int w, int h) { p.drawImage(0, 0, DrawMap(w, h)); };
    Canvas1->onMouseDown = [this](QPoint at) {
        lastDragX = at.x();
        lastDragY = at.y();
    };
    Canvas1->onMouseDrag = [this](QPoint at) {
        // Each drag event moves the view only from the last point, which is then advanced: 100 to
        // 130 to 150 adds up to 50 px. Without the advance, the first 30 px would be counted
        // twice.
        view.drag(double(lastDragX), double(lastDragY), at.x(), at.y());
        lastDragX = at.x();
        lastDragY = at.y();
        Canvas1->update();
    };
    Canvas1->onDoubleClick = [this](QPoint at) { Canvas1_DoubleClick(at); };
    connect(CheckBoxCounties, &QCheckBox::toggled, Canvas1, qOverload<>(&QWidget::update));
    // Setting up the widgets during opening also fires these signals. Without the check,
    // openView's change to the county box could store a popup row that has not been restored yet.
    auto store = [this] {
        if (opened_)
            storeChoices();
    };
    connect(CheckBoxCounties, &QCheckBox::toggled, this, store);
    connect(PopupMenuFrequency, &QComboBox::currentIndexChanged, this, store);
    connect(ZoomInButton, &QPushButton::clicked, this, &StationBandWindow::ZoomInButton_Action);
    connect(ZoomOutButton, &QPushButton::clicked, this, &StationBandWindow::ZoomOutButton_Action);
    connect(PushButton1, &QPushButton::clicked, this, &StationBandWindow::PushButton1_Action);
}

// Call this once per window: Qt does not replace a layout that the central widget already has. The
// canvas alone has a stretch factor, so it takes the spare height.
void StationBandWindow::layOut(const QList<QWidget*>& bottomRow, const QList<QWidget*>& underStatus, int top)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : bottomRow)
        row->addWidget(w);
    row->addStretch(1);
    auto* v = new QVBoxLayout(centralWidget());
    v->setContentsMargins(20, top, 20, 10);
    v->addWidget(Canvas1, 1);
    v->addWidget(LabelStatus);
    for (QWidget* w : underStatus)
        v->addWidget(w);
    v->addLayout(row);
}

void StationBandWindow::openView(int64_t zoom)
{
    ::App* app = qm::App();
    view.centerLat = app->myLat;
    view.centerLon = app->myLong;
    // The stored zoom may be 0 or out of range; drawableScale turns it into a scale the map can be
    // drawn at.
    view.mapScale = drawableScale(double(zoom));
    CheckBoxCounties->setChecked(app->prefsCheckBoxCounties);
}

int64_t StationBandWindow::savedZoom() const
{
    // The fraction is dropped, so a scale of 36000.9 comes back as 36000 at the next opening.
    return static_cast<int64_t>(std::trunc(view.mapScale));
}

bool StationBandWindow::stepRow(int delta)
{
    // With nothing selected the index is -1, so a delta of 1 selects row 0, and an empty popup
    // gives false.
    const int r = PopupMenuFrequency->currentIndex() + delta;
    if (r < 0 || r >= PopupMenuFrequency->count())
        return false;
    PopupMenuFrequency->setCurrentIndex(r);
    return true;
}

double StationBandWindow::selectedValue() const
{
    return qm::leadingNumber(PopupMenuFrequency->currentText());
}

QImage StationBandWindow::DrawMap(int width, int height) const
{
    ::App* app = qm::App();
    const MapLayers layers{&app->stateLines, &app->countyLines, CheckBoxCounties->isChecked()};
    // Made at the first paint and reused by later ones; the member is mutable because DrawMap is
    // const.
    if (!stamps_)
        stamps_ = std::make_unique<MarkStamps>();
    return DrawStationMap(view, width, height, layers, band(), PopupMenuFrequency->currentText(), *source(),
                          app->myLat, app->myLong, *stamps_);
}

void StationBandWindow::Canvas1_DoubleClick(QPoint at)
{
    // The view, band, row text and source are those DrawMap uses, so a click is tested against
    // what the picture shows. The result is an index into the source's list, -1 for no station.
    const int64_t i = PickStation(view, Canvas1->width(), Canvas1->height(), band(),
                                  PopupMenuFrequency->currentText(), *source(), at.x(), at.y());
    if (i >= 0)
        DIsplayInfoForStation(i);
}

void StationBandWindow::ZoomInButton_Action()
{
    view.zoomIn();
    // repaint() draws at once, while the update() used for dragging lets Qt merge several requests
    // into one paint.
    Canvas1->repaint();
    if (opened_)
        storeChoices();
}

void StationBandWindow::ZoomOutButton_Action()
{
    view.zoomOut();
    Canvas1->repaint();
    if (opened_)
        storeChoices();
}

void StationBandWindow::opened()
{
    opened_ = true;
}

void StationBandWindow::Event_Close()
{
    // A window closed before its opening has finished leaves the stored choices as they were.
    if (opened_)
        storeChoices();
}

void StationBandWindow::PushButton1_Action()
{
    qm::App()->showWindow(QStringLiteral("FCCUpdateWindow"));
}

void StationBandWindow::loadStarted(const QString& fileName)
{
    // Set before the comparison below: if the same file is loaded again during a read, the line
    // already holds this text, and statusBefore_ keeps the earlier one, such as "-".
    loadingText_ = QStringLiteral("Reading %1 ...").arg(fileName);
    // What a read still running left there is not the text to put back.
    if (LabelStatus->text() != loadingText_)
        statusBefore_ = LabelStatus->text();
    LabelStatus->setText(loadingText_);
    Canvas1->setCursor(Qt::BusyCursor);
}

// Runs at the end of a read whatever its outcome. A cancelled read shows no message, but still
// restores the cursor and runs the deferred actions. On an error replaceList is an empty function,
// and calling it would throw, so it may be called only for Ok.
void StationBandWindow::loadEnded(qm::stations::StationFileStatus status, const QString& fileName,
                                  const QString& path, const std::function<void()>& replaceList, const QString& why)
{
    using qm::stations::StationFileStatus;
    // Unless something else has written the status line meanwhile.
    if (LabelStatus->text() == loadingText_)
        LabelStatus->setText(statusBefore_);
    Canvas1->unsetCursor();
    if (status == StationFileStatus::Ok) {
        replaceList();
        const QDateTime modified = QFileInfo(path).lastModified();
        // updateDate is set before titleFor reads it; a file whose time cannot be read leaves it
        // empty.
        updateDate = modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt;
        setWindowTitle(titleFor(updateDate));
        Canvas1->update();
        // A new list has no marks: the open logbook marks its stations again.
        if (const QString cls = logbookClass(); !cls.isEmpty())
            if (QmWindow* logbook = qm::App()->existingWindow(cls))
                QMetaObject::invokeMethod(logbook, "SetLoggedStations", Qt::QueuedConnection);
    } else if (status != StationFileStatus::Cancelled) {
        // Once the hand-over has finished: the box's own event loop does not
        // run inside the loader's step.
        const QString text = why.isEmpty() ? qm::stations::stationFileMessage(status, fileName)
                                           : QStringLiteral("There was a problem reading %1: %2.").arg(fileName, why);
        qm::messageBoxLater(text, this);
    }
    // The member is emptied before the loop, so an action that defers another one adds to a fresh
    // vector, not to the one being walked. The actions also run after a failed read, and then find
    // the old list.
    for (const auto& action : std::exchange(afterLoad_, {}))
        action();
}

bool StationBandWindow::deferWhileLoading(std::function<void()> action)
{
    // False means that action has not been called and is dropped here, so the caller does the work
    // itself.
    if (!loading())
        return false;
    afterLoad_.push_back(std::move(action));
    return true;
}
