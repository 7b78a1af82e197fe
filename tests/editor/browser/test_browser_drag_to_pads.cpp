// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging an entry of the content browser onto the pad tiles in the whole editor window,
// headless, against the real instrument: a press on the entry, moves in small steps with the
// window's idle between them, and a release over a tile, all through the frame's own mouse input.
#include "content/samples/empty_sample.h"
#include "content/samples/sample.h"
#include "editor/browser/browser_db.h"
#include "editor/browser/drag_n_drop_view.h"
#include "editor/browser/file_browser.h"
#include "editor/browser/file_browser_file_view.h"
#include "editor/browser/file_browser_menu_bar.h"
#include "editor/browser/file_browser_preview.h"
#include "editor/displays/drum_pad.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_scope.h"
#include "editor/main/drum_pad_scroll_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/main/pad_files.h"
#include "editor/single/loop_display_container_single.h"
#include "editor/undo/editor_undo_session.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/data_browser_view.h"
#include "gui/views/frame.h"
#include "gui/views/scroll_view_scrollbar.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/picture_check.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::move;
using testing_support::press;
using testing_support::release;
namespace fs = std::filesystem;

std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class BrowserDragToPads : public testing::Test {
protected:
    explicit BrowserDragToPads(Nubra::Edition edition = Nubra::Edition::multiOutput)
        : fixture(EditorTest::InstrumentFixture::Editor::made, edition) {
        setTimerTickSource(&ticks);
    }
    ~BrowserDragToPads() override {
        if (browser != nullptr)
            browser->getPreviewPanel()->waitForJobs();
        if (editor.isOpen())
            editor.close();
        setTimerTickSource(defaultTimerTickSource());
    }

    void open() {
        testing_support::CTestClock::set(5000);
        ASSERT_TRUE(editor.open(nullptr));
        frame = editor.getFrame();
        browser = EditorTest::findView<CFileBrowser>(frame, [](CFileBrowser&) { return true; });
        area = EditorTest::findView<CDrumPadScrollView>(frame, [](CDrumPadScrollView&) { return true; });
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(area, nullptr);
        tiles.clear();
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad)
            tiles.push_back(dynamic_cast<CDrumPad*>(controller.getPadView(pad)));
        settle();
    }
    // The window's idle and redraws for a while, as a host's run loop gives them.
    void idle(int steps, uint32_t milliseconds = 20) {
        for (int i = 0; i < steps; ++i) {
            testing_support::CTestClock::advance(milliseconds);
            ticks.pump();
            frame->invalidate();
            editor.idle();
        }
    }
    void settle() { idle(60); }

    fs::path homeFolder() const { return fs::path(fixture.machine.temp.path()) / "home" / "Drums"; }
    // A file of the home drive shown and selected in the browser (the file-system list).
    void showInBrowser(const std::string& path) {
        browser->locateFile(path.c_str());
        settle();
    }
    std::string writeSample(const std::string& name) {
        fs::create_directories(homeFolder());
        const std::string path = (homeFolder() / name).string();
        PadAreaTest::writeConstantWav(path, 6000, 4000);
        return path;
    }
    CFileBrowserFileView* shownList() const { return browser->getFileView(browser->getMenuBar()->getCurrentTab()); }
    // The frame point of the selected row of the list shown.
    CPoint selectedRowPoint() const {
        CFileBrowserFileView* list = shownList();
        CRect cell;
        list->getCellBounds(cell, list->getSelectedRow(), 0);
        CPoint at(cell.left + 40, cell.top + 10);
        list->getRowView()->localToFrame(at);
        return at;
    }
    // A view's rectangle in the frame.
    CRect frameRectOf(const CView* view) const {
        CRect r = view->getViewSize();
        CView::rectToAncestor(frame, view, r);
        return r;
    }
    // A point of a tile, in tile coordinates, as a frame point.
    CPoint onTile(int32_t pad, double x, double y) const {
        const CRect r = frameRectOf(tiles[std::size_t(pad)]);
        return CPoint(r.left + x, r.top + y);
    }
    // Press, moves in even steps with the window's idle between them (25 ms each), release: the
    // drag a person makes, through the frame's mouse input only.
    void dragThroughIdles(CPoint from, const CPoint& to, int steps) {
        press(frame, from, kLButton);
        for (int i = 1; i <= steps; ++i) {
            move(frame, CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps), kLButton);
            idle(1, 25);
        }
        release(frame, to, kLButton);
        settle();
    }
    std::string sampleFile(int32_t pad, int32_t layer) {
        return PadAreaTest::layerFileName(*fixture.data().getPad(pad), layer);
    }
    bool hasSample(int32_t pad, int32_t layer) {
        ISample* sample = fixture.data().getPadSample(pad, layer);
        return sample != nullptr && dynamic_cast<CEmptySample*>(sample) == nullptr;
    }
    Nubra::ParameterProperty* attackLevel(int32_t pad) {
        return fixture.data().getPadParameter(padParameterId(pad, kAttackLevel));
    }
    // Pads 0 to 4 hold their place in the strip; the strip scrolled to its end shows pad 15.
    void scrollPadArea() {
        controller.selectPad(15);
        settle();
        ASSERT_GE(frameRectOf(tiles[15]).left, frameRectOf(area).left);
        ASSERT_LT(frameRectOf(tiles[0]).right, frameRectOf(area).left) << "pad 0 went out of view to the left";
    }

    static constexpr int32_t kAttackLevel = 1;

    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    EditorTest::ScriptedMessageBoxes boxes;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor = *fixture.editor();
    CDrumPadController& controller = editor.getDrumPadController();
    CFrame* frame = nullptr;
    CFileBrowser* browser = nullptr;
    CDrumPadScrollView* area = nullptr;
    std::vector<CDrumPad*> tiles;
};

