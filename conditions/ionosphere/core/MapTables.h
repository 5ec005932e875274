#pragma once
// The map windows' rules, apart from their widgets: which maps each window
// lists (titles and product-URL table indices), how a map is scaled onto
// the canvas, which map a display tick or a popup choice shows, and what a
// finished transfer leaves in a map's slot.
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class DownloadUrlClass;

namespace qm::ionosphere {

struct MapEntry {
    const char* title;   // popup row
    int urlIndex;        // into App.urlList
};

// The 21 D-region absorption maps and the two aurora forecasts, in list order.
const std::vector<MapEntry>& dLayerMaps();
const std::vector<MapEntry>& auroraMaps();

// The popup's last row; it is recognised by its position, not its text.
inline constexpr const char* kCycleRowText = "Cycle through images";

// The size a picture is drawn at from the canvas's top-left corner, its
// proportions kept, filling the canvas's width or height. With
// truncateWhenFits a picture that fits is enlarged to whole pixels (a
// larger one is reduced unrounded); without it no size is ever rounded.
QSizeF mapDrawSize(QSize picture, QSize canvas, bool truncateWhenFits);

// The outcome of a display tick or a popup change.
struct ShownMap {
    int visible;    // the map to show now (-1: none)
    bool repaint;   // whether the canvas must be drawn again
};
// Cycling (the last row selected) steps to the next map, wrapping, whether
// or not it has a picture; a map row is shown when it has a picture and is
// not already shown; otherwise nothing changes.
ShownMap nextShownMap(int selectedRow, int rowCount, int visible, int mapCount,
                      const std::function<bool(int)>& hasPicture);

// What a map's slot holds after its transfer ended: the new picture when
// the transfer worked and its body decodes; otherwise the slot's last good
// picture, or the "No valid image" picture for a slot that never had one.
QImage mapAfterTransfer(const QImage& current, const DownloadUrlClass& transfer);

} // namespace qm::ionosphere
