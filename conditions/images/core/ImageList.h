#pragma once
// The image viewer's list: its 32 fixed entries (addresses from the
// product-URL table) followed by the user's extra images, at most 1001
// entries in all, and the rules its window follows: fit scaling, stepping
// to the next entry with a picture, the label's centre, the cycling period
// and the seconds field of the image choice window.
#include "conditions/images/core/ExtraImages.h"

#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qm::images {

inline constexpr int kMaxEntries = 1001;
inline constexpr int kFixedEntries = 32;
inline constexpr int kMaxExtraImages = kMaxEntries - kFixedEntries;   // 969

struct FixedImage {
    const char* name;
    int urlIndex;    // into App.urlList
};
// The 32 fixed entries, in list order.
const std::vector<FixedImage>& fixedImages();

struct ImageEntry {
    QString name;
    QString url;
};
// The fixed entries with their addresses from urlList, then the extras,
// cut at kMaxEntries.
std::vector<ImageEntry> buildImageList(const std::vector<QString>& urlList, const std::vector<ExtraImage>& extras);

// The size a picture is drawn at on a canvas, proportions kept: enlarged
// to fit (whole pixels) when it fits, else reduced (unrounded).
QSizeF fitSize(QSize picture, QSize canvas);

// The row a forward or backward step selects: the next (previous) row,
// wrapping, from the selected one (-1: none), then on one row at a time,
// at most 100 times, to the first whose entry has a picture.
int stepForward(int selected, int count, const std::function<bool(int)>& hasPicture);
int stepBack(int selected, int count, const std::function<bool(int)>& hasPicture);

// Top-left of a label centred on the canvas (truncated).
QPoint centredLabel(const QRect& canvas, QSize label);

// Timer period of cycling: seconds x 1000, at least 2000 ms.
int64_t cyclePeriodMs(int64_t seconds);

// The seconds field of the image choice window: the number the text begins
// with, truncated toward zero, at least 2; an empty field gives 2. Nothing
// when the text begins with no number (the field keeps its old value).
std::optional<int64_t> cycleSeconds(const QString& text, const QLocale& locale = QLocale());

} // namespace qm::images
