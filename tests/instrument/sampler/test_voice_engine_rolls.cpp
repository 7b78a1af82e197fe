// SPDX-License-Identifier: GPL-3.0-or-later
// Fast rolls through a whole instrument: 40 hits without note-offs on the default pad and on a
// pad with a short sample, at the full and at a lowered voice limit, single notes and chords.
// Every hit must be heard, however many came before it, and the roll allocates nothing.
#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "engine/voice/sampler_pad.h"
#include "instrument/sampler/jtv_sampler.h"

#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;

constexpr float kRate = 48000.0f;
constexpr int kHits = 40;
// 5 ms between hits: a fast roll, faster than the default pad's note ends.
constexpr int32_t kSpacing = 240;
// Pad 1 plays the default saw on channel 1; pad 2 gets the short sample and listens on channel 2.
// Both play on bus 1, so a roll plays on one pad at a time.
constexpr int32_t kSamplePad = 1;
constexpr int32_t kShortSampleFrames = 2400;

ISample* makeShortSample() {
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(kShortSampleFrames, false);
    for (int32_t i = 0; i < kShortSampleFrames; ++i)
        data[0][i] = data[1][i] = 0.5f * std::sin(0.06f * static_cast<float>(i));
    sample->setData(data);
    sample->setChannels(2);
    sample->setFrameCount(kShortSampleFrames);
    sample->setSampleRate(kRate);
    return sample;
}

CSamplerPad& pad(InstrumentHarness& h, int32_t index) {
    return *static_cast<IEditorDataInterface*>(h.instrument.get())->getPad(index);
}

struct Roll {
    const char* name;
    int voiceLimit;
    int chordNotes; // notes per hit, all at the hit's sample
    int32_t hostBlock;
};

const char* padName(int32_t index) {
    return index == 0 ? "default pad" : "short sample";
}

// One instrument with the short sample on pad 2 and the roll's voice limit on both pads.
struct RollInstrument {
    RollInstrument(const Roll& roll, int32_t padIndex)
        : padIndex(padIndex), block(roll.hostBlock),
          h(Nubra::Edition::multiOutput, kRate, roll.hostBlock, InstrumentHarness::Pads::voiceEngine) {
        ISample* sample = makeShortSample();
        pad(h, kSamplePad).setSample(0, sample);
        sample->release();
        for (int32_t p : {0, kSamplePad})
            pad(h, p).getVoiceHandler().setVoiceLimit(roll.voiceLimit);
        events.reserve(64);
    }

    // Plays the hits due in the next block on the pad, the hit `quiet` at velocity 1, then
    // renders the block.
    void playBlock(const Roll& roll, int quiet) {
        events.clear();
        while (next < kHits && static_cast<int64_t>(next) * kSpacing < clock + block) {
            const auto offset = static_cast<int32_t>(static_cast<int64_t>(next) * kSpacing - clock);
            const uint8_t velocity = next == quiet ? 1 : 100;
            for (int c = 0; c < roll.chordNotes; ++c)
                events.push_back(
                    raw(static_cast<uint8_t>(0x90 + padIndex), static_cast<uint8_t>(60 + 4 * c), velocity, offset));
            ++next;
        }
        h.instrument->parseMidiEvents(events);
        h.render(block);
        clock += block;
    }

    int32_t padIndex;
    int32_t block;
    InstrumentHarness h;
    std::vector<MidiEventRecord> events;
    int next = 0;
    int64_t clock = 0;
};

// What each hit `k` of `hits` adds to the output between its sample and the next hit's: the roll
// played at full velocity against the same roll with that one hit at velocity 1, so voices stolen
// by the hit fade alike in both and only the hit itself differs. One full-velocity roll serves
// every hit, each quiet roll playing in step with it until its hit's span is over.
std::vector<float> hitContributions(const Roll& roll, int32_t padIndex, const std::vector<int>& hits) {
    RollInstrument loud(roll, padIndex);
    std::vector<std::unique_ptr<RollInstrument>> quiet;
    int64_t end = 0;
    for (int k : hits) {
        quiet.push_back(std::make_unique<RollInstrument>(roll, padIndex));
        end = std::max(end, static_cast<int64_t>(k + 1) * kSpacing);
    }
    std::vector<float> most(hits.size(), 0.0f);
    while (loud.clock < end) {
        const int64_t start = loud.clock;
        loud.playBlock(roll, -1);
        for (size_t j = 0; j < hits.size(); ++j) {
            const int64_t from = static_cast<int64_t>(hits[j]) * kSpacing;
            if (start >= from + kSpacing)
                continue;
            quiet[j]->playBlock(roll, hits[j]);
            for (int32_t i = 0; i < loud.block; ++i) {
                const int64_t at = start + i;
                if (at >= from && at < from + kSpacing)
                    most[j] = std::max(most[j], std::fabs(loud.h.channels[0][static_cast<size_t>(i)] -
                                                          quiet[j]->h.channels[0][static_cast<size_t>(i)]));
            }
        }
    }
    return most;
}

