// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/bitmap.h"
#include "gui/drawing/draw_context.h"
#include "gui/views/frame.h"
#include "gui/views/view_container.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CProbeControl;
using testing_support::CProbeView;
using testing_support::EventLog;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// A headless frame with a container at (100, 50) holding probes.
class ContainerTest : public ::testing::Test {
protected:
    // The frame's origin is (0, 0), so a frame point turns into a container point by subtracting
    // (100, 50): (120, 60) becomes (20, 10). The fixture keeps the container only as a raw
    // pointer, because closing the frame ends its use.
    ContainerTest() {
        frame = new CFrame(CRect(0, 0, 400, 300), nullptr, nullptr);
        container = new CViewContainer(CRect(100, 50, 300, 250), frame);
        frame->addView(container);
    }
    // Closing happens in the destructor body, before the members are destroyed, so the log the
    // probes write to and the headless scope still exist while the views go away.
    ~ContainerTest() override { testing_support::closeFrame(frame); }

    // Later probes lie on top of earlier ones. The result is what the probe answers to a press,
    // which decides whether the search goes on to the views beneath it. The returned pointer is
    // for inspection and is not the caller's to release.
    CProbeView* addProbe(const CRect& r, const char* name, int result = 1) {
        auto* probe = new CProbeView(r, name, &log, result);
        container->addView(probe);
        return probe;
    }

    // Being the first member, the scope is in force before the constructor body creates the frame,
    // and it ends after the log is destroyed. Keep it first.
    testing_support::CHeadlessScope headless;
    EventLog log;
    CFrame* frame;
    CViewContainer* container;
};

TEST_F(ContainerTest, ClickGoesToTopmostAndFallsThroughWhenNotHandled) {
    auto* below = addProbe(CRect(0, 0, 50, 50), "below");
    auto* above = addProbe(CRect(10, 0, 60, 50), "above", kMouseEventNotHandled);
    // Both probes cover (20, 10). The one added last is asked first, and its refusal passes the
    // same press on to the one below.
    EXPECT_EQ(press(frame, CPoint(120, 60)), kMouseEventHandled);
    EXPECT_EQ(log, (EventLog{"above:down@20,10/2", "below:down@20,10/2"}));
    EXPECT_EQ(container->getMouseDownView(), below);
    log.clear();
    // The point (25, 11) also lies inside "above", yet only "below" hears of the release, because
    // it took the press and became the mouse-down view.
    release(frame, CPoint(125, 61), kLButton);
    EXPECT_EQ(log, (EventLog{"below:up@25,11/2"}));
    (void)above;
}

TEST_F(ContainerTest, HandledWithoutTrackingStopsTheSearchAndGetsNoRelease) {
    addProbe(CRect(0, 0, 50, 50), "below");
    addProbe(CRect(0, 0, 50, 50), "above", kMouseEventHandledNoTracking);
    // The top probe ends the search but does not become the receiver of later events, so the
    // release below reaches neither probe.
    EXPECT_EQ(press(frame, CPoint(110, 60)), kMouseEventHandledNoTracking);
    release(frame, CPoint(110, 60), kLButton);
    EXPECT_EQ(log, (EventLog{"above:down@10,10/2"}));
}

TEST_F(ContainerTest, ClickMissingEveryChildIsNotHandled) {
    addProbe(CRect(0, 0, 10, 10), "a");
    // This point is (150, 150) in the container and misses the probe; the next one misses the
    // container itself.
    EXPECT_EQ(press(frame, CPoint(250, 200)), kMouseEventNotHandled);
    EXPECT_EQ(press(frame, CPoint(10, 10)), kMouseEventNotHandled);
    EXPECT_TRUE(log.empty());
}

TEST_F(ContainerTest, InactiveHiddenAndDisabledChildrenAreSkipped) {
    // All four share one rectangle, and the three on top are each shut out by a different flag.
    // The press must pass through all of them to reach the first one added.
    addProbe(CRect(0, 0, 50, 50), "bottom");
    addProbe(CRect(0, 0, 50, 50), "inactive")->setActive(false);
    addProbe(CRect(0, 0, 50, 50), "hidden")->setVisible(false);
    addProbe(CRect(0, 0, 50, 50), "disabled")->setMouseEnabled(false);
    press(frame, CPoint(110, 60));
    EXPECT_EQ(log, (EventLog{"bottom:down@10,10/2"}));
}

