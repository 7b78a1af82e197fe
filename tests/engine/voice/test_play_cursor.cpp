// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/play_cursor.h"
#include "tests/engine/voice/reference_reader.h"
#include "tests/engine/voice/sample_data_fixture.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

using test_signals::kPi;

// Kept an aggregate so that a test can name just the fields it changes, as in {.startDelay = 20}.
// Designated initialisers must follow the order of declaration, so reordering the fields can break
// those cases.
struct CursorSetup {
    int loopMode = -1; // -1: loop off
    int loopStart = 150, loopEnd = 450;
    int entryMode = 1;
    bool reverse = false;
    int antiAlias = 0;
    int startOffset = 0;
    int microfade = 0;
    // The fraction is a share of the loop length: 0.5 of a loop over 100..300 gives a cross-fade
    // of 100 frames.
    float xfadeFraction = 0.3f, xfadeCurve = 0.5f;
    int startDelay = 0;
};

// A forward loop over frames 100..200 entered from frame 150.
CursorSetup forwardLoopFrom150() {
    CursorSetup s;
    s.loopMode = CPlayCursor::kForward;
    s.loopStart = 100;
    s.loopEnd = 200;
    s.startOffset = 150;
    return s;
}

// Applies a set-up to a cursor with the whole sample as its region. Tests that need another region
// end set it afterwards.
void configure(CPlayCursor& cursor, SampleDataFixture& data, const CursorSetup& s) {
    cursor.setSampleData(data.left(), data.right(), data.frames());
    cursor.setRegionEnd(data.frames() - 1);
    cursor.setCrossfadeFraction(s.xfadeFraction);
    cursor.setCrossfadeCurve(s.xfadeCurve);
    cursor.setLoopStart(s.loopStart);
    cursor.setLoopEnd(s.loopEnd);
    // A loop mode of -1 turns the loop off. The mode setter then gets 0 in its place, so it is not
    // handed a value outside its modes.
    cursor.setLoopEnabled(s.loopMode >= 0);
    cursor.setLoopMode(s.loopMode >= 0 ? s.loopMode : 0);
    cursor.setReverse(s.reverse);
    cursor.setLoopEntryMode(s.entryMode);
    cursor.setAntiAliasMode(s.antiAlias);
    cursor.setMicrofadeLength(s.microfade);
    cursor.setStartDelay(s.startDelay);
    // The slots share one start offset, so a test may render whichever slot it likes.
    for (int slot = 0; slot < CPlayCursor::kSlots; ++slot)
        cursor.setStartOffset(slot, s.startOffset);
    // Comes last so that playback starts with the settings above in place. Without a restart the
    // slots count as finished and render silence.
    cursor.restart();
}

// Builds the plain reader from the same set-up, and has to be kept in step with configure. The
// start delay is not passed on, so a set-up that uses one cannot be compared with this reader.
ReferenceReader makeReference(SampleDataFixture& data, const CursorSetup& s) {
    ReferenceReader ref;
    ref.left = data.left();
    ref.right = data.right();
    ref.frames = data.frames();
    ref.regionEnd = data.frames() - 1;
    ref.loop = s.loopMode >= 0;
    ref.loopStart = s.loopStart;
    ref.loopEnd = s.loopEnd;
    ref.mode = s.loopMode;
    ref.xfadeFraction = s.xfadeFraction;
    ref.xfadeCurve = s.xfadeCurve;
    // The reference drops the microfade in mode 3 while configure passes the length on as it is,
    // so the cursor has to disregard it there by itself.
    ref.microfade = s.loopMode == 3 ? 0 : s.microfade;
    ref.reverse = s.reverse;
    ref.entryMode = s.entryMode;
    // Half widths 2, 12, 16 and 32 for anti-alias modes 0 to 3, the same values that the cursor
    // reports. Mode 0 reads linearly, the others with the sinc kernel.
    ref.halfWidth = s.antiAlias == 0 ? 2 : s.antiAlias == 1 ? 12 : s.antiAlias == 2 ? 16 : 32;
    ref.sinc = s.antiAlias != 0;
    ref.startOffset = s.startOffset;
    ref.restart();
    return ref;
}

} // namespace

