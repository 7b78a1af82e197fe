// SPDX-License-Identifier: GPL-3.0-or-later
// A host loads states on a thread of its own while the audio thread plays and other threads read
// what a load rewrites: the host's parameter texts, the voice counts the pad tiles show, the
// trance gate's timing, the bypass switch. Each reader sees a whole value or an object it holds;
// run under ThreadSanitizer (the tsan preset) a reader racing a load is reported.
#include "engine/parameters/pad_parameter_table.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/support/temp_folder.h"
#include "tests/instrument/sampler/instrument_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::handlerOf;
using InstrumentTest::raw;
using Chunk = std::vector<uint8_t>;

constexpr int32_t kFrames = 256;
// The pads the states put samples on; notes on their channels play them.
constexpr int32_t kSoundingPads[] = {0, 3};

std::unique_ptr<InstrumentHarness> makeInstrument() {
    return std::make_unique<InstrumentHarness>(Nubra::Edition::multiOutput, 48000.0f, kFrames,
                                               InstrumentHarness::Pads::voiceEngine);
}

// A state with the sample at path on the sounding pads, the trance gate on at a speed of its
// own and a voice limit, so that a load swaps samples, retimes the gate and resets the voices.
Chunk makeState(const std::string& path, int32_t gateSpeed, int32_t voiceLimit) {
    auto source = makeInstrument();
    CJTV_Sampler& sampler = *source->instrument;
    for (int32_t pad : kSoundingPads) {
        ISample* sample = sampler.getSampleStore()->loadSample(path);
        EXPECT_NE(sample, nullptr);
        if (sample == nullptr)
            return {};
        sampler.getPad(pad)->setSample(IInstrumentPad::kLayerA, sample);
        sample->release();
        sampler.getParameters().getPadParameter(pad, PadParam::kTGEnabled)->setValue(1.0f);
        sampler.getParameters().getPadParameter(pad, PadParam::kTGSpeed)->setValue(float(gateSpeed));
        handlerOf(sampler, pad).setVoiceLimit(voiceLimit);
    }
    source->render(kFrames);
    const void* data = nullptr;
    const int32_t size = sampler.getState(&data);
    return Chunk(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

class LoadThreadReaders : public testing::Test {
protected:
    LoadThreadReaders() : h(makeInstrument()) {
        states = {makeState(InstrumentTest::writeStereoSine(folder, "long.wav", 48000, 0.02f), 2, 8),
                  makeState(InstrumentTest::writeStereoSine(folder, "short.wav", 1200, 0.05f), 5, 3)};
    }

    CJTV_Sampler& sampler() { return *h->instrument; }

    // Loads the states in turn, loads times, on a thread of its own, while the audio thread (this
    // one) renders blocks with notes and alternating tempos and reader runs on a third thread;
    // returns once the loads are done and the reader has run at least once.
    void loadWhilePlaying(int32_t loads, const std::function<void()>& reader) {
        std::atomic<bool> loading{true};
        std::atomic<int64_t> reads{0};
        std::thread host([&] {
            for (int32_t load = 0; load < loads; ++load) {
                const Chunk& state = states[size_t(load) % states.size()];
                sampler().setState(state.data(), int32_t(state.size()));
            }
            loading.store(false);
        });
        std::thread other([&] {
            while (loading.load() || reads.load() == 0) {
                reader();
                reads.fetch_add(1);
            }
        });
        for (int32_t block = 0; loading.load() || reads.load() == 0; ++block) {
            if (block % 4 == 0)
                h->play({raw(0x90, 60, 100, 16), raw(0x93, 60, 100, 16)});
            else if (block % 4 == 2)
                h->play({raw(0x80, 60, 0, 32), raw(0x83, 60, 0, 32)});
            h->tempo = block % 2 == 0 ? 120.0f : 97.0f;
            h->render(kFrames);
        }
        host.join();
        other.join();
    }

    testing_support::TempFolder folder;
    std::unique_ptr<InstrumentHarness> h;
    std::vector<Chunk> states;
};

TEST_F(LoadThreadReaders, HostTextsOfSamplePositionsReadWhileLoadsSwapAndReleaseTheSamples) {
    ASSERT_FALSE(states[0].empty());
    ASSERT_FALSE(states[1].empty());
    const int32_t rows[] = {PadParam::kSampleAOffset, PadParam::kSampleASEnd, PadParam::kSampleALoopStart,
                            PadParam::kSampleALoopEnd};
    std::atomic<int32_t> unreadable{0};
    loadWhilePlaying(12, [&] {
        for (int32_t pad : kSoundingPads)
            for (int32_t row : rows) {
                Nubra::ParameterProperty* property = sampler().getParameters().getPadParameter(pad, row);
                char text[64] = {};
                property->formatValue(0.5f, text, sizeof text, 0);
                if (text[0] == '\0')
                    unreadable.fetch_add(1);
            }
    });
    EXPECT_EQ(unreadable.load(), 0);
    // The last load's sample: 1200 frames at 48 kHz, its middle frame 599 at 12.48 ms.
    char text[64] = {};
    sampler().getParameters().getPadParameter(3, PadParam::kSampleAOffset)->formatValue(0.5f, text, sizeof text, 0);
    EXPECT_STREQ(text, "12.48ms / 49.96%");
}

TEST_F(LoadThreadReaders, VoiceCountsAndLimitsTheTilesShowReadWhileBlocksPlayAndLoadsReset) {
    std::atomic<int32_t> beyond{0};
    loadWhilePlaying(12, [&] {
        for (int32_t pad : kSoundingPads) {
            const int32_t limit = handlerOf(sampler(), pad).getVoiceLimit();
            const int32_t voices = sampler().getPadVoiceCount(pad);
            if (limit < 1 || voices < 0 || voices > CVoiceHandler::kMaxVoiceLimit)
                beyond.fetch_add(1);
        }
    });
    EXPECT_EQ(beyond.load(), 0);
    EXPECT_EQ(handlerOf(sampler(), 3).getVoiceLimit(), 3) << "the last load's limit";
}

TEST_F(LoadThreadReaders, TheGateIsRetimedByLoadsWhileBlocksChangeTheTempo) {
    loadWhilePlaying(12, [] {});
    h->tempo = 120.0f;
    h->render(kFrames);
    const double expected = handlerOf(sampler(), 3).getTranceGate().getStepLength();
    handlerOf(sampler(), 3).getTranceGate().updateTiming();
    EXPECT_EQ(handlerOf(sampler(), 3).getTranceGate().getStepLength(), expected) << "timed for the block's tempo";
}

TEST_F(LoadThreadReaders, BypassSwitchedOnTheHostsThreadWhileBlocksPlay) {
    std::atomic<int32_t> turns{0};
    loadWhilePlaying(10, [&] {
        sampler().setBypass(turns.fetch_add(1) % 2 == 0);
    });
    sampler().setBypass(false);
    EXPECT_FALSE(sampler().isBypassed());
}

} // namespace
