// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument over the voice engine's own pads: what a fresh instance plays.
#include "instrument/sampler/jtv_sampler.h"

#include "tests/instrument/sampler/host_parameter_count.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;

constexpr int32_t kFrames = 480;
// Below this a bus is silent: the render path adds denormal guards far under it.
constexpr float kSilence = 1e-6f;

bool allFinite(const InstrumentHarness& h, int32_t frames) {
    for (const auto& channel : h.channels) {
        for (int32_t i = 0; i < frames; ++i) {
            if (!std::isfinite(channel[static_cast<size_t>(i)])) {
                return false;
            }
        }
    }
    return true;
}

TEST(VoiceEnginePads, AFreshInstancePlaysTheInitSawOnPadOneAndOnlyThere) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, kFrames, InstrumentHarness::Pads::voiceEngine);
    h.render(kFrames);
    EXPECT_LT(h.peak(0, kFrames), kSilence) << "silent before any note";

    h.play({raw(0x91, 60, 100)}); // channel 2: pad 2 has no sample
    h.render(kFrames);
    EXPECT_LT(h.peak(0, kFrames), kSilence);

    h.play({raw(0x90, 60, 100)});
    h.render(kFrames);
    const float peak = h.peak(0, kFrames);
    EXPECT_GT(peak, 0.01f) << "pad 1 sounds the default saw on bus 1";
    EXPECT_LE(peak, 1.0f);
    EXPECT_TRUE(allFinite(h, kFrames));
    for (int32_t bus = 1; bus < InstrumentHarness::kBuses; ++bus) {
        EXPECT_LT(h.peak(bus, kFrames), kSilence) << bus;
    }
}

TEST(VoiceEnginePads, BypassSilencesThePlayingPadAndProcessingAllocatesNothing) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, kFrames, InstrumentHarness::Pads::voiceEngine);
    std::vector<MidiEventRecord> events;
    events.reserve(4);
    events.assign({raw(0x90, 60, 100)});
    h.instrument->parseMidiEvents(events);
    // The default pad's note lasts a few milliseconds: the bypass comes one slice into it, so
    // that what sounds after the bypass is the note itself and not what an effect leaves behind.
    const int32_t slice = h.instrument->getProcessSliceSize();
    h.render(slice);
    ASSERT_GT(h.peak(0, slice), kSilence);
    h.instrument->setBypass(true);
    h.render(kFrames);
    EXPECT_EQ(h.peak(0, kFrames), 0.0f);
    h.instrument->setBypass(false);
    h.render(slice);
    EXPECT_GT(h.peak(0, slice), kSilence) << "the note went on sounding behind the bypass";
    long allocations = 0;
    {
        testing_support::CAllocationCounter counter;
        for (int block = 0; block < 20; ++block) {
            events.assign({raw(0x80, 60, 0), raw(0x90, static_cast<uint8_t>(48 + block), 90), raw(0xB0, 1, 30)});
            h.instrument->parseMidiEvents(events);
            h.render(kFrames);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

TEST(VoiceEnginePads, TheSingleOutputEditionPlaysItsOnePad) {
    InstrumentHarness h(Nubra::Edition::singleOutput, 44100.0f, kFrames, InstrumentHarness::Pads::voiceEngine);
    EXPECT_EQ(h.instrument->getNumParameters(), InstrumentTest::hostParameterCount(1));
    h.play({raw(0x90, 48, 127)});
    h.render(kFrames, 1);
    // At its defaults the amplitude envelope rises from 0 over its decay time.
    EXPECT_GT(h.peak(0, kFrames), 1e-3f);
    EXPECT_TRUE(allFinite(h, kFrames));
}

} // namespace
