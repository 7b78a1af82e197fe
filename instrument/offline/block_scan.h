// SPDX-License-Identifier: GPL-3.0-or-later
// What the offline host looks for in each rendered channel block: its peak and whether every
// sample is finite, and whether it holds nothing but +0. Every channel of every bus is looked at
// each block, silent or not, so both are done on the samples' bits in lanes the compiler can
// widen, with the plain per-sample form only for a block that holds an infinity or a NaN.
#pragma once

#include <cstdint>

namespace OfflineScan {

struct BlockPeak {
    float peak = 0.0f;  // the largest magnitude among the finite samples; +0 when there is none
    bool finite = true; // no infinity and no NaN
};

BlockPeak peakOf(const float* samples, int32_t count);

// True when every sample is +0; a -0 or a denormal counts as sound, so a file keeps the render's bits.
bool onlyPositiveZeros(const float* samples, int32_t count);

} // namespace OfflineScan
