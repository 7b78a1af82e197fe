// SPDX-License-Identifier: GPL-3.0-or-later
// What the page tests stand on: a real instrument with its editor's drum-pad controller, one
// recording tile per pad so that pads can be selected, and a headless frame for the views
// under test.
#pragma once

#include "editor/main/shared_bitmaps.h"
#include "gui/views/frame.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <vector>

namespace PadPageTest {

class PadPageFixture {
public:
    explicit PadPageFixture(int width = 1000, int height = 300) : editor(&plugin, width, height) {
        Tovik::loadSharedBitmaps();
        for (int32_t pad = 0; pad < controller().getPadCount(); ++pad) {
            tiles.push_back(new EditorTest::RecordingTile(pad));
            controller().registerPadView(pad, tiles.back(), nullptr);
        }
        controller().markViewsReady();
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    ~PadPageFixture() {
        editor.close();
        controller().releasePadViews();
        for (EditorTest::RecordingTile* tile : tiles)
            tile->release();
        Tovik::releaseSharedBitmaps();
    }
    PadPageFixture(const PadPageFixture&) = delete;
    PadPageFixture& operator=(const PadPageFixture&) = delete;

    Tovik::CDrumPadController& controller() { return instrument.controller(); }
    // The parameter of any pad, straight from the instrument.
    Nubra::ParameterProperty* padParameter(int32_t pad, int32_t id) {
        return instrument.data().getPadParameter(padParameterId(pad, id));
    }

    EditorTest::InstrumentFixture instrument{EditorTest::InstrumentFixture::Editor::made};
    testing_support::CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor;
    std::vector<EditorTest::RecordingTile*> tiles;
    Tovik::CFrame* frame = nullptr;
};

} // namespace PadPageTest
