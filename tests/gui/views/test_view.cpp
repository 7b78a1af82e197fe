// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/view.h"
#include "gui/views/view_container.h"
#include "tests/support/gui/probe_view.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CProbeView;
using testing_support::EventLog;

namespace {

// Drives a plain CView, a CProbeView and small container trees through their public calls and
// checks answers and state. Each test builds its own views, so the tests can run in any order.
// Views on the stack are used directly, while those made with new are given up through release().
TEST(ViewTest, NewViewDefaults) {
    CView view(CRect(0, 0, 10, 10));
    EXPECT_FALSE(view.isDirty());
    EXPECT_TRUE(view.getMouseEnabled());
    EXPECT_TRUE(view.getWheelEnabled());
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(view.getWantsFocus());
    EXPECT_FALSE(view.isAttached());
    EXPECT_EQ(view.getNbReference(), 1);
    EXPECT_FLOAT_EQ(view.getSampleRate(), 44100.0f);
    EXPECT_EQ(view.getEditor(), nullptr);
}

TEST(ViewTest, HitTestIncludesAllEdgesOfTheMouseableArea) {
    CView view(CRect(0, 0, 10, 10));
    EXPECT_TRUE(view.hitTest(CPoint(10, 10)));
    EXPECT_TRUE(view.hitTest(CPoint(0, 0)));
    EXPECT_FALSE(view.hitTest(CPoint(10.5, 0)));
    // Only the view size moves here. (5, 5) still hits and (120, 120) misses, so the mouseable
    // area stays at the constructor's rectangle and hit testing ignores the view size.
    view.setViewSize(CRect(100, 100, 150, 150));
    EXPECT_TRUE(view.hitTest(CPoint(5, 5)));
    EXPECT_FALSE(view.hitTest(CPoint(120, 120)));
}

TEST(ViewTest, WheelAxisZeroReversesTheDistance) {
    EventLog log;
    CProbeView view(CRect(0, 0, 10, 10), "v", &log);
    // The log entry holds the distance that arrived: 2.0 on axis 0 comes through as -2, while 3.0
    // on axis 1 keeps its sign.
    view.onWheelAxis(CPoint(1, 1), 0, 2.0f, 0);
    view.onWheelAxis(CPoint(1, 1), 1, 3.0f, 0);
    EXPECT_EQ(log, (EventLog{"v:wheel-2@1,1/0", "v:wheel3@1,1/0"}));
}

TEST(ViewTest, VisibleInParentsNeedsOverlapWithEveryAncestor) {
    auto* outer = new CViewContainer(CRect(0, 0, 100, 100), nullptr);
    auto* inner = new CViewContainer(CRect(10, 10, 60, 60), nullptr);
    auto* inside = new CView(CRect(0, 0, 20, 20));
    // Inner is 50 by 50, so a child starting at 70 lies wholly beyond it, although its own visible
    // flag is set.
    auto* outside = new CView(CRect(70, 70, 80, 80));
    inner->addView(inside);
    inner->addView(outside);
    outer->addView(inner);
    inside->setParentView(inner);
    outside->setParentView(inner);
    inner->setParentView(outer);
    EXPECT_TRUE(inside->isVisibleInParents());
    EXPECT_FALSE(outside->isVisibleInParents());
    // Hiding the middle container is enough: the child's own flag and the outer container stay
    // unchanged.
    inner->setVisible(false);
    EXPECT_FALSE(inside->isVisibleInParents());
    outer->release();
}

TEST(ViewTest, AttributesReplaceInPlaceAndSurviveCopies) {
    CView view(CRect(0, 0, 1, 1));
    const int32_t id = makeAttributeId("row ");
    const uint8_t big[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int32_t small = 42;
    ASSERT_TRUE(view.setAttribute(id, sizeof(big), big));
    // The second write under the same id also replaces the length, so the read below reports 4
    // bytes and not the earlier 8.
    ASSERT_TRUE(view.setAttribute(id, sizeof(small), &small));
    int32_t out = 0;
    int32_t size = 0;
    ASSERT_TRUE(view.getAttribute(id, sizeof(out), &out, size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(out, 42);
    // Two bytes cannot take the 4-byte value, and the read is refused instead of cut short.
    uint8_t tooSmall[2];
    EXPECT_FALSE(view.getAttribute(id, sizeof(tooSmall), tooSmall, size));
    EXPECT_FALSE(view.getAttribute(makeAttributeId("col "), 4, &out, size));

    CView* copy = view.newCopy();
    // Writing to the original after the copy was made shows that the copy has its own storage, as
    // it still reads 42.
    view.setAttribute(id, sizeof(int32_t), &size);
    ASSERT_TRUE(copy->getAttribute(id, sizeof(out), &out, size));
    EXPECT_EQ(out, 42);
    copy->release();
}

TEST(ViewTest, AttachAndRemoveAreRefusedTwice) {
    CViewContainer parent(CRect(0, 0, 10, 10), nullptr);
    CView view(CRect(0, 0, 1, 1));
    // A view that was never attached refuses removal, and the parent link is set by attached() and
    // cleared again by removed().
    EXPECT_FALSE(view.removed(&parent));
    EXPECT_TRUE(view.attached(&parent));
    EXPECT_FALSE(view.attached(&parent));
    EXPECT_EQ(view.getParentView(), &parent);
    EXPECT_TRUE(view.removed(&parent));
    EXPECT_EQ(view.getParentView(), nullptr);
}

TEST(ViewTest, ClassNamesAnswerForTheirBases) {
    CView view{CRect()};
    CViewContainer container(CRect(), nullptr);
    // A type check succeeds for the class itself and its bases but not for a derived class, while
    // getClassName() gives the object's own class alone.
    EXPECT_TRUE(view.isTypeOf("CView"));
    EXPECT_FALSE(view.isTypeOf("CViewContainer"));
    EXPECT_TRUE(container.isTypeOf("CView"));
    EXPECT_TRUE(container.isTypeOf("CViewContainer"));
    EXPECT_FALSE(container.isTypeOf("CControl"));
    EXPECT_STREQ(container.getClassName(), "CViewContainer");
}

} // namespace
