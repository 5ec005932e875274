/*
 * Fetches the maps of a table one after another into pics and shows one of them scaled to the
 * canvas. Timer3 drives a pass: pollTransfer stores a finished map, raises nextPicIndex and starts
 * the next through GetNextPicture. Timer2 starts the pass again at map 0, and Timer1 paces the
 * display, whose state is visiblePicNum, -1 for none. The subclasses at the end supply the
 * MapWindowTraits that switch the differences in behaviour.
 */
#include "MapWindow.h"

#include "app/ui/App.h"
#include "conditions/graphs/ui/Canvas.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>

#include <exception>

using namespace qm::ionosphere;

namespace {
// The layout's area under the menu bar, and the popup's place in it.
constexpr int kLayoutWidth = 600;
constexpr int kLayoutHeight = 400;
constexpr int kCanvasHeight = 348;
constexpr int kPopupWidth = 356;
constexpr int kPopupRight = kLayoutWidth - 224 - kPopupWidth;   // 20
constexpr int kPopupBottom = kLayoutHeight - 360 - 20;         // 20
constexpr int kDisplayMs = 5000;
constexpr int kReloadMs = 180000;
constexpr int kPollMs = 500;
} // namespace

MapWindow::MapWindow(const MapWindowTraits& traits)
    : QmWindow(traits.className, traits.kind, traits.crashLine), traits_(traits)
{
    setWindowTitle(traits_.title);
    auto* body = new QWidget(this);
    setCentralWidget(body);
    Canvas1 = new qm::graphs::Canvas(body);
    // Qt then clears the background before a paint, so an empty slot or a smaller map leaves
    // nothing of the last one behind.
    Canvas1->setAttribute(Qt::WA_OpaquePaintEvent, false);
    Canvas1->onPaint = [this](QPainter& p) { Canvas1_Paint(p); };
    PopupMenu1 = new QComboBox(body);
    const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
    setMinimumSize(400, 200);
    setMaximumSize(32000, 32000);
    resize(kLayoutWidth, kLayoutHeight + bar);

    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    Timer1.setInterval(kDisplayMs);
    connect(&Timer1, &QTimer::timeout, this, &MapWindow::Timer1_Action);
    Timer2.setInterval(traits_.reloadPeriodBeforeOpen);
    connect(&Timer2, &QTimer::timeout, this, &MapWindow::Timer2_Action);
    Timer3.setInterval(kPollMs);
    connect(&Timer3, &QTimer::timeout, this, &MapWindow::pollTransfer);
    Timer2.start();
    if (traits_.pollsAlways)
        Timer3.start();
}

MapWindow::~MapWindow() { cancelTransfer(); }

void MapWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    QWidget* body = centralWidget();
    const int w = body->width(), h = body->height();
    // In a 600 x 400 body the canvas is 600 x 348, which leaves 52 rows for the popup at x = 600 -
    // 20 - 356 = 224, y = 400 - 20 - 20 = 360.
    Canvas1->setGeometry(0, 0, w, std::max(0, h - (kLayoutHeight - kCanvasHeight)));
    PopupMenu1->setGeometry(w - kPopupRight - kPopupWidth, h - kPopupBottom - 20, kPopupWidth, 20);
}

void MapWindow::Event_Open()
{
    Timer2.setInterval(kReloadMs);
    InitURLs();
    {
        const QSignalBlocker block(PopupMenu1);
        PopupMenu1->clear();
        PopupMenu1->addItems(urlName);
        PopupMenu1->addItem(QLatin1String(kCycleRowText));
        PopupMenu1->setCurrentIndex(-1);
    }
    PopupMenu1->setCurrentIndex(PopupMenu1->count() - 1);
    // Must follow the row change above, whose handler can move visiblePicNum; at -1 the canvas
    // stays empty until the first display tick.
    visiblePicNum = -1;
    Timer1.start();
    nextPicIndex = 0;
    okToGetPictures = true;
    GetNextPicture();
}

void MapWindow::Event_Close()
{
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    cancelTransfer();
}

void MapWindow::InitURLs()
{
    const std::vector<QString>& table = qm::App()->urlList;
    urlName.clear();
    url.clear();
    pics.clear();
    for (const MapEntry& m : *traits_.maps) {
        urlName << QLatin1String(m.title);
        // A row with an index outside the table gets an empty address rather than being left out,
        // so urlName, url and pics keep the same indexes.
        url << (size_t(m.urlIndex) < table.size() ? table[size_t(m.urlIndex)] : QString());
        pics.emplace_back();
    }
}

