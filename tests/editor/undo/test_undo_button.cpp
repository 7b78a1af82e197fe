// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_button.h"

#include "editor/main/shared_bitmaps.h"
#include "editor/undo/undo_history.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/frame.h"
#include "gui/views/option_menu.h"
#include "tests/support/gui/view_test_kit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::move;
using testing_support::press;
using testing_support::release;
using testing_support::Rgba;

namespace {

// A frame that keeps the hint line's last text.
class CHintFrame : public CFrame {
public:
    using CFrame::CFrame;
    // A null text is stored as an empty string, so a cleared hint reads "" and stays distinct from
    // the initial "(none)", which means no hint was ever sent.
    void displayHintText(const char* text) override { hint = text != nullptr ? text : ""; }
    std::string hint = "(none)";
};

// Replaces the frame the editor would make, which is what lets the fixture cast getFrame() to
// CHintFrame and read the hint.
class CHintEditor : public testing_support::CTestEditor {
public:
    using testing_support::CTestEditor::CTestEditor;
    CFrame* createFrame(const CRect& rect, void* parentWindow, CTovikaneEditor* editor) override {
        return new CHintFrame(rect, parentWindow, editor);
    }
};

// Logs each applied step as direction plus name, such as "undo s2", so a test can check which
// steps ran, in what order and which way.
class CNamedSteps : public IUndoAbleObject {
public:
    void applyUndoStep(CUndoStep* step, bool redo) override {
        applied.push_back((redo ? "redo " : "undo ") + std::string(step->name));
    }
    void releaseUndoStep(CUndoStep*) override {}
    void record(int count) {
        for (int i = 0; i < count; ++i) {
            // The number comes from the history's current step count, so record(3) on an empty
            // history gives s0, s1, s2 and a later call goes on from s3. A history must be set
            // before this is called.
            const std::string name = "s" + std::to_string(history->getStepCount());
            addUndoStep(0, -1, allocUndoData(4), 4, name.c_str());
        }
    }
    std::vector<std::string> applied;
};

struct Entry {
    std::string text;
    bool grayed;
    bool checked;
    // Lets whole menus be compared as vectors with one EXPECT_EQ; the stream operator below makes
    // a mismatch readable.
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.text << (e.grayed ? ", grayed" : "") << (e.checked ? ", checked" : "") << "}";
}

class UndoButtonTest : public testing::Test {
protected:
    UndoButtonTest() {
        // Set before the history exists, so that temporary files made from here on land in the
        // test's own folder.
        setenv("TMPDIR", temp.pathWithSlash().c_str(), 1);
        history = new CUndoHistory;
        steps.setUndoHistory(history);
        loadSharedBitmaps();
        editor.open(nullptr);
        // Valid only after open(), which makes the frame; the cast relies on
        // CHintEditor::createFrame. The window is fetched after open() for the same reason.
        frame = static_cast<CHintFrame*>(editor.getFrame());
        window = CHeadlessScope::lastWindow();
        // The view is 75 wide and 50 high. The point (550, 10) used by the tests lies 13 from its
        // left edge and 12 from its top.
        button = new CUndoButton(CRect(537, -2, 612, 48), history);
        frame->addView(button);
    }
    ~UndoButtonTest() override {
        // The editor closes while the history and the shared bitmaps still exist. The steps then
        // let go of the history before it is deleted. A test may have deleted the history already,
        // provided it set the pointer to null, as deleting null does nothing.
        editor.close();
        releaseSharedBitmaps();
        steps.setUndoHistory(nullptr);
        delete history;
        unsetenv("TMPDIR");
    }

    int pressButton(int buttons, CPoint where = CPoint(550, 10)) { return press(button, where, buttons); }
    // The entries of the last shown history menu, separators as "-".
    std::vector<Entry> shownEntries() const {
        std::vector<Entry> entries;
        // Reads the most recent menu, so at least one must have been shown before this is called.
        // Separators get fixed flags so that they compare equal whatever their item holds.
        for (const CPopupMenuItem& item : window->shownMenus.back()->items) {
            entries.push_back(item.separator ? Entry{"-", false, false} : Entry{item.text, item.grayed, item.checked});
        }
        return entries;
    }
    std::vector<Entry> stepEntries() const {
        std::vector<Entry> entries = shownEntries();
        // Skips the redo entry and the separator below it, leaving just the listed steps.
        return std::vector<Entry>(entries.begin() + 2, entries.end());
    }
    void undoOnce() {
        // Expects kMouseEventHandled, the answer of a press that has something to undo; with
        // nothing to undo the button answers kMouseEventHandledNoTracking. The release point lies
        // well outside the button, so the undo must not depend on where the mouse is let go.
        ASSERT_EQ(pressButton(kLButton), kMouseEventHandled);
        CPoint outside(5, 300);
        release(button, outside, 0);
    }

