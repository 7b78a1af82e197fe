// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/offscreen_frame.h"
#include "tests/gui/window/recording_frame.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::CRecordingFrame;

namespace {

// Drives a COffscreenFrame with scripted input and checks what reaches the CRecordingFrame behind
// it, and what comes back out as forwarded keys, invalidated pixel rectangles and a painted
// screen. A typical test sets the recorder's replies (scale, mouseDownResult, keyResult), calls
// the window and then reads frame.calls in order. The window is handed the recorder's address when
// it is built, so frame has to be declared before window: members are destroyed in reverse order,
// and the recorder then outlives the window.
struct OffscreenFrameInput : ::testing::Test {
    CRecordingFrame frame;
    COffscreenFrame window{&frame, CRect(0, 0, 40, 30)};
};

TEST_F(OffscreenFrameInput, ButtonDownReachesFrameInViewCoordinatesAndCapturesWhenTracked) {
    frame.scale = 2.0;
    frame.mouseDownResult = kMouseEventHandled;
    // Positions go in as window pixels and arrive divided by the scale: (40, 20) at 2.0 becomes
    // (20, 10). The button and modifier bits pass through unchanged.
    window.pressButton(CPoint(40, 20), kLButton | kShift);
    // Comparing the whole name list proves there was exactly one call, and the ASSERT stops the
    // test before calls[0] could index an empty vector.
    ASSERT_EQ(frame.names(), std::vector<std::string>{"down"});
    EXPECT_EQ(frame.calls[0].where, CPoint(20, 10));
    EXPECT_EQ(frame.calls[0].buttons, kLButton | kShift);
    EXPECT_TRUE(window.hasFocus());
    EXPECT_TRUE(window.isMouseCaptured());

    // The release is scaled the same way, (42, 22) to (21, 11), and ends the capture that the
    // kMouseEventHandled reply started.
    window.releaseButton(CPoint(42, 22), kLButton);
    EXPECT_EQ(frame.calls.back().name, "up");
    EXPECT_EQ(frame.calls.back().where, CPoint(21, 11));
    EXPECT_FALSE(window.isMouseCaptured());
}

TEST_F(OffscreenFrameInput, UntrackedButtonDownDoesNotCapture) {
    // Capture depends on the frame's reply: a press it handles without wanting tracking must leave
    // the mouse as free as one it ignores.
    for (int result : {kMouseEventNotHandled, kMouseEventHandledNoTracking}) {
        frame.mouseDownResult = result;
        window.pressButton(CPoint(1, 1), kRButton);
        EXPECT_FALSE(window.isMouseCaptured()) << result;
    }
}

TEST_F(OffscreenFrameInput, DoubleClickAddsItsBitOnlyToTheSecondPress) {
    window.pressButton(CPoint(5, 5), kLButton);
    window.releaseButton(CPoint(5, 5), kLButton);
    // The recorder now holds down, up, down, so the second press is calls[2].
    window.pressButton(CPoint(5, 5), kLButton, true);
    EXPECT_EQ(frame.calls[0].buttons, kLButton);
    EXPECT_EQ(frame.calls[2].buttons, kLButton | kDoubleClick);
}

TEST_F(OffscreenFrameInput, WheelGivesNotchesAndOnlyModifierBits) {
    struct Case {
        int delta;
        float distance;
    };
    // One notch is 120 units and fractions are kept: 30 / 120 gives 0.25, and -240 gives -2.
    for (const Case& c : {Case{120, 1.0f}, Case{30, 0.25f}, Case{-120, -1.0f}, Case{-240, -2.0f}}) {
        frame.calls.clear();
        // kLButton is passed in on purpose: it has to be missing from the recorded buttons, while
        // the three modifiers stay.
        window.turnWheel(CPoint(10, 6), c.delta, kShift | kControl | kAlt | kLButton);
        ASSERT_EQ(frame.calls.size(), 1u);
        EXPECT_FLOAT_EQ(frame.calls[0].distance, c.distance) << c.delta;
        EXPECT_EQ(frame.calls[0].buttons, kShift | kControl | kAlt);
        EXPECT_EQ(frame.calls[0].where, CPoint(10, 6));
    }
}

TEST_F(OffscreenFrameInput, LeavingIsReportedOnceAfterEachMoveWithTheCurrentPointer) {
    frame.scale = 2.0;
    window.leaveWindow(); // never entered: nothing
    window.movePointer(CPoint(8, 4), kMButton);
    window.leaveWindow();
    // No move came in between, so this second leave adds no further "exited" to the list.
    window.leaveWindow();
    ASSERT_EQ(frame.names(), (std::vector<std::string>{"moved", "exited"}));
    // leaveWindow() takes no arguments, so the window supplies the position and buttons itself:
    // here those of the move before it, (8, 4) scaled to (4, 2).
    EXPECT_EQ(frame.calls[1].where, CPoint(4, 2));
    EXPECT_EQ(frame.calls[1].buttons, kMButton);
}

TEST_F(OffscreenFrameInput, KeysTheFrameTakesStayAndOthersGoToTheHost) {
    struct Case {
        std::uint8_t code;
        int frameResult;
        bool reachesFrame;
        bool forwarded;
    };
    // Only the result 1 keeps a key from the host. VKEY_NONE does not get as far as the frame, so
    // its scripted 1 has no effect and the key is forwarded anyway.
    const Case cases[] = {
        {VKEY_RETURN, 1, true, false},
        {VKEY_F1 + 4, 0, true, true},  // an unhandled F5
        {VKEY_NONE, 1, false, true},   // a letter: no toolkit code
        {VKEY_ESCAPE, -1, true, true}, // a negative result is not handled
    };
    for (const Case& c : cases) {
        frame.calls.clear();
        frame.keyResult = c.frameResult;
        // Forwarded keys pile up over the whole loop, unlike frame.calls, so each case is judged
        // by how much the list grew.
        const std::size_t before = window.forwardedKeys().size();
        window.pressKey(c.code, kModifierShift | kModifierControl, 0x1234);
        EXPECT_EQ(!frame.calls.empty(), c.reachesFrame) << int(c.code);
        if (c.reachesFrame) {
            EXPECT_EQ(frame.calls[0].key, (CKeyCode{0, c.code, kModifierShift | kModifierControl}));
        }
        EXPECT_EQ(window.forwardedKeys().size() - before, c.forwarded ? 1u : 0u) << int(c.code);
    }
    // The last case is a forwarded one, so back() belongs to it; the 0x1234 given to pressKey
    // comes out unchanged.
    EXPECT_EQ(window.forwardedKeys().back(), (COffscreenFrame::ForwardedKey{0x1234, true}));
}

TEST_F(OffscreenFrameInput, KeyUpCarriesTheSameRecord) {
    frame.keyResult = 1;
    window.releaseKey(VKEY_LEFT, kModifierAlt);
    ASSERT_EQ(frame.names(), std::vector<std::string>{"keyUp"});
    EXPECT_EQ(frame.calls[0].key, (CKeyCode{0, VKEY_LEFT, kModifierAlt}));
}

TEST_F(OffscreenFrameInput, FrameWithoutEditorGetsNothing) {
    // Without an editor each kind of input is dropped, including the release that follows a
    // dropped press.
    frame.editor = false;
    window.pressButton(CPoint(1, 1), kLButton);
    window.movePointer(CPoint(2, 2), 0);
    window.turnWheel(CPoint(2, 2), 120, 0);
    window.pressKey(VKEY_RETURN, 0);
    window.releaseButton(CPoint(1, 1), kLButton);
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(OffscreenFrameInput, InvalidationsAreScaledAndCoverWholePixels) {
    struct Case {
        double scale;
        CRect rect;
        CPixelRect pixels;
    };
    // Left and top round down, right and bottom round up, so partly touched pixels are included.
    // At 1.5, 0.5 becomes 0.75 and then 0, while 10.2 becomes 15.3 and then 16.
    const Case cases[] = {
        {1.0, CRect(0, 0, 10, 10), {0, 0, 10, 10}},
        {1.5, CRect(0.5, 0.5, 10.2, 10.2), {0, 0, 16, 16}},
        {2.0, CRect(1.3, 2.7, 3.1, 4.0), {2, 5, 7, 8}},
    };
    for (const Case& c : cases) {
        frame.scale = c.scale;
        // The window collects its invalidations, so the previous case's rectangle must go before
        // the size is compared with 1.
        window.clearInvalidations();
        window.invalidRect(c.rect);
        ASSERT_EQ(window.invalidations().size(), 1u);
        EXPECT_EQ(window.invalidations()[0], c.pixels) << c.scale;
    }
}

TEST_F(OffscreenFrameInput, SetSizeResizesAndRepaintsTheRectangle) {
    window.setSize(CRect(0, 0, 64, 48));
    CRect size;
    window.getSize(size);
    EXPECT_EQ(size, CRect(0, 0, 64, 48));
    // Nothing was cleared beforehand, so this also shows that building the window invalidates
    // nothing.
    ASSERT_EQ(window.invalidations().size(), 1u);
    EXPECT_EQ(window.invalidations()[0], (CPixelRect{0, 0, 64, 48}));
}

TEST_F(OffscreenFrameInput, RedrawDrawsTheFrameIntoAContextOnItsBitmap) {
    frame.fillBitmap(40, 30, 0xff000000, 0xff000000);
    EXPECT_EQ(window.redraw(), 1);
    ASSERT_EQ(frame.names(), std::vector<std::string>{"draw"});
    EXPECT_NE(frame.drawnInto, nullptr);
}

TEST_F(OffscreenFrameInput, PaintCopiesTheBitmapTopRowFirst) {
    frame.fillBitmap(40, 30, 0xff102030, 0xffaabbcc);
    window.paint();
    // The fourth argument of fillBitmap comes out in the top row and the third in the bottom row;
    // a copy that turned the rows over would swap the two.
    EXPECT_EQ(window.screen().pixel(0, 0), 0xffaabbccu);
    EXPECT_EQ(window.screen().pixel(39, 29), 0xff102030u);
    EXPECT_EQ(window.screen().pixel(0, 29), 0xff102030u);
}

TEST(OffscreenFrameScaled, PaintStretchesToTheEditorRectangle) {
    CRecordingFrame frame;
    // Scale and editor rectangle are set before the window is constructed, which the fixture
    // cannot do because its window already exists when a test body starts.
    frame.scale = 2.0;
    frame.hasEditorRect = true;
    frame.editorRect = CRect(0, 0, 80, 60);
    COffscreenFrame window(&frame, CRect(0, 0, 40, 30));
    frame.fillBitmap(40, 30, 0xff204060, 0xff204060);
    window.paint();
    EXPECT_EQ(window.screen().width(), 80);
    EXPECT_EQ(window.screen().height(), 60);
    // Pixel (79, 59) lies outside the 40 by 30 bitmap, so it has the colour only if the picture
    // was stretched.
    EXPECT_EQ(window.screen().pixel(79, 59), 0xff204060u);
    EXPECT_EQ(window.screen().pixel(0, 0), 0xff204060u);
}

TEST_F(OffscreenFrameInput, CursorTypeIsKept) {
    window.setCursor(kCursorHand);
    EXPECT_EQ(window.cursor(), kCursorHand);
}

TEST(IFrameCreate, WithoutParentGivesTheOffscreenWindow) {
    CRecordingFrame frame;
    IFrame* window = IFrame::create(&frame, CRect(0, 0, 20, 10), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<COffscreenFrame*>(window), nullptr);
    EXPECT_EQ(window->getPlatformWindow(), nullptr);
    // The caller holds the created window through a plain pointer and gives it up with release().
    window->release();
}

} // namespace
