// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/libfx/fx_delay.h"

#include "dsp/delay/multimode_delay.h"
#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using libFX::libFXDelay;

struct Block {
    std::vector<float> l, r;
    AudioStereoBus bus;
    explicit Block(int n, float v = 0.0f) : l(n, v), r(n, v) { bus.attach(l.data(), r.data(), n); }
};

TEST(FXBase, CountsSilentPairsUntilTheFirstLoudOne) {
    libFX::CFXBase base;
    base.setSilenceLimit(15);
    Block b(20);
    base.countSilence(b.bus, 20);
    EXPECT_EQ(base.getSilenceCounter(), 20);
    EXPECT_FALSE(base.isSounding());
    b.r[10] = 0.5f;
    base.countSilence(b.bus, 20);
    EXPECT_EQ(base.getSilenceCounter(), 0);
    EXPECT_TRUE(base.isSounding());
    base.setBypass(0x100); // only the low byte counts
    EXPECT_FALSE(base.isBypassed());
    base.setBypass(1);
    EXPECT_TRUE(base.isBypassed());
}

TEST(FXDelay, NoteLengthsFollowTheTempo) {
    struct Case {
        unsigned type;
        float bpm, ms;
    };
    for (const Case c : {Case{0, 120, 62.5f}, Case{3, 120, 500}, Case{5, 120, 2000}, Case{9, 120, 750},
                         Case{15, 120, 333.33334f}, Case{18, 120, 100}, Case{3, 0, 60000}}) {
        EXPECT_NEAR(libFXDelay::syncNoteLengthMs(c.type, c.bpm), c.ms, 1e-3f) << c.type;
    }
}

// A host may report any tempo: one of 0, below one beat a minute, or not a number syncs as the
// slowest tempo does, never as a note length no delay line can count.
TEST(FXDelay, SyncedTimeOfATempoThatCannotPlayIsTheSlowestTempos) {
    libFXDelay slowest;
    slowest.setTempo(1.0f);
    slowest.setParameter(libFXDelay::kSyncIndex, 3.0f);
    for (const float bpm : {0.0f, 1e-30f, -5.0f, std::nanf(""), -INFINITY}) {
        libFXDelay d;
        d.setTempo(bpm);
        d.setParameter(libFXDelay::kSyncIndex, 3.0f);
        EXPECT_EQ(d.multimodeDelay().getDelayLength(), slowest.multimodeDelay().getDelayLength()) << bpm;
        EXPECT_EQ(d.multimodeDelay().getPatternLeftLength(), slowest.multimodeDelay().getPatternLeftLength()) << bpm;
    }
}

TEST(FXDelay, MapsItsParametersOntoTheMultimodeDelay) {
    libFXDelay d;
    d.setParameter(libFXDelay::kRateReduction, -1.0f);
    EXPECT_FLOAT_EQ(d.getStoredRateReduction(), -0.12f);
    d.setParameter(libFXDelay::kRateReduction, 1.0f);
    EXPECT_FLOAT_EQ(d.getStoredRateReduction(), 0.6f);
    d.setParameter(libFXDelay::kRoutingMode, 0.99f);
    EXPECT_EQ(d.multimodeDelay().getMode(), 1);
    d.setParameter(libFXDelay::kSpread, 0.5f);
    d.setParameter(libFXDelay::kDelayTime, 400.0f);
    EXPECT_EQ(d.multimodeDelay().getDelayLength(), int(500.0f * 44100.0f * 0.001f)); // 400 ms * (1 + 0.25)
    d.setParameter(libFXDelay::kMix, 0.3f);
    EXPECT_FLOAT_EQ(d.crossFade().getTarget(), 0.3f);
    d.setParameter(42, 1.0f);
}

TEST(FXDelay, SyncedTimeFollowsTheTempoAndThePattern) {
    libFXDelay d;
    d.setTempo(120.0f);
    d.setParameter(libFXDelay::kSyncIndex, 3.0f); // a quarter note
    EXPECT_EQ(d.multimodeDelay().getDelayLength(), 22050);
    // The pattern base is a sixteenth note: pattern 3 is 3a and 4a.
    EXPECT_EQ(d.multimodeDelay().getPatternLeftLength(), 3 * 5512);
    d.setTempo(60.0f);
    EXPECT_EQ(d.multimodeDelay().getDelayLength(), 44100);
    d.setParameter(libFXDelay::kDelayTime, 10.0f); // back to a free time: tempo no longer counts
    d.setTempo(200.0f);
    EXPECT_EQ(d.multimodeDelay().getDelayLength(), 441);
}

