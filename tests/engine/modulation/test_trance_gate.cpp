// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/trance_gate.h"

#include "engine/modulation/mod_random.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// 60 BPM at 2048 Hz: a bar is 8192 samples, a sixteenth 512 and a thirty-second 256, so every
// phase is exact and the 5 ms edge is 10.24 samples.
constexpr float kRate = 2048.0f;
constexpr float kTempo = 60.0f;
// Speeds are set by table index, not by duration: index 3 is a sixteenth of a bar and index 2 a
// thirty-second.
constexpr int kSpeed16th = 3;
constexpr int kSpeed32nd = 2;

struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

// Both channels are filled with 1.0 and processed in place, so each returned sample is the gain
// applied there. The gate keeps its position between calls: a second render goes on where the
// first one stopped.
Rendered render(CTranceGate& gate, int n) {
    Rendered out{std::vector<float>(n, 1.0f), std::vector<float>(n, 1.0f)};
    gate.process(out.left.data(), out.right.data(), n);
    return out;
}

class TranceGateTest : public ::testing::Test {
public:
    // gtest runs this once per test, and the table test calls it again by hand for each newly
    // built gate, so it has to put in place everything the tests rely on.
    void SetUp() override {
        gate.setSampleRate(kRate);
        gate.setTempo(kTempo);
        gate.setContour(1.0f); // no smoothing: outputs are the step gains themselves
        gate.setSpeed(kSpeed16th);
        gate.setLength(16);
        // A retrigger leaves a disabled gate inactive, so this must come before start().
        gate.setEnabled(true);
    }
    void start() { gate.retrigger(0); }
    // Gives access to the pattern being edited. The playing pattern keeps its old values until
    // applyPattern() runs, which in mono also overwrites the right lane with the left one.
    TranceGateStep& step(int i, int lane = TranceGatePattern::kLeft) { return gate.editPattern().lanes[lane][i]; }

    CTranceGate gate;
};

