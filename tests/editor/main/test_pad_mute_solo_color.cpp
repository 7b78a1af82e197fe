// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_color_picker.h"
#include "editor/main/pad_mute_solo.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tovik;
using Rgba = testing_support::Rgba;
using testing_support::CHeadlessScope;
using testing_support::CTestClock;
using testing_support::move;
using testing_support::press;

// A pad tile as far as the picker and the buttons need one: a container that keeps the colour
// index it is given and tints itself with the background colour.
class ColourTile : public CViewContainer, public IPadColorTarget {
public:
    ColourTile(const CRect& size, CFrame* frame) : CViewContainer(size, frame) {}
    void setColorIndex(int32_t index) override { colourIndex = index; }
    // The qualified call reaches the container's own version; an unqualified one would call this
    // override again without end.
    void setBackgroundColor(const CColor& colour) override { CViewContainer::setBackgroundColor(colour); }
    // -1 is no palette row, so a test can tell "no colour chosen" from row 0.
    int32_t colourIndex = -1;
};

// Opens an editor holding two pad tiles, each with its mute and solo buttons and its colour
// picker. Child rectangles and the points given to press and move count from the tile's corner,
// while pixel reads count from the frame's, so the pixel helpers add the tile's position. The
// vectors hold plain pointers, and nothing here deletes through them.
class PadTileControlsTest : public testing::Test {
protected:
    static constexpr int kPads = 2;

    PadTileControlsTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        window = CHeadlessScope::lastWindow();
        // Two tiles side by side, as the pad area lays them out.
        for (int pad = 0; pad < kPads; ++pad) {
            // Pad 0 spans x 20 to 180 and pad 1 spans 190 to 350, so a gap of 10 pixels separates
            // them and both fit the 400 by 340 editor.
            auto* tile = new ColourTile(CRect(20 + 170 * pad, 20, 180 + 170 * pad, 320), frame);
            tile->setBackgroundColor(CColor{0, 0, 0, 255});
            frame->addView(tile);
            auto* buttons = new CDrumPadMuteSolo(CRect(8, 247, 71, 276), frame, mute(pad), solo(pad), &controller);
            tile->addView(buttons);
            auto* picker = new CDrumPadColorPicker(CRect(7, 4, 20, 17), kPadColorPalette.data(), 15, tile);
            tile->addView(picker);
            tiles.push_back(tile);
            muteSolo.push_back(buttons);
            pickers.push_back(picker);
        }
    }
    // Undoes the constructor in reverse: the editor closes while the shared bitmaps are still
    // loaded.
    ~PadTileControlsTest() override {
        editor.close();
        releaseSharedBitmaps();
    }

    Nubra::ParameterProperty* mute(int pad) { return fixture.data().getPadMuteProperty(pad); }
    Nubra::ParameterProperty* solo(int pad) { return fixture.data().getPadSoloProperty(pad); }
    // Pixels must be read after this call, because a changed parameter or a stepped clock shows in
    // the frame only once it has been drawn again.
    void redraw() {
        frame->invalidate();
        frame->idle();
    }
    // Pixels of the button's rectangle in the frame that differ from black.
    int lit(int pad, const CRect& button) {
        const CRect& tile = tiles[std::size_t(pad)]->viewSizeRef();
        return testing_support::countDiffering(*frame, int(tile.left + button.left), int(tile.top + button.top),
                                               int(tile.left + button.right), int(tile.top + button.bottom),
                                               {0, 0, 0, 0});
    }
    // Collects the pixels row by row, leaving out the right and bottom edges, so two snapshots of
    // one rectangle can be compared element by element.
    std::vector<Rgba> snapshot(int pad, const CRect& button) {
        std::vector<Rgba> pixels;
        const CRect& tile = tiles[std::size_t(pad)]->viewSizeRef();
        for (int y = int(tile.top + button.top); y < int(tile.top + button.bottom); ++y)
            for (int x = int(tile.left + button.left); x < int(tile.left + button.right); ++x)
                pixels.push_back(testing_support::framePixel(*frame, x, y));
        return pixels;
    }

    // Members are built in the order declared, and the order matters: the controller is made from
    // the fixture's instrument, the plugin takes the host's address and the editor the plugin's.
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 400, 340};
    CFrame* frame = nullptr;
    testing_support::COffscreenPlatformFrame* window = nullptr;
    std::vector<ColourTile*> tiles;
    std::vector<CDrumPadMuteSolo*> muteSolo;
    std::vector<CDrumPadColorPicker*> pickers;
};

