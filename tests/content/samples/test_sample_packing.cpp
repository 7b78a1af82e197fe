// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample_packing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Gives the worst-case size to the packer, then trims to the byte count it returns, so a caller
// can compare the result with exact expected bytes.
std::vector<uint8_t> pack16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out(packedSizeBound(static_cast<int32_t>(samples.size()), kPackMode16Bit));
    const int64_t n = packSampleData(out.data(), samples.data(), static_cast<int32_t>(samples.size()), kPackMode16Bit);
    out.resize(static_cast<size_t>(n));
    return out;
}

// The 24-bit mode takes its input as three bytes per sample, low byte first, so each value is
// split by hand: -16 becomes F0 FF FF. The top byte of the int32_t is dropped, so values must lie
// between -8388608 and 8388607.
std::vector<uint8_t> pack24(const std::vector<int32_t>& samples) {
    std::vector<uint8_t> raw;
    for (int32_t s : samples) {
        raw.push_back(static_cast<uint8_t>(s));
        raw.push_back(static_cast<uint8_t>(s >> 8));
        raw.push_back(static_cast<uint8_t>(s >> 16));
    }
    std::vector<uint8_t> out(packedSizeBound(static_cast<int32_t>(samples.size()), kPackMode24Bit));
    const int64_t n = packSampleData(out.data(), raw.data(), static_cast<int32_t>(samples.size()), kPackMode24Bit);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::vector<int32_t> unpack24(const std::vector<uint8_t>& packed, size_t count) {
    std::vector<uint8_t> raw(3 * count);
    // A failed unpack is recorded but the function carries on, because the fatal ASSERT macros
    // can't be used in a function that returns a value.
    EXPECT_TRUE(unpackSampleData(raw.data(), static_cast<int32_t>(count), packed.data(), packed.size()));
    std::vector<int32_t> out;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = raw[3 * i] | (raw[3 * i + 1] << 8) | (static_cast<uint32_t>(raw[3 * i + 2]) << 16);
        // Restores the sign: shifting left moves bit 23 into bit 31, and the signed shift back
        // copies it down. For -16, 0xFFFFF0 becomes 0xFFFFF000 and then -16 again.
        out.push_back(static_cast<int32_t>(u << 8) >> 8);
    }
    return out;
}

struct Vector {
    std::vector<int16_t> samples;
    std::vector<uint8_t> packed;
};

// The coder's reference vectors, written out by hand.
const Vector kVectors[] = {
    {{}, {0x00}},
    {{0}, {0x00, 0xFE}},
    {{0, 0, 0, 0}, {0x00, 0xAA}},
    {{1, 2, 3, 4, 5}, {0x00, 0x50, 0xFD}},
    {{0, 1, -1, 100, -32768, 32767}, {0x00, 0xA2, 0xFF, 0xFF, 0x9D, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x2F,
                                      0x19, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x37, 0x06, 0xE8}},
};

// Checks each direction against fixed bytes. A round trip alone would still pass if packer and
// unpacker changed their format together.
TEST(SamplePacking, PacksTheReferenceVectors) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(pack16(v.samples), v.packed) << "samples: " << v.samples.size();
        // The filler 12345 occurs in no vector, so an entry the unpacker leaves unwritten shows up
        // as a mismatch.
        std::vector<int16_t> out(v.samples.size(), 12345);
        EXPECT_TRUE(unpackSampleData(out.data(), static_cast<int32_t>(out.size()), v.packed.data(), v.packed.size()));
        EXPECT_EQ(out, v.samples);
    }
}

TEST(SamplePacking, RestoresAny16BitSequenceExactly) {
    // A fixed seed makes the engine produce the same numbers on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::vector<int16_t> samples;
    for (int i = 0; i < 4000; ++i) {
        samples.push_back(static_cast<int16_t>(any(random)));
    }
    // The extreme steps, a constant stretch and a slow ramp.
    for (int i = 0; i < 50; ++i) {
        // Neighbours here differ by 65535, which doesn't fit in 16 signed bits, so the coder must
        // carry wider differences without losing any.
        samples.push_back(i & 1 ? 32767 : -32768);
    }
    samples.insert(samples.end(), 300, 1234);
    for (int i = 0; i < 500; ++i) {
        // Runs from -3000 to 3487 in steps of 13.
        samples.push_back(static_cast<int16_t>(i * 13 - 3000));
    }
    const auto packed = pack16(samples);
    EXPECT_LE(packed.size(), packedSizeBound(static_cast<int32_t>(samples.size()), kPackMode16Bit));
    std::vector<int16_t> out(samples.size());
    ASSERT_TRUE(unpackSampleData(out.data(), static_cast<int32_t>(out.size()), packed.data(), packed.size()));
    EXPECT_EQ(out, samples);
}

