// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_state_stream.h"

#include "tests/wrappers/vst3/vst3_test_host.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace {

const std::vector<uint8_t> kFixture = {
    0x03, 0x00, 0x00, 0x00, // size 3
    0x02, 0x00, 0x00, 0x00, // program 2
    0xAA, 0xBB, 0xCC,       // chunk
};

} // namespace

TEST(Vst3StateStream, WritesSizeProgramAndChunk) {
    Vst3Test::CMemoryStream stream;
    const uint8_t chunk[] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(Nubra::writeVst3State(stream, 2, chunk, sizeof(chunk)), kResultOk);
    EXPECT_EQ(stream.bytes(), kFixture);
}

TEST(Vst3StateStream, ReadsTheHandBuiltFixture) {
    Vst3Test::CMemoryStream stream(kFixture);
    Nubra::Vst3StateChunk state;
    ASSERT_EQ(Nubra::readVst3State(stream, state), kResultOk);
    EXPECT_EQ(state.program, 2);
    EXPECT_EQ(state.chunk, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
}

TEST(Vst3StateStream, RefusesShortAndCorruptStreams) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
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
        EXPECT_TRUE(state.chunk.empty()) << c.what;
        EXPECT_LE(stream.bytesRead(), c.bytes.size()) << c.what;
    }
}

TEST(Vst3StateStream, ReportsWriteFailures) {
    const uint8_t chunk[] = {1};
    Vst3Test::CMemoryStream refusing;
    refusing.failWrites(kInternalError);
    EXPECT_EQ(Nubra::writeVst3State(refusing, 0, chunk, 1), kInternalError);
    Vst3Test::CMemoryStream stream;
    EXPECT_EQ(Nubra::writeVst3State(stream, 0, nullptr, 0), kResultFalse) << "an empty state is not written";
    EXPECT_TRUE(stream.bytes().empty());
}
