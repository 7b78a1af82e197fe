// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ui/message_box.h"
#include "gui/views/message_box.h"
#include "gui/views/message_box_presenter.h"
#include "gui/views/message_box_view.h"
#include "tests/support/gui/probe_view.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;

namespace {

// An open editor and no headless handler: boxes are drawn in the editor's frame.
class DrawnBoxTest : public ::testing::Test {
protected:
    DrawnBoxTest() {
        // With a handler installed, boxes would go to it and not be drawn, so it is cleared before
        // the editor opens.
        setMessageBoxHandler({});
        editor.open(nullptr);
        // The frame is fetched once the editor is open. A test that closes and reopens the editor
        // must fetch it again.
        frame = editor.getFrame();
    }
    ~DrawnBoxTest() override { editor.close(); }

    // Null when no box is up. The view belongs to its box, so ask again after each answer instead
    // of keeping the pointer.
    CMessageBoxView* shown() const { return CMessageBoxPresenter::shownBox(frame); }
    // Returns while a drawn box is still up; the answer reaches the list later, through the button
    // or key that ends the box. The callback holds this fixture, which closes the editor in its
    // destructor, before the list is destroyed.
    void ask(const char* captions) {
        messageBoxWithButtonsAsync(0, captions, "Question", "Keep the changes?",
                                   [this](int answer) { answers.push_back(answer); });
    }
    // Clicks the middle of the button through the frame, so the modal routing is tested too. The
    // point is worked out before the click, because the click may take the box down and the
    // rectangle with it. A failed check returns from this helper, not from the calling test.
    void clickButton(int button) {
        ASSERT_NE(shown(), nullptr);
        const CRect& r = shown()->getButtonRect(button);
        click(frame, CPoint(r.left + r.getWidth() / 2, r.top + r.getHeight() / 2));
    }
    int key(uint8_t virt) {
        CKeyCode code{0, virt, 0};
        return frame->onKeyDown(code);
    }

    CHeadlessScope headless;
    // Host, plugin and editor each hold a pointer to the one before, so this order must stay: they
    // are built from top to bottom and destroyed in reverse.
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 500, 300};
    CFrame* frame = nullptr;
    std::vector<int> answers;
};

// The answer depends on the button's place, not on its caption: the first gives 1, the second 0,
// the third 2. "Cancel" gives 2 because it is third.
TEST_F(DrawnBoxTest, EachButtonAnswersThroughTheFrameAndTakesTheBoxDown) {
    const struct {
        const char* captions;
        int button;
        const char* caption;
        int answer;
    } cases[] = {
        {"Save|Discard|Cancel", 0, "Save", 1},   {"Save|Discard|Cancel", 1, "Discard", 0},
        {"Save|Discard|Cancel", 2, "Cancel", 2}, {"Keep|Replace", 0, "Keep", 1},
        {"Keep|Replace", 1, "Replace", 0},       {"OK", 0, "OK", 1},
    };
    for (const auto& c : cases) {
        answers.clear();
        ask(c.captions);
        ASSERT_NE(shown(), nullptr) << c.captions;
        // The box is the frame's modal view while it is up, which is what keeps clicks and keys
        // from the views behind.
        EXPECT_EQ(frame->getModalView(), shown());
        EXPECT_TRUE(answers.empty()) << "a drawn box answers only when a button is pressed";
        EXPECT_EQ(shown()->getCaption(c.button), c.caption);
        clickButton(c.button);
        EXPECT_EQ(answers, std::vector<int>{c.answer}) << c.captions << " button " << c.button;
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(frame->getModalView(), nullptr);
    }
}

