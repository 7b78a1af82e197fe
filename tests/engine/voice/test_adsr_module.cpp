// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/adsr_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// Runs the envelope until it leaves the given stage; returns the samples spent there.
int runStage(CADSRModule& env, int stage, int limit = 1000000) {
    // The stage is checked before each sample, so a stage that is not current costs nothing and
    // returns 0. The limit ends the loop for a stage that is never left by itself, such as a held
    // sustain.
    int n = 0;
    while (env.getStage() == stage && n < limit) {
        env.nextValue();
        ++n;
    }
    return n;
}

// The sample counts in these tests rest on the defaults this leaves in place: at 44100 Hz no
// attack, 20 ms of decay (882 samples) from 1.0 to 0.5, 100 ms of sustain (4410) to 0.7 and 100 ms
// of release (4410) to 0.
CADSRModule makeEnvelope(bool hold = false) {
    CADSRModule env;
    env.noteOffResponse = true;
    env.setHold(hold);
    env.stop();
    return env;
}

} // namespace

TEST(ShapeCurves, MapEndsToEndsForEveryCurve) {
    // The large values of both signs check that the ends stay put however strong the bend.
    for (float curve : {-20.0f, -2.0f, -0.5f, 0.0f, 0.5f, 2.0f, 20.0f}) {
        EXPECT_NEAR(shapeRational(0.0f, curve), 0.0f, 1e-6f) << curve;
        EXPECT_NEAR(shapeRational(1.0f, curve), 1.0f, 1e-6f) << curve;
        EXPECT_NEAR(shapeCubicBlend(0.0f, curve), 0.0f, 1e-6f) << curve;
        EXPECT_NEAR(shapeCubicBlend(1.0f, curve), 1.0f, 1e-6f) << curve;
    }
    EXPECT_FLOAT_EQ(shapeRational(0.3f, 0.0f), 0.3f);
    // By the formula in the reference copy, 0.3 goes to 1.2 / 1.9, about 0.63, for a curve of -3,
    // and to about 0.10 for 3.
    EXPECT_GT(shapeRational(0.3f, -3.0f), 0.3f); // rises fast
    EXPECT_LT(shapeRational(0.3f, 3.0f), 0.3f);  // rises slowly
}

TEST(ADSRModule, DefaultCourseAt44100) {
    CADSRModule env = makeEnvelope();
    env.trigger();
    EXPECT_EQ(env.getStage(), CADSRModule::kDecay); // no attack time: starts at the attack level
    EXPECT_FLOAT_EQ(env.nextValue(), 1.0f);
    // The sample read just before belongs to the decay, hence the + 1. The tolerance of 2 leaves
    // room for rounding at the segment ends.
    EXPECT_NEAR(runStage(env, CADSRModule::kDecay) + 1, 882, 2);
    EXPECT_NEAR(env.getValue(), 0.5f, 1e-3f);
    EXPECT_NEAR(runStage(env, CADSRModule::kSustain), 4410, 2);
    EXPECT_NEAR(env.getValue(), 0.7f, 1e-3f);
    EXPECT_NEAR(runStage(env, CADSRModule::kRelease), 4410, 2);
    EXPECT_TRUE(env.isFinished());
    // A finished envelope stays at 0 however far it is advanced.
    EXPECT_FLOAT_EQ(env.advance(1000), 0.0f);
    // 0 + 20 + 100 + 100 ms: the sum of the four segment times.
    EXPECT_FLOAT_EQ(env.getTotalTimeMs(), 220.0f);
}

TEST(ADSRModule, EmptySegmentGivesOneSampleAtItsEndLevel) {
    CADSRModule env = makeEnvelope();
    env.setDecayTime(0.0f);
    env.trigger();
    // The decay has no length, yet it still takes one sample, and that same call already moves the
    // stage on to the sustain.
    EXPECT_FLOAT_EQ(env.nextValue(), 0.5f);
    EXPECT_EQ(env.getStage(), CADSRModule::kSustain);
}