TEST_F(PadTileControlsTest, TheButtonsToggleTheirPadsParametersAndRedrawInTheOnImage) {
    ASSERT_NE(getSharedBitmap(CDrumPadMuteSolo::kMuteBitmap), nullptr);
    CDrumPadMuteSolo& buttons = *muteSolo[0];
    redraw();
    // Both references are taken before the first press, while the buttons are off.
    const std::vector<Rgba> muteOff = snapshot(0, buttons.getMuteRect());
    const std::vector<Rgba> soloOff = snapshot(0, buttons.getSoloRect());

    const CPoint muteCentre = buttons.getMuteRect().getCenter();
    EXPECT_EQ(press(&buttons, muteCentre), 1);
    // The change is checked in three places: the parameter, the view's own state and the pad data.
    EXPECT_TRUE(mute(0)->getValueBool());
    EXPECT_TRUE(buttons.isMuted());
    EXPECT_TRUE(fixture.data().isPadMuted(0));
    redraw();
    EXPECT_NE(snapshot(0, buttons.getMuteRect()), muteOff);
    EXPECT_EQ(snapshot(0, buttons.getSoloRect()), soloOff);

    EXPECT_EQ(press(&buttons, muteCentre), 1);
    EXPECT_FALSE(mute(0)->getValueBool());
    redraw();
    EXPECT_EQ(snapshot(0, buttons.getMuteRect()), muteOff);
}

TEST_F(PadTileControlsTest, SoloingOnePadMutesTheOthersAndEveryTileFollows) {
    const CPoint soloCentre = muteSolo[0]->getSoloRect().getCenter();
    EXPECT_EQ(press(muteSolo[0], soloCentre), 1);
    EXPECT_TRUE(solo(0)->getValueBool());
    EXPECT_TRUE(muteSolo[0]->isSoloed());
    // The instrument's solo handling mutes pad 1; its tile hears it from the parameter.
    EXPECT_TRUE(mute(1)->getValueBool());
    EXPECT_TRUE(muteSolo[1]->isMuted());
}

TEST_F(PadTileControlsTest, PressesOutsideTheButtonsOrWithModifiersChangeNothing) {
    CDrumPadMuteSolo& buttons = *muteSolo[0];
    const CRect& m = buttons.getMuteRect();
    struct Case {
        double x, y;
        int buttons;
        int result;
    };
    const Case cases[] = {
        {m.left + 1, m.top + 1, kLButton, 1},                     // inside the button, outside its hit area
        {m.getCenter().x, m.getCenter().y, kLButton | kShift, 2}, // modified
        {m.getCenter().x, m.getCenter().y, kLButton | kDoubleClick, 2},
    };
    // The parameters are not reset between cases, so each case relies on the one before having
    // changed nothing. A result of 1 alone does not prove a toggle, since the first case returns
    // it too.
    for (const Case& c : cases) {
        EXPECT_EQ(press(&buttons, CPoint(c.x, c.y), c.buttons), c.result);
        EXPECT_FALSE(mute(0)->getValueBool());
        EXPECT_FALSE(solo(0)->getValueBool());
    }
}

TEST_F(PadTileControlsTest, TheRightClickMenuClearsMuteAndSoloOnEveryPadUnlessCancelled) {
    mute(1)->setValue(1.0f);
    solo(0)->setValue(1.0f);
    ASSERT_TRUE(muteSolo[0]->isSoloed());
    // The answer is queued before the press because the menu is shown and answered during it. -1
    // cancels, and the 0 queued later picks the first entry.
    window->menuChoices.push_back(-1);
    EXPECT_EQ(press(muteSolo[0], CPoint(10, 250), kRButton), 3);
    ASSERT_EQ(window->shownMenus.size(), 1u);
    ASSERT_EQ(window->shownMenus[0]->items.size(), 1u);
    EXPECT_EQ(window->shownMenus[0]->items[0].text, CDrumPadMuteSolo::kClearAllEntry);
    EXPECT_TRUE(solo(0)->getValueBool());

    window->menuChoices.push_back(0);
    EXPECT_EQ(press(muteSolo[0], CPoint(10, 250), kRButton), 3);
    // The menu was opened on pad 0 only, yet both pads must be cleared, in the parameters and in
    // the views.
    for (int pad = 0; pad < kPads; ++pad) {
        EXPECT_FALSE(mute(pad)->getValueBool()) << pad;
        EXPECT_FALSE(solo(pad)->getValueBool()) << pad;
        EXPECT_FALSE(muteSolo[std::size_t(pad)]->isMuted()) << pad;
        EXPECT_FALSE(muteSolo[std::size_t(pad)]->isSoloed()) << pad;
    }
}

