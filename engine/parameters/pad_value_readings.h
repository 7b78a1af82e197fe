// SPDX-License-Identifier: GPL-3.0-or-later
// The forms the voices and the voice handler read a pad's menus by, where one is not a plain
// menu index (or a switch on above one half). The engine reads each of these rows by its constant
// here, and a pad's property takes the same reading (padValueReading), so that its text, its menu
// and the editor's integer and switch reads show what plays.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <cstdint>

inline constexpr ValueForm::Reading kEnvelopeModeReading = ValueForm::Reading::kMenuIndex;
inline constexpr ValueForm::Reading kFilterTypeReading = ValueForm::Reading::kMenuIndex;
// A stored value a hair under a mode still picks it; one modulated below the modes stays outside.
inline constexpr ValueForm::Reading kLoopModeReading = ValueForm::Reading::kMenuIndexRoundedDown;
inline constexpr ValueForm::Reading kLFOShapeReading = ValueForm::Reading::kTruncated;
inline constexpr ValueForm::Reading kPanKeytrackReading = ValueForm::Reading::kTruncated;
inline constexpr ValueForm::Reading kDriveModelReading = ValueForm::Reading::kNearest;
inline constexpr ValueForm::Reading kPortamentoModeReading = ValueForm::Reading::kNearest;
// The trance gate plays stereo above one half.
inline constexpr ValueForm::Reading kTGModeReading = ValueForm::Reading::kSwitch;
// A chord voice's offset in semitones.
inline constexpr ValueForm::Reading kChordOffsetReading = ValueForm::Reading::kStretched;
// The arpeggiator runs for any state but 0.
inline constexpr ValueForm::Reading kArpStateReading = ValueForm::Reading::kSwitchNonZero;

// The reading of a row's property: its row's constant above; a menu index for the other menus;
// a whole number for the integers the engine plays as they are (semitones, ranges, the MIDI
// channel) and every other row, whose switches are on above one half.
inline ValueForm::Reading padValueReading(int32_t row) {
    switch (row) {
    case PadParam::kSampleATranspose:
    case PadParam::kSampleAPitch:
    case PadParam::kSampleBTranspose:
    case PadParam::kSampleBPitch:
    case PadParam::kPitchRange:
    case PadParam::kPBRangeUp:
    case PadParam::kPBRangeDown:
    case PadParam::kMidiChannel:
        return ValueForm::Reading::kWholeNumber;
    case PadParam::kVCOUseHold:
    case PadParam::kVCFUseHold:
    case PadParam::kPitchUseHold:
        return kEnvelopeModeReading;
    case PadParam::kFilterType:
        return kFilterTypeReading;
    case PadParam::kSampleALoopMode:
    case PadParam::kSampleBLoopMode:
        return kLoopModeReading;
    case PadParam::kLFO1Shape:
    case PadParam::kLFO2Shape:
        return kLFOShapeReading;
    case PadParam::kPanKeytrack:
        return kPanKeytrackReading;
    case PadParam::kFilterDriveModel:
        return kDriveModelReading;
    case PadParam::kPortamentoMode:
        return kPortamentoModeReading;
    case PadParam::kTGMode:
        return kTGModeReading;
    case PadParam::kArpState:
        return kArpStateReading;
    case PadParam::kChorderOffset1:
    case PadParam::kChorderOffset2:
    case PadParam::kChorderOffset3:
    case PadParam::kChorderOffset4:
        return kChordOffsetReading;
    default:
        return isPadParameterRow(row) && (padParameterTable[static_cast<size_t>(row)].unitCode == Nubra::kUnitInteger ||
                                          padParameterTable[static_cast<size_t>(row)].unitCode == Nubra::kUnitNote)
                   ? ValueForm::Reading::kMenuIndex
                   : ValueForm::Reading::kWholeNumber;
    }
}