TEST(ADSRModule, HoldWaitsAtSustainLevelUntilRelease) {
    CADSRModule env = makeEnvelope(true);
    env.trigger();
    // Past the decay and the timed sustain, and 10 samples into the hold.
    env.advance(882 + 4410 + 10);
    // 20000 samples are several times the sustain's 4410, so a hold that timed out would show up
    // here.
    for (int i = 0; i < 20000; ++i)
        ASSERT_FLOAT_EQ(env.nextValue(), 0.7f);
    env.release();
    EXPECT_EQ(env.getStage(), CADSRModule::kRelease);
    EXPECT_NEAR(env.nextValue(), 0.7f, 1e-3f);
    EXPECT_NEAR(runStage(env, CADSRModule::kRelease) + 1, 4410, 2);
    EXPECT_FLOAT_EQ(env.getValue(), 0.0f);
}

TEST(ADSRModule, ReleaseMidAttackStartsFromCurrentValue) {
    CADSRModule env = makeEnvelope();
    env.setAttackTime(100.0f); // 4410 samples, linear
    env.trigger();
    EXPECT_EQ(env.getStage(), CADSRModule::kAttack);
    EXPECT_FLOAT_EQ(env.nextValue(), 0.0f);
    // Sample 0 was read above and this reads samples 1 to 2204, so the ramp stands at 2205 / 4410
    // = 0.5 when the note-off comes.
    env.advance(2204);
    env.release();
    EXPECT_NEAR(env.nextValue(), 0.5f, 1e-3f);
    // The release takes its full time even from half the height; it is not shortened to match the
    // lower start.
    EXPECT_NEAR(runStage(env, CADSRModule::kRelease) + 1, 4410, 2);
}

TEST(ADSRModule, WithoutNoteOffResponseReleaseOnlyEndsTheLoop) {
    CADSRModule reference = makeEnvelope();
    CADSRModule env = makeEnvelope();
    // With the response off, a note-off leaves the stage alone and only clears the way out of the
    // loop. The reference gets no note-off and so keeps looping.
    reference.noteOffResponse = env.noteOffResponse = false;
    reference.setLoop(true);
    env.setLoop(true);
    reference.trigger();
    env.trigger();
    env.advance(100);
    reference.advance(100);
    env.release();
    // The current pass plays out unchanged, then the envelope stops instead of starting over.
    for (int i = 0; i < 882 + 4410 + 4410 - 200; ++i)
        ASSERT_FLOAT_EQ(env.nextValue(), reference.nextValue()) << i;
    // 100 + 9502 samples have passed, 100 short of the 9702 of one pass. Another 300 carry both
    // over the end, where one stops and the other is in its second pass.
    env.advance(300);
    reference.advance(300);
    EXPECT_TRUE(env.isFinished());
    EXPECT_FALSE(reference.isFinished());
}

TEST(ADSRModule, LoopStartsOverFromStartLevel) {
    CADSRModule env = makeEnvelope();
    env.setLoop(true);
    env.setAttackTime(10.0f);
    env.setStartLevel(0.25f);
    env.trigger();
    // Each call returns at once if its stage is not the current one, so the four calls reach the
    // loop point only when the stages follow in this order.
    runStage(env, CADSRModule::kAttack);
    runStage(env, CADSRModule::kDecay);
    runStage(env, CADSRModule::kSustain);
    runStage(env, CADSRModule::kRelease);
    // The pass that ends the release already starts the attack at the start level.
    EXPECT_EQ(env.getStage(), CADSRModule::kAttack);
    EXPECT_FLOAT_EQ(env.getValue(), 0.25f);
}

TEST(ADSRModule, CurveSettersScaleTheirValue) {
    // Cubic-blend envelopes halve the curve value.
    CADSRModule cubic = makeEnvelope();
    cubic.setCurveType(1);
    cubic.setAttackTime(100.0f);
    cubic.setAttackCurve(2.0f);
    cubic.trigger();
    // Halfway through the 4410 samples of the attack, x is 0.5. The curve of 2 counts as 1, so the
    // expected value is 0.5 + (0.125 - 0.5) = 0.125.
    cubic.advance(2205);
    EXPECT_NEAR(cubic.nextValue(), shapeCubicBlend(0.5f, 1.0f), 1e-4f);

    // Sustain and release curves grow with their time above 4 ms.
    struct Case {
        float timeMs, curve, expected;
    };
    // The expected curves fit a factor of (time - 4) / 100 that stops at 1: 54 ms gives half of 5,
    // 4 ms gives none and 200 ms gives all of it, not more.
    const Case cases[] = {{54.0f, 5.0f, 2.5f}, {4.0f, 5.0f, 0.0f}, {200.0f, 5.0f, 5.0f}};
    for (const Case& c : cases) {
        CADSRModule env = makeEnvelope();
        env.setDecayTime(0.0f);
        env.setSustainTime(c.timeMs);
        env.setSustainCurve(c.curve);
        env.trigger();
        env.nextValue(); // the empty decay
        const int len = static_cast<int>(std::floor(c.timeMs * 0.001 * 44100.0));
        env.advance(len / 2);
        // The empty decay already gave the sustain's starting level, so the sustain's own first
        // sample lies one step in. For 4 ms, len is 176 and x is 89 / 176.
        const float x = static_cast<float>(len / 2 + 1) / static_cast<float>(len);
        EXPECT_NEAR(env.nextValue(), 0.5f + 0.2f * shapeRational(x, c.expected), 1e-4f) << c.timeMs;
    }
}

