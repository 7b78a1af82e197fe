// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/resample/sample_rate_convert_32.h"

#include "dsp/filters/biquad_32.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sets the rates before the block size, since the buffer sizes depend on the output rate, and
// activates last. With activate false the converter is set up but not ready, and it then passes
// its input through. A failing ASSERT_TRUE leaves only this helper; the calling test goes on.
void configure(CSampleRateConvert_32& c, float in, float out, int maxIn, int maxOut, bool activate = true) {
    c.setInputRate(in);
    c.setOutputRate(out);
    ASSERT_TRUE(c.setMaxBlockSize(maxIn, maxOut));
    if (activate)
        c.activate();
}

// Correlates the signal with a cosine and a sine of the given frequency and takes the length of
// the pair, so the phase does not matter. The factor 2 / N makes a sine of amplitude 1 return
// about 1. Samples before `from` are left out to skip the settling; `from` must be below the size,
// or the division is by zero.
double toneAmplitude(const std::vector<float>& x, double hz, double fs, size_t from) {
    double re = 0, im = 0;
    for (size_t i = from; i < x.size(); ++i) {
        re += x[i] * std::cos(2 * test_signals::kPi * hz * i / fs);
        im += x[i] * std::sin(2 * test_signals::kPi * hz * i / fs);
    }
    return 2.0 * std::hypot(re, im) / double(x.size() - from);
}

TEST(SampleRateConvert32, EqualRatesOrNotActivatedPassThrough) {
    std::vector<float> in(64), out(64);
    for (int i = 0; i < 64; ++i)
        in[i] = float(i) - 20.0f;
    CSampleRateConvert_32 equal;
    EXPECT_EQ(equal.process(in.data(), out.data(), 64), 64);
    EXPECT_EQ(in, out);

    CSampleRateConvert_32 idle;
    configure(idle, 44100.0f, 22050.0f, 64, 64, false);
    EXPECT_FALSE(idle.isReady());
    EXPECT_EQ(idle.process(in.data(), out.data(), 64), 64);
    EXPECT_EQ(in, out);
    // The FIFO form adds to its output even when it only passes through: in[10] is -10, so acc[10]
    // becomes -9.
    std::vector<float> acc(64, 1.0f);
    idle.processIntoFifo(in.data(), acc.data(), 64, 64);
    EXPECT_EQ(acc[10], in[10] + 1.0f);
}

TEST(SampleRateConvert32, HalvingTheRateGivesHalfTheSamples) {
    CSampleRateConvert_32 c;
    configure(c, 44100.0f, 22050.0f, 64, 64);
    EXPECT_EQ(c.step(), 2.0);
    std::vector<float> in(64, 0.5f), out(64);
    for (int block = 0; block < 4; ++block) {
        // From position 2, 32 outputs advance the position by 64, and the 64 inputs consumed take
        // it back to 2. No fraction is left over, so every block gives the same count.
        EXPECT_EQ(c.process(in.data(), out.data(), 64), 32);
        EXPECT_EQ(c.readPosition(), 2.0);
    }
}

TEST(SampleRateConvert32, SizesItsBuffersFromTheOutputRate) {
    CSampleRateConvert_32 c;
    configure(c, 22050.0f, 44100.0f, 64, 128);
    EXPECT_EQ(c.step(), 0.5);
    // The history is the input maximum plus 10. The FIFO margin is 44100 / 12000 rounded, which is
    // 4, so the FIFO holds 128 + 2 * 4 + 2 = 138 samples and its latency is 4 + 1 = 5.
    EXPECT_EQ(c.historySize(), 74);
    EXPECT_EQ(c.fifoSize(), 138);
    EXPECT_EQ(c.fifoLatency(), 5);
    CSampleRateConvert_32 fast;
    configure(fast, 44100.0f, 96000.0f, 64, 128);
    // 96000 / 12000 gives a margin of 8 and so a latency of 9.
    EXPECT_EQ(fast.fifoLatency(), 9);
}

