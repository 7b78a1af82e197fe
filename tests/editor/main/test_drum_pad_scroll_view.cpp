// SPDX-License-Identifier: GPL-3.0-or-later
// The pad area's strip in a headless frame against the real instrument's controller, with tile
// doubles of the real widths (160, 60 when slim): the layout by widths, slim switching of all
// tiles or one, Tab and Shift+Tab through the pads, the selected pad scrolled into view and
// marked on the bar, and the scroll position kept while the window is closed.
#include "editor/main/drum_pad_scroll_view.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "gui/views/frame.h"
#include "gui/views/scroll_view_scrollbar.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Tovik;

// A tile of the real widths that records what the strip asks of it.
class TileDouble : public CView, public IDrumPadStripTile {
public:
    explicit TileDouble(const CDrumPadTileRecord& record)
        : CView(CRect(record.size.left, record.size.top, record.size.left + CDrumPadScrollView::kTileWidth,
                      record.size.bottom)),
          pad(record.pad), strip(record.strip), record(record) {}

    CView* getTileView() override { return this; }
    void setOffset(const CPoint& at) override { offset = at; }
    void setSlimMode(bool on) override {
        slim = on;
        CRect r = getViewSize();
        r.right = r.left + (on ? CDrumPadScrollView::kSlimTileWidth : CDrumPadScrollView::kTileWidth);
        setViewSize(r, true);
        strip->layoutPads(pad);
    }
    bool isSlimMode() const override { return slim; }
    void setExpandedMode(bool on) override { expanded = on; }

    CBaseObject* getTileObject() override { return this; }
    int32_t getPadIndex() const override { return pad; }
    void setSelected(bool on) override { selected = on; }
    void resetDropState(int32_t, int32_t) override {}
    void refreshSample(int32_t) override {}
    void refreshPadName() override {}
    void setPresetPath(const char*) override {}
    void setPadShifterMode(int32_t) override {}
    void setLayerIndicator(int32_t, bool) override {}
    void setLevels(float, float) override {}
    void reapplyBackgroundColor() override {}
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

const CRect kStripRect(318, 45, 318 + 960, 45 + 541);

class DrumPadScrollViewTest : public testing::Test {
protected:
    DrumPadScrollViewTest() {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~DrumPadScrollViewTest() override {
        closeStrip();
        editor.close();
        controller().releasePadViews();
        releaseSharedBitmaps();
    }
    CDrumPadController& controller() { return fixture.controller(); }
    CDrumPadScrollView* openStrip() {
        strip = new CDrumPadScrollView(kStripRect, frame, &controller(), &fixture.data(), nullptr,
                                       [this](const CDrumPadTileRecord& record) {
                                           auto* tile = new TileDouble(record);
                                           tiles.push_back(tile);
                                           return tile;
                                       });
        frame->addView(strip);
        controller().markViewsReady();
        return strip;
    }
    // As the editor closes its window: the strip goes with the views, the controller lets the
    // tiles go.
    void closeStrip() {
        if (strip == nullptr)
            return;
        frame->removeView(strip, true);
        strip = nullptr;
        controller().releasePadViews();
        tiles.clear();
    }
    // The tile's place in the strip's visible area.
    CRect shown(int32_t pad) const { return tiles[std::size_t(pad)]->getViewSize(); }
    // In view; the content ends at the sum of the widths, so the last tile's start offset may
    // lie past the visible end.
    bool fullyShown(int32_t pad) const {
        CRect visible;
        strip->getVisibleRect(visible);
        const double slack = pad == int32_t(tiles.size()) - 1 ? CDrumPadScrollView::kFirstTileLeft : 0.0;
        return shown(pad).left >= 0 && shown(pad).right <= visible.right + slack;
    }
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
    void setBar(float value) {
        strip->getHorizontalScrollbar()->setValue(value);
        strip->valueChanged(strip->getHorizontalScrollbar());
        settle();
    }
    // The content eases toward where it was scrolled, one step per redraw.
    void settle() {
        for (int i = 0; i < 60; ++i)
            frame->idle();
    }

    testing_support::CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made};
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 1280, 912};
    CFrame* frame = nullptr;
    CDrumPadScrollView* strip = nullptr;
    std::vector<TileDouble*> tiles;
};

TEST_F(DrumPadScrollViewTest, MakesARegisteredTilePerPadSideBySide) {
    openStrip();
    ASSERT_EQ(tiles.size(), 16u);
    for (int32_t pad = 0; pad < 16; ++pad) {
        EXPECT_EQ(tiles[std::size_t(pad)]->record.size.left, 3 + 160 * pad);
        EXPECT_EQ(tiles[std::size_t(pad)]->record.type, CDrumPadTileRecord::kType);
        EXPECT_EQ(tiles[std::size_t(pad)]->offset, kStripRect.getTopLeft());
        EXPECT_EQ(controller().getPadView(pad), tiles[std::size_t(pad)]);
        EXPECT_EQ(lefts()[std::size_t(pad)], 3 + 160 * pad);
        EXPECT_EQ(shown(pad).getWidth(), 160);
    }
    EXPECT_TRUE(tiles[0]->selected);
    EXPECT_EQ(content().getWidth(), 2560);
    CRect visible;
    strip->getVisibleRect(visible);
    EXPECT_EQ(visible.getWidth(), 959);
    setBar(1.0f);
    EXPECT_EQ(strip->getScrollContainer()->targetOffset().x, -1601);
    EXPECT_EQ(strip->getScrollContainer()->appliedOffset().x, -1601);
}