TEST(ADSRModule, TimeScaleStretchesSegments) {
    struct Case {
        float x, factor;
        double expectedDecay;
    };
    // The first number works in powers of two and the second multiplies directly: 1 doubles the
    // 882 samples, -1 halves them, and 128 / 120 stretches them to 940.8.
    const Case cases[] = {{1.0f, 1.0f, 1764.0}, {-1.0f, 1.0f, 441.0}, {0.0f, 128.0f / 120.0f, 882.0 * 16.0 / 15.0}};
    for (const Case& c : cases) {
        CADSRModule env = makeEnvelope();
        env.setTimeScale(c.x, c.factor);
        env.trigger();
        EXPECT_NEAR(runStage(env, CADSRModule::kDecay), c.expectedDecay, 2.0) << c.x;
    }
}

TEST(ADSRModule, TempoOfZeroKeepsTheEnvelopeRunning) {
    const float inf = std::numeric_limits<float>::infinity();
    // None of these factors can scale a time, so the scale falls back to 1 and the envelope still
    // ends after its usual 9702 samples.
    for (float factor : {0.0f, inf, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        CADSRModule env = makeEnvelope();
        env.setTimeScale(0.0f, factor);
        EXPECT_DOUBLE_EQ(env.getTimeScale(), 1.0);
        env.trigger();
        env.advance(882 + 4410 + 4410 + 10);
        EXPECT_TRUE(env.isFinished()) << factor;
    }
}

TEST(ADSRModule, SetterDuringSegmentGlidesToNewValue) {
    CADSRModule env = makeEnvelope(true);
    env.trigger();
    env.advance(882 + 4410 + 5); // holding at 0.7
    // The held level moves from 0.7 towards 0.2 over many samples, which avoids a click. About
    // 3000 samples, or 68 ms, later it must have arrived.
    env.setSustainLevel(0.2f);
    const float first = env.nextValue();
    EXPECT_GT(first, 0.6f); // no jump
    env.advance(3000);
    EXPECT_NEAR(env.getValue(), 0.2f, 1e-3f);
}

TEST(ADSRModule, AdvanceZeroOnlyReads) {
    CADSRModule env = makeEnvelope();
    env.trigger();
    env.advance(100);
    float phase = 0;
    int32_t stage = 0;
    env.getState(phase, stage);
    const float value = env.getValue();
    EXPECT_FLOAT_EQ(env.advance(0), value);
    float phase2 = 0;
    int32_t stage2 = 0;
    env.getState(phase2, stage2);
    // Compared exactly, since reading with a count of 0 must not move the phase even by a rounding
    // error.
    EXPECT_EQ(phase, phase2);
    EXPECT_EQ(stage, stage2);
    EXPECT_EQ(stage, CADSRModule::kDecay);
    // The phase is the part of the current segment already played, here 100 of 882 samples.
    EXPECT_NEAR(phase, 100.0f / 882.0f, 1e-4f);
}

namespace {

// An envelope of every curve kind and stage, with a level change mid-segment (a glide), a
// loop, a hold and a note-off at the given sample.
struct RunCase {
    const char* name;
    int curveType;
    // Attack and sustain take this value and decay and release its negative, so each case with a
    // curve other than 0 bends both ways.
    float curve;
    bool hold, loop;
    int releaseAt;
};

// At 48000 Hz the segments last about 144, 336, 528 and 240 samples, 1248 for a pass. The looping
// cases therefore get their note-off in the second pass (1700) and at the start of the third
// (2500).
CADSRModule makeRunEnvelope(const RunCase& c) {
    CADSRModule env = makeEnvelope(c.hold);
    env.setCurveType(c.curveType);
    env.setSampleRate(48000);
    env.setAttackTime(3.0f);
    env.setDecayTime(7.0f);
    env.setSustainTime(11.0f);
    env.setReleaseTime(5.0f);
    env.setStartLevel(0.1f);
    env.setDecayLevel(0.4f);
    env.setAttackCurve(c.curve);
    env.setDecayCurve(-c.curve);
    env.setSustainCurve(c.curve);
    env.setReleaseCurve(-c.curve);
    env.setLoop(c.loop);
    env.trigger();
    return env;
}

const RunCase kRunCases[] = {
    {"rational, bending up", 0, 3.0f, false, false, 900},   {"rational, bending down", 0, -4.0f, false, true, 1700},
    {"rational, linear", 0, 0.0f, true, false, 1300},       {"cubic, positive", 1, 1.5f, false, false, 600},
    {"cubic, negative, held", 1, -2.0f, true, false, 1500}, {"cubic, looping", 1, 0.7f, false, true, 2500},
};

// Block lengths that fall on and across segment ends.
constexpr int kBlocks[] = {1, 7, 48, 64, 65, 200, 3};

} // namespace

TEST(ADSRModule, RenderGivesExactlyTheValuesOfNextValue) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        CADSRModule one = makeRunEnvelope(c), run = makeRunEnvelope(c);
        int sample = 0;
        for (int b = 0; sample < 8000; ++b) {
            const int n = kBlocks[b % std::size(kBlocks)];
            // The note-off takes effect at the start of the block that contains it, for both
            // envelopes alike. With releaseAt 900 that is the block starting at sample 896.
            if (sample <= c.releaseAt && c.releaseAt < sample + n) {
                one.release();
                run.release();
            }
            // Block 5 starts at sample 185, after the attack's 144 samples and well inside the
            // decay.
            if (b == 5) {
                one.setDecayLevel(0.2f); // a glide inside the decay
                run.setDecayLevel(0.2f);
            }
            if (sample >= 1500 && sample - n < 1500) {
                one.setSustainLevel(0.8f); // a glide while held
                run.setSustainLevel(0.8f);
            }
            // Sized for the longest entry of kBlocks; a longer block there needs a larger array
            // here.
            float values[200];
            run.render(values, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(values[i], one.nextValue()) << "sample " << sample + i;
            // The state is compared after every block too, so a render that gives the right values
            // but stops in the wrong place fails at once.
            ASSERT_EQ(run.getValue(), one.getValue());
            ASSERT_EQ(run.getStage(), one.getStage());
            sample += n;
        }
    }
}

