// SPDX-License-Identifier: GPL-3.0-or-later
// Every effect's real editor opened on its real effect: it replaces the effect's missing editor,
// fills the effect page's area, and each of its knobs, menus and switches changes its parameter
// through the frame, which changes what the effect makes of a test signal.
#include "tests/editor/effects/fx_editor_fixture.h"

#include "editor/browser/preset_browser.h"
#include "engine/effects/fx_aa_reverb.h"
#include "engine/effects/fx_aa_room.h"
#include "engine/effects/fx_bitcrusher.h"
#include "engine/effects/fx_chorus.h"
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_delay.h"
#include "engine/effects/fx_distortion.h"
#include "engine/effects/fx_flanger.h"
#include "engine/effects/fx_gated_reverb.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_limiter.h"
#include "engine/effects/fx_mb_distortion.h"
#include "engine/effects/fx_mod_master.h"
#include "engine/effects/fx_phaser.h"
#include "engine/effects/fx_reverb.h"
#include "engine/effects/fx_stereo_matrix.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/option_menu.h"
#include "gui/views/text_edit.h"
#include "tests/editor/effects/impulse_file.h"
#include "tests/engine/effects/effect_test_support.h"

#include <cmath>
#include <functional>
#include <random>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::drag;
using testing_support::EditorFixture;
using testing_support::kPanel;
using testing_support::pixelSteps;
using testing_support::press;
using testing_support::release;

// Shared by the effect's set-up and the signal's length and pitch, so the effect and the tone
// agree on the rate.
constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 64;
// Pixels of vertical mouse travel per knob, enough to move the parameter clearly from where it
// stands.
constexpr double kKnobDrag = 60;

// One row per editor: which effect to build, how to ready it, and the class name its editor must
// report. The test reads the rows only through this struct, so a new effect needs a row here and
// no new test code.
struct EditorCase {
    const char* className;
    std::function<CInsertFX*()> make;
    // Settings that let every control be heard (index, plain value).
    std::vector<std::pair<int32_t, float>> setUp;
    // Parameters that only matter with notes played, which the test signal has none of.
    std::vector<int32_t> notesOnly = {};
    // What the effect needs besides parameters to make a sound.
    std::function<void(CInsertFX&)> prepare = {};
};

// Each make returns a new effect that the caller has to release. Values in setUp are handed to
// setValue, so they are plain, not normalized. Where a mix or level is set, it lies between the
// extremes, leaving both the dry and the processed sound in the output.
std::vector<EditorCase> editorCases() {
    return {
        {"CFXModMasterEditor",
         [] { return new CFXModMaster; },
         {{CFXModMaster::kMix, 0.5f}, {CFXModMaster::kLfoToRate, 0.5f}, {CFXModMaster::kLfoToStrength, 0.5f}},
         {CFXModMaster::kLfoRetrigger}},
        {"CFXAARoomEditor", [] { return new CFXAA_Room; }, {{CFXAA_Room::kMix, 0.5f}}},
        {"CFXAAReverbEditor", [] { return new CFXAA_Reverb; }, {{CFXAA_Reverb::kMix, 0.5f}}},
        {"CFXCompressorEditor", [] { return new CFXCompressor; }, {{CFXCompressor::kThreshold, 0.1f}}},
        {"CFXLimiterEditor", [] { return new CFXLimiter; }, {}},
        {"CFXStereoMatrixEditor", [] { return new CFXStereoMatrix; }, {}},
        {"CFXBitcrusherEditor", [] { return new CFXBitcrusher; }, {}},
        {"CFXMBDistortionEditor",
         [] { return new CFXMBDistortion; },
         {{CFXMBDistortion::kLevel1, 0.6f},
          {CFXMBDistortion::kLevel1 + 2, 0.6f},
          {CFXMBDistortion::kLevel1 + 4, 0.6f}}},
        {"CFXDistortionEditor", [] { return new CFXDistortion; }, {{CFXDistortion::kLevel, 0.6f}}},
        {"CFXGatedReverbEditor", [] { return new CFXGatedReverb; }, {}},
        {"CFXReverbEditor", [] { return new CFXReverb; }, {}},
        {"CFXPhaserEditor", [] { return new CFXPhaser; }, {}},
        {"CFXChorusEditor", [] { return new CFXChorus; }, {}},
        {"CFXFlangerEditor", [] { return new CFXFlanger; }, {}},
        {"CFXDelayEditor", [] { return new CFXDelay; }, {{CFXDelay::kSyncedTime, 1.0f}}},
        {"CFXImpulseEditor",
         [] { return new CFXImpulse; },
         {{2, 0.5f}},
         {},
         [](CInsertFX& effect) {
             // The cast is unchecked and holds only because make in this same row builds a
             // CFXImpulse.
             static_cast<CFXImpulse&>(effect).loadImpulseFile(testing_support::writeImpulseFile("table.wav").c_str());
         }},
    };
}

