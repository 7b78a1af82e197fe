// SPDX-License-Identifier: GPL-3.0-or-later
// The pad area's strip in a headless frame against the real instrument's controller, with tile
// doubles of the real widths (160, 60 when slim): the layout by widths, slim switching of all
// tiles or one, Tab and Shift+Tab through the pads, the selected pad scrolled into view and
// marked on the bar, and the scroll position kept while the window is closed.
#include "editor/main/drum_pad_scroll_view.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/editor_palette.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/views/frame.h"
#include "gui/views/scroll_view_scrollbar.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Tovik;

// A tile of the real widths that records what the strip asks of it.
class TileDouble : public CView, public IDrumPadStripTile {
public:
    // Takes its left, top and bottom from the record but sets its own width, as the real tile
    // would. The record is also kept whole, so that a test can compare what the strip asked for
    // with where the tile ended up.
    explicit TileDouble(const CDrumPadTileRecord& record)
        : CView(CRect(record.size.left, record.size.top, record.size.left + CDrumPadScrollView::kTileWidth,
                      record.size.bottom)),
          pad(record.pad), strip(record.strip), record(record) {}

    CView* getTileView() override { return this; }
    void setOffset(const CPoint& at) override { offset = at; }
    // The new width must be in place before the strip is asked to lay out, because the strip
    // places the tiles by their current widths. Going from 160 to 60 moves the tiles on the right
    // by 100.
    void setSlimMode(bool on) override {
        slim = on;
        CRect r = getViewSize();
        r.right = r.left + (on ? CDrumPadScrollView::kSlimTileWidth : CDrumPadScrollView::kTileWidth);
        setViewSize(r, true);
        strip->layoutPads(pad);
    }
    bool isSlimMode() const override { return slim; }
    // Noted and nothing more: expanding leaves the width alone here, so no new layout is asked
    // for.
    void setExpandedMode(bool on) override { expanded = on; }

    CBaseObject* getTileObject() override { return this; }
    int32_t getPadIndex() const override { return pad; }
    void setSelected(bool on) override { selected = on; }
    // The empty methods from here on exist because the interface demands them; these tests look at
    // position, width, selection and the two modes.
    void resetDropState(int32_t, int32_t) override {}
    void refreshSample(int32_t) override {}
    void refreshPadName() override {}
    void setPresetPath(const char*) override {}
    void setPadShifterMode(int32_t) override {}
    void setLayerIndicator(int32_t, bool) override {}
    void setLevels(float, float) override {}
    void reapplyBackgroundColor() override {}
    // Reports the live rectangle and not the one from the record, so a tile that was switched to
    // slim shows its present width.
    CRect getTileRect() const override { return getViewSize(); }
    CPoint getOffset() const override { return offset; }
    void dragOver(const CPoint&) override {}
    void dragLeave(const CPoint&) override {}
    int32_t getDropLayer() const override { return 0; }
    void addCustomControlAt(const CPoint&, int32_t) override {}
    void insertCustomControl(const CPoint&, Nubra::ParameterProperty*) override {}

    int32_t pad;
    CDrumPadScrollView* strip;
    CDrumPadTileRecord record;
    CPoint offset;
    bool slim = false;
    bool expanded = false;
    bool selected = false;
};

// The strip does not start at the frame's origin, so a mix-up of frame and strip coordinates shows
// up in the tile offsets and in the pixel checks, which add this corner themselves.
const CRect kStripRect(318, 45, 318 + CDrumPadScrollView::kShownWidth, 45 + 541);
// What the strip shows of its content: its width less the column its frame keeps.
constexpr double kVisibleWidth = CDrumPadScrollView::kShownWidth - 1;
// Sixteen full tiles after the first one's lead-in.
constexpr double kContentWidth = CDrumPadScrollView::kFirstTileLeft + 16 * CDrumPadScrollView::kTileWidth;

