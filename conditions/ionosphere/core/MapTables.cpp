/*
 * Decides what a map window shows, without touching a widget. The lists tie popup titles to URL
 * table indices, and the functions work out the drawn size, the map to show next and the picture a
 * slot keeps. They hold no state of their own: the caller passes in the current map or picture and
 * gets the new one back.
 */
#include "MapTables.h"

#include "base/net/DownloadUrlClass.h"
#include "conditions/images/core/ImageList.h"

namespace qm::ionosphere {

const std::vector<MapEntry>& dLayerMaps()
{
    static const std::vector<MapEntry> maps = {
        {"Global D Layer 1 dB Attenuation", 11},
        {"North Pole D Layer 10 dB Attenuation", 12},
        {"South Pole D Layer 10 dB Attenuation", 13},
        {"Global D Layer 5 MHz Attenuation", 14},
        {"North Pole D Layer 5 MHz Attenuation", 15},
        {"South Pole D Layer 5 MHz Attenuation", 16},
        {"Global D Layer 10MHz Attenuation", 17},
        {"North Pole D Layer 10 MHz Attenuation", 18},
        {"South Pole D Layer 10 MHz Attenuation", 19},
        {"Global D Layer 15 MHz Attenuation", 20},
        {"North Pole D Layer 15 MHz Attenuation", 21},
        {"South Pole D Layer 15 MHz Attenuation", 22},
        {"Global D Layer 20 MHz Attenuation", 23},
        {"North Pole D Layer 20 MHz Attenuation", 24},
        {"South Pole D Layer 20 MHz Attenuation", 25},
        {"Global D Layer 25 MHz Attenuation", 26},
        {"North Pole D Layer 25 MHz Attenuation", 27},
        {"South Pole D Layer 25 MHz Attenuation", 28},
        {"Global D Layer 30 MHz Attenuation", 29},
        {"North Pole D Layer 30 MHz Attenuation", 30},
        {"South Pole D Layer 30 MHz Attenuation", 31},
    };
    return maps;
}

const std::vector<MapEntry>& auroraMaps()
{
    static const std::vector<MapEntry> maps = {
        {"Northern Hemisphere Aurora Forecast", 80},
        {"Southern Hemisphere Aurora Forecast", 81},
    };
    return maps;
}

QSizeF mapDrawSize(QSize picture, QSize canvas, bool truncateWhenFits)
{
    if (truncateWhenFits)
        return qm::images::fitSize(picture, canvas);
    const double w = picture.width(), h = picture.height();
    const double W = canvas.width(), H = canvas.height();
    // Guards the divisions below; the default QSizeF returned here counts as empty.
    if (w <= 0 || h <= 0)
        return {};
    // The smaller scale factor wins, so neither side overflows the canvas. A 300 x 199 picture on
    // 600 x 348 could grow by 2 in width but only by about 1.749 in height, so it is drawn about
    // 524.62 x 348.
    if (W / w < H / h)
        return QSizeF(W, W / w * h);
    return QSizeF(H / h * w, H);
}

ShownMap nextShownMap(int selectedRow, int rowCount, int visible, int mapCount,
                      const std::function<bool(int)>& hasPicture)
{
    // The row count must be positive: with an empty popup, rowCount - 1 is -1 and would match a
    // selection of -1.
    if (rowCount > 0 && selectedRow == rowCount - 1) {
        int next = visible + 1;
        if (next > mapCount - 1)
            next = 0;
        return {next, true};
    }
    // The range is tested before hasPicture is called, so the callback sees only 0..mapCount-1.
    if (selectedRow < 0 || selectedRow >= mapCount || selectedRow == visible || !hasPicture(selectedRow))
        return {visible, false};
    return {selectedRow, true};
}

QImage mapAfterTransfer(const QImage& current, const DownloadUrlClass& transfer)
{
    if (transfer.ok()) {
        QImage pic = transfer.ReturnPic();
        // ReturnPic answers an undecodable body with the fallback picture.
        const bool fallback =
            pic.size() == QSize(200, 200) && pic == DownloadUrlClass::fallbackPicture();
        if (!fallback)
            return pic;
    }
    return current.isNull() ? DownloadUrlClass::fallbackPicture() : current;
}

} // namespace qm::ionosphere
