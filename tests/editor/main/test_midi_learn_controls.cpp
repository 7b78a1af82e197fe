// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's fader and animated knob in their MIDI-learn form, against the editor's overlay.
#include "editor/main/customisation_overlay.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/anim_knob.h"
#include "gui/views/slider.h"
#include "gui/window/frame_input.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::press;

// Puts a MIDI-learn fader and knob under a window-sized overlay and checks how they deal with each
// other through registration. Presses are sent to the overlay, which has to find the control at
// that point and offer its parameter as the learn target. The controls point at the fixture's two
// properties, so the destructor closes the editor in its body, while those members still exist.
class MidiLearnControlsTest : public testing::Test {
protected:
    MidiLearnControlsTest() {
        // The pad in these names counts from 1 and the overlay's target pad from 0: "kPad4Fader"
        // is expected as pad 3 and "kPad1Dial" as pad 0.
        testing_support::makeParameter(fader, "kPad4Fader", 1);
        testing_support::makeParameter(dial, "kPad1Dial", 2);
        fader.setId("kPad4Fader");
        dial.setId("kPad1Dial");
        editor.open(nullptr);
        frame = editor.getFrame();
        overlay = new CCustomisationOverlay(CRect(0, 0, 1280, 912), nullptr, nullptr);
        Tovik_Slider::CInfo info;
        info.size = CRect(100, 100, 120, 300);
        info.property = &fader;
        info.orientation = Tovik_Slider::kVertical;
        slider = new Tovik_Slider_MIDI(info);
        knob = new TovikAnimKnob_MIDI(CRect(200, 100, 240, 140), nullptr, 0, 0, 0.0, nullptr, CPoint(), &dial);
        frame->addView(slider);
        frame->addView(knob);
        // The overlay goes in after both controls, so it lies on top of them.
        frame->addView(overlay);
        slider->registerWith(overlay, ICustomControl::kHighlightAlways);
        knob->registerWith(overlay, ICustomControl::kHighlightAlways);
    }
    ~MidiLearnControlsTest() override { editor.close(); }

    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    testing_support::CTestEditor editor{&plugin, 1280, 912};
    CFrame* frame = nullptr;
    Nubra::ParameterProperty fader, dial;
    CCustomisationOverlay* overlay = nullptr;
    Tovik_Slider_MIDI* slider = nullptr;
    TovikAnimKnob_MIDI* knob = nullptr;
};

TEST_F(MidiLearnControlsTest, LearnModeTakesTheLinkedParameterWhereverTheControlIsPressed) {
    EXPECT_EQ(overlay->registrationCount(), 2u);
    press(overlay, CCustomisationOverlay::layoutOfEdition().learnHit.getCenter(), kLButton);
    ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kLearn);
    struct Case {
        CPoint at;
        Nubra::ParameterProperty* target;
        int32_t pad;
    };
    // The first point is near the foot of the fader (100 to 300 down), the second is the knob's
    // centre.
    const Case cases[] = {{CPoint(110, 290), &fader, 3}, {CPoint(220, 120), &dial, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(press(overlay, c.at, kLButton), 3);
        EXPECT_EQ(overlay->getTarget(), c.target);
        EXPECT_EQ(overlay->getTargetPad(), c.pad);
        // A press outside the panel gives the choice up again.
        press(overlay, CPoint(10, 10), kLButton);
    }
    EXPECT_EQ(slider->getCustomControlType(), ICustomControl::kLearnOnly);
}

TEST_F(MidiLearnControlsTest, AControlRegistersOnceAndUnregistersWhenItGoes) {
    // The constructor has already registered the slider, so this repeat must leave the count at 2.
    slider->registerWith(overlay, ICustomControl::kHighlightAlways);
    EXPECT_EQ(overlay->registrationCount(), 2u);
    // The frame destroys the slider here, so the pointer must not be used afterwards.
    frame->removeView(slider, true);
    EXPECT_EQ(overlay->registrationCount(), 1u);
    // A copy is a plain fader that stands in no registration.
    CView* copy = knob->newCopy();
    EXPECT_EQ(dynamic_cast<ICustomControl*>(copy), nullptr);
    // The copy never joined a frame, so the test has to release it itself.
    copy->release();
    EXPECT_EQ(overlay->registrationCount(), 1u);
}

} // namespace