// Opens the editor but leaves the strip to openStrip, so that a test can close and reopen it while
// the same controller lives on. That is what the test of the kept scroll position needs.
class DrumPadScrollViewTest : public testing::Test {
protected:
    DrumPadScrollViewTest() {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    // The strip is removed while the frame still exists, then the editor closes. The pad views are
    // released here as well, since closeStrip returns at once if there is no strip.
    ~DrumPadScrollViewTest() override {
        closeStrip();
        editor.close();
        controller().releasePadViews();
        releaseSharedBitmaps();
    }
    CDrumPadController& controller() { return fixture.controller(); }
    CDrumPadScrollView* openStrip() {
        // The factory notes each tile in the order in which the strip asks for it. Indexing tiles
        // by pad number holds only while the strip makes them in ascending pad order, which the
        // first test checks.
        strip = new CDrumPadScrollView(kStripRect, frame, &controller(), &fixture.data(), nullptr,
                                       [this](const CDrumPadTileRecord& record) {
                                           auto* tile = new TileDouble(record);
                                           tiles.push_back(tile);
                                           return tile;
                                       });
        frame->addView(strip);
        // Comes after the strip has made its tiles and joined the frame, so the controller is told
        // that they are ready only when they are.
        controller().markViewsReady();
        return strip;
    }
    // As the editor closes its window: the strip goes with the views, the controller lets the
    // tiles go.
    void closeStrip() {
        if (strip == nullptr)
            return;
        // Removing the strip takes its tiles with it. From here the pointers in tiles must not be
        // followed, and they are cleared before this method returns.
        frame->removeView(strip, true);
        strip = nullptr;
        controller().releasePadViews();
        tiles.clear();
    }
    // The tile's place in the strip's visible area.
    CRect shown(int32_t pad) const { return tiles[std::size_t(pad)]->getViewSize(); }
    // Wholly in view, the last tile as every other.
    bool fullyShown(int32_t pad) const {
        // A tile's rectangle already contains the scrolling, so being in view means lying between
        // 0 and the right edge of the visible area.
        CRect visible;
        strip->getVisibleRect(visible);
        return shown(pad).left >= 0 && shown(pad).right <= visible.right;
    }
    // Takes the scrolling out of the tiles' positions again. The applied offset is negative when
    // scrolled to the right: a tile shown at 120 under an offset of -840 stands at 960 in the
    // content.
    std::vector<double> lefts() const {
        std::vector<double> out;
        for (TileDouble* tile : tiles)
            out.push_back(tile->getViewSize().left - strip->getScrollContainer()->appliedOffset().x);
        return out;
    }
    CRect content() const {
        CRect r;
        strip->getContentSize(r);
        return r;
    }
    // Sets the bar and then passes the change to the strip by hand, as a drag on the bar would;
    // the content arrives after the settling redraws.
    void setBar(float value) {
        strip->getHorizontalScrollbar()->setValue(value);
        strip->valueChanged(strip->getHorizontalScrollbar());
        settle();
    }
    // The content eases toward where it was scrolled, one step per redraw.
    void settle() {
        // A fixed number of steps; tests that read the applied offset rely on the easing having
        // finished by then.
        for (int i = 0; i < 60; ++i)
            frame->idle();
    }

    // Declared in order of need: the headless scope comes first and is destroyed last, and the
    // host and plugin exist before the editor that points to them.
    testing_support::CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made};
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 1280, 912};
    CFrame* frame = nullptr;
    CDrumPadScrollView* strip = nullptr;
    // Not owned; the entries are valid while the strip is open.
    std::vector<TileDouble*> tiles;
};

