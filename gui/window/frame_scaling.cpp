// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/frame_scaling.h"

#include <cmath>
#include <limits>

namespace Tovik {

namespace {
// Keeps a NaN or an out-of-range value from reaching an integer conversion.
int toPixel(double value, bool up) {
    if (std::isnan(value))
        return 0;
    const double v = up ? std::ceil(value) : std::trunc(value);
    constexpr double lo = std::numeric_limits<int>::min() / 2, hi = std::numeric_limits<int>::max() / 2;
    return int(v < lo ? lo : v > hi ? hi : v);
}
} // namespace

CRect scaleRect(const CRect& rect, double scale) {
    return CRect(rect.left * scale, rect.top * scale, rect.right * scale, rect.bottom * scale);
}

CPoint unscalePoint(const CPoint& point, double scale) {
    if (!(scale > 0.0))
        return point;
    return CPoint(point.x / scale, point.y / scale);
}

CPixelRect coveringPixels(const CRect& rect) {
    return CPixelRect{toPixel(rect.left, false), toPixel(rect.top, false), toPixel(rect.right, true),
                      toPixel(rect.bottom, true)};
}

} // namespace Tovik
