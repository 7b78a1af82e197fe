// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/pad_ab_switch.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "framework/nubra/parameter_property.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::press;

// Checks the switch that picks a pad's layer A or B, with a small tile that records what the
// switch tells it. A press reaches the tile with the flag true, while a change that starts in the
// controller reaches it with the flag false, so the recorded pairs show which way a change
// travelled. The bitmaps are loaded before the switch is built and released after the editor has
// closed.
class LayerTile : public IPadLayerTile {
public:
    explicit LayerTile(int32_t pad) : pad(pad) {}
    int32_t getPadIndex() const override { return pad; }
    void setCurrentSample(int32_t layer, bool tell) override { calls.emplace_back(layer, tell); }
    int32_t pad;
    std::vector<std::pair<int32_t, bool>> calls;
};

class PadABSwitchTest : public testing::Test {
protected:
    PadABSwitchTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        loadSharedBitmaps();
        editor.open(nullptr);
        frame = editor.getFrame();
        abSwitch = new CDrumPadABSwitch(CRect(10, 10, 171, 34), CPoint(10, 60), &tile, &controller);
        frame->addView(abSwitch);
    }
    ~PadABSwitchTest() override {
        editor.close();
        releaseSharedBitmaps();
    }

    CHeadlessScope headless;
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 100};
    CFrame* frame = nullptr;
    // The same pad number as in the tests' controller calls; a change to pad 2 must not reach this
    // switch.
    LayerTile tile{3};
    CDrumPadABSwitch* abSwitch = nullptr;
};

TEST_F(PadABSwitchTest, APressOnAButtonShowsItsLayerAndTellsTheController) {
    // The second button's area starts 75 to the right of the switch's left edge at 10, so x = 125
    // lies well inside it.
    EXPECT_EQ(press(abSwitch, CPoint(10 + 75 + 40, 20)), 1);
    EXPECT_EQ(abSwitch->getSelectedLayer(), 1);
    EXPECT_EQ(tile.calls, (std::vector<std::pair<int32_t, bool>>{{1, true}}));
    EXPECT_EQ(press(abSwitch, CPoint(10 + 40, 20)), 1);
    EXPECT_EQ(abSwitch->getSelectedLayer(), 0);
    // Between the hit areas, and with another button, nothing happens.
    EXPECT_EQ(press(abSwitch, CPoint(10 + 80, 12)), 2);
    EXPECT_EQ(press(abSwitch, CPoint(10 + 40, 20), kRButton), 2);
    // The two presses that returned 2 added no call to the tile.
    EXPECT_EQ(tile.calls.size(), 2u);
}

TEST_F(PadABSwitchTest, TheSwitchFollowsTheControllerAndCrossFades) {
    controller.setCurrentSample(3, 1);
    EXPECT_EQ(abSwitch->getSelectedLayer(), 1);
    EXPECT_EQ(tile.calls, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
    int redraws = 0;
    // The limit of 50 makes a fade that never finishes fail the test instead of hanging it.
    while (abSwitch->getButton(1).alpha < 255 && redraws < 50) {
        frame->invalidate();
        frame->idle();
        ++redraws;
    }
    // If the fade runs from 0 in equal steps, 13 redraws mean a step of 20 or 21: 12 * 21 = 252
    // falls short of 255, and 13 * 20 = 260 reaches it.
    EXPECT_EQ(redraws, 13);
    EXPECT_EQ(abSwitch->getButton(0).alpha, 0);
    // Another pad's change leaves it alone.
    controller.setCurrentSample(2, 0);
    EXPECT_EQ(abSwitch->getSelectedLayer(), 1);
}

TEST_F(PadABSwitchTest, APadInTambraModeAlwaysShowsLayerA) {
    // Layer B is chosen first, so the 0 expected below is a real change and not the starting
    // state.
    controller.setCurrentSample(3, 1);
    fixture.data().getPadTambraModeProperty(3)->setValue(1.0f);
    controller.notifyPadChanged();
    EXPECT_EQ(abSwitch->getSelectedLayer(), 0);
}

TEST_F(PadABSwitchTest, TheSlimLayoutHasItsOwnButtons) {
    abSwitch->setSlimMode(true);
    // The slim buttons are placed from the second point, (10, 60), so this press is at (49, 70).
    // The place that worked in the wide layout must then miss.
    EXPECT_EQ(press(abSwitch, CPoint(10 + 24 + 15, 70)), 1);
    EXPECT_EQ(abSwitch->getSelectedLayer(), 1);
    EXPECT_EQ(press(abSwitch, CPoint(10 + 75 + 40, 20)), 2);
}

} // namespace