TEST(InterpolationKernels, SincWeightsMatchTheWindowedSincFormula) {
    // The fixed seed gives the same positions on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // The range starts below zero on purpose. The cast truncates towards zero, so x = -1.5 gives
    // index -1 and fraction -0.5, and the weights must follow that convention.
    std::uniform_real_distribution<double> pos(-2.0, 500.0);
    for (int W : {12, 16, 32}) {
        for (double rate : {1.01, 1.5, 2.0, 3.7, 8.0, 40.0}) {
            for (int trial = 0; trial < 200; ++trial) {
                double x = pos(rng);
                if (trial == 0)
                    x = 100.0; // zero fraction
                if (trial == 1)
                    x = 100.0 + 1e-9; // tiny fraction
                float h[kSincWeightCapacity];
                const int i = computeSincWeights(x, rate, W, h);
                float f = static_cast<float>(x - static_cast<int>(x));
                // At k = W a zero fraction would make the formula 0 / 0. With 1e-25 in its place
                // the centre weight comes out as 1 / rate, for example 0.5 at rate 2.
                if (f == 0.0f)
                    f = 1e-25f;
                ASSERT_EQ(i, static_cast<int>(x));
                // There are 2 * W + 1 weights, 25 for W = 12, and weight k belongs to the frame k
                // - W away from the returned index. The expected value is a raised-cosine window
                // times a sinc whose cutoff falls as the rate rises.
                for (int k = 0; k <= 2 * W; ++k) {
                    const double t = (k - W) - static_cast<double>(f);
                    const double expected = (0.5 * std::cos(kPi * t / W) + 0.5) * std::sin(kPi / rate * t) / (kPi * t);
                    ASSERT_NEAR(h[k], expected, 1e-6) << "W " << W << " rate " << rate << " x " << x << " k " << k;
                }
            }
        }
    }
}

TEST(InterpolationKernels, LinearAndLowRateSincReadTheSampleExactly) {
    SampleDataFixture data(64);
    float l = 0, r = 0;
    readLinear(10.0, data.left(), data.right(), &l, &r, 1.0, 2);
    EXPECT_EQ(l, data.left()[10]);
    EXPECT_EQ(r, data.right()[10]);
    for (double x : {3.25, 17.5, 40.9}) {
        float sl = 0, sr = 0;
        readLinear(x, data.left(), data.right(), &l, &r, 0.5, 2);
        // At rate 0.5 there is nothing to band-limit, so the sinc reader must return the linear
        // result bit for bit, even when asked for a half width of 32.
        readSinc(x, data.left(), data.right(), &sl, &sr, 0.5, 32);
        EXPECT_EQ(sl, l);
        EXPECT_EQ(sr, r);
    }
}

TEST(InterpolationKernels, SetsWidthPerAntiAliasMode) {
    SampleDataFixture data(16);
    CPlayCursor cursor;
    cursor.setSampleData(data.left(), data.right(), data.frames());
    const int widths[] = {2, 12, 16, 32};
    for (int mode = 0; mode < 4; ++mode) {
        cursor.setAntiAliasMode(mode);
        EXPECT_EQ(cursor.getHalfWidth(), widths[mode]);
    }
}

