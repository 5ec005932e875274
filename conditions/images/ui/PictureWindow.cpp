/*
 * Downloads a list of pictures one at a time and shows the selected one. UpdateSettings fills
 * names, urls and pics, which share one index, and starts the first download. From then on Timer1
 * drives passStep: picDownloadState is the picture in hand, and readyForNextPic says whether a
 * tick starts a download or waits for the running one. Each arrival is selected in the popup,
 * whose change handler repaints the canvas. When the pass ends, Timer1 stops and Timer2 may take
 * over to step through the pictures.
 */
#include "PictureWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "conditions/graphs/ui/Canvas.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/core/ImageList.h"
#include "conditions/images/ui/ImageSettingsWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include <exception>

using namespace qm::images;

namespace {
constexpr int kLayoutHeight = 445;   // the layout's window height the bottom row keeps its distance from
}

// The three vectors get their full size once and are not resized later; numPics says how many
// leading entries are in use.
PictureWindow::PictureWindow()
    : QmWindow(QStringLiteral("PictureWindow"), 3, QStringLiteral("PictureWindow open")),
      names(kMaxEntries), urls(kMaxEntries), pics(kMaxEntries)
{
    setWindowTitle(QStringLiteral("Images"));
    auto* body = new QWidget(this);
    setCentralWidget(body);
    Canvas1 = new qm::graphs::Canvas(body);
    Canvas1->setAutoFillBackground(false);
    NotValidText = new QLabel(QStringLiteral("Not A Valid Image\rOr Not Selected in Options").replace('\r', '\n'),
                              Canvas1);
    NotValidText->setAlignment(Qt::AlignCenter);
    NotValidText->setWordWrap(true);
    NotValidText->setGeometry(192, 160, 179, 44);
    PicturePopup = new QComboBox(body);
    RevButton = new QPushButton(QStringLiteral("<-"), body);
    FWDButton = new QPushButton(QStringLiteral("->"), body);
    ReloadButton = new QPushButton(QStringLiteral("Reload"), body);
    OptionsButton = new QPushButton(QStringLiteral("Options"), body);
    BevelButton1 = new QPushButton(QStringLiteral("Extra Images..."), body);
    setMinimumSize(64, 64);
    // The layout's 601 x 445 is the area under the menu bar.
    resize(601, kLayoutHeight + (menuBar() ? menuBar()->sizeHint().height() : 0));

    Canvas1->onPaint = [this](QPainter& p) { paintCanvas(p); };
    // A wheel delta of 0 does nothing, so a purely sideways movement does not change the picture.
    Canvas1->onWheel = [this](int dy) {
        if (dy > 0)
            FWDButton_Action();
        else if (dy < 0)
            RevButton_Action();
    };
    // This signal also comes from changes made in code, which is how selectRow reaches the handler
    // and why UpdateSettings blocks it.
    connect(PicturePopup, &QComboBox::currentIndexChanged, this, [this] { PicturePopup_Change(); });
    connect(RevButton, &QPushButton::clicked, this, &PictureWindow::RevButton_Action);
    connect(FWDButton, &QPushButton::clicked, this, &PictureWindow::FWDButton_Action);
    connect(ReloadButton, &QPushButton::clicked, this, &PictureWindow::ReloadButton_Action);
    connect(OptionsButton, &QPushButton::clicked, this, &PictureWindow::OptionsButton_Action);
    connect(BevelButton1, &QPushButton::clicked, this, &PictureWindow::BevelButton1_Action);
    // Neither timer starts here: UpdateSettings starts Timer1, and the end of a pass starts
    // Timer2.
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &PictureWindow::Timer1_Action);
    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, &PictureWindow::Timer2_Action);
}

void PictureWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    layoutControls();
}

// The canvas follows the window; the bottom row keeps its distance from
// the bottom-left corner.
void PictureWindow::layoutControls()
{
    QWidget* body = centralWidget();
    const int h = body->height();
    const int row = h - (kLayoutHeight - 405);
    // At the layout height of 445 the canvas is 393 high and the button row starts at 405; both
    // distances from the bottom stay the same at other heights.
    Canvas1->setGeometry(0, 0, body->width(), std::max(0, h - (kLayoutHeight - 393)));
    PicturePopup->setGeometry(20, row, 210, 20);
    RevButton->setGeometry(242, row, 30, 20);
    FWDButton->setGeometry(275, row, 30, 20);
    ReloadButton->setGeometry(317, row, 60, 20);
    OptionsButton->setGeometry(389, row, 60, 20);
    BevelButton1->setGeometry(461, row, 120, 20);
}

