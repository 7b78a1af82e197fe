// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument itself behind the RTAS wrapper in both editions: a note plays on its pad's
// output and nowhere else, the state chunk survives a second instance byte for byte, and the
// own bypass silences it.
#include "framework/nubra/instance_factory.h"
#include "instrument/sampler/instance_creator.h"
#include "tests/wrappers/instrument_editions.h"
#include "tests/wrappers/rtas/rtas_test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>

namespace {

using WrapperTest::Edition;
using WrapperTest::kFirstPadNote;
using WrapperTest::kSilence;

class RtasInstrument : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        Nubra::setEdition(GetParam().edition);
        Nubra::registerInstanceCreator(&createCorvaneInstrument);
        RtasHostEngine::current() = RtasHostEngine{};
        host = std::make_unique<CRtasTestHost>();
        ASSERT_TRUE(host->createProcess());
        ASSERT_NE(host->process()->ownedInstance(), nullptr);
    }
    void TearDown() override {
        host.reset();
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    // The loudest sample of the first pair and of every other channel over a few blocks.
    std::pair<float, float> play(int blocks) {
        float first = 0.0f, others = 0.0f;
        for (int block = 0; block < blocks; ++block) {
            host->render(
                512, block == 0 ? std::vector<std::vector<uint8_t>>{CRtasTestHost::packet(64, 0x90, kFirstPadNote, 110)}
                                : std::vector<std::vector<uint8_t>>{});
            for (size_t c = 0; c < host->outputs.size(); ++c) {
                for (float v : host->outputs[c])
                    (c < 2 ? first : others) = std::max(c < 2 ? first : others, std::fabs(v));
            }
        }
        return {first, others};
    }
    std::unique_ptr<CRtasTestHost> host;
};

TEST_P(RtasInstrument, PlaysTheFirstPadOnTheFirstOutputOnly) {
    host->render(512);
    ASSERT_EQ(host->outputs.size(), GetParam().outputChannels);
    const auto [first, others] = play(8);
    EXPECT_GT(first, 0.01f);
    EXPECT_LE(first, 1.0f);
    EXPECT_LT(others, kSilence);
}

TEST_P(RtasInstrument, TheOwnBypassSilencesTheInstrument) {
    host->process()->SetControlValue(host->process()->bypassControlIndex(), INT32_MAX);
    EXPECT_TRUE(host->process()->ownedInstance()->isBypassed());
    const auto [first, others] = play(4);
    EXPECT_LT(first, kSilence);
    EXPECT_LT(others, kSilence);
}

TEST_P(RtasInstrument, TheStateChunkSurvivesASecondInstanceByteForByte) {
    host->render(512);
    host->process()->SetControlValue(80, 0);
    const std::vector<uint8_t> saved = host->saveChunk(kNubraRtasChunkID);
    ASSERT_GT(saved.size(), 8u);
    CRtasTestHost second;
    ASSERT_TRUE(second.createProcess());
    ASSERT_EQ(second.restoreChunk(kNubraRtasChunkID, saved), kRtasNoError);
    EXPECT_EQ(second.saveChunk(kNubraRtasChunkID), saved);
}

// A chunk the instrument refuses (not a state; its entry count cut to 2) is a bad chunk to the
// host and leaves the state as it was.
TEST_P(RtasInstrument, AChunkTheInstrumentRefusesIsABadChunkAndChangesNothing) {
    host->process()->SetControlValue(80, 0);
    const std::vector<uint8_t> saved = host->saveChunk(kNubraRtasChunkID);
    ASSERT_GT(saved.size(), 52u);
    std::vector<uint8_t> cutCount = saved;
    cutCount[48] = 2;
    cutCount[49] = cutCount[50] = cutCount[51] = 0;
    const std::vector<uint8_t> garbage = {'G', 'A', 'R', 'B', 'A', 'G', 'E', '!'};
    for (const std::vector<uint8_t>& refused : {garbage, cutCount}) {
        EXPECT_EQ(host->restoreChunk(kNubraRtasChunkID, refused), kRtasErrorBadChunk);
        EXPECT_EQ(host->saveChunk(kNubraRtasChunkID), saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, RtasInstrument,
                         ::testing::Values(Edition{Nubra::Edition::multiOutput, "JTV Corvane", 32},
                                           Edition{Nubra::Edition::singleOutput, "JTV Corvane Single", 2}));

} // namespace