// Converting up is not filtered and Catmull-Rom reproduces a ramp exactly: output k carries the
// input at k * step - 2, the converter's latency of two input samples.
TEST(SampleRateConvert32, LagsTheInputByTwoSamples) {
    CSampleRateConvert_32 c;
    configure(c, 22050.0f, 44100.0f, 64, 256);
    std::vector<float> in(64), out(200);
    int produced = 0;
    for (int block = 0; block < 3; ++block) {
        for (int j = 0; j < 64; ++j)
            in[j] = float(block * 64 + j);
        const int n = c.process(in.data(), out.data(), 64);
        // The first block gives 127 outputs because the start position is 2; it leaves 1.5, and
        // from there each block gives 128.
        EXPECT_NEAR(n, 128, 1);
        for (int k = 0; k < n; ++k) {
            const double t = (produced + k) * 0.5 - 2.0;
            // The earliest outputs interpolate across the cleared history, where the ramp has not
            // begun, so they are left out.
            if (t >= 2.0) {
                EXPECT_NEAR(out[k], t, 1e-3) << block << " " << k;
            }
        }
        produced += n;
    }
}

TEST(SampleRateConvert32, RejectsAliasesWhenConvertingDown) {
    auto run = [](double hz) {
        CSampleRateConvert_32 c;
        c.setInputRate(44100.0f);
        c.setOutputRate(22050.0f);
        c.setMaxBlockSize(512, 512);
        c.activate();
        std::vector<float> in(512), all, out(512);
        // The sine's phase runs on across the blocks. A jump at each start would add energy at
        // other frequencies and blur the measured amplitudes.
        for (int block = 0; block < 40; ++block) {
            for (int j = 0; j < 512; ++j)
                in[j] = float(std::sin(2 * test_signals::kPi * hz * (block * 512 + j) / 44100.0));
            const int n = c.process(in.data(), out.data(), 512);
            all.insert(all.end(), out.begin(), out.begin() + n);
        }
        return all;
    };
    const std::vector<float> pass = run(1000.0);
    const std::vector<float> alias = run(20000.0); // folds to 2050 Hz at 22050 Hz
    EXPECT_NEAR(toneAmplitude(pass, 1000.0, 22050.0, 1000), 1.0, 0.05);
    // Below 0.1 means the alias is at least 20 dB down; without the low-pass it would come through
    // at close to full level.
    EXPECT_LT(toneAmplitude(alias, 2050.0, 22050.0, 1000), 0.1);
}

TEST(SampleRateConvert32, DownAndUpThroughTheFifoKeepsTheBlockLength) {
    for (float inner : {22050.0f, 32000.0f, 44100.0f}) {
        SCOPED_TRACE(inner);
        CSampleRateConvert_32 down, up;
        // 480 samples at 48 kHz are 220.5 at 22.05 kHz, so the count per block varies by one. The
        // second converter takes whatever count arrives, and its FIFO evens this out so that
        // exactly 480 samples can be read each time.
        configure(down, 48000.0f, inner, 480, 481);
        configure(up, inner, 48000.0f, 481, 480);
        std::vector<float> in(480, 1.0f), mid(490), out(480);
        for (int block = 0; block < 50; ++block) {
            // processIntoFifo adds to its output, so without this the blocks would pile up.
            std::fill(out.begin(), out.end(), 0.0f);
            const int n = down.process(in.data(), mid.data(), 480);
            up.processIntoFifo(mid.data(), out.data(), n, 480);
        }
        // A constant comes back as the same constant once the filter has settled.
        for (float v : out)
            EXPECT_NEAR(v, 1.0f, 1e-3f);
    }
}

TEST(SampleRateConvert32, ResetKeepsTheFractionalPosition) {
    CSampleRateConvert_32 c;
    // The step is 1.0884. The first block gives 58 outputs and leaves the position near 1.129, so
    // a reset that put it back to the initial 2 would be noticed.
    configure(c, 48000.0f, 44100.0f, 64, 64);
    std::vector<float> in(64, 1.0f), out(80);
    c.process(in.data(), out.data(), 64);
    const double position = c.readPosition();
    c.reset();
    EXPECT_EQ(c.readPosition(), position);
    std::vector<float> zero(64, 0.0f);
    // Silence has to give exact zeros: a one left in the history or in the filter's state would
    // sound here.
    const int n = c.process(zero.data(), out.data(), 64);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(out[k], 0.0f);
}

