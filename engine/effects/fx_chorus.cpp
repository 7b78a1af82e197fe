// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_chorus.h"

#include "dsp/voice/stereo_signal_helpers.h"
#include "framework/nubra/parameter_math.h"
#include "framework/nubra/parameter_value_forms.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Nubra;

// Thickens the sound by summing modulated delay voices and crossfading the sum with the input.
// Setters on other threads only store atomics and raise a flag; applyPending, at the start of each
// block, moves those values into the voices, so the voices are changed only by the audio thread
// once built. process then renders the active stages into small wet buffers and glides the mix
// sample by sample.
constexpr float kDenormalGuard = 1e-19f;
// Share of the remaining distance covered per sample, so a mix change takes about 1000 samples to
// get 63% of the way.
constexpr float kMixGlide = 0.001f;
// In samples, not ms: it is compared after the conversion in applyPending.
constexpr float kShortestTime = 0.1f;

// clang-format off
constexpr FXParameterRow kChorusRows[] = {
    {"#FX#kPad%iFX%iChorusTime", "FX%iChorus Time", "kPad%iFX%iChrsTime", 0.01f, 10.0f, 1.0f, 0.1f, true, 10.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iChorusStages", "FX%iChorus Stages", "kPad%iFX%iChrsStages", 1.0f, 4.0f, 3.0f, 2.0f, true, 0.0f, kUnitInteger},
    {"#FX#kPad%iFX%iChorusOffset", "FX%iChorus Offset", "kPad%iFX%iChrsOffset", 0.01f, 10.0f, 8.0f, 3.5f, true, 0.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iChorusVSpeed", "FX%iChorus LFOSpeed", "kPad%iFX%iChrsLFOSpd", 0.0001f, 10.0f, 2.5f, 2.0f, true, 10.0f, kUnitHertz},
    {"#FX#kPad%iFX%iChorusVDepth", "FX%iChorus LFO Depth", "kPad%iFX%iChrsLFODpth", 0.0f, 0.6f, 0.51f, 0.3f, true, 0.0f, kUnitPercentOfRange},
    {"#FX#kPad%iFX%iChorusMix", "FX%iChorus Mix", "kPad%iFX%iChrsMIX", 0.0f, 1.0f, 0.25f, 0.25f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kChorusRows) == CFXChorus::kNumParameters);

// The stage count is played with its fraction dropped; its text and knob read it so.
constexpr ValueForm::Reading kStagesReading = ValueForm::Reading::kTruncated;

const std::vector<ParameterTableEntry>& chorusTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kChorusRows);
    return table;
}

} // namespace

CFXChorus::CFXChorus() : CTableInsertFX(chorusTable(), EditDelivery::kAtOnce) {
    // All voices are made here, so raising the stage count later allocates nothing on the audio
    // thread.
    for (auto& voice : voices) {
        voice = std::make_unique<CChorusVoice>();
        voice->setRate(2.0f);
    }
    buildParameters();
    getParameter(kStages)->setValueReading(kStagesReading);
    setPadAndSlot(0, 0);
}

void CFXChorus::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    // A tenth of a second of silence, 4410 samples at 44100 Hz.
    tailLength.store(static_cast<int32_t>(0.1f * rate), std::memory_order_relaxed);
    voicesDirty.store(true, std::memory_order_release);
}

