// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/idle_view.h"

#include "editor/main/shared_bitmaps.h"
#include "gui/window/frame_input.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using testing_support::press;

// Checks the modal idle view and the scrolling label, mostly inside a real editor window of 800 by
// 700 that runs headless. The fixture loads the shared bitmaps, opens the editor and keeps its
// frame, then closes the editor before it releases the bitmaps. A view placed in the frame is
// drawn by invalidate followed by idle, and the tests then read pixels or the label's state. That
// order matters for the label, whose text width and timer are settled by drawing and not by
// setText.
class IdleViewTest : public testing::Test {
protected:
    IdleViewTest() {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~IdleViewTest() override {
        editor.close();
        releaseSharedBitmaps();
    }
    // Declared first, so the headless scope exists before the editor is built and outlasts it.
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 800, 700};
    CFrame* frame = nullptr;
};

TEST_F(IdleViewTest, CoversTheFrameAndTakesEveryPress) {
    auto* idle = new CIdleView();
    ASSERT_TRUE(frame->setModalView(idle));
    EXPECT_EQ(idle->getViewSize(), CRect(0, 0, 800, 700));
    // A square of 599 centred in the window: the middle is (400, 350), half of 800 and of 700.
    EXPECT_EQ(idle->getArea(), CRect(100.5, 50.5, 699.5, 649.5));
    EXPECT_EQ(frame->getModalView(), idle);
    // The point (20, 20) lies outside the square, yet the press is taken, so nothing behind the
    // view can be clicked.
    EXPECT_EQ(press(idle, CPoint(20, 20), kLButton), 1);
    idle->setMessage("searching /samples");
    frame->invalidate();
    frame->idle();
    // The darkened square and the message band are drawn; outside it nothing.
    EXPECT_GT(testing_support::countDiffering(*frame, 100, 620, 700, 650, {0, 0, 0, 0}), 1000);
    // The strip ends at x = 90, short of the square's left edge at 100.5.
    EXPECT_EQ(testing_support::countDiffering(*frame, 0, 0, 90, 700, {0, 0, 0, 0}), 0);
    // The view is still dirty straight after being drawn.
    EXPECT_TRUE(idle->isDirty());
    // The frame lets go of the view first; the test then gives up the reference it got from new.
    frame->setModalView(nullptr);
    idle->release();
}

TEST_F(IdleViewTest, ALongMessageKeepsItsEnd) {
    CIdleView idle;
    struct Case {
        std::string in, out;
    };
    const std::string long81(81, 'x');
    // 80 characters pass whole. With 81, "..." and the last 77 make 80 again, so the leading "b"
    // and three of the "c" are lost.
    const Case cases[] = {{"short", "short"},
                          {std::string(80, 'a'), std::string(80, 'a')},
                          {"b" + std::string(80, 'c'), "..." + std::string(77, 'c')}};
    for (const Case& c : cases) {
        idle.setMessage(c.in.c_str());
        EXPECT_EQ(idle.getMessage(), c.out);
    }
    // A search thread may set it while the window draws.
    std::thread worker([&idle] {
        for (int i = 0; i < 200; ++i)
            idle.setMessage(("file " + std::to_string(i)).c_str());
    });
    // The two threads interleave freely, so the length is all that can be checked until the worker
    // is joined.
    for (int i = 0; i < 200; ++i)
        EXPECT_LE(idle.getMessage().size(), CIdleView::kMaxMessage);
    worker.join();
    EXPECT_EQ(idle.getMessage(), "file 199");
}

