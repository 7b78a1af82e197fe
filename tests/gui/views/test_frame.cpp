// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/views/frame.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CProbeView;
using testing_support::EventLog;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Runs a CFrame on an offscreen window and checks how it collects areas to redraw, draws them, and
// hands mouse and keys to its views. The fixture builds one 200 by 100 frame per test; probe views
// added to it write what they receive into one shared log, so tests compare exact entries such as
// "v:down@5,5/2", which holds the view's name, the event, the point and the buttons. Drawing tests
// mostly draw once first to settle the frame, then count further draws. The last test builds its
// own frame to check what borrowers read after it has ended.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
        // Read straight after the frame is made, so that the window belongs to this frame.
        window = CHeadlessScope::lastWindow();
    }
    // Members are destroyed after this body has run, so the log and the headless scope still exist
    // while the frame and its probes go.
    ~FrameTest() override { testing_support::closeFrame(frame); }

    // The frame takes over the new probe's reference, so the returned pointer is borrowed and
    // tests must not release it. The name becomes the prefix of the probe's log entries, and the
    // log pointer ties the probe to this fixture's lifetime.
    CProbeView* addProbe(const CRect& r, const char* name, int result = 1) {
        auto* probe = new CProbeView(r, name, &log, result);
        frame->addView(probe);
        return probe;
    }
    // Goes through the frame's own key entry point, so routing to focus and children is part of
    // what is tested. The tests expect 1 when a key was taken and -1 when it was not.
    int key(uint8_t virt, uint8_t modifier = 0) {
        CKeyCode k;
        k.virt = virt;
        k.modifier = modifier;
        return frame->onKeyDown(k);
    }

    // Declared first so that it is set up before the frame is made in the constructor body, and
    // torn down after the other members.
    CHeadlessScope headless;
    EventLog log;
    CFrame* frame;
    testing_support::COffscreenPlatformFrame* window;
};

// Left with Control arrives as the middle button alone: Shift and the double-click flag are
// dropped along with Control. Left with Shift, and right with Control, pass through unchanged.
TEST_F(FrameTest, ControlWithLeftBecomesTheResetButtonExactly) {
    addProbe(CRect(0, 0, 50, 50), "v");
    const int cases[][2] = {
        {kLButton | kControl, kMButton},
        {kLButton | kControl | kShift | kDoubleClick, kMButton},
        {kLButton | kShift, kLButton | kShift},
        {kRButton | kControl, kRButton | kControl},
    };
    for (const auto& c : cases) {
        // Each case must leave exactly one entry, so the previous press is cleared first.
        log.clear();
        press(frame, CPoint(5, 5), c[0]);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "v:down@5,5/" + std::to_string(c[1]));
    }
}

TEST_F(FrameTest, DirtyRectanglesSkipDuplicatesAndContainedAreas) {
    auto* big = addProbe(CRect(0, 0, 50, 50), "big");
    auto* small = addProbe(CRect(10, 10, 20, 20), "small");
    // Settles the frame, so that the count below holds just the areas marked from here on.
    frame->draw(nullptr);
    big->setDirty(true);
    big->setDirty(true);
    // Marked after the larger view on purpose: its area, 10 to 20 on both axes, lies within the 0
    // to 50 already listed, so nothing is added.
    small->setDirty(true);
    EXPECT_EQ(frame->getDirtyRectCount(), 1);
    const int before = small->draws;
    frame->draw(nullptr);
    EXPECT_EQ(frame->getDirtyRectCount(), 0);
    // The small view is still repainted, since it lies in the one listed area, and once rather
    // than once per mark.
    EXPECT_EQ(small->draws, before + 1);
}

TEST_F(FrameTest, MoreThanSixtyFourDirtyAreasRedrawTheWholeFrameOnce) {
    std::vector<CProbeView*> probes;
    // Each area is 2 wide with a gap of 1, so none touches or contains another and each needs its
    // own entry. The last runs from 192 to 194 and still fits in the 200 wide frame.
    for (int i = 0; i < 65; ++i)
        probes.push_back(addProbe(CRect(i * 3, 0, i * 3 + 2, 2), "p"));
    frame->draw(nullptr);
    for (int i = 0; i < 64; ++i)
        probes[size_t(i)]->setDirty(true);
    // 64 entries exactly fill the list, and the frame as a whole is not dirty yet.
    EXPECT_FALSE(frame->isDirty());
    // The 65th area finds the list full: it marks the whole frame dirty instead, and the count
    // stays at 64.
    probes[64]->setDirty(true);
    EXPECT_TRUE(frame->isDirty());
    EXPECT_EQ(frame->getDirtyRectCount(), 64);
    window->invalidated.clear();
    frame->draw(nullptr);
    EXPECT_FALSE(frame->isDirty());
    EXPECT_EQ(frame->getDirtyRectCount(), 0);
    // One draw from settling and one from the full redraw; the 64 listed areas do not add passes
    // of their own.
    for (CProbeView* p : probes)
        EXPECT_EQ(p->draws, 2);
    ASSERT_EQ(window->invalidated.size(), 1u);
    EXPECT_EQ(window->invalidated[0], CRect(0, 0, 200, 100));
}