TEST_F(ContainerTest, ModifierClickOnControlGoesToItsListenerFirst) {
    testing_support::CRecordingListener listener;
    listener.takeModifierClicks = true;
    container->addView(new CProbeControl(CRect(0, 0, 50, 50), &listener, 7, &log));
    // The listener is asked before the control and takes the click, so the control logs nothing.
    // It receives the control's tag, 7, and the full button word: 18 is kLButton, logged elsewhere
    // as 2, combined with kShift.
    EXPECT_EQ(press(frame, CPoint(110, 60), kLButton | kShift), kMouseEventHandled);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"modifier:7:18"}));
    EXPECT_TRUE(log.empty());
    listener.takeModifierClicks = false;
    // Once the listener declines, the same press goes on to the control as an ordinary mouse-down
    // with the modifier still in it.
    press(frame, CPoint(110, 60), kLButton | kShift);
    EXPECT_EQ(log, (EventLog{"control:down/18"}));
}

TEST_F(ContainerTest, RemovingAStrangerChangesNothing) {
    addProbe(CRect(0, 0, 10, 10), "a");
    CView stranger(CRect(0, 0, 1, 1));
    // Both an unknown view and a null pointer are answered with false, and the child count stays
    // at 1.
    EXPECT_FALSE(container->removeView(&stranger, false));
    EXPECT_FALSE(container->removeView(nullptr, false));
    EXPECT_EQ(container->getNbViews(), 1);
}

TEST_F(ContainerTest, WheelTakerReceivesTheNextMoveFirst) {
    addProbe(CRect(0, 0, 50, 50), "under");
    auto* wheel = addProbe(CRect(0, 0, 50, 50), "wheel");
    wheel->takesWheel = true;
    wheel->movedResult = 1;
    // Taking the wheel makes the probe the mouse-down view, just as taking a press does.
    EXPECT_TRUE(container->onWheel(CPoint(110, 60), 1.0f, 0));
    EXPECT_EQ(container->getMouseDownView(), wheel);
    log.clear();
    // This is (190, 190) in the container, far outside the probe's 50 by 50 area. The probe still
    // gets the move first, because the mouse-down view is served before any hit test.
    CPoint far(290, 240);
    EXPECT_EQ(move(container, far, 0), 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "wheel:moved@190,190/0");
}

TEST_F(ContainerTest, MouseOverTracksEnterAndExit) {
    addProbe(CRect(0, 0, 50, 50), "a");
    addProbe(CRect(60, 0, 110, 50), "b");
    CPoint p(110, 60);
    move(frame, p, 0);
    p = CPoint(170, 60);
    move(frame, p, 0);
    // On the way from a to b, the new view gets its move first, then a is exited and b entered.
    // The exit carries the new point, not the last one inside a. Points are relative to the
    // container and not to the probe: b starts at x = 60 and is still told 70.
    EXPECT_EQ(log, (EventLog{"a:moved@10,10/0", "a:entered@10,10/0", "b:moved@70,10/0", "a:exited@70,10/0",
                             "b:entered@70,10/0"}));
}

TEST_F(ContainerTest, AnyContainerAnswersTheContainerCheck) {
    // A container with no frame, parent or children gives the answer too. Messages are told apart
    // by address, so callers must pass the constant itself.
    CViewContainer empty(CRect(), nullptr);
    EXPECT_EQ(empty.notify(nullptr, kMsgCheckIfViewContainer), 1);
    // A copy of the text is a different message.
    static const char copy[] = "kMsgCheckIfViewContainer";
    EXPECT_EQ(empty.notify(nullptr, copy), 0);
}

TEST_F(ContainerTest, AddBeforeIntoAttachedContainerAttachesAndMarksDirty) {
    auto* last = addProbe(CRect(0, 0, 10, 10), "last");
    // Drawing first uses up the dirty areas left by the setup, so that the count below sees only
    // what adding the next view causes.
    frame->draw(nullptr);
    auto* first = new CProbeView(CRect(20, 20, 30, 30), "first", &log);
    // The second argument names the child to insert in front of, which puts the new view at index
    // 0 and moves "last" up by one.
    ASSERT_TRUE(container->addView(first, last));
    EXPECT_EQ(container->getView(0), first);
    EXPECT_TRUE(first->isAttached());
    EXPECT_EQ(first->getFrame(), frame);
    ASSERT_EQ(frame->getDirtyRectCount(), 1);
    // Dirty areas are held in frame coordinates: (20, 20, 30, 30) shifted by (100, 50).
    EXPECT_EQ(frame->getDirtyRect(0), CRect(120, 70, 130, 80));
    // A view that is already a child is refused and not listed twice.
    EXPECT_FALSE(container->addView(first));
}