TEST_F(DrumPadScrollViewTest, MakesARegisteredTilePerPadSideBySide) {
    openStrip();
    // Stops the test here if the number is wrong, as the loop below indexes 16 entries.
    ASSERT_EQ(tiles.size(), 16u);
    for (int32_t pad = 0; pad < 16; ++pad) {
        // This is the place the strip asked for when making the tile; the later check on lefts is
        // the place after layout. Both must agree, and 160 is written out so that a changed tile
        // width is noticed.
        EXPECT_EQ(tiles[std::size_t(pad)]->record.size.left, CDrumPadScrollView::kFirstTileLeft + 160 * pad);
        EXPECT_EQ(tiles[std::size_t(pad)]->record.type, CDrumPadTileRecord::kType);
        EXPECT_EQ(tiles[std::size_t(pad)]->offset, kStripRect.getTopLeft());
        EXPECT_EQ(controller().getPadView(pad), tiles[std::size_t(pad)]);
        EXPECT_EQ(lefts()[std::size_t(pad)], CDrumPadScrollView::kFirstTileLeft + 160 * pad);
        EXPECT_EQ(shown(pad).getWidth(), 160);
    }
    // No pad was selected by the test, so the first one has to be marked from the start.
    EXPECT_TRUE(tiles[0]->selected);
    EXPECT_EQ(content().getWidth(), kContentWidth);
    CRect visible;
    strip->getVisibleRect(visible);
    EXPECT_EQ(visible.getWidth(), kVisibleWidth);
    setBar(1.0f);
    // The furthest scroll is the content's width less the visible width. Target and applied offset
    // are both compared, which also shows that the easing came to rest exactly on its goal.
    EXPECT_EQ(strip->getScrollContainer()->targetOffset().x, -(kContentWidth - kVisibleWidth));
    EXPECT_EQ(strip->getScrollContainer()->appliedOffset().x, -(kContentWidth - kVisibleWidth));
    EXPECT_TRUE(fullyShown(15)) << "at the end the last tile shows whole";
}

TEST_F(DrumPadScrollViewTest, SlimSwitchingPlacesTilesByTheirWidths) {
    openStrip();
    // Starts from a scrolled position, so that the later check for an offset of 0 has something to
    // undo.
    setBar(0.5f);
    strip->setAllPadsSlimMode(true);
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(lefts()[std::size_t(pad)], CDrumPadScrollView::kFirstTileLeft + 60 * pad) << pad;
    EXPECT_EQ(content().getWidth(), CDrumPadScrollView::kFirstTileLeft + 16 * 60);
    // No settling ran since the switch, so the offset has to be 0 as soon as the call returns,
    // without easing.
    EXPECT_EQ(strip->getScrollContainer()->appliedOffset().x, 0);
    EXPECT_TRUE(strip->isAnyPadSlim());

    strip->setAllPadsSlimMode(false);
    EXPECT_FALSE(strip->isAnyPadSlim());
    // One tile alone: those right of it move left by 100, and it is scrolled into view.
    setBar(1.0f);
    // The switch starts at the tile, which shrinks and calls the strip's layout itself. The strip
    // was scrolled to its end before, so tile 4 has to be brought back into view.
    tiles[4]->setSlimMode(true);
    settle();
    EXPECT_TRUE(strip->isAnyPadSlim());
    const std::vector<double> x = lefts();
    EXPECT_EQ(x[3], CDrumPadScrollView::kFirstTileLeft + 160 * 3);
    EXPECT_EQ(x[4], CDrumPadScrollView::kFirstTileLeft + 160 * 4);
    // Tile 5 moves from 800 to 700 past the lead-in, while tiles 3 and 4 keep their left edges,
    // because the shrinking happens at tile 4's right side.
    EXPECT_EQ(x[5], CDrumPadScrollView::kFirstTileLeft + 160 * 5 - 100);
    EXPECT_EQ(x[15], CDrumPadScrollView::kFirstTileLeft + 160 * 15 - 100);
    EXPECT_EQ(content().getWidth(), kContentWidth - 100);
    EXPECT_TRUE(fullyShown(4));

    strip->setAllPadsExpanded(true);
    for (TileDouble* tile : tiles)
        EXPECT_TRUE(tile->expanded);
}

