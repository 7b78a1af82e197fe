// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit's point and rectangle: doubles in view coordinates. A rectangle is left, top,
// right, bottom; right and bottom lie just outside it. The views layer builds on these.

#include <algorithm>

namespace Tovik {

struct CPoint {
    double x = 0.0;
    double y = 0.0;

    CPoint() = default;
    CPoint(double px, double py) : x(px), y(py) {}
    CPoint& offset(double dx, double dy) {
        x += dx;
        y += dy;
        return *this;
    }
    bool operator==(const CPoint&) const = default;
};

struct CRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    CRect() = default;
    CRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

    double getWidth() const { return right - left; }
    double getHeight() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    CRect& offset(double dx, double dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Intersects in place with another rectangle; a disjoint pair leaves an empty rectangle.
    CRect& bound(const CRect& other) {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::min(right, other.right);
        bottom = std::min(bottom, other.bottom);
        if (right < left)
            right = left;
        if (bottom < top)
            bottom = top;
        return *this;
    }
    CRect& normalize() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        return *this;
    }
    bool operator==(const CRect&) const = default;
};

} // namespace Tovik