TEST_F(TranceGateTest, PlaysPatternsToTheSample) {
    // The defaults are neutral: full gate, full mix and no shuffle, decay, fade or delay. A case
    // names just the fields it changes, and its designated initialisers must keep the order of
    // declaration used here.
    struct Setup {
        int speed = kSpeed16th;
        float gateValue = 1.0f;
        float shuffle = 0.0f;
        float decay = 0.0f;
        int fade = 0;
        int delay = 0;
        float mix = 1.0f;
    };
    // An empty pattern function means the default pattern, with the steps on at level 1.
    struct Case {
        const char* name;
        std::function<void(TranceGateTest&)> pattern;
        Setup setup;
        std::vector<std::pair<int, float>> expected; // sample, gain on a constant 1.0
    };
    // The list is captured by value because the argument is gone by the time a case calls the
    // returned lambda.
    auto off = [](std::vector<int> steps) {
        return [steps](TranceGateTest& t) {
            for (int i : steps)
                t.step(i).on = 0;
        };
    };
    auto allOff = [](TranceGateTest& t) {
        for (int i = 0; i < 16; ++i)
            t.step(i).on = 0;
    };
    // The closing edge is a straight line to the next step's gain over the last 10.24 samples. At
    // sample 507 five samples remain, so 5 / 10.24 = 0.48828125 of the way is left; towards a next
    // level of 0.5 that gives 0.5 + 0.5 * 0.48828125 = 0.744140625. With gate 0 the step closes at
    // sample 256 and its edge is half as long: 3 / 5.12 = 0.5859375 at sample 253. Decay 1 squares
    // what is left of the step, so the gain halfway is 0.5 * 0.5 = 0.25.
    const Case cases[] = {
        {"open step slides to an off successor",
         off({1}),
         {},
         {{0, 1.0f}, {501, 1.0f}, {507, 0.48828125f}, {511, 0.09765625f}, {512, 0.0f}, {1023, 0.0f}, {1024, 1.0f}}},
        {"open step slides to the next level",
         [](TranceGateTest& t) { t.step(1).level = 0.5f; },
         {},
         {{507, 0.744140625f}, {512, 0.5f}, {1019, 0.755859375f}, {1024, 1.0f}}},
        {"gate 0 keeps half of each step",
         {},
         {.gateValue = 0.0f},
         {{0, 1.0f}, {250, 1.0f}, {253, 0.5859375f}, {256, 0.0f}, {300, 0.0f}, {511, 0.0f}, {512, 1.0f}}},
        {"decay 1 falls along a square", {}, {.decay = 1.0f}, {{0, 1.0f}, {256, 0.25f}, {384, 0.0625f}, {512, 1.0f}}},
        {"shuffle at 1/16 delays odd steps by 0.375",
         {},
         {.shuffle = 1.0f},
         {{100, 1.0f},
          {511, 1.0f},
          {512, 0.0f},
          {703, 0.0f},
          {704, 1.0f},
          {1024, 1.0f},
          {1536, 0.0f},
          {1727, 0.0f},
          {1728, 1.0f}}},
        {"shuffle 0.5 at 1/16 delays odd steps by 0.1875", {}, {.shuffle = 0.5f}, {{607, 0.0f}, {608, 1.0f}}},
        {"shuffle at 1/32 delays every third step by 0.75",
         {},
         {.speed = kSpeed32nd, .shuffle = 1.0f},
         {{300, 1.0f}, {512, 0.0f}, {703, 0.0f}, {704, 1.0f}, {768, 1.0f}, {1536, 0.0f}, {1727, 0.0f}, {1728, 1.0f}}},
        {"a linked predecessor cancels the shuffle",
         [](TranceGateTest& t) {
             // Step 2 would otherwise be held back by 0.75 * 256 = 192 samples, from 512 to 704.
             // The link makes it start on time, and as the end of the run it plays its linkLevel.
             t.step(1).link = 1;
             t.step(2).linkLevel = 0.5f;
         },
         {.speed = kSpeed32nd, .shuffle = 1.0f},
         {{300, 1.0f}, {512, 0.5f}, {600, 0.5f}}},
        {"a linked run holds the link level and closes on its last step",
         [](TranceGateTest& t) {
             // Step 0 stays at 0.5 up to sample 511 with no edge, because the link carries it into
             // step 1. Step 1 has no link of its own, so it slides to step 2: 0.25 + 0.75 * (1 - 5
             // / 10.24) = 0.6337890625 at sample 1019.
             t.step(0).link = 1;
             t.step(0).linkLevel = 0.5f;
             t.step(1).linkLevel = 0.25f;
         },
         {},
         {{0, 0.5f}, {511, 0.5f}, {512, 0.25f}, {1019, 0.6337890625f}, {1024, 1.0f}}},
        {"a linked step before an off step closes at the gate end without an edge",
         [](TranceGateTest& t) {
             // With its successor off, the link has nothing to join: the step plays its own level,
             // 0.8, instead of linkLevel, and gate 0 still ends it halfway. The gain drops
             // straight from 0.8 at offset 256 to 0 at offset 257.
             t.step(4).link = 1;
             t.step(4).level = 0.8f;
             t.step(4).linkLevel = 0.5f;
             t.step(5).on = 0;
         },
         {.gateValue = 0.0f},
         {{2048, 0.8f}, {2048 + 255, 0.8f}, {2048 + 256, 0.8f}, {2048 + 257, 0.0f}, {2560, 0.0f}}},
        {"fade-in grows the depth over a sixteenth of a bar",
         allOff,
         {.fade = 1},
         {{0, 511.0f / 512}, {255, 0.5f}, {511, 0.0f}, {600, 0.0f}}},
        {"fade-out shrinks the depth and stays neutral",
         allOff,
         {.fade = 9},
         {{0, 1.0f / 512}, {255, 0.5f}, {510, 511.0f / 512}, {511, 1.0f}, {4000, 1.0f}}},
        {"a start delay passes audio and holds the steps",
         off({0}),
         {.delay = 1},
         {{0, 1.0f}, {511, 1.0f}, {512, 0.0f}, {1023, 0.0f}, {1024, 1.0f}}},
        {"mix 0 passes the signal", allOff, {.mix = 0.0f}, {{0, 1.0f}, {700, 1.0f}}},
    };
    for (const auto& c : cases) {
        // Assigning a new gate clears the pattern, the position and any fade left by the previous
        // case, so the order of the cases doesn't matter.
        CTranceGate fresh;
        gate = fresh;
        SetUp();
        if (c.pattern)
            c.pattern(*this);
        gate.applyPattern();
        gate.setSpeed(c.setup.speed);
        gate.setGate(c.setup.gateValue);
        gate.setShuffle(c.setup.shuffle);
        gate.setDecay(c.setup.decay);
        gate.setFade(c.setup.fade);
        gate.setDelay(c.setup.delay);
        gate.setMix(c.setup.mix);
        // The retrigger comes after all settings, so that delay and fade count from sample 0 of
        // the render. A timing setter called later could end a running fade.
        start();
        // Half a bar, or eight sixteenths, which reaches past the highest sample any case looks at
        // (4000).
        const Rendered out = render(gate, 4096);
        for (const auto& [sample, gain] : c.expected) {
            EXPECT_NEAR(out.left[sample], gain, 2e-5f) << c.name << " at " << sample;
            // The gate is in mono here, so the channels must match exactly, without a tolerance.
            EXPECT_EQ(out.left[sample], out.right[sample]) << c.name << " at " << sample;
        }
    }
}

