/*
 * Shows a pannable, zoomable map of the logged beacons. Dragging, zooming, the counties box and
 * the date field each change some state and ask the canvas to update; the paint event then draws
 * the whole map afresh from centerLat, centerLon, mapScale and range_. Painting goes through
 * mapPic, which is also what Copy Image puts on the clipboard. Event_Open sets the starting centre
 * and scale from the application's settings.
 */
#include "NDBLogsMapWindow.h"

#include "BeaconWindows.h"

#include "app/ui/App.h"
#include "base/core/DateFields.h"
#include "base/platform/Platform.h"
#include "base/ui/TypedLineEdit.h"
#include "stations/beacons/core/BeaconMap.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMenuBar>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
// Passes paint and mouse events on to the window, which holds all the map state; only the drag
// flag lives here. It sits in the window's own widget tree, so owner_ outlives its use.
class MapCanvas : public QWidget {
public:
    MapCanvas(NDBLogsMapWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        owner_->Canvas1_Paint(p, width(), height());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            dragging_ = owner_->Canvas1_MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Both tests are needed: the press must have begun on the canvas with the left button, and
        // that button must still be down.
        if (dragging_ && (e->buttons() & Qt::LeftButton))
            owner_->Canvas1_MouseDrag(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    NDBLogsMapWindow* owner_;
    bool dragging_ = false;
};
} // namespace

NDBLogsMapWindow::NDBLogsMapWindow()
    : QmWindow(QStringLiteral("NDBLogsMapWindow"), kKind, QStringLiteral("NDBLogsMapWindow open"))
{
    setWindowTitle(QStringLiteral("NDB Logged Beacons"));
    auto* content = new QWidget(this);
    setCentralWidget(content);
    content->setMinimumSize(744, 64);
    Canvas1 = new MapCanvas(this, content);
    CheckBoxCounties = new QCheckBox(QStringLiteral("Show Counties"), content);
    ZoomInButton = new QPushButton(QStringLiteral("Zoom In"), content);
    ZoomOutButton = new QPushButton(QStringLiteral("Zoom Out"), content);
    Label1 = new QLabel(QStringLiteral("Date Range:"), content);
    TextFieldDateRange = new QLineEdit(content);
    LabelRangeNote = new QLabel(content);
    connect(ZoomInButton, &QPushButton::clicked, this, &NDBLogsMapWindow::ZoomInButton_Action);
    connect(ZoomOutButton, &QPushButton::clicked, this, &NDBLogsMapWindow::ZoomOutButton_Action);
    connect(CheckBoxCounties, &QCheckBox::toggled, this, &NDBLogsMapWindow::CheckBoxCounties_Action);
    // The check uses the same reader as TextFieldDateRange_TextChange, so the field accepts
    // exactly the texts that can change the drawn range.
    rangeTyped_ = new qm::TypedLineEdit(TextFieldDateRange,
                                        [](const QString& t) { return qm::ndb::readTypedRange(t).readable; });
    connect(TextFieldDateRange, &QLineEdit::textChanged, this, &NDBLogsMapWindow::TextFieldDateRange_TextChange);
    connect(TextFieldDateRange, &QLineEdit::editingFinished, this, &NDBLogsMapWindow::rangeEditingFinished);
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });
    // The menu bar's height is added so that the content keeps about 458 pixels, the height
    // layoutControls measures from.
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(744, 458 + menuHeight);
    layoutControls();
}

void NDBLogsMapWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    layoutControls();
}

void NDBLogsMapWindow::layoutControls()
{
    QWidget* c = centralWidget();
    if (!c)
        return;
    const int w = c->width(), h = c->height();
    // Positions are laid out for a content height of 458, and dy is the difference from that. At
    // 558, dy is 100: the canvas grows from 376 to 476 pixels and the row of controls moves down
    // by 100. At the minimum height of 64 the canvas height would be -18, hence the clamp to 0.
    const int dy = h - 458;
    Canvas1->setGeometry(20, 14, std::max(0, w - 40), std::max(0, 376 + dy));
    CheckBoxCounties->setGeometry(20, 418 + dy, 150, 20);
    ZoomInButton->setGeometry(149, 418 + dy, 80, 20);
    ZoomOutButton->setGeometry(241, 418 + dy, 80, 20);
    Label1->setGeometry(355, 417 + dy, 83, 20);
    TextFieldDateRange->setGeometry(450, 417 + dy, 262, 22);
    LabelRangeNote->setGeometry(20, 392 + dy, std::max(0, w - 40), 20);
}