// Areas marked dirty from two threads at once while the frame draws: the list never takes more
// than it holds, an overflow redraws the whole frame, and nothing is torn (ThreadSanitizer, the
// tsan preset, reports a race on the list).
TEST_F(FrameTest, DirtyAreasAddedFromTwoThreadsWhileItDrawsStayWithinTheList) {
    constexpr int kAreas = 4000;
    // Counts the threads still marking. Each lowers it after its last area, which lets the drawing
    // loop below run for as long as areas can arrive.
    std::atomic<int> running{2};
    auto mark = [&](int row) {
        // Left edges run from 0 to 189 and widths from 1 to 7, so the right edge stays at or below
        // 196. For i = 200 the area runs from 10 to 15. The varying widths and the separate rows
        // keep many areas from being dropped as duplicates.
        for (int i = 0; i < kAreas; ++i)
            frame->addDirtyRect(CRect(i % 190, row, i % 190 + 1 + i % 7, row + 1));
        running.fetch_sub(1);
    };
    std::thread first(mark, 10);
    std::thread second(mark, 50);
    while (running.load() > 0) {
        EXPECT_LE(frame->getDirtyRectCount(), 64);
        frame->draw(nullptr);
    }
    first.join();
    second.join();
    // Areas marked after the loop's last draw may still be waiting here, so the list need not be
    // empty until the next draw.
    EXPECT_LE(frame->getDirtyRectCount(), 64);
    frame->draw(nullptr);
    EXPECT_EQ(frame->getDirtyRectCount(), 0);
    EXPECT_FALSE(frame->isDirty());
}

