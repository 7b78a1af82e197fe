// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_stereo_matrix.h"

#include "framework/nubra/parameter_math.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Nubra::kUnitMilliseconds;
using Nubra::kUnitPercent;
using Nubra::kUnitPercentOfRange;

// clang-format off
constexpr FXParameterRow kStereoMatrixRows[] = {
    {"#FX#kPad%iFX%iDelayLeft", "FX%i Left DelayTime", "kPad%iFX%iDelayTime", 0.0f, 25.0f, 0.0f, 0.0f, true, 0.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iDelayRight", "FX%i Right DelayTime", "kPad%iFX%iDelayTime", 0.0f, 25.0f, 0.0f, 0.0f, true, 0.0f, kUnitMilliseconds},
    {"#FX#kPad%iFX%iMonoLevel", "FX%i Mono Level", "kPad%iFX%iMonoLevel", 0.0f, 200.0f, 100.0f, 100.0f, true, 0.0f, kUnitPercent},
    {"#FX#kPad%iFX%iStereoLevel", "FX%i Stereo Level", "kPad%iFX%iStereoLevel", 0.0f, 200.0f, 100.0f, 100.0f, true, 0.0f, kUnitPercent},
    {"#FX#kPad%iFX%iMatrixMix", "FX%i Matrix Mix", "kPad%iFX%iRevMix", 0.0f, 1.0f, 1.0f, 1.0f, true, 0.0f, kUnitPercentOfRange},
};
// clang-format on
static_assert(std::size(kStereoMatrixRows) == CFXStereoMatrix::kNumParameters);

// Delays the two channels separately, splits the delayed pair into mid and sides, scales both and
// blends the result with the input. Edits move targets only; process glides the live values
// towards them sample by sample, while resetSignal puts them on the targets at once. The length of
// the delay line limits the delay times, so targetSamples clamps to it and setSampleRate replaces
// a line that is too short.
constexpr double kGlide = 0.005;
// Added at each glide step so that a value falling towards 0 settles near 2e-17 (1e-19 / 0.005)
// instead of sinking into denormals, which can be slow to compute.
constexpr double kDenormalGuard = 1e-19;
constexpr double kSettledSamples = 0.1;
constexpr float kPercent = 0.01f;

const std::vector<ParameterTableEntry>& stereoMatrixTable() {
    static const std::vector<ParameterTableEntry> table = makeParameterTable(kStereoMatrixRows);
    return table;
}

int32_t lineLengthFor(float rate) {
    // The two extra samples leave room for the full 25 ms, as a line delays by at most its size
    // less one. 48 kHz needs 1200 + 2 = 1202, so the minimum of 5760 wins; 384 kHz needs 9602.
    return std::max(CFXStereoMatrix::kMinimumLineLength,
                    static_cast<int32_t>(std::ceil(CFXStereoMatrix::kMaxDelayMs * 0.001f * rate)) + 2);
}

} // namespace

CFXStereoMatrix::CFXStereoMatrix()
    : CTableInsertFX(stereoMatrixTable()), delay(std::make_unique<CStereoFractionalDelay>(kMinimumLineLength)) {
    buildParameters();
    setPadAndSlot(0, 0);
    loadDefaultPreset();
    applyPendingChanges();
    // Comes last because it copies the targets into the live values: the effect starts on its
    // preset instead of gliding to it.
    resetSignal();
}

void CFXStereoMatrix::setSampleRate(float rate) {
    CInsertFX::setSampleRate(rate);
    const int32_t needed = lineLengthFor(rate);
    // A line that is long enough is kept, so going to a lower rate allocates nothing.
    if (delay == nullptr || delay->size() < needed) {
        delay = std::make_unique<CStereoFractionalDelay>(needed);
    }
}

double CFXStereoMatrix::targetSamples(float ms) const {
    // The line reads one sample behind its write, so the longest delay it gives is its size - 1.
    const double limit = delay != nullptr ? delay->size() - 1.0 : 0.0;
    const double samples = static_cast<double>(getSampleRate()) * 0.001 * ms;
    // 10 ms at 48 kHz is 480 samples. The finite check comes first because clamping does not
    // remove a NaN.
    return std::isfinite(samples) ? std::clamp(samples, 0.0, limit) : 0.0;
}

void CFXStereoMatrix::applyParameter(int32_t index, float v) {
    switch (index) {
    case kDelayLeft:
        leftMs = v;
        break;
    case kDelayRight:
        rightMs = v;
        break;
    case kMonoLevel:
        monoTarget = v * kPercent;
        break;
    case kStereoLevel:
        stereoTarget = v * kPercent;
        break;
    case kMix:
        mixTarget = v;
        break;
    default:
        break;
    }
}

void CFXStereoMatrix::resetSignal() {
    if (delay != nullptr) {
        delay->clear();
    }
    currentLeft = targetSamples(leftMs);
    currentRight = targetSamples(rightMs);
    mono = monoTarget;
    stereo = stereoTarget;
    mix = mixTarget;
}

void CFXStereoMatrix::process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport&, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    // Done before the bypass check, so the targets stay current while the effect is bypassed.
    applyPendingChanges();
    if (isBypassed() || delay == nullptr) {
        passThrough(input, output, frames);
        return;
    }
    const double tL = targetSamples(leftMs);
    const double tR = targetSamples(rightMs);
    // Once both delays are within a tenth of a sample of their targets, the whole block runs in
    // one call at the exact targets. Otherwise the line is called for one sample at a time,
    // because the delay changes with each one.
    if (std::fabs(currentLeft - tL) < kSettledSamples && std::fabs(currentRight - tR) < kSettledSamples) {
        delay->process(input.left, input.right, output.left, output.right, static_cast<float>(tL),
                       static_cast<float>(tR), frames);
    } else {
        for (int32_t i = 0; i < frames; ++i) {
            // Each step closes 0.5 % of the remaining distance, so about 37 % of a jump is left
            // after 200 samples.
            currentLeft += (tL - currentLeft) * kGlide + kDenormalGuard;
            currentRight += (tR - currentRight) * kGlide + kDenormalGuard;
            delay->process(input.left + i, input.right + i, output.left + i, output.right + i,
                           static_cast<float>(currentLeft), static_cast<float>(currentRight), 1);
        }
    }
    float m = mono, s = stereo, k = mix;
    for (int32_t i = 0; i < frames; ++i) {
        m = static_cast<float>(m + (monoTarget - m) * kGlide + kDenormalGuard);
        s = static_cast<float>(s + (stereoTarget - s) * kGlide + kDenormalGuard);
        k = static_cast<float>(k + (mixTarget - k) * kGlide + kDenormalGuard);
        const float l = output.left[i];
        const float r = output.right[i];
        // The side of a channel is its distance from the mid. For l = 1, r = 0 the mid is 0.5:
        // gains of 1 and 1 give the pair back, stereo 0 gives 0.5 on both channels, and stereo 2
        // gives 1.5 and -0.5.
        const float mid = (l + r) * 0.5f;
        const float wetL = mid * m + (l - mid) * s;
        const float wetR = mid * m + (r - mid) * s;
        const float dl = input.left[i];
        const float dr = input.right[i];
        output.left[i] = dl + k * (wetL - dl);
        output.right[i] = dr + k * (wetR - dr);
    }
    // The loop glides local copies; storing them lets the next block go on from where this one
    // stopped.
    mono = m;
    stereo = s;
    mix = k;
}
