// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's demo: the synthesised kit on its pads and the beat rendered through the
// voice engine, checked in the audio itself.
#include "instrument/offline/demo_kit.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/offline_renderer.h"

#include "content/samples/sample.h"
#include "engine/parameters/pad_parameter_table.h"
#include "tests/instrument/offline/spectrum_probe.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using namespace OfflineTest;

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;

struct Hit {
    int64_t frame;
    uint8_t velocity;
};

// The low four bits of the status are the channel, which equals the pad number: 0x92 is a note-on
// for pad 2. A note-on with velocity 0 is left out because MIDI treats it as a note-off.
std::vector<Hit> hitsOfPad(const MidiFileContent& content, int32_t pad) {
    std::vector<Hit> hits;
    for (const TimedMidiEvent& e : content.events) {
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0 && (e.status & 0x0F) == pad) {
            hits.push_back({e.frame, e.data2});
        }
    }
    return hits;
}

// The demo on the voice engine's pads; with ownBuses each kit pad plays on the bus of its
// number, so every pad's part can be read on its own.
struct DemoRender {
    // A negative filterEnvelope keeps the amount the kit has set. Zero cannot serve as that
    // default because it is a real setting, the one that switches the sweep off. All pad settings
    // are made before the render, since the audio is produced once, here in the constructor.
    explicit DemoRender(bool ownBuses, float filterEnvelope = -1.0f)
        : h(Nubra::Edition::multiOutput, kRate, kBlock, InstrumentHarness::Pads::voiceEngine) {
        std::string error;
        EXPECT_TRUE(loadDemoKit(*h.instrument, error)) << error;
        if (ownBuses) {
            for (const DemoKitPad& each : kDemoKit) {
                h.instrument->setPadOutput(each.pad, each.pad);
            }
        }
        if (filterEnvelope >= 0.0f) {
            const int32_t filtered = demoKitPad(kDemoFilteredDrum);
            h.instrument->getParameters().getPadParameter(filtered, PadParam::kFilterEnv)->setValue(filterEnvelope);
        }
        // The pattern is built for the pads this instrument has and is kept, so tests can compare
        // the audio with the very events that produced it.
        pattern = makeDemoPattern(kRate, h.instrument->getPadCount());
        COfflineRenderer renderer(*h.instrument, kBlock);
        renderer.settle();
        audio = renderer.render(pattern, static_cast<int64_t>(kRate));
    }

    const float* bus(int32_t index) const { return audio.left(index); }

    InstrumentHarness h;
    MidiFileContent pattern;
    RenderedAudio audio;
};

TEST(DemoKit, PutsEachSynthesisedSoundOnItsPadThroughTheSampleStore) {
    InstrumentHarness h(Nubra::Edition::multiOutput, kRate, kBlock, InstrumentHarness::Pads::voiceEngine);
    std::string error;
    ASSERT_TRUE(loadDemoKit(*h.instrument, error)) << error;
    for (const DemoKitPad& each : kDemoKit) {
        ISample* sample = h.instrument->getPadSample(each.pad, 0);
        ASSERT_NE(sample, nullptr) << each.pad;
        EXPECT_EQ(sample->getPath(), drumRecipe(each.drum).name);
        // The drum is synthesised again for comparison, so this relies on the same drum and rate
        // giving the same length every time.
        EXPECT_EQ(sample->getFrameCount(), static_cast<int32_t>(synthesiseDrum(each.drum, kRate).size()));
        EXPECT_EQ(sample->getSampleRate(), kRate);
        EXPECT_EQ(h.instrument->getParameters().getPadParameter(each.pad, PadParam::kAmpEnvEnabled)->getValue(), 0.0f);
    }
    const int32_t filtered = demoKitPad(kDemoFilteredDrum);
    EXPECT_EQ(h.instrument->getParameters().getPadParameter(filtered, PadParam::kFilterType)->getValue(), 1.0f);
    // The sweep checked in the last test depends on this amount being above zero.
    EXPECT_GT(h.instrument->getParameters().getPadParameter(filtered, PadParam::kFilterEnv)->getValue(), 0.0f);
    EXPECT_EQ(h.instrument->getPadSample(15, 0), nullptr) << "pads outside the kit stay empty";
}

TEST(DemoKit, TheSingleOutputEditionGetsTheKickAndPlaysOnlyItsPart) {
    InstrumentHarness h(Nubra::Edition::singleOutput, kRate, kBlock, InstrumentHarness::Pads::voiceEngine);
    std::string error;
    ASSERT_TRUE(loadDemoKit(*h.instrument, error)) << error;
    ASSERT_NE(h.instrument->getPadSample(0, 0), nullptr);
    EXPECT_EQ(h.instrument->getPadSample(0, 0)->getPath(), drumRecipe(DemoDrum::kKick).name);
    const MidiFileContent pattern = makeDemoPattern(kRate, 1);
    // Without this, an empty pattern would pass the loop below without checking anything.
    ASSERT_FALSE(pattern.events.empty());
    for (const TimedMidiEvent& e : pattern.events) {
        EXPECT_EQ(e.status & 0x0F, 0);
    }
}