TEST_F(FrameTest, OnlyTheDirtyRegionIsRepainted) {
    auto* left = addProbe(CRect(0, 0, 100, 100), "left");
    auto* right = addProbe(CRect(100, 0, 200, 100), "right");
    frame->draw(nullptr);
    // Both colours change but one view is marked dirty. If the left half were painted too, it
    // would turn green; it must keep the red of the first draw.
    left->colour = CColor{0, 255, 0, 255};
    right->colour = CColor{0, 255, 0, 255};
    right->setDirty(true);
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::framePixel(*frame, 50, 50), (testing_support::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(testing_support::framePixel(*frame, 150, 50), (testing_support::Rgba{0, 255, 0, 255}));
    // Counts pixels that are not green over the whole right half, so a partly painted area fails
    // as well.
    EXPECT_EQ(testing_support::countDiffering(*frame, 100, 0, 200, 100, {0, 255, 0, 255}), 0);
}

TEST_F(FrameTest, AnIdleThatChangedNothingDrawsNothingAndOneDirtyViewSendsOnlyItsArea) {
    auto* left = addProbe(CRect(0, 0, 100, 100), "left");
    auto* right = addProbe(CRect(100, 0, 200, 100), "right");
    // The first idle does the initial draw; counts and window records are cleared after it so that
    // the five idles below start from zero.
    frame->idle();
    frame->resetDrawCounts();
    window->invalidated.clear();
    for (int i = 0; i < 5; ++i)
        frame->idle();
    EXPECT_EQ(frame->getDrawCounts().passes, 0);
    // One draw each, both from the first idle.
    EXPECT_EQ(left->draws + right->draws, 2);
    EXPECT_TRUE(window->invalidated.empty());

    right->setDirty(true);
    frame->idle();
    EXPECT_EQ(frame->getDrawCounts().areas, 1);
    // The right view covers 100 by 100, so 10000 pixels, half of the frame.
    EXPECT_EQ(frame->getDrawCounts().pixels, 100.0 * 100.0);
    // The screen gets the drawn area only, not the whole window.
    ASSERT_EQ(window->invalidated.size(), 1u);
    EXPECT_EQ(window->invalidated[0], CRect(100, 0, 200, 100));
    EXPECT_EQ(left->draws, 1);
}

TEST_F(FrameTest, AViewOutOfSightLeavesNoAreaToDraw) {
    // Scrolled out of its container, a view's visible part is empty.
    auto* container = new CViewContainer(CRect(0, 0, 50, 50), frame, nullptr);
    frame->addView(container);
    auto* outside = new CProbeView(CRect(80, 0, 120, 20), "outside", &log);
    container->addView(outside);
    frame->draw(nullptr);
    // The view starts at x = 80 in a container 50 wide, so the overlap is empty and marking it
    // must add no entry to the list.
    outside->setDirty(true);
    EXPECT_EQ(frame->getDirtyRectCount(), 0);
}

TEST_F(FrameTest, AHiddenWindowDrawsNothingAndDrawsWhatWaitedOnceShownAgain) {
    auto* probe = addProbe(CRect(10, 10, 40, 40), "p");
    frame->idle();
    const int before = probe->draws;
    window->shown = false;
    EXPECT_FALSE(frame->isWindowShown());
    probe->setDirty(true);
    // Cleared after the marking, so the pixel count at the end covers just the draw that follows
    // the window's return.
    frame->resetDrawCounts();
    for (int i = 0; i < 3; ++i)
        frame->idle();
    EXPECT_EQ(frame->getDrawCounts().passes, 0);
    EXPECT_EQ(probe->draws, before);
    // The area is kept while the window is hidden; dropping it would leave the old picture on
    // screen once it is shown again.
    EXPECT_EQ(frame->getDirtyRectCount(), 1);

    window->shown = true;
    frame->idle();
    EXPECT_EQ(probe->draws, before + 1);
    // The three idles while hidden add nothing up: the probe's 30 by 30 area is drawn once, 900
    // pixels.
    EXPECT_EQ(frame->getDrawCounts().pixels, 30.0 * 30.0);
}

TEST_F(FrameTest, ModalViewTakesEveryClickAndRefusesASecond) {
    addProbe(CRect(0, 0, 200, 100), "back");
    auto* modal = new CProbeView(CRect(50, 20, 100, 60), "modal", &log);
    ASSERT_TRUE(frame->setModalView(modal));
    // Refused below, so the frame takes no reference and the test must release this view itself.
    auto* other = new CProbeView(CRect(0, 0, 1, 1), "other", &log);
    EXPECT_FALSE(frame->setModalView(other));
    // The click lies outside the modal view but over "back". It is reported as not handled, and
    // the view behind hears nothing.
    EXPECT_EQ(press(frame, CPoint(10, 10), kLButton), kMouseEventNotHandled);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(press(frame, CPoint(60, 30), kLButton), kMouseEventHandled);
    EXPECT_EQ(log, (EventLog{"modal:down@60,30/2"}));
    EXPECT_TRUE(frame->setModalView(nullptr));
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_FALSE(modal->isAttached());
    // Unlike a view passed to addView, a modal view stays owned by its creator: the frame has
    // given back its own reference, and the one left is released below.
    EXPECT_EQ(modal->getNbReference(), 1);
    modal->release();
    other->release();
}

TEST_F(FrameTest, ClickOutsideTheFocusViewTakesFocusFirst) {
    auto* focused = addProbe(CRect(0, 0, 20, 20), "focused");
    addProbe(CRect(100, 0, 150, 50), "other");
    focused->setWantsFocus(true);
    frame->setFocusView(focused);
    // The new view has not asked for focus, so the click takes focus away and leaves none. The
    // focused view hears of it before the press is delivered, which lets it finish its work first.
    press(frame, CPoint(120, 10), kLButton);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(log, (EventLog{"focused:loseFocus", "other:down@120,10/2"}));
}

TEST_F(FrameTest, ReleaseOutsideSendsExitBeforeUp) {
    addProbe(CRect(0, 0, 20, 20), "v");
    press(frame, CPoint(5, 5), kLButton);
    CPoint out(80, 80);
    // The view that took the press still gets the release, although the point lies outside it, and
    // it hears that the pointer left before the button goes up.
    release(frame, out, 0);
    EXPECT_EQ(log, (EventLog{"v:down@5,5/2", "v:exited@80,80/0", "v:up@80,80/0"}));
}

TEST_F(FrameTest, KeysGoToFocusThenModalThenChildren) {
    auto* a = addProbe(CRect(0, 0, 10, 10), "a");
    auto* b = addProbe(CRect(20, 0, 30, 10), "b");
    a->keyResult = 1;
    EXPECT_EQ(key(VKEY_LEFT), 1);
    // Without a focus view, children are asked from the last added to the first: b declines, then
    // a takes the key. The numbers are the key codes.
    EXPECT_EQ(log, (EventLog{"b:key11", "a:key11"}));
    log.clear();
    b->setWantsFocus(true);
    frame->setFocusView(b);
    EXPECT_EQ(key(VKEY_UP), 1);
    // b is asked first as the focus view and, having declined, again in its turn among the
    // children, which is why it appears twice.
    EXPECT_EQ(log, (EventLog{"b:key12", "b:key12", "a:key12"}));
}

TEST_F(FrameTest, TabMovesFocusAndClearsItWhenNoneWantsIt) {
    // With no view to focus, Tab is reported as not handled and the focus stays empty.
    EXPECT_EQ(key(VKEY_TAB), -1);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    auto* a = addProbe(CRect(0, 0, 10, 10), "a");
    addProbe(CRect(20, 0, 30, 10), "none");
    auto* c = addProbe(CRect(40, 0, 50, 10), "c");
    a->setWantsFocus(true);
    c->setWantsFocus(true);
    // Tab follows the order in which views were added and skips the middle one, which does not
    // want focus: a, then c, then back to a with Shift.
    EXPECT_EQ(key(VKEY_TAB), 1);
    EXPECT_EQ(frame->getFocusView(), a);
    EXPECT_EQ(key(VKEY_TAB), 1);
    EXPECT_EQ(frame->getFocusView(), c);
    EXPECT_EQ(key(VKEY_TAB, kModifierShift), 1);
    EXPECT_EQ(frame->getFocusView(), a);
    // No view before a wants focus, so going back clears it and returns -1 instead of wrapping
    // round to c.
    EXPECT_EQ(key(VKEY_TAB, kModifierShift), -1);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(FrameTest, RemovedViewsAreForgottenAsFocusAndMouseOver) {
    auto* a = addProbe(CRect(0, 0, 10, 10), "a");
    a->setWantsFocus(true);
    frame->setFocusView(a);
    move(frame, CPoint(5, 5), 0);
    EXPECT_EQ(frame->getMouseOverView(), a);
    // The frame held this view both as focus and as mouse-over. Both must be dropped on removal,
    // or later keys and moves would go to a view no longer in the tree.
    frame->removeView(a);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
}

TEST_F(FrameTest, WindowlessFrameAnswersNeutrally) {
    CHeadlessScope::lastWindow();
    // Cleared after the fixture has made its own frame, so that one keeps its window and the next
    // one gets none.
    CFrame::setPlatformFrameFactory(nullptr);
    auto* bare = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
    CRect r;
    double x = 5, y = 5;
    EXPECT_FALSE(bare->getSize(r));
    EXPECT_FALSE(bare->getPosition(x, y));
    // The call fails but still overwrites the 5 passed in, so callers read 0 rather than their old
    // value.
    EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(bare->setSize(20, 20));
    EXPECT_FLOAT_EQ(bare->getHostValue(), -1.0f);
    EXPECT_EQ(bare->getEditor(), nullptr);
    testing_support::closeFrame(bare);
}

TEST_F(FrameTest, SetSizeResizesTheWindowAndRedrawsEverything) {
    // Settles the frame, so that the dirty state checked at the end comes from the resize.
    frame->draw(nullptr);
    EXPECT_TRUE(frame->setSize(300, 150));
    CRect r;
    ASSERT_TRUE(frame->getSize(r));
    EXPECT_EQ(r, CRect(0, 0, 300, 150));
    // The window grows to 300 by 150 while the frame's own view size stays at 200 by 100: the two
    // are separate values.
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 200, 100));
    EXPECT_TRUE(frame->isDirty());
}

} // namespace