TEST_F(DrumPadScrollViewTest, TabAndShiftTabStepThroughThePadsAndScrollToThem) {
    openStrip();
    struct Case {
        int32_t from;
        bool shift;
        int32_t to;
    };
    // The first two cases wrap around the ends, from 15 to 0 and from 0 to 15; the other two are
    // plain steps in each direction.
    const Case cases[] = {{15, false, 0}, {0, true, 15}, {3, false, 4}, {9, true, 8}};
    for (const Case& c : cases) {
        controller().selectPad(c.from);
        CKeyCode key;
        key.virt = VKEY_TAB;
        key.modifier = c.shift ? kModifierShift : 0;
        EXPECT_EQ(strip->onKeyDown(key), 1);
        settle();
        EXPECT_EQ(controller().getCurrentPad(), c.to) << c.from;
        // The strip's own idea of the current pad must match the controller's, since the key goes
        // to the strip but the selection lives in the controller.
        EXPECT_EQ(strip->getCurrentPad(), c.to) << c.from;
        EXPECT_TRUE(fullyShown(c.to)) << c.from;
    }
    CKeyCode other;
    other.virt = VKEY_SPACE;
    EXPECT_EQ(strip->onKeyDown(other), -1) << "another key is left to the others, and the host";
    // Pad 8 is where the last case, Shift+Tab from 9, left the selection.
    EXPECT_EQ(controller().getCurrentPad(), 8);
}

TEST_F(DrumPadScrollViewTest, TheSelectedPadIsScrolledIntoViewAndMarkedWithItsName) {
    openStrip();
    controller().selectPad(12);
    settle();
    EXPECT_TRUE(fullyShown(12));
    // Going from 12 to 5 scrolls back to the left, after the first selection tested the way to the
    // right.
    controller().selectPad(5);
    settle();
    EXPECT_TRUE(fullyShown(5));
    // The marker covers the sixth sixteenth of the track, wherever the handle is.
    const CRect bar = strip->getHorizontalScrollbar()->getViewSize();
    // The track leaves 2 pixels free at each end of the bar. With a bar 964 wide the track is 960,
    // so pad 5's marker runs from 302 to 362 past the bar's left edge.
    const double track = bar.getWidth() - 4;
    const CRect marker = strip->getMarkerRect();
    EXPECT_DOUBLE_EQ(marker.left, bar.left + 2 + track * 5 / 16);
    EXPECT_DOUBLE_EQ(marker.right, bar.left + 2 + track * 6 / 16);
    controller().setPadName(5, "Snare");
    // The name was changed through the controller, so the whole frame is painted again before any
    // pixel is read.
    frame->invalidate();
    frame->idle();
    testing_support::dumpFramePng(*frame, "pad_strip_marker");
    // The marker's red fills its ends; the name lies in its middle, light on the red, with a clear
    // margin to the plate's top and bottom edges.
    const int y = int(kStripRect.top + marker.getCenter().y);
    const int left = int(kStripRect.left + marker.left), right = int(kStripRect.left + marker.right);
    const int top = int(kStripRect.top + marker.top), bottom = int(kStripRect.top + marker.bottom);
    // Two pixels in from the marker's left end, at mid height, where the plain plate is expected;
    // its colour is the reference for all the brightness checks below.
    const testing_support::Rgba plate = testing_support::framePixel(*frame, left + 2, y);
    const CColor red = EditorPalette::kPadMarker;
    EXPECT_EQ(plate, (testing_support::Rgba{red.red, red.green, red.blue, 255}));
    // Weighs the channels by the Rec. 709 luminance factors, applied straight to the 8-bit values,
    // so results run from 0 to 255.
    const auto luminance = [](const testing_support::Rgba& p) { return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b; };
    // Starts as an empty range, with the top below the bottom. If no pixel counts as a letter it
    // stays that way, and the assertion after the loop fails.
    int inkTop = bottom, inkBottom = top - 1;
    double brightest = 0.0;
    for (int py = top; py < bottom; ++py)
        for (int px = left + 2; px < right - 2; ++px) {
            const testing_support::Rgba p = testing_support::framePixel(*frame, px, py);
            // Pixels less than 40 brighter than the plate are taken as background; softer letter
            // edges above that still count towards the height of the name.
            if (luminance(p) < luminance(plate) + 40)
                continue;
            inkTop = std::min(inkTop, py);
            inkBottom = std::max(inkBottom, py);
            brightest = std::max(brightest, luminance(p));
        }
    ASSERT_LE(inkTop, inkBottom) << "the name shows on the marker";
    EXPECT_GE(inkTop - top, 2) << "the letters keep off the plate's top edge";
    // The bottom is exclusive, so the last row of the plate is bottom - 1. With a bottom of 520,
    // the lowest letter row may be 517 at most.
    EXPECT_GE(bottom - 1 - inkBottom, 2) << "the letters keep off the plate's bottom edge";
    // At least one pixel must be 100 brighter than the plate, far above the 40 that made it count
    // as a letter, so a faint name fails.
    EXPECT_GE(brightest - luminance(plate), 100) << "light letters on the red";
}