// Every combination of rate, loop mode, entry mode, direction and kernel against the plain
// reference reading, frame by frame over several blocks (entering the loop and wrapping in it).
TEST(PlayCursor, MatchesReferenceReaderAcrossModes) {
    SampleDataFixture data(600);
    int combinations = 0;
    for (double rate : {0.5, 1.0, 2.0, 3.3}) {
        for (int loopMode : {-1, 0, 1, 2, 3}) {
            for (int entryMode : {0, 1}) {
                for (bool reverse : {false, true}) {
                    for (int antiAlias : {0, 1, 3}) {
                        // Offset 0 runs into the loop at 150..450 from before it, while 520 starts
                        // beyond the loop's end, 80 frames before the end of the data.
                        for (int startOffset : {0, 520}) {
                            CursorSetup s;
                            s.loopMode = loopMode;
                            s.entryMode = entryMode;
                            s.reverse = reverse;
                            s.antiAlias = antiAlias;
                            s.startOffset = startOffset;
                            s.microfade = 8;
                            CPlayCursor cursor;
                            configure(cursor, data, s);
                            ReferenceReader ref = makeReference(data, s);
                            // The widest sinc sums 65 weighted frames in single precision where
                            // the linear read uses two, so more rounding error is allowed.
                            const double tolerance = antiAlias == 0 ? 1e-6 : 1e-5;
                            std::vector<float> l(200), r(200), rl(200), rr(200);
                            // State carries over from block to block. At rate 0.5 from offset 0,
                            // five blocks of 200 frames cover 500 source frames, enough to pass
                            // the loop end at 450 even at the slowest rate.
                            for (int block = 0; block < 5; ++block) {
                                cursor.render(0, l.data(), r.data(), rate, 200);
                                ref.render(rl.data(), rr.data(), rate, 200);
                                for (int n = 0; n < 200; ++n) {
                                    ASSERT_NEAR(l[n], rl[n], tolerance)
                                        << "rate " << rate << " mode " << loopMode << " entry " << entryMode
                                        << " reverse " << reverse << " aa " << antiAlias << " offset " << startOffset
                                        << " block " << block << " frame " << n;
                                    ASSERT_NEAR(r[n], rr[n], tolerance);
                                }
                                // The position is compared far more tightly than the sound, so a
                                // small drift shows before it can be heard in the output.
                                ASSERT_NEAR(cursor.getPosition(0), ref.p, 1e-9);
                            }
                            ++combinations;
                        }
                    }
                }
            }
        }
    }
    // Comes to 480. The product is written out apart from the loops, so a value dropped from one
    // of the lists is noticed.
    EXPECT_EQ(combinations, 4 * 5 * 2 * 2 * 3 * 2);
}

TEST(PlayCursor, FinishedSlotStaysSilentAtMinusOne) {
    SampleDataFixture data(32);
    CPlayCursor cursor;
    cursor.setSampleData(data.left(), data.right(), data.frames());
    // Filled with ones so that the zeros below must have been written by render. No restart is
    // called, so the slot is finished from the beginning.
    std::vector<float> l(8, 1.0f), r(8, 1.0f);
    for (int i = 0; i < 3; ++i) {
        cursor.render(0, l.data(), r.data(), 1.0, 8);
        EXPECT_EQ(cursor.getPosition(0), -1.0);
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(l[n], 0.0f);
    }
}

TEST(PlayCursor, LoopOffStopsAtRegionEnd) {
    SampleDataFixture data(32);
    CPlayCursor cursor;
    CursorSetup s;
    configure(cursor, data, s);
    // The region end is inclusive: with 9, frames 0 to 9 sound and output frames 10 to 15 are
    // silent. Setting it after the restart still counts for the next render.
    cursor.setRegionEnd(9);
    std::vector<float> l(16), r(16);
    cursor.render(0, l.data(), r.data(), 1.0, 16);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(l[n], data.left()[n]);
    for (int n = 10; n < 16; ++n)
        EXPECT_EQ(l[n], 0.0f);
    EXPECT_TRUE(cursor.isFinished(0));
    EXPECT_EQ(cursor.getPosition(0), -1.0);
}

