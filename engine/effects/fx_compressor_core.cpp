// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_compressor_core.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInitialRate = 44100.0f;
constexpr float kLookAheadMs = 2.5f;
constexpr float kAutoFallMs = 50.0f;
// Share of the remaining distance covered per sample. A gliding value only approaches its target,
// so the tolerances below decide when settleParameters() ends the glide by snapping.
constexpr float kGlide = 0.005f;
constexpr float kLevelTolerance = 0.001f;
constexpr float kThresholdTolerance = 0.001f;
constexpr float kRatioTolerance = 0.0001f;
constexpr float kMixTolerance = 0.001f;
// Below this the envelope is flushed to 0, so a long silence never turns it subnormal.
constexpr float kEnvelopeFloor = 1e-20f;
constexpr AutoReleaseCurve kAutoRelease = {-48.0f, 200.0f, 1.1f, 5.0f};
constexpr float kMakeUpOffset = 0.9f;
constexpr float kMakeUpScale = 0.5263158f * 0.75f;

// timeCoefficient in single precision, for the per-sample auto release.
float fastTimeCoefficient(float ms, float rate) {
    // The natural logarithm of 0.01, which turns 0.01^(1 / samples) into a single exp() call.
    constexpr float kLn001 = -4.6051702f;
    const float samples = ms * rate * 0.001f;
    return samples > 0.0f ? std::exp(kLn001 / samples) : 0.0f;
}

} // namespace

// The coefficient is the share of the distance that is kept per sample, so after the given time 1%
// is left. 5 ms at 44100 Hz is 220.5 samples and gives about 0.979. A time of 0 gives 0, which
// makes a follower jump straight to its input.
float FXCompressor::timeCoefficient(float ms, float rate) {
    const double samples = static_cast<double>(ms) * rate * 0.001;
    return samples > 0.0 ? static_cast<float>(std::pow(0.01, 1.0 / samples)) : 0.0f;
}

FXCompressor::FXCompressor() {
    setSampleRate(kInitialRate);
    setLookAhead(static_cast<int32_t>(kInitialRate * kLookAheadMs * 0.001f));
    setBlockSize(kInitialWorkSize);
    recomputeCurve();
}

// Sets the followers back to the fixed release. With auto release on, process() replaces both
// release coefficients again after its first sample.
void FXCompressor::recomputeTimes() {
    envelopeAttack = gainAttack = timeCoefficient(attackMs, sampleRate);
    envelopeRelease = gainRelease = timeCoefficient(releaseMs, sampleRate);
    autoRise = 1.0f;
    autoFall = timeCoefficient(kAutoFallMs, sampleRate);
}

void FXCompressor::recomputeCurve() {
    // Together with the pow() in process() this forms (envelope / threshold)^(1 / ratio - 1),
    // which is exactly 1 at the threshold, so the curve has no step there. Threshold 0.25 and
    // ratio 2 give a factor of 0.5, the gain for an envelope of 1.
    curveFactor = std::pow(threshold, 1.0f - inverseRatio);
    // A curve factor of 0.5 gives (2 + 0.9) x 0.3947, about 1.14. The result never falls below 1,
    // and a factor of 0 skips the division.
    makeUpGain =
        autoGain && curveFactor > 0.0f ? std::max(1.0f, (1.0f / curveFactor + kMakeUpOffset) * kMakeUpScale) : 1.0f;
}

void FXCompressor::setParameter(int32_t type, float value) {
    // A NaN or infinite target would spread into the gliding values and stay there, so the old one
    // is kept.
    if (!std::isfinite(value)) {
        return;
    }
    switch (type) {
    case kThreshold:
        thresholdTarget = value;
        recomputeCurve();
        break;
    case kRatio:
        // A zero or negative ratio leaves the target alone, which also keeps the division valid.
        // Ratio 4 is stored as 0.25, ratio 10 as 0.0001.
        if (value > 0.0f) {
            inverseRatioTarget = 1.0f / (value >= kInfiniteRatio ? kInfiniteRatioValue : value);
        }
        recomputeCurve();
        break;
    case kAttack:
        attackMs = std::max(0.0f, value);
        recomputeTimes();
        break;
    case kRelease:
        releaseMs = std::max(0.0f, value);
        recomputeTimes();
        break;
    default:
        break;
    }
}

void FXCompressor::setAutoGain(bool on) {
    autoGain = on;
    recomputeCurve();
}

void FXCompressor::setSampleRate(float rate) {
    // Written as a negation so that NaN is rejected along with zero and negative rates.
    if (!(rate > 0.0f)) {
        return;
    }
    sampleRate = rate;
    recomputeTimes();
}

// Each line keeps at least one element even for a look-ahead of 0, where delayLine() returns
// without touching it. The reset is needed because the old write position may lie outside the new
// length.
void FXCompressor::setLookAhead(int32_t samples) {
    lookAhead = std::max(0, samples);
    peakWindow.setLength(lookAhead);
    for (auto& line : delays) {
        line.assign(static_cast<size_t>(std::max(1, lookAhead)), 0.0f);
    }
    reset();
}

void FXCompressor::setBlockSize(int32_t n) {
    workSize = std::max(1, n);
    detector.assign(static_cast<size_t>(workSize), 0.0f);
    reset();
}

// Clears the signal state only; parameters and their glides carry on. The envelope restarts at
// full scale, not at silence, and falls from there at the release rate.
void FXCompressor::reset() {
    peakWindow.clear();
    peakWindow.forgetPeak();
    for (auto& line : delays) {
        std::fill(line.begin(), line.end(), 0.0f);
    }
    delayWrite = 0;
    meterGain.store(1.0f, std::memory_order_relaxed);
    smoothedGain = 1.0f;
    envelope = 1.0f;
}