// Setting the tempo ends a running fade even when the value stays the same. The steps are off, so
// a gain of 1.0 can come only from the depth having reached zero.
TEST_F(TranceGateTest, TimingChangeEndsAFadeOutAtOnce) {
    for (int i = 0; i < 16; ++i)
        step(i).on = 0;
    gate.applyPattern();
    // Index 16 is a fade-out over four bars, 32768 samples. After 100 of them the depth has hardly
    // moved and the gain is still about 0.003.
    gate.setFade(16);
    start();
    const Rendered first = render(gate, 100);
    EXPECT_LT(first.left[99], 0.01f);
    gate.setTempo(kTempo);
    const Rendered after = render(gate, 10);
    EXPECT_EQ(after.left[0], 1.0f);
}

TEST_F(TranceGateTest, MonoIgnoresTheRightLaneAndWidthZeroTakesTheLouder) {
    step(1).on = 0;
    step(0, TranceGatePattern::kRight).on = 0;
    step(1, TranceGatePattern::kRight).level = 0.5f;
    // The mode must be stereo before the pattern is applied; in mono the right lane written above
    // would be replaced by a copy of the left.
    gate.setMode(CTranceGate::kModeStereo);
    gate.applyPattern(); // stereo: the right lane stays as written
    // Changing the mode leaves the stored lanes alone and only changes which one is heard: the
    // right channel now follows the left lane, which is off at sample 600. The return to stereo
    // below finds the right lane intact.
    gate.setMode(CTranceGate::kModeMono);
    start();
    Rendered out = render(gate, 1024);
    EXPECT_EQ(out.right[100], out.left[100]);
    EXPECT_EQ(out.right[600], 0.0f);

    gate.setMode(CTranceGate::kModeStereo);
    start();
    out = render(gate, 1024);
    EXPECT_EQ(out.left[100], 1.0f);
    EXPECT_EQ(out.right[100], 0.0f);
    EXPECT_EQ(out.right[600], 0.5f);

    // At width 0 both channels take the larger gain of the two lanes: max(1, 0) = 1 in step 0 and
    // max(0, 0.5) = 0.5 in step 1.
    gate.setStereoWidth(0.0f);
    start();
    out = render(gate, 1024);
    EXPECT_EQ(out.right[100], 1.0f);
    EXPECT_EQ(out.left[600], 0.5f);
    EXPECT_EQ(out.right[600], 0.5f);
}

