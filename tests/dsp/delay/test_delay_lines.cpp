// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/delay/delay_buffer.h"
#include "dsp/delay/delay_lines.h"

#include "framework/nubra/audio_buses.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using DSP::DELAY::CSimpleMonoDelay;
using DSP::DELAY::CSimpleStereoDelay;

// Each value is unique and, with the default start, never 0, so an output value tells which input
// it came from and a 0 can only come from a cleared line.
std::vector<float> ramp(int count, float start = 1.0f) {
    std::vector<float> v(count);
    for (int i = 0; i < count; ++i) {
        v[i] = start + static_cast<float>(i);
    }
    return v;
}

TEST(MonoDelay, DelaysByTheGivenSamples) {
    CSimpleMonoDelay d;
    d.setDelaySamples(4);
    std::vector<float> out;
    for (float x : ramp(12)) {
        out.push_back(d.processSample(x));
    }
    // Four zeros come out of the cleared line first, then input n appears four calls after it went
    // in.
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(MonoDelay, BlockFormsMatchThePerSampleForm) {
    CSimpleMonoDelay a, b, c;
    for (CSimpleMonoDelay* d : {&a, &b, &c}) {
        d->setDelaySamples(3);
    }
    const std::vector<float> in = ramp(10);
    // inPlace starts as a copy of the input, so b reads and overwrites the same floats that a
    // keeps apart.
    std::vector<float> viaBlock(10), inPlace = in;
    a.processBlock(in.data(), viaBlock.data(), 10);
    b.processBlockInPlace(inPlace.data(), 10);
    EXPECT_EQ(viaBlock, inPlace);
    EXPECT_EQ(viaBlock[3], 1.0f);
    // writeBlock moves only the write position: the read comes round to its samples later
    c.writeBlock(in.data(), 2);
    std::vector<float> after;
    for (int i = 0; i < 5; ++i) {
        after.push_back(c.processSample(100.0f));
    }
    // The read still starts three slots before the written pair, so three zeros come out ahead of
    // 1 and 2. Had the read moved along with the write, a single zero would have come first.
    EXPECT_EQ(after, (std::vector<float>{0, 0, 0, 1, 2}));
}

TEST(MonoDelay, MillisecondsAndSampleRateChanges) {
    CSimpleMonoDelay d;
    d.setDelayMs(10.0f);
    // 10 ms at 44.1 kHz is 441 samples, and the mono line adds one more. Read back in milliseconds
    // it is still a whole 10.
    EXPECT_EQ(d.getDelaySamples(), 442);
    EXPECT_EQ(d.getDelayMs(), 10);
    d.setSampleRate(88200.0f);
    // The sample count is scaled with the rate, 442 * 2 = 884, so the extra sample doubles too.
    // Working it out again from 10 ms would give 882 + 1 = 883.
    EXPECT_EQ(d.getDelaySamples(), 884);
    EXPECT_EQ(d.getDelayMs(), 10);
    EXPECT_EQ(d.getSampleRate(), 88200.0f);
    // A rate of 0 is ignored and the previous one stays.
    d.setSampleRate(0.0f);
    EXPECT_EQ(d.getSampleRate(), 88200.0f);
}

TEST(MonoDelay, GrowingClearsTheLineAndShrinkingKeepsIt) {
    CSimpleMonoDelay d;
    d.setDelaySamples(2);
    for (float x : ramp(4)) {
        d.processSample(x);
    }
    d.setDelaySamples(8); // a new buffer
    // The inputs 3 and 4 were still waiting in the line when it grew. Eight calls cover its whole
    // new length, so neither of them has survived.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(d.processSample(0.0f), 0.0f);
    }
    d.reset();
    d.setDelaySamples(2);
    EXPECT_EQ(d.processSample(5.0f), 0.0f);
}

TEST(MonoDelay, ZeroLengthIsRefusedAndAnEmptyLinePassesThrough) {
    CSimpleMonoDelay d;
    // Before a length is set there is no line to read, and the input comes straight back.
    EXPECT_EQ(d.processSample(3.0f), 3.0f);
    d.setDelaySamples(0);
    d.setDelayMs(-5.0f);
    EXPECT_EQ(d.getDelaySamples(), 0);
    EXPECT_EQ(d.processSample(4.0f), 4.0f);
    d.setDelaySamples(2);
    // A refused length leaves the earlier one in force instead of emptying the line, so the delay
    // of 2 still applies to the ramp below.
    d.setDelaySamples(0);
    EXPECT_EQ(d.getDelaySamples(), 2);
    std::vector<float> out;
    for (float x : ramp(5)) {
        out.push_back(d.processSample(x));
    }
    EXPECT_EQ(out, (std::vector<float>{0, 0, 1, 2, 3}));
}

TEST(StereoDelay, MillisecondsHaveNoExtraSample) {
    CSimpleStereoDelay d;
    d.setDelayMs(10.0f);
    // The stereo line takes 441 samples where the mono line takes 442 for the same 10 ms. At 48
    // kHz that becomes 441 * 48000 / 44100 = 480.
    EXPECT_EQ(d.getDelaySamples(), 441);
    d.setSampleRate(48000.0f);
    EXPECT_EQ(d.getSampleRate(), 48000.0f);
    EXPECT_EQ(d.getDelaySamples(), 480);
}

