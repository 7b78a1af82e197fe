// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution effect's nineteen parameter rows, shared by the effect (its properties) and the
// impulse processor (the ids and ranges its stored record carries), and the conversion of a
// parameter's plain value into the value the processor works with.
#pragma once

#include "engine/effects/fx_parameter_rows.h"
#include "framework/nubra/parameter_math.h"

#include <cmath>
#include <cstdint>
#include <iterator>

// clang-format off
inline constexpr FXParameterRow kImpulseParameterRows[] = {
    {"#FX#kPad%iFX%ikInputGain", "FX%i InputGain", "kPad%iFX%iInputGain", 0, 2, 1, 1, true, 0, Nubra::kUnitDecibelGain},
    {"#FX#kPad%iFX%ikOutputGain", "FX%i OutputGain", "kPad%iFX%iOutputGain", 0, 2, 1, 1, true, 0, Nubra::kUnitDecibelGain},
    {"#FX#kPad%iFX%ikDryWet", "FX%i DryWet", "kPad%iFX%iDryWet", 0, 1, 0.5f, 0.5f, true, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikPreDelay", "FX%i PreDelay", "kPad%iFX%iPreDelay", 0, 1000, 50, 50, true, 0, Nubra::kUnitMilliseconds},
    {"#FX#kPad%iFX%ikStereoWidth", "FX%i StereoLevel", "kPad%iFX%iStereoLevel", 0, 2, 1, 1, true, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikImpulsePitch", "FX%i ImpulsePitch", "kPad%iFX%iImpulsePitch", -12, 12, 0, 0, false, 0, Nubra::kUnitSemitones},
    {"#FX#kPad%iFX%ikLowPass", "FX%i LowPass", "kPad%iFX%iLowPass", 0, 1, 1, 1, true, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikHighPass", "FX%i HighPass", "kPad%iFX%iHighPass", 0, 1, 0, 0, true, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvStartLevel", "FX%i EnvStartLevel", "kPad%iFX%iEnvStartLevel", 0, 1, 0, 0, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvAttackTime", "FX%i EnvAttackTime", "kPad%iFX%iEnvAttackTime", 0, 1, 0.1f, 0, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvAttackCurve", "FX%i EnvAttackCurve", "kPad%iFX%iEnvAttackCurve", -20, 20, 0, 0, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvAttackLevel", "FX%i EnvAttackLevel", "kPad%iFX%iEnvAttackLevel", 0, 1, 1, 1, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvReleaseTime", "FX%i EnvReleaseTime", "kPad%iFX%iEnvReleaseTime", 0, 1, 1, 1, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvReleaseCurve", "FX%i EnvReleaseCurve", "kPad%iFX%iEnvReleaseCurve", -20, 20, 0, 0, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikEnvReleaseLevel", "FX%i EnvReleaseLevel", "kPad%iFX%iEnvReleaseLevel", 0, 1, 0, 0, false, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikImpuseGain", "FX%i ImpulseGain", "kPad%iFX%iImpulseGain", -24, 24, 0, 0, true, 0, Nubra::kUnitDecibel},
    {"#FX#kPad%iFX%ikMonoLevel", "FX%i Mono Level", "kPad%iFX%iMonoLevel", 0, 1, 1, 1, true, 0, Nubra::kUnitPercentOfRange},
    {"#FX#kPad%iFX%ikMidBoost", "FX%i Mid Boost", "kPad%iFX%iMidBoost", -24, 6, 0, 0, true, -2.9f, Nubra::kUnitDecibel},
    {"#FX#kPad%iFX%ikHighBoost", "FX%i High Boost", "kPad%iFX%iHighBoost", -12, 24, 0, 0, true, 1, Nubra::kUnitDecibel},
};
// clang-format on
inline constexpr int32_t kNumImpulseParameters = static_cast<int32_t>(std::size(kImpulseParameterRows));

// These indices name rows by position, counted from zero: row 5 is the pitch and row 15 the
// impulse gain. A row inserted, removed or moved ahead of them must move these numbers too, or the
// two conversions below would scale the wrong parameter.
inline constexpr int32_t kImpulsePitchIndex = 5;
inline constexpr int32_t kImpulseGainIndex = 15;

// The processor takes the pitch in octaves (semitones / 12) and the impulse gain as a factor.
inline float impulseProcessorValue(int32_t index, float plain) {
    if (index == kImpulsePitchIndex) {
        // The row's range of -12 to 12 semitones becomes -1 to 1 octaves: 12 gives 1.0 and -6
        // gives -0.5.
        return plain / 12.0f;
    }
    if (index == kImpulseGainIndex) {
        // The factor 0.05 is 1/20, the decibel rule for amplitudes: 0 dB gives 1.0, 24 dB about
        // 15.85 and -24 dB about 0.063. The result is above zero across the row's range, which
        // lets the inverse take its logarithm.
        return std::pow(10.0f, 0.05f * plain);
    }
    // The other rows pass through unchanged, and so does an index outside the table, since no
    // bound is checked here.
    return plain;
}

// The inverse, for values read back from a stored record.
inline float impulsePlainValue(int32_t index, float processorValue) {
    if (index == kImpulsePitchIndex) {
        // A stored 0.5 octaves comes back as 6 semitones.
        return processorValue * 12.0f;
    }
    if (index == kImpulseGainIndex) {
        // A factor of zero or below has no logarithm, so it reads back as the row's minimum of -24
        // dB. Positive factors are not clamped to the row: 2.0 gives about 6.02 dB, while 0.01
        // gives -40 dB, which is under the minimum.
        return processorValue > 0.0f ? 20.0f * std::log10(processorValue) : kImpulseParameterRows[index].minimum;
    }
    return processorValue;
}