void PictureWindow::Event_Open()
{
    UpdateSettings();
}

QString PictureWindow::GetPictureName(int i) const
{
    // Checked against numPics and not the vector size, since the entries behind it are unused.
    return i >= 0 && i < numPics ? names[size_t(i)] : QString();
}

void PictureWindow::AddURL(const QString& name, const QString& url)
{
    // A full list drops the entry without a word; AddExtraURLs counts and reports what did not
    // fit.
    if (numPics >= kMaxEntries)
        return;
    names[size_t(numPics)] = name;
    urls[size_t(numPics)] = url;
    ++numPics;
}

bool PictureWindow::AddExtraURLs()
{
    // The limit is the room left after the entries already added, so those must go in first.
    // AddURL's own check keeps it from going negative.
    const ExtraImagesRead r = extraImagesNow(this, size_t(kMaxEntries - numPics));
    for (const ExtraImage& e : r.images)
        AddURL(e.name, e.url);
    if (r.leftOut > 0 && !toldOfLeftOut_) {
        // Set before the box opens, so that an UpdateSettings run while it is up does not open a
        // second one. The flag lives as long as the window, and later rebuilds stay quiet.
        toldOfLeftOut_ = true;
        return qm::platform().messageBox(QStringLiteral("ExtraImages.txt holds more images than the viewer can list: "
                                                        "the last %1 were left out.")
                                             .arg(r.leftOut),
                                         this);
    }
    return true;
}

void PictureWindow::UpdateSettings()
{
    readyForNextPic = false;
    // All entries are emptied, not just the first numPics, so a shorter new list leaves no old
    // picture behind.
    for (int i = 0; i < kMaxEntries; ++i) {
        pics[size_t(i)] = QImage();
        urls[size_t(i)].clear();
        names[size_t(i)].clear();
    }
    setWindowTitle(QStringLiteral("Images"));
    picDownloadState = 0;
    numPics = 0;
    const std::vector<QString>& table = qm::App()->urlList;
    // The application's table comes first and the extra images after it. This order sets the index
    // that imageDisplayFlag and ImagesListWindow use.
    for (const ImageEntry& e : buildImageList(table, {}))
        AddURL(e.name, e.url);
    // The window was closed during the box, so no timer or download may be started for it.
    if (!AddExtraURLs())
        return;

    // Reset once more because a Timer1 still running from an earlier pass can tick while the box
    // is up and move the index on.
    picDownloadState = 0;
    {
        // Clearing and filling would raise changes, as the first item added to an empty popup
        // becomes current. Going to -1 leaves nothing selected until a picture arrives.
        const QSignalBlocker block(PicturePopup);
        PicturePopup->clear();
        for (int i = 0; i < numPics; ++i)
            PicturePopup->addItem(names[size_t(i)]);
        PicturePopup->setCurrentIndex(-1);
    }
    const std::vector<bool>& flags = qm::App()->imageDisplayFlag;
    // Finds the first ticked picture: flags of off, off, on make the pass begin at 2.
    for (int i = 0; i < numPics; ++i)
        if (size_t(i) < flags.size() && flags[size_t(i)]) {
            picDownloadState = i;
            break;
        }
    // Cycling rests during a pass, or it would step away from the pictures as they arrive;
    // passStep starts it again at the end.
    Timer2.stop();
    Timer1.start();
    DownloadImageFile(urls[size_t(picDownloadState)]);
}

void PictureWindow::DownloadImageFile(const QString& url)
{
    // Each download gets a new object, so done() cannot report the result of an earlier one. The
    // cleared flag makes the next ticks wait for it.
    picThread = std::make_shared<DownloadUrlClass>();
    picThread->init(url);
    readyForNextPic = false;
}

void PictureWindow::Timer1_Action()
{
    // The at() calls in passStep throw on an index out of range, and that ends up here instead of
    // leaving the timer's slot.
    try {
        passStep();
    } catch (const std::exception&) {
        // One box, and the pass ends: a fault here would repeat every tick.
        Timer1.stop();
        readyForNextPic = false;
        setWindowTitle(QStringLiteral("Images"));
        qm::platform().messageBox(
            QStringLiteral("Exception in Timer1 %1 %2").arg(picDownloadState).arg(numPics), this);
    }
}