TEST(StereoDelay, DelaysBothChannels) {
    CSimpleStereoDelay d;
    d.setDelaySamples(2);
    std::vector<float> inL = ramp(5), inR = ramp(5, 10.0f), outL(5), outR(5);
    AudioStereoBus in, out;
    in.attach(inL.data(), inR.data(), 5);
    out.attach(outL.data(), outR.data(), 5);
    d.process(in, out, 5);
    EXPECT_EQ(outL, (std::vector<float>{0, 0, 1, 2, 3}));
    EXPECT_EQ(outR, (std::vector<float>{0, 0, 10, 11, 12}));
    // processSample replaces both values in place. Five frames have gone in and 3 was the last
    // left output, so the next pair is the fourth input of each ramp, 4 and 13.
    float l = 0.0f, r = 0.0f;
    d.processSample(&l, &r);
    EXPECT_EQ(l, 4.0f);
    EXPECT_EQ(r, 13.0f);
    d.reset();
    // 4 and 13 now go in as inputs, but the cleared line gives 0 first.
    d.processSample(&l, &r);
    EXPECT_EQ(l, 0.0f);
}

TEST(FractionalDelay, ReadsBeforeItWrites) {
    struct Case {
        float delay;
        float expected; // output at input 10, after inputs 1..9
    };
    // Since the read comes before the write, a delay of 0 still gives the previous input, 9 at
    // input 10. A delay of 0.5 lies halfway between 9 and 8, and 7, the longest for a size of 8,
    // reaches back to 2.
    for (const Case& c : {Case{0.0f, 9.0f}, Case{1.0f, 8.0f}, Case{0.5f, 8.5f}, Case{7.0f, 2.0f}}) {
        CStereoFractionalDelay d(8);
        const std::vector<float> in = ramp(10);
        std::vector<float> outL(10), outR(10);
        d.process(in.data(), in.data(), outL.data(), outR.data(), c.delay, c.delay, 10);
        EXPECT_FLOAT_EQ(outL[9], c.expected) << c.delay;
        EXPECT_EQ(outR, outL);
    }
}

// Delays outside the line are held at its ends, so no read falls outside it.
TEST(FractionalDelay, ClampsTheDelayToTheLine) {
    CStereoFractionalDelay d(8);
    // Forty frames take an eight-sample line round about five times, so the limits are also
    // checked across the wrap.
    const std::vector<float> in = ramp(40);
    std::vector<float> longest(40), beyond(40), negative(40), none(40);
    CStereoFractionalDelay a(8), b(8), c(8);
    a.process(in.data(), in.data(), longest.data(), longest.data(), 7.0f, 7.0f, 40);
    b.process(in.data(), in.data(), beyond.data(), beyond.data(), 1e6f, 1e6f, 40);
    c.process(in.data(), in.data(), negative.data(), negative.data(), -3.0f, -3.0f, 40);
    d.process(in.data(), in.data(), none.data(), none.data(), 0.0f, 0.0f, 40);
    EXPECT_EQ(beyond, longest);
    EXPECT_EQ(negative, none);
    // The last input is 40. One sample back for reading before writing and seven for the delay
    // give 32.
    EXPECT_EQ(longest[39], 32.0f);
}

TEST(FractionalDelay, ClearAndEmptyLines) {
    CStereoFractionalDelay d(4);
    const std::vector<float> in = ramp(6);
    std::vector<float> out(6);
    d.process(in.data(), in.data(), out.data(), out.data(), 0.0f, 0.0f, 6);
    d.clear();
    d.process(in.data(), in.data(), out.data(), out.data(), 0.0f, 0.0f, 1);
    // Without the clear, this read at delay 0 would give 6, the last input of the run before.
    EXPECT_EQ(out[0], 0.0f);
    CStereoFractionalDelay empty(0);
    std::vector<float> untouched(6, 7.0f);
    // A line of size 0 returns without writing its outputs, so the caller's 7s remain.
    empty.process(in.data(), in.data(), untouched.data(), untouched.data(), 0.0f, 0.0f, 6);
    EXPECT_EQ(untouched[0], 7.0f);
    empty.clear();
}

// The line frame by frame: the read at the write position less the delay, linear between the two
// slots around it (buffer[0] standing in for slot n), before the write.
class ReferenceFractionalLine {
public:
    // Samples live in slots 0 to n. Slot n + 1 is there for a position just under 1 that rounds up
    // to n + 1 when the size is added; its weight is then 0.
    explicit ReferenceFractionalLine(int n) : buffer(n + 2, 0.0f), size(n) {}

