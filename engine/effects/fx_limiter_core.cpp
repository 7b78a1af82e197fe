// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_limiter_core.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInitialRate = 44100.0f;
constexpr float kInitialLookAheadMs = 5.0f;
// Samples added to every look-ahead time: 5 ms at 44100 gives int(220.5 + 10) = 230.
constexpr float kLookAheadExtra = 10.0f;
constexpr int32_t kInitialDetectorSize = 88;
constexpr double kDenormalGuard = 1e-19;
constexpr float kPeakGuard = 1e-24f;
constexpr float kPeakFollowerFall = 0.0001f;
constexpr AutoReleaseCurve kAutoRelease = {-24.0f, 650.0f, 1.1f, 6.0f};
constexpr double kLn2 = 0.6931471805599453;

// The half-life coefficient: e^(-ln 2 / samples), 1 for no time.
float halfLife(float ms, float rate) {
    // At 44100, 1 ms is 44.1 samples and gives about 0.9844, so recompute gets an attack step of
    // about 0.0156 of the distance per sample.
    const double samples = static_cast<double>(ms) * 0.001 * rate;
    return samples > 0.0 ? static_cast<float>(std::exp(-kLn2 / samples)) : 1.0f;
}

} // namespace

FXLimiter::FXLimiter() {
    // The share that covers 99% of a distance in 0.05 x 44100 = 2205 samples, about 0.0021 per
    // sample.
    autoFall = std::min(1.0f, 1.0f - static_cast<float>(std::pow(0.01, 1.0 / (0.05 * kInitialRate))));
    delay.setSampleRate(kInitialRate);
    recompute();
    setLookAhead(kInitialLookAheadMs);
    detector.assign(kInitialDetectorSize, 0.0f);
}

void FXLimiter::recompute() {
    attackCoefficient = 1.0f - halfLife(kAttackMs, sampleRate);
    releaseCoefficient = halfLife(releaseMs, sampleRate);
    // At the threshold of 1.0 both the curve factor and the make-up come out as 1, so neither
    // changes the level.
    curveFactor = std::pow(threshold, 1.0f - inverseRatio);
    makeUp = 0.5f * (1.0f / curveFactor + 1.0f);
}

void FXLimiter::setParameter(int32_t type, float value) {
    // A NaN or infinity would pass through the coefficients into the envelope, which feeds on its
    // own last value and would not recover.
    if (!std::isfinite(value)) {
        return;
    }
    if (type == kRelease) {
        releaseMs = std::max(0.0f, value);
    } else if (type == kOutputLevel) {
        outputLevel = value;
    }
    recompute();
}

void FXLimiter::setSampleRate(float rate) {
    // Written as a negation so that NaN is turned away along with zero and negative rates.
    if (!(rate > 0.0f)) {
        return;
    }
    sampleRate = rate;
    recompute();
    delay.setSampleRate(rate);
}

void FXLimiter::setBlockSize(int32_t n) {
    // At least one entry, because process advances by the detector's size and would never finish
    // with a step of zero.
    detector.assign(static_cast<size_t>(std::max(1, n)), 0.0f);
    peakWindow.forgetPeak();
}

void FXLimiter::setLookAhead(float ms) {
    // Window and delay share one length, so the detector sees a peak before the delayed sample it
    // belongs to leaves the delay, giving the attack time to bring the gain down.
    const int32_t length = std::max(1, static_cast<int32_t>(ms * 0.001f * sampleRate + kLookAheadExtra));
    peakWindow.setLength(length);
    delay.setDelaySamples(length);
}

void FXLimiter::reset() {
    delay.reset();
    peakWindow.clear();
    // An envelope of 1.0 sits on the threshold, not above it, so the first gain is 1.
    envelope = 1.0f;
    meterGain.store(1.0f, std::memory_order_relaxed);
}

// With a detector of 88 and n = 200 the pieces are 88, 88 and 24; envelope, delay and followers
// are members and carry on across them.
void FXLimiter::process(float* left, float* right, int32_t n) {
    const int32_t piece = static_cast<int32_t>(detector.size());
    for (int32_t done = 0; done < n; done += piece) {
        processPiece(left + done, right + done, std::min(piece, n - done));
    }
}

void FXLimiter::processPiece(float* left, float* right, int32_t n) {
    // Has to run before the loop, which overwrites left and right with delayed, limited samples.
    peakWindow.detect(left, right, n, detector.data());
    const bool autoRelease = releaseMs <= kAutoReleaseAtMs;
    const float outGain = outputLevel * makeUp;
    float g = 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float d = detector[static_cast<size_t>(i)];
        // Rising, the envelope covers a fixed share of the distance to d; falling, it keeps
        // releaseCoefficient of it. The tiny constant keeps a decaying value out of the slow
        // denormal range.
        envelope = d > envelope ? static_cast<float>(envelope + (d - envelope) * attackCoefficient + kDenormalGuard)
                                : static_cast<float>(d + (envelope - d) * releaseCoefficient + kDenormalGuard);
        // An envelope of 2 gives 2^-0.9999, about 0.50003: a peak of 2 leaves at about 1.00007,
        // and the safety stage takes off the rest.
        g = envelope > threshold ? std::pow(envelope, inverseRatio - 1.0f) * curveFactor : 1.0f;
        float l = left[i];
        float r = right[i];
        delay.processSample(&l, &r);
        if (autoRelease && g != 0.0f) {
            const float target = autoReleaseTargetMs(g, kAutoRelease);
            // A longer target is taken over at once, as autoRise is 1, while a shorter one is
            // approached slowly through autoFall. The new coefficient acts from the next sample,
            // since this one's envelope is already done.
            autoReleaseMs = static_cast<float>(
                autoReleaseMs + (target - autoReleaseMs) * (target > autoReleaseMs ? autoRise : autoFall) +
                kDenormalGuard);
            const float samples = autoReleaseMs * 0.001f * sampleRate;
            releaseCoefficient = samples > 0.0f ? std::exp(-static_cast<float>(kLn2) / samples) : 1.0f;
        }
        l *= g;
        r *= g;
        // The safety stage: a fast-rising, slow-falling peak follower divides anything above 1.
        for (auto [sample, peak] : {std::pair<float*, float*>{&l, &peakLeft}, {&r, &peakRight}}) {
            const float s = std::fabs(*sample);
            *peak = s > *peak ? s : *peak + kPeakGuard + (s - *peak) * kPeakFollowerFall;
            // A sample of 1.2 lifts the follower to 1.2 and leaves as 1.0; a following 0.6 is
            // divided by about 1.19994, so the gain recovers gradually instead of jumping back.
            if (*peak > 1.0f) {
                *sample /= *peak;
            }
        }
        // The output gain comes after the safety stage, so the ceiling of 1.0 is scaled by it.
        left[i] = l * outGain;
        right[i] = r * outGain;
    }
    if (n > 0) {
        meterGain.store(g, std::memory_order_relaxed);
    }
}
