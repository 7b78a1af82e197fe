// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/tovik_geometry.h"

#include <gtest/gtest.h>

using Tovik::CPoint;
using Tovik::CRect;

namespace {

// Checks the point and rectangle arithmetic that layout and hit testing rest on, with y growing
// downwards and each expected corner written out.
struct MoveInsideCase {
    CRect rect;
    CRect bounds;
    CPoint shift;
};

// The rectangle from -10 to 300 is wider than its bounds, so both sides cannot fit: it shifts by
// 10, its left edge lands on 0 and the right one stays outside.
TEST(GeometryTest, MoveInsideShiftsIntoBoundsWithLeftAndTopWinning) {
    const MoveInsideCase cases[] = {
        {{0, 0, 50, 50}, {10, 10, 100, 100}, {10, 10}}, {{90, 0, 140, 20}, {0, 0, 100, 100}, {-40, 0}},
        {{-10, 0, 300, 20}, {0, 0, 100, 100}, {10, 0}}, {{0, 90, 10, 130}, {0, 0, 100, 100}, {0, -30}},
        {{20, 20, 30, 30}, {0, 0, 100, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        CRect r = c.rect;
        const CPoint shift = r.moveInside(c.bounds);
        EXPECT_EQ(shift, c.shift);
        EXPECT_EQ(r, CRect(c.rect).offset(c.shift));
    }
}

TEST(GeometryTest, BoundOfDisjointRectanglesIsEmptyAtClampedCorner) {
    CRect r(0, 0, 10, 10);
    r.bound(CRect(20, 20, 30, 30));
    // The left edge becomes 20 and the right would be 10, so it is raised to 20, giving an empty
    // rectangle rather than an inverted one.
    EXPECT_EQ(r, CRect(20, 20, 20, 20));
    EXPECT_TRUE(r.isEmpty());
    CRect overlap(0, 0, 10, 10);
    overlap.bound(CRect(5, -5, 20, 8));
    EXPECT_EQ(overlap, CRect(5, 0, 10, 8));
}

TEST(GeometryTest, PointInsideIsHalfOpenAndClampIntoIncludesEdges) {
    const CRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.pointInside({0, 0}));
    EXPECT_TRUE(r.pointInside({9.99, 9.99}));
    EXPECT_FALSE(r.pointInside({10, 5}));
    EXPECT_FALSE(r.pointInside({5, 10}));
    CPoint p(-5, 50);
    // Clamping may return the bottom edge, y = 10, which pointInside rejects.
    EXPECT_EQ(p.clampInto(r), CPoint(0, 10));
}

TEST(GeometryTest, CornersSizeAndMoves) {
    CRect r(10, 20, 40, 60);
    EXPECT_EQ(r.getTopRight(), CPoint(40, 20));
    EXPECT_EQ(r.getBottomLeft(), CPoint(10, 60));
    EXPECT_EQ(r.getCenter(), CPoint(25, 40));
    r.moveTo({0, 0});
    EXPECT_EQ(r, CRect(0, 0, 30, 40));
    // Moves one corner and keeps the opposite one, so the size shrinks to 25 by 35; moveTo above
    // keeps the size.
    r.setTopLeft({5, 5});
    EXPECT_EQ(r, CRect(5, 5, 30, 40));
    r.setSize({10, 10});
    EXPECT_EQ(r, CRect(5, 5, 15, 15));
}

} // namespace