void NDBLogsMapWindow::Event_Open()
{
    ::App* app = qm::App();
    centerLat = app->myLat;
    centerLon = app->myLong;
    // A stored zoom of zero or less counts as not set and gives 30000.
    mapScale = app->prefsAMZoom > 0 ? double(app->prefsAMZoom) : 30000;
    CheckBoxCounties->setChecked(app->prefsCheckBoxCounties);
    Canvas1->update();
    if (app->NDBs.empty())
        qm::messageBoxLater(qm::ndb::kNoBeaconsMessage, this);
}

void NDBLogsMapWindow::Canvas1_Paint(QPainter& g, int w, int h)
{
    // The size is at least 1 x 1, since an empty QImage is null and cannot be painted on. A new
    // QImage has undefined pixels, so it is filled before drawing.
    mapPic = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    mapPic.fill(Qt::white);
    {
        // The inner block ends this painter before the finished image is drawn on the widget.
        QPainter p(&mapPic);
        DrawMap(p, mapPic.width(), mapPic.height());
    }
    g.drawImage(0, 0, mapPic);
}

void NDBLogsMapWindow::DrawMap(QPainter& g, int w, int h)
{
    ::App* app = qm::App();
    qm::ndb::MapFrame f;
    f.scale = mapScale;
    // The base map is drawn first so that the log layers lie on top of it. Both use the same
    // scale, and f carries the offsets on to the layers.
    app->DrawMap(g, centerLat, centerLon, mapScale, CheckBoxCounties->isChecked(), f.offsetX, f.offsetY);
    qm::ndb::drawLogLayers(g, w, h, f, app->myLat, app->myLong, app->ndbLogs, app->NDBs, qm::beacons::beaconIndex(),
                           range_);
}

bool NDBLogsMapWindow::Canvas1_MouseDown(int x, int y)
{
    lastDragX = x;
    lastDragY = y;
    return true;
}

void NDBLogsMapWindow::Canvas1_MouseDrag(int x, int y)
{
    // k is pixels per degree, used for both axes. At a scale of 30000 it is about 83.3, so
    // dragging 50 pixels to the right lowers centerLon by 0.6 degrees, and dragging 50 pixels down
    // raises centerLat by 0.6: the map follows the pointer.
    const double k = mapScale / 360;
    centerLon += double(lastDragX - x) / k;
    centerLat += double(y - lastDragY) / k;
    // Each move is measured from the previous one, so the position must be stored after it is
    // used.
    lastDragX = x;
    lastDragY = y;
    Canvas1->update();
}

void NDBLogsMapWindow::ZoomInButton_Action()
{
    // A larger scale means more pixels per degree; the centre stays put. From 30000 one step gives
    // 39000, and Zoom Out divides by the same factor to come back.
    mapScale *= 1.3;
    Canvas1->update();
}

void NDBLogsMapWindow::ZoomOutButton_Action()
{
    mapScale /= 1.3;
    Canvas1->update();
}

void NDBLogsMapWindow::CheckBoxCounties_Action() { Canvas1->update(); }

void NDBLogsMapWindow::TextFieldDateRange_TextChange()
{
    // While the text holds no date (half typed, or a word) the map keeps the
    // last range; leaving the field refuses the text.
    const qm::ndb::TypedRange typed = qm::ndb::readTypedRange(TextFieldDateRange->text());
    // The range and its note change together, so an unreadable text leaves both as they were. A
    // readable range that ends before it starts is still taken, and the note explains the empty
    // result.
    if (typed.readable) {
        range_ = typed.range;
        LabelRangeNote->setText(typed.endsBeforeStart ? QStringLiteral("No log can fall in this range: it ends before "
                                                                       "it starts (the end date is not included).")
                                                      : QString());
    }
    Canvas1->update();
}

void NDBLogsMapWindow::rangeEditingFinished()
{
    // The field and the range drawn go back to where they were before the edit.
    const std::optional<QString> refused = rangeTyped_->finish();
    if (!refused)
        return;
    // The example is written by dateFieldText from a real date; with day 15 it cannot be mistaken
    // for a month.
    const QString example = qm::dateFieldText(QDate(2024, 1, 15));
    qm::platform().messageBox(QStringLiteral("Date Range: \"%1\" is not a date. Type a date such as %2, or two "
                                             "dates joined by \"-\".")
                                  .arg(*refused, example),
                              this);
}

bool NDBLogsMapWindow::_EditCopyImage_Action()
{
    // mapPic is null until the first paint; the clipboard is then left alone, though the command
    // still counts as handled.
    if (!mapPic.isNull())
        QGuiApplication::clipboard()->setImage(mapPic);
    return true;
}
