// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument itself behind the AAX wrapper in both editions: a note plays on its pad's
// output and nowhere else, the state chunk survives a second instance byte for byte, and host
// automation of the automation slots arrives.
#include "framework/nubra/instance_factory.h"
#include "instrument/sampler/instance_creator.h"
#include "tests/wrappers/aax/aax_test_host.h"
#include "tests/wrappers/instrument_editions.h"
#include "wrappers/aax/nubra_aax_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using WrapperTest::Edition;
using WrapperTest::kFirstPadNote;
using WrapperTest::kSilence;

// Runs the real instrument through the wrapper and a test host, once for each edition given to the
// suite. SetUp chooses the edition and registers the creator before the host creates the plug-in,
// then gets the wrapper by a cast of the host's parameters object, so that the tests can compare
// what the host sees with what the instance holds. The edition outlives the host, which is why
// TearDown puts it back to the multi-output one.
class AAXInstrument : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        Nubra::setEdition(GetParam().edition);
        Nubra::registerInstanceCreator(&createCorvaneInstrument);
        host.sampleRate = 48000.0f;
        ASSERT_TRUE(host.create());
        wrapper = dynamic_cast<Nubra_AAX_Wrapper*>(host.parameters());
        ASSERT_NE(wrapper, nullptr);
        ASSERT_NE(wrapper->getInstance(), nullptr);
    }
    void TearDown() override {
        host.destroy();
        Nubra::setEdition(Nubra::Edition::multiOutput);
    }
    CAAXTestHost host;
    Nubra_AAX_Wrapper* wrapper = nullptr;
};

TEST_P(AAXInstrument, PlaysTheFirstPadOnTheFirstOutputOnly) {
    host.render(512);
    ASSERT_EQ(host.outputs.size(), GetParam().outputChannels);
    // Status 0x90 is a note-on on the first MIDI channel, here 64 samples into the block at
    // velocity 110.
    host.render(512, {CAAXTestHost::midi(64, 0x90, kFirstPadNote, 110)});
    float loudest = 0.0f;
    for (int block = 0; block < 8; ++block) {
        // Block 0 is the one already rendered with the note, so only later rounds render. Eight
        // blocks of 512 are 4096 samples, about 85 ms at 48 kHz.
        if (block > 0)
            host.render(512);
        for (size_t c = 0; c < 2; ++c) {
            for (float v : host.outputs[c])
                loudest = std::max(loudest, std::fabs(v));
        }
        // Channels 0 and 1 are the first stereo output. With two channels in all, this loop has no
        // round.
        for (size_t c = 2; c < host.outputs.size(); ++c) {
            for (float v : host.outputs[c])
                ASSERT_LT(std::fabs(v), kSilence) << "output channel " << c;
        }
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 1.0f);
}

TEST_P(AAXInstrument, TheStateChunkSurvivesASecondInstanceByteForByte) {
    host.render(512);
    // The second host is not automated, so its parameter 70 has to get this value from the chunk.
    host.automate(wrapper->parameterId(70).c_str(), 0.3);
    const std::vector<uint8_t> saved = host.saveChunk(kNubraChunkID);
    ASSERT_GT(saved.size(), 8u);
    CAAXTestHost second;
    ASSERT_TRUE(second.create());
    ASSERT_EQ(second.restoreChunk(kNubraChunkID, saved), kAAXSuccess);
    EXPECT_EQ(second.saveChunk(kNubraChunkID), saved);
    auto* other = dynamic_cast<Nubra_AAX_Wrapper*>(second.parameters());
    EXPECT_NEAR(other->getInstance()->getParameter(70)->getValueNormalized(),
                wrapper->getInstance()->getParameter(70)->getValueNormalized(), 1e-6);
}

// A chunk the instrument refuses (not a state; its entry count cut to 2) is an error to the host,
// counts no change and leaves the state as it was.
TEST_P(AAXInstrument, AChunkTheInstrumentRefusesIsAnErrorAndChangesNothing) {
    host.automate(wrapper->parameterId(70).c_str(), 0.3);
    const std::vector<uint8_t> saved = host.saveChunk(kNubraChunkID);
    // Bytes 48 to 51 are overwritten below, and this check keeps those indices inside the vector.
    ASSERT_GT(saved.size(), 52u);
    std::vector<uint8_t> cutCount = saved;
    // The count is a little-endian 32-bit number: 2 goes in the lowest byte and the other three
    // are cleared.
    cutCount[48] = 2;
    cutCount[49] = cutCount[50] = cutCount[51] = 0;
    const std::vector<uint8_t> garbage = {'G', 'A', 'R', 'B', 'A', 'G', 'E', '!'};
    int32_t changes = 0;
    // Read after the automation and the save, so only the refused restores could move it.
    ASSERT_EQ(wrapper->GetNumberOfChanges(&changes), kAAXSuccess);
    for (const std::vector<uint8_t>& refused : {garbage, cutCount}) {
        EXPECT_EQ(host.restoreChunk(kNubraChunkID, refused), kAAXErrorInvalidArgument);
        int32_t after = 0;
        ASSERT_EQ(wrapper->GetNumberOfChanges(&after), kAAXSuccess);
        EXPECT_EQ(after, changes);
        EXPECT_EQ(host.saveChunk(kNubraChunkID), saved);
    }
}

TEST_P(AAXInstrument, HostAutomationOfEveryAutomationSlotArrives) {
    Nubra::NubraOS* instance = wrapper->getInstance();
    for (int32_t slot = 0; slot < 64; ++slot) {
        SCOPED_TRACE(slot);
        const std::string& id = wrapper->parameterId(slot);
        ASSERT_FALSE(id.empty());
        // Each slot gets a value of its own, from 1/80 = 0.0125 for slot 0 to 64/80 = 0.8 for slot
        // 63, so a value that lands in the wrong slot is noticed.
        const double value = double(slot + 1) / 80.0;
        EXPECT_EQ(host.automate(id.c_str(), value), kAAXSuccess);
        EXPECT_NEAR(instance->getAutomationSlot(slot)->getValueNormalized(), value, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, AAXInstrument,
                         ::testing::Values(Edition{Nubra::Edition::multiOutput, "JTV Corvane", 32},
                                           Edition{Nubra::Edition::singleOutput, "JTV Corvane Single", 2}));

} // namespace
