// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/drawing/timer_object.h"
#include "gui/views/scroll_view.h"
#include "gui/window/frame_input.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::CTestClock;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

// Stands in as the listener of a scroll view's bar. The cast in valueChanged() is unchecked, so it
// may be attached to nothing but a CScrollViewScrollbar.
struct RecordingListener : CControlListener {
    void valueChanged(CView* control) override {
        // The reason has to be read during the call, because the bar goes back to kReasonNone once
        // the change has been delivered.
        reasons.push_back(static_cast<CScrollViewScrollbar*>(control)->getChangeReason());
        values.push_back(static_cast<CControl*>(control)->getValue());
    }
    int controlModifierClicked(CView*, int) override { return 0; }
    std::vector<int32_t> reasons;
    std::vector<float> values;
};

// A plain view whose rectangle shows where the content has been moved to.
class Block : public CView {
public:
    explicit Block(const CRect& r) : CView(r) {}
    void draw(CDrawContext*) override { ++draws; }
    CView* newCopy() const override { return new Block(*this); }
    int draws = 0;
};

// Timers run from a tick source that the tests pump by hand, so held presses page without real
// waiting.
class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        // Installed before the editor opens, so that timers started from then on use the pumped
        // ticks.
        setTimerTickSource(&ticks);
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~ScrollViewTest() override {
        // The editor closes while the pumped source is still installed. The default source is put
        // back afterwards, since the global setting would otherwise point to a destroyed member.
        editor.close();
        setTimerTickSource(defaultTimerTickSource());
    }
    // A 216 x 200 view with a vertical bar 16 wide over content 1000 tall.
    CScrollView* addList(int32_t style = CScrollView::kVerticalScrollbar | CScrollView::kDontDrawFrame,
                         double contentHeight = 1000) {
        // The bar takes x 200..216 and the container ends at 199, as wide as the content, so
        // nothing is left to scroll sideways. The frame gets the view, and callers use the
        // returned pointer without releasing it.
        auto* view = new CScrollView(CRect(0, 0, 216, 200), CRect(0, 0, 199, contentHeight), frame, style);
        frame->addView(view);
        return view;
    }
    void redraw(int times = 1) {
        for (int i = 0; i < times; ++i) {
            frame->draw(nullptr);
        }
    }

    // Declared first and so destroyed last, after the editor and all it holds.
    CPumpedTickSource ticks{true};
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 400};
    CFrame* frame = nullptr;
    RecordingListener listener;
};

// A bar is 16 thick, and the container stops one unit short of it: it ends at 183 beside a bar at
// 184, or starts at 17 beside a left bar ending at 16. Drawing the frame insets the container by
// one more on its free sides. With both bars, each ends at 185 and leaves the corner free.
TEST_F(ScrollViewTest, LayoutPlacesBarsAndContentByStyle) {
    const struct {
        int32_t style;
        CRect container;
        CRect vertical;
        CRect horizontal;
    } cases[] = {
        {CScrollView::kVerticalScrollbar | CScrollView::kDontDrawFrame, CRect(0, 0, 183, 199), CRect(184, 0, 200, 200),
         CRect()},
        {CScrollView::kVerticalScrollbar, CRect(1, 1, 183, 198), CRect(184, 0, 200, 200), CRect()},
        {CScrollView::kVerticalScrollbar | CScrollView::kVerticalScrollbarLeft | CScrollView::kDontDrawFrame,
         CRect(17, 0, 199, 199), CRect(0, 0, 16, 200), CRect()},
        {CScrollView::kVerticalScrollbar | CScrollView::kHorizontalScrollbar | CScrollView::kDontDrawFrame,
         CRect(0, 0, 183, 184), CRect(184, 0, 200, 185), CRect(0, 184, 185, 200)},
    };
    for (const auto& c : cases) {
        CScrollView view(CRect(0, 0, 200, 200), CRect(0, 0, 1000, 1000), frame, c.style);
        CRect r;
        view.getScrollContainerRect(r);
        EXPECT_EQ(r, c.container) << c.style;
        // A bar exists only if the style asks for it, so its rectangle is compared only then.
        if (view.getVerticalScrollbar() != nullptr) {
            EXPECT_EQ(view.getVerticalScrollbar()->getViewSize(), c.vertical) << c.style;
        }
        if (view.getHorizontalScrollbar() != nullptr) {
            EXPECT_EQ(view.getHorizontalScrollbar()->getViewSize(), c.horizontal) << c.style;
        }
        // Holds for the second case too, whose style was given without the flag: the view sets it
        // on itself, so getStyle() need not return what was passed in.
        EXPECT_NE(view.getStyle() & CScrollView::kDontDrawFrame, 0);
    }
}

