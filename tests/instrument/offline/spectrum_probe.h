// SPDX-License-Identifier: GPL-3.0-or-later
// Rough spectral measures for the offline tests: how much of a stretch of signal's energy lies
// below or above a frequency, through fourth-order cookbook filters.
#pragma once

#include "dsp/filters/rbj_biquad.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace OfflineTest {

inline double energy(const float* x, size_t n) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return sum;
}

// The share (0..1) of the energy of x[0..n) that passes a low-pass (or high-pass) at hz.
inline double bandShare(const float* x, size_t n, bool lowPass, float hz, float rate) {
    const double total = energy(x, n);
    if (total <= 0.0) {
        return 0.0;
    }
    CRbjBiquad stages[2];
    for (CRbjBiquad& s : stages) {
        s.setSampleRate(static_cast<int32_t>(rate));
        s.design(lowPass ? CRbjBiquad::kLowPass : CRbjBiquad::kHighPass, hz, 0.7071f, 0.0f, 0);
    }
    double passed = 0.0;
    for (size_t i = 0; i < n; ++i) {
        float y = x[i];
        for (CRbjBiquad& s : stages) {
            y = s.filterSample(0, y, 0.0);
        }
        passed += static_cast<double>(y) * y;
    }
    return std::min(1.0, passed / total);
}

} // namespace OfflineTest
