// SPDX-License-Identifier: GPL-3.0-or-later
// Every menu and switch row of the pad parameter table, as the instrument makes its properties,
// shows what the voices and the voice handler play: on both sides of each boundary its text is
// the entry at the index the engine takes, and the property's integer and switch reads (which the
// editor's menus, buttons and views show) are that index. The table names the form the engine
// plays each stepped row by; a new menu, switch or integer row fails here until it is named.
#include "instrument/sampler/instrument_parameters.h"

#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_value_forms.h"
#include "framework/nubra/property_manager.h"

#include "tests/support/value_reading_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using ValueForm::Reading;

// How the engine plays each stepped row. The integer rows it plays as the values themselves
// (semitones, ranges, the MIDI channel the instrument reads) show a whole number.
const std::map<int32_t, Reading>& playedForms() {
    static const std::map<int32_t, Reading> played = {
        {PadParam::kVCOUseHold, Reading::kMenuIndex},
        {PadParam::kAmpEnvEnabled, Reading::kSwitch},
        {PadParam::kAmpEnvSync, Reading::kSwitch},
        {PadParam::kVCOPosition, Reading::kSwitch},
        {PadParam::kFilterEnvEnabled, Reading::kSwitch},
        {PadParam::kFilterEnvSync, Reading::kSwitch},
        {PadParam::kVCFUseHold, Reading::kMenuIndex},
        {PadParam::kPitchUseHold, Reading::kMenuIndex},
        {PadParam::kPitchRange, Reading::kWholeNumber},
        {PadParam::kPitchEnvEnabled, Reading::kSwitch},
        {PadParam::kPitchEnvSync, Reading::kSwitch},
        {PadParam::kFilterDriveModel, Reading::kNearest},
        {PadParam::kFilterType, Reading::kMenuIndex},
        {PadParam::kSampleARootNote, Reading::kMenuIndex},
        {PadParam::kSampleATranspose, Reading::kWholeNumber},
        {PadParam::kSampleAPitch, Reading::kWholeNumber},
        {PadParam::kSampleALoopEnable, Reading::kSwitch},
        {PadParam::kSampleALoopMode, Reading::kMenuIndexRoundedDown},
        {PadParam::kSampleALoopLink, Reading::kSwitch},
        {PadParam::kSampleAReverse, Reading::kSwitch},
        {PadParam::kSampleBRootNote, Reading::kMenuIndex},
        {PadParam::kSampleBTranspose, Reading::kWholeNumber},
        {PadParam::kSampleBPitch, Reading::kWholeNumber},
        {PadParam::kSampleBLoopEnable, Reading::kSwitch},
        {PadParam::kSampleBLoopMode, Reading::kMenuIndexRoundedDown},
        {PadParam::kSampleBLoopLink, Reading::kSwitch},
        {PadParam::kSampleBReverse, Reading::kSwitch},
        {PadParam::kRetriggerVCO, Reading::kSwitch},
        {PadParam::kRetriggerVCF, Reading::kSwitch},
        {PadParam::kRetriggerPitch, Reading::kSwitch},
        {PadParam::kScratchEnable, Reading::kSwitch},
        {PadParam::kModEnvLoop, Reading::kSwitch},
        {PadParam::kModEnvSync, Reading::kSwitch},
        {PadParam::kModEnvRetrigger, Reading::kMenuIndex},
        {PadParam::kLFO1Shape, Reading::kTruncated},
        {PadParam::kLFO1Sync, Reading::kSwitch},
        {PadParam::kLFO1Retrigger, Reading::kMenuIndex},
        {PadParam::kLFO1SyncRate, Reading::kMenuIndex},
        {PadParam::kLFO2Shape, Reading::kTruncated},
        {PadParam::kLFO2Sync, Reading::kSwitch},
        {PadParam::kLFO2Retrigger, Reading::kMenuIndex},
        {PadParam::kLFO2SyncRate, Reading::kMenuIndex},
        {PadParam::kPBRangeUp, Reading::kWholeNumber},
        {PadParam::kPBRangeDown, Reading::kWholeNumber},
        {PadParam::kMidiChannel, Reading::kWholeNumber},
        {PadParam::kKillNote, Reading::kMenuIndex},
        {PadParam::kPanKeytrack, Reading::kTruncated},
        {PadParam::kPortamentoMode, Reading::kNearest},
        {PadParam::kArpState, Reading::kSwitchNonZero},
        {PadParam::kArpSpeed, Reading::kMenuIndex},
        {PadParam::kArpMode, Reading::kMenuIndex},
        {PadParam::kArpOctaves, Reading::kMenuIndex},
        {PadParam::kScratchEnvOnOff, Reading::kSwitch},
        {PadParam::kTGEnabled, Reading::kSwitch},
        {PadParam::kTGSpeed, Reading::kMenuIndex},
        {PadParam::kTGMode, Reading::kSwitch},
        {PadParam::kTGLength, Reading::kMenuIndex},
        {PadParam::kTGDelay, Reading::kMenuIndex},
        {PadParam::kTGFadeIn, Reading::kMenuIndex},
        {PadParam::kArpLength, Reading::kMenuIndex},
        {PadParam::kChorderEnabledAll, Reading::kSwitch},
        {PadParam::kChorderEnabled1, Reading::kSwitch},
        {PadParam::kChorderEnabled2, Reading::kSwitch},
        {PadParam::kChorderEnabled3, Reading::kSwitch},
        {PadParam::kChorderEnabled4, Reading::kSwitch},
        {PadParam::kChorderOffset1, Reading::kStretched},
        {PadParam::kChorderOffset2, Reading::kStretched},
        {PadParam::kChorderOffset3, Reading::kStretched},
        {PadParam::kChorderOffset4, Reading::kStretched},
    };
    return played;
}

TEST(PadValueReadings, EveryMenuAndSwitchRowShowsTheEntryItPlays) {
    Nubra::CPropertyManager manager;
    auto parameters = std::make_unique<CInstrumentParameters>(manager, 1);
    parameters->create(nullptr, nullptr);
    const std::map<int32_t, Reading>& played = playedForms();
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        Nubra::ParameterProperty* property = parameters->getPadParameter(0, row);
        if (property == nullptr || !testing_support::isStepped(*property))
            continue;
        SCOPED_TRACE(property->getId());
        const auto form = played.find(row);
        if (form == played.end()) {
            ADD_FAILURE() << "name the form the engine plays this row by";
            continue;
        }
        testing_support::expectShowsWhatPlays(*property, form->second);
    }
    for (const auto& [row, reading] : played) {
        const Nubra::ParameterProperty* property = parameters->getPadParameter(0, row);
        EXPECT_TRUE(property != nullptr && testing_support::isStepped(*property))
            << padParameterTable[static_cast<size_t>(row)].idFormat << " is no longer a menu or switch";
    }
}

} // namespace