// Returns true while at least one value still has to glide; process() then moves all four and
// recomputes the curve per sample. That is why the early return may leave some values snapped
// without a recompute.
bool FXCompressor::settleParameters() {
    // Each value within its tolerance snaps to its target; the first that is not makes the
    // block a moving one.
    struct Pair {
        // A reference, so that snapping writes through to the member itself.
        float& current;
        float target;
        float tolerance;
    };
    const Pair pairs[] = {{level, levelTarget, kLevelTolerance},
                          {threshold, thresholdTarget, kThresholdTolerance},
                          {inverseRatio, inverseRatioTarget, kRatioTolerance},
                          {mix, mixTarget, kMixTolerance}};
    bool snapped = false;
    for (const Pair& p : pairs) {
        if (std::fabs(p.current - p.target) > p.tolerance) {
            return true;
        }
        snapped = snapped || p.current != p.target;
        p.current = p.target;
    }
    if (snapped) {
        recomputeCurve();
    }
    return false;
}

// Reads the slot before overwriting it, so each sample comes back exactly lookAhead samples later.
// The write position is passed in, not advanced here, because the four lines must share one
// position to stay aligned.
void FXCompressor::delayLine(std::vector<float>& line, float* samples, int32_t n, int32_t start) {
    if (lookAhead <= 0) {
        return;
    }
    int32_t w = start;
    for (int32_t i = 0; i < n; ++i) {
        const float out = line[static_cast<size_t>(w)];
        line[static_cast<size_t>(w)] = samples[i];
        samples[i] = out;
        if (++w >= lookAhead) {
            w = 0;
        }
    }
}

void FXCompressor::process(float* wetLeft, float* wetRight, const float* dryLeft, const float* dryRight, int32_t n) {
    // kMaxChunk bounds the stack buffers below and workSize bounds the detector. Samples beyond
    // the limit are left unprocessed, so the caller has to split larger blocks.
    n = std::min({n, workSize, kMaxChunk});
    if (n <= 0) {
        return;
    }
    const bool moving = settleParameters();
    // Must run before the wet signal is delayed: the detector sees the new samples while the gain
    // is applied to older ones, which lets the gain drop ahead of a peak.
    peakWindow.detect(wetLeft, wetRight, n, detector.data());

    // The dry signal is delayed in place on a copy only when there is one to mix with.
    float dryDelayedLeft[kMaxChunk];
    float dryDelayedRight[kMaxChunk];
    const bool haveDry = dryLeft != nullptr && dryRight != nullptr;
    const int32_t start = delayWrite;
    delayLine(delays[0], wetLeft, n, start);
    delayLine(delays[1], wetRight, n, start);
    if (haveDry) {
        std::copy(dryLeft, dryLeft + n, dryDelayedLeft);
        std::copy(dryRight, dryRight + n, dryDelayedRight);
        delayLine(delays[2], dryDelayedLeft, n, start);
        delayLine(delays[3], dryDelayedRight, n, start);
    }
    // The check avoids a modulo by zero. With a look-ahead of 110, a start of 50 and 88 samples,
    // the next start is 28.
    if (lookAhead > 0) {
        delayWrite = (start + n) % lookAhead;
    }

    for (int32_t i = 0; i < n; ++i) {
        if (moving) {
            level += (levelTarget - level) * kGlide;
            inverseRatio += (inverseRatioTarget - inverseRatio) * kGlide;
            threshold += (thresholdTarget - threshold) * kGlide;
            mix += (mixTarget - mix) * kGlide;
            recomputeCurve();
        }
        const float d = detector[static_cast<size_t>(i)];
        // A rising level uses the attack coefficient, a falling one the release.
        envelope = d + (envelope - d) * (d > envelope ? envelopeAttack : envelopeRelease);
        if (envelope < kEnvelopeFloor) {
            envelope = 0.0f;
        }
        // An envelope of 0 takes the unity branch for thresholds of 0 and up, so pow() is not
        // given 0 with a negative exponent.
        const float g = envelope > threshold ? std::pow(envelope, inverseRatio - 1.0f) * curveFactor : 1.0f;
        // The directions are reversed compared with the envelope: a falling gain means more
        // compression and uses the attack.
        smoothedGain = g + (smoothedGain - g) * (smoothedGain > g ? gainAttack : gainRelease);
        if (autoRelease && smoothedGain != 0.0f) {
            const float target = autoReleaseTargetMs(smoothedGain, kAutoRelease);
            autoReleaseMs += (target - autoReleaseMs) * (target > autoReleaseMs ? autoRise : autoFall);
            // Takes effect from the next sample, since both followers have already run for this
            // one.
            envelopeRelease = gainRelease = fastTimeCoefficient(autoReleaseMs, sampleRate);
        }
        const float gain = level * makeUpGain * smoothedGain;
        float l = wetLeft[i] * gain;
        float r = wetRight[i] * gain;
        if (haveDry) {
            l = (l - dryDelayedLeft[i]) * mix + dryDelayedLeft[i];
            r = (r - dryDelayedRight[i]) * mix + dryDelayedRight[i];
        }
        wetLeft[i] = l;
        wetRight[i] = r;
    }
    // Stored once per call, without level or make-up, so the meter shows the reduction alone.
    meterGain.store(smoothedGain, std::memory_order_relaxed);
}
