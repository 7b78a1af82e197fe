// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/draw_context.h"
#include "gui/views/scroll_bar.h"
#include "gui/window/frame_input.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Plays both owner roles for a bar: the callback that receives positions and the drawer that
// receives rectangles. A bar reports positions here because add() passes this object as its
// callback; the paint lists stay empty until a test calls attachDrawer().
struct RecordingOwner : IScrollbarCallBack, IScrollbarDrawer {
    void onScrollPosition(CScrollBar*, float value) override { positions.push_back(value); }
    void paintBarBackground(CDrawContext*, const CRect& rect, int32_t, CScrollBar*) override {
        backgrounds.push_back(rect);
    }
    void paintBarHandle(CDrawContext*, const CRect& rect, int32_t, CScrollBar*) override { handles.push_back(rect); }
    std::vector<float> positions;
    std::vector<CRect> backgrounds;
    std::vector<CRect> handles;
};

class ScrollBarTest : public ::testing::Test {
protected:
    // The editor opens without a parent window, and its frame can be fetched once it is open.
    ScrollBarTest() {
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    // Closing has to happen in the destructor body. The owner is declared after the editor and so
    // is destroyed before it, while bars in the frame still point to the owner.
    ~ScrollBarTest() override { editor.close(); }

    // A bar 100 long (track 4..104 inset to 6..102 for a horizontal bar at x = 4) over content of
    // the given length, as every owner sets it up.
    CScrollBar* add(int32_t orientation, double content) {
        // The content length serves as both width and height, so one number fits either
        // orientation. Zero skips setContentSize() and leaves the bar as it was created.
        CScrollBar::CInfo info;
        info.size = orientation == CScrollBar::kHorizontal ? CRect(4, 10, 104, 30) : CRect(4, 10, 24, 110);
        info.orientation = orientation;
        info.callback = &owner;
        info.create();
        frame->addView(info.view);
        auto* bar = static_cast<CScrollBar*>(info.view);
        if (content > 0) {
            bar->setContentSize(CRect(0, 0, content, content));
        }
        // Forgets whatever the setup reported, so a test counts the positions caused by its own
        // steps.
        owner.positions.clear();
        return bar;
    }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 200};
    CFrame* frame = nullptr;
    RecordingOwner owner;
};

// The handle is the visible share of the bar's full length of 100, not of the 96-long track:
// content 400 gives 100 * 100 / 400 = 25. The wheel step is a quarter of the visible fraction:
// 0.25 / 4 = 0.0625. Content that fits, including the exact fit of 100, gives no handle and a zero
// step.
TEST_F(ScrollBarTest, HandleLengthAndWheelStepFollowTheVisibleFraction) {
    const struct {
        double content;
        double handle;
        float wheel;
    } cases[] = {{0, 0, 0.0f}, {400, 25, 0.0625f}, {100, 0, 0.0f}, {50, 0, 0.0f}, {200, 50, 0.125f}};
    for (int32_t orientation : {CScrollBar::kHorizontal, CScrollBar::kVertical}) {
        for (const auto& c : cases) {
            CScrollBar* bar = add(orientation, c.content);
            EXPECT_DOUBLE_EQ(bar->getHandleLength(), c.handle) << c.content;
            EXPECT_FLOAT_EQ(bar->getWheelInc(), c.wheel) << c.content;
        }
    }
}

// The handle's near edge runs over the track length minus the handle length, 96 - 25 = 71. Value 1
// therefore puts it at 6 + 71 = 77 with its far edge on the track's end, and 0.5 on the vertical
// bar puts its top at 12 + 35.5 = 47.5.
TEST_F(ScrollBarTest, HandleTravelsAlongTheTrack) {
    CScrollBar* h = add(CScrollBar::kHorizontal, 400);
    h->setValue(1.0f);
    const CRect end = h->getHandleRect();
    EXPECT_DOUBLE_EQ(end.left, 6 + 96 - 25);
    EXPECT_DOUBLE_EQ(end.right, 6 + 96);
    EXPECT_DOUBLE_EQ(end.top, 12);
    CScrollBar* v = add(CScrollBar::kVertical, 400);
    v->setValue(0.5f);
    EXPECT_DOUBLE_EQ(v->getHandleRect().top, 12 + (96 - 25) * 0.5);
    EXPECT_DOUBLE_EQ(v->getHandleRect().left, 6);
}