TEST(SampleRateConvert32, ClampsCountsAboveTheMaximum) {
    CSampleRateConvert_32 c;
    configure(c, 44100.0f, 22050.0f, 64, 64);
    std::vector<float> in(500, 0.1f), out(500);
    // The 500 is cut to the maximum of 64, which gives about 32 outputs. The vectors still hold
    // 500 samples, so the test itself stays in bounds.
    EXPECT_LE(c.process(in.data(), out.data(), 500), 33);
    std::vector<float> acc(64, 0.0f);
    // Nothing is compared afterwards; the call only has to cope with a count far above what its
    // buffers were sized for.
    c.processIntoFifo(in.data(), acc.data(), 500, 64);
}

// The converter one output at a time, as first written: the low-pass (converting down) or a copy
// into the history after its four-sample lead, Catmull-Rom at positions m_position + k step in
// double, and a FIFO that wraps sample by sample. The reverbs' and the convolution effect's
// outputs are this form's, bit for bit.
class ReferenceConverter {
public:
    ReferenceConverter(float in, float out, int maxIn, int maxOut) : inRate(in), outRate(out) {
        filter.reset();
        filter.setSampleRate(44100.0f);
        filter.setLowPass(22050.0f, 0.8f);
        // As setInputRate and then setOutputRate design it, the output rate still 44.1 kHz first.
        for (float o : {44100.0f, out}) {
            // The last pass leaves the design in use: a cutoff at half the lower rate, for a
            // filter running at the higher rate. For 48000 to 44100 that is 22050 Hz at 48 kHz.
            filter.setSampleRate(std::max(in, o));
            filter.setLowPass(0.5f * std::min(in, o), 0.8f);
        }
        step = static_cast<double>(in) / static_cast<double>(out);
        const int margin = static_cast<int>(out / 12000.0f + 0.5f);
        history.assign(maxIn + 10, 0.0f);
        fifo.assign(maxOut + 2 * margin + 2, 0.0f);
        // Reading starts at index 0, so writing starts margin + 1 ahead and the first outputs are
        // that many zeros. This lead covers blocks that yield a sample fewer than are read.
        write = (margin + 1) % static_cast<int>(fifo.size());
        filter.reset();
    }

    int process(const float* input, float* output, int count) {
        int k = 0;
        return convert(input, count, [&](float y) { output[k++] = y; });
    }

    // Writes as many samples as the conversion yields but always reads outCount, so the two counts
    // may differ from block to block.
    void processIntoFifo(const float* input, float* output, int inCount, int outCount) {
        const int size = static_cast<int>(fifo.size());
        convert(input, inCount, [&](float y) {
            fifo[write] = y;
            write = (write + 1) % size;
        });
        for (int j = 0; j < outCount; ++j) {
            output[j] += fifo[read];
            read = (read + 1) % size;
        }
    }

    // Input j of a block lies at history index 4 + j, so a start at 2 is two samples before the
    // first input, which is the converter's latency. After each block the position is above 1, so
    // the read at i - 1 never falls below index 0.
    double position = 2.0;

private:
    template <class Emit> int convert(const float* input, int count, Emit emit) {
        // The history was made maxIn + 10 long, so this limits the count to maxIn.
        count = std::clamp(count, 0, static_cast<int>(history.size()) - 10);
        float* h = history.data();
        if (inRate > outRate)
            filter.process(input, h + 4, count);
        else
            std::copy(input, input + count, h + 4);
        // Counts the positions up to count + 1. The highest index read is then i + 2 = count + 3,
        // the last sample just written. With 64 inputs, position 2 and step 2 this is int(32.5) =
        // 32. The max keeps a block too short to reach the next position from giving a negative
        // count.
        const int n = std::max(0, static_cast<int>(1.0 + (1.0 + count - position) / step));
        for (int k = 0; k < n; ++k) {
            const double p = position + k * step;
            const int i = static_cast<int>(p);
            // Subtracting after both values are rounded to float is not the same as rounding the
            // difference of the doubles. The comparison is bit for bit, so this form matters.
            const float t = static_cast<float>(p) - static_cast<float>(i);
            const float s0 = h[i - 1], s1 = h[i], s2 = h[i + 1], s3 = h[i + 2];
            // Gives s1 at t = 0 and s2 at t = 1. Regrouping the terms would be equal on paper but
            // could change the last bits.
            emit(s1 + t * (0.5f * (s2 - s0) +
                           t * ((s0 + 2.0f * s2) + 0.5f * (t * (3.0f * (s1 - s2) - s0 + s3) - (5.0f * s1 + s3)))));
        }
        // Rebases the position on the next block's history, where index 4 is again the first new
        // sample.
        position = position - count + n * step;
        // Keeps the last four samples as the next block's lead. Copying upwards from j = 0 stays
        // correct when the ranges overlap, as with a count of 1.
        for (int j = 0; j < 4; ++j)
            h[j] = h[count + j];
        return n;
    }