TEST_F(DrawnBoxTest, ButtonsCarryTheCaptionsOrTheStandardOnes) {
    ask("Search Folder|Select File|Cancel");
    ASSERT_NE(shown(), nullptr);
    ASSERT_EQ(shown()->getButtonCount(), 3);
    EXPECT_EQ(shown()->getCaption(0), "Search Folder");
    EXPECT_EQ(shown()->getCaption(2), "Cancel");
    EXPECT_EQ(shown()->getText(), "Keep the changes?");
    clickButton(1);
    // No captions are given, so the box takes the standard ones for its type. This call answers
    // with the platform's code, here kAnswerCancel, and not with the place of the button.
    presentMessageBoxAsync(MessageBoxRequest{nullptr, u"Careful", u"really?", kBoxOkCancel, {}},
                           [this](int answer) { answers.push_back(answer); });
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getCaption(0), "OK");
    EXPECT_EQ(shown()->getCaption(1), "Cancel");
    clickButton(1);
    EXPECT_EQ(answers, (std::vector<int>{0, kAnswerCancel}));
}

// Escape answers as cancel with three buttons and as acknowledged with one. With two buttons it
// gives no answer and the box stays, yet the key still returns 1 and so does not reach the views
// behind.
TEST_F(DrawnBoxTest, ReturnTakesTheFirstButtonAndEscapeOnlyLeavesBoxesWithAWayOut) {
    const struct {
        const char* captions;
        uint8_t key;
        std::vector<int> answers;
    } cases[] = {
        {"A|B|C", VKEY_RETURN, {1}},  {"A|B|C", VKEY_ESCAPE, {2}},
        {"OK", VKEY_ESCAPE, {1}},     {"Yes|No", VKEY_ESCAPE, {}}, // a question that must be answered
        {"Yes|No", VKEY_RETURN, {1}},
    };
    for (const auto& c : cases) {
        answers.clear();
        ask(c.captions);
        EXPECT_EQ(key(c.key), 1);
        EXPECT_EQ(answers, c.answers) << c.captions << " key " << int(c.key);
        // The question that ignored Escape is still up. It has to be answered here, or the next
        // case would wait behind it.
        if (shown() != nullptr) {
            clickButton(1);
        }
    }
}