void MapWindow::cancelTransfer()
{
    // The transfer's state is shared with its worker: cancelled, it ends
    // within its time-outs and its result goes nowhere.
    if (picThread && !picThread->done())
        picThread->Cancel();
    picThread.reset();
}

bool MapWindow::cycling() const
{
    // The cycle row is the last one. Without the count test an empty popup would read as cycling,
    // since its index -1 equals 0 - 1.
    return PopupMenu1->count() > 0 && PopupMenu1->currentIndex() == PopupMenu1->count() - 1;
}

void MapWindow::GetNextPicture()
{
    if (traits_.needsInternet && !qm::App()->internetAlive)
        return;
    if (nextPicIndex > int(url.size()) - 1) {
        // The pass is over. On a fixed row the shown map counts as gone, so that the next display
        // tick sees a change and draws the newly fetched picture.
        if (!cycling())
            visiblePicNum = -1;
        okToGetPictures = false;
        return;
    }
    cancelTransfer();
    picThread = std::make_shared<DownloadUrlClass>();
    picThread->init(url[nextPicIndex]);
    if (!traits_.pollsAlways)
        Timer3.start();
}

void MapWindow::pollTransfer()
{
    if (traits_.pollsAlways && !okToGetPictures)
        return;
    if (!picThread || !picThread->done())
        return;
    if (nextPicIndex >= 0 && size_t(nextPicIndex) < pics.size()) {
        QImage& slot = pics[size_t(nextPicIndex)];
        // The old picture goes in as well, so that a failed transfer can leave it in the slot.
        slot = mapAfterTransfer(slot, *picThread);
    }
    // Must come before GetNextPicture, which starts the timer again for the next map; stopped
    // after it, the pass would stall.
    if (!traits_.pollsAlways)
        Timer3.stop();
    picThread.reset();
    ++nextPicIndex;
    GetNextPicture();
    if (traits_.repaintsOnArrival)
        Canvas1->update();
}

void MapWindow::Timer2_Action()
{
    // A transfer still running belongs to the pass being abandoned.
    cancelTransfer();
    if (!traits_.pollsAlways)
        Timer3.stop();
    nextPicIndex = 0;
    okToGetPictures = true;
    GetNextPicture();
}

void MapWindow::HandleDisplayPicChange()
{
    // While cycling, 21 maps are shown as 0, 1 and so on to 20, then 0 again. A fixed row whose
    // map has not arrived leaves the current one in place, and the row already shown needs no
    // repaint.
    const ShownMap s = nextShownMap(PopupMenu1->currentIndex(), PopupMenu1->count(), visiblePicNum, int(pics.size()),
                                    [this](int i) { return !pics[size_t(i)].isNull(); });
    visiblePicNum = s.visible;
    if (s.repaint)
        Canvas1->update();
}

QSizeF MapWindow::drawnSize() const
{
    if (visiblePicNum < 0 || size_t(visiblePicNum) >= pics.size() || pics[size_t(visiblePicNum)].isNull())
        return {};
    // On a 600 x 348 canvas a 1200 x 400 map fills the width: 600 x 200. A 300 x 199 map fills the
    // height: 348 / 199 * 300 = 524.6 wide, cut to 524 where the traits ask for truncation.
    return mapDrawSize(pics[size_t(visiblePicNum)].size(), Canvas1->size(), traits_.truncatesWhenFits);
}

void MapWindow::Canvas1_Paint(QPainter& p)
{
    // A fault here is logged and this paint skipped: a box from inside a
    // paint would come back with every repaint.
    try {
        const QSizeF size = drawnSize();
        if (size.isEmpty())
            return;
        const QImage& pic = pics.at(size_t(visiblePicNum));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), size), pic, QRectF(pic.rect()));
    } catch (const std::exception& e) {
        qWarning("%s: paint skipped: %s", qPrintable(className()), e.what());
    } catch (...) {
        qWarning("%s: paint skipped", qPrintable(className()));
    }
}

// Polls from construction on and truncates the drawn size. The reload period of 600000 ms holds
// until Event_Open sets 180000.
DLayerWindow::DLayerWindow()
    : MapWindow({QStringLiteral("DLayerWindow"), QStringLiteral("D Layer Absorption"), 16,
                 QStringLiteral("DLayerWindow open"), &dLayerMaps(), 600000, true, false, false, true})
{
}

// Polls while a transfer runs, starts nothing without the internet flag, repaints as each map
// arrives and does not truncate the drawn size.
AuroraMapsWindow::AuroraMapsWindow()
    : MapWindow({QStringLiteral("AuroraMapsWindow"), QStringLiteral("Aurora Forecast Maps"), 18,
                 QStringLiteral("AuroraMapsWindow open"), &auroraMaps(), 10000, false, true, true, false})
{
}