TEST(DemoPattern, IsATwoBarBeatOnEveryKitPadWithAccentsAndEveryNoteEnded) {
    const MidiFileContent demo = makeDemoPattern(kRate, 16);
    // Two bars are 8 beats of half a second, so 4 seconds or 192000 frames.
    EXPECT_EQ(demo.lengthFrames, static_cast<int64_t>(4 * kRate)) << "two bars at 120 BPM";
    int64_t previous = 0;
    int32_t held = 0;
    for (const TimedMidiEvent& e : demo.events) {
        ASSERT_GE(e.frame, previous);
        previous = e.frame;
        // Note-ons add one and everything else takes one away, so the sum returns to 0 only if
        // each start has its end. A note-on with velocity 0 would count as a start here, so the
        // pattern has to end its notes with real note-offs.
        held += (e.status & 0xF0) == 0x90 ? 1 : -1;
        EXPECT_EQ(e.data1, kDemoNote);
    }
    EXPECT_EQ(held, 0);
    EXPECT_LT(previous, demo.lengthFrames);
    for (const DemoKitPad& each : kDemoKit) {
        const std::vector<Hit> hits = hitsOfPad(demo, each.pad);
        EXPECT_FALSE(hits.empty()) << each.pad;
        for (const Hit& hit : hits) {
            // A sixteenth at 120 BPM lasts 0.125 s, which is 6000 frames at 48 kHz.
            EXPECT_EQ(hit.frame % 6000, 0) << "on a sixteenth";
        }
    }
    const std::vector<Hit> kick = hitsOfPad(demo, demoKitPad(DemoDrum::kKick));
    ASSERT_FALSE(kick.empty());
    EXPECT_EQ(kick[0].frame, 0) << "the beat starts on the kick";
    // Counts the different velocities a drum is played at by adding one the first time each is
    // seen: hits at 100, 60 and 100 give 2.
    auto levels = [&](DemoDrum drum) {
        int32_t distinct = 0;
        uint8_t seen[128] = {};
        for (const Hit& hit : hitsOfPad(demo, demoKitPad(drum))) {
            distinct += seen[hit.velocity]++ == 0 ? 1 : 0;
        }
        return distinct;
    };
    EXPECT_GE(levels(DemoDrum::kClosedHat), 2) << "accented hats";
    EXPECT_GE(levels(DemoDrum::kSnare), 2) << "ghost notes";
}

TEST(DemoBeat, EveryPadSoundsWhereThePatternPlacesItAtItsVelocitysLevel) {
    // Each pad needs its own bus here, or the other drums would hide both its level and any stray
    // sound.
    const DemoRender demo(true);
    ASSERT_TRUE(demo.audio.finite);
    const auto onsetWindow = static_cast<int64_t>(0.002 * kRate);
    const auto levelWindow = static_cast<int64_t>(0.03 * kRate);
    for (const DemoKitPad& each : kDemoKit) {
        SCOPED_TRACE(drumRecipe(each.drum).name);
        const float* bus = demo.bus(each.pad);
        const auto length = static_cast<int64_t>(synthesiseDrum(each.drum, kRate).size());
        const std::vector<Hit> hits = hitsOfPad(demo.pattern, each.pad);
        // Marks each frame that some hit may fill, from its start for the length of the drum or to
        // the end of the render. Overlapping hits simply mark the same frames again, and what
        // stays unmarked must be quiet.
        std::vector<bool> expected(static_cast<size_t>(demo.audio.frames), false);
        double levelPerVelocity = 0.0;
        for (const Hit& hit : hits) {
            SCOPED_TRACE(hit.frame);
            for (int64_t i = hit.frame; i < std::min(hit.frame + length, demo.audio.frames); ++i) {
                expected[static_cast<size_t>(i)] = true;
            }
            const float level = test_signals::peak({bus + hit.frame, static_cast<size_t>(levelWindow)});
            ASSERT_GT(level, 0.01f);
            // The hit starts at its frame: quiet just before, near its level within 2 ms.
            const int64_t before = std::max<int64_t>(0, hit.frame - onsetWindow);
            // For a hit on frame 0 the span before it is empty, so there is nothing to be loud.
            // For later hits the previous one must have faded below a tenth of the new level.
            EXPECT_LT(test_signals::peak({bus + before, static_cast<size_t>(hit.frame - before)}), 0.1f * level);
            EXPECT_GT(test_signals::peak({bus + hit.frame, static_cast<size_t>(onsetWindow)}), 0.3f * level);
            // Level is expected to grow in proportion to velocity. If velocity 100 peaks at 0.5,
            // the ratio is 0.005, and a hit at velocity 50 must peak near 0.25, within 8 percent.
            const double perVelocity = level / hit.velocity;
            // The first hit becomes the reference. Zero can mean "not set yet" because the
            // assertion above guarantees a level over 0.01.
            if (levelPerVelocity == 0.0) {
                levelPerVelocity = perVelocity;
            }
            EXPECT_NEAR(perVelocity / levelPerVelocity, 1.0, 0.08) << "velocity " << int(hit.velocity);
        }
        float stray = 0.0f;
        for (int64_t i = 0; i < demo.audio.frames; ++i) {
            if (!expected[static_cast<size_t>(i)]) {
                stray = std::max(stray, std::fabs(bus[i]));
            }
        }
        EXPECT_LT(stray, 1e-3f) << "nothing sounds outside the pattern's hits";
    }
}

