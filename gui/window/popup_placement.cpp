// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/popup_placement.h"

#include "gui/window/frame_scaling.h"
#include "gui/window/ios_option_menu.h"
#include "gui/window/popup_menu_model.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

// Keeps a menu window inside bounds by choosing between two corners. forOptionMenu and forSubMenu
// work out a preferred and a flipped corner, and place settles each axis by itself, so a menu may
// flip vertically and keep its horizontal position.
double placeOnAxis(double preferred, double flipped, double extent, double low, double high) {
    const double at = preferred + extent > high ? flipped : preferred;
    return std::max(low, std::min(at, high - extent));
}

} // namespace

CPoint CPopupPlacement::place(const CPoint& preferred, const CPoint& flipped, double width, double height,
                              const CRect& bounds) {
    return CPoint(placeOnAxis(preferred.x, flipped.x, width, bounds.left, bounds.right),
                  placeOnAxis(preferred.y, flipped.y, height, bounds.top, bounds.bottom));
}

CPoint CPopupPlacement::forOptionMenu(const IOptionMenuSource& menu, const CPoint& framePosition, double guiScale,
                                      double width, double height, const CRect& bounds) {
    const CPoint preferred = CPopupMenuModel::popupPosition(menu, framePosition, guiScale);
    CRect control = scaleRect(menu.getFrameRect(), guiScale);
    control.offset(framePosition.x, framePosition.y);
    const bool over = (menu.getStyle() & IOptionMenuSource::kPopupStyle) != 0;
    // A control from y 500 to 520 and a menu 300 high prefer 520; if the bounds end at 700, 820
    // lies past them and the menu moves to 200, ending at the control's top.
    const CPoint flipped(std::trunc(control.right - width), std::trunc((over ? control.bottom : control.top) - height));
    return place(preferred, flipped, width, height, bounds);
}

CPoint CPopupPlacement::forSubMenu(const CRect& parent, const CRect& item, double border, double width, double height,
                                   const CRect& bounds) {
    // item is in the parent's own pixels, hence the sums. Taking off the border lines the
    // sub-menu's first entry up with the item: parent at 100, item at 42 and border 2 give 140, so
    // the entry starts at 142.
    const CPoint preferred(parent.left + item.right, parent.top + item.top - border);
    const CPoint flipped(parent.left - width, parent.top + item.bottom + border - height);
    return place(preferred, flipped, width, height, bounds);
}

} // namespace Tovik
