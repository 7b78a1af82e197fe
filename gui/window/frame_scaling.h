// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversions between view coordinates and host pixels by the editor's GUI scale, and the
// whole-pixel rectangle that an invalidation covers.

#include "gui/drawing/tovik_geometry.h"

namespace Tovik {

// Whole host pixels: left and top toward zero, right and bottom rounded up.
struct CPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const CPixelRect&) const = default;
};

CRect scaleRect(const CRect& rect, double scale);
CPoint unscalePoint(const CPoint& point, double scale);
CPixelRect coveringPixels(const CRect& rect);

} // namespace Tovik
