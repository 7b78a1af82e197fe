// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/multi_parameter_control.h"

#include "editor/main/drum_pad_controller.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/option_menu.h"
#include "gui/window/frame_input.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::press;

// The choices a tile gives each layer's field, in menu order, and the default.
constexpr int32_t kLayerA[] = {PadParam::kSampleAGain,     PadParam::kSampleARandomOffst, PadParam::kSampleATranspose,
                               PadParam::kSampleAFineTune, PadParam::kSampleALPF,         PadParam::kSampleAHPF,
                               PadParam::kSampleALoFi,     PadParam::kSampleAPan,         PadParam::kRetriggerSpeed};
// Same order as layer A's list, so a menu position means the same kind of parameter in both.
// Position 2 is the transpose default, and position 8 is the retrigger speed, the one entry the
// two layers share.
constexpr int32_t kLayerB[] = {PadParam::kSampleBGain,     PadParam::kSampleBRandomOffst, PadParam::kSampleBTranspose,
                               PadParam::kSampleBFineTune, PadParam::kSampleBLPF,         PadParam::kSampleBHPF,
                               PadParam::kSampleBLoFi,     PadParam::kSampleBPan,         PadParam::kRetriggerSpeed};
// A default must be one of the choices above, since the field is asked to select it by its id from
// what was added.
constexpr int32_t kDefaultA = PadParam::kSampleATranspose;
constexpr int32_t kDefaultB = PadParam::kSampleBTranspose;

class MultiParameterControlTest : public testing::Test {
protected:
    MultiParameterControlTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        editor.open(nullptr);
        frame = editor.getFrame();
        // Opening the editor makes the window, so it can be fetched only after that. The tests
        // script menu choices on it and read back the menus shown.
        window = CHeadlessScope::lastWindow();
    }
    // The fields hold a pointer to the controller, so the editor closes before the members are
    // destroyed.
    ~MultiParameterControlTest() override { editor.close(); }

    // Turns a pad-local parameter number into the property of that parameter on the test's pad.
    Nubra::ParameterProperty* parameter(int32_t local) {
        return fixture.data().getPadParameter(padParameterId(kPad, local));
    }
    // Built as the tile builds it: the choices, then the stored one or else the default.
    CMultiParameterControl* make(bool layerB) {
        auto* field = new CMultiParameterControl(CRect(10, 10, 60, 20), kPad, layerB ? "_B_" : "_A_", &controller);
        for (int32_t local : layerB ? kLayerB : kLayerA)
            field->addParameter(parameter(local));
        // The choices must be in before this call, because a stored id that matches none of them
        // is refused. With nothing stored it returns false as well, and the default is taken.
        if (!field->restoreSelection())
            field->selectParameter(parameter(layerB ? kDefaultB : kDefaultA)->getId());
        frame->addView(field);
        return field;
    }
    int rightClick(CMultiParameterControl* field, int buttons = kRButton) {
        // The point lies inside the field's rectangle of 10 to 60 by 10 to 20, and the press goes
        // straight to the field.
        return press(field, CPoint(20, 15), buttons);
    }

    // Counts from 0 and ends the settings entry's name, as in "MULTIPARAMINDEX_PAD_A_3".
    static constexpr int32_t kPad = 3;
    CHeadlessScope headless;
    // Declared before the controller, which is built from the fixture's instrument and must be
    // destroyed before it.
    EditorTest::InstrumentFixture fixture;
    CDrumPadController controller;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 200, 100};
    CFrame* frame = nullptr;
    testing_support::COffscreenPlatformFrame* window = nullptr;
};

TEST_F(MultiParameterControlTest, StartsOnTheDefaultAndStoresIt) {
    CMultiParameterControl* field = make(false);
    EXPECT_EQ(field->getParameterProperty(), parameter(kDefaultA));
    EXPECT_EQ(field->getEntryName(), "MULTIPARAMINDEX_PAD_A_3");
    // Despite the entry's name, what is stored is the parameter's id as text, not a position in
    // the menu.
    EXPECT_STREQ(field->getStoredChoice(), parameter(kDefaultA)->getId());
    EXPECT_EQ(controller.getRegisteredSettings().getFlags("MULTIPARAMINDEX_PAD_A_3"), 3);
}

TEST_F(MultiParameterControlTest, TheMenuChoosesTheShownParameterAndALaterFieldRestoresIt) {
    CMultiParameterControl* field = make(false);
    // The answer is queued before the click that opens the menu. Positions count from 0, so 8 is
    // the last of the nine entries, the retrigger speed.
    window->menuChoices.push_back(8);
    EXPECT_EQ(rightClick(field), 3);
    ASSERT_EQ(window->shownMenus.size(), 1u);
    EXPECT_EQ(window->shownMenus[0]->items.size(), 9u);
    EXPECT_EQ(field->getParameterProperty(), parameter(PadParam::kRetriggerSpeed));
    EXPECT_TRUE(field->getMenu()->isItemChecked(8));
    // The check mark has to leave the old default, at position 2, as well as appear on the new
    // choice.
    EXPECT_FALSE(field->getMenu()->isItemChecked(2));

    // Layer B's field keeps its own choice of the shared parameter.
    CMultiParameterControl* other = make(true);
    EXPECT_EQ(other->getParameterProperty(), parameter(kDefaultB));

    // The first field is destroyed before its successor is built, so the choice can only come back
    // from the settings.
    frame->removeView(field, true);
    CMultiParameterControl* again = make(false);
    EXPECT_EQ(again->getParameterProperty(), parameter(PadParam::kRetriggerSpeed));
}

TEST_F(MultiParameterControlTest, AStoredChoiceNoLongerOfferedGivesTheDefault) {
    // Writes straight into the stored entry before the field exists. The text fits easily in the
    // 256 bytes asked for.
    char* stored =
        static_cast<char*>(controller.getRegisteredSettings().getEntry("MULTIPARAMINDEX_PAD_A_3", 256, nullptr, 3));
    std::strcpy(stored, "kPad4NoSuchParameter");
    auto* field = new CMultiParameterControl(CRect(10, 10, 60, 20), kPad, "_A_", &controller);
    for (int32_t local : kLayerA)
        field->addParameter(parameter(local));
    // The unknown id is refused, and choosing the default is left to the caller, as make() does
    // it.
    EXPECT_FALSE(field->restoreSelection());
    field->selectParameter(parameter(kDefaultA)->getId());
    EXPECT_EQ(field->getParameterProperty(), parameter(kDefaultA));
    // Built by hand rather than by make(), so it still has to be handed to the frame.
    frame->addView(field);
}

TEST_F(MultiParameterControlTest, AModifiedRightClickIsAnOrdinaryValueFieldPress) {
    CMultiParameterControl* field = make(false);
    // With Shift held the press must neither open the menu nor change the parameter shown.
    rightClick(field, kRButton | kShift);
    EXPECT_TRUE(window->shownMenus.empty());
    EXPECT_EQ(field->getParameterProperty(), parameter(kDefaultA));
}

} // namespace
