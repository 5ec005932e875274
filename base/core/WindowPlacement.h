#pragma once
// Whether saved window bounds are usable on the screens attached now, and
// which of them to apply.
//
// The bounds a window kind keeps are the left and top of the window's frame
// (where the window manager puts the whole window, title bar included) and
// the size of its inside: a window reopened at them comes back exactly where
// it was, frame and all.
#include <cstdint>
#include <vector>

namespace qm {

struct ScreenRect {
    int64_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// How far the window manager's frame reaches beyond the inside of a window
// on each side (the title bar is most of top).
struct FrameMargins {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// The margins between a window's inside and the frame rectangle outer.
FrameMargins marginsBetween(const ScreenRect& inside, const ScreenRect& outer);

// What a window kind stores for a window with this inside and these
// margins: the frame's left and top, the inside's width and height.
ScreenRect boundsToStore(const ScreenRect& inside, const FrameMargins& margins);

// The inside rectangle that puts the frame's top-left corner at
// (frameLeft, frameTop) with an inside of width x height.
ScreenRect insideForFrame(int64_t frameLeft, int64_t frameTop, int64_t width, int64_t height,
                          const FrameMargins& margins);

struct Placement {
    bool touch = false;        // false: leave the window alone
    bool setLeft = false, setTop = false, setWidth = false, setHeight = false;
    int64_t left = 0, top = 0, width = 0, height = 0;   // frame left and top, inside size
};

// kind above 1000 or a saved width/height of 0: untouched. Otherwise the
// bounds are accepted when the saved left/top lie no more than 100 pixels
// beyond the near edge and at least 100 inside the far edge of the box that
// spans every screen and (0, 0); width and height only for a resizable
// window and only above 100. The top is taken only where it keeps the frame's
// top edge, and so the title bar, on the screens (from the box's top on);
// otherwise the window keeps its own top.
Placement decidePlacement(int64_t kind, int64_t x, int64_t y, int64_t w, int64_t h,
                          const std::vector<ScreenRect>& screens, bool resizable);

} // namespace qm
