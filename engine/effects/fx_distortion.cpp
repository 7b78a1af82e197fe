// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_distortion.h"

#include "engine/effects/distortion_table.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Nubra::kUnitDecibel;
using Nubra::kUnitHertz;
using Nubra::kUnitInteger;
using Nubra::kUnitPercentOfRange;

constexpr float kFrequencySkew = 10.0f;

// clang-format off
constexpr FXParameterRow kDistortionRows[] = {
    {"#FX#kPad%iFX%iDistLevel", "FX%i Distortion Level", "kPad%iFX%iDistLvl", 0.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDistPostGain", "FX%i Distortion Gain", "kPad%iFX%iDistGain", -24.0f, 24.0f, 0.0f, 0.0f, true, 0.0f, kUnitDecibel},
    {"#FX#kPad%iFX%iDistMix", "FX%i Distortion Mix", "kPad%iFX%iDistMix", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDistTone", "FX%i Distortion Tone", "kPad%iFX%iTone", 20.0f, 20000.0f, 20.0f, 20.0f, true, kFrequencySkew, kUnitHertz},
    {"#FX#kPad%iFX%iDistAlgorithm", "FX%i Distortion Algorithm", "kPad%iFX%iDistAlgo", 0.0f, 2.0f, 0.0f, 0.0f, false, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iDistSymmetry", "FX%i Distortion Symmetry", "kPad%iFX%iDistSymm", -1.0f, 1.0f, 0.0f, 0.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iDistClipFilter", "FX%i Distortion Clip Filter", "kPad%iFX%iDistFltr", 20.0f, 22050.0f, 22050.0f, 22050.0f, true, kFrequencySkew, kUnitHertz},
};
// clang-format on
static_assert(std::size(kDistortionRows) == CFXDistortion::kNumParameters);

// Up to +42 dB of drive for "Logic".
constexpr float kDriveRange = 125.892586f;
// "Logic" clips at -24 dB and makes up +12 dB at symmetry 0.
constexpr float kMinus24Db = 0.0630957261f;
// 1 minus kMinus24Db, so that the clip level on the favoured side runs from -24 dB at symmetry 0
// to exactly 1 at full symmetry.
constexpr float kLogicSpan = 0.936904252f;
// The +12 dB factor 3.98107 minus 1: the make-up is 1 plus this share, and fades to 1 at full
// symmetry.
constexpr float kLogicMakeUp = 2.98107195f;
// The one-pole coefficients are fractions of 22050 Hz whatever the rate.
constexpr float kCoefficientBase = 22050.0f;
constexpr float kLowestCorner = 20.0f;
constexpr float kCoefficientGuard = 1e-12f;
// "Digital" blends the dry input back in below this level, "Logic" fades its mix in.
constexpr float kFadeLevel = 0.1f;
// Filter states this small are flushed after a block, so a long silence never leaves them subnormal.
constexpr float kStateFloor = 1e-20f;
// Added to the output filter's input: with a corner near the rate a decaying tail would reach
// subnormals within a few samples, before the block's flush could catch it. Added to the input,
// not the state, so the recursion waits on no extra step.
constexpr float kDenormalGuard = 1e-19f;

const std::vector<ParameterTableEntry>& distortionTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kDistortionRows);
    return table;
}

// 1000 Hz gives about 0.045 and anything below 20 Hz is treated as 20. At 22050 Hz the result is
// 1, where the one-pole simply follows its input, so the clip filter is open at its default.
float coefficientFor(float hz) {
    return std::max(kLowestCorner, hz) / kCoefficientBase + kCoefficientGuard;
}

// Turns NaN, infinity and tiny values into 0, so each block starts from usable filter states.
float clean(float state) {
    return std::isfinite(state) && std::fabs(state) >= kStateFloor ? state : 0.0f;
}

} // namespace