// The handle is the visible share of the bar's 200: content 400 gives 200 * 200 / 400 = 100.
// Content 10000 would give 4 and is raised to the minimum of 7. An exact fit of 200 counts as
// fitting and gives no handle.
TEST_F(ScrollViewTest, HandleHasAMinimumAndVanishesWhenTheContentFits) {
    const struct {
        double content;
        double handle;
    } cases[] = {{100, 0}, {200, 0}, {400, 100}, {10000, 7}};
    for (const auto& c : cases) {
        CScrollViewScrollbar bar(CRect(0, 0, 16, 200), &listener, 1, CScrollViewScrollbar::kVertical,
                                 CRect(0, 0, 100, c.content));
        EXPECT_DOUBLE_EQ(bar.getHandleLength(), c.handle) << c.content;
    }
    CScrollViewScrollbar none(CRect(0, 0, 16, 200), &listener, 1, CScrollViewScrollbar::kVertical,
                              CRect(0, 0, 100, 100));
    // Without a handle there is nothing to drag or page, so the press is taken but not tracked.
    EXPECT_EQ(press(&none, CPoint(8, 100), kLButton), kMouseEventHandledNoTracking);
}

// No redraw happens between the move and the checks: a drag skips the easing that the wheel uses.
TEST_F(ScrollViewTest, DraggingTheBarMovesTheContentAtOnce) {
    CScrollView* view = addList();
    auto* block = new Block(CRect(0, 500, 100, 520));
    view->addView(block);
    CScrollViewScrollbar* bar = view->getVerticalScrollbar();
    const CRect handle = bar->getHandleRect();
    const CPoint grab(208, handle.top + 1);
    ASSERT_EQ(press(bar, grab, kLButton), kMouseEventHandled);
    // The handle's travel is the 196-long track less the handle, so moving the pointer by half of
    // it means a value of 0.5.
    const double span = 196 - bar->getHandleLength();
    const CPoint half(208, grab.y + span * 0.5);
    move(bar, half, kLButton);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f);
    // The content can move by 1000 - 199 = 801. Half of that is 400.5, cut to a whole 400, which
    // takes the block from 500 to 100.
    EXPECT_DOUBLE_EQ(view->getCurrentOffset().y, 400);
    EXPECT_DOUBLE_EQ(block->getViewSize().top, 100);
    release(bar, half, 0);
}

// A notch sets a target, and each redraw covers 30 percent of the remaining way. The slow step of
// 0.014 over the range of 801 is 11.2, cut to 11, so the first redraw reaches 3.3.
TEST_F(ScrollViewTest, WheelEasesThirtyPercentPerRedrawAndComesToRest) {
    CScrollView* view = addList();
    CTestClock::set(5000);
    EXPECT_TRUE(view->onWheelAxis(CPoint(50, 50), 1, -1.0f, 0));
    const double target = view->getScrollContainer()->targetOffset().y;
    EXPECT_DOUBLE_EQ(target, std::trunc(801 * (14.0f / 1000.0f)));
    EXPECT_DOUBLE_EQ(view->getCurrentOffset().y, 0);
    redraw();
    EXPECT_NEAR(view->getCurrentOffset().y, target * 0.3, 1e-6);
    // The container stays dirty for as long as it is easing. The distance left is 11 * 0.7^n,
    // below 1 after seven redraws, so 40 is a generous limit that keeps a container that never
    // settles from hanging the test.
    for (int i = 0; i < 40 && view->getScrollContainer()->isDirty(); ++i) {
        redraw();
    }
    EXPECT_FALSE(view->getScrollContainer()->isDirty());
    EXPECT_LT(std::fabs(view->getCurrentOffset().y - target), 1.0);
    // The eased offset is fractional, while the children are moved by its floor.
    EXPECT_EQ(view->getScrollContainer()->appliedOffset().y, std::floor(view->getCurrentOffset().y));
}