const Roll kRolls[] = {
    {"single hits at the full limit", 16, 1, 480},
    {"single hits at the full limit, 17 to a host block", 16, 1, 17 * kSpacing},
    {"single hits at limit 4", 4, 1, 480},
    {"single hits at limit 1", 1, 1, 480},
    {"three-note chords at the full limit", 16, 3, 480},
    {"three-note chords at limit 2", 2, 3, 480},
};

// Each roll a test of its own, so that the rolls run side by side.
class VoiceEngineRollHits : public ::testing::TestWithParam<Roll> {};

TEST_P(VoiceEngineRollHits, EveryHitOfAFastRollIsHeard) {
    const Roll& roll = GetParam();
    // The first hit, those around the limit and the last, where a lost hit would show.
    const std::vector<int> hits = {0, roll.voiceLimit + 1, 20, kHits - 1};
    for (int32_t padIndex : {0, kSamplePad}) {
        const std::vector<float> heard = hitContributions(roll, padIndex, hits);
        for (size_t j = 0; j < hits.size(); ++j)
            EXPECT_GT(heard[j], 1e-3f) << roll.name << ", " << padName(padIndex) << ", hit " << hits[j];
    }
}

INSTANTIATE_TEST_SUITE_P(Rolls, VoiceEngineRollHits, ::testing::ValuesIn(kRolls));

TEST(VoiceEngineRolls, TheOldestVoicesAreStolenAndTheNewestSound) {
    for (const Roll& roll : kRolls) {
        RollInstrument r(roll, 0);
        std::vector<const CSampleVoice*> started; // the voice of every note, in the order played
        std::vector<MidiEventRecord> one(1);
        for (int hit = 0; hit < kHits; ++hit) {
            // One note per call, so that each note's voice can be read after it.
            for (int c = 0; c < roll.chordNotes; ++c) {
                one.assign({raw(0x90, static_cast<uint8_t>(60 + 4 * c), 100, 0)});
                r.h.instrument->parseMidiEvents(one);
                started.push_back(pad(r.h, 0).getVoiceHandler().getMostRecentVoice());
            }
            r.h.render(kSpacing);
            const CVoiceHandler& handler = pad(r.h, 0).getVoiceHandler();
            EXPECT_LE(handler.getActiveVoiceCount(), roll.voiceLimit + 1) << roll.name << ", hit " << hit;
            // Every voice that still sounds plays one of the newest notes the limit allows; the
            // notes of one hit start at one sample, so the limit's window reaches back to the
            // start of the oldest hit it covers.
            const size_t hitsKept = static_cast<size_t>((roll.voiceLimit + roll.chordNotes - 1) / roll.chordNotes);
            const size_t window = std::min(started.size(), hitsKept * static_cast<size_t>(roll.chordNotes));
            int sounding = 0;
            for (int i = 0; i < handler.getActiveVoiceCount(); ++i) {
                const CSampleVoice* voice = handler.getActiveVoice(i);
                if (handler.isVoiceStopping(voice))
                    continue;
                ++sounding;
                EXPECT_NE(std::find(started.end() - static_cast<std::ptrdiff_t>(window), started.end(), voice),
                          started.end())
                    << roll.name << ", hit " << hit << ": a voice of an older note sounds";
            }
            EXPECT_LE(sounding, roll.voiceLimit) << roll.name << ", hit " << hit;
            // This hit's notes sound, as many of them as the limit allows.
            int newest = 0;
            for (auto voice = started.end() - roll.chordNotes; voice != started.end(); ++voice)
                newest += (*voice)->isActive() && !handler.isVoiceStopping(*voice) ? 1 : 0;
            EXPECT_EQ(newest, std::min(roll.chordNotes, roll.voiceLimit)) << roll.name << ", hit " << hit;
        }
    }
}

TEST(VoiceEngineRolls, ARollAllocatesNothing) {
    for (const Roll& roll : kRolls) {
        RollInstrument r(roll, kSamplePad);
        r.playBlock(roll, -1); // the first block of a fresh instance may set things up
        long allocations = 0;
        {
            testing_support::CAllocationCounter counter;
            while (r.next < kHits)
                r.playBlock(roll, -1);
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0) << roll.name;
    }
}

} // namespace
