// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_delay.h"

#include "dsp/delay/multimode_delay.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace testing_support;
using P = CFXDelay::Parameter;

// Feeds short signals through CFXDelay and checks when the echoes come back, how loud they are,
// what clears them and when the tail ends. plainEcho prepares an effect, and echoFrame then
// renders silence followed by an impulse to time the echo. Effects are local to a test or loop
// pass, so no echo carries over between cases. A test renders a block or calls applyPendingChanges
// before it reads delay lengths from the core, because written parameters have to be taken over
// first.
constexpr float kRate = 48000.0f;

// A plain stereo echo: wet only, one echo, open filters, no vibrato.
void plainEcho(CFXDelay& d) {
    setUp(d, kRate, 256);
    set(d, P::kType, 1.0f);
    set(d, P::kFeedback, 0.0f);
    set(d, P::kMix, 1.0f);
    d.getCore(); // the mix glides: settle it before measuring
}

// The frame at which an impulse at frame 0 comes back.
size_t echoFrame(CFXDelay& d, float tempo, size_t frames) {
    // Let the mix and every set-up settle on silence first.
    run(d, Signal(48000), 256, tempo);
    const Signal out = run(d, impulse(frames), 256, tempo);
    return loudestAt(out.left, 1);
}

TEST(DelayEffect, EchoTimesForFreeAndSyncedTimesAtTwoTempos) {
    struct Case {
        const char* what;
        bool synced;
        float value;
        float shift;
        float tempo;
        double ms;
    };
    // Synced times derive from the quarter note, 60000 / tempo ms. At 90 BPM that is 666.7 ms, so
    // 1/8 gives 333.3 ms and 1/16T gives 666.7 * 0.25 * 2/3 = 111.1 ms. Dotted adds half: 500 ms
    // becomes 750 ms at 120 BPM. A shift of +1 or -1 moves the time by half of itself, so 200 ms
    // becomes 300 or 100 ms.
    const Case cases[] = {
        {"free 100 ms", false, 100.0f, 0.0f, 120.0f, 100.0},
        {"free 200 ms, shift +1", false, 200.0f, 1.0f, 120.0f, 300.0},
        {"free 200 ms, shift -1", false, 200.0f, -1.0f, 120.0f, 100.0},
        {"1/8 at 120", true, 2.0f, 0.0f, 120.0f, 250.0},
        {"1/8 at 90", true, 2.0f, 0.0f, 90.0f, 1000.0 / 3.0},
        {"1/4D at 120", true, 9.0f, 0.0f, 120.0f, 750.0},
        {"1/16T at 90", true, 13.0f, 0.0f, 90.0f, 60000.0 / 90.0 * 0.25 * (2.0 / 3.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFXDelay d;
        plainEcho(d);
        set(d, P::kShift, c.shift);
        set(d, c.synced ? P::kSyncedTime : P::kTime, c.value);
        // The cast drops the fraction: 111.1 ms at 48 kHz is 5333.3 frames and becomes 5333. The
        // tolerance of one frame below absorbs this. The 2000 extra frames leave room for an echo
        // that comes late to be found and reported.
        const auto expected = static_cast<size_t>(c.ms * kRate * 0.001);
        const size_t at = echoFrame(d, c.tempo, expected + 2000);
        EXPECT_NEAR(double(at), double(expected), 1.0);
    }
}

TEST(DelayEffect, StartsSyncedAtAnEighthAsPingPongAndALoadKeepsSyncedMode) {
    CFXDelay d;
    EXPECT_EQ(d.getParameter(P::kType)->getValue(), 3.0f);
    EXPECT_EQ(d.getParameter(P::kFeedback)->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(d.getParameter(P::kMix)->getValue(), 0.3f);
    d.applyPendingChanges();
    // No setUp is called here, so the expected lengths rest on the effect's initial rate of 44100:
    // 0.25 s is 11025 samples.
    EXPECT_EQ(d.getCore()->multimodeDelay().getDelayLength(), int(0.25 * 44100.0)) << "1/8 at 120 BPM";

    set(d, P::kTime, 40.0f);
    d.applyPendingChanges();
    // Keep this product in float. It rounds to 1764 before the cast, whereas a double product of
    // 0.04f and 44100 is 1763.99996 and would be cut to 1763.
    EXPECT_EQ(d.getCore()->multimodeDelay().getDelayLength(), int(0.04f * 44100.0f)) << "free time";
    const uint8_t* data = nullptr;
    int32_t size = 0;
    d.getState(&data, &size);
    // The bytes are copied at once, so the load reads memory that the test owns.
    const std::vector<uint8_t> stored(data, data + size);
    CFXDelay other;
    other.setState(stored.data(), size);
    other.applyPendingChanges();
    // The saved effect was in free mode at 1764 samples, yet the loaded one runs at 11025: the
    // switch to free time does not survive a load.
    EXPECT_EQ(other.getCore()->multimodeDelay().getDelayLength(), int(0.25 * 44100.0)) << "synced after a load";
}

TEST(DelayEffect, MixZeroPassesTheInputAndHalfMixesBothAtFullLevel) {
    for (float mix : {0.0f, 0.5f}) {
        CFXDelay d;
        plainEcho(d);
        set(d, P::kTime, 10.0f);
        set(d, P::kMix, mix);
        run(d, Signal(48000), 256);
        const Signal in = impulse(2000, 0, 0.5f);
        const Signal out = run(d, in, 256);
        // The dry impulse is expected at 0.5 for both mixes, so the dry gain is still 1 at a mix
        // of 0.5. The echo is due at frame 480 (10 ms at 48 kHz), inside the window checked next.
        EXPECT_NEAR(out.left[0], 0.5f, 1e-4f) << mix;
        // The feedback path's low-pass at 22 kHz spreads the echo over its first samples.
        EXPECT_NEAR(peak(out.left, 470, 490), mix == 0.0f ? 0.0f : 0.46f, 0.02f) << mix;
    }
}

TEST(DelayEffect, FeedbackResetClearsEchoesAndPassesTheInputByTheMixGains) {
    CFXDelay d;
    plainEcho(d);
    set(d, P::kTime, 10.0f);
    set(d, P::kFeedback, 0.9f);
    set(d, P::kMix, 0.75f);
    run(d, Signal(48000), 256);
    // Only 300 frames are rendered, fewer than the 480 of the delay, so the impulse is still
    // waiting in the line when the reset arrives.
    run(d, impulse(300), 256);
    set(d, P::kFeedbackReset, 1.0f);
    // The constant input spans ten delay times. With feedback at 0.9, a line that still ran would
    // push the level away from 0.25 * 1.5 = 0.375 on some sample.
    const Signal out = run(d, Signal(4800, 0.25f), 256);
    // Wet gain 1, dry gain 0.5: the input comes out 1.5 times, and no echo on top.
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out.left[i], 0.375f, 1e-5f) << i;
    }
}

TEST(DelayEffect, ChangingTheTypeClearsTheLines) {
    CFXDelay d;
    plainEcho(d);
    set(d, P::kTime, 50.0f);
    set(d, P::kFeedback, 0.8f);
    run(d, Signal(48000), 256);
    // At 50 ms the echo is due after 2400 frames, so it is still in the line when the type
    // changes. The 24000 silent frames that follow would show it and its repeats.
    run(d, impulse(100), 256);
    set(d, P::kType, 0.0f);
    const Signal out = run(d, Signal(24000), 256);
    EXPECT_LT(peak(out.left), 1e-9f);
}

TEST(DelayEffect, APatternUnitBelowOneCountsAsOne) {
    CFXDelay d;
    setUp(d, kRate, 256);
    set(d, P::kType, 7.0f);
    set(d, P::kShift, -1.0f);
    set(d, P::kSyncedTime, 5.0f); // "1/1": the shift takes the unit far below zero
    d.applyPendingChanges();
    const DSP::DELAY::CMultimodeDelay& core = d.getCore()->multimodeDelay();
    // With the unit held at 1, this pattern has lengths of 3 and 6 samples. The sine then runs far
    // past both, to show that such short lines stay finite.
    EXPECT_EQ(core.getPatternLeftLength(), 3);
    EXPECT_EQ(core.getPatternRightLength(), 6);
    const Signal out = run(d, sine(4096, 440.0, kRate), 256);
    for (float v : out.left) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(DelayEffect, ModulatedShiftAndTempoChangesNeverAllocate) {
    CFXDelay d;
    setUp(d, 44100.0f, 256);
    set(d, P::kTime, 900.0f);
    run(d, Signal(512), 256);
    Signal in = sine(256, 220.0, 44100.0);
    AudioStereoBus a, b;
    Signal out(256);
    a.attach(in.left.data(), in.right.data(), 256);
    b.attach(out.left.data(), out.right.data(), 256);
    // The signals, the buses and a first run all come before the counter, so that only the work
    // inside the loop is counted. Anything added to the loop must not allocate either.
    testing_support::CAllocationCounter counter;
    for (float m : {1.0f, -1.0f, 0.5f}) {
        d.getModulationPair(P::kShift)[0] = m;
        d.onModulationChanged(P::kShift, d.getParameter(P::kShift));
        d.getModulationPair(P::kTime)[1] = m;
        FXTransport transport;
        // The three values of m give 240, 40 and 190 BPM. At 40 BPM a dotted whole note, six beats
        // of 1.5 s, lasts 9 s before any shift.
        transport.tempo = 40.0f + 100.0f * (m + 1.0f);
        set(d, P::kSyncedTime, 11.0f); // "1/1D": the longest synced time
        d.process(a, b, transport, 256);
    }
    EXPECT_EQ(counter.count(), 0);
    EXPECT_LE(d.getCore()->multimodeDelay().getDelayLength(), 441000) << "times are cut to 10 s";
}

TEST(DelayEffect, EveryTypeEndsItsTailOnceItsEchoesHaveDied) {
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        CFXDelay d;
        setUp(d, kRate, 256);
        set(d, P::kType, float(type));
        set(d, P::kTime, 10.0f);
        set(d, P::kSyncedTime, 0.0f); // the pattern's unit: a sixteenth and a thirty-second
        set(d, P::kFeedback, 0.3f);
        set(d, P::kHighPass, 80.0f);
        run(d, sine(2048, 300.0, kRate), 256);
        EXPECT_TRUE(d.hasTail());
        int blocks = 0;
        // The cap of 4000 blocks, about 21 s at 48 kHz, turns a tail that never ends into a failed
        // check instead of an endless loop.
        while (d.hasTail() && blocks < 4000) {
            const Signal out = run(d, Signal(256), 256);
            for (float v : out.left) {
                ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
            }
            ++blocks;
        }
        EXPECT_FALSE(d.hasTail()) << "still sounding after " << blocks << " blocks";
        d.clearTail();
        // clearTail makes the effect report a tail again, although the previous one had just run
        // out.
        EXPECT_TRUE(d.hasTail());
    }
}

TEST(DelayEffect, BypassedItPassesTheInputAndHasNoTail) {
    CFXDelay d;
    setUp(d, kRate, 64);
    d.setBypass(true);
    const Signal in = sine(640, 1000.0, kRate);
    const Signal out = run(d, in, 64);
    // The samples are compared for exact equality, so bypass must not apply even a rounding gain.
    EXPECT_EQ(out.left, in.left);
    EXPECT_FALSE(d.hasTail());
}

TEST(DelayEffect, DisplayTextsOfSyncedTimesTypesAndPatterns) {
    char text[32];
    struct Case {
        void (*format)(float, char*, int32_t, bool);
        float value;
        const char* shown;
    };
    // The value 8.99 has to show the text of 9: values go to the nearest entry and are not cut
    // down to 8.
    for (const Case& c :
         {Case{CFXDelay::formatSyncTime, 0.0f, "1/32"}, Case{CFXDelay::formatSyncTime, 8.99f, "1/4D"},
          Case{CFXDelay::formatSyncTime, 17.0f, "1/1T"}, Case{CFXDelay::formatSyncTime, 18.0f, ""},
          Case{CFXDelay::formatDelayType, 3.0f, "PingPong"}, Case{CFXDelay::formatDelayType, 6.0f, "PingPong Stereo"},
          Case{CFXDelay::formatDelayType, 7.0f, ""}}) {
        c.format(c.value, text, sizeof text, true);
        EXPECT_STREQ(text, c.shown) << c.value;
    }
    CFXDelay d;
    ASSERT_NE(d.getPatternModeNames(), nullptr);
    EXPECT_STREQ(d.getPatternModeNames()[11], "5-5+1ms");
}

} // namespace