// 1.5 is reported as 1 and -2 as 0. The last call sets the 0 that the bar already holds and still
// produces a report, so owners must cope with repeated positions.
TEST_F(ScrollBarTest, SetValueClampsAndAlwaysReports) {
    CScrollBar* bar = add(CScrollBar::kHorizontal, 400);
    bar->setValue(1.5f);
    bar->setValue(-2.0f);
    bar->setValue(0.0f);
    EXPECT_EQ(owner.positions, (std::vector<float>{1.0f, 0.0f, 0.0f}));
}

// A refused press is still marked as handled, but without tracking, so no drag starts from it. The
// value stays at 0 and the owner hears nothing.
TEST_F(ScrollBarTest, PressesNeedTheLeftButtonAloneAndAHandle) {
    CScrollBar* none = add(CScrollBar::kHorizontal, 0);
    EXPECT_EQ(press(none, CPoint(50, 20)), kMouseEventHandledNoTracking);
    CScrollBar* bar = add(CScrollBar::kHorizontal, 400);
    EXPECT_EQ(press(bar, CPoint(50, 20), kRButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(press(bar, CPoint(50, 20), kLButton | kShift), kMouseEventHandledNoTracking);
    // The two-pixel border outside the track.
    EXPECT_EQ(press(bar, CPoint(103, 20)), kMouseEventHandledNoTracking);
    EXPECT_TRUE(owner.positions.empty());
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
}

TEST_F(ScrollBarTest, TrackPressPagesTowardThePointAndHoldingKeepsPaging) {
    CScrollBar* bar = add(CScrollBar::kHorizontal, 400);
    // One page is the handle length over the track length, 25 / 96 or about 0.26, which is not the
    // visible fraction of 0.25.
    const float step = 25.0f / 96.0f;
    EXPECT_EQ(press(bar, CPoint(90, 20)), kMouseEventHandled);
    EXPECT_FLOAT_EQ(bar->getValue(), step);
    // The pointer still where it was: the handle (now 30.7..55.7) has not reached it.
    EXPECT_EQ(move(bar, CPoint(90, 20)), kMouseEventHandled);
    EXPECT_FLOAT_EQ(bar->getValue(), step);
    // Ends the first hold, so that the next press starts from a fresh state instead of continuing
    // to page toward 90.
    release(bar, CPoint());
    // Once the handle has reached a held pointer, every move pages on.
    bar->setValue(0.0f);
    press(bar, CPoint(40, 20));
    EXPECT_FLOAT_EQ(bar->getValue(), step);
    move(bar, CPoint(41, 20));
    EXPECT_FLOAT_EQ(bar->getValue(), 2 * step);
    release(bar, CPoint());
    // Paging backward from the right end, clamped at 0.
    bar->setValue(0.1f);
    // setValue() has just reported 0.1, so the list is emptied to leave the page step alone in it.
    owner.positions.clear();
    // At 0.1 the handle starts at 6 + 7.1 = 13.1, so 6.5 lies before it but inside the track. A
    // full page back would give 0.1 - 0.26, which is clamped to 0.
    press(bar, CPoint(6.5, 20));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    EXPECT_EQ(owner.positions, std::vector<float>{0.0f});
    release(bar, CPoint());
    // After the release the bar no longer tracks the pointer, so a move is passed over.
    EXPECT_EQ(move(bar, CPoint(50, 20)), kMouseEventNotHandled);
}

// A drag measures from the grab point, so pressing the handle changes and reports nothing; the
// three positions come from the three moves. Moving by 35.5, half of the 71 of travel, gives 0.5,
// and pointers far outside the bar stop at the ends.
TEST_F(ScrollBarTest, DraggingTheHandleKeepsTheGrabPointAndClamps) {
    CScrollBar* bar = add(CScrollBar::kHorizontal, 400);
    // Handle at 6..31; grab it 10 in.
    EXPECT_EQ(press(bar, CPoint(16, 20)), kMouseEventHandled);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    move(bar, CPoint(16 + 35.5, 20));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f);
    move(bar, CPoint(300, 20));
    EXPECT_FLOAT_EQ(bar->getValue(), 1.0f);
    move(bar, CPoint(-300, 20));
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    EXPECT_EQ(owner.positions, (std::vector<float>{0.5f, 1.0f, 0.0f}));
}

// The step depends on the time since the previous notch, so the test drives the clock by hand.
// With content 1000 a slow notch moves 0.007 and an immediate one 0.107, and a positive distance
// moves a vertical bar toward 0.
TEST_F(ScrollBarTest, WheelStepGrowsWithQuickNotchesAndShiftScrollsATenth) {
    CScrollBar* bar = add(CScrollBar::kVertical, 1000);
    bar->setValue(0.5f);
    CTestClock::set(10000);
    bar->onWheelAxis(CPoint(10, 20), 1, 1.0f, 0); // long after the last notch: 7/H
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f - 0.007f);
    CTestClock::advance(0);
    bar->onWheelAxis(CPoint(10, 20), 1, -1.0f, 0); // at once: 107/H
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f - 0.007f + 0.107f);
    // 200 ms are enough to fall back to the slow step, and shift takes a tenth of it: 0.6 -
    // 0.0007.
    CTestClock::advance(200);
    bar->onWheelAxis(CPoint(10, 20), 1, 1.0f, kShift);
    EXPECT_NEAR(bar->getValue(), 0.5f + 0.1f - 0.0007f, 1e-6);

    // A horizontal bar turns the vertical wheel around.
    CScrollBar* h = add(CScrollBar::kHorizontal, 1000);
    h->setValue(0.5f);
    CTestClock::advance(200);
    h->onWheelAxis(CPoint(10, 20), 1, 1.0f, 0);
    EXPECT_FLOAT_EQ(h->getValue(), 0.507f);
}