TEST(PlayCursor, StartDelayHoldsEverySlot) {
    SampleDataFixture data(64);
    CPlayCursor cursor;
    CursorSetup s;
    s.startDelay = 20;
    configure(cursor, data, s);
    std::vector<float> l(16), r(16);
    // The delay of 20 outlasts this block by 4 frames. The position stays at 0 meanwhile, so no
    // part of the sample is skipped.
    cursor.render(0, l.data(), r.data(), 1.0, 16); // whole block inside the delay
    EXPECT_EQ(cursor.getPosition(0), 0.0);
    for (float v : l)
        EXPECT_EQ(v, 0.0f);
    cursor.render(0, l.data(), r.data(), 1.0, 16); // 4 more silent frames, then the sample
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(l[n], 0.0f);
    EXPECT_EQ(l[4], data.left()[0]);
    // A chord slot waits out its own delay instead of starting at once.
    cursor.render(1, l.data(), r.data(), 1.0, 16);
    // Slot 0 has already used up its 20 frames by now. Slot 1 has waited for 16 of its own, so it
    // is still at the start.
    EXPECT_EQ(cursor.getPosition(1), 0.0);
}

TEST(PlayCursor, ForwardLoopWrapsWithSecondPointFromLoopStart) {
    SampleDataFixture data(400);
    CPlayCursor cursor;
    const CursorSetup s = forwardLoopFrom150();
    configure(cursor, data, s);
    float l[2], r[2];
    cursor.render(0, l, r, 1.0, 1); // enters the loop at 150
    // Walk to 199.5: half a frame more, then 49 whole frames.
    cursor.render(0, l, r, 0.5, 1);
    // The two single frames moved the cursor from 150 to 151 and then to 151.5. These 48 bring it
    // to 199.5, halfway between the last loop frame and the loop end.
    std::vector<float> skipL(48), skipR(48);
    cursor.render(0, skipL.data(), skipR.data(), 1.0, 48);
    EXPECT_DOUBLE_EQ(cursor.getPosition(0), 199.5);
    cursor.render(0, l, r, 1.0, 2);
    // Frame 200 is outside the loop, so the read at 199.5 blends frame 199 with frame 100. The
    // next position is 200.5 - 100 = 100.5, an ordinary read between 100 and 101.
    EXPECT_FLOAT_EQ(l[0], data.left()[199] + (data.left()[100] - data.left()[199]) * 0.5f);
    EXPECT_FLOAT_EQ(l[1], data.left()[100] + (data.left()[101] - data.left()[100]) * 0.5f);
    EXPECT_EQ(cursor.getLoopCount(0), 1);
}

TEST(PlayCursor, ReverseLoopCyclesDownFromLoopEnd) {
    SampleDataFixture data(400);
    CPlayCursor cursor;
    CursorSetup s;
    s.loopMode = CPlayCursor::kReverse;
    s.loopStart = 100;
    s.loopEnd = 200;
    configure(cursor, data, s);
    std::vector<float> l(502), r(502);
    cursor.render(0, l.data(), r.data(), 1.0, 502);
    std::vector<int> frames;
    // Finds the source frame behind each output value by exact comparison. This works because rate
    // 1 keeps the positions whole, and it needs the first 400 values of the data to differ. A
    // value found nowhere gives -1.
    for (float v : l) {
        int found = -1;
        for (int f = 0; f < 400 && found < 0; ++f)
            if (data.left()[f] == v)
                found = f;
        frames.push_back(found);
    }
    for (int n = 0; n < 200; ++n)
        ASSERT_EQ(frames[n], n);
    // The first pass runs forwards through frames 0 to 199. The turn then reads frame 201 once
    // before the descent begins at 200.
    EXPECT_EQ(frames[200], 201);
    // A pass reads 200 down to 101, which is 100 frames, and jumps back up before reading 100.
    // Returns to frame 200 at output frames 301, 401 and 501 give the loop count of 3.
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(frames[201 + n], 200 - n);
    EXPECT_EQ(frames[301], 200);
    EXPECT_EQ(frames[401], 200);
    EXPECT_EQ(cursor.getLoopCount(0), 3);
}