CFXDistortion::CFXDistortion() : CTableInsertFX(distortionTable()), shapeTable(DistortionTable::table()) {
    tailLength.store(kTailSamples, std::memory_order_relaxed);
    buildParameters();
    getParameter(kAlgorithm)->setValueToText(&CFXDistortion::formatAlgorithm);
    setPadAndSlot(0, 0);
    loadDefaultPreset();
    applyPendingChanges();
}

// An index outside the three names is shown as "Index Error" instead of reading past the array.
void CFXDistortion::formatAlgorithm(float value, char* text, int32_t size, bool) {
    static constexpr const char* kNames[] = {"Digital", "Clip Distortion", "Logic"};
    const int32_t index = ValueForm::steppedIndex(value);
    writeDisplayText(index >= 0 && index < 3 ? kNames[index] : "Index Error", text, size);
}

// Symmetry widens one clip side and narrows the other. At 0.5 the upper limit is about 0.532, the
// lower about -0.032 and the make-up about 2.49; at -0.5 the limits swap sides. At 0 both lie at
// 0.063. Lower never exceeds upper for symmetries from -1 to 1, which std::clamp() in run()
// requires.
void CFXDistortion::updateLogic() {
    const float s = settings.symmetry;
    const float a = std::fabs(s);
    settings.makeUp = 1.0f + kLogicMakeUp * (1.0f - a);
    const float p = kLogicSpan * a + kMinus24Db;
    const float q = kMinus24Db * (1.0f - a);
    settings.upper = s >= 0.0f ? p : q;
    settings.lower = s >= 0.0f ? -q : -p;
}

void CFXDistortion::applyParameter(int32_t index, float v) {
    switch (index) {
    case kLevel:
        settings.level = v;
        // The square gives finer control at low levels: 0.5 drives by about 32.5, 1 by about 126.9
        // and 0 by exactly 1.
        settings.drive = v * v * kDriveRange + 1.0f;
        updateLogic();
        break;
    case kGain:
        // Decibels to a linear factor: 0 dB gives 1, 20 dB gives 10.
        settings.outputGain = std::pow(10.0f, 0.05f * v);
        break;
    case kMix:
        settings.mix = v;
        break;
    case kTone:
        settings.lowCut = coefficientFor(v);
        break;
    case kAlgorithm: {
        const int32_t algorithm = ValueForm::steppedIndex(v);
        // Anything other than the two named algorithms falls back to Digital, so process() never
        // sees an unknown one.
        settings.algorithm = algorithm == kClip || algorithm == kLogic ? algorithm : kDigital;
        break;
    }
    case kSymmetry:
        settings.symmetry = v;
        // The same formula as under kLevel, fed from the stored level; a change to one has to be
        // made in both.
        settings.drive = settings.level * settings.level * kDriveRange + 1.0f;
        updateLogic();
        break;
    case kClipFilter:
        settings.lowPass = coefficientFor(v);
        break;
    default:
        break;
    }
}