TEST_F(DrawnBoxTest, TheBoxIsModalAndDrawnOverTheFrame) {
    testing_support::EventLog log;
    auto* behind = new testing_support::CProbeView(CRect(0, 0, 500, 300), "behind", &log);
    // Covers the whole frame and would log any click, wheel turn or key that got past the box.
    behind->takesWheel = true;
    frame->addView(behind);
    frame->setDirty(true);
    frame->draw(nullptr);
    // One pixel is enough as the reference, since the probe fills the frame with a single colour.
    const testing_support::Rgba before = testing_support::framePixel(*frame, 250, 150);

    ask("Yes|No");
    ASSERT_NE(shown(), nullptr);
    CPoint outside(5, 5);
    click(frame, outside);
    frame->onWheel(outside, 1.0f, 0);
    EXPECT_EQ(key(VKEY_SPACE), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(answers.empty());

    frame->draw(nullptr);
    const CRect& panel = shown()->getPanelRect();
    // Compares the panel, 2 pixels in from its border, with the old colour. More than half of it
    // must have changed for the box to count as drawn.
    EXPECT_GT(testing_support::countDiffering(*frame, int(panel.left) + 2, int(panel.top) + 2, int(panel.right) - 2,
                                              int(panel.bottom) - 2, before),
              int(panel.getWidth() * panel.getHeight()) / 2);
    testing_support::dumpFramePng(*frame, "drawn_message_box");
    // Answered by its key, which draws nothing, it leaves no picture behind: the next draw
    // shows the frame as it was.
    EXPECT_EQ(key(VKEY_RETURN), 1);
    EXPECT_EQ(answers, std::vector<int>{1});
    frame->draw(nullptr);
    // Not a single pixel may differ from the picture before the box, over the whole frame.
    EXPECT_EQ(testing_support::countDiffering(*frame, 0, 0, 500, 300, before), 0);
}

TEST_F(DrawnBoxTest, LongTextsWrapInsideAPanelThatGrowsForThem) {
    ask("OK");
    // Measured on a box with a short text, which is then answered so that the long one is shown at
    // once and not queued.
    const double shortHeight = shown()->getPanelRect().getHeight();
    clickButton(0);
    // 300 letters without a space, so the text has to be broken inside a word to stay within the
    // panel.
    const std::string path = "/" + std::string(300, 'p') + "/kick.wav";
    messageBoxWithButtonsAsync(0, "OK", "Error", "The sample cannot be found: " + path, [](int) {});
    ASSERT_NE(shown(), nullptr);
    // Copied rather than referenced, because it is used on both sides of the redraw.
    const CRect panel = shown()->getPanelRect();
    EXPECT_GT(panel.getHeight(), shortHeight + 40);
    frame->setDirty(true);
    frame->draw(nullptr);
    testing_support::dumpFramePng(*frame, "drawn_message_box_wrapped");
    // Nothing of the text is painted beside the panel.
    const testing_support::Rgba shade = testing_support::framePixel(*frame, 2, 2);
    // The strip from the panel's right edge to the frame's must have the same colour as a corner
    // pixel far from the text.
    EXPECT_EQ(
        testing_support::countDiffering(*frame, int(panel.right) + 2, int(panel.top), 500, int(panel.bottom), shade),
        0);
    clickButton(0);
}

TEST_F(DrawnBoxTest, BoxesAskedWhileOneIsUpFollowInTurn) {
    ask("First|No");
    // Adding 10 marks which box an answer came from: 0 is the second button of the first box, 11
    // the first button of the second.
    messageBoxWithButtonsAsync(0, "Second|No", "Q", "two", [this](int answer) { answers.push_back(10 + answer); });
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getCaption(0), "First");
    // The count leaves out the box on show.
    EXPECT_EQ(CMessageBoxPresenter::waitingBoxes(frame), 1);
    clickButton(1);
    // The next box comes up within the click that ended the first; no idle or draw is needed in
    // between.
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getCaption(0), "Second");
    clickButton(0);
    EXPECT_EQ(answers, (std::vector<int>{0, 11}));
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(DrawnBoxTest, SynchronousCallersAreAnsweredAtOnce) {
    ::testing::internal::CaptureStderr();
    // A notice is drawn and reads as acknowledged.
    EXPECT_EQ(messageBoxWithButtons(kButtonBoxError, "OK", "Error", "cannot load %s", "kick.wav"), 1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getText(), "cannot load kick.wav");
    // Takes the notice down, so that the null check further on proves that none of the questions
    // was drawn.
    clickButton(0);
    // A question cannot wait for the user: it is not shown and reads as cancel, never as the
    // second button ("Discard").
    EXPECT_EQ(messageBoxWithButtons(0, "Save|Discard|Cancel", "Q", "save?"), 2);
    EXPECT_EQ(messageBoxWithButtons(0, "Save|Discard", "Q", "save?"), 2);
    // The calls that return a bool read an unanswered question as no, so nothing is deleted
    // without the user's word.
    EXPECT_FALSE(askYesNo("Warning", "delete?"));
    EXPECT_FALSE(showMessageBox(frame, kMessageKindOkCancel, "Careful", "really?"));
    EXPECT_EQ(shown(), nullptr);
    // The question's text goes to the error output instead, so it leaves a trace although no box
    // was shown.
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("delete?"), std::string::npos);
}

TEST_F(DrawnBoxTest, ClosingTheEditorAnswersItsBoxesAsCancelled) {
    ask("A|B|C");
    ask("D|E");
    editor.close();
    // The box on show and the one waiting are both answered, in the order asked. Each gives 2,
    // even "D|E", which has no third button, so a caller can tell this from a press.
    EXPECT_EQ(answers, (std::vector<int>{2, 2}));
    // Closed: boxes are no longer drawn.
    ::testing::internal::CaptureStderr();
    ask("A|B|C");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answers, (std::vector<int>{2, 2, 2}));
    // Opened again so that the fixture's destructor finds an open editor; the old frame has gone,
    // so the pointer is renewed.
    editor.open(nullptr);
    frame = editor.getFrame();
}