    // Declaration order matters: the folder is built first and destroyed last, and the host,
    // plugin and editor follow in the order in which each needs the one before.
    testing_support::TempFolder temp;
    CUndoHistory* history = nullptr;
    CNamedSteps steps;
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    CHintEditor editor{&plugin, 700, 100};
    CHintFrame* frame = nullptr;
    testing_support::COffscreenPlatformFrame* window = nullptr;
    CUndoButton* button = nullptr;
};

TEST_F(UndoButtonTest, TheMenuListsTheStepsAroundThePositionAndChecksTheCurrentOne) {
    steps.record(3);
    pressButton(kRButton);
    ASSERT_EQ(window->shownMenus.size(), 1u);
    // With three steps recorded the position is 2, the index of the last applied step, so s2
    // carries the check. Nothing can be redone, so the redo entry is grayed and names no step. The
    // steps are grayed too: they are listed for information, not for choosing.
    EXPECT_EQ(shownEntries(), (std::vector<Entry>{{"redo ", true, false},
                                                  {"-", false, false},
                                                  {"undo s0", true, false},
                                                  {"undo s1", true, false},
                                                  {"undo s2", true, true}}));
    EXPECT_FALSE(button->getState()) << "the button is lit only while the menu is open";
}

TEST_F(UndoButtonTest, ChoosingRedoAppliesTheNextStep) {
    steps.record(3);
    undoOnce();
    undoOnce();
    EXPECT_EQ(steps.applied, (std::vector<std::string>{"undo s2", "undo s1"}));
    // Queues entry 0, the redo entry, as the answer to the next menu. A menu opened with no answer
    // queued counts as cancelled, as further down.
    window->menuChoices.push_back(0);
    pressButton(kRButton);
    // The menu was filled before the choice took effect, so it still checks s0, although the
    // position is 1 by now.
    EXPECT_EQ(shownEntries(), (std::vector<Entry>{{"redo s1", false, false},
                                                  {"-", false, false},
                                                  {"undo s0", true, true},
                                                  {"undo s1", true, false},
                                                  {"undo s2", true, false}}));
    EXPECT_EQ(steps.applied.back(), "redo s1");
    EXPECT_EQ(history->getPosition(), 1);

    // A cancelled menu changes nothing.
    pressButton(kRButton);
    EXPECT_EQ(history->getPosition(), 1);
    // Two undos and one redo; the cancelled menu added nothing.
    EXPECT_EQ(steps.applied.size(), 3u);
}

TEST_F(UndoButtonTest, TheMenuShowsAtMostTenOlderAndNineUndoneSteps) {
    steps.record(15);
    pressButton(kRButton);
    std::vector<Entry> expected;
    // The position is 14, so the list starts ten steps earlier, at 4, and ends at 14 because no
    // later step exists: eleven entries.
    for (int i = 4; i <= 14; ++i) {
        expected.push_back({"undo s" + std::to_string(i), true, i == 14});
    }
    EXPECT_EQ(stepEntries(), expected);

    // undoTo(1) undoes step 1 and those after it, leaving the position at 0. The list then runs
    // from 0 to 0 + 9, ten entries in all.
    history->undoTo(1);
    ASSERT_EQ(history->getPosition(), 0);
    pressButton(kRButton);
    expected.clear();
    for (int i = 0; i <= 9; ++i) {
        expected.push_back({"undo s" + std::to_string(i), true, i == 0});
    }
    EXPECT_EQ(stepEntries(), expected);
}

TEST_F(UndoButtonTest, WithEverythingUndoneNothingIsCheckedAndALeftPressDoesNothing) {
    steps.record(12);
    // Undoing step 0 as well leaves the position at -1, before the first step. No entry can match
    // it, and the list ends at -1 + 9 = 8.
    history->undoTo(0);
    pressButton(kRButton);
    std::vector<Entry> entries = shownEntries();
    EXPECT_EQ(entries.front(), (Entry{"redo s0", false, false}));
    std::vector<Entry> expected;
    for (int i = 0; i <= 8; ++i) {
        expected.push_back({"undo s" + std::to_string(i), true, false});
    }
    EXPECT_EQ(stepEntries(), expected);

    // undoTo has logged its own undos, so the log is emptied to show that the left press adds
    // none.
    steps.applied.clear();
    EXPECT_EQ(pressButton(kLButton), kMouseEventHandledNoTracking);
    EXPECT_TRUE(steps.applied.empty());
    CPoint where(550, 10);
    button->onMouseEntered(where, 0);
    EXPECT_EQ(frame->hint, "undo: Nothing");
}

TEST_F(UndoButtonTest, ALeftClickUndoesOneStepEvenWhenReleasedOutside) {
    steps.record(2);
    CPoint where(550, 10);
    move(button, where, 0);
    EXPECT_EQ(frame->hint, "undo: s1");
    undoOnce();
    EXPECT_EQ(steps.applied, (std::vector<std::string>{"undo s1"}));
    EXPECT_EQ(history->getPosition(), 0);
    // The hint was "undo: s1" before the click. It must follow the new position without another
    // mouse move.
    EXPECT_EQ(frame->hint, "undo: s0") << "the release refreshes the hint";
    button->onMouseExited(where, kLButton);
    EXPECT_EQ(frame->hint, "");
}

// The view is wider than its picture: a click beside the face it draws, within the view, reaches
// nothing; one on the face undoes.
TEST_F(UndoButtonTest, OnlyTheFaceItDrawsTakesAClick) {
    steps.record(1);
    const CRect face = button->faceRect();
    // Makes sure the view reaches past the face on the right; otherwise the first point below
    // could not test the gap between them.
    ASSERT_LT(face.right, button->getViewSize().right);
    for (const CPoint beside : {CPoint(face.right + 2, face.getCenter().y), CPoint(face.left - 2, face.getCenter().y),
                                CPoint(face.getCenter().x, face.bottom + 2)}) {
        // Sent through the frame instead of straight to the button, so that the frame's choice of
        // view under the mouse is tested too.
        testing_support::click(frame, beside, kLButton, kLButton);
        EXPECT_TRUE(steps.applied.empty()) << "a click at " << beside.x << "," << beside.y;
    }
    testing_support::click(frame, face.getCenter(), kLButton, kLButton);
    EXPECT_EQ(steps.applied, (std::vector<std::string>{"undo s0"}));
}

TEST_F(UndoButtonTest, AnUndoStoppedAtALostSnapshotSaysSoInTheHint) {
    steps.record(1);
    // One byte over the in-memory limit, the smallest size that makes the history keep the step's
    // data in a file, which the test then deletes.
    const int32_t large = CUndoHistory::kMaxBlockInMemory + 1;
    CUndoStep* step = steps.addUndoStep(0, -1, IUndoAbleObject::allocUndoData(large), large, "big");
    ASSERT_TRUE(step->inFile);
    std::remove(step->filePath);
    undoOnce();
    // Neither "big" nor the older s0 was applied: the undo stops at the lost step and does not
    // skip to the one before.
    EXPECT_TRUE(steps.applied.empty());
    EXPECT_EQ(frame->hint, CUndoButton::kSnapshotLostHint);
}

TEST_F(UndoButtonTest, AnEmptyHistoryOpensNoMenuAndNoLeftPress) {
    EXPECT_EQ(pressButton(kRButton), kMouseEventHandledNoTracking);
    EXPECT_TRUE(window->shownMenus.empty());
    EXPECT_EQ(pressButton(kLButton), kMouseEventHandledNoTracking);
    EXPECT_FALSE(button->getState());
}

TEST_F(UndoButtonTest, TheFaceIsVeiledWhileThereIsNothingToUndoOrRedo) {
    // A plain white face, so the veil's darkening can be read exactly.
    auto* face = new CBitmap;
    // Twice the button's height of 50, since the face takes up just the upper half of the picture.
    face->setSize(75, 100);
    CDrawContext* c = face->getDrawContext();
    c->setFillColor(CColor{255, 255, 255, 255});
    c->drawRect(CRect(0, 0, 75, 100), 1);
    button->setBackground(face);
    // Gives up the test's own reference; the button's keeps the bitmap alive for the drawings
    // below.
    face->release();

    // Draws before reading, so the pixel reflects the history as it is at that call.
    auto shownAt = [&](int x, int y) {
        frame->draw(nullptr);
        return testing_support::framePixel(*frame, x, y);
    };
    const Rgba veiled = shownAt(537 + 20, -2 + 20);
    // Five pixels in from the left is still inside the view but beside the veil, so it must stay
    // pure white.
    const Rgba besideVeil = shownAt(537 + 5, -2 + 20);
    EXPECT_LT(veiled.r, 170);
    EXPECT_GT(veiled.r, 140);
    EXPECT_EQ(besideVeil.r, 255);

    steps.record(1);
    // Checked before the next drawing, which may clear the mark.
    EXPECT_TRUE(button->isDirty()) << "a recorded step marks the button";
    EXPECT_EQ(shownAt(537 + 20, -2 + 20).r, 255);
    // The position is now -1 with s0 left to redo, so one direction is enough to keep the face
    // clear.
    history->undoTo(0);
    EXPECT_EQ(shownAt(537 + 20, -2 + 20).r, 255) << "a step that can be redone lifts the veil too";
}

// The veil darkens the button's face and nothing beside it: right of the face the window shows
// what it shows without the button.
TEST_F(UndoButtonTest, TheVeilStaysOnTheButtonsFace) {
    // On a ground as light as the window's, where a veil beside the face would show.
    frame->setTransparency(false);
    frame->setBackgroundColor(CColor{90, 90, 100, 255});
    const CBitmap* face = button->getBackground();
    ASSERT_NE(face, nullptr);
    const CanvasImage& image = face->getImage();
    // The face's smoothed edge may reach a little past its picture's last inked column.
    constexpr int kFringe = 3;
    // Becomes one past the last column with a non-zero alpha byte in the upper half of the
    // picture, the half that holds the face.
    int inkRight = 0;
    for (std::uint32_t y = 0; y < image.height / 2; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            if (image.row(y)[x * 4 + 3] != 0)
                inkRight = std::max(inkRight, int(x) + 1);
    // Redraws the whole frame and returns one line of pixels from just right of the face to the
    // view's right edge at 612.
    const auto row = [&](int y) {
        frame->setDirty(true);
        frame->draw(nullptr);
        std::vector<Rgba> pixels;
        for (int x = 537 + inkRight + kFringe; x < 612; ++x)
            pixels.push_back(testing_support::framePixel(*frame, x, y));
        return pixels;
    };
    // The largest summed difference over red, green and blue that still counts as the same pixel,
    // which leaves room for rounding.
    constexpr int kUnseen = 4;
    for (int y = 0; y < 40; ++y) {
        // The same line is read with the button hidden and then shown. No step is recorded in this
        // test, so the veil is drawn whenever the button is visible.
        button->setVisible(false);
        const std::vector<Rgba> without = row(y);
        button->setVisible(true);
        const std::vector<Rgba> with = row(y);
        for (std::size_t x = 0; x < with.size(); ++x)
            EXPECT_LE(std::abs(int(with[x].r) - int(without[x].r)) + std::abs(int(with[x].g) - int(without[x].g)) +
                          std::abs(int(with[x].b) - int(without[x].b)),
                      kUnseen)
                << "at " << 537 + inkRight + kFringe + int(x) << "," << y;
    }
}

TEST_F(UndoButtonTest, TheButtonLetsGoOfAHistoryDeletedBeforeIt) {
    // The steps let go first, as in the fixture's teardown, and the pointer is set to null so that
    // the teardown does not delete the history twice.
    steps.setUndoHistory(nullptr);
    delete history;
    history = nullptr;
    EXPECT_EQ(button->getHistory(), nullptr);
    EXPECT_EQ(pressButton(kRButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(pressButton(kLButton), kMouseEventHandledNoTracking);
    // Drawing asks whether there is anything to undo or redo, so it too must cope with having no
    // history.
    frame->draw(nullptr);
}

} // namespace