void CFXChorus::reset() {
    resetPending.store(true, std::memory_order_release);
    // Counts the whole tail as already silent, so a cleared chorus does not wait for it to run
    // out.
    silentCount.store(tailLength.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void CFXChorus::applyParameter(int32_t index, float v) {
    switch (index) {
    case kTime:
        timeMs.store(v, std::memory_order_relaxed);
        break;
    case kStages:
        // The clamp also guards memory: process indexes voices up to 2 * stages - 1, and only
        // kNumVoices exist. A value of 2.9 plays 2 stages.
        stages.store(std::clamp(ValueForm::index(kStagesReading, v), 1, kMaxStages), std::memory_order_relaxed);
        break;
    case kOffset:
        offsetMs.store(v, std::memory_order_relaxed);
        break;
    case kSpeed:
        speedHz.store(v, std::memory_order_relaxed);
        break;
    case kDepth:
        depth.store(v, std::memory_order_relaxed);
        break;
    case kMix:
        targetMix.store(v, std::memory_order_relaxed);
        break;
    default:
        return;
    }
    // The release store pairs with the acquire exchange in applyPending, so a block that sees the
    // flag also sees the value stored before it.
    voicesDirty.store(true, std::memory_order_release);
}

void CFXChorus::applyPending() {
    // The flag is cleared before the values are read, so an edit arriving midway raises it again
    // and is picked up by the next block.
    if (voicesDirty.exchange(false, std::memory_order_acquire)) {
        const float sr = getSampleRate();
        // appliedRate starts at 0, so the first pass hands the voices their sample rate.
        const bool newRate = sr != appliedRate;
        appliedRate = sr;
        // Whole samples: 1 ms at 44100 Hz is 44.1, cut to 44. The shortest knob time, 0.01 ms,
        // cuts to 0 and is raised to the minimum.
        const float time = std::max(kShortestTime, std::trunc(timeMs.load(std::memory_order_relaxed) * sr * 0.001f));
        const float offset = offsetMs.load(std::memory_order_relaxed);
        // Idle voices are updated too, so they have current settings when the stage count goes up.
        for (int32_t j = 0; j < kNumVoices; ++j) {
            CChorusVoice& voice = *voices[j];
            if (newRate) {
                voice.setSampleRate(sr);
            }
            voice.setRate(speedHz.load(std::memory_order_relaxed));
            voice.setDepthTarget(depth.load(std::memory_order_relaxed));
            voice.setTimeTarget(time);
            // With an offset of 3.5 ms at 44100 Hz, voice 3 gets trunc(463.05) = 463 samples and
            // voice 0 gets none.
            voice.setOffsetTarget(std::trunc(static_cast<float>(j) * offset * sr * 0.001f));
        }
    }
    if (resetPending.exchange(false, std::memory_order_acquire)) {
        for (auto& voice : voices) {
            voice->reset();
        }
        // After a clear the mix jumps to its target instead of gliding from the old value.
        mix = targetMix.load(std::memory_order_relaxed);
    }
}

void CFXChorus::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    // Runs before the bypass test, so edits and clears also land while bypassed.
    applyPending();
    if (isBypassed()) {
        passThrough(input, output, frames);
        return;
    }
    const int32_t active = stages.load(std::memory_order_relaxed);
    const float mixTarget = targetMix.load(std::memory_order_relaxed);
    int32_t silent = silentCount.load(std::memory_order_relaxed);
    // Voice by voice over pieces of the block: each voice's state stays at hand for a whole
    // piece, and the voices do not depend on one another.
    constexpr int32_t kPiece = 64;
    float wetLeft[kPiece];
    float wetRight[kPiece];
    for (int32_t at = 0; at < frames; at += kPiece) {
        const int32_t n = std::min(kPiece, frames - at);
        const float* inLeft = input.left + at;
        const float* inRight = input.right + at;
        // The voices add to these buffers, so each piece must start from zero.
        std::fill_n(wetLeft, n, 0.0f);
        std::fill_n(wetRight, n, 0.0f);
        for (int32_t k = 0; k < active; ++k) {
            voices[2 * k]->accumulate(inLeft, wetLeft, n);
            voices[2 * k + 1]->accumulate(inRight, wetRight, n);
        }
        for (int32_t i = 0; i < n; ++i) {
            const float wl = wetLeft[i];
            const float wr = wetRight[i];
            // Silence is judged on the wet sum alone, because the dry input says nothing about
            // what still rings in the delay lines.
            if (std::fabs(wl) > kSilenceLimit || std::fabs(wr) > kSilenceLimit) {
                silent = 0;
            } else if (silent < INT32_MAX) {
                ++silent;
            }
            // The tiny constant keeps mix from shrinking into denormals as it glides toward 0.
            mix += kDenormalGuard + (mixTarget - mix) * kMixGlide;
            const float g = std::clamp(mix, 0.0f, 1.0f);
            const float h = std::clamp(1.0f - mix, 0.0f, 1.0f);
            // The voices have read the whole piece by now, so output may be the same bus as input.
            output.left[at + i] = wl * g + inLeft[i] * h;
            output.right[at + i] = wr * g + inRight[i] * h;
        }
    }
    silentCount.store(silent, std::memory_order_relaxed);
}
