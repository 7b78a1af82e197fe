// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/message_box.h"
#include "gui/views/editor_base.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::CProbeView;
using testing_support::CTestClock;
using testing_support::EventLog;
using testing_support::move;

namespace {

// Drives a test editor in a headless window and checks what it hands to its frame, its host
// rectangle and the message box. Posted messages travel from postMessage() through a clock check
// in idle() to the installed handler, which appends them to shown as "title|text". Probe views
// write the events they receive into log, so routing is checked by comparing text. Tests that need
// a frame call open() first, and time moves only when a test sets or advances the test clock.
class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        ::setMessageBoxHandler([this](const MessageBoxRequest& r) {
            shown.push_back(std::string(r.title.begin(), r.title.end()) + "|" +
                            std::string(r.text.begin(), r.text.end()));
            return 1;
        });
    }
    ~EditorTest() override {
        // Closing here, while the members are still alive, releases the frame and its probe views.
        // log is declared after editor and so is destroyed before it, yet the probes hold a
        // pointer to log. The handler is removed as well, because it captures this.
        editor.close();
        ::setMessageBoxHandler({});
    }

    // Members are built from top to bottom and destroyed in reverse: the headless scope outlives
    // the editor, and host and plugin exist before the objects that take their addresses.
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 300};
    std::vector<std::string> shown;
    EventLog log;
};

TEST_F(EditorTest, HostRectangleIsScaled) {
    editor.setEditorSize(1280, 912);
    editor.setScaleFactor(1.5);
    CRect* r = nullptr;
    ASSERT_TRUE(editor.getRect(&r));
    // Both sides are multiplied by the scale: 1280 * 1.5 = 1920 and 912 * 1.5 = 1368. The editor
    // is still closed, so the rectangle does not depend on a frame.
    EXPECT_EQ(*r, CRect(0, 0, 1920, 1368));
}

TEST_F(EditorTest, ScaleStaysWithinItsRange) {
    // Each pair is the factor given and the factor kept, with limits 0.5 and 4.0. NAN has its own
    // case because every ordered comparison with it is false, so a plain min/max clamp can let it
    // through; it must end at 0.5.
    const double cases[][2] = {{0.0, 0.5}, {-2.0, 0.5}, {0.25, 0.5}, {1.25, 1.25}, {9.0, 4.0}, {NAN, 0.5}};
    for (const auto& c : cases) {
        editor.setScaleFactor(c[0]);
        EXPECT_DOUBLE_EQ(editor.getScaleFactor(), c[1]) << c[0];
    }
}

TEST_F(EditorTest, OpenBuildsAFrameDrawsItAndCloseReleasesIt) {
    ASSERT_TRUE(editor.open(nullptr));
    EXPECT_TRUE(editor.isOpen());
    ASSERT_NE(editor.getFrame(), nullptr);
    EXPECT_EQ(editor.getFrame()->getEditor(), &editor);
    // open() itself has drawn once and run the idle hook once; the test calls neither draw() nor
    // idle().
    EXPECT_EQ(CHeadlessScope::lastWindow()->redraws, 1);
    EXPECT_EQ(editor.idleHooks, 1);
    editor.close();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.getFrame(), nullptr);
}

TEST_F(EditorTest, PostedMessageWaitsASecondAfterOpenAndOnlyTheLastSurvives) {
    editor.postMessage("Warning", "first %d", 1);
    editor.postMessage("Error", "second %s", "load");
    // Both messages are posted before the window exists, and the wait is counted from open(), at
    // 5000. At 6000 exactly 1000 has passed and nothing is shown; at 6001 the box appears, so the
    // limit itself is still too early.
    CTestClock::set(5000);
    editor.open(nullptr);
    CTestClock::advance(1000);
    editor.idle();
    EXPECT_TRUE(shown.empty());
    CTestClock::advance(1);
    editor.idle();
    EXPECT_EQ(shown, (std::vector<std::string>{"Error|second load"}));
    // A shown message is used up: another idle call must not bring it back.
    editor.idle();
    EXPECT_EQ(shown.size(), 1u);
}

