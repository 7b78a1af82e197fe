// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu and switch of every built-in effect (each row of the effect type table that builds
// here, and the equaliser every chain holds) shows what the effect plays: on both sides of each
// boundary its text is the entry at the index the effect takes, and the property's integer and
// switch reads (which the menus and buttons show) are that index. The table names the form each
// effect plays each such parameter by; a new menu or switch fails here until it is named.
#include "engine/effects/fx_aa_reverb.h"
#include "engine/effects/fx_aa_room.h"
#include "engine/effects/fx_chorus.h"
#include "engine/effects/fx_compressor.h"
#include "engine/effects/fx_delay.h"
#include "engine/effects/fx_distortion.h"
#include "engine/effects/fx_equalizer.h"
#include "engine/effects/fx_equalizer_band.h"
#include "engine/effects/fx_flanger.h"
#include "engine/effects/fx_gated_reverb.h"
#include "engine/effects/fx_mb_distortion.h"
#include "engine/effects/fx_mod_master.h"
#include "engine/effects/fx_phaser.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/insert_fx.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_property.h"
#include "framework/nubra/parameter_value_forms.h"

#include "tests/support/value_reading_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ValueForm::Reading;

// One row of the table: the effect, the index getParameter takes for the menu or switch, and the
// form its value is played by. The test finds a row by the first two together, so each pair should
// appear once.
struct Played {
    int32_t effectId;
    int32_t parameter;
    Reading reading;
};

// Lists the single menus and switches as fixed rows, then adds those that repeat per band in
// loops, so a change in the number of bands needs no edit here.
std::vector<Played> playedForms() {
    std::vector<Played> played = {
        {CFXDelay::kEffectId, CFXDelay::kSyncedTime, Reading::kMenuIndex},
        {CFXDelay::kEffectId, CFXDelay::kType, Reading::kMenuIndex},
        {CFXDelay::kEffectId, CFXDelay::kFeedbackReset, Reading::kSwitch},
        {CFXFlanger::kEffectId, CFXFlanger::kPhaseFeedback, Reading::kSwitchNonZero},
        {CFXFlanger::kEffectId, CFXFlanger::kPhaseOutput, Reading::kSwitchNonZero},
        {CFXFlanger::kEffectId, CFXFlanger::kSync, Reading::kSwitch},
        {CFXFlanger::kEffectId, CFXFlanger::kSpeedSynced, Reading::kDivision},
        {CFXChorus::kEffectId, CFXChorus::kStages, Reading::kTruncated},
        {CFXPhaser::kEffectId, CFXPhaser::kStages, Reading::kTruncated},
        {CFXPhaser::kEffectId, CFXPhaser::kSync, Reading::kSwitch},
        {CFXPhaser::kEffectId, CFXPhaser::kSpeedSynced, Reading::kDivision},
        {CFXModMaster::kEffectId, CFXModMaster::kMode, Reading::kTruncated},
        {CFXModMaster::kEffectId, CFXModMaster::kLfoShape, Reading::kMenuIndex},
        {CFXModMaster::kEffectId, CFXModMaster::kLfoSync, Reading::kSwitch},
        {CFXModMaster::kEffectId, CFXModMaster::kLfoRetrigger, Reading::kHalvesDown},
        {CFXAA_Reverb::kEffectId, CFXAA_Reverb::kType, Reading::kHalvesUp},
        {CFXAA_Room::kEffectId, CFXAA_Room::kType, Reading::kSwitch},
        {CFXAA_Room::kEffectId, CFXAA_Room::kSync, Reading::kSwitch},
        {CFXGatedReverb::kEffectId, CFXGatedReverb::kTime, Reading::kTruncated},
        {CFXDistortion::kEffectId, CFXDistortion::kAlgorithm, Reading::kMenuIndex},
        {CFXCompressor::kEffectId, CFXCompressor::kAutoGain, Reading::kSwitch},
    };
    for (int32_t band = 0; band < CFXMBDistortion::kNumBands; ++band) {
        // Adding the band to the first mute or solo relies on those parameters having consecutive
        // indices.
        played.push_back({CFXMBDistortion::kEffectId, CFXMBDistortion::kMute1 + band, Reading::kSwitchFromHalf});
        played.push_back({CFXMBDistortion::kEffectId, CFXMBDistortion::kSolo1 + band, Reading::kSwitchFromHalf});
    }
    for (int32_t band = 0; band < CFXEqualizer::kNumBands; ++band) {
        // The bands' parameters lie one block after another, so band 2 starts at 2 *
        // kNumParameters and its type is kType further on.
        const int32_t first = band * CFXEQ_Band::kNumParameters;
        played.push_back({CFXEqualizer::kEffectId, first + CFXEQ_Band::kType, Reading::kWholeNumber});
        played.push_back({CFXEqualizer::kEffectId, first + CFXEQ_Band::kEnable, Reading::kSwitchFromHalf});
    }
    return played;
}