TEST(PlayCursor, EntryModeZeroRunsToAMovedLoopAtRaisedSpeed) {
    SampleDataFixture data(6000);
    CPlayCursor cursor;
    CursorSetup s;
    s.loopMode = CPlayCursor::kForward;
    s.loopStart = 100;
    s.loopEnd = 5000;
    s.entryMode = 0;
    s.startOffset = 200;
    configure(cursor, data, s);
    float l[1], r[1];
    cursor.render(0, l, r, 1.0, 1);
    ASSERT_TRUE(cursor.isInLoop(0));
    const double before = cursor.getPosition(0);
    // Moves the loop start ahead of a cursor that was already inside the loop, so it now has to
    // travel to reach it. The next frame must advance by 2 although the rate is 1.
    cursor.setLoopStart(static_cast<int>(before) + 2205);
    cursor.render(0, l, r, 1.0, 1);
    EXPECT_NEAR(cursor.getPosition(0) - before, 2.0, 1e-9);
}

TEST(PlayCursor, CrossfadeGainsAtZoneEnds) {
    // Loop 100..300 with a cross-fade of half the loop: the zone is 200..300.
    SampleDataFixture data(400);
    CPlayCursor cursor;
    CursorSetup s;
    s.loopMode = CPlayCursor::kXFade;
    s.loopStart = 100;
    s.loopEnd = 300;
    s.xfadeFraction = 0.5f;
    s.xfadeCurve = 0.0f;
    s.startOffset = 200;
    configure(cursor, data, s);
    // Half of the loop length, 0.5 * (300 - 100).
    EXPECT_EQ(cursor.getCrossfadeLength(), 100);
    std::vector<float> l(101), r(101);
    // 101 frames cover positions 200 to 300, so both ends of the zone are included. The second
    // read is one loop length of 200 behind the first and runs from frame 0 to 100, which just
    // fits before the loop start.
    cursor.render(0, l.data(), r.data(), 1.0, 101);
    EXPECT_FLOAT_EQ(l[0], data.left()[200]);   // gain A 1, gain B 0
    EXPECT_FLOAT_EQ(l[100], data.left()[100]); // at E: gain A 0, the second read at E - L
    // Half-way the material one loop earlier (before the loop start) is mixed in at equal gains.
    EXPECT_NEAR(l[50], 0.5f * data.left()[250] + 0.5f * data.left()[50], 1e-6);
}

TEST(PlayCursor, LoopSettersKeepCrossfadeLength) {
    CPlayCursor cursor;
    cursor.setCrossfadeFraction(0.5f);
    cursor.setLoopStart(0);
    cursor.setLoopEnd(1001);
    // 0.5 * 1001 is 500.5, and the length is cut to whole frames.
    EXPECT_EQ(cursor.getCrossfadeLength(), 500);
    // The same points again, as a voice sets them every slice, and then moved ones.
    cursor.setLoopStart(0);
    cursor.setLoopEnd(1001);
    EXPECT_EQ(cursor.getCrossfadeLength(), 500);
    // The loop is now 800 frames long, so the length follows to 0.5 * 800 = 400.
    cursor.setLoopStart(201);
    EXPECT_EQ(cursor.getCrossfadeLength(), 400);
    cursor.setCrossfadeFraction(0.25f);
    // The end is the same as before, yet the new fraction must count by now: 0.25 * 800 = 200. A
    // setter that skips unchanged values must not skip this update.
    cursor.setLoopEnd(1001);
    EXPECT_EQ(cursor.getCrossfadeLength(), 200);
    cursor.setLoopEnd(601);
    EXPECT_EQ(cursor.getCrossfadeLength(), 100);
}