TEST_F(IdleViewTest, ANameWiderThanTheLabelScrollsRoundAndOneThatFitsStays) {
    auto* label = new CDrumPadScrollingText(CRect(10, 10, 60, 22), "no sample", nullptr, 0, nullptr);
    frame->addView(label);
    label->setText("Kick");
    // getText still returns the text from the constructor; the one set here is kept apart from it.
    EXPECT_STREQ(label->getText(), "no sample");
    frame->invalidate();
    frame->idle();
    ASSERT_GT(label->getTextWidth(), 0.0f);
    ASSERT_LT(label->getTextWidth(), 50.0f);
    // A name that fits stands still: its ticks redraw nothing.
    label->onTimer(400);
    EXPECT_FALSE(label->isDirty());

    label->setText("A very long sample name that will not fit");
    // A new text makes the width negative, meaning not measured, until the next draw.
    EXPECT_LT(label->getTextWidth(), 0.0f);
    frame->invalidate();
    frame->idle();
    const float width = label->getTextWidth();
    ASSERT_GT(width, 50.0f);
    label->onTimer(1000);
    // 1000 ms move the text 25 pixels, which is 0.025 pixels for each millisecond.
    EXPECT_FLOAT_EQ(label->getScrollOffset(), 25.0f);
    EXPECT_TRUE(label->isDirty());
    // Once the text and its gap have passed, the cycle starts again.
    const int cycle = int((width + CDrumPadScrollingText::kGap) / CDrumPadScrollingText::kPixelsPerMs) + 1;
    // The two ticks add up to just past one cycle. The following 1 ms gives exactly 0.025, so the
    // new cycle begins at zero and does not carry the overshoot.
    label->onTimer(cycle - 1000);
    label->onTimer(1);
    EXPECT_FLOAT_EQ(label->getScrollOffset(), 0.025f);
}

// Only a drawn text that does not fit runs a timer: one that fits, or was never drawn, has nothing
// to move, and a text that comes to fit stops its timer.
TEST_F(IdleViewTest, OnlyADrawnTextWiderThanItsLabelRunsATimer) {
    auto* label = new CDrumPadScrollingText(CRect(10, 10, 60, 22), "no sample", nullptr, 0, nullptr);
    label->setScrollInterval(40);
    frame->addView(label);
    EXPECT_FALSE(CTimerObject::isRunning(label)) << "not drawn yet";
    // Sets a text, has it drawn and tells whether the timer runs. Without the draw the text would
    // have no width to decide by.
    const auto drawn = [&](const char* text) {
        label->setText(text);
        frame->invalidate();
        frame->idle();
        return CTimerObject::isRunning(label);
    };
    EXPECT_FALSE(drawn("Kick"));
    EXPECT_TRUE(drawn("A very long sample name that will not fit"));
    const float offset = label->getScrollOffset();
    // The shared timer moves it on.
    for (int i = 0; i < 4; ++i) {
        CTestClock::advance(40);
        CTimerObject::timerProc();
    }
    EXPECT_GT(label->getScrollOffset(), offset);
    EXPECT_FALSE(drawn("Snare"));
    const float stopped = label->getScrollOffset();
    for (int i = 0; i < 4; ++i) {
        CTestClock::advance(40);
        CTimerObject::timerProc();
    }
    // Compared with the offset read just after the stop, so 160 ms of clock must not move it.
    EXPECT_FLOAT_EQ(label->getScrollOffset(), stopped);
}

TEST_F(IdleViewTest, TheScrollIntervalIsKeptWithinItsLimits) {
    CDrumPadScrollingText label(CRect(0, 0, 50, 12), "no sample", nullptr, 0, nullptr);
    // 0 is kept as it is, 5 is raised to 16 and 5000 lowered to 1000. A negative value ends at the
    // upper limit, not the lower.
    const struct { int32_t asked, used; } cases[] = {{0, 0}, {5, 16}, {5000, 1000}, {-3, 1000}, {40, 40}};
    for (const auto& c : cases) {
        label.setScrollInterval(c.asked);
        EXPECT_EQ(label.getScrollInterval(), c.used) << c.asked;
    }
    // A text of more than 128 characters is cut.
    label.setText(std::string(200, 'n').c_str());
    EXPECT_EQ(std::string(label.getShownText()).size(), 128u);
}

} // namespace
