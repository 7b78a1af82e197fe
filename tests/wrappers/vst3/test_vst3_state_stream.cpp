// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_state_stream.h"

#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace {

// A state saved before the bypass record: header and chunk only.
const std::vector<uint8_t> kOlderFixture = {
    0x03, 0x00, 0x00, 0x00, // size 3
    0x02, 0x00, 0x00, 0x00, // program 2
    0xAA, 0xBB, 0xCC,       // chunk
};

// Puts the record straight after the fixture's 11 bytes, where a reader arrives once it has taken
// the header and the three chunk bytes.
std::vector<uint8_t> withRecord(std::vector<uint8_t> record) {
    std::vector<uint8_t> bytes = kOlderFixture;
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

// Twelve bytes: a four-character tag, the little-endian payload size 4, and the bypass flag as a
// little-endian 32-bit 1.
const std::vector<uint8_t> kBypassOnRecord = {'B', 'y', 'p', 's', 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};

} // namespace

TEST(Vst3StateStream, WritesSizeProgramChunkAndBypassRecord) {
    Vst3Test::CMemoryStream stream;
    const uint8_t chunk[] = {0xAA, 0xBB, 0xCC};
    // Program 2 and these three bytes repeat the fixture's content, so the output must be the
    // fixture plus the record, 11 + 12 = 23 bytes.
    ASSERT_EQ(Nubra::writeVst3State(stream, 2, true, chunk, sizeof(chunk)), kResultOk);
    EXPECT_EQ(stream.bytes(), withRecord(kBypassOnRecord));
}

TEST(Vst3StateStream, ReadsTheHandBuiltFixturesOlderAndNewer) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool hasBypass;
        bool bypass;
    };
    // A record with a foreign tag, an unexpected size or a cut-off payload does not fail the load.
    // Program and chunk are still taken, and both bypass fields stay false even where the payload
    // begins with 1.
    const Case cases[] = {
        {"older, no record", kOlderFixture, false, false},
        {"bypass on", withRecord(kBypassOnRecord), true, true},
        {"bypass off", withRecord({'B', 'y', 'p', 's', 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), true, false},
        {"another tag", withRecord({'X', 'y', 'p', 's', 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}), false, false},
        {"another size", withRecord({'B', 'y', 'p', 's', 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}), false,
         false},
        {"short record", withRecord({'B', 'y', 'p', 's', 0x04, 0x00, 0x00, 0x00, 0x01}), false, false},
    };
    for (const Case& c : cases) {
        Vst3Test::CMemoryStream stream(c.bytes);
        Nubra::Vst3StateChunk state;
        ASSERT_EQ(Nubra::readVst3State(stream, state), kResultOk) << c.what;
        EXPECT_EQ(state.program, 2) << c.what;
        // The header's size ends the chunk, so bytes of a following record must not leak into it.
        EXPECT_EQ(state.chunk, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC})) << c.what;
        EXPECT_EQ(state.hasBypass, c.hasBypass) << c.what;
        EXPECT_EQ(state.bypass, c.bypass) << c.what;
        EXPECT_LE(stream.bytesRead(), c.bytes.size()) << c.what;
    }
}

TEST(Vst3StateStream, RefusesShortAndCorruptStreams) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The header needs eight bytes and a positive size, and the chunk must be there in full.
    // "Short chunk" announces 4 bytes but holds 3; "negative size" reads as -1; "huge size"
    // announces 2147483647 bytes with two present.
    const Case cases[] = {
        {"empty", {}},
        {"three bytes", {0x03, 0x00, 0x00}},
        {"no program", {0x03, 0x00, 0x00, 0x00, 0x01}},
        {"size zero", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"negative size", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"short chunk", {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03}},
        {"huge size", {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02}},
    };
    for (const Case& c : cases) {
        Vst3Test::CMemoryStream stream(c.bytes);
        Nubra::Vst3StateChunk state;
        EXPECT_EQ(Nubra::readVst3State(stream, state), kResultFalse) << c.what;
        // Holds for the short chunk too: the three bytes that were present must not be left behind
        // as a partial state.
        EXPECT_TRUE(state.chunk.empty()) << c.what;
        EXPECT_LE(stream.bytesRead(), c.bytes.size()) << c.what;
    }
}

TEST(Vst3StateStream, ReportsWriteFailures) {
    const uint8_t chunk[] = {1};
    Vst3Test::CMemoryStream refusing;
    refusing.failWrites(kInternalError);
    // The stream's own error code has to reach the caller, not a general kResultFalse.
    EXPECT_EQ(Nubra::writeVst3State(refusing, 0, false, chunk, 1), kInternalError);
    Vst3Test::CMemoryStream stream;
    EXPECT_EQ(Nubra::writeVst3State(stream, 0, false, nullptr, 0), kResultFalse) << "an empty state is not written";
    // The refusal comes before the header is written, so no half-made state is left in the stream.
    EXPECT_TRUE(stream.bytes().empty());
}