TEST_F(DrawnBoxTest, AHeadlessHandlerStillAnswersWhileTheEditorIsOpen) {
    std::vector<MessageBoxRequest> seen;
    // The handler refers to a local list, so it must be removed before this test ends.
    setMessageBoxHandler([&](const MessageBoxRequest& request) {
        seen.push_back(request);
        return kAnswerNo;
    });
    ask("Save|Discard");
    setMessageBoxHandler({});
    // The answer is in before the handler is cleared: with a handler, the asynchronous call
    // finishes before it returns. kAnswerNo becomes 0, the second button.
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(DrawnBoxTest, BoxesFromAnotherThreadAreNotDrawn) {
    int answer = -1;
    ::testing::internal::CaptureStderr();
    std::thread worker([&] { answer = messageBoxWithButtons(0, "OK", "Impulse", "cannot read the impulse"); });
    // The join also makes the worker's result visible here, so the answer needs no lock.
    worker.join();
    ::testing::internal::GetCapturedStderr();
    // A notice reads as acknowledged on another thread as well, though nothing is drawn there.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(DrawnBoxTest, ABoxGoesToTheFrameThatOwnsIt) {
    testing_support::CTestEditor second{&plugin, 300, 200};
    second.open(nullptr);
    // True means acknowledged and comes back at once, while the box is still on show in the frame
    // named as owner.
    EXPECT_TRUE(showMessageBox(frame, kMessageKindStop, "Error", "in the first"));
    EXPECT_NE(shown(), nullptr);
    EXPECT_EQ(CMessageBoxPresenter::shownBox(second.getFrame()), nullptr);
    // Without an owner the box goes to the editor opened last, here the second one.
    Core::messageBoxWithButtonsAsync(0, "OK", "T", "no owner", [](int) {});
    EXPECT_NE(CMessageBoxPresenter::shownBox(second.getFrame()), nullptr);
    second.close();
    // Closing the second editor ended its own box and left this one up.
    clickButton(0);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(DrawnBoxTest, ADrawnConfirmationAnswersWhenTheUserDoes) {
    testing_support::TempFolder folder;
    const std::string path = (std::filesystem::path(folder.path()) / "Kick.padPreset").string();
    // The temporary stream closes at the end of this line, so the file exists on disk before the
    // question is asked.
    std::ofstream(path) << "x";
    std::vector<bool> results;
    confirmOverwriteAsync(path.c_str(), false, frame, [&](bool yes) { results.push_back(yes); });
    ASSERT_NE(shown(), nullptr);
    // The text names the preset by its file name, without folder or extension.
    EXPECT_EQ(shown()->getText(), "Preset \"Kick\" already exists, overwrite?");
    EXPECT_TRUE(results.empty());
    // Each question is answered before the next is asked, so neither waits behind the other. The
    // first button gives true and the second false.
    clickButton(0);
    confirmDeleteAsync(path.c_str(), false, frame, [&](bool yes) { results.push_back(yes); });
    clickButton(1);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST(HeadlessBox, WithoutAnEditorTheAnswerArrivesBeforeTheCallReturns) {
    setMessageBoxHandler({});
    std::vector<int> answers;
    ::testing::internal::CaptureStderr();
    messageBoxWithButtonsAsync(0, "A|B|C", "Q", "x", [&](int answer) { answers.push_back(answer); });
    messageBoxWithButtonsAsync(0, "A|B", "Q", "x", [&](int answer) { answers.push_back(answer); });
    ::testing::internal::GetCapturedStderr();
    // Without an editor a box with three buttons reads as cancel, 2, and one with two buttons as
    // the second button, 0. The callbacks refer to a local list, which works because they run
    // before the calls return.
    EXPECT_EQ(answers, (std::vector<int>{2, 0}));
}

} // namespace
