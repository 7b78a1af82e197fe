// SPDX-License-Identifier: GPL-3.0-or-later
// A new instance over the voice engine's pads, before any host, editor or state touched it: every
// parameter on its declared default, and the pads sounding as those defaults say.
#include "engine/modulation/pattern_arp.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/instrument/state/state_test_support.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;

constexpr float kRate = 48000.0f;

std::unique_ptr<InstrumentHarness> makeInstrument(Nubra::Edition edition) {
    return std::make_unique<InstrumentHarness>(edition, kRate, 512, InstrumentHarness::Pads::voiceEngine);
}

CSamplerPad& samplerPad(CJTV_Sampler& sampler, int32_t pad) {
    return dynamic_cast<CSamplerPadSlot&>(*sampler.getPad(pad)).getSamplerPad();
}

std::vector<uint8_t> save(CJTV_Sampler& sampler) {
    const void* data = nullptr;
    const int32_t size = sampler.getState(&data);
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// A few notes of different velocities on the first pad's channel and key range.
MidiFileContent someNotes() {
    MidiFileContent content;
    content.events = {{100, 0x90, 60, 100}, {9000, 0x90, 64, 30},   {20000, 0x80, 60, 0},
                      {26000, 0x80, 64, 0}, {30000, 0x90, 48, 127}, {42000, 0x80, 48, 0}};
    return content;
}

RenderedAudio renderNotes(CJTV_Sampler& sampler) {
    COfflineRenderer renderer(sampler, 512);
    return renderer.render(someNotes(), 12000);
}

const Nubra::Edition kEditions[] = {Nubra::Edition::multiOutput, Nubra::Edition::singleOutput};

// Each host parameter's value, and for a pad parameter the value its pad's dispatch applied.
TEST(FreshInstance, EveryHostParameterStartsOnItsDefaultAndItsPadAppliedIt) {
    for (Nubra::Edition edition : kEditions) {
        auto h = makeInstrument(edition);
        CJTV_Sampler& sampler = *h->instrument;
        for (int32_t index = 0; index < sampler.getNumParameters(); ++index) {
            const Nubra::ParameterProperty* p = sampler.getParameter(index);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getValue(), p->getDefault()) << p->getId();
            int32_t pad = 0;
            int32_t row = 0;
            if (CInstrumentParameters::decodePadParameterId(p->fourCharCode, sampler.getPadCount(), pad, row)) {
                EXPECT_EQ(samplerPad(sampler, pad).getVoiceHandler().getAppliedValue(row), p->getDefault())
                    << p->getId();
            }
        }
    }
}

TEST(FreshInstance, SoundsAsAHostThatSendsEveryParameterWouldMakeIt) {
    for (Nubra::Edition edition : kEditions) {
        auto fresh = makeInstrument(edition);
        auto told = makeInstrument(edition);
        // A host that sends every parameter at its current value, as a VST3 host does on start.
        for (int32_t index = 0; index < told->instrument->getNumParameters(); ++index)
            told->instrument->getParameter(index)->notifyListenersUnconditionally();
        const RenderedAudio a = renderNotes(*fresh->instrument);
        const RenderedAudio b = renderNotes(*told->instrument);
        ASSERT_TRUE(a.sounds(0));
        ASSERT_EQ(a.frames, b.frames);
        for (int64_t i = 0; i < a.frames; ++i) {
            ASSERT_EQ(a.left(0)[i], b.left(0)[i]) << "frame " << i;
            ASSERT_EQ(a.right(0)[i], b.right(0)[i]) << "frame " << i;
        }
        EXPECT_EQ(save(*told->instrument), save(*fresh->instrument));
    }
}