// For content 1000 a slow notch moves 14 / 1000 and an immediate one 214 / 1000, so the value goes
// from 0.5 to 0.486 and then to 0.7.
TEST_F(ScrollViewTest, WheelStepGrowsWithQuickNotchesAndReportsItsReason) {
    CScrollViewScrollbar bar(CRect(0, 0, 16, 200), &listener, 1, CScrollViewScrollbar::kVertical,
                             CRect(0, 0, 100, 1000));
    bar.setValue(0.5f);
    CTestClock::set(10000);
    bar.onWheelAxis(CPoint(), 1, 1.0f, 0);
    EXPECT_FLOAT_EQ(bar.getValue(), 0.5f - 0.014f);
    bar.onWheelAxis(CPoint(), 1, -1.0f, 0);
    EXPECT_FLOAT_EQ(bar.getValue(), 0.5f - 0.014f + 0.214f);
    // The factors multiply: after 300 ms the step is back to 0.014, half speed makes it 0.007 and
    // shift 0.0007.
    bar.setWheelSpeed(0.5f);
    CTestClock::advance(300);
    bar.onWheelAxis(CPoint(), 1, 1.0f, kShift);
    EXPECT_NEAR(bar.getValue(), 0.7f - 0.0007f, 1e-6);
    // Three notches give three entries. The setValue(0.5) at the start is missing from them,
    // because setting a value does not notify the listener.
    EXPECT_EQ(listener.reasons, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(bar.getChangeReason(), CScrollViewScrollbar::kReasonNone);
}

TEST_F(ScrollViewTest, HeldTrackPressPagesOnTheTimerUntilTheHandleReachesThePointer) {
    CScrollViewScrollbar* bar = addList()->getVerticalScrollbar();
    // Takes the view's place as listener, so the steps are recorded here and the content no longer
    // follows the bar.
    bar->setListener(&listener);
    // Handle 2..41.8 of the 196-long track; press near the bottom.
    const CPoint grab(208, 190);
    ASSERT_EQ(press(bar, grab, kLButton), kMouseEventHandled);
    // The press itself makes the first step, before any tick.
    EXPECT_EQ(listener.values.size(), 1u);
    EXPECT_TRUE(bar->isRepeating());
    ticks.pump(); // 250 ms: the second step
    EXPECT_EQ(listener.values.size(), 2u);
    for (int i = 0; i < 20; ++i) {
        ticks.pump();
    }
    // Five steps of about 0.2 bring the handle over the pointer; then paging stops.
    const CRect handle = bar->getHandleRect();
    EXPECT_TRUE(handle.top <= 190 && handle.bottom >= 190) << handle.top << " " << handle.bottom;
    const size_t steps = listener.values.size();
    EXPECT_EQ(listener.reasons, std::vector<int32_t>(steps, CScrollViewScrollbar::kReasonPage));
    release(bar, grab, 0);
    EXPECT_FALSE(bar->isRepeating());
    // A tick after the release must not add a step, or the timer would have outlived the press.
    ticks.pump();
    EXPECT_EQ(listener.values.size(), steps);
}

// A child's rectangle is given in content coordinates and shifted by the current scroll when it is
// added. The second block therefore keeps its distance of 20 from the first, though it arrived
// after the scroll to 250. The counts and indexes cover the content's children, not the bars.
TEST_F(ScrollViewTest, ViewsAddedWhileScrolledSitWithTheContent) {
    CScrollView* view = addList();
    auto* first = new Block(CRect(0, 300, 100, 320));
    view->addView(first);
    view->scrollTo(CPoint(0, 250));
    EXPECT_DOUBLE_EQ(first->getViewSize().top, 50);
    auto* second = new Block(CRect(0, 320, 100, 340));
    view->addView(second);
    EXPECT_DOUBLE_EQ(second->getViewSize().top - first->getViewSize().top, 20);
    EXPECT_EQ(view->getNbViews(), 2);
    EXPECT_EQ(view->getView(1), second);
    EXPECT_TRUE(view->isChild(second));
}

// The mouse finds the child shown under it, also for children added while scrolled; a child that
// places its own mouse area keeps it.
TEST_F(ScrollViewTest, ClicksReachTheChildShownUnderThePointerOnceScrolled) {
    CScrollView* view = addList();
    testing_support::EventLog log;
    auto* upper = new testing_support::CProbeView(CRect(0, 300, 100, 320), "upper", &log);
    auto* lower = new testing_support::CProbeView(CRect(0, 320, 100, 340), "lower", &log);
    view->addView(upper);
    view->addView(lower);
    view->scrollTo(CPoint(0, 250));
    auto* later = new testing_support::CProbeView(CRect(0, 340, 100, 360), "later", &log);
    view->addView(later);
    const struct {
        double y;
        const char* hit;
    } cases[] = {{55, "upper"}, {75, "lower"}, {95, "later"}};
    // Scrolled by 250, the probes show at 50..70, 70..90 and 90..110. The clicks go through the
    // frame, so the whole search for the child under the pointer is exercised.
    for (const auto& c : cases) {
        log.clear();
        click(frame, CPoint(50, c.y), kLButton, kLButton);
        std::vector<std::string> downs;
        for (const std::string& event : log)
            if (event.find(":down") != std::string::npos)
                downs.push_back(event.substr(0, event.find(':')));
        EXPECT_EQ(downs, std::vector<std::string>{c.hit}) << c.y;
    }
    // Set while the offset is 250. Scrolling back to 200 moves content down by 50, and the area
    // moves along from 0..10 to 50..60 instead of being reset to the child's full rectangle.
    upper->setMouseableArea(CRect(0, 0, 10, 10));
    view->scrollTo(CPoint(0, 200));
    CRect area;
    upper->getMouseableArea(area);
    EXPECT_EQ(area, CRect(0, 50, 10, 60));
}

// Content of 100 fits the container, so no handle is left and the offset has to be 0 already,
// without a redraw to ease it there.
TEST_F(ScrollViewTest, ShrinkingTheContentScrollsToTheTopAtOnce) {
    CScrollView* view = addList();
    CScrollViewScrollbar* bar = view->getVerticalScrollbar();
    bar->setValue(0.5f);
    // Called by hand because setValue() does not notify the view.
    view->valueChanged(bar);
    view->resizeContent(CRect(0, 0, 199, 100), true);
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    EXPECT_DOUBLE_EQ(view->getCurrentOffset().y, 0);
    EXPECT_DOUBLE_EQ(bar->getHandleLength(), 0);
}

// The bar's value has to change for the distance to stay. Offset 400 is 0.5 of the old range of
// 801 but about 0.22 of the new 1801; keeping 0.5 would jump to about 900. The tolerance of 1
// allows for offsets cut to whole units.
TEST_F(ScrollViewTest, GrowingTheContentKeepsTheScrolledDistance) {
    CScrollView* view = addList();
    CScrollViewScrollbar* bar = view->getVerticalScrollbar();
    // Turns the easing off, so that the offset can be read straight after each change.
    view->setScrollImmediately(true);
    bar->setValue(0.5f);
    view->valueChanged(bar);
    const double before = view->getCurrentOffset().y;
    view->resizeContent(CRect(0, 0, 199, 2000), true);
    EXPECT_NEAR(view->getCurrentOffset().y, before, 1.0);
}

// The container is 199 high, so showing a rectangle that ends at 270 takes 270 - 199 = 71 and no
// more.
TEST_F(ScrollViewTest, ScrollRectIntoViewMovesJustEnough) {
    CScrollView* view = addList();
    view->setScrollImmediately(true);
    view->scrollRectIntoView(CRect(0, 250, 100, 270));
    EXPECT_NEAR(view->getCurrentOffset().y, 71, 1.0);
    const double shown = view->getCurrentOffset().y;
    // Rectangles are measured from what is shown at present, not from the top of the content.
    // 10..30 is therefore already visible at offset 71, and nothing moves.
    view->scrollRectIntoView(CRect(0, 10, 100, 30));
    EXPECT_DOUBLE_EQ(view->getCurrentOffset().y, shown);
}

// The test's own remember() makes two references. removeAll(false) gives up the view's one
// regardless of its argument, so one is left, and the last line gives that back.
TEST_F(ScrollViewTest, RemoveAllReleasesEvenWhenAskedNotTo) {
    CScrollView* view = addList();
    auto* block = new Block(CRect(0, 0, 10, 10));
    block->remember();
    view->addView(block);
    view->removeAll(false);
    EXPECT_EQ(view->getNbViews(), 0);
    EXPECT_EQ(block->getNbReference(), 1);
    block->release();
}

// Each bar of the copy must be new and report to the copy; otherwise scrolling the copy would move
// the original.
TEST_F(ScrollViewTest, CopyListensToItsOwnBars) {
    CScrollView* view = addList(CScrollView::kVerticalScrollbar | CScrollView::kHorizontalScrollbar);
    auto* copy = static_cast<CScrollView*>(view->newCopy());
    ASSERT_NE(copy->getVerticalScrollbar(), nullptr);
    ASSERT_NE(copy->getHorizontalScrollbar(), nullptr);
    EXPECT_NE(copy->getVerticalScrollbar(), view->getVerticalScrollbar());
    EXPECT_EQ(copy->getVerticalScrollbar()->getListener(), copy);
    EXPECT_TRUE(copy->isTypeOf("CScrollView") && copy->isTypeOf("CViewContainer"));
    // The copy was not added to the frame, so the test gives up its reference itself.
    copy->release();
}

} // namespace
