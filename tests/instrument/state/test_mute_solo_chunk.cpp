// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/mute_solo_chunk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins the byte layout of the mute and solo chunk in both directions: a 32-bit count, then four
// arrays of sixteen 32-bit values at offsets 4, 68, 132 and 196, which makes 4 + 4 * 64 = 260
// bytes.
TEST(MuteSoloChunk, WritesTheFixedLayout) {
    MuteSoloFlags flags;
    flags.muted[0] = 1;
    flags.soloed[15] = 1;
    flags.mutedBeforeSolo[3] = 1;
    const MuteSoloChunk chunk = writeMuteSoloChunk(flags);
    std::vector<uint8_t> expected(260, 0);
    expected[0] = 16;
    expected[4] = 1;           // muted[0]
    expected[68 + 15 * 4] = 1; // soloed[15]
    expected[132 + 3 * 4] = 1; // mutedBeforeSolo[3]
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.end()), expected);
}

TEST(MuteSoloChunk, ReadsTheFourArraysAndIgnoresThePadCount) {
    std::vector<uint8_t> bytes(260, 0);
    bytes[0] = 3; // not 16: ignored
    bytes[4 + 2 * 4] = 1;
    // Element 5 starts at byte 88, so byte 89 is the second byte of a little-endian value, 1 *
    // 256, and the reader keeps that number instead of reducing it to 1.
    bytes[68 + 5 * 4 + 1] = 1; // 256: non-zero
    bytes[132 + 7 * 4] = 1;
    bytes[196 + 9 * 4] = 7;
    MuteSoloFlags flags;
    ASSERT_TRUE(readMuteSoloChunk(bytes.data(), 260, flags));
    EXPECT_EQ(flags.muted[2], 1);
    EXPECT_EQ(flags.soloed[5], 256);
    EXPECT_EQ(flags.mutedBeforeSolo[7], 1);
    EXPECT_EQ(flags.reserved[9], 7);
    EXPECT_EQ(flags.muted[0], 0);
}

TEST(MuteSoloChunk, IgnoresAnyOtherSize) {
    // Filled with ones, so a size accepted by mistake would show up in muted[0].
    std::vector<uint8_t> bytes(300, 1);
    MuteSoloFlags flags;
    for (int32_t size : {0, 4, 259, 261, 300}) {
        EXPECT_FALSE(readMuteSoloChunk(bytes.data(), size, flags)) << size;
    }
    EXPECT_FALSE(readMuteSoloChunk(nullptr, 260, flags));
    EXPECT_EQ(flags.muted[0], 0);
}

} // namespace
