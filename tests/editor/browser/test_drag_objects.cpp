// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/browser/drag_n_drop_view.h"
#include "editor/browser/drag_object.h"

#include "content/filedb/file_item.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace Tovik;
using testing_support::Rgba;

const unsigned char kNoId[FileItem::kIdSize] = {};

TEST(DragObject, CarriesItsFileAndItem) {
    FileItem item("Kick", "/content/Drums/Kick.wav", kNoId, ITEM_FILE);
    auto* drag = new CDragObject("Kick", "/content/Drums/Kick.wav", &item);
    EXPECT_EQ(drag->getName(), "Kick");
    EXPECT_EQ(drag->getPath(), "/content/Drums/Kick.wav");
    EXPECT_EQ(drag->getOwner(), &item);
    // A receiver that keeps the drag past the call takes its own reference.
    drag->addRef();
    // release returns 0 while references remain and 1 when the last one goes. The path is
    // therefore still readable after the first call, but not after the second.
    EXPECT_EQ(drag->release(), 0);
    EXPECT_EQ(drag->getPath(), "/content/Drums/Kick.wav");
    EXPECT_EQ(drag->release(), 1);
}

TEST(DragObject, RangeIsOnlyTakenWhenItIsOne) {
    struct Case {
        int64_t start;
        int64_t end;
        bool taken;
    };
    // A range is taken when start is at least 0 and end is greater than start. {0, 1} is the
    // shortest accepted at the origin; {5, 5} is empty and {7, 3} runs backwards, so both are
    // refused.
    const Case cases[] = {{0, 0, false}, {5, 5, false},  {-1, 100, false}, {7, 3, false},
                          {0, 1, true},  {10, 20, true}, {0, -1, false}};
    for (const Case& c : cases) {
        auto* drag = new CDragObject("Loop", "/Loop.wav", nullptr);
        drag->setRange(c.start, c.end);
        // A value no case uses, so the checks can show that getRange leaves both outputs alone
        // when there is no range.
        int64_t start = -42;
        int64_t end = -42;
        EXPECT_EQ(drag->getRange(start, end), c.taken) << c.start << ".." << c.end;
        EXPECT_EQ(start, c.taken ? c.start : -42);
        EXPECT_EQ(end, c.taken ? c.end : -42);
        drag->release();
    }
    // A drag whose range was never set answers just like one whose range was refused.
    auto* fresh = new CDragObject("Loop", "/Loop.wav", nullptr);
    int64_t start = 0;
    int64_t end = 0;
    EXPECT_FALSE(fresh->getRange(start, end));
    fresh->release();
}

TEST(DragObject, DropKindFollowsTheExtensionInAnyCase) {
    struct Case {
        const char* path;
        int32_t kind;
    };
    // The last two paths pin how the extension is found: a dot in a folder name does not count,
    // and a bare "wav" without a dot is no extension. Anything unrecognised gives -1.
    const Case cases[] = {
        {"Kick.wav", kDropSample},
        {"Kick.WAV", kDropSample},
        {"Loop.AIF", kDropSample},
        {"Loop.aiff", kDropSample},
        {"Kit.padpreset", kDropPadPreset},
        {"Kit.padPreset", kDropPadPreset},
        {"All.CorvaneBank", kDropBank},
        {"All.corvanebank", kDropBank},
        {"notes.txt", -1},
        {"Folder.wav/readme", -1},
        {"wav", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropKindOfPath(c.path), c.kind) << c.path;
}

// Opens a 200 by 100 editor and puts the label view straight into its frame. The frame pointer is
// fetched after open. The destructor only closes the editor and does not release the view, which
// was handed to the frame.
class DragNDropViewTest : public testing::Test {
protected:
    DragNDropViewTest() {
        editor.open(nullptr);
        frame = editor.getFrame();
        // White under the label, so its fade shows in the colour.
        frame->setBackgroundColor(CColor{255, 255, 255, 255});
        view = new CDragNDropView();
        frame->addView(view);
    }
    ~DragNDropViewTest() override { editor.close(); }

    // What the file list does when a drag starts and follows the mouse.
    void follow(FileItem& item) {
        view->startDrag(&item);
        view->setVisible(true);
        // The caller sets the size; the view does not work it out from the text. "Kick_Hard_01"
        // has 12 characters, so the label is 96 wide, from x 20 to 116, and 21 high.
        view->setViewSize(CRect(20, 20, 20 + 8.0 * static_cast<double>(item.name.size()), 41));
    }

    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 100};
    CFrame* frame = nullptr;
    CDragNDropView* view = nullptr;
    FileItem kick{"Kick_Hard_01", "/content/Kick_Hard_01.wav", kNoId, ITEM_FILE};
};