// Loud noise bursts over a sine: enough level, spectrum and time for every control to matter.
testing_support::Signal testSignal() {
    // Half a second: 44100 / 2 = 22050 samples per channel.
    testing_support::Signal signal = testing_support::sine(size_t(kRate / 2), 220.0, kRate, 0.3f);
    // The fixed seed gives the same noise on each call. Two renders therefore differ through the
    // effect alone, which the comparisons below depend on.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.6f, 0.6f);
    for (size_t i = 0; i < signal.size(); ++i) {
        // A burst of 2000 samples, about 45 ms, starts every quarter second: samples 0 to 1999 and
        // 11025 to 13024. The gaps between let decays, releases and echoes be heard.
        const float burst = (i % 11025) < 2000 ? noise(random) : 0.0f;
        signal.left[i] += burst;
        // Half the burst on the right makes the channels unequal, so controls that act on the
        // stereo image have something to change. The peaks stay within 0.9 on the left and 0.6 on
        // the right.
        signal.right[i] += 0.5f * burst;
    }
    return signal;
}

// The effect's output from a cleared signal state.
testing_support::Signal render(CInsertFX& effect) {
    // Without this, tails and modulation left by the previous render would count as a difference
    // made by the control under test.
    effect.reset();
    return testing_support::render(effect, testSignal(), kBlock);
}

// The largest absolute sample difference over both channels, 0 for equal signals. The loop runs to
// the length of a, so b must be at least as long.
double largestDifference(const testing_support::Signal& a, const testing_support::Signal& b) {
    double most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        most = std::max({most, std::fabs(double(a.left[i]) - b.left[i]), std::fabs(double(a.right[i]) - b.right[i])});
    }
    return most;
}

// An exempt parameter skips only the comparison of the output; its control must still change the
// value. An empty list exempts nothing.
bool heardOnlyWithNotes(const EditorCase& c, const Nubra::ParameterProperty* property) {
    return std::find(c.notesOnly.begin(), c.notesOnly.end(), property->fourCharCode) != c.notesOnly.end();
}

using testing_support::childrenOf;

class EffectEditorsTest : public EditorFixture {};

