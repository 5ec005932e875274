/*
 * Turns a window's inside rectangle and frame margins into stored bounds and back, and decides
 * which stored bounds still fit the attached screens. With the same margins, boundsToStore and
 * insideForFrame undo each other. decidePlacement works on plain numbers and returns flags with
 * values; applying them to a window is left to its caller.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace qm {

FrameMargins marginsBetween(const ScreenRect& inside, const ScreenRect& outer)
{
    return {inside.left - outer.left, inside.top - outer.top,
            (outer.left + outer.width) - (inside.left + inside.width),
            (outer.top + outer.height) - (inside.top + inside.height)};
}

ScreenRect boundsToStore(const ScreenRect& inside, const FrameMargins& m)
{
    return {inside.left - m.left, inside.top - m.top, inside.width, inside.height};
}

ScreenRect insideForFrame(int64_t frameLeft, int64_t frameTop, int64_t width, int64_t height, const FrameMargins& m)
{
    return {frameLeft + m.left, frameTop + m.top, width, height};
}

Placement decidePlacement(int64_t kind, int64_t x, int64_t y, int64_t w, int64_t h,
                          const std::vector<ScreenRect>& screens, bool resizable)
{
    Placement p;
    if (kind > 1000 || w == 0 || h == 0)
        return p;
    p.touch = true;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (const ScreenRect& s : screens) {
        left = std::min(left, s.left);
        top = std::min(top, s.top);
        right = std::max(right, s.left + s.width);
        bottom = std::max(bottom, s.top + s.height);
    }
    // One 1920 x 1080 screen at (0, 0) accepts x from -100 to 1820 and y from -100 to 980.
    const bool accepted = left - 100 <= x && x <= right - 100 && top - 100 <= y && y <= bottom - 100;
    if (!accepted)
        return p;
    p.setLeft = true;
    p.left = x;
    // The saved top is the frame's: above the screens the title bar could
    // not be reached to drag the window back.
    p.setTop = y >= top;
    p.top = y;
    // A size of exactly 100 is not applied; the number is filled in even when its flag stays
    // false.
    p.setWidth = resizable && w > 100;
    p.width = w;
    p.setHeight = resizable && h > 100;
    p.height = h;
    return p;
}

} // namespace qm