// Does one step per tick. With flags on, off, on: picture 0 arrives and the index becomes 1; the
// next tick skips 1 and requests 2; its arrival makes the index 3; the tick after that finds the
// end and stops.
void PictureWindow::passStep()
{
    const std::vector<bool>& flags = qm::App()->imageDisplayFlag;
    auto enabled = [&](int i) { return size_t(i) < flags.size() && flags[size_t(i)]; };
    if (readyForNextPic) {
        readyForNextPic = false;
        while (picDownloadState < numPics && !enabled(picDownloadState)) {
            // An unticked picture is dropped, so the forward and back buttons, which look for
            // non-null pictures, pass over it.
            pics.at(size_t(picDownloadState)) = QImage();
            ++picDownloadState;
        }
        if (picDownloadState < numPics) {
            DownloadImageFile(urls.at(size_t(picDownloadState)));
            setWindowTitle(QStringLiteral("Downloading image ") + QString::number(picDownloadState));
        } else {
            setWindowTitle(QStringLiteral("Images"));
            Timer1.stop();
            const ::App* app = qm::App();
            if (app->prefsCycleImages) {
                // setInterval takes an int, so a longer period is cut to the largest int before
                // the cast.
                Timer2.setInterval(int(std::min<int64_t>(cyclePeriodMs(app->prefsCycleImagesSeconds), INT32_MAX)));
                Timer2.start();
            }
        }
        return;
    }
    // Still loading: the next tick, half a second later, asks again.
    if (!picThread || !picThread->done())
        return;
    QImage& slot = pics.at(size_t(picDownloadState));
    // A failed re-download keeps the picture it had.
    if (slot.isNull() || picThread->ok())
        slot = picThread->ReturnPic();
    // Comes after the slot is filled and before the index moves on, because the change handler
    // looks at the picture of this very row.
    if (picDownloadState < PicturePopup->count())
        selectRow(picDownloadState);
    readyForNextPic = true;
    ++picDownloadState;
}

void PictureWindow::selectRow(int row)
{
    // Happens when a reload replaces the picture on show, which would otherwise stay unpainted.
    if (PicturePopup->currentIndex() == row) {
        PicturePopup_Change();
        return;
    }
    PicturePopup->setCurrentIndex(row);   // raises the change itself
}

void PictureWindow::PicturePopup_Change()
{
    const int row = PicturePopup->currentIndex();
    if (row < 0)
        return;
    if (!pics[size_t(row)].isNull()) {
        NotValidText->hide();
    } else {
        // Centred anew each time, since the canvas may have changed size since the label was last
        // shown.
        NotValidText->move(centredLabel(QRect(QPoint(0, 0), Canvas1->size()), NotValidText->size()));
        NotValidText->show();
    }
    Canvas1->update();
}

void PictureWindow::paintCanvas(QPainter& p)
{
    try {
        const int row = PicturePopup->currentIndex();
        // The popup can still hold old rows while UpdateSettings has already set numPics back, so
        // the row is checked against both ends.
        if (row < 0 || row >= numPics || pics[size_t(row)].isNull())
            return;
        const QImage& pic = pics[size_t(row)];
        const QSizeF drawn = fitSize(pic.size(), Canvas1->size());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn from the top left corner, so spare room is left at the right or the bottom.
        p.drawImage(QRectF(QPointF(0, 0), drawn), pic, pic.rect());
    } catch (const std::exception&) {
        qm::platform().messageBox(QStringLiteral("Exception in Paint"), this);
    }
}

void PictureWindow::FWDButton_Action()
{
    // The test makes it step to rows that have a picture; a negative result leaves the selection
    // alone. Timer2 cycles through this function too.
    const int row = stepForward(PicturePopup->currentIndex(), PicturePopup->count(),
                                [this](int r) { return !pics[size_t(r)].isNull(); });
    if (row >= 0)
        selectRow(row);
}

void PictureWindow::RevButton_Action()
{
    const int row = stepBack(PicturePopup->currentIndex(), PicturePopup->count(),
                             [this](int r) { return !pics[size_t(r)].isNull(); });
    if (row >= 0)
        selectRow(row);
}

void PictureWindow::ReloadButton_Action()
{
    // The pictures are kept, unlike in UpdateSettings, and each stays until its new download
    // succeeds. The next tick moves on to the first ticked one.
    picDownloadState = 0;
    readyForNextPic = true;
    Timer1.start();
}

void PictureWindow::OptionsButton_Action() { qm::App()->showWindow(QStringLiteral("ImagesListWindow")); }

// Saving there does not touch this window; the changed list is read at the next UpdateSettings.
void PictureWindow::BevelButton1_Action() { qm::App()->showWindow(QStringLiteral("ExtraImagesWindow")); }
