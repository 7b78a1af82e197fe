// SPDX-License-Identifier: GPL-3.0-or-later
// A drum kit played through the whole instrument as a wrapper plays it (slices of the slice size,
// hits and note-offs inside blocks): pads with one-shot envelopes, a low-pass with its envelope
// and the pad's LFO moving the cut-off through the matrix while most voices of each pool are
// idle. The output must be exactly what the engine rendered before its idle voices stopped
// taking every modulated value at once: the bits of every output sample are hashed and compared
// with the hash of that render.
#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "engine/modulation/mod_handler.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "instrument/sampler/jtv_sampler.h"

#include "tests/engine/voice/golden_render.h"
#include "tests/instrument/sampler/instrument_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 256;
constexpr int32_t kPads = 4;
constexpr int64_t kFrames = 2 * 48000;
constexpr int64_t kHitSpacing = 1200;
constexpr int64_t kReleaseAfter = 250;

// Half a second of held random values, different on every pad.
ISample* makeNoise(int32_t pad) {
    constexpr int32_t kSampleFrames = 24000;
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(kSampleFrames, false);
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(pad + 1);
    float held[2] = {};
    for (int32_t i = 0; i < kSampleFrames; ++i) {
        for (float& v : held) {
            if (i % 7 == 0) {
                seed = seed * 1664525u + 1013904223u;
                v = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
            }
        }
        data[0][i] = held[0];
        data[1][i] = held[1];
    }
    sample->setData(data);
    sample->setChannels(2);
    sample->setFrameCount(kSampleFrames);
    sample->setSampleRate(kRate);
    return sample;
}

CSamplerPad& pad(InstrumentHarness& h, int32_t index) {
    return *static_cast<IEditorDataInterface*>(h.instrument.get())->getPad(index);
}

struct Kit {
    Kit() : h(Nubra::Edition::multiOutput, kRate, kBlock, InstrumentHarness::Pads::voiceEngine) {
        struct Setting {
            int32_t row;
            float value;
        };
        // Stage times in the envelope's order: setting one moves the later ones.
        constexpr Setting kSettings[] = {
            {PadParam::kAmpEnvEnabled, 1.0f},    {PadParam::kVCOUseHold, 2.0f},
            {PadParam::kVCOSustainTime, 330.0f}, {PadParam::kVCOReleaseTime, 75.0f},
            {PadParam::kFilterType, 1.0f},       {PadParam::kFilterFreq, 0.7f},
            {PadParam::kFilterEnv, 30.0f},       {PadParam::kFilterEnvEnabled, 1.0f},
        };
        for (int32_t p = 0; p < kPads; ++p) {
            ISample* sample = makeNoise(p);
            pad(h, p).setSample(0, sample);
            sample->release();
            for (const Setting& s : kSettings)
                if (Nubra::ParameterProperty* property = h.instrument->getParameters().getPadParameter(p, s.row))
                    property->setValue(s.value);
            CModHandler* matrix = h.instrument->getModHandler(p);
            matrix->setSlotSource(0, matrix->getSourceIndexById("kLFO1"));
            matrix->setSlotTarget(0, matrix->getTargetIndexById("Filter Cutoff"));
            matrix->setSlotStrength(0, 0.25f);
            matrix->setSlotEnabled(0, true, nullptr);
            // A row that moves only when the mod wheel does: the voices that start after a
            // move never hear it from the matrix.
            matrix->setSlotSource(1, matrix->getSourceIndexById("kMidiCC1"));
            matrix->setSlotTarget(1, matrix->getTargetIndexById("Filter Resonance"));
            matrix->setSlotStrength(1, 0.8f);
            matrix->setSlotEnabled(1, true, nullptr);
            matrix->recompile();
        }
    }

    // The kit's hits for [start, start + kBlock): pad i % kPads on its channel, note 60; and
    // two mod wheel moves on every channel.
    std::vector<MidiEventRecord> eventsOf(int64_t start) const {
        std::vector<MidiEventRecord> events;
        for (const auto& [frame, value] : {std::pair<int64_t, uint8_t>{12100, 110}, {50000, 30}})
            if (frame >= start && frame < start + kBlock)
                for (uint8_t channel = 0; channel < kPads; ++channel)
                    events.push_back(raw(0xB0 | channel, 1, value, static_cast<int32_t>(frame - start)));
        for (int64_t i = 0; i * kHitSpacing < start + kBlock; ++i) {
            const int64_t on = i * kHitSpacing, off = on + kReleaseAfter;
            const auto channel = static_cast<uint8_t>(i % kPads);
            if (on >= start)
                events.push_back(raw(0x90 | channel, 60, static_cast<uint8_t>(20 + (37 * i) % 108),
                                     static_cast<int32_t>(on - start)));
            if (off >= start && off < start + kBlock)
                events.push_back(raw(0x80 | channel, 60, 0, static_cast<int32_t>(off - start)));
        }
        std::stable_sort(events.begin(), events.end(), [](const MidiEventRecord& a, const MidiEventRecord& b) {
            return a.sampleOffset < b.sampleOffset;
        });
        return events;
    }

    InstrumentHarness h;
};

TEST(DrumKitRender, PlaysTheKitBitForBitAsBefore) {
    Kit kit;
    uint64_t hash = VoiceGolden::kHashOfNothing;
    double energy = 0.0;
    for (int64_t start = 0; start < kFrames; start += kBlock) {
        kit.h.play(kit.eventsOf(start));
        kit.h.render(kBlock);
        for (int32_t c = 0; c < 2 * kPads; ++c) {
            const std::vector<float>& channel = kit.h.channels[static_cast<size_t>(c)];
            hash = VoiceGolden::hashOfBits(channel.data(), static_cast<int32_t>(channel.size()), hash);
            for (float v : channel)
                energy += static_cast<double>(v) * v;
        }
    }
    EXPECT_GT(energy, 1.0) << "the kit did not sound";
    EXPECT_EQ(hash, 0x010DAC286492100Full) << std::hex << "0x" << hash;
}

} // namespace
