#pragma once
// The VHF packet path map: the 144 MHz packet-radio paths of one region as a
// picture from the packet path map site, fetched when a region is chosen and
// every minute. A failed request, an error status or a body that is no
// picture keeps the map shown; a new request supersedes one still running.
#include "base/net/Services.h"
#include "app/ui/QmWindow.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class MyHTTPSocket;
class QComboBox;
class QTimer;

namespace qm::prop {

inline constexpr qm::ServiceKey kPacketMapSite{"packet-map-site", "http://aprs.mountainlake.k12.mn.us"};

class PacketMapCanvas : public QWidget {
public:
    explicit PacketMapCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent*) override;
};

class PacketPropMapWindow : public QmWindow {
    Q_OBJECT
public:
    PacketPropMapWindow();

    PacketMapCanvas* Canvas1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    MyHTTPSocket* PacketPicSocket1 = nullptr;
    QTimer* Timer1 = nullptr;

    QImage pic1;          // what the canvas draws; null draws nothing
    QString pictureURL;   // the map of the chosen region

    void PopupMenu1_Change();
    void Timer1_Action();
    void Canvas1_Paint(QPainter& g);

protected:
    void Event_Open() override;

private:
    void requestMap();
    void PacketPicSocket1_PageReceived(int httpStatus, const QByteArray& body);
    // While the placeholder still shows, the reason no map came replaces it.
    void noMap(const QString& reason);

    bool waiting_ = false;   // the placeholder shows
};

} // namespace qm::prop
