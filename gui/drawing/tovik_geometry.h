// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit's point and rectangle: doubles in view coordinates. A rectangle is left, top,
// right, bottom; right and bottom lie just outside it. The views layer builds on these.

#include <algorithm>

namespace Tovik {

struct CRect;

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
    // Clamps the point into a rectangle, edges included.
    CPoint& clampInto(const CRect& r);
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
    CPoint getTopLeft() const { return {left, top}; }
    CPoint getTopRight() const { return {right, top}; }
    CPoint getBottomLeft() const { return {left, bottom}; }
    CPoint getBottomRight() const { return {right, bottom}; }
    CPoint getCenter() const { return {left + (right - left) * 0.5, top + (bottom - top) * 0.5}; }
    // Moves the top-left corner only; right and bottom stay.
    CRect& setTopLeft(const CPoint& p) {
        left = p.x;
        top = p.y;
        return *this;
    }
    CRect& setSize(const CPoint& size) {
        right = left + size.x;
        bottom = top + size.y;
        return *this;
    }
    CRect& offset(const CPoint& d) { return offset(d.x, d.y); }
    // Moves the rectangle so that its top-left corner is p, keeping its extent.
    CRect& moveTo(const CPoint& p) { return offset(p.x - left, p.y - top); }
    // Half-open: the right and bottom edges lie outside.
    bool pointInside(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Shifts the rectangle into bounds and returns the shift; the left and top edges win when
    // the rectangle is larger than the bounds.
    CPoint moveInside(const CRect& bounds) {
        double dx = 0.0;
        if (bounds.left > left)
            dx = bounds.left - left;
        else if (bounds.right < right)
            dx = bounds.right - right;
        double dy = 0.0;
        if (bounds.top > top)
            dy = bounds.top - top;
        else if (bounds.bottom < bottom)
            dy = bounds.bottom - bottom;
        offset(dx, dy);
        return {dx, dy};
    }
    // Moves each edge toward the target's by the fraction t; an edge within about 0.7 snaps
    // onto the target, so an easing always ends exactly.
    CRect& easeTo(const CRect& target, float t) {
        const auto ease = [t](double& edge, double goal) {
            const double d = goal - edge;
            edge = d * d <= 0.5 ? goal : edge + d * double(t);
        };
        ease(left, target.left);
        ease(top, target.top);
        ease(right, target.right);
        ease(bottom, target.bottom);
        return *this;
    }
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

inline CPoint& CPoint::clampInto(const CRect& r) {
    x = std::min(r.right, std::max(r.left, x));
    y = std::min(r.bottom, std::max(r.top, y));
    return *this;
}

} // namespace Tovik