TEST_F(DrumPadScrollViewTest, SlimSwitchingPlacesTilesByTheirWidths) {
    openStrip();
    setBar(0.5f);
    strip->setAllPadsSlimMode(true);
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(lefts()[std::size_t(pad)], 3 + 60 * pad) << pad;
    EXPECT_EQ(content().getWidth(), 960);
    EXPECT_EQ(strip->getScrollContainer()->appliedOffset().x, 0);
    EXPECT_TRUE(strip->isAnyPadSlim());

    strip->setAllPadsSlimMode(false);
    EXPECT_FALSE(strip->isAnyPadSlim());
    // One tile alone: those right of it move left by 100, and it is scrolled into view.
    setBar(1.0f);
    tiles[4]->setSlimMode(true);
    settle();
    EXPECT_TRUE(strip->isAnyPadSlim());
    const std::vector<double> x = lefts();
    EXPECT_EQ(x[3], 3 + 160 * 3);
    EXPECT_EQ(x[4], 3 + 160 * 4);
    EXPECT_EQ(x[5], 3 + 160 * 5 - 100);
    EXPECT_EQ(x[15], 3 + 160 * 15 - 100);
    EXPECT_EQ(content().getWidth(), 2460);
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
    const Case cases[] = {{15, false, 0}, {0, true, 15}, {3, false, 4}, {9, true, 8}};
    for (const Case& c : cases) {
        controller().selectPad(c.from);
        CKeyCode key;
        key.virt = VKEY_TAB;
        key.modifier = c.shift ? kModifierShift : 0;
        EXPECT_EQ(strip->onKeyDown(key), 1);
        settle();
        EXPECT_EQ(controller().getCurrentPad(), c.to) << c.from;
        EXPECT_EQ(strip->getCurrentPad(), c.to) << c.from;
        EXPECT_TRUE(fullyShown(c.to)) << c.from;
    }
    CKeyCode other;
    other.virt = VKEY_SPACE;
    EXPECT_EQ(strip->onKeyDown(other), 0);
    EXPECT_EQ(controller().getCurrentPad(), 8);
}

TEST_F(DrumPadScrollViewTest, TheSelectedPadIsScrolledIntoViewAndMarkedWithItsName) {
    openStrip();
    controller().selectPad(12);
    settle();
    EXPECT_TRUE(fullyShown(12));
    controller().selectPad(5);
    settle();
    EXPECT_TRUE(fullyShown(5));
    // The marker covers the sixth sixteenth of the track, wherever the handle is.
    const CRect bar = strip->getHorizontalScrollbar()->getViewSize();
    const double track = bar.getWidth() - 4;
    const CRect marker = strip->getMarkerRect();
    EXPECT_DOUBLE_EQ(marker.left, bar.left + 2 + track * 5 / 16);
    EXPECT_DOUBLE_EQ(marker.right, bar.left + 2 + track * 6 / 16);
    controller().setPadName(5, "Snare");
    frame->invalidate();
    frame->idle();
    testing_support::dumpFramePng(*frame, "pad_strip_marker");
    // The marker's red fills its ends; the black name lies in its middle.
    const int y = int(kStripRect.top + marker.getCenter().y);
    const testing_support::Rgba edge = testing_support::framePixel(*frame, int(kStripRect.left + marker.left + 3), y);
    EXPECT_EQ(edge, (testing_support::Rgba{160, 32, 37, 255}));
    EXPECT_GT(testing_support::countDiffering(*frame, int(kStripRect.left + marker.left + 4), y - 3,
                                              int(kStripRect.left + marker.right - 4), y + 3, edge),
              0);
}

TEST_F(DrumPadScrollViewTest, TheScrollPositionOutlivesTheWindow) {
    openStrip();
    controller().selectPad(6);
    setBar(0.4f);
    closeStrip();
    openStrip();
    EXPECT_FLOAT_EQ(strip->getHorizontalScrollbar()->getValue(), 0.4f);
    EXPECT_EQ(strip->getScrollContainer()->appliedOffset().x, std::trunc(-1601 * 0.4f));
    // A selected pad outside what the position shows is scrolled in on top of it.
    controller().selectPad(0);
    closeStrip();
    openStrip();
    settle();
    EXPECT_TRUE(fullyShown(0));
    // Not saved with the instance: a new one starts at the beginning.
    EXPECT_EQ(controller().getRegisteredSettings().getFlags(CDrumPadScrollView::kScrollPositionEntry), 0);
}

TEST(DrumPadScrollViewSingle, TabKeepsTheOnlyPad) {
    testing_support::CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made, Nubra::Edition::singleOutput};
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 966, 900};
    editor.open(nullptr);
    CDrumPadController& controller = fixture.controller();
    ASSERT_EQ(controller.getPadCount(), 1);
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
    editor.getFrame()->removeView(strip, true);
    editor.close();
    controller.releasePadViews();
}

} // namespace