TEST_F(TranceGateTest, ApplyPatternInMonoCopiesTheLeftLane) {
    step(3).level = 0.25f;
    step(3, TranceGatePattern::kRight).level = 0.75f;
    gate.applyPattern();
    EXPECT_EQ(gate.getPattern().lanes[TranceGatePattern::kRight][3].level, 0.25f);
}

TEST_F(TranceGateTest, RestartsAtTheRetriggerOffset) {
    for (int i = 0; i < 16; ++i)
        step(i).on = 0;
    gate.applyPattern();
    // The gate counts as active at once, but samples 0 to 4 pass unchanged and step 0 starts at
    // sample 5.
    gate.retrigger(5);
    EXPECT_TRUE(gate.isActive());
    const Rendered out = render(gate, 8);
    EXPECT_EQ(out.left[4], 1.0f);
    EXPECT_EQ(out.left[5], 0.0f);

    gate.setEnabled(false);
    gate.retrigger(3);
    EXPECT_FALSE(gate.isActive());
}

TEST_F(TranceGateTest, SyncJumpsToThePositionWithoutDelayOrFade) {
    step(3).level = 0.5f;
    gate.applyPattern();
    // Four bars of delay and a four-bar fade-in. If either applied after the sync, the first
    // sample would be close to 1.0 instead of the step's 0.5.
    gate.setDelay(8);
    gate.setFade(8);
    gate.syncToPosition(3 * 512.0 + 100.0);
    CTranceGate::StepPosition position = gate.getCurrentStep();
    EXPECT_EQ(position.step, 3);
    EXPECT_FLOAT_EQ(position.phase, 100.0f / 512.0f);
    EXPECT_TRUE(position.sounding == false); // sounding once the first sample runs
    const Rendered out = render(gate, 1);
    EXPECT_EQ(out.left[0], 0.5f);
    EXPECT_TRUE(gate.getCurrentStep().sounding);

    gate.syncToPosition(-512.0); // wraps to the pattern's last step
    EXPECT_EQ(gate.getCurrentStep().step, 15);
    // Seven whole patterns of 16 steps, which must land exactly on step 0 with phase 0 and leave
    // no remainder.
    gate.syncToPosition(16 * 512.0 * 7);
    EXPECT_EQ(gate.getCurrentStep().step, 0);
    EXPECT_EQ(gate.getCurrentStep().phase, 0.0f);
}

TEST_F(TranceGateTest, ComputeLevelStopsAndKeepsTheCurrentGain) {
    step(0).level = 0.3f;
    gate.applyPattern();
    start();
    // 100 samples stay well inside step 0, away from its closing edge, so the gain to be kept is
    // the plain level.
    render(gate, 100);
    gate.computeLevel();
    EXPECT_FALSE(gate.isActive());
    EXPECT_FLOAT_EQ(gate.getLeftOutput(), 0.3f);
    EXPECT_EQ(gate.getCurrentStep().step, 0);
    const Rendered out = render(gate, 10);
    EXPECT_EQ(out.left[9], 1.0f); // stopped: untouched
}

TEST_F(TranceGateTest, ContourCoefficientFollowsTheRate) {
    CTranceGate g;
    g.setSampleRate(44100.0f);
    g.setContour(1.0f);
    EXPECT_FLOAT_EQ(g.getContourCoefficient(), 1.0f);
    g.setContour(0.0f);
    EXPECT_FLOAT_EQ(g.getContourCoefficient(), 0.0005f);
    // Contour runs between a floor of 0.0005 and 1 along a steep curve: 0.99 gives only 0.6561 *
    // 0.9995 + 0.0005, about 0.656.
    g.setContour(0.99f);
    EXPECT_NEAR(g.getContourCoefficient(), 0.6561f * 0.9995f + 0.0005f, 1e-5f);
    g.setContour(0.0f);
    // A new rate must recompute the coefficient without another setContour(). Twice the rate
    // halves the floor, which keeps the smoothing time the same in seconds.
    g.setSampleRate(88200.0f);
    EXPECT_FLOAT_EQ(g.getContourCoefficient(), 0.00025f);
}