TEST_F(ScrollBarTest, DisabledMouseStillLearnsTheWheelPaceButDoesNotScroll) {
    CScrollBar* bar = add(CScrollBar::kVertical, 1000);
    bar->setMouseEnabled(false);
    CTestClock::advance(500);
    EXPECT_FALSE(bar->onWheelAxis(CPoint(10, 20), 1, 1.0f, 0));
    EXPECT_FLOAT_EQ(bar->getWheelInc(), 0.007f);
    EXPECT_TRUE(owner.positions.empty());
}

// The background is painted even without a handle. The first draw added no handle rectangle, so
// the second draw's is the first in the list, at 6 + 96 - 25 = 77. Drawing also clears the dirty
// flag.
TEST_F(ScrollBarTest, DrawerPaintsBackgroundAndHandleOnlyWhenThereIsOne) {
    CScrollBar* bar = add(CScrollBar::kHorizontal, 0);
    bar->attachDrawer(&owner);
    frame->draw(nullptr);
    ASSERT_EQ(owner.backgrounds.size(), 1u);
    EXPECT_TRUE(owner.handles.empty());
    bar->setContentSize(CRect(0, 0, 400, 400));
    bar->setValue(1.0f);
    frame->draw(nullptr);
    ASSERT_EQ(owner.handles.size(), 1u);
    EXPECT_DOUBLE_EQ(owner.handles[0].left, 77);
    EXPECT_FALSE(bar->isDirty());
}

// At value 0 the handle covers 6..31, so the pixel at x = 15 shows the handle colour and the one
// at x = 80 the bar colour.
TEST_F(ScrollBarTest, OwnDrawingUsesTheColoursAndCopiesKeepEverySetting) {
    CScrollBar* bar = add(CScrollBar::kHorizontal, 400);
    bar->setHandleColor(CColor{255, 0, 0, 255});
    bar->setBarColor(CColor{0, 255, 0, 255});
    bar->setExtraFactor(0.3f);
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::framePixel(*frame, 15, 20), (testing_support::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(testing_support::framePixel(*frame, 80, 20), (testing_support::Rgba{0, 255, 0, 255}));
    // The copy is never added to the frame, so the test owns it and deletes it itself.
    std::unique_ptr<CScrollBar> copy(static_cast<CScrollBar*>(bar->newCopy()));
    EXPECT_DOUBLE_EQ(copy->getHandleLength(), 25);
    EXPECT_FLOAT_EQ(copy->getExtraFactor(), 0.3f);
    EXPECT_TRUE(copy->isTypeOf("CScrollBar") && copy->isTypeOf("CControl") && copy->isTypeOf("CView"));
    // The copy has kept the callback as well, so its position arrives at the same owner.
    copy->setValue(0.25f);
    EXPECT_EQ(owner.positions.back(), 0.25f);
}

} // namespace