TEST_F(ContainerTest, DrawingClipsChildrenAndPaintsInInsertionOrder) {
    container->setBackgroundColor(CColor{0, 255, 0, 255});
    auto* a = addProbe(CRect(0, 0, 40, 40), "a");
    // In the container this view reaches x = 260, or 360 in the frame, but the container ends at
    // 300. Its rows are 70 to 110 in the frame, the band checked for stray pixels below.
    auto* b = addProbe(CRect(20, 20, 260, 60), "b");
    b->colour = CColor{0, 0, 255, 255};
    (void)a;
    frame->draw(nullptr);
    // The three samples are (5, 5), (25, 25) and (50, 150) in the container: a alone, the overlap
    // where the later b covers a, and bare background.
    EXPECT_EQ(testing_support::framePixel(*frame, 105, 55), (testing_support::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(testing_support::framePixel(*frame, 125, 75), (testing_support::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(testing_support::framePixel(*frame, 150, 200).g, 255);
    // The wide child is cut at the container's right edge.
    EXPECT_EQ(testing_support::countDiffering(*frame, 300, 70, 400, 110, {0, 0, 0, 0}), 0);
    testing_support::dumpFramePng(*frame, "container_draw");
}

// A framed panel's picture wider than its container: asked to, the container shows the picture's
// right end (its right border) at its own right edge, the rest from the left, and says so.
TEST_F(ContainerTest, APictureWiderThanTheContainerShowsItsRightEndAtTheRightEdgeWhenAsked) {
    // 300 wide: red, with a blue border in its last 10 columns.
    auto* picture = new CBitmap;
    picture->setSize(300, 200);
    CDrawContext* c = picture->getDrawContext();
    c->setFillColor(CColor{255, 0, 0, 255});
    c->drawRect(CRect(0, 0, 290, 200), 1);
    c->setFillColor(CColor{0, 0, 255, 255});
    c->drawRect(CRect(290, 0, 300, 200), 1);
    container->setBackground(picture);
    // The container holds its own reference after setBackground(), so the test can give up its one
    // while the picture is still drawn later.
    picture->release();
    const testing_support::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    frame->draw(nullptr);
    // By default the 200 pixel wide container shows picture columns 0 to 199, all red; the blue
    // border from column 290 on never appears, and the shown width is still reported as the
    // picture's 300.
    EXPECT_EQ(testing_support::countDiffering(*frame, 100, 50, 300, 250, red), 0) << "cut where the container ends";
    EXPECT_EQ(container->getShownBackgroundWidth(), 300);

    // Now picture columns 290 to 299 land at frame x 290 to 299, and columns 0 to 189 fill the
    // rest from x = 100. The reported width drops to the container's 200.
    container->setBackgroundRightEnd(10);
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::countDiffering(*frame, 100, 50, 290, 250, red), 0);
    EXPECT_EQ(testing_support::countDiffering(*frame, 290, 50, 300, 250, blue), 0);
    EXPECT_EQ(container->getShownBackgroundWidth(), 200);
    // A picture no wider than the container is shown as it is.
    container->setViewSize(CRect(100, 50, 400, 250));
    EXPECT_EQ(container->getShownBackgroundWidth(), 300);
}

TEST_F(ContainerTest, FocusStepsThroughNestedContainers) {
    // The nested container is added before probe a, so its child b comes first in the focus order,
    // although a was created earlier than b.
    auto* inner = new CViewContainer(CRect(0, 100, 200, 200), frame);
    container->addView(inner);
    auto* a = addProbe(CRect(0, 0, 10, 10), "a");
    auto* b = new CProbeView(CRect(0, 0, 10, 10), "b", &log);
    inner->addView(b);
    // Views do not want focus by default, so both probes must ask for it or the walk would pass
    // them by.
    a->setWantsFocus(true);
    b->setWantsFocus(true);
    EXPECT_TRUE(frame->advanceNextFocusView(nullptr));
    EXPECT_EQ(frame->getFocusView(), b);
    EXPECT_TRUE(frame->advanceNextFocusView(nullptr));
    EXPECT_EQ(frame->getFocusView(), a);
    // Stepping past the last view does not wrap around: it answers false and leaves nothing
    // focused.
    EXPECT_FALSE(frame->advanceNextFocusView(nullptr));
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(ContainerTest, CoordinatesConvertThroughNesting) {
    auto* inner = new CViewContainer(CRect(10, 20, 100, 100), frame);
    container->addView(inner);
    auto* probe = new CProbeView(CRect(0, 0, 5, 5), "p", &log);
    inner->addView(probe);
    CPoint p(150, 100);
    probe->frameToLocal(p);
    // Every container origin on the way is subtracted: 150 - 100 - 10 = 40 and 100 - 50 - 20 = 30.
    // The way back adds the same offsets.
    EXPECT_EQ(p, CPoint(40, 30));
    probe->localToFrame(p);
    EXPECT_EQ(p, CPoint(150, 100));
    // (112, 72) is (2, 2) inside the inner container, within the 5 by 5 probe. With true, the
    // search goes down into nested containers and doesn't stop at the outer one.
    EXPECT_EQ(frame->getViewAt(CPoint(112, 72), true), probe);
    EXPECT_EQ(frame->getContainerAt(CPoint(112, 72), true), inner);
}

} // namespace