// A new core is wet only: the multimode delay's echo and nothing of the dry signal.
TEST(FXDelay, ANewCoreRendersTheWetSignalOnly) {
    libFXDelay d;
    d.multimodeDelay().setRateReduction(0.0f);
    d.multimodeDelay().setVibratoDepth(0.0f);
    Block in(8192), out(8192);
    in.l[0] = in.r[0] = 1.0f;
    d.process(in.bus, out.bus, 8192);
    EXPECT_LT(std::fabs(out.l[0]), 1e-6f);
    EXPECT_GT(std::fabs(out.r[4410 + 1]), 0.5f); // mode 3 echoes on the right after L + 1
}

TEST(FXDelay, CrossFadeGlidesFromWetToTheMixAndHalfPassesBoth) {
    libFXDelay d;
    d.setParameter(libFXDelay::kFeedback, 0.0f);
    d.setParameter(libFXDelay::kMix, 0.5f);
    Block in(4096, 0.25f), out(4096);
    d.process(in.bus, out.bus, 4096);
    // The dry gain rises from 0 towards 1 as the mix glides from 1 to 0.5.
    EXPECT_LT(out.l[0], 0.01f);
    EXPECT_NEAR(out.l[4000], 0.25f, 1e-3f);
    EXPECT_NEAR(d.crossFade().getCurrent(), 0.5f, 1e-4f);
}

TEST(FXDelay, BypassAndDelayOffPassTheInput) {
    libFXDelay d;
    d.setParameter(libFXDelay::kMix, 0.0f);
    Block in(64, 0.5f), out(64, 9.0f);
    d.setBypass(1);
    d.process(in.bus, out.bus, 64);
    EXPECT_EQ(out.l[10], 0.5f);
    d.setBypass(0);
    d.setParameter(libFXDelay::kDelayOff, 1.0f);
    EXPECT_TRUE(d.isDelayOff());
    d.process(in.bus, out.bus, 64);
    // Delay off still runs the cross-fade: the input passes as both wet and dry.
    EXPECT_GT(out.r[63], 0.5f);
    EXPECT_LE(out.r[63], 1.0f);
}

TEST(FXDelay, LimitsItsOutputToAHundred) {
    libFXDelay d;
    d.setParameter(libFXDelay::kMix, 1.0f);
    d.setParameter(libFXDelay::kDelayOff, 1.0f);
    Block in(64, 500.0f), out(64);
    d.process(in.bus, out.bus, 64);
    EXPECT_EQ(out.l[5], 100.0f);
}

TEST(FXDelay, ResetAndResumeTailRestartTheSilenceCount) {
    libFXDelay d;
    d.setSilenceLimit(10);
    Block quiet(50);
    d.countSilence(quiet.bus, 50);
    EXPECT_FALSE(d.isSounding());
    d.resumeTail();
    EXPECT_TRUE(d.isSounding());
    EXPECT_TRUE(d.multimodeDelay().isTailActive());
    d.countSilence(quiet.bus, 50);
    d.reset();
    EXPECT_TRUE(d.isSounding());
}

TEST(FXDelay, ProcessingAllocatesNothing) {
    libFXDelay d;
    d.setParameter(libFXDelay::kMix, 0.4f);
    Block in(512, 0.3f), out(512);
    testing_support::CAllocationCounter counter;
    d.process(in.bus, out.bus, 512);
    EXPECT_EQ(counter.count(), 0);
}

TEST(FXDelay, ProcessingInPlaceKeepsTheDrySignal) {
    libFXDelay a, b;
    for (libFXDelay* d : {&a, &b}) {
        d->setBlockSize(128);
        d->setParameter(libFXDelay::kDelayTime, 5.0f);
        d->setParameter(libFXDelay::kFeedback, 0.4f);
        d->setParameter(libFXDelay::kMix, 0.5f);
    }
    Block in(300), out(300), inPlace(300);
    for (int i = 0; i < 300; ++i)
        in.l[i] = in.r[i] = inPlace.l[i] = inPlace.r[i] = std::sin(0.1f * i);
    a.process(in.bus, out.bus, 300);
    b.process(inPlace.bus, inPlace.bus, 300);
    EXPECT_EQ(out.l, inPlace.l);
    EXPECT_EQ(out.r, inPlace.r);
}

} // namespace
