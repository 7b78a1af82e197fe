// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_peak_window.h"

#include "dsp/voice/stereo_signal_helpers.h"

namespace {

// Stores stereo magnitudes in a ring and caches their maximum, so the whole window is scanned for
// a new maximum only when a countdown runs out.
constexpr float kSilentPeak = 1e-12f;

} // namespace

void CPeakWindow::setLength(int32_t samples) {
    length = std::max(0, samples);
    window.assign(static_cast<size_t>(length) + 1, 0.0f);
    write = 0;
}

void CPeakWindow::clear() {
    std::fill(window.begin(), window.end(), 0.0f);
    write = 0;
}

void CPeakWindow::detect(const float* left, const float* right, int32_t n, float* detector) {
    if (length <= 0 || (peakOf(left, n) < kSilentPeak && peakOf(right, n) < kSilentPeak &&
                        *std::max_element(window.begin(), window.begin() + length) < kSilentPeak)) {
        std::fill(detector, detector + n, 0.0f);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const float x = std::max(std::fabs(left[i]), std::fabs(right[i]));
        window[static_cast<size_t>(write)] = x;
        if (++write >= length) {
            write = 0;
        }
        // With length 4, a peak met at sample 10 sets the countdown to 4. At sample 14 its slot
        // has just been overwritten and the countdown reaches 0, so the recount comes exactly when
        // the old peak leaves.
        if (--countdown <= 0) {
            runningMax = *std::max_element(window.begin(), window.begin() + length);
            countdown = length;
        }
        detector[i] = runningMax;
        if (x > runningMax) {
            runningMax = x;
            countdown = length;
        }
    }
}