// A host's idle call must return while a posted message is up: the box is drawn and left to the
// user, even where a modal loop could be run.
TEST_F(EditorTest, APostedMessageIsShownWithoutWaitingForItsAnswer) {
    editor.open(nullptr);
    ::setMessageBoxHandler({});
    std::vector<std::string> drawn;
    MessageBoxAnswer answer;
    // With the handler cleared, the request goes to this presenter. It stores the callback instead
    // of calling it, which leaves the box unanswered while idle() returns.
    setMessageBoxPresenter([&](const MessageBoxRequest& r, MessageBoxAnswer onAnswer) {
        drawn.push_back(std::string(r.text.begin(), r.text.end()));
        answer = std::move(onAnswer);
        return true;
    });
    bool waited = false;
    setModalWaiter([&](const std::function<bool()>&) {
        waited = true;
        return false;
    });
    CTestClock::advance(2000);
    editor.postMessage("Warning", "%s", "No content files found.");
    editor.idle();
    EXPECT_FALSE(waited);
    EXPECT_EQ(drawn, (std::vector<std::string>{"No content files found."}));
    // Answers the box before the hooks go. Both hooks capture locals by reference, so they must be
    // cleared before the test returns.
    if (answer)
        answer(kAnswerOk);
    setModalWaiter({});
    setMessageBoxPresenter({});
}

TEST_F(EditorTest, MessageTextIsShownLiterally) {
    editor.open(nullptr);
    CTestClock::advance(2000);
    // The percent signs arrive as an argument, not as the format. If the finished text were
    // formatted a second time, its "%d" would read an argument that was never passed.
    editor.postMessage("Error", "%s", "100% %d done");
    editor.idle();
    EXPECT_EQ(shown, (std::vector<std::string>{"Error|100% %d done"}));
}

TEST_F(EditorTest, KeysReachTheFrameOnlyWhenOpenAndCountWhenAboveZero) {
    CKeyCode key;
    key.virt = VKEY_LEFT;
    EXPECT_FALSE(editor.onKeyDown(key));
    editor.open(nullptr);
    auto* probe = new CProbeView(CRect(0, 0, 10, 10), "p", &log);
    editor.getFrame()->addView(probe);
    // The frame's integer result becomes a bool by testing for above zero, so -1 and 0 both leave
    // the key to the host.
    for (const auto& [result, taken] : {std::pair{-1, false}, {0, false}, {1, true}}) {
        probe->keyResult = result;
        EXPECT_EQ(editor.onKeyDown(key), taken);
    }
}

TEST_F(EditorTest, SetEditorSizeWhileClosedOnlyStoresTheRectangle) {
    EXPECT_FALSE(editor.setEditorSize(800, 600));
    EXPECT_EQ(editor.getEditorRect(), CRect(0, 0, 800, 600));
}

TEST_F(EditorTest, DrawNormalisesTheRectangle) {
    editor.open(nullptr);
    auto* probe = new CProbeView(CRect(0, 0, 400, 300), "p", &log);
    editor.getFrame()->addView(probe);
    // Left 100 exceeds right 20 and top 80 exceeds bottom 10. Each pair is swapped before the view
    // sees it, giving (20, 10, 100, 80).
    const CRect flipped(100, 80, 20, 10);
    editor.draw(&flipped);
    EXPECT_EQ(probe->lastUpdate, CRect(20, 10, 100, 80));
}

TEST_F(EditorTest, HostWheelGoesToTheViewUnderTheLastMousePosition) {
    editor.setScaleFactor(2.0);
    editor.open(nullptr);
    auto* left = new CProbeView(CRect(0, 0, 100, 100), "left", &log);
    auto* right = new CProbeView(CRect(150, 0, 250, 100), "right", &log);
    right->takesWheel = true;
    editor.getFrame()->addView(left);
    editor.getFrame()->addView(right);
    // The window has already divided host pixels by the scale.
    move(editor.getFrame(), CPoint(200, 50), 0);
    // Drops whatever the mouse move logged, so that the comparison below sees the wheel event
    // alone.
    log.clear();
    // onWheel() gets no position and relies on the last move, (200, 50), inside the right view's
    // 150 to 250. Dividing by the scale again would give (100, 25), which misses that view.
    EXPECT_TRUE(editor.onWheel(1.0f));
    EXPECT_EQ(log, (EventLog{"right:wheel1@200,50/0"}));
}

TEST_F(EditorTest, ScaleConversionsWorkInBothDirections) {
    editor.setScaleFactor(2.0);
    CPoint host(300, 100);
    CPoint view;
    // The result is the first argument, the source the second. Host to view divides, 300 / 2 =
    // 150; scaleRect() below multiplies, 10 * 2 = 20.
    editor.unscalePoint(view, host);
    EXPECT_EQ(view, CPoint(150, 50));
    CRect r(10, 20, 30, 40);
    CRect scaled;
    editor.scaleRect(scaled, r);
    EXPECT_EQ(scaled, CRect(20, 40, 60, 80));
    EXPECT_FLOAT_EQ(editor.getHostTempo(), 120.0f);
}

} // namespace