TEST(PlayCursor, ALoopEndMovedWhilePlayingTakesEffectAtTheNextRender) {
    SampleDataFixture data(400);
    CPlayCursor cursor;
    const CursorSetup s = forwardLoopFrom150();
    configure(cursor, data, s);
    std::vector<float> l(10), r(10);
    cursor.render(0, l.data(), r.data(), 1.0, 10); // in the loop, at 160
    ASSERT_TRUE(cursor.isInLoop(0));
    ASSERT_DOUBLE_EQ(cursor.getPosition(0), 160.0);
    // The next slice: the start set again as it was, the end moved before the position.
    cursor.setLoopStart(100);
    // Ten more frames from 160 would reach 170. With the end at 165 the loop is 65 frames long, so
    // the cursor wraps once and stops at 170 - 65 = 105. Output frames 0 to 4 read 160 to 164, and
    // frame 5 is back at 100.
    cursor.setLoopEnd(165);
    cursor.render(0, l.data(), r.data(), 1.0, 10);
    EXPECT_EQ(cursor.getLoopCount(0), 1);
    EXPECT_DOUBLE_EQ(cursor.getPosition(0), 105.0);
    EXPECT_FLOAT_EQ(l[5], data.left()[100]);
}

// A loop of zero length (or one that ends before it starts) plays as loop off.
TEST(PlayCursor, EmptyLoopPlaysAsLoopOff) {
    SampleDataFixture data(64);
    for (int mode = 0; mode < 4; ++mode) {
        for (int aa : {0, 3}) {
            CPlayCursor cursor, plain;
            CursorSetup s;
            s.loopMode = mode;
            s.loopStart = 30;
            s.loopEnd = 30;
            s.antiAlias = aa;
            configure(cursor, data, s);
            // The second cursor differs in nothing but the loop being off. At rate 1.5, 100 output
            // frames go well past the 64 in the sample, so the end of playback is compared as
            // well.
            s.loopMode = -1;
            configure(plain, data, s);
            std::vector<float> l(100), r(100), pl(100), pr(100);
            cursor.render(0, l.data(), r.data(), 1.5, 100);
            plain.render(0, pl.data(), pr.data(), 1.5, 100);
            for (int n = 0; n < 100; ++n)
                ASSERT_EQ(l[n], pl[n]) << mode;
            EXPECT_TRUE(cursor.isFinished(0));
        }
    }
}

TEST(PlayCursor, ZeroCrossfadeLengthMeansNoCrossfade) {
    SampleDataFixture data(400);
    CPlayCursor cursor, forward;
    CursorSetup s;
    s.loopMode = CPlayCursor::kXFade;
    // A gain computed by dividing by a cross-fade length of 0 would not be finite. The 1000 frames
    // pass the default loop end at output frames 450 and 750, so the check covers two wraps.
    s.xfadeFraction = 0.0f;
    configure(cursor, data, s);
    s.loopMode = CPlayCursor::kForward;
    configure(forward, data, s);
    std::vector<float> l(1000), r(1000), fl(1000), fr(1000);
    cursor.render(0, l.data(), r.data(), 1.0, 1000);
    forward.render(0, fl.data(), fr.data(), 1.0, 1000);
    for (int n = 0; n < 1000; ++n) {
        ASSERT_TRUE(std::isfinite(l[n]));
        ASSERT_EQ(l[n], fl[n]) << n;
    }
}

// The data is fenced with NaNs beyond its guard frames: any read past them shows in the output.
TEST(PlayCursor, ReadsStayInsideTheGuardFramesAtAnyRate) {
    SampleDataFixture data(300);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A step of 5000 in a loop of 280 frames crosses more than 17 loop lengths, so taking off one
    // length is not enough. 1e12 does not fit an int, so the position has to be bounded before it
    // is turned into an index. Infinity, NaN and a negative rate must also give finite output.
    for (double rate : {0.001, 1.0, 7.0, 150.0, 5000.0, 1e12, inf, -3.0, nan}) {
        for (int loopMode : {-1, 0, 1, 2, 3}) {
            for (bool reverse : {false, true}) {
                for (int aa : {0, 3}) {
                    for (int entry : {0, 1}) {
                        CPlayCursor cursor;
                        CursorSetup s;
                        s.loopMode = loopMode;
                        s.reverse = reverse;
                        s.antiAlias = aa;
                        s.entryMode = entry;
                        s.loopStart = 10;
                        s.loopEnd = 290;
                        s.microfade = 5;
                        configure(cursor, data, s);
                        // Set after configure, which would otherwise put the region end at the
                        // last frame. The cursor must limit its reads by the length of the data
                        // and not by this value alone.
                        cursor.setRegionEnd(100000); // a region end past the sample
                        std::vector<float> l(256), r(256);
                        for (int block = 0; block < 4; ++block) {
                            cursor.render(0, l.data(), r.data(), rate, 256);
                            for (int n = 0; n < 256; ++n)
                                ASSERT_TRUE(std::isfinite(l[n]) && std::isfinite(r[n]))
                                    << "rate " << rate << " mode " << loopMode << " reverse " << reverse << " aa " << aa
                                    << " entry " << entry;
                        }
                    }
                }
            }
        }
    }
}

