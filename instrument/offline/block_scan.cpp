// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/block_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OfflineScan {
namespace {

// Samples per step; fixed so the inner loops widen into vector lanes.
constexpr int32_t kLanes = 8;
constexpr uint32_t kMagnitude = 0x7fffffffu;
// Magnitude bits at or above this are an infinity or a NaN.
constexpr uint32_t kNotFinite = 0x7f800000u;

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Every sample's bits, masked, folded into one value by fold (an associative, commutative step
// such as max or or), kLanes samples abreast.
template <class Fold>
uint32_t foldBits(const float* samples, int32_t count, uint32_t mask, Fold fold) {
    uint32_t lanes[kLanes] = {};
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        uint32_t bits[kLanes];
        std::memcpy(bits, samples + i, sizeof bits);
        for (int32_t k = 0; k < kLanes; ++k) {
            lanes[k] = fold(lanes[k], bits[k] & mask);
        }
    }
    uint32_t folded = 0;
    for (int32_t k = 0; k < kLanes; ++k) {
        folded = fold(folded, lanes[k]);
    }
    for (; i < count; ++i) {
        folded = fold(folded, bitsOf(samples[i]) & mask);
    }
    return folded;
}

} // namespace

BlockPeak peakOf(const float* samples, int32_t count) {
    // The magnitude bits of finite floats order as their values do, so the largest bits are the
    // peak; an infinity or a NaN has larger bits than any finite sample and sends the block to
    // the per-sample form, which leaves them out of the peak.
    const uint32_t most =
        foldBits(samples, count, kMagnitude, [](uint32_t a, uint32_t b) { return std::max(a, b); });
    BlockPeak result;
    if (most < kNotFinite) {
        std::memcpy(&result.peak, &most, sizeof most);
        return result;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i])) {
            result.finite = false;
            continue;
        }
        result.peak = std::max(result.peak, std::fabs(samples[i]));
    }
    return result;
}

bool onlyPositiveZeros(const float* samples, int32_t count) {
    return foldBits(samples, count, ~0u, [](uint32_t a, uint32_t b) { return a | b; }) == 0;
}

} // namespace OfflineScan