// A sample onto a tile in view and onto one the strip was scrolled to: the tile under the release
// takes it on the half it was dragged over, and becomes the selected pad showing that layer.
TEST_F(BrowserDragToPads, ASampleDraggedOntoATileLoadsOnTheHalfUnderTheMouse) {
    open();
    struct Case {
        const char* file;
        bool scrolled;
        int32_t pad;
        double x, y; // in the tile; the halves meet at x 80
        int32_t layer;
    };
    const Case cases[] = {
        {"hat.wav", false, 3, -1, -1, 0}, // the centre of the scope of layer A
        {"snare.wav", false, 2, 130, 300, 1},
        {"clap.wav", true, 14, 30, 100, 0},
        {"ride.wav", true, 12, 120, 450, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.scrolled)
            scrollPadArea();
        showInBrowser(writeSample(c.file));
        ASSERT_GE(shownList()->getSelectedRow(), 0);
        const CPoint target = c.x < 0 ? frameRectOf(tiles[std::size_t(c.pad)]->children().scopes[0]).getCenter()
                                      : onTile(c.pad, c.x, c.y);
        ASSERT_TRUE(frameRectOf(area).pointInside(target)) << "the target is shown";
        dragThroughIdles(selectedRowPoint(), target, 60);
        EXPECT_EQ(sampleFile(c.pad, c.layer), c.file);
        EXPECT_FALSE(hasSample(c.pad, 1 - c.layer)) << "the other half keeps its layer";
        EXPECT_EQ(controller.getCurrentPad(), c.pad);
        EXPECT_EQ(controller.getShownLayer(c.pad), c.layer);
        EXPECT_EQ(tiles[std::size_t(c.pad)]->getDropZone(), CDrumPad::kNoDrag) << "the drop feedback ends";
    }
    EXPECT_EQ(sampleFile(3, 0), "hat.wav") << "a later drop elsewhere leaves it";
}

// A pad preset and a bank, dragged from the browser like a sample: the preset fills the tile's
// pad and the bank every pad, whichever half the release was over.
TEST_F(BrowserDragToPads, APadPresetAndABankDraggedOntoATileLoadThem) {
    open();
    fs::create_directories(homeFolder());
    const std::string preset = (homeFolder() / "Rim.padPreset").string();
    attackLevel(0)->setNormalizedValueAll(0.51f);
    ASSERT_TRUE(editor.getUndoSession()->getPadFiles().savePadPreset(preset.c_str(), 0));
    scrollPadArea();
    showInBrowser(preset);
    dragThroughIdles(selectedRowPoint(), onTile(13, 120, 200), 60);
    EXPECT_FLOAT_EQ(attackLevel(13)->getValueNormalized(), 0.51f);
    EXPECT_EQ(forwardSlashes(controller.getPadPresetPath(13)), preset);
    EXPECT_EQ(controller.getCurrentPad(), 13);

    attackLevel(3)->setNormalizedValueAll(0.66f);
    const std::vector<uint8_t> state = fixture.chunk();
    const std::string bank = (homeFolder() / "Kit.CorvaneBank").string();
    std::ofstream(bank, std::ios::binary)
        .write(reinterpret_cast<const char*>(state.data()), std::streamsize(state.size()));
    attackLevel(3)->setNormalizedValueAll(0.2f);
    showInBrowser(bank);
    dragThroughIdles(selectedRowPoint(), onTile(15, 40, 200), 60);
    EXPECT_FLOAT_EQ(attackLevel(3)->getValueNormalized(), 0.66f) << "the bank replaced every pad";
}

// With the strip scrolled, the tiles gone out of view on the left lie under the browser: a
// release there is no drop on them.
TEST_F(BrowserDragToPads, AReleaseOverTheBrowserLoadsNothingOnTheTilesScrolledOutOfView) {
    open();
    scrollPadArea();
    const std::vector<uint8_t> before = fixture.chunk();
    showInBrowser(writeSample("tom.wav"));
    const CPoint start = selectedRowPoint();
    // A tile just left of the area, out of view.
    int32_t hiddenPad = 0;
    while (hiddenPad < 15 && frameRectOf(tiles[std::size_t(hiddenPad + 1)]).right < frameRectOf(area).left)
        ++hiddenPad;
    const CRect hidden = frameRectOf(tiles[std::size_t(hiddenPad)]);
    const CPoint overBrowser(hidden.right - 10, start.y + 200);
    ASSERT_GT(overBrowser.x, 0.0);
    ASSERT_TRUE(frameRectOf(browser).pointInside(overBrowser));
    dragThroughIdles(start, overBrowser, 20);
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_FALSE(hasSample(pad, 0) && sampleFile(pad, 0) == "tom.wav") << pad;
    EXPECT_FALSE(controller.isRecordUndo());
}

