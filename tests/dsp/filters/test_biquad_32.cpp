// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/filters/biquad_32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A sine of 0.37 radians a frame riding on 0.25, worked out in single precision.
std::vector<float> offsetSine(int n) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = std::sin(0.37f * i) + 0.25f;
    return v;
}

TEST(BiQuad32, PassesInputUnchangedBeforeTheFirstDesign) {
    CBiQuad_32 f;
    const std::vector<float> in = offsetSine(64);
    std::vector<float> out(64);
    f.process(in.data(), out.data(), 64);
    EXPECT_EQ(in, out);
}

TEST(BiQuad32, LowPassDesignMatchesTheBilinearFormulas) {
    CBiQuad_32 f;
    f.setLowPass(1000.0f, 0.8f);
    // The bilinear design maps the cutoff to k = tan(pi * f / fs), about 0.0714 here. The second
    // argument of setLowPass scales the k term of the denominator, so d is about 1.062 and b0
    // about 0.0048.
    const float k = std::tan(3.1415927f * 1000.0f / 44100.0f);
    const float d = 1.0f + 0.8f * k + k * k;
    EXPECT_FLOAT_EQ(f.b0(), k * k / d);
    EXPECT_FLOAT_EQ(f.b1(), 2.0f * k * k / d);
    // c1 and c2 carry the sign with which they are added in the recursion, the negative of the
    // usual a1 and a2.
    EXPECT_FLOAT_EQ(f.c1(), -2.0f * (k * k - 1.0f) / d);
    EXPECT_FLOAT_EQ(f.c2(), -(1.0f - 0.8f * k + k * k) / d);
    // Unity gain at DC: b0 + b1 + b2 = 1 - c1 - c2.
    EXPECT_NEAR(f.b0() + f.b1() + f.b2(), 1.0f - f.c1() - f.c2(), 1e-6f);
}

TEST(BiQuad32, HighPassBlocksDcAndLimitsTheCutoff) {
    CBiQuad_32 a, b;
    // 30000 Hz lies above Nyquist and is held at 0.499 of the sample rate, so both designs must
    // agree exactly.
    a.setHighPass(30000.0f, 2.5f);
    b.setHighPass(0.499f * 44100.0f, 2.5f);
    EXPECT_EQ(a.b0(), b.b0());
    EXPECT_EQ(a.c2(), b.c2());
    // At DC the numerator is the plain sum of the b values, so a zero sum means DC is blocked.
    EXPECT_NEAR(a.b0() + a.b1() + a.b2(), 0.0f, 1e-7f);
}

// Direct form II as the filter runs it, for reference outputs.
struct Reference {
    // Coefficients are copied at construction, so oldRef keeps the first design after f receives
    // the second.
    float b0, b1, b2, c1, c2, w1 = 0.0f, w2 = 0.0f;
    explicit Reference(const CBiQuad_32& f) : b0(f.b0()), b1(f.b1()), b2(f.b2()), c1(f.c1()), c2(f.c2()) {}
    float step(float x) {
        const float w = x + c1 * w1 + c2 * w2;
        const float y = b0 * w + b1 * w1 + b2 * w2;
        // w2 must take the old w1 before w1 is overwritten.
        w2 = w1;
        w1 = w;
        return y;
    }
};

// A design fades from the old filter to the new one: 10 samples old alone, then a linear fade
// whose new weight runs i / L, and nothing is written past the block.
TEST(BiQuad32, TransitionFadesFromTheOldFilterToTheNewOne) {
    // The counts cover a block longer than the 40-sample transition, one that cuts the fade short,
    // and one that ends within the first 10 samples.
    for (int count : {64, 25, 6}) {
        SCOPED_TRACE(count);
        CBiQuad_32 f;
        f.setLowPass(500.0f, 0.8f);
        Reference oldRef(f);
        const std::vector<float> warm = offsetSine(100);
        std::vector<float> sink(100);
        f.process(warm.data(), sink.data(), 100);
        for (float x : warm)
            oldRef.step(x);

        f.setLowPass(5000.0f, 0.8f);
        Reference newRef(f);
        // The new filter carries on from the state of the old one, so both references start the
        // block from the same w1 and w2.
        newRef.w1 = oldRef.w1;
        newRef.w2 = oldRef.w2;
        const std::vector<float> in = offsetSine(count);
        // The extra slot holds a marker that shows any write past the block.
        std::vector<float> out(count + 1, 123.0f);
        f.process(in.data(), out.data(), count);

        // For 64 samples m = 40 and L = 30: the new weight is 0 at i = 10, 0.5 at i = 25 and 29/30
        // at i = 39. For 6 samples L is negative, but no i reaches the fade.
        const int m = std::min(count, 40);
        const int L = m - 10;
        for (int i = 0; i < count; ++i) {
            // Both references step on every sample, even where one of them is not heard, so that
            // their states stay in time.
            const float o = oldRef.step(in[i]);
            const float n = newRef.step(in[i]);
            float want = n;
            if (i < std::min(m, 10))
                want = o;
            else if (i < m)
                want = float(i - 10) / L * n + float(L - (i - 10)) / L * o;
            EXPECT_NEAR(out[i], want, 1e-5f) << i;
        }
        EXPECT_EQ(out[count], 123.0f);
        EXPECT_FALSE(f.transitionPending());

        // The next block uses the new filter alone.
        const std::vector<float> more = offsetSine(8);
        std::vector<float> next(8);
        f.process(more.data(), next.data(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(next[i], newRef.step(more[i]), 1e-5f);
    }
}

TEST(BiQuad32, SecondDesignBeforeABlockFadesFromTheFirstSet) {
    CBiQuad_32 f, ref;
    const std::vector<float> in = offsetSine(64);
    std::vector<float> a(64), b(64);
    f.setLowPass(300.0f, 0.8f);
    f.setLowPass(9000.0f, 0.8f);
    // ref never sees the 300 Hz design. Equal outputs show that a design replaced before any block
    // leaves no trace.
    ref.setLowPass(9000.0f, 0.8f);
    f.process(in.data(), a.data(), 64);
    ref.process(in.data(), b.data(), 64);
    // Both fade from the pass-through set of construction.
    EXPECT_EQ(a, b);
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(a[i], in[i]);
}

TEST(BiQuad32, ResetClearsStateButKeepsTheDesign) {
    CBiQuad_32 f;
    f.setLowPass(1000.0f, 0.8f);
    std::vector<float> in = offsetSine(64), out(64);
    f.process(in.data(), out.data(), 64);
    const float b0 = f.b0();
    f.reset();
    EXPECT_EQ(f.b0(), b0);
    // Silence in must give silence out; state left from the sine would ring on here.
    std::vector<float> zeros(8, 0.0f);
    EXPECT_EQ(f.process(zeros.data(), out.data(), 8), 0.0f);
    EXPECT_EQ(out[7], 0.0f);
}

TEST(BiQuad32, ProcessesInPlace) {
    CBiQuad_32 a, b;
    a.setLowPass(2000.0f, 2.5f);
    b.setLowPass(2000.0f, 2.5f);
    std::vector<float> x = offsetSine(128), y(128);
    // b runs first because a then overwrites x, the input they share.
    b.process(x.data(), y.data(), 128);
    a.process(x.data(), x.data(), 128);
    EXPECT_EQ(x, y);
}

} // namespace
