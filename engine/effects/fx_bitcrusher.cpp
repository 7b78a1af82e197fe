// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_bitcrusher.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

using Nubra::kUnitHertz;
using Nubra::kUnitPercentOfRange;

// clang-format off
constexpr FXParameterRow kBitcrusherRows[] = {
    {"#FX#kPad%iFX%iCrusherBits", "FX%iCrusherBits", "kPad%iFX%iCrusherBits", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iCrusherRate", "FX%iCrusherRate", "kPad%iFX%iCrusherRate", 100.0f, 44100.0f, 24000.0f, 24000.0f, true, 0.0f, kUnitHertz},
    {"#FX#kPad%iFX%iCrusherMix", "FX%iCrusherMix", "kPad%iFX%iCrusherMix", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kBitcrusherRows) == CFXBitcrusher::kNumParameters);

// Crushes audio by rounding amplitudes toward zero and repeating samples, then blends the result
// with the input. Edits gather until applyPendingChanges, at the start of a block, passes them to
// applyParameter, which refreshes the derived levels and hold step through recompute. The held
// samples and the phase carry over between blocks, so block size does not affect the sound.
const std::vector<ParameterTableEntry>& bitcrusherTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kBitcrusherRows);
    return table;
}

} // namespace

// Expects b in 0..1. The curve falls steeply just below the top: 1 gives 16002 levels, 0.5 only
// about 34, and 0 gives 2.
float CFXBitcrusher::levelsFor(float b) {
    const float f = 1.0f - b;
    return (1.0f - 501.0f * f / (500.0f * f + 1.0f)) * 16000.0f + 2.0f;
}

// The result is how far the phase moves per sample. 44100 Hz gives 1, a new value each sample;
// 24000 Hz gives about 0.083, one in roughly 12; near 0 Hz it approaches 0.01, one in 100.
float CFXBitcrusher::holdStepFor(float rateHz) {
    const float f = 1.0f - rateHz / kReferenceRate;
    return (1.0f - 15.0f * f / (14.0f * f + 1.0f)) * 0.99f + 0.01f;
}

CFXBitcrusher::CFXBitcrusher() : CTableInsertFX(bitcrusherTable()) {
    recompute();
    buildParameters();
    setPadAndSlot(0, 0);
    loadDefaultPreset();
    // Takes in the preset's values now instead of leaving them to the first block.
    applyPendingChanges();
}

void CFXBitcrusher::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    tailLength.store(1, std::memory_order_relaxed);
}

void CFXBitcrusher::recompute() {
    levels = levelsFor(bits);
    // Cached so that the sample loop multiplies instead of dividing. With bits in 0..1, levels is
    // at least 2, so this never divides by zero.
    inverseLevels = 1.0f / levels;
    holdStep = holdStepFor(rate);
}

void CFXBitcrusher::applyParameter(int32_t index, float value) {
    switch (index) {
    case kBits:
        bits = value;
        recompute();
        break;
    case kRate:
        rate = value;
        recompute();
        break;
    case kMix:
        mix = value;
        break;
    default:
        break;
    }
}

void CFXBitcrusher::resetSignal() {
    // The wet signal stays silent after a reset until the phase first reaches 1 and a new sample
    // is taken.
    heldLeft = heldRight = 0.0f;
    phase = 0.0f;
}

void CFXBitcrusher::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    applyPendingChanges();
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    // At full bits quantising is skipped altogether, so the samples are not even rounded to the
    // 16002 levels.
    const bool quantise = bits < 1.0f;
    int32_t count = silentCount.load(std::memory_order_relaxed);
    float p = phase;
    for (int32_t i = 0; i < frames; ++i) {
        const float inL = input.left[i];
        const float inR = input.right[i];
        float xL = inL;
        float xR = inR;
        if (quantise) {
            // With 2 levels, 0.7 becomes trunc(1.4) / 2 = 0.5 and -0.7 becomes -0.5; anything
            // smaller than 0.5 in size becomes 0.
            xL = std::trunc(xL * levels) * inverseLevels;
            xR = std::trunc(xR * levels) * inverseLevels;
        }
        p += holdStep;
        if (p >= 1.0f) {
            heldLeft = xL;
            heldRight = xR;
            // Keeps the fraction, so the average hold length stays exact even when 1 / holdStep is
            // not a whole number.
            p -= std::floor(p);
        }
        const float outL = inL + (heldLeft - inL) * mix;
        const float outR = inR + (heldRight - inR) * mix;
        output.left[i] = outL;
        output.right[i] = outR;
        const bool silent = std::fabs(outL) <= kSilenceLimit && std::fabs(outR) <= kSilenceLimit;
        // Counts silent output samples in a row and stops at INT_MAX, because signed overflow is
        // undefined.
        count = silent ? (count < INT_MAX ? count + 1 : count) : 0;
    }
    // A NaN phase would fail every p >= 1 test and freeze the held samples for good, so it
    // restarts from 0.
    phase = std::isfinite(p) ? p : 0.0f;
    silentCount.store(count, std::memory_order_relaxed);
}