// Sets the silence count to the full tail length instead of 0 and empties the filters of both
// channels. The settings stay as they are.
void CFXDistortion::resetSignal() {
    silentCount.store(tailLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
    lowCutState[0] = lowCutState[1] = 0.0f;
    lowPassState[0] = lowPassState[1] = 0.0f;
}

// The algorithm is a template argument, so the choice is made at compile time and not for each
// sample. Each input sample is read before its output is written, so a channel may be processed in
// place.
template <int32_t Algo> void CFXDistortion::run(const AudioStereoBus& input, AudioStereoBus& output, int32_t frames) {
    // A local copy spares the loop from reloading the members after each write to the output.
    const Settings s = settings;
    const float a = std::fabs(s.symmetry);
    // "Digital": the dry share below the fade level.
    const float fade = 1.0f - std::min(1.0f, s.level / kFadeLevel);
    // "Clip Distortion": clip level and drive.
    const float clipLevel = 1.0f - 0.875f * s.level;
    // Raising the level lowers the ceiling while the drive goes up: level 0 clips at 1 with a
    // drive of 1, level 1 clips at 0.125 with a drive of 2.5.
    const float clipDrive = (19.0f * s.level + 1.0f) * clipLevel;
    // At level 0 the mix is 0 and "Logic" returns the input unchanged, although its drive would
    // still clip; the full mix is reached at level 0.1.
    const float logicMix = s.mix * std::clamp(s.level / kFadeLevel, -1.0f, 1.0f);
    const float* in[2] = {input.left, input.right};
    float* out[2] = {output.left, output.right};
    for (int32_t c = 0; c < 2; ++c) {
        float lc = lowCutState[c];
        float lp = lowPassState[c];
        for (int32_t i = 0; i < frames; ++i) {
            const float x = in[c][i];
            // lc follows the low end and h is what remains, so the shapers below work on a
            // high-passed signal. The dry part of the mix still uses the full x.
            lc += (x - lc) * s.lowCut;
            const float h = x - lc;
            if constexpr (Algo == kDigital) {
                // Blends between the plain and the shaped sample; at level 0 this is h itself.
                const float sh = h + (DistortionTable::shape(shapeTable, h) - h) * s.level;
                float u;
                if (s.symmetry > 0.0f) {
                    // The quieter half is moved towards zero and stopped there. With symmetry 0.4
                    // the shift is 0.1: a shaped -0.5 becomes -0.4, while -0.05 would cross zero
                    // and becomes 0. The other half gets a share of the input added instead.
                    // Negative symmetry mirrors this.
                    const float d = sh + a * 0.25f;
                    u = x >= 0.0f ? a * x + sh : (d > 0.0f ? 0.0f : std::max(-1.0f, d));
                } else {
                    u = x <= 0.0f ? a * x + sh : std::min(1.0f, std::max(0.0f, sh - a * 0.25f));
                }
                const float sw = sh + (x - sh) * fade;
                // u counts only as far as the symmetry is turned up, so at symmetry 0 the
                // asymmetric branch has no effect.
                const float z = (sw + (u - sw) * a) * s.outputGain;
                lp += (z + kDenormalGuard - lp) * s.lowPass;
                out[c][i] = x + (lp - x) * s.mix;
            } else if constexpr (Algo == kClip) {
                float low, high;
                // One side opens up to four times the clip level while the other closes towards 0.
                // With symmetry 0.5 and a clip level of 0.125, positive samples may reach 0.3125
                // and negative ones -0.0625. For symmetries within -1 to 1, low stays at or below
                // 0 and high at or above it, as std::clamp() needs.
                if (s.symmetry > 0.0f) {
                    low = h >= 0.0f ? -clipLevel : clipLevel * (a - 1.0f);
                    high = h >= 0.0f ? clipLevel * (1.0f + 3.0f * a) : clipLevel;
                } else {
                    low = h <= 0.0f ? -clipLevel * (1.0f + 3.0f * a) : -clipLevel;
                    high = h <= 0.0f ? clipLevel : clipLevel * (1.0f - a);
                }
                const float z = std::clamp(h * clipDrive, low, high) * s.outputGain;
                lp += (z + kDenormalGuard - lp) * s.lowPass;
                out[c][i] = x + (lp - x) * s.mix;
            } else {
                const float z = std::clamp(h * s.drive, s.lower, s.upper) * s.makeUp;
                lp += (z + kDenormalGuard - lp) * s.lowPass;
                // Here the output gain follows the filter; the other two algorithms apply it
                // before.
                out[c][i] = x + (lp * s.outputGain - x) * logicMix;
            }
        }
        // A non-finite input must not stay in the filters for good.
        lowCutState[c] = clean(lc);
        lowPassState[c] = clean(lp);
    }
}

void CFXDistortion::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // Also runs while bypassed, so the settings are current when the effect returns. The filter
    // states are not touched during bypass and continue from where they stopped.
    applyPendingChanges();
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    switch (settings.algorithm) {
    case kClip:
        run<kClip>(input, output, frames);
        break;
    case kLogic:
        run<kLogic>(input, output, frames);
        break;
    default:
        run<kDigital>(input, output, frames);
        break;
    }
    // Looks at the finished output, so it has to follow the algorithm's run.
    countSilence(output, frames);
}