TEST(DemoBeat, TheMixOnTheFirstBusStaysWithinFullScaleAndEndsInSilence) {
    // The pads keep the outputs the kit gives them, so this hears the real mix; the loop below
    // proves that nothing leaks to another bus.
    const DemoRender demo(false);
    EXPECT_TRUE(demo.audio.finite);
    EXPECT_GT(demo.audio.peak[0], 0.5f);
    EXPECT_LE(demo.audio.peak[0], 1.0f);
    for (int32_t bus = 1; bus < RenderedAudio::kBuses; ++bus) {
        EXPECT_FALSE(demo.audio.sounds(bus)) << bus;
    }
    // The last 0.2 s, 9600 frames, must have died away.
    const auto tail = static_cast<size_t>(0.2 * kRate);
    EXPECT_LT(test_signals::peak({demo.bus(0) + demo.audio.frames - static_cast<int64_t>(tail), tail}), 1e-3f);
}

TEST(DemoBeat, TheFilteredPadsEnvelopeClosesItsFilterOverItsNote) {
    const int32_t filtered = demoKitPad(kDemoFilteredDrum);
    const std::vector<Hit> hits = hitsOfPad(makeDemoPattern(kRate, 16), filtered);
    ASSERT_FALSE(hits.empty());
    // The last hit is used so that no later hit of this pad falls into the measured windows. It is
    // taken from a 16-pad pattern but applied to the rendered audio, so both patterns must place
    // this pad's last hit alike.
    const int64_t start = hits.back().frame;
    const auto early = static_cast<size_t>(0.005 * kRate);
    const auto middle = static_cast<size_t>(0.08 * kRate);
    const auto late = static_cast<size_t>(0.2 * kRate);
    const auto window = static_cast<size_t>(0.03 * kRate);
    constexpr float kSplitHz = 1500.0f;
    // Gives the share of a 30 ms window's energy that lies above 1500 Hz. Being a ratio, it does
    // not drop just because the drum decays, so early and late windows can be compared. It reads
    // through a bare pointer, so the signal must reach 11040 frames past its start for the late
    // window.
    auto highShare = [&](const float* x, size_t at) { return bandShare(x + at, window, false, kSplitHz, kRate); };

    const DemoRender swept(true);
    const float* bus = swept.bus(filtered) + start;
    const double sweptEarly = highShare(bus, early);
    const double sweptMiddle = highShare(bus, middle);
    const double sweptLate = highShare(bus, late);
    // The unfiltered drum is the control: it shows that the loss of brightness comes from the
    // filter and not from the sound's own decay.
    const std::vector<float> dry = synthesiseDrum(kDemoFilteredDrum, kRate);
    const double dryEarly = highShare(dry.data(), early);
    const double dryLate = highShare(dry.data(), late);
    // The second control keeps the filter but sets its envelope amount to 0.
    const DemoRender flat(true, 0.0f);
    const double flatEarly = highShare(flat.bus(filtered) + start, early);

    // If the late share is 0.1, the early one must exceed 0.4. The dry sound has to stay under a
    // factor of 2, which keeps the two cases clearly apart.
    EXPECT_GT(sweptEarly, 4.0 * sweptLate) << "bright at the hit, dull later";
    EXPECT_GT(sweptEarly, sweptMiddle);
    EXPECT_GT(sweptMiddle, sweptLate) << "closing all the way through";
    EXPECT_LT(dryEarly, 2.0 * dryLate) << "the sound itself barely changes";
    EXPECT_GT(sweptEarly, 3.0 * flatEarly) << "without the envelope the filter stays closed";
}

} // namespace