// Effects are given up through release(), not delete. unique_ptr skips its deleter for null, so a
// failed creation can be held until the test reports it.
struct EffectDeleter {
    void operator()(CInsertFX* effect) const { effect->release(); }
};
using EffectPtr = std::unique_ptr<CInsertFX, EffectDeleter>;

// The name labels failures and the id is matched against the table's rows. The unique_ptr makes
// this type movable but not copyable.
struct BuiltEffect {
    std::string name;
    int32_t id;
    EffectPtr effect;
};

std::vector<BuiltEffect> builtInEffects() {
    std::vector<BuiltEffect> effects;
    const FXTypeRow* rows = effectTypeRows();
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        // Rows with a non-zero hostKind or without a create function are left out, so such an
        // effect must have no row in playedForms() or the final count falls short.
        if (rows[row].hostKind != 0 || rows[row].create == nullptr)
            continue;
        effects.push_back({rows[row].name, rows[row].id,
                           EffectPtr(CFXTypeTableFactory::instance()->createEffect(rows[row].id, FXCreateContext{}))});
    }
    // The equaliser is made directly and added once. If a type row yielded it as well, its
    // parameters would be counted twice and the final count would be too high.
    effects.push_back({"Equaliser", CFXEqualizer::kEffectId, EffectPtr(new CFXEqualizer())});
    return effects;
}

TEST(EffectValueReadings, EveryMenuAndSwitchShowsTheEntryItPlays) {
    const std::vector<Played> played = playedForms();
    int32_t checked = 0;
    for (BuiltEffect& built : builtInEffects()) {
        ASSERT_NE(built.effect, nullptr) << built.name;
        for (int32_t index = 0; index < built.effect->getNumParameters(); ++index) {
            Nubra::ParameterProperty* property = built.effect->getParameter(index);
            // Continuous parameters need no row; just the stepped ones are looked up.
            if (property == nullptr || !testing_support::isStepped(*property))
                continue;
            SCOPED_TRACE(built.name + ", " + property->getId());
            const Played* form = nullptr;
            // The scan runs to the end, so the last match wins. A duplicate row still shows,
            // because it adds to played.size() but not to checked.
            for (const Played& p : played)
                if (p.effectId == built.id && p.parameter == index)
                    form = &p;
            if (form == nullptr) {
                // This failure does not end the test, so one run names all the menus and switches
                // that lack a row.
                ADD_FAILURE() << "name the form the effect plays this menu or switch by";
                continue;
            }
            testing_support::expectShowsWhatPlays(*property, form->reading);
            ++checked;
        }
    }
    // The loop finds parameters without a row; this count finds the reverse, a row whose effect
    // was not built or whose parameter is not stepped.
    EXPECT_EQ(checked, static_cast<int32_t>(played.size())) << "every named parameter is a menu or switch";
}

} // namespace