TEST_F(TranceGateTest, ContourSmoothsTowardsTheStepGain) {
    step(0).on = 0;
    gate.applyPattern();
    gate.setContour(0.0f); // coefficient 0.0005 x 44100 / 2048
    start();
    const Rendered out = render(gate, 514);
    const double c = 0.0005 * 44100.0 / 2048.0;
    // The smoothed gain has to start at 0 here. If it were still falling from 1, about 0.004 would
    // be left after 512 samples.
    EXPECT_NEAR(out.left[511], 0.0f, 1e-12f);
    EXPECT_NEAR(out.left[512], c, 1e-6);
    // Each sample moves the gain by c times the distance still to go. With c near 0.01077, the
    // first sample of step 1 gives 0.01077 and the second about 0.02142.
    EXPECT_NEAR(out.left[513], c + (1.0 - c) * c, 1e-6);
}

TEST_F(TranceGateTest, ClampsIndexesAndSettingsFromOutside) {
    gate.setSpeed(99);
    EXPECT_EQ(gate.getSpeed(), 23);
    EXPECT_DOUBLE_EQ(gate.getStepLength(), 1.5 * 8192.0);
    gate.setSpeed(-4);
    EXPECT_EQ(gate.getSpeed(), 0);
    gate.setDelay(-3);
    EXPECT_EQ(gate.getDelay(), 0);
    gate.setDelay(9);
    EXPECT_EQ(gate.getDelay(), 8);
    gate.setFade(40);
    EXPECT_EQ(gate.getFade(), 16);
    gate.setLength(1000);
    EXPECT_EQ(gate.getLength(), 32);
    gate.setLength(0);
    EXPECT_EQ(gate.getLength(), 2);
    // A rate of zero is ignored and the previous rate stays, whereas a tempo of zero is raised to
    // 1 BPM.
    gate.setSampleRate(0.0f);
    EXPECT_EQ(gate.getSampleRate(), kRate);
    gate.setTempo(0.0f); // counts as 1 BPM
    // The speed is still index 0 from the call with -4. At 1 BPM a bar lasts 240 seconds, or
    // 491520 samples, so a step is 3840 samples.
    EXPECT_DOUBLE_EQ(gate.getStepLength(), 1.0 / 128 * 60.0 * 4.0 * kRate);

    // Nothing divides by zero at the extremes.
    gate.setGate(-5.0f);
    gate.setShuffle(7.0f);
    gate.setTempo(kTempo);
    start();
    const Rendered out = render(gate, 4096);
    // A NaN fails both comparisons, so this also catches a bad division and not just values out of
    // range.
    for (float v : out.left)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
}

TEST_F(TranceGateTest, EditsReachThePlayingGateOnlyWhenApplied) {
    step(2).level = 0.1f;
    EXPECT_EQ(gate.getPattern().lanes[0][2].level, 1.0f);
    gate.applyPattern();
    EXPECT_EQ(gate.getPattern().lanes[0][2].level, 0.1f);
    TranceGatePattern pattern;
    pattern.reset();
    pattern.lanes[1][7].on = 0;
    // This replaces the whole playing pattern at once, with no applyPattern() needed, and the
    // lanes stay as given even in mono. Step 2 of the left lane is therefore back at 1.0.
    gate.setPattern(pattern);
    EXPECT_EQ(gate.getPattern().lanes[1][7].on, 0);
    EXPECT_EQ(gate.getPattern().lanes[0][2].level, 1.0f);
    gate.resetPattern();
    EXPECT_EQ(gate.getPattern().lanes[1][7].on, 1);
}