TEST_F(EffectEditorsTest, EachEditorOpensOnItsEffectAndEveryControlChangesItsParameterAndTheOutput) {
    for (const EditorCase& c : editorCases()) {
        SCOPED_TRACE(c.className);
        CInsertFX* effect = c.make();
        testing_support::setUp(*effect, kRate, kBlock);
        // Set before the editor opens, so these values are the state that each control starts from
        // and is put back to.
        for (const auto& [index, value] : c.setUp)
            effect->getParameter(index)->setValue(value);
        if (c.prepare)
            c.prepare(*effect);
        // Has to be asked before open, which is expected to yield an editor.
        EXPECT_EQ(effect->getEditor(), nullptr) << "no editor before the editor layer is given";

        CFXGenericEditor* editor = open(*effect);
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->getClassName(), c.className);
        EXPECT_TRUE(editor->isTypeOf("CFXGenericEditor"));
        EXPECT_TRUE(area->isChild(editor));
        EXPECT_EQ(editor->getViewSize(), CRect(0, 0, kPanel.getWidth(), kPanel.getHeight()));
        EXPECT_NE(editor->getBackground(), nullptr);
        EXPECT_NE(editor->getPresetBrowser(), nullptr);
        redraw();
        testing_support::dumpFramePng(*frame, c.className);

        for (Tovik_AnimKnob* knob : childrenOf<Tovik_AnimKnob>(editor)) {
            // A knob that is hidden or inactive cannot be expected to answer the mouse.
            if (!knob->getActive() || !knob->isVisible())
                continue;
            Nubra::ParameterProperty* property = knob->getParameterProperty();
            ASSERT_NE(property, nullptr);
            SCOPED_TRACE(property->getName());
            const float before = property->getValue();
            // Taken anew for each knob, right before the drag, so that only this knob's change
            // separates the two renders.
            const testing_support::Signal reference = render(*effect);
            const CPoint centre = knob->getViewSize().getCenter();
            // Drags towards the farther end, since a knob already at its limit would not move.
            // Normalized 0.8 goes 60 pixels down to lower it, 0.2 goes 60 up; exactly 0.5 goes up.
            const double to = property->getValueNormalized() > 0.5f ? centre.y + kKnobDrag : centre.y - kKnobDrag;
            drag(frame, pixelSteps(centre, CPoint(centre.x, to)));
            EXPECT_NE(property->getValue(), before);
            if (!heardOnlyWithNotes(c, property)) {
                // 1e-4 is 80 dB below full scale, above mere rounding noise.
                EXPECT_GT(largestDifference(render(*effect), reference), 1e-4);
            }
            // Puts the plain value back, so the next control is tried from the same settings.
            property->setValue(before);
        }

        for (COptionMenu* menu : childrenOf<COptionMenu>(editor)) {
            if (!menu->isVisible())
                continue;
            Nubra::ParameterProperty* property = menu->getParameterProperty();
            ASSERT_NE(property, nullptr);
            SCOPED_TRACE(property->getName());
            const int32_t before = property->getValueInt();
            // Picks an entry other than the current one: with five entries, value 0 chooses 4 and
            // value 3 chooses 0. A menu with a single entry would choose what it already has.
            const int32_t choice = before == 0 ? menu->getItemCount() - 1 : 0;
            const testing_support::Signal reference = render(*effect);
            // Queued before the click, because the test window takes its answer from this list
            // when the menu pops up.
            window()->menuChoices.push_back(choice);
            const CPoint centre = menu->getViewSize().getCenter();
            click(frame, centre);
            // Holds the menu to one entry per integer value, counted from 0.
            EXPECT_EQ(property->getValueInt(), choice);
            if (!heardOnlyWithNotes(c, property)) {
                EXPECT_GT(largestDifference(render(*effect), reference), 1e-4);
            }
            property->setValue(float(before));
        }

        // Buttons come last because their values are not put back; earlier, they would alter the
        // settings the knobs and menus are compared under. Only the parameter is checked here, not
        // the output.
        for (Tovik_ActionButton* button : childrenOf<Tovik_ActionButton>(editor)) {
            Nubra::ParameterProperty* property = button->getParameterProperty();
            ASSERT_NE(property, nullptr);
            SCOPED_TRACE(property->getName());
            const float before = property->getValue();
            const CPoint centre = button->getViewSize().getCenter();
            press(frame, centre);
            // Checked while the button is still held, so a button that springs back on release
            // passes as well as one that latches.
            EXPECT_NE(property->getValue(), before);
            release(frame, centre);
        }

        // Closing takes the editor out of the area but leaves the object alive, as the two checks
        // after it still read it. They must stay ahead of the release.
        effect->closeEditor();
        EXPECT_FALSE(area->isChild(editor));
        EXPECT_FALSE(editor->isVisible());
        // Gives up the reference obtained from make; the effect must not be used after this.
        effect->release();
    }
}

TEST_F(EffectEditorsTest, TheFactoryMakesNoEditorForTypesItDoesNotKnow) {
    testing_support::Owned<CFXLimiter> limiter;
    // The factory is looked up by the effect's type name, not by its C++ class.
    EXPECT_TRUE(CFXEditorFactory::hasEditorFor(limiter->getTypeName()));
    EXPECT_FALSE(CFXEditorFactory::hasEditorFor("GenericFX"));
    // A null effect yields no editor.
    EXPECT_EQ(CFXEditorFactory::instance().createEffectEditor(nullptr), nullptr);
}

} // namespace