TEST_F(PadTileControlsTest, ChoosingARowColoursTheTileAndClosesTheList) {
    CDrumPadColorPicker& picker = *pickers[1];
    EXPECT_EQ(press(&picker, CPoint(10, 10)), 1);
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(frame->getFocusView(), &picker);
    // 15 rows of 13 pixels and the margin, grown by 2 on every side.
    EXPECT_EQ(picker.viewSizeRef(), CRect(5, 2, 54, 207));

    // Row 4 starts 5 + 4 x 13 pixels below the view's top.
    const double rowFour = picker.viewSizeRef().top + 5 + 4 * 13 + 6;
    // The view's top is 2, so the press lands at y = 2 + 5 + 52 + 6 = 65. That is 58 pixels below
    // the first row's start, and 58 / 13 truncates to 4.
    EXPECT_EQ(press(&picker, CPoint(12, rowFour)), 1);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(tiles[1]->colourIndex, 4);
    EXPECT_EQ(picker.viewSizeRef(), CRect(7, 4, 20, 17));
    EXPECT_EQ(frame->getFocusView(), nullptr);
    redraw();
    // The tile is tinted with the palette entry (alpha blended over the black frame); the other
    // tile keeps its own colour.
    const Rgba tinted = testing_support::framePixel(*frame, 190 + 80, 20 + 150);
    // The point (270, 170) is the centre of the second tile, clear of its buttons and picker, so
    // only the background shows there.
    EXPECT_EQ(tinted.r, 0);
    EXPECT_GT(tinted.g, 90);
    EXPECT_GT(tinted.b, 70);
    const Rgba other = testing_support::framePixel(*frame, 20 + 80, 20 + 150);
    EXPECT_EQ(other.g, 0);
    EXPECT_EQ(tiles[0]->colourIndex, -1);
}

TEST_F(PadTileControlsTest, RowsAreFoundByTruncationAndAClickBelowTheListOnlyCloses) {
    struct Case {
        double offsetFromTop; // below the open view's top
        int32_t colour;       // -1: no change
    };
    // With the 5 pixel margin taken off, the offsets give -4 / 13, 187 / 13 and 196 / 13, which
    // truncate to 0, 14 and 15. Rounding down instead would turn the first into -1. The last
    // offset, 201, is still inside the open view, which is 205 pixels high.
    const Case cases[] = {
        {1.0, 0}, // up to 4 pixels above the first row still reads row 0
        {5.0 + 14 * 13 + 5, 14},
        {5.0 + 15 * 13 + 1, -1}, // past the last row: closed without a change
    };
    for (const Case& c : cases) {
        // The cases share one tile, so without this reset the last one would still see the 14 left
        // by the case before.
        tiles[0]->colourIndex = -1;
        CDrumPadColorPicker& picker = *pickers[0];
        press(&picker, CPoint(10, 10));
        ASSERT_TRUE(picker.isOpen());
        // The top is read after opening, since the open view starts 2 pixels higher than the
        // closed one.
        press(&picker, CPoint(12, picker.viewSizeRef().top + c.offsetFromTop));
        EXPECT_FALSE(picker.isOpen()) << c.offsetFromTop;
        EXPECT_EQ(tiles[0]->colourIndex, c.colour) << c.offsetFromTop;
    }
}

TEST_F(PadTileControlsTest, TheOpenListGrowsOutOfTheHotSpotAndClosesWhenTheFocusMovesOn) {
    CDrumPadColorPicker& picker = *pickers[0];
    press(&picker, CPoint(10, 10));
    // The list grows toward its full size over successive redraws.
    redraw();
    // The shown rectangle is what grows; the view's own rectangle has its full size as soon as the
    // list opens.
    const double first = picker.getShownRect().bottom;
    CTestClock::advance(30);
    redraw();
    EXPECT_GT(picker.getShownRect().bottom, first);
    // The full list ends at 4 + 6 + 195 = 205, and the half pixel allows for rounding.
    EXPECT_LT(picker.getShownRect().bottom, 4 + 6 + 13 * 15 + 0.5);
    EXPECT_GT(testing_support::countDiffering(*frame, 20 + 9, 20 + 6, 20 + 40, 20 + 40, {0, 0, 0, 0}), 0);

    // A move lights the row under the pointer.
    CPoint over(12, picker.viewSizeRef().top + 5 + 2 * 13 + 4);
    // The pointer is 35 pixels below the view's top, and (35 - 5) / 13 truncates to row 2.
    EXPECT_EQ(move(&picker, over, 0), 1);
    EXPECT_EQ(picker.getHoverRow(), 2);

    // Taking the focus away closes the list without a press, so the hovered row must not be
    // applied as a colour.
    frame->setFocusView(nullptr);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(picker.viewSizeRef(), CRect(7, 4, 20, 17));
    EXPECT_EQ(tiles[0]->colourIndex, -1);
    CPoint away(12, 12);
    // The point lies within the closed picker's rectangle, yet the move returns 2 instead of 1
    // because no list is open.
    EXPECT_EQ(move(&picker, away, 0), 2);
}

} // namespace