// What the pad itself uses for a few rows whose built-in value differs from their default.
TEST(FreshInstance, ThePadsUseTheDefaultsOfTheirParameters) {
    auto h = makeInstrument(Nubra::Edition::multiOutput);
    CJTV_Sampler& sampler = *h->instrument;
    for (int32_t pad : {0, 15}) {
        CSamplerPad& p = samplerPad(sampler, pad);
        CVoiceHandler& handler = p.getVoiceHandler();
        auto value = [&](int32_t row) { return sampler.getParameters().getPadParameter(pad, row)->getDefault(); };
        EXPECT_EQ(handler.getPadVoiceData().rootNoteA.get(), static_cast<int32_t>(value(PadParam::kSampleARootNote)));
        EXPECT_EQ(handler.getPadVoiceData().rootNoteB.get(), static_cast<int32_t>(value(PadParam::kSampleBRootNote)));
        EXPECT_EQ(p.isArpOn(), value(PadParam::kArpState) != 0.0f);
        EXPECT_EQ(handler.getLfo(0).retriggerMode, static_cast<int>(value(PadParam::kLFO1Retrigger)));
        EXPECT_EQ(handler.getLfo(1).retriggerMode, static_cast<int>(value(PadParam::kLFO2Retrigger)));
        EXPECT_EQ(handler.getTranceGate().getSpeed(), static_cast<int>(value(PadParam::kTGSpeed)));
        EXPECT_EQ(handler.getTranceGate().getMix(), value(PadParam::kTGMix));
        ASSERT_NE(p.getPatternArp(), nullptr);
        EXPECT_EQ(p.getPatternArp()->getSpeed(), static_cast<int>(value(PadParam::kArpSpeed)));
    }
}

// The default saw on pad 1: one note on channel 1 plays it once, at its own pitch.
TEST(FreshInstance, OneNoteOnChannelOnePlaysTheDefaultSawOnceAtItsPitch) {
    for (Nubra::Edition edition : kEditions) {
        auto h = makeInstrument(edition);
        MidiFileContent content;
        const auto second = static_cast<int64_t>(kRate);
        content.events = {{0, 0x90, 60, 100}, {second, 0x80, 60, 0}};
        COfflineRenderer renderer(*h->instrument, 512);
        const RenderedAudio audio = renderer.render(content, 0);
        ASSERT_TRUE(audio.sounds(0));
        const float* left = audio.left(0);

        // Upward zero crossings over the span that sounds give the pitch.
        int64_t first = -1, last = -1;
        for (int64_t i = 0; i < second; ++i) {
            if (std::fabs(left[i]) > 0.01f) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        ASSERT_GT(last, first);
        int32_t crossings = 0;
        for (int64_t i = first + 1; i <= last; ++i) {
            if (left[i - 1] < 0.0f && left[i] >= 0.0f)
                ++crossings;
        }
        const double hertz = crossings / (static_cast<double>(last - first) / kRate);
        EXPECT_NEAR(hertz, 100.0, 15.0);

        // Onsets: 10 ms windows that sound after one that did not.
        const int64_t window = second / 100;
        int32_t onsets = 0;
        bool sounding = false;
        for (int64_t start = 0; start + window <= second; start += window) {
            float peak = 0.0f;
            for (int64_t i = start; i < start + window; ++i)
                peak = std::max(peak, std::fabs(left[i]));
            const bool now = peak > 0.01f;
            onsets += now && !sounding ? 1 : 0;
            sounding = now;
        }
        EXPECT_EQ(onsets, 1) << "played once, not retriggered";
    }
}

// A note takes up the changes handed over before it, and a load ends by applying every
// parameter under the audio lock: neither may allocate.
TEST(FreshInstance, TakingUpChangedParametersAllocatesNothing) {
    auto h = makeInstrument(Nubra::Edition::multiOutput);
    CJTV_Sampler& sampler = *h->instrument;
    for (int32_t row = 0; row < kPadParameterCount; ++row) {
        Nubra::ParameterProperty* property = sampler.getParameters().getPadParameter(0, row);
        property->setValue(StateTests::Parameters::distinctValue(*property, 0, row));
    }
    std::vector<MidiEventRecord> events;
    events.reserve(4);
    events.assign({InstrumentTest::raw(0x90, 60, 100)});
    CVoiceHandler& handler = samplerPad(sampler, 0).getVoiceHandler();
    long allocations = 0;
    {
        testing_support::CAllocationCounter counter;
        sampler.parseMidiEvents(events);
        h->render(512);
        handler.applyBoundParameters();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

} // namespace