TEST(PlayCursor, WithoutDataLeavesOutputUntouched) {
    CPlayCursor cursor;
    cursor.setAntiAliasMode(3); // kernels for a mode, but still no data to read
    cursor.setRegionEnd(100);
    cursor.restart();
    // The quarter values must still be there afterwards. A finished slot overwrites the buffers
    // with zeros, but a cursor without data writes nothing, so a caller cannot count on silence
    // here.
    std::vector<float> l(8, 0.25f), r(8, 0.25f);
    cursor.render(0, l.data(), r.data(), 2.0, 8);
    for (float v : l)
        EXPECT_EQ(v, 0.25f);
}

TEST(PlayCursor, LockedSettersTakeTheLock) {
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    SampleDataFixture data(16);
    CPlayCursor cursor;
    cursor.setLock(&lock);
    cursor.setSampleData(data.left(), data.right(), data.frames());
    cursor.setLoopMode(CPlayCursor::kPingPong);
    EXPECT_TRUE(cursor.hasData());
    // Both returned the lock: another thread can take it.
    bool taken = false;
    // The attempt is made from a second thread because a thread that still held the lock might be
    // able to enter it again, which would hide a setter that failed to release it.
    std::thread other([&] {
        taken = Core::tryEnterCriticalSection(&lock);
        if (taken)
            Core::leaveCriticalSection(&lock);
    });
    // The join orders the write to the flag before the read below, so a plain bool is enough.
    other.join();
    EXPECT_TRUE(taken);
    Core::deleteCriticalSection(&lock);
}

namespace {

// A cursor set-up and the reads before the one compared: the whole frames are handed out only
// where render would read them, and then they are what render reads.
struct WholeFramesCase {
    const char* name;
    CursorSetup setup;
    double rateBefore;
    // Both cursors first render this many frames at rateBefore. For example, 3 frames at 0.5 leave
    // the position at 1.5, and a request at rate 1 from there has to be refused because its reads
    // fall between frames.
    int framesBefore;
    double rate;
    int count;
    bool handedOut;
};

// The refused cases fail one condition each. In the one past the region's end, 950 + 64 = 1014
// goes beyond the last frame, 999, so a request that is only partly covered is refused as a whole.
const WholeFramesCase kWholeFramesCases[] = {
    {"rate 1 from the start", {}, 1.0, 0, 1.0, 64, true},
    {"rate 1 further on", {}, 1.0, 300, 1.0, 128, true},
    {"after a fractional step", {}, 0.5, 3, 1.0, 64, false},
    {"another rate", {}, 1.0, 10, 1.25, 64, false},
    {"reverse", {.reverse = true}, 1.0, 0, 1.0, 64, false},
    {"in a loop", {.loopMode = 0}, 1.0, 0, 1.0, 64, false},
    {"in the start delay", {.startDelay = 20}, 1.0, 0, 1.0, 64, false},
    {"past the region's end", {}, 1.0, 950, 1.0, 64, false},
    {"finished", {}, 1.0, 1100, 1.0, 64, false},
};

} // namespace