// A frame's owner alone ends it: views and holders outside its tree borrow it, and read null once it
// has gone, however many there are and however they were copied.
TEST(FrameLinks, BorrowersKeepNoFrameAliveAndReadNullOnceItHasGone) {
    CHeadlessScope headless;
    auto* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
    auto* inTree = new CView(CRect(0, 0, 10, 10));
    frame->addView(inTree);
    // Made once and kept outside any window, as an editor's pop-up menu is.
    auto* outside = new CView(CRect());
    outside->setFrame(frame);
    // Links made in three ways, from the frame, by copying and by assignment, must each be cleared
    // when the frame ends, not just the first.
    CFrameLink holder(frame);
    CFrameLink copied = holder;
    CFrameLink assigned;
    assigned = copied;
    CFrameLink givenBack(frame);
    // Detached while the frame is still alive, so the frame's end must cope with a link that has
    // already left.
    givenBack.reset(nullptr);
    EXPECT_EQ(inTree->getFrame(), frame);
    EXPECT_EQ(outside->getFrame(), frame);
    EXPECT_EQ(testing_support::COffscreenPlatformFrame::alive(), 1);
    // Gives up the one reference of the owner. Had a borrower taken one, the window would still be
    // counted as alive below. The view in the tree goes with the frame and is not touched
    // afterwards.
    frame->release();
    EXPECT_EQ(testing_support::COffscreenPlatformFrame::alive(), 0) << "a borrower kept the frame";
    EXPECT_EQ(outside->getFrame(), nullptr);
    EXPECT_EQ(holder.get(), nullptr);
    EXPECT_EQ(copied.get(), nullptr);
    EXPECT_EQ(assigned.get(), nullptr);
    // A view that outlived its window still works without it.
    outside->setDirty(true);
    outside->release();
}
