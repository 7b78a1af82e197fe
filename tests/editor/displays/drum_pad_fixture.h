// SPDX-License-Identifier: GPL-3.0-or-later
// The pad tiles' tests stand on the real instrument with its editor opened headless: the tiles
// are those of the window's own pad area, the strip at (318, 45).
#pragma once

#include "content/samples/empty_sample.h"
#include "editor/displays/drum_pad.h"
#include "editor/main/drum_pad_controller.h"
#include "editor/main/drum_pad_scroll_view.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/pad_files.h"
#include "editor/undo/editor_undo_session.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/frame.h"
#include "gui/views/view_container.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_area_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DrumPadTest {

using namespace Tovik;

class DrumPadFixture : public testing::Test {
protected:
    explicit DrumPadFixture(Nubra::Edition edition = Nubra::Edition::multiOutput)
        : fixture(EditorTest::InstrumentFixture::Editor::made, edition), editor(*fixture.editor()),
          controller(editor.getDrumPadController()) {}
    ~DrumPadFixture() override {
        if (editor.isOpen())
            editor.close();
    }

    // Opens the window; its pad area holds a tile per pad, registered with the controller.
    void open() {
        testing_support::CTestClock::set(5000);
        editor.open(nullptr);
        frame = editor.getFrame();
        for (int32_t pad = 0; pad < controller.getPadCount(); ++pad) {
            IDrumPadTile* tile = controller.getPadView(pad);
            ASSERT_NE(tile, nullptr);
            tiles.push_back(dynamic_cast<CDrumPad*>(tile));
            ASSERT_NE(tiles.back(), nullptr);
        }
        area = dynamic_cast<CDrumPadScrollView*>(tiles.front()->getParentView()->getParentView());
        ASSERT_NE(area, nullptr);
        redraw();
    }

    Nubra::ParameterProperty* parameter(int32_t pad, int32_t id) {
        return fixture.data().getPadParameter(padParameterId(pad, id));
    }
    // A point of a tile, in frame coordinates.
    CPoint at(int32_t pad, double x, double y) const {
        CRect r(x, y, x + 1, y + 1);
        CView::rectToAncestor(frame, tiles[std::size_t(pad)], r);
        r.offset(tiles[std::size_t(pad)]->getViewSize().left, tiles[std::size_t(pad)]->getViewSize().top);
        return r.getTopLeft();
    }
    // The centre of a child of a tile, in frame coordinates.
    CPoint centreOf(int32_t pad, const CView* child) const {
        CRect r = child->getViewSize();
        CView::rectToAncestor(frame, child, r);
        (void)pad;
        return r.getCenter();
    }
    void redraw() {
        frame->invalidate();
        frame->idle();
    }
    testing_support::Rgba pixel(const CPoint& p) { return testing_support::framePixel(*frame, int(p.x), int(p.y)); }
    testing_support::COffscreenPlatformFrame* window() { return testing_support::CHeadlessScope::lastWindow(); }
    CPadFiles& padFiles() { return editor.getUndoSession()->getPadFiles(); }
    std::string file(const char* name) { return fixture.machine.temp / name; }
    std::string writeWav(const char* name, int16_t value = 12000, int frames = 200) {
        const std::string path = file(name);
        PadAreaTest::writeConstantWav(path, value, frames);
        return path;
    }
    ISample* sampleOf(int32_t pad, int32_t layer) { return fixture.data().getPadSample(pad, layer); }
    // A layer holds a sample of its own (not none, not the empty one).
    bool hasSample(int32_t pad, int32_t layer) {
        ISample* sample = sampleOf(pad, layer);
        return sample != nullptr && dynamic_cast<CEmptySample*>(sample) == nullptr;
    }
    std::string sampleFileOf(int32_t pad, int32_t layer) {
        return PadAreaTest::layerFileName(*fixture.data().getPad(pad), layer);
    }
    int32_t undoSteps() const { return editor.getUndoHistory()->getStepCount(); }

    testing_support::CHeadlessScope headless;
    EditorTest::ScriptedMessageBoxes boxes;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    CDrumPadController& controller;
    CFrame* frame = nullptr;
    CDrumPadScrollView* area = nullptr;
    std::vector<CDrumPad*> tiles;
};

} // namespace DrumPadTest