TEST(PlayCursor, HandsOutWholeFramesOnlyWhereRenderReadsThem) {
    SampleDataFixture data(1000);
    for (const WholeFramesCase& c : kWholeFramesCases) {
        SCOPED_TRACE(c.name);
        // Two cursors with the same history: one renders the frames in question, the other is
        // asked for a pointer to them.
        CPlayCursor rendered, taken;
        configure(rendered, data, c.setup);
        configure(taken, data, c.setup);
        std::vector<float> l(1200), r(1200);
        // Goes in blocks of at most 100 frames, so 950 becomes nine full blocks and one of 50.
        for (int done = 0; done < c.framesBefore; done += 100) {
            const int n = std::min(100, c.framesBefore - done);
            rendered.render(0, l.data(), r.data(), c.rateBefore, n);
            taken.render(0, l.data(), r.data(), c.rateBefore, n);
        }
        const double before = taken.getPosition(0);
        const float* right = nullptr;
        const float* left = taken.takeWholeFrames(0, c.rate, c.count, &right);
        ASSERT_EQ(left != nullptr, c.handedOut);
        rendered.render(0, l.data(), r.data(), c.rate, c.count);
        if (!left) {
            // A refusal must not move the cursor, so that the caller can render the same frames
            // instead.
            EXPECT_EQ(taken.getPosition(0), before);
            continue;
        }
        for (int n = 0; n < c.count; ++n) {
            // Render interpolates with a fraction of 0 here, and the same expression is used for
            // the comparison. It also reads one frame past the count, so the pointer must be good
            // for count + 1 frames.
            ASSERT_EQ(left[n] + (left[n + 1] - left[n]) * 0.0f, l[n]) << n;
            ASSERT_EQ(right[n] + (right[n + 1] - right[n]) * 0.0f, r[n]) << n;
        }
        // Taking the frames has to advance the cursor just as rendering them does, or the next
        // block would repeat or skip material.
        EXPECT_EQ(taken.getPosition(0), rendered.getPosition(0));
        EXPECT_EQ(taken.isFinished(0), rendered.isFinished(0));
    }
}

// Forward linear reads are the linear interpolation at the serial sum of the positions, bit for
// bit, in every block of a render that runs up to the region's end.
TEST(PlayCursor, ForwardLinearReadsInterpolateAtTheSerialPositionsExactly) {
    SampleDataFixture data(1000);
    for (double rate : {0.91875, 0.5, 0.999, 1.0 / 3.0}) {
        SCOPED_TRACE(rate);
        CPlayCursor cursor;
        configure(cursor, data, {.startOffset = 7});
        // Kept as a running sum like the cursor's own position. Computing 7 + n * rate would round
        // differently at rates such as 0.91875, and the comparisons below are exact.
        double p = 7.0;
        std::vector<float> l(64), r(64);
        // The limit of 100 blocks only stops a runaway loop. The slowest rate, 1 / 3, needs about
        // 2976 frames to go from 7 to 999, which is 47 blocks of 64.
        for (int block = 0; p <= data.frames() - 1 && block < 100; ++block) {
            cursor.render(0, l.data(), r.data(), rate, 64);
            for (int n = 0; n < 64; ++n, p += rate) {
                // Leaving here skips the increment, so p stays beyond the last frame and the outer
                // loop ends too.
                if (p > data.frames() - 1)
                    break;
                const int i = static_cast<int>(p);
                const float f = static_cast<float>(p - i);
                const float* d = data.left();
                // At rate 0.5 the position lands exactly on 999, so d[i + 1] is the guard frame
                // just behind the sample. Its weight is 0, but it must be finite for the product
                // to vanish.
                ASSERT_EQ(l[n], d[i] + (d[i + 1] - d[i]) * f) << "block " << block << " frame " << n;
                const float* e = data.right();
                ASSERT_EQ(r[n], e[i] + (e[i + 1] - e[i]) * f) << "block " << block << " frame " << n;
            }
        }
    }
}
