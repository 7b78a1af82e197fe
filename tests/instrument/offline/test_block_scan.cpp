// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's look at each channel block: the peak of its finite samples, whether all are
// finite, and whether it holds only +0, for values anywhere in a block, in its widened body or its
// tail, against the plain per-sample reading.
#include "instrument/offline/block_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The smallest positive float. Arithmetic that flushes denormals to zero would mistake it for
// silence.
constexpr float kDenormal = std::numeric_limits<float>::denorm_min();

struct Placed {
    int32_t at;
    float value;
};

// The block is filled with one value first, then the placed samples overwrite single positions, so
// each index has to be below count.
struct Case {
    const char* what;
    int32_t count;
    float fill;
    std::vector<Placed> placed;
};

// Odd lengths such as 5, 259 and 261 leave samples over after any even number of lanes, which
// forces the tail code to run. A negative zero has a peak of 0 and yet does not count as silent.
const Case kCases[] = {
    {"exact zeros", 256, 0.0f, {}},
    {"a block shorter than the lanes", 5, 0.0f, {{4, 0.5f}}},
    {"an empty block", 0, 0.0f, {}},
    {"one sample at the block's end", 256, 0.0f, {{255, 0.125f}}},
    {"one sample at the end of an uneven block's tail", 259, 0.0f, {{258, -0.25f}}},
    {"one sample at the start", 256, 0.0f, {{0, 0.75f}}},
    {"a negative zero", 256, 0.0f, {{100, -0.0f}}},
    {"a lone denormal", 256, 0.0f, {{37, -kDenormal}}},
    {"denormals throughout", 64, kDenormal, {{9, 3 * kDenormal}}},
    {"the largest magnitude is negative", 256, 0.0f, {{3, 0.5f}, {200, -0.9f}, {201, 0.89f}}},
    {"above full scale", 256, 0.1f, {{128, 7.5f}, {129, std::numeric_limits<float>::max()}}},
    {"a NaN beside the peak", 256, 0.0f, {{10, 0.3f}, {250, kNaN}}},
    {"a NaN in the tail", 261, 0.0f, {{10, -0.3f}, {260, -kNaN}}},
    {"an infinity", 256, 0.25f, {{17, -kInf}}},
    {"nothing but NaN", 16, kNaN, {}},
};

TEST(BlockScan, FindsThePeakAndSilenceAsThePerSampleReadingDoes) {
    for (const Case& c : kCases) {
        // The extra element gives the empty case a real address and holds the sentinel. Reading
        // one sample too far would turn a quiet block's peak into 1000 and break its silence.
        std::vector<float> block(static_cast<size_t>(c.count) + 1, c.fill);
        for (const Placed& p : c.placed) {
            block[static_cast<size_t>(p.at)] = p.value;
        }
        block.back() = 1000.0f; // past the block: never looked at
        float peak = 0.0f;
        bool finite = true;
        bool silent = true;
        for (int32_t i = 0; i < c.count; ++i) {
            const float v = block[static_cast<size_t>(i)];
            // The sign has to be tested apart, because -0.0f == 0.0f is true. A NaN compares
            // unequal to zero and so ends the silence too.
            silent = silent && v == 0.0f && !std::signbit(v);
            // Non-finite samples clear the flag but never reach the peak, so a block of nothing
            // but NaN expects a peak of 0, not finite and not silent.
            if (!std::isfinite(v)) {
                finite = false;
                continue;
            }
            peak = std::max(peak, std::fabs(v));
        }
        const OfflineScan::BlockPeak found = OfflineScan::peakOf(block.data(), c.count);
        // Comparing bits is stricter than comparing floats: it tells +0 from -0 and a denormal
        // from zero even where float comparison treats denormals as zero.
        uint32_t expectedBits;
        uint32_t foundBits;
        std::memcpy(&expectedBits, &peak, sizeof peak);
        std::memcpy(&foundBits, &found.peak, sizeof found.peak);
        EXPECT_EQ(foundBits, expectedBits) << c.what << ": " << found.peak << " for " << peak;
        EXPECT_EQ(found.finite, finite) << c.what;
        EXPECT_EQ(OfflineScan::onlyPositiveZeros(block.data(), c.count), silent) << c.what;
    }
}

} // namespace