    float inRate;
    float outRate;
    double step;
    CBiQuad_32 filter;
    std::vector<float> history;
    std::vector<float> fifo;
    int write = 0;
    int read = 0;
};

// Compares bytes and not values, so 0 and -0 differ and equal NaN patterns match. The sizes are
// compared first, so memcmp stays inside both vectors.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Both directions, the reverbs' and the convolution effect's rates among them, over blocks that
// change length (down to one sample) and FIFOs that wrap at every place.
TEST(SampleRateConvert32, KeepsTheOutputOfTheSampleBySampleForm) {
    struct Case {
        float in;
        float out;
        int block;
    };
    const Case cases[] = {{48000.0f, 44100.0f, 256}, {44100.0f, 48000.0f, 236}, {96000.0f, 44100.0f, 512},
                          {44100.0f, 96000.0f, 64},  {44100.0f, 22050.0f, 7},   {22050.0f, 44100.0f, 100},
                          {44100.0f, 32000.0f, 33},  {8000.0f, 44100.0f, 16},   {192000.0f, 44100.0f, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out << " in blocks of " << c.block);
        // Room for one block's output plus one sample and 10 spare: 16 samples from 8000 to 44100
        // are 88.2, which gives 89 + 10 = 99.
        const int maxOut = static_cast<int>(c.block * (c.out / c.in) + 1.0f) + 10;
        CSampleRateConvert_32 direct, fifo;
        configure(direct, c.in, c.out, c.block, maxOut);
        configure(fifo, c.in, c.out, c.block, maxOut);
        ReferenceConverter directModel(c.in, c.out, c.block, maxOut), fifoModel(c.in, c.out, c.block, maxOut);
        std::vector<float> in(c.block);
        unsigned seed = 99u;
        for (int b = 0; b < 60; ++b) {
            // For a block of 256 the counts run 256, 192, 128, 1, 192 and so on, so the fraction
            // left in the position differs between blocks.
            const int count = b % 5 == 3 ? 1 : c.block - (b % 3) * (c.block / 4);
            for (float& x : in) {
                // The unsigned multiplication wraps, giving the same sequence on each run. The top
                // 24 bits fit a float exactly, and dividing by 2^23 and subtracting 1 puts x in
                // the range from -1 up to but not including 1.
                seed = seed * 1664525u + 1013904223u;
                x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            }
            // Both vectors start at zero and are compared in full, so a sample written beyond the
            // returned count is noticed too.
            std::vector<float> got(maxOut + 4, 0.0f), want(maxOut + 4, 0.0f);
            const int n = direct.process(in.data(), got.data(), count);
            ASSERT_EQ(n, directModel.process(in.data(), want.data(), count)) << "block " << b;
            ASSERT_TRUE(sameBits(got, want)) << "block " << b;
            ASSERT_EQ(direct.readPosition(), directModel.position);
            // The FIFO side is fed what a chain would give it and asked for the block length back.
            const int outCount = std::max(1, static_cast<int>(count * (c.out / c.in)));
            // The 0.25 already in place shows whether the FIFO output is added or overwrites it.
            std::vector<float> added(outCount, 0.25f), addedModel(outCount, 0.25f);
            fifo.processIntoFifo(in.data(), added.data(), count, outCount);
            fifoModel.processIntoFifo(in.data(), addedModel.data(), count, outCount);
            ASSERT_TRUE(sameBits(added, addedModel)) << "block " << b;
        }
    }
}

} // namespace
