// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_source_envelope.h"
#include "engine/modulation/pad_source_events.h"
#include "engine/modulation/pad_source_lfo.h"
#include "engine/modulation/pad_source_parameters.h"
#include "engine/modulation/pad_source_trance_gate.h"

#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// --- LFO -----------------------------------------------------------------------------------

TEST(PadSourceLFO, OffsetMapsEveryShapeIntoItsRange) {
    struct Case {
        float offset;
        float low, high;
    };
    // A positive offset raises the lower end and a negative one lowers the upper end, while the
    // other end stays. An offset of 0.5 gives -0.5 to 1.
    const Case cases[] = {{0.0f, -1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {-1.0f, -1.0f, 0.0f}, {0.5f, -0.5f, 1.0f}};
    for (const auto& c : cases) {
        for (int shape = 0; shape <= 6; ++shape) {
            CModSourceLFO lfo("kLFO1", "LFO% 1 ", 0);
            lfo.setSampleRate(1000.0f);
            lfo.setFreeRate(7.0f);
            lfo.setShape(static_cast<float>(shape));
            lfo.setOffset(c.offset);
            // Both start outside the range on the wrong side, so the first sample replaces them.
            float low = 10.0f, high = -10.0f;
            // 2000 samples at 1000 per second and 7 Hz are 14 cycles, enough to meet the extremes
            // of a repeating shape.
            for (int i = 0; i < 2000; ++i) {
                const float v = lfo.advance(1);
                low = std::min(low, v);
                high = std::max(high, v);
            }
            EXPECT_GE(low, c.low - 1e-5f) << "offset " << c.offset << " shape " << shape;
            EXPECT_LE(high, c.high + 1e-5f) << "offset " << c.offset << " shape " << shape;
        }
    }
}

TEST(PadSourceLFO, OffsetZeroPassesTheOscillatorUnchanged) {
    // The reference is a bare oscillator with the same settings. The source's sample rate is left
    // alone, so the match also fixes its default at 44100.
    CModulationOscillator reference;
    reference.setSampleRate(44100.0);
    reference.setWaveform(1);
    reference.setRate(5.0);
    CModSourceLFO lfo("kLFO2", "LFO%% 2 ", 0);
    lfo.setShape(1.9f); // truncated to the triangle
    lfo.setFreeRate(5.0f);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(lfo.advance(1), static_cast<float>(reference.tick()));
    // Advancing by zero samples must return the current value and not move the phase.
    EXPECT_EQ(lfo.advance(0), lfo.getValue());
    lfo.reset();
    EXPECT_EQ(lfo.getValue(), 0.0f);
}

TEST(PadSourceLFO, RetriggerLandsOnItsSampleAcrossCalls) {
    // Computes ten samples one by one and restarts right before the sample with the given index.
    // An index of -1 is never reached and gives the undisturbed run.
    auto reference = [](int restartAt) {
        CModulationOscillator osc;
        osc.setSampleRate(44100.0);
        osc.setWaveform(0);
        osc.setRate(300.0);
        std::vector<float> out;
        for (int i = 0; i < 10; ++i) {
            if (i == restartAt)
                osc.restart();
            out.push_back(static_cast<float>(osc.tick()));
        }
        return out;
    };
    const std::vector<float> restarted = reference(5);
    // Makes sure that the restart is visible at index 6. If both runs agreed there, the checks
    // below would pass without a working retrigger.
    ASSERT_NE(restarted[6], reference(-1)[6]);

    CModSourceLFO lfo("kLFO1", "LFO% 1 ", 0);
    lfo.setFreeRate(300.0f);
    // The delay counts samples from now and carries over from one call to the next. The first call
    // covers indices 0 to 2, so two samples of the delay remain. The second covers 3 to 6,
    // restarts at 5 and returns index 6.
    lfo.scheduleRetrigger(5);
    EXPECT_EQ(lfo.advance(3), restarted[2]);
    EXPECT_EQ(lfo.advance(4), restarted[6]);

    CModSourceLFO cancelled("kLFO1", "LFO% 1 ", 0);
    cancelled.setFreeRate(300.0f);
    cancelled.scheduleRetrigger(5);
    // A negative delay withdraws the pending retrigger, so seven samples end where the undisturbed
    // run does.
    cancelled.scheduleRetrigger(-1);
    EXPECT_EQ(cancelled.advance(7), reference(-1)[6]);
}

// Only a block's last value is read, so a block may skip computing the ones before it; it must
// end where as many single samples end, across restarts, phase jumps and every shape: exactly,
// or for the sines, which turn by a block's angles at once, within rounding.
TEST(PadSourceLFO, BlocksEndWhereSingleSamplesEnd) {
    // The lengths mix single samples, odd sizes and long blocks, and 40 blocks go through the list
    // five times.
    constexpr int kBlocks[] = {1, 256, 7, 48, 2, 300, 64, 13};
    for (int shape = 0; shape <= 7; ++shape) {
        SCOPED_TRACE(shape);
        // These shapes are allowed a small rounding difference. For the others the tolerance is 0,
        // so the results must be identical.
        const bool sine = shape == CModulationOscillator::kSine || shape == CModulationOscillator::kDoubleSine ||
                          shape == CModulationOscillator::kFoldedSine;
        const float tolerance = sine ? 1e-6f : 0.0f;
        CModSourceLFO single("kLFO1", "LFO% 1 ", 0), block("kLFO1", "LFO%% 1 ", 0);
        for (CModSourceLFO* lfo : {&single, &block}) {
            lfo->setSampleRate(48000.0f);
            lfo->setFreeRate(3.7f);
            lfo->setShape(static_cast<float>(shape));
            lfo->setOffset(0.3f);
        }
        int sample = 0;
        for (int b = 0; b < 40; ++b) {
            const int n = kBlocks[b % std::size(kBlocks)];
            // True for blocks 4, 13, 22 and 31, with lengths 2, 300, 64 and 13. Each restart falls
            // after the first sample of its block, so the block version has to split its work
            // there.
            if (b % 9 == 4) {
                single.scheduleRetrigger(n / 2); // a restart inside the block
                block.scheduleRetrigger(n / 2);
            }
            // Block 17 has no restart, so the phase jump is tested by itself. Both sources must
            // receive it before either one advances.
            if (b == 17) {
                single.setPhase(0.4f);
                block.setPhase(0.4f);
            }
            float last = 0.0f;
            // The single source uses up the pending delay over many calls, the block source within
            // one.
            for (int i = 0; i < n; ++i)
                last = single.advance(1);
            ASSERT_NEAR(block.advance(n), last, tolerance) << "block " << b << " at sample " << sample;
            sample += n;
        }
    }
}

TEST(PadSourceLFO, SyncRatesFollowTheTempo) {
    struct Case {
        unsigned index;
        double hz;
    };
    // At 120 beats per minute a quarter note takes half a second, hence 2 Hz for index 8, and its
    // triplet at index 16 runs at 3 Hz. Index 0 and the index past the end, 26, give 1 Hz.
    const Case cases[] = {{8, 2.0},      {16, 3.0},  {23, 4.0 / 3.0},           {0, 1.0},       {26, 1.0},
                          {1, 2.0 / 64}, {11, 16.0}, {12, 0.125 / (2.0 / 3.0)}, {25, 8.0 / 1.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(lfoSyncRate(c.index, 120.0), c.hz, 1e-6) << c.index;
    // The divisor is two thirds as a float holds it, so the rate is slightly below 3. Computing
    // with a more exact two thirds would change the result and fail here.
    EXPECT_EQ(lfoSyncRate(16, 120.0), 2.0 / 0.6666666865348816);
    // The lookup ignores case, "1/4t" finding the entry named "1/4T", and gives -1 for a name that
    // is not in the table.
    EXPECT_EQ(findLFOSyncRateIndex("1/4t"), 16);
    EXPECT_EQ(findLFOSyncRateIndex("7/1"), -1);
    EXPECT_STREQ(getLFOSyncRateName(26), "index error");
    EXPECT_STREQ(getLFOSyncRateName(0), "");
    EXPECT_STREQ(getLFOSyncRateName(16), "1/4T");
}

TEST(PadSourceLFO, SyncSwitchesBetweenStoredRates) {
    CModSourceLFO lfo("kLFO1", "LFO% 1 ", 1);
    EXPECT_EQ(lfo.getChannel(), 1);
    // Switching sync on uses the stored index, which is 3 until another is set. Switching it off
    // sets the division to 0 and brings the free rate back, 1 Hz by default.
    lfo.setSync(true);
    EXPECT_EQ(lfo.getOscillator().getSyncDivision(), 3u);
    lfo.setSyncRateIndex(9);
    EXPECT_EQ(lfo.getOscillator().getSyncDivision(), 9u);
    lfo.setSync(false);
    EXPECT_EQ(lfo.getOscillator().getSyncDivision(), 0u);
    EXPECT_EQ(lfo.getOscillator().getRate(), 1.0);
}

// --- Event sources -------------------------------------------------------------------------

TEST(PadSourceEvents, ControllersGlideOncePerBlock) {
    CModSourceMidiCC cc(1);
    EXPECT_STREQ(cc.getId(), "kMidiCC1");
    EXPECT_STREQ(cc.getName(), "1 ModWheel");
    cc.setTargetValue(1.0f);
    // Each call covers a tenth of the remaining distance, however many samples it spans: 0.1
    // first, then 0.1 + 0.9 * 0.1 = 0.19. The glide therefore depends on the number of blocks.
    EXPECT_NEAR(cc.advance(512), 0.1f, 1e-6f);
    EXPECT_NEAR(cc.advance(1), 0.19f, 1e-6f);
    // Reset ends the glide by jumping to the target, not to zero.
    cc.reset();
    EXPECT_EQ(cc.getValue(), 1.0f);

    CModSourceMidiCC bend(CModSourceMidiCC::kPitchBendNumber);
    EXPECT_STREQ(bend.getId(), "kPitchBend");
    EXPECT_STREQ(bend.getName(), "Pitch Bend");
    // Numbers that are too high are held at 127, which has its own id, distinct from that of the
    // pitch bend number.
    CModSourceMidiCC high(300);
    EXPECT_STREQ(high.getId(), "kMidiCC127");
    CModSourceMidiCC sound(79);
    EXPECT_STREQ(sound.getName(), "79 Sound Ctrl. 10");
}

TEST(PadSourceEvents, KeyTrackSpansNotes36To132) {
    // The value is (note - 36) / 96, held between 0 and 1: note 60 gives 24 / 96 = 0.25, while
    // notes 10 and 140 land on the ends.
    const std::pair<int, float> cases[] = {{36, 0.0f}, {84, 0.5f}, {132, 1.0f}, {140, 1.0f}, {10, 0.0f}, {60, 0.25f}};
    CModSourceKeyTrack key;
    for (const auto& [note, value] : cases) {
        key.setNote(note);
        EXPECT_FLOAT_EQ(key.advance(1), value) << note;
    }
}

TEST(PadSourceEvents, OneShotsAndCounters) {
    CModIncremtalX four(4);
    EXPECT_STREQ(four.getId(), "MMX_SOURCE_INC_4");
    EXPECT_STREQ(four.getName(), "Incremtal 4");
    std::vector<float> seen;
    // The value is the step count modulo 4, divided by 4, so the fourth step returns to 0 and 1 is
    // never reached.
    for (int i = 0; i < 5; ++i) {
        four.step();
        seen.push_back(four.advance(1));
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f, 0.25f}));
    // The count stands at one after five steps. A step after the reset gives 0.25 again, where
    // without the reset it would give 0.5.
    four.reset();
    four.step();
    EXPECT_EQ(four.getValue(), 0.25f);

    // Starts at 1 and changes sign with each flip. Advancing reports the value and does not flip
    // it.
    CAlternatingOneShot alternating;
    EXPECT_EQ(alternating.getValue(), 1.0f);
    alternating.flip();
    EXPECT_EQ(alternating.advance(1), -1.0f);
    alternating.flip();
    EXPECT_EQ(alternating.getValue(), 1.0f);

    CModRandomGenerator generator(99);
    CRandomValueOneShot random;
    // The upper bound lies just under 1, because 2048 possible draws are spread from -1 in steps
    // of 1/1024.
    for (int i = 0; i < 5000; ++i) {
        random.trigger(generator);
        ASSERT_GE(random.getValue(), -1.0f);
        ASSERT_LE(random.getValue(), 1023.0f / 1024.0f);
    }
    // Draws wrap at 2048: 2047 gives 2047 / 1024 - 1 = 1023 / 1024, the highest value, and 2048
    // acts like 0 and gives -1.
    random.setDraw(2047);
    EXPECT_EQ(random.getValue(), 1023.0f / 1024.0f);
    random.setDraw(2048);
    EXPECT_EQ(random.getValue(), -1.0f);

    // Velocity takes its value at once and does not glide, and its reset goes to 0, unlike a
    // controller's reset.
    CModSourceMidiVelocity velocity;
    velocity.setValue(0.7f);
    EXPECT_EQ(velocity.advance(1), 0.7f);
    velocity.reset();
    EXPECT_EQ(velocity.getValue(), 0.0f);
}

// --- Parameter sources ---------------------------------------------------------------------

TEST(PadSourceParameters, FollowTheirParameter) {
    Nubra::ParameterProperty automation;
    automation.setId("Aut 7");
    automation.setName("Aut 7");
    automation.setMin(0.0f);
    automation.setMax(1.0f);
    automation.setValue(0.4f);
    CModSourcePP plain(&automation);
    EXPECT_STREQ(plain.getId(), "PP_SOURCE_Aut 7");
    EXPECT_EQ(plain.advance(64), 0.4f);
    // The name is read from the parameter when asked for, so a later rename shows through. The id
    // is built from the parameter's id.
    automation.setName("Cutoff");
    EXPECT_STREQ(plain.getName(), "Cutoff");
    // Reached through the interface, as code that handles parameter sources without knowing their
    // concrete class would do.
    EXPECT_EQ(static_cast<IModParameterSource&>(plain).getSourceParameter(), &automation);

    Nubra::ParameterProperty modifier;
    modifier.setId("kPad3GuiMod1");
    modifier.setMin(0.0f);
    modifier.setMax(1.0f);
    modifier.setValue(1.0f);
    // The smoothed source starts at 0 even though its parameter is already at 1, and glides like a
    // controller, a tenth of the remaining distance per call. Reset takes the parameter's value
    // directly.
    CModSourceSmoothPP smooth(&modifier);
    EXPECT_STREQ(smooth.getId(), "SMOOTH_PP_SOURCE_kPad3GuiMod1");
    EXPECT_NEAR(smooth.advance(1), 0.1f, 1e-6f);
    EXPECT_NEAR(smooth.advance(100), 0.19f, 1e-6f);
    smooth.reset();
    EXPECT_EQ(smooth.getValue(), 1.0f);
}

// --- Envelope sources ----------------------------------------------------------------------

class FakeEnvelope : public IEnvelope {
public:
    float getStartValue() const override { return start; }
    float getValue() const override { return level; }
    float advance(int n) override {
        advanced += n > 0 ? n : 0;
        return level;
    }
    float start = 0.0f;
    float level = 0.0f;
    int advanced = 0;
};

// A voice as far as the envelope sources see it: a counted object holding an envelope.
class FakeVoice : public CReference {
public:
    explicit FakeVoice(int* deletions) : deletions(deletions) {}
    ~FakeVoice() override { ++*deletions; }
    FakeEnvelope envelope;
    int* deletions;
};

TEST(PadSourceEnvelope, ShapesTheEnvelopeLevel) {
    struct Case {
        float level, offset, scale;
        int mode;
        float amount;
        float expected;
    };
    // Offset and scale come first, then the shaping. Invert blend mixes the level with its
    // inverse: 0.8 at an amount of 0.5 gives 0.8 * 0.5 + 0.2 * 0.5 = 0.5, and at 1 it gives 0.2.
    // With mode none the amount has no effect.
    const Case cases[] = {
        {0.8f, 0.0f, 1.0f, CModSourceEnvelope::kModeNone, 0.3f, 0.8f},
        {0.8f, 0.0f, 1.0f, CModSourceEnvelope::kModeMultiply, 0.5f, 0.4f},
        {0.8f, 0.0f, 1.0f, CModSourceEnvelope::kModeInvertBlend, 0.0f, 0.8f},
        {0.8f, 0.0f, 1.0f, CModSourceEnvelope::kModeInvertBlend, 1.0f, 0.2f},
        {0.8f, 0.0f, 1.0f, CModSourceEnvelope::kModeInvertBlend, 0.5f, 0.5f},
        {0.0f, -0.5f, 2.0f, CModSourceEnvelope::kModeNone, 0.0f, -1.0f}, // the pitch envelope's span
        {1.0f, -0.5f, 2.0f, CModSourceEnvelope::kModeNone, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        FakeEnvelope envelope;
        envelope.level = c.level;
        CModSourceEnvelope source("kAMPEnv", "Amp. Envelope");
        source.setEnvelope(&envelope);
        source.setOffset(c.offset);
        source.setScale(c.scale);
        source.setShaping(c.mode, c.amount);
        EXPECT_FLOAT_EQ(source.advance(32), c.expected) << c.mode << " " << c.amount;
        EXPECT_EQ(envelope.advanced, 0); // a voice's envelope is advanced by its voice
    }
    // A source without an envelope yields 0 and can still be advanced and reset.
    CModSourceEnvelope empty("kFLTEnv", "Filter Envelope");
    EXPECT_EQ(empty.advance(10), 0.0f);
    empty.reset();
    EXPECT_EQ(empty.getValue(), 0.0f);
}

TEST(PadSourceEnvelope, ModulationEnvelopeAdvancesItselfAndResetsToItsStart) {
    FakeEnvelope envelope;
    envelope.start = 0.25f;
    envelope.level = 0.6f;
    // The last argument makes the source advance the envelope itself. Without it, that is left to
    // the envelope's owner.
    CModSourceEnvelope source("kModEnv", "Mod. Envelope", true);
    source.setEnvelope(&envelope);
    source.setShaping(CModSourceEnvelope::kModeInvertBlend, 1.0f);
    source.advance(64);
    EXPECT_EQ(envelope.advanced, 64);
    // Reset takes the envelope's start level as it is. With the full inversion set above, a shaped
    // value would be 0.75.
    source.reset();
    EXPECT_EQ(source.getValue(), 0.25f); // unshaped
}

TEST(PadSourceEnvelope, KeepsTheVoiceItReadsAlive) {
    int deletions = 0;
    // Created with one reference, held by the test until release. There must be no delete, since
    // the last release destroys the object.
    auto* voice = new FakeVoice(&deletions);
    voice->envelope.level = 0.5f;
    {
        CModSourceEnvelope source("kAMPEnv", "Amp. Envelope");
        // Passing the voice along with its envelope makes the source hold a reference to it,
        // because the envelope is a part of the voice and ends with it.
        source.setEnvelope(&voice->envelope, voice);
        voice->release(); // the voice handler lets the voice go
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(source.advance(16), 0.5f); // still a live object

        auto* next = new FakeVoice(&deletions);
        // Setting another envelope takes a reference to the new voice and drops the one on the old
        // voice, which was the last.
        source.setEnvelope(&next->envelope, next);
        EXPECT_EQ(deletions, 1); // the old voice goes once nothing reads it
        next->release();
        EXPECT_EQ(deletions, 1);
    }
    // Leaving the scope destroyed the source, which released the second voice as well.
    EXPECT_EQ(deletions, 2);
}

// --- Trance-gate sources -------------------------------------------------------------------

class TranceGateSources : public ::testing::Test {
public:
    TranceGateSources() {
        gate.setSampleRate(2048.0f);
        gate.setTempo(60.0f);
        // At 60 beats per minute a beat is 2048 samples, so a step here is a quarter of a beat.
        gate.setSpeed(3); // 512 samples per step
        gate.setContour(1.0f);
        gate.setMode(CTranceGate::kModeStereo);
    }
    // The order matters: pattern edits are applied first, then the position is set ten samples
    // into the step, away from its edge, and one processed sample makes the gate count as sounding
    // on that step.
    void playAt(int step) {
        gate.applyPattern();
        gate.syncToPosition(step * 512.0 + 10.0);
        float l = 1.0f, r = 1.0f;
        gate.process(&l, &r, 1);
    }
    // Gives access to the editable pattern. A change takes effect once applyPattern has run, which
    // playAt does itself.
    TranceGateStep& step(int lane, int i) {
        return gate.editPattern().lanes[static_cast<size_t>(lane)][static_cast<size_t>(i)];
    }

    CTranceGate gate;
};

TEST_F(TranceGateSources, OutputAveragesTheSoundingChannels) {
    struct Case {
        float left, right, expected;
    };
    // Two sounding channels are averaged, (0.8 + 0.4) / 2 = 0.6, but a silent channel is left out
    // and does not halve the other: 0.8 and 0 give 0.8.
    const Case cases[] = {{0.8f, 0.4f, 0.6f}, {0.8f, 0.0f, 0.8f}, {0.0f, 0.4f, 0.4f}, {0.0f, 0.0f, 0.0f}};
    CModSourceTranceGateOutput output(&gate);
    EXPECT_STREQ(output.getId(), "TG_OUTPUT");
    for (const auto& c : cases) {
        step(0, 0).level = c.left;
        step(1, 0).level = c.right;
        gate.applyPattern();
        gate.computeLevel();
        EXPECT_FLOAT_EQ(output.advance(1), c.expected);
    }
}

TEST_F(TranceGateSources, TicksFollowStepsAndLinkedRuns) {
    // The index in the id counts from zero while the name shown counts from one, so index 3 is
    // "Tick 4".
    CModSourceTranceGateTick tick(&gate, 3);
    EXPECT_STREQ(tick.getId(), "TG_TICK_#3");
    EXPECT_STREQ(tick.getName(), "Tick 4 On/Off");
    EXPECT_EQ(tick.advance(1), 0.0f); // not sounding
    const std::pair<int, float> unlinked[] = {{2, 0.0f}, {3, 1.0f}, {4, 0.0f}};
    for (const auto& [current, expected] : unlinked) {
        playAt(current);
        EXPECT_EQ(tick.advance(1), expected) << current;
    }
    // Both lanes are switched off. Further down, lane 0 alone is switched on again and the tick
    // sounds, so one lane is enough.
    step(0, 3).on = 0;
    step(1, 3).on = 0;
    playAt(3);
    EXPECT_EQ(tick.advance(1), 0.0f);

    step(0, 3).on = 1;
    // Links on steps 3 and 4 join steps 3, 4 and 5 into one run. The tick of step 3 stays at 1 for
    // the whole run and falls back at step 6.
    step(0, 3).link = 1;
    step(0, 4).link = 1;
    const std::pair<int, float> linked[] = {{2, 0.0f}, {3, 1.0f}, {4, 1.0f}, {5, 1.0f}, {6, 0.0f}};
    for (const auto& [current, expected] : linked) {
        playAt(current);
        EXPECT_EQ(tick.advance(1), expected) << "linked, at " << current;
    }
}

TEST_F(TranceGateSources, LevelAndStateTicks) {
    CModSourceTranceTickAtLevel full(&gate, 1.0f, 100);
    CModSourceTranceTickAtLevel zero(&gate, 0.0f, 0);
    CModSourceTranceTickAboveLevel above(&gate, 0.33f, 33);
    CModSourceTranceTickState active(&gate, 1);
    CModSourceTranceTickState inactive(&gate, 0);
    EXPECT_STREQ(full.getId(), "TG_ALL_TICKS_AT_LEVEL_100");
    EXPECT_STREQ(zero.getName(), "All Ticks with 0 Level");
    EXPECT_STREQ(above.getId(), "TG_ALL_TICKS_ABOVE_LEVEL_33");
    EXPECT_STREQ(above.getName(), "All above 33 Level");
    EXPECT_STREQ(active.getName(), "All Active");
    EXPECT_STREQ(inactive.getId(), "TG_ALL_TICKS_STATE_0");

    // Step 1 gets level 0 in both lanes but stays on, step 2 is switched off, and step 0 keeps its
    // defaults.
    step(0, 1).linkLevel = 0.0f;
    step(1, 1).linkLevel = 0.0f;
    step(0, 2).on = 0;
    step(1, 2).on = 0;
    step(1, 2).linkLevel = 0.0f; // off: counts as -1, never matches
    struct Case {
        int current;
        float full, zero, above, active, inactive;
    };
    // Step 0 matches full level, above 33 and active. Step 1 matches zero level and is still
    // active, because being on does not depend on the level. Step 2 matches nothing but inactive.
    const Case cases[] = {{0, 1, 0, 1, 1, 0}, {1, 0, 1, 0, 1, 0}, {2, 0, 0, 0, 0, 1}};
    for (const auto& c : cases) {
        playAt(c.current);
        EXPECT_EQ(full.advance(1), c.full) << c.current;
        EXPECT_EQ(zero.advance(1), c.zero) << c.current;
        EXPECT_EQ(above.advance(1), c.above) << c.current;
        EXPECT_EQ(active.advance(1), c.active) << c.current;
        EXPECT_EQ(inactive.advance(1), c.inactive) << c.current;
    }
    // Even the inactive source reads 0 here, so a stopped gate can be told from one that stands on
    // a step switched off.
    gate.computeLevel(); // stopped: every tick is 0
    EXPECT_EQ(full.advance(1), 0.0f);
    EXPECT_EQ(inactive.advance(1), 0.0f);
}

TEST(PadSources, AdvanceAllocatesNothing) {
    CModSourceLFO lfo("kLFO1", "LFO% 1 ", 0);
    CModSourceMidiCC cc(7);
    CTranceGate gate;
    CModSourceTranceGateTick tick(&gate, 0);
    CModSourceTranceGateOutput output(&gate);
    // Created after the sources, so allocations made while constructing them are not counted and
    // just the advance calls are measured.
    testing_support::CAllocationCounter counter;
    for (int i = 0; i < 10; ++i) {
        lfo.advance(256);
        cc.advance(256);
        tick.advance(256);
        output.advance(256);
    }
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
