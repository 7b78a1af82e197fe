// SPDX-License-Identifier: GPL-3.0-or-later
// A state load on the host's thread builds everything it needs before it takes the audio lock:
// while it holds the lock it only swaps prepared objects in, so it allocates nothing and opens
// no file there, and the audio thread never waits on a load's work.
#include "content/samples/sample.h"
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/held_lock_watch.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using InstrumentTest::handlerOf;
using InstrumentTest::InstrumentHarness;

constexpr int32_t kFrames = 2400;
constexpr float kBandFrequency = 1250.0f; // the first equaliser band's frequency, in hertz

std::unique_ptr<InstrumentHarness> makeInstrument() {
    return std::make_unique<InstrumentHarness>(Nubra::Edition::multiOutput, 48000.0f, 256,
                                               InstrumentHarness::Pads::voiceEngine);
}

std::string writeSample(const testing_support::TempFolder& folder) {
    return InstrumentTest::writeStereoSine(folder, "snare.wav", kFrames, 0.03f);
}

int findTarget(CModHandler& matrix, const char* prefix) {
    for (int i = 1; i < matrix.getNumTargets(); ++i) {
        if (std::strncmp(matrix.getTarget(i)->getId(), prefix, std::strlen(prefix)) == 0) {
            return i;
        }
    }
    return 0;
}

// Rows into a pad parameter and into an equaliser parameter, so the load rebuilds the matrix
// over the chain's new targets.
void addRows(CModHandler& matrix) {
    const int lfo = matrix.getSourceIndexById("kLFO1");
    const int cutoff = matrix.getTargetIndexById("Filter Cutoff");
    const int band = findTarget(matrix, "#FX#");
    ASSERT_GT(lfo, 0);
    ASSERT_GT(cutoff, 0);
    ASSERT_GT(band, 0);
    matrix.setSlotSource(0, lfo);
    matrix.setSlotTarget(0, cutoff);
    matrix.setSlotStrength(0, 0.5f);
    matrix.setSlotSource(1, lfo);
    matrix.setSlotTarget(1, band);
    matrix.setSlotStrength(1, -0.25f);
}

std::vector<uint8_t> makeState(const std::string& samplePath) {
    auto source = makeInstrument();
    CJTV_Sampler& sampler = *source->instrument;
    for (int32_t pad : {0, 3}) {
        ISample* sample = sampler.getSampleStore()->loadSample(samplePath);
        EXPECT_NE(sample, nullptr);
        if (sample == nullptr) {
            return {};
        }
        sampler.getPad(pad)->setSample(IInstrumentPad::kLayerA, sample);
        sample->release();
        addRows(handlerOf(sampler, pad).getModHandler());
        handlerOf(sampler, pad).getFXManager()->getEqualizer()->getParameter(0)->setValue(kBandFrequency);
    }
    source->render(256);
    const void* data = nullptr;
    const int32_t size = sampler.getState(&data);
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

TEST(StateLoadLocking, TheWatchSeesAllocationsAndFileOpensUnderTheLock) {
    testing_support::TempFolder folder;
    const std::string path = writeSample(folder);
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    {
        testing_support::CHeldLockWatch watch(lock);
        Core::enterCriticalSection(&lock);
        auto* block = new std::vector<int>(16);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        Core::leaveCriticalSection(&lock);
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        delete block;
        std::vector<int> outside(16); // not held: not counted
        EXPECT_EQ(watch.holds(), 1);
        EXPECT_EQ(watch.allocationsWhileHeld(), 2);
        EXPECT_EQ(watch.filesOpenedWhileHeld(), 1);
    }
    Core::deleteCriticalSection(&lock);
}

TEST(StateLoadLocking, TheLoaderAllocatesNothingAndOpensNoFileWhileItHoldsTheAudioLock) {
    testing_support::TempFolder folder;
    const std::string samplePath = writeSample(folder);
    const std::vector<uint8_t> chunk = makeState(samplePath);
    ASSERT_FALSE(chunk.empty());

    auto target = makeInstrument();
    CJTV_Sampler& sampler = *target->instrument;
    // The target already plays a chain and a matrix of its own, which the load must replace.
    addRows(handlerOf(sampler, 0).getModHandler());
    target->render(256);

    long allocations = 0;
    long opens = 0;
    long holds = 0;
    {
        testing_support::CHeldLockWatch watch(*sampler.getAudioLock());
        sampler.setState(chunk.data(), static_cast<int32_t>(chunk.size()));
        allocations = watch.allocationsWhileHeld();
        opens = watch.filesOpenedWhileHeld();
        holds = watch.holds();
    }
    EXPECT_GT(holds, 0) << "the load swaps its objects in under the audio lock";
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(opens, 0);

    // The load did happen: the samples came from the file, the rows and the equaliser's value
    // from the chunk.
    for (int32_t pad : {0, 3}) {
        CVoiceHandler& handler = handlerOf(sampler, pad);
        ISample* sample = handler.getSample(IInstrumentPad::kLayerA);
        ASSERT_NE(sample, nullptr) << pad;
        EXPECT_EQ(sample->getFrameCount(), kFrames) << pad;
        EXPECT_STREQ(handler.getModHandler().getSlotTargetName(0), "Filter Cutoff") << pad;
        EXPECT_FLOAT_EQ(handler.getModHandler().getSlotStrength(1), -0.25f) << pad;
        EXPECT_FLOAT_EQ(handler.getFXManager()->getEqualizer()->getParameter(0)->getValue(), kBandFrequency) << pad;
        ASSERT_NE(handler.getModHandler().getCurrentMatrix(), nullptr) << pad;
        // The matrix the blocks run is compiled from the loaded rows.
        const CCompiledMatrix& compiled = *handler.getModHandler().getCurrentMatrix();
        ASSERT_GE(compiled.getNumSlots(), 2) << pad;
        EXPECT_STREQ(compiled.getCompiledSlots()[0].target->getName(), "Filter Cutoff") << pad;
    }
    target->render(256);
}

} // namespace
