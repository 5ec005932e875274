/*
 * Shows a downloaded picture for the region chosen in a popup. Choosing a region stores it in the
 * App, puts up a placeholder, sets waiting_ and starts a request; Timer1 later repeats the request
 * for the same pictureURL. Each outcome ends either in a new pic1, which clears waiting_, or in
 * noMap, which changes the canvas only while waiting_ is set. Painting just draws whatever pic1
 * holds.
 */
#include "PacketPropMapWindow.h"

#include "base/net/HTTPSocket.h"
#include "app/ui/App.h"
#include "propagation/core/PacketMap.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace qm::prop {

using namespace packetmap;

namespace {
// The window's content: keeps the canvas on all four sides as it resizes.
class PacketMapContent : public QWidget {
public:
    explicit PacketMapContent(QWidget* parent) : QWidget(parent) {}
    QWidget* canvas = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The top 30 pixels belong to the popup. Below a height of 30 the canvas gets height 0
        // instead of a negative one. A resize that arrives before the canvas is assigned does
        // nothing.
        if (canvas)
            canvas->setGeometry(0, 30, width(), std::max(0, height() - 30));
    }
};
} // namespace

void PacketMapCanvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(p);
}

PacketPropMapWindow::PacketPropMapWindow()
    : QmWindow(QStringLiteral("PacketPropMapWindow"), 14, QStringLiteral("PacketPropMapWindow open"))
{
    setWindowTitle(QStringLiteral("VHF Packet Propagation Map"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* content = new PacketMapContent(this);
    content->setMinimumSize(64, 64);
    setCentralWidget(content);
    PopupMenu1 = new QComboBox(content);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addItems({QStringLiteral("Europe"), QStringLiteral("USA")});
    PopupMenu1->setGeometry(20, 6, 299, 20);
    PopupMenu1->setCurrentIndex(kEurope);
    Canvas1 = new PacketMapCanvas(content);
    content->canvas = Canvas1;
    Canvas1->setGeometry(0, 30, 600, 600);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setAutoFillBackground(true);
    Canvas1->onPaint = [this](QPainter& g) { Canvas1_Paint(g); };

    PacketPicSocket1 = new MyHTTPSocket(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(60000);

    // Connected after the popup was filled and preset, so building the window starts no request.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(PacketPicSocket1, &HTTPSocket::PageReceived, this,
            [this](QString, int status, QByteArray, QByteArray body) { PacketPicSocket1_PageReceived(status, body); });
    connect(PacketPicSocket1, &HTTPSocket::Error, this, [this](qint64, QString message) { noMap(message); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });

    resize(600, 630 + (menuBar() ? menuBar()->sizeHint().height() : 0));
    // The timer runs before the first opening too, but pictureURL is still empty then and
    // requestMap fetches nothing.
    Timer1->start();
}

void PacketPropMapWindow::Event_Open()
{
    // The stored region is asked for at every opening, Europe included.
    const QSignalBlocker block(PopupMenu1);
    // With the signal blocked, a changed row does not start a request of its own; the direct call
    // below makes the only one, also when the row stays the same.
    PopupMenu1->setCurrentIndex(regionRow(qm::App()->packetMapToShow));
    PopupMenu1_Change();
}

void PacketPropMapWindow::PopupMenu1_Change()
{
    const int row = PopupMenu1->currentIndex();
    qm::App()->packetMapToShow = row;
    const QString a = mapUrl(kPacketMapSite.base(), row);
    if (!a.isEmpty())
        pictureURL = a;
    // Both must be set before requestMap: without internet it calls noMap at once, which needs
    // waiting_ and replaces this picture with the reason.
    pic1 = loadingPicture();
    waiting_ = true;
    requestMap();
    Canvas1->update();
}

void PacketPropMapWindow::Timer1_Action() { requestMap(); }

void PacketPropMapWindow::requestMap()
{
    // A new request abandons one still running on the socket.
    if (!qm::App()->internetAlive)
        noMap(QStringLiteral("no internet connection"));
    else if (pictureURL.size() > 10)
        PacketPicSocket1->Get(pictureURL);
}

void PacketPropMapWindow::noMap(const QString& reason)
{
    // waiting_ stays set after a failure, so a later failure can still update the reason shown.
    if (!waiting_)
        return;
    pic1 = unavailablePicture(reason);
    Canvas1->update();
}

void PacketPropMapWindow::PacketPicSocket1_PageReceived(int httpStatus, const QByteArray& body)
{
    // An error page or a body that is no picture keeps the map shown.
    if (auto img = replyPicture(httpStatus, body)) {
        pic1 = *img;
        waiting_ = false;
        Canvas1->update();
    } else {
        // A 404 reads "the site answered with status 404"; a 200 carrying a web page reads "the
        // reply is no picture".
        noMap(httpStatus >= 400 ? QStringLiteral("the site answered with status %1").arg(httpStatus)
                                : QStringLiteral("the reply is no picture"));
    }
}

void PacketPropMapWindow::Canvas1_Paint(QPainter& g)
{
    if (!pic1.isNull())
        g.drawImage(QPoint(0, 0), pic1);
}

} // namespace qm::prop
