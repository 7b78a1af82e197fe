// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a pop-up menu's window goes so that it lies within bounds (the screen, or the frame of a
// window without one): at the corner it asks for, flipped to the other side of what it opens from
// on an axis where it would leave the bounds, and pushed back inside when it still would. All in
// screen pixels; shared by every platform's pop-up.

#include "gui/drawing/tovik_geometry.h"

namespace Tovik {

class IOptionMenuSource;

class CPopupPlacement {
public:
    // The top-left corner for a window of the size: preferred unless it leaves the bounds' right
    // or bottom edge, then flipped on that axis; clamped into the bounds at the end (a window
    // larger than the bounds keeps their top-left corner).
    static CPoint place(const CPoint& preferred, const CPoint& flipped, double width, double height,
                        const CRect& bounds);
    // An option menu's pop-up: below its control (over it in the pop-up style), left edges
    // together; flipped it ends above the control (at its bottom in the pop-up style) and at its
    // right edge.
    static CPoint forOptionMenu(const IOptionMenuSource& menu, const CPoint& framePosition, double guiScale,
                                double width, double height, const CRect& bounds);
    // A sub-menu beside the item that opens it: right of the parent menu's window with the item's
    // top, less the border; flipped it ends at the parent's left edge and at the item's bottom.
    static CPoint forSubMenu(const CRect& parent, const CRect& item, double border, double width, double height,
                             const CRect& bounds);
};

} // namespace Tovik
