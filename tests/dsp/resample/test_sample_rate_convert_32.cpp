// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/resample/sample_rate_convert_32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void configure(CSampleRateConvert_32& c, float in, float out, int maxIn, int maxOut, bool activate = true) {
    c.setInputRate(in);
    c.setOutputRate(out);
    ASSERT_TRUE(c.setMaxBlockSize(maxIn, maxOut));
    if (activate)
        c.activate();
}

double toneAmplitude(const std::vector<float>& x, double hz, double fs, size_t from) {
    double re = 0, im = 0;
    for (size_t i = from; i < x.size(); ++i) {
        re += x[i] * std::cos(2 * M_PI * hz * i / fs);
        im += x[i] * std::sin(2 * M_PI * hz * i / fs);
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
        EXPECT_EQ(c.process(in.data(), out.data(), 64), 32);
        EXPECT_EQ(c.readPosition(), 2.0);
    }
}

TEST(SampleRateConvert32, SizesItsBuffersFromTheOutputRate) {
    CSampleRateConvert_32 c;
    configure(c, 22050.0f, 44100.0f, 64, 128);
    EXPECT_EQ(c.step(), 0.5);
    EXPECT_EQ(c.historySize(), 74);
    EXPECT_EQ(c.fifoSize(), 138);
    EXPECT_EQ(c.fifoLatency(), 5);
    CSampleRateConvert_32 fast;
    configure(fast, 44100.0f, 96000.0f, 64, 128);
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
        EXPECT_NEAR(n, 128, 1);
        for (int k = 0; k < n; ++k) {
            const double t = (produced + k) * 0.5 - 2.0;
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
        for (int block = 0; block < 40; ++block) {
            for (int j = 0; j < 512; ++j)
                in[j] = float(std::sin(2 * M_PI * hz * (block * 512 + j) / 44100.0));
            const int n = c.process(in.data(), out.data(), 512);
            all.insert(all.end(), out.begin(), out.begin() + n);
        }
        return all;
    };
    const std::vector<float> pass = run(1000.0);
    const std::vector<float> alias = run(20000.0); // folds to 2050 Hz at 22050 Hz
    EXPECT_NEAR(toneAmplitude(pass, 1000.0, 22050.0, 1000), 1.0, 0.05);
    EXPECT_LT(toneAmplitude(alias, 2050.0, 22050.0, 1000), 0.1);
}

TEST(SampleRateConvert32, DownAndUpThroughTheFifoKeepsTheBlockLength) {
    for (float inner : {22050.0f, 32000.0f, 44100.0f}) {
        SCOPED_TRACE(inner);
        CSampleRateConvert_32 down, up;
        configure(down, 48000.0f, inner, 480, 481);
        configure(up, inner, 48000.0f, 481, 480);
        std::vector<float> in(480, 1.0f), mid(490), out(480);
        for (int block = 0; block < 50; ++block) {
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
    configure(c, 48000.0f, 44100.0f, 64, 64);
    std::vector<float> in(64, 1.0f), out(80);
    c.process(in.data(), out.data(), 64);
    const double position = c.readPosition();
    c.reset();
    EXPECT_EQ(c.readPosition(), position);
    std::vector<float> zero(64, 0.0f);
    const int n = c.process(zero.data(), out.data(), 64);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ(out[k], 0.0f);
}

TEST(SampleRateConvert32, ClampsCountsAboveTheMaximum) {
    CSampleRateConvert_32 c;
    configure(c, 44100.0f, 22050.0f, 64, 64);
    std::vector<float> in(500, 0.1f), out(500);
    EXPECT_LE(c.process(in.data(), out.data(), 500), 33);
    std::vector<float> acc(64, 0.0f);
    c.processIntoFifo(in.data(), acc.data(), 500, 64);
}

} // namespace
