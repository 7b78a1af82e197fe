// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/sinc_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Keeps the kernel off its removable singularity at t = 0.
constexpr double kPositionOffset = 1e-24;
constexpr double kSmallestFraction = 1e-25;
constexpr double kDirectSincReach = 0.5;

// Sums the taps m in [first, last] around sample n. The sine of the sinc and the cosine of the
// window advance by a fixed angle from tap to tap, so each is stepped by rotation from one
// evaluation at the first tap.
void sumTaps(std::int64_t n, double f, double band, int halfWidth, int first, int last, const float* a, const float* b,
             float* outA, float* outB) {
    const double t0 = first - f;
    const double sincStep = kPi * band;
    double sincSin = std::sin(sincStep * t0), sincCos = std::cos(sincStep * t0);
    const double sincStepSin = std::sin(sincStep), sincStepCos = std::cos(sincStep);
    // A single tap has no window to speak of.
    const bool windowed = halfWidth > 0;
    const double windowStep = windowed ? kPi / halfWidth : 0.0;
    double windowCos = windowed ? std::cos(windowStep * t0) : 1.0,
           windowSin = windowed ? std::sin(windowStep * t0) : 0.0;
    const double windowStepSin = std::sin(windowStep), windowStepCos = std::cos(windowStep);
    double sumA = 0.0, sumB = 0.0;
    for (int m = first; m <= last; ++m) {
        const double t = m - f;
        const double w = windowed ? 0.5 + 0.5 * windowCos : 1.0;
        // Near t = 0 the stepped sine has lost its relative precision: evaluate that tap directly.
        const double sine = std::fabs(t) < kDirectSincReach ? std::sin(sincStep * t) : sincSin;
        const double k = w * sine / (kPi * t);
        sumA += a[n + m] * k;
        sumB += b[n + m] * k;
        const double nextSin = sincSin * sincStepCos + sincCos * sincStepSin;
        sincCos = sincCos * sincStepCos - sincSin * sincStepSin;
        sincSin = nextSin;
        const double nextCos = windowCos * windowStepCos - windowSin * windowStepSin;
        windowSin = windowSin * windowStepCos + windowCos * windowStepSin;
        windowCos = nextCos;
    }
    *outA = static_cast<float>(sumA);
    *outB = static_cast<float>(sumB);
}

struct Setup {
    std::int64_t n;
    double f;
    double band;
};

Setup setUp(double position, float rate) {
    Setup s;
    s.n = static_cast<std::int64_t>(position); // toward zero
    s.f = position + kPositionOffset - static_cast<double>(s.n);
    if (s.f == 0.0) {
        s.f = kSmallestFraction;
    }
    double q = static_cast<double>(rate) + kPositionOffset;
    if (q < 0.0) {
        q = -static_cast<double>(rate);
    }
    if (q == 0.0) {
        q = kSmallestFraction;
    }
    s.band = std::min(1.0, 1.0 / q);
    return s;
}

} // namespace

void interpolateSincStereo(double position, const float* channelA, const float* channelB, float* outA, float* outB,
                           float rate, int halfWidth) {
    if (halfWidth < 0) {
        *outA = 0.0f;
        *outB = 0.0f;
        return;
    }
    const Setup s = setUp(position, rate);
    sumTaps(s.n, s.f, s.band, halfWidth, -halfWidth, halfWidth, channelA, channelB, outA, outB);
}

void interpolateSincStereoBounded(double position, const float* channelA, const float* channelB, int frames,
                                  float* outA, float* outB, float rate, int halfWidth) {
    *outA = 0.0f;
    *outB = 0.0f;
    // Positions beyond any buffer would not fit a sample index.
    constexpr double kFarthestPosition = 4.0e18;
    if (halfWidth < 0 || frames <= 0 || !(std::fabs(position) < kFarthestPosition)) {
        return;
    }
    const Setup s = setUp(position, rate);
    // Only the taps whose samples lie inside the channels.
    const std::int64_t first = std::max<std::int64_t>(-halfWidth, -s.n);
    const std::int64_t last = std::min<std::int64_t>(halfWidth, frames - 1 - s.n);
    if (first > last) {
        return;
    }
    sumTaps(s.n, s.f, s.band, halfWidth, static_cast<int>(first), static_cast<int>(last), channelA, channelB, outA,
            outB);
}