// The label that followed the mouse shrinks and fades away after the drop; the window's redraws
// of what the label marked leave nothing of it behind, as a redraw of the whole window shows.
TEST_F(BrowserDragToPads, TheDragLabelLeavesNothingBehindOnTheTile) {
    open();
    showInBrowser(writeSample("kick.wav"));
    CPoint from = selectedRowPoint();
    const CPoint to = onTile(2, 80, 300);
    press(frame, from, kLButton);
    for (int i = 1; i <= 30; ++i) {
        move(frame, CPoint(from.x + (to.x - from.x) * i / 30, from.y + (to.y - from.y) * i / 30), kLButton);
        idle(1, 25);
    }
    release(frame, to, kLButton);
    // Only what the views mark is redrawn from here on, as in a host's window.
    for (int i = 0; i < 30; ++i) {
        testing_support::CTestClock::advance(20);
        ticks.pump();
        editor.idle();
        frame->draw(nullptr);
    }
    ASSERT_EQ(sampleFile(2, 0), "kick.wav");
    const auto faults = testing_support::staleAfterRedraw(*frame);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// The single edition's one tile takes a drag from its browser the same way.
class SingleEditionBrowserDrag : public BrowserDragToPads {
protected:
    SingleEditionBrowserDrag() : BrowserDragToPads(Nubra::Edition::singleOutput) {}
};

TEST_F(SingleEditionBrowserDrag, ASampleDraggedOntoTheTileLoadsOnTheHalfUnderTheMouse) {
    open();
    ASSERT_EQ(tiles.size(), 1u);
    const CRect tile = frameRectOf(tiles[0]);
    showInBrowser(writeSample("shaker.wav"));
    dragThroughIdles(selectedRowPoint(), CPoint(tile.right - tile.getWidth() / 4, tile.top + 200), 60);
    EXPECT_EQ(sampleFile(0, 1), "shaker.wav");
    EXPECT_EQ(controller.getShownLayer(0), 1);
}

// While a browser entry is dragged over the layers' containers, the one under the mouse shows the
// drop highlight and the other does not; back over the browser, neither does.
TEST_F(SingleEditionBrowserDrag, TheLayerContainerUnderTheDragShowsItsHighlight) {
    open();
    CLoopDisplayContainerSingle* containers[2] = {};
    for (int32_t layer = 0; layer < 2; ++layer) {
        containers[layer] = EditorTest::findView<CLoopDisplayContainerSingle>(
            frame, [layer](CLoopDisplayContainerSingle& c) { return c.getLayer() == layer; });
        ASSERT_NE(containers[layer], nullptr);
    }
    showInBrowser(writeSample("shaker.wav"));
    const CPoint row = selectedRowPoint();
    frame->draw(nullptr);
    // A band of rows well clear of the drag label, which follows the mouse.
    const auto plain = [&](int32_t layer) {
        const CRect r = frameRectOf(containers[layer]);
        std::vector<testing_support::Rgba> pixels;
        for (int y = int(r.getCenter().y) - 60; y < int(r.getCenter().y) - 40; ++y)
            for (int x = int(r.left) + 1; x < int(r.right) - 1; ++x)
                pixels.push_back(testing_support::framePixel(*frame, x, y));
        return pixels;
    };
    const std::vector<testing_support::Rgba> plainPixels[2] = {plain(0), plain(1)};

    press(frame, row, kLButton);
    CPoint at = row;
    struct Case {
        const char* over;
        CPoint point;
        bool insideA, insideB;
    };
    const CRect a = frameRectOf(containers[0]);
    const CRect b = frameRectOf(containers[1]);
    const Case cases[] = {{"layer A", a.getCenter(), true, false},
                          {"layer B", b.getCenter(), false, true},
                          {"the edge A and B share", CPoint(a.getCenter().x, a.bottom), true, false},
                          {"the browser", row, false, false}};
    for (const Case& c : cases) {
        const int steps = 30;
        const CPoint from = at;
        for (int i = 1; i <= steps; ++i) {
            at = CPoint(from.x + (c.point.x - from.x) * i / steps, from.y + (c.point.y - from.y) * i / steps);
            move(frame, at, kLButton);
            idle(1, 25);
        }
        EXPECT_EQ(containers[0]->isDragInside(), c.insideA) << c.over;
        EXPECT_EQ(containers[1]->isDragInside(), c.insideB) << c.over;
        frame->draw(nullptr);
        EXPECT_EQ(plain(0) != plainPixels[0], c.insideA) << c.over << ": highlight of A";
        EXPECT_EQ(plain(1) != plainPixels[1], c.insideB) << c.over << ": highlight of B";
    }
    release(frame, at, kLButton);
    settle();
    EXPECT_FALSE(hasSample(0, 0) && sampleFile(0, 0) == "shaker.wav");
}

} // namespace