    float step(float x, float delay) {
        // Limits the delay to 0 up to size - 1. The comparison is false for NaN, which therefore
        // counts as 0.
        const float d = delay > 0.0f ? std::min(delay, static_cast<float>(size - 1)) : 0.0f;
        float p = static_cast<float>(write) - d;
        // Brings the position into 1 to n + 1, so that slot i - 1 exists. With size 8, write 2 and
        // delay 3, the position is -1, becomes 7 and reads slot 6, the fourth newest sample.
        if (p < 1.0f) {
            p += static_cast<float>(size);
        }
        const int i = static_cast<int>(p);
        // A whole position gives slot i - 1, one before the position itself, which is where the
        // extra sample of delay comes from.
        const float y = buffer[i - 1] + (p - static_cast<float>(i)) * (buffer[i] - buffer[i - 1]);
        buffer[write] = x;
        // Slot 0 takes a sample directly on the first frame alone. After that it mirrors slot n,
        // so a read between slots 0 and 1 interpolates across the wrap without a special case.
        if (++write > size) {
            buffer[0] = buffer[size];
            write = 1;
        }
        return y;
    }

private:
    std::vector<float> buffer;
    int size;
    int write = 0;
};

// Delays that hold still run span by span; every frame, signed zeros included, must be the one the
// frame-by-frame form gives, across wraps, runs shorter than a block and changes of delay.
TEST(FractionalDelay, SteadyDelaysMatchTheFrameByFrameForm) {
    struct Case {
        int size;
        float delays[3]; // block b uses delays[b % 3]
        int block;
    };
    const Case cases[] = {
        {64, {20.0f, 20.0f, 20.0f}, 7},
        {64, {20.0f, 63.0f, 20.0f}, 50},
        {64, {1e6f, 16.0f, 40.5f}, 33},
        {100, {17.0f, 17.25f, 17.0f}, 256},
        {4410, {2205.0f, 2205.0f, 2205.0f}, 235},
        {40, {39.0f, 0.0f, 39.0f}, 64},
        {300, {3.0f, 250.0f, 299.0f}, 128},
        // Long delays that stop short of a whole frame, and one whose fraction rounds away.
        {44101, {2205.122f, 2205.0002f, 30000.5f}, 235},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " block " << c.block);
        CStereoFractionalDelay line(c.size);
        ReferenceFractionalLine left(c.size), right(c.size);
        std::vector<float> inL(c.block), inR(c.block), outL(c.block), outR(c.block);
        unsigned seed = 12345u;
        for (int b = 0; b < 40; ++b) {
            for (int i = 0; i < c.block; ++i) {
                // A fixed seed and unsigned arithmetic, which wraps by definition, give the same
                // sequence on every run.
                seed = seed * 1664525u + 1013904223u;
                // About one draw in sixteen is a negative zero. The others use 24 bits, which a
                // float holds exactly, and lie from -0.5 up to but not including 0.5.
                inL[i] = (seed >> 28) == 0 ? -0.0f : static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                inR[i] = (seed >> 28) == 1 ? -0.0f : -inL[i] * 0.75f;
            }
            const float delay = c.delays[b % 3];
            // Gives the two channels different delays where there is room: 20 on the left becomes
            // 3 on the right, while 17 and below are used for both.
            const float delayRight = delay > 17.0f ? delay - 17.0f : delay;
            line.process(inL.data(), inR.data(), outL.data(), outR.data(), delay, delayRight, c.block);
            for (int i = 0; i < c.block; ++i) {
                const float l = left.step(inL[i], delay);
                const float r = right.step(inR[i], delayRight);
                // Compares the bits, because == treats 0.0 and -0.0 as equal and would hide a lost
                // sign.
                ASSERT_EQ(std::memcmp(&l, &outL[i], sizeof l), 0) << "block " << b << " frame " << i;
                ASSERT_EQ(std::memcmp(&r, &outR[i], sizeof r), 0) << "block " << b << " frame " << i;
            }
        }
    }
}

TEST(DelayBuffer, HoldsSizePlusTwoZeroedFloats) {
    CDelayBuffer b(16);
    EXPECT_EQ(b.size(), 16);
    EXPECT_EQ(b.position(), 0);
    // Index 17 is the last of the 16 + 2 floats. clear must reach it and also bring the position
    // back to 0.
    b.data()[17] = 1.0f;
    b.setPosition(9);
    b.clear();
    EXPECT_EQ(b.data()[17], 0.0f);
    EXPECT_EQ(b.position(), 0);
    // A negative size counts as 0, and clear must still work on the empty buffer.
    CDelayBuffer none(-3);
    EXPECT_EQ(none.size(), 0);
    none.clear();
}

TEST(DelayLines, ProcessingAllocatesNothing) {
    CSimpleMonoDelay mono;
    mono.setDelaySamples(100);
    CSimpleStereoDelay stereo;
    stereo.setDelaySamples(50);
    CStereoFractionalDelay fractional(256);
    float l[48] = {}, r[48] = {};
    AudioStereoBus bus;
    bus.attach(l, r, 48);
    // The counter starts after the lines have been built and sized, so what is counted is the
    // processing, which runs in place here, and the shrink from 100 to 80.
    testing_support::CAllocationCounter counter;
    mono.processBlockInPlace(l, 48);
    mono.setDelaySamples(80); // shrinking reuses the buffer
    stereo.process(bus, bus, 48);
    fractional.process(l, r, l, r, 10.5f, 3.25f, 48);
    EXPECT_EQ(counter.count(), 0);
}

} // namespace