TEST(SamplePacking, ConstantSignalCostsTwoBitsPerSampleOnceSettled) {
    const std::vector<int16_t> loud(2, 20000);
    std::vector<int16_t> longer = loud;
    longer.insert(longer.end(), 400, 20000);
    std::vector<int16_t> longest = longer;
    // Subtracting the two sizes cancels the start of the stream and the cost of settling. Because
    // 800 bits are exactly 100 bytes, the rounding of the last byte cancels too.
    longest.insert(longest.end(), 400, 20000);
    // 400 further samples of a settled constant cost 800 bits.
    EXPECT_EQ(pack16(longest).size() - pack16(longer).size(), 100u);
}

TEST(SamplePacking, Restores24BitSamplesWithTheirLowBits) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> any(-8388608, 8388607);
    // Chosen by hand before the random values: 15 has its low four bits set and -16 has them
    // clear, and the last three swing across the full 24-bit range.
    std::vector<int32_t> samples = {0, 1, -1, 15, -16, 8388607, -8388608, 8388607};
    for (int i = 0; i < 3000; ++i) {
        samples.push_back(any(random));
    }
    const auto packed = pack24(samples);
    // The unpacker is not told the mode by its caller, so the stream has to name it in its first
    // byte.
    EXPECT_EQ(packed[0], kPackMode24Bit);
    EXPECT_EQ(unpack24(packed, samples.size()), samples);
}

TEST(SamplePacking, ZeroSamplesReadNothing) {
    const uint8_t mode = 0;
    EXPECT_TRUE(unpackSampleData(nullptr, 0, &mode, 1));
    // With a count of zero even a missing mode byte is no error. The same empty input fails below,
    // where 200 samples are asked for.
    EXPECT_TRUE(unpackSampleData(nullptr, 0, nullptr, 0));
}

TEST(SamplePacking, ShortStreamFailsAndPadsWithSilence) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 200; ++i) {
        samples.push_back(static_cast<int16_t>(i * 97 - 9000));
    }
    const auto packed = pack16(samples);
    // The cuts leave nothing at all, the mode byte alone, half of the stream, and everything but
    // the last byte.
    for (size_t cut : {size_t{0}, size_t{1}, packed.size() / 2, packed.size() - 1}) {
        // An exact-size copy, so the sanitizer sees any read past the bytes given.
        std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
        std::vector<int16_t> out(samples.size(), 777);
        EXPECT_FALSE(unpackSampleData(out.data(), static_cast<int32_t>(out.size()), truncated.data(), truncated.size()))
            << "cut at " << cut;
        // The last packed sample is 199 * 97 - 9000 = 10303 and the filler is 777, so a zero here
        // can come from neither and must have been written as padding.
        EXPECT_EQ(out.back(), 0) << "cut at " << cut;
    }
    // Asking for more samples than were packed also fails.
    std::vector<int16_t> out(samples.size() + 50, 777);
    EXPECT_FALSE(unpackSampleData(out.data(), static_cast<int32_t>(out.size()), packed.data(), packed.size()));
    // Failure does not discard what was decoded: the 200 real samples are in place and the padding
    // follows them.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    EXPECT_EQ(out.back(), 0);
}

TEST(SamplePacking, DamagedStreamsStayInsideTheirBytes) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> junk(1 + round % 40);
        for (auto& b : junk) {
            b = static_cast<uint8_t>(byte(random));
        }
        // The random first byte may select the 24-bit mode, so there is room for 64 samples of
        // three bytes. The return value is ignored because junk may happen to decode.
        std::vector<uint8_t> out(3 * 64);
        unpackSampleData(out.data(), 64, junk.data(), junk.size());
    }
    // Endless length codes in either mode.
    std::vector<uint8_t> ones(16, 0xFF);
    ones[0] = kPackMode16Bit;
    std::vector<int16_t> out(8, 5);
    EXPECT_FALSE(unpackSampleData(out.data(), 8, ones.data(), ones.size()));
    // Not one sample can be decoded, so zeros must replace the filler of 5 in all eight entries.
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    ones[0] = kPackMode24Bit;
    std::vector<uint8_t> out24(3 * 8, 5);
    EXPECT_FALSE(unpackSampleData(out24.data(), 8, ones.data(), ones.size()));
    EXPECT_EQ(out24, std::vector<uint8_t>(3 * 8, 0));
}

} // namespace