// A writer rewrites every step one by one while the audio side reads the playing pattern under
// the audio lock: it must only ever see whole patterns.
TEST(TranceGatePattern, AudioSideNeverSeesAHalfWrittenPattern) {
    LockHandle audioLock = nullptr;
    Core::createCriticalSection(&audioLock);
    {
        // The gate works with the caller's lock, so the inner scope destroys it before the lock is
        // deleted.
        CTranceGate gate(&audioLock);
        std::atomic<bool> done{false};
        std::thread writer([&] {
            CModRandomGenerator random(7);
            for (int round = 0; round < 400; ++round) {
                const float level = static_cast<float>(random.next()) / 32767.0f;
                // All steps of a round share one level, so two different levels in the playing
                // pattern mean that a copy was seen half done. The writer takes no lock itself;
                // applyPattern() has to keep the reader out.
                for (auto& lane : gate.editPattern().lanes)
                    for (auto& s : lane)
                        s.level = level;
                gate.applyPattern();
            }
            done = true;
        });
        int torn = 0;
        while (!done) {
            // Taken afresh on every pass, so the writer gets a chance to apply its next pattern
            // between two reads.
            Core::CScopedLock guard(&audioLock);
            const auto& playing = gate.getPattern();
            const float first = playing.lanes[0][0].level;
            for (const auto& lane : playing.lanes)
                for (const auto& s : lane)
                    torn += s.level != first ? 1 : 0;
        }
        writer.join();
        EXPECT_EQ(torn, 0);
    }
    Core::deleteCriticalSection(&audioLock);
}

TEST_F(TranceGateTest, ProcessAllocatesNothing) {
    // The buffers are allocated before the counter exists, so they don't add to its count.
    std::vector<float> left(4096, 1.0f), right(4096, 1.0f);
    gate.setShuffle(0.5f);
    gate.setFade(3);
    gate.setMode(CTranceGate::kModeStereo);
    start();
    testing_support::CAllocationCounter counter;
    gate.process(left.data(), right.data(), 4096);
    gate.syncToPosition(1000.0);
    gate.process(left.data(), right.data(), 4096);
    gate.computeLevel();
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(TranceGateTest, BusProcessStopsAtTheCapacity) {
    std::vector<float> left(8, 1.0f), right(8, 1.0f);
    AudioStereoBus bus;
    // The bus refers to the vectors' own memory: processing past its 8 samples would write beyond
    // them. The last sample being gated shows that the stretch isn't cut too short either.
    bus.attach(left.data(), right.data(), 8);
    for (int i = 0; i < 16; ++i)
        step(i).on = 0;
    gate.applyPattern();
    start();
    gate.process(bus, 1000);
    EXPECT_EQ(left[7], 0.0f);
}

} // namespace

// The step a display shows is the one the last processed stretch ended at, read on another
// thread while the audio thread goes on (under ThreadSanitizer a shared plain read shows).
TEST_F(TranceGateTest, DisplaysReadTheStepTheLastStretchEndedAt) {
    start();
    std::vector<float> left(256, 1.0f), right(256, 1.0f);
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::atomic<int> outOfRange{0};
    std::thread display([&] {
        do {
            const CTranceGate::StepPosition shown = gate.getShownStep();
            // Written as a negated range so that a NaN phase counts as out of range too.
            if (shown.step < 0 || shown.step >= 16 || !(shown.phase >= 0.0f && shown.phase <= 1.0f))
                outOfRange.fetch_add(1);
            reading = true;
        } while (!done.load());
    });
    // Waits until the display thread has read once, so the reads really overlap the blocks below.
    while (!reading.load())
        std::this_thread::yield();
    // 200 blocks of 256 samples are 100 steps. That is six patterns and four steps, so the gate
    // ends well away from step 0 for the last check.
    for (int block = 0; block < 200; ++block) {
        gate.process(left.data(), right.data(), 256);
        const CTranceGate::StepPosition now = gate.getCurrentStep();
        const CTranceGate::StepPosition shown = gate.getShownStep();
        EXPECT_EQ(shown.sounding, now.sounding);
        EXPECT_EQ(shown.step, now.step);
        EXPECT_EQ(shown.phase, now.phase);
    }
    // Must be set before the join, since the display loop ends on nothing else.
    done = true;
    display.join();
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_GT(gate.getShownStep().step, 0);
}
