#include "MufCalc.h"

#include "base/core/LocaleNumber.h"
#include "base/core/NumberFormat.h"

#include <cmath>

namespace qm::prop::mufcalc {

MufResult calcMuf(double f, double h, double D)
{
    MufResult r;
    const double q = D / (2 * h);
    r.muf = std::sqrt(q * q + 1) * f;
    r.angle = std::atan(h / (D / 2)) * 180 / 3.1415927;
    return r;
}

QString resultText(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("-");
    return qm::formatNumber(v, QStringLiteral("##.0"));
}

double fieldValue(const QString& text) { return qm::typedNumber(text).value_or(0.0); }

QStringList mapUrls(const QString& siteBase)
{
    return {siteBase + QStringLiteral("/www/fof2.gif"), siteBase + QStringLiteral("/www/hmf2.gif")};
}

std::optional<QImage> croppedMap(const QByteArray& body)
{
    QImage decoded;
    if (body.isEmpty() || !decoded.loadFromData(body) || decoded.height() <= kTitleRows || decoded.width() <= 0)
        return std::nullopt;
    return decoded.copy(0, kTitleRows, decoded.width(), decoded.height() - kTitleRows)
        .convertToFormat(QImage::Format_RGB32);
}

QSizeF fitPicture(double canvasWidth, double canvasHeight, double pictureWidth, double pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    if (canvasHeight / pictureHeight > canvasWidth / pictureWidth)
        return {canvasWidth, canvasWidth / pictureWidth * pictureHeight};
    return {canvasHeight / pictureHeight * pictureWidth, canvasHeight};
}

} // namespace qm::prop::mufcalc