TEST_F(DragNDropViewTest, StartsHiddenAndFollowsAtFullAlpha) {
    EXPECT_FALSE(view->isVisible());
    // -1 means that no fade is running, which is distinct from 0, the value of a fade that has run
    // down.
    EXPECT_EQ(view->getFadeCounter(), -1);
    follow(kick);
    EXPECT_EQ(view->getLabel(), "Kick_Hard_01");
    EXPECT_EQ(view->getViewSize().getWidth(), 96.0) << "8 pixels a character";
    frame->draw(nullptr);
    EXPECT_EQ(testing_support::framePixel(*frame, 22, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(testing_support::framePixel(*frame, 150, 80), (Rgba{255, 255, 255, 255}));
    EXPECT_FALSE(view->isDirty());
}

TEST_F(DragNDropViewTest, AcceptedDropShrinksAndFadesForNineFramesThenHides) {
    follow(kick);
    frame->draw(nullptr);
    view->fadeOut();
    double width = view->getViewSize().getWidth();
    const CPoint centre = view->getViewSize().getCenter();
    // The fade advances once per draw, not by time. The counter goes 225, 195 and so on to 15 at
    // step 8, then 0 at step 9, where 255 - 270 is clamped. The view is still visible at that
    // point; only the tenth draw hides it.
    for (int step = 1; step <= 9; ++step) {
        frame->draw(nullptr);
        EXPECT_EQ(view->getFadeCounter(), std::max(0, 255 - 30 * step)) << step;
        EXPECT_TRUE(view->isVisible()) << step;
        EXPECT_TRUE(view->isDirty()) << "a fading label draws again, step " << step;
        EXPECT_LT(view->getViewSize().getWidth(), width) << step;
        // The label shrinks around its centre, so both edges move inwards and the middle stays
        // under the drop point.
        EXPECT_EQ(view->getViewSize().getCenter().x, centre.x) << step;
        width = view->getViewSize().getWidth();
    }
    // The first step shrinks by a tenth.
    frame->draw(nullptr);
    EXPECT_EQ(view->getFadeCounter(), 0);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getViewSize().getWidth(), 0.0);
}

TEST_F(DragNDropViewTest, FirstFadeStepShrinksToNineTenthsAndLowersTheAlpha) {
    follow(kick);
    view->fadeOut();
    frame->draw(nullptr);
    // 96 becomes 86.4 and 21 becomes 18.9. The small tolerance allows for rounding in the scaled
    // size.
    EXPECT_NEAR(view->getViewSize().getWidth(), 96.0 * 0.9, 1e-4);
    EXPECT_NEAR(view->getViewSize().getHeight(), 21.0 * 0.9, 1e-4);
    // Black at 225 / 255 over white.
    const Rgba fading = testing_support::framePixel(*frame, 60, 30);
    // White keeps the share that the label does not cover: 255 * (1 - 225 / 255) = 30. Equal red
    // and blue below confirm a neutral grey.
    EXPECT_NEAR(fading.r, 30, 2);
    EXPECT_EQ(fading.r, fading.b);
}

TEST_F(DragNDropViewTest, RefusedDropHidesAtOnce) {
    follow(kick);
    // No draw follows, so hiding and the empty size must take effect within the call itself.
    view->hide();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->isFollowing());
    EXPECT_EQ(view->getViewSize().getWidth(), 0.0);
    EXPECT_EQ(view->getFadeCounter(), -1) << "no fade";
}

TEST_F(DragNDropViewTest, ANewDragDuringAFadeFollowsAtFullSize) {
    follow(kick);
    view->fadeOut();
    // Two draws leave the fade half done, with the counter at 195 and the size already reduced, so
    // leftovers of either would show in the next drag.
    frame->draw(nullptr);
    frame->draw(nullptr);
    FileItem snare("Snare", "/content/Snare.wav", kNoId, ITEM_FILE);
    follow(snare);
    frame->draw(nullptr);
    // "Snare" has 5 characters, so 40 by 21 is the full size that follow sets. A fade still
    // running would have shrunk it during the draw.
    EXPECT_EQ(view->getViewSize().getWidth(), 40.0);
    EXPECT_EQ(view->getViewSize().getHeight(), 21.0);
    EXPECT_EQ(testing_support::framePixel(*frame, 22, 23), (Rgba{0, 0, 0, 255}));
    // A fading label asks to be drawn again after each draw, so a clean view shows that starting
    // the new drag ended the old fade.
    EXPECT_FALSE(view->isDirty());
    EXPECT_EQ(view->getLabel(), "Snare");
}

} // namespace
