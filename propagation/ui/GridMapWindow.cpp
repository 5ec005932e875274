#include "GridMapWindow.h"

#include "ChartCanvas.h"
#include "base/core/Paths.h"
#include "propagation/core/GridMapProjection.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace qm::prop {

using namespace gridmap;

namespace {
constexpr int kTopRow = 26;
constexpr int kScrollBarV = 11;
constexpr int kScrollBarH = 16;

std::unique_ptr<QImage>& pictureCache()
{
    static std::unique_ptr<QImage> image;
    return image;
}
} // namespace

const QImage& GridMapWindow::picture()
{
    auto& cache = pictureCache();
    if (!cache) {
        cache = std::make_unique<QImage>();
        QFile f(qm::Paths::resourceFile(QStringLiteral("352.gif")));
        QImage loaded;
        if (f.open(QIODevice::ReadOnly) && loaded.loadFromData(f.readAll()))
            *cache = loaded.convertToFormat(QImage::Format_RGB32);
    }
    return *cache;
}

QSize GridMapWindow::pictureSize()
{
    const QImage& p = picture();
    return p.isNull() ? QSize(kPictureWidth, kPictureHeight) : p.size();
}

void GridMapWindow::forgetPictureForTest() { pictureCache().reset(); }

GridMapWindow::GridMapWindow() : QmWindow(QStringLiteral("GridMapWindow"), 7, QStringLiteral("GridMapWindow open"))
{
    setWindowTitle(QStringLiteral("Grid Square and Time Zone Map"));
    auto* content = new ChartCanvas(this);
    QFont f = content->font();
    f.setPixelSize(12);
    content->setFont(f);
    setCentralWidget(content);

    StaticInfo = new QLabel(QStringLiteral("-"), content);
    StaticInfo->setObjectName(QStringLiteral("StaticInfo"));
    QPalette pal = StaticInfo->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    StaticInfo->setPalette(pal);
    JumpEditField = new QLineEdit(content);
    JumpEditField->setObjectName(QStringLiteral("JumpEditField"));
    JumpPushButton = new QPushButton(QStringLiteral("Jump To"), content);
    JumpPushButton->setObjectName(QStringLiteral("JumpPushButton"));
    JumpPushButton->setAutoDefault(false);
    Canvas1 = new ChartCanvas(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setMouseTracking(true);
    ScrollBarV = new QScrollBar(Qt::Vertical, content);
    ScrollBarV->setObjectName(QStringLiteral("ScrollBarV"));
    ScrollBarH = new QScrollBar(Qt::Horizontal, content);
    ScrollBarH->setObjectName(QStringLiteral("ScrollBarH"));
    for (QScrollBar* s : {ScrollBarV, ScrollBarH}) {
        s->setSingleStep(1);
        s->setPageStep(200);
        s->setTracking(true);
    }

    StaticInfo->setGeometry(4, 2, 360, 22);
    JumpEditField->setGeometry(368, 2, 80, 22);
    JumpPushButton->setGeometry(452, 1, 80, 24);
    // Smaller, the "Jump To" button would leave the window and the canvas vanish.
    content->setMinimumSize(JumpPushButton->geometry().right() + 1 + kScrollBarV, kTopRow + 100 + kScrollBarH);
    content->onResize = [this] { Event_Resized(); };
    resize(600, 400 + (menuBar() ? menuBar()->sizeHint().height() : 0));
    content->resize(600, 400);
    Event_Resized();

    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };
    Canvas1->onMouseMove = [this](QPoint p) { UpdateInfo(p.x() + lastScrollH, p.y() + lastScrollV); };
    Canvas1->onMouseEnter = [this] { setCursor(Qt::CrossCursor); };
    Canvas1->onMouseExit = [this] {
        unsetCursor();
        StaticInfo->setText(QString());
    };
    connect(ScrollBarH, &QScrollBar::valueChanged, this, [this](int v) {
        lastScrollH = v;
        Canvas1->update();
    });
    connect(ScrollBarV, &QScrollBar::valueChanged, this, [this](int v) {
        lastScrollV = v;
        Canvas1->update();
    });
    connect(JumpPushButton, &QPushButton::clicked, this, [this] { JumpPushButton_Action(); });
}

void GridMapWindow::Event_Open() { updateScrollRanges(); }

void GridMapWindow::Event_Resized()
{
    QWidget* content = centralWidget();
    if (!content || !Canvas1)
        return;
    const int w = content->width();
    const int h = content->height();
    const int cw = std::max(1, w - kScrollBarV);
    const int ch = std::max(1, h - kTopRow - kScrollBarH);
    Canvas1->setGeometry(0, kTopRow, cw, ch);
    ScrollBarV->setGeometry(cw, kTopRow, kScrollBarV, ch);
    ScrollBarH->setGeometry(0, kTopRow + ch, cw, kScrollBarH);
    updateScrollRanges();
}

void GridMapWindow::updateScrollRanges()
{
    // With a canvas larger than the picture the range stays at 0.
    const QSize pic = pictureSize();
    ScrollBarH->setRange(0, std::max(0, pic.width() - Canvas1->width()));
    ScrollBarV->setRange(0, std::max(0, pic.height() - Canvas1->height()));
}

void GridMapWindow::Canvas1_Paint(QPainter& g)
{
    const int w = Canvas1->width();
    const int h = Canvas1->height();
    g.fillRect(0, 0, w, h, Qt::white);
    const QImage& pic = picture();
    if (!pic.isNull())
        g.drawImage(QPoint(0, 0), pic,
                    QRect(int(std::max<int64_t>(0, lastScrollH)), int(std::max<int64_t>(0, lastScrollV)), w, h));
    const QColor black(0, 0, 0);
    // Thick lines every field (20 x 10 degrees), thin ones every square (2 x 1).
    const auto grid = [&](int latStep, int lonStep, int pen) {
        for (int lat = -80; lat <= 80; lat += latStep)
            if (const auto row = YCoordFromLatitude(lat))
                g.fillRect(0, int(*row - lastScrollV), w, pen, black);
        for (int lon = -180; lon <= 180; lon += lonStep)
            g.fillRect(int(XCoordFromLongitude(lon) - lastScrollH), 0, pen, h, black);
    };
    grid(10, 20, 4);
    grid(1, 2, 1);
}

void GridMapWindow::UpdateInfo(int64_t column, int64_t row) { StaticInfo->setText(readout(column, row)); }

void GridMapWindow::JumpPushButton_Action()
{
    const auto jump = jumpTo(JumpEditField->text(), Canvas1->width(), Canvas1->height());
    if (!jump) {
        // The map stays where it is; the read-out says why.
        StaticInfo->setText(QStringLiteral("Jump To: \"%1\" is not a square; type one such as FN20.")
                                .arg(JumpEditField->text()));
        return;
    }
    StaticInfo->setText(jump->info);
    ScrollBarH->setValue(int(std::clamp<int64_t>(jump->horizontal, INT32_MIN, INT32_MAX)));
    ScrollBarV->setValue(int(std::clamp<int64_t>(jump->vertical, INT32_MIN, INT32_MAX)));
}

} // namespace qm::prop
