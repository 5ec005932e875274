#include "PacketMap.h"

#include <QFont>
#include <QPainter>

namespace qm::prop::packetmap {

int regionRow(int64_t stored) { return stored == kUsa ? kUsa : kEurope; }

QString mapUrl(const QString& siteBase, int row)
{
    if (row == kEurope)
        return siteBase + QStringLiteral("/ham/aprs/path.cgi?map=eu&img=node&freq=144&type=image");
    if (row == kUsa)
        return siteBase + QStringLiteral("/ham/aprs/path.cgi?map=na&img=node&freq=144&type=image");
    return QString();
}

QImage loadingPicture()
{
    QImage img(600, 600, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    QPainter p(&img);
    QFont f = p.font();
    f.setPixelSize(36);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0));
    p.drawText(QPointF(80, 300), QStringLiteral("Loading..."));
    return img;
}

QImage unavailablePicture(const QString& reason)
{
    QImage img(600, 600, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    QPainter p(&img);
    QFont f = p.font();
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(40, 240, 520, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("The map could not be downloaded:\n") + reason);
    return img;
}

std::optional<QImage> replyPicture(int httpStatus, const QByteArray& body)
{
    if (httpStatus >= 400 || body.isEmpty())
        return std::nullopt;
    QImage img;
    if (!img.loadFromData(body) || img.isNull())
        return std::nullopt;
    return img;
}

} // namespace qm::prop::packetmap