TEST(ADSRModule, AdvanceEndsWhereNextValueEnds) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        CADSRModule one = makeRunEnvelope(c), skip = makeRunEnvelope(c);
        int sample = 0;
        for (int b = 0; sample < 8000; ++b) {
            const int n = kBlocks[b % std::size(kBlocks)];
            if (sample <= c.releaseAt && c.releaseAt < sample + n) {
                one.release();
                skip.release();
            }
            if (b == 5) {
                one.setDecayLevel(0.2f);
                skip.setDecayLevel(0.2f);
            }
            if (sample >= 1500 && sample - n < 1500) {
                one.setSustainLevel(0.8f);
                skip.setSustainLevel(0.8f);
            }
            // advance returns the last of the values it skips, which is what this loop ends up
            // with.
            float last = 0.0f;
            for (int i = 0; i < n; ++i)
                last = one.nextValue();
            ASSERT_EQ(skip.advance(n), last) << "block at " << sample;
            float phaseOne, phaseSkip;
            int32_t stageOne, stageSkip;
            one.getState(phaseOne, stageOne);
            skip.getState(phaseSkip, stageSkip);
            // Exact equality, because a phase that is off by one rounding would drift further with
            // every later block.
            ASSERT_EQ(phaseSkip, phaseOne);
            ASSERT_EQ(stageSkip, stageOne);
            ASSERT_EQ(skip.getValue(), one.getValue());
            sample += n;
        }
    }
}