TEST_F(DrumPadScrollViewTest, TheScrollPositionOutlivesTheWindow) {
    openStrip();
    controller().selectPad(6);
    // Set after the selection, since selecting a pad may scroll the strip and would overwrite this
    // position.
    setBar(0.4f);
    closeStrip();
    openStrip();
    EXPECT_FLOAT_EQ(strip->getHorizontalScrollbar()->getValue(), 0.4f);
    // The offset is cut to whole pixels towards zero: a scroll range of 1601 at 0.4 gives -640.4
    // and so -640. It is read without settling, so the reopened strip must stand there at once.
    EXPECT_EQ(strip->getScrollContainer()->appliedOffset().x, std::trunc(-(kContentWidth - kVisibleWidth) * 0.4f));
    // A selected pad outside what the position shows is scrolled in on top of it.
    controller().selectPad(0);
    closeStrip();
    openStrip();
    settle();
    EXPECT_TRUE(fullyShown(0));
    // Not saved with the instance: a new one starts at the beginning.
    EXPECT_EQ(controller().getRegisteredSettings().getFlags(CDrumPadScrollView::kScrollPositionEntry), 0);
}

// Uses the single-output edition, whose controller has one pad. Stepping forward or back from it
// ends on the same pad, and the key still counts as taken.
TEST(DrumPadScrollViewSingle, TabKeepsTheOnlyPad) {
    testing_support::CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 966, 900};
    editor.open(nullptr);
    CDrumPadController& controller = fixture.controller();
    ASSERT_EQ(controller.getPadCount(), 1);
    // Built by hand, as the fixture class expects the edition with 16 pads; the tiles are not
    // recorded because the checks here ask only the controller.
    auto* strip =
        new CDrumPadScrollView(CRect(0, 0, 400, 541), editor.getFrame(), &controller, &fixture.data(), nullptr,
                               [](const CDrumPadTileRecord& record) { return new TileDouble(record); });
    editor.getFrame()->addView(strip);
    for (uint8_t modifier : {uint8_t(0), uint8_t(kModifierShift)}) {
        CKeyCode key;
        key.virt = VKEY_TAB;
        key.modifier = modifier;
        EXPECT_EQ(strip->onKeyDown(key), 1);
        EXPECT_EQ(controller.getCurrentPad(), 0);
    }
    // Same order as in the fixture: the strip leaves the frame, the editor closes, and then the
    // controller lets go of its pad views.
    editor.getFrame()->removeView(strip, true);
    editor.close();
    controller.releasePadViews();
}

} // namespace
