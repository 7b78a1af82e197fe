// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/block_recursion.h"

#include "dsp/core/float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using DSP::CBlockRecursion;
using DSP::LinearRecursion;

constexpr int kLength = 256;

// A general recursion: every entry of M and N set, M scaled so that the states decay.
LinearRecursion randomRecursion(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    LinearRecursion r;
    for (auto& row : r.M)
        for (double& v : row)
            v = 0.3 * u(rng);
    for (double& v : r.N)
        v = u(rng);
    return r;
}

LinearRecursion stateVariable(double F, double q) {
    return {{{1.0, F * F, -F}, {-1.0, -F * F - q * F, F + q}, {0.0, -F, 1.0}}, {0.0, 1.0, 0.0}};
}

// The recursion one sample at a time in double precision: the first state after each sample.
std::vector<double> perSample(const LinearRecursion& r, const double* start, const std::vector<float>& x,
                              float offset) {
    double v[3] = {start[0], start[1], start[2]};
    std::vector<double> out;
    for (float in : x) {
        double next[3];
        for (int i = 0; i < 3; ++i)
            next[i] =
                r.M[i][0] * v[0] + r.M[i][1] * v[1] + r.M[i][2] * v[2] + r.N[i] * (static_cast<double>(in) + offset);
        for (int i = 0; i < 3; ++i)
            v[i] = next[i];
        out.push_back(v[0]);
    }
    return out;
}

std::vector<float> noise(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> x(kLength);
    for (float& v : x)
        v = u(rng);
    return x;
}

// Every coefficient of the four-sample steps in its place: recursions with every entry of M and
// N set, and the filter's state-variable form, follow the per-sample recursion, carrying their
// states from run to run, one channel and two.
TEST(BlockRecursion, FollowsThePerSampleRecursion) {
    std::mt19937 rng(5);
    std::vector<LinearRecursion> recursions = {stateVariable(0.3, 0.7), stateVariable(0.9, 1.05)};
    for (int i = 0; i < 20; ++i)
        recursions.push_back(randomRecursion(rng));
    for (const LinearRecursion& r : recursions) {
        CBlockRecursion recursion;
        recursion.prepare(r);
        const double start[3] = {0.2, -0.1, 0.05};
        const std::vector<float> x = noise(rng), y = noise(rng);
        const std::vector<double> expectedX = perSample(r, start, x, 0.5f);
        const std::vector<double> expectedY = perSample(r, start, y, 0.5f);
        std::vector<float> single = x, a = x, b = y;
        float s[3] = {0.2f, -0.1f, 0.05f}, sa[3] = {0.2f, -0.1f, 0.05f}, sb[3] = {0.2f, -0.1f, 0.05f};
        for (int pos = 0; pos < kLength; pos += 64) {
            ASSERT_EQ(recursion.run(s, single.data() + pos, 64, 0.5f), 64);
            ASSERT_EQ(recursion.runPair(sa, a.data() + pos, sb, b.data() + pos, 64, 0.5f), 64);
        }
        double scale = 0.0;
        for (double v : expectedX)
            scale = std::max(scale, std::fabs(v));
        for (int i = 0; i < kLength; ++i) {
            ASSERT_NEAR(single[i], expectedX[i], 1e-5 * scale) << "sample " << i;
            ASSERT_EQ(a[i], single[i]) << "sample " << i;
            ASSERT_NEAR(b[i], expectedY[i], 1e-5 * scale) << "sample " << i;
        }
    }
}

// Runs stop at the last whole step; the gains of a pair are exactly a pass of their own.
TEST(BlockRecursion, PairRunsWholeStepsAndTakesOnItsGains) {
    std::mt19937 rng(6);
    CBlockRecursion recursion;
    recursion.prepare(stateVariable(0.5, 0.4));
    const std::vector<float> x = noise(rng), y = noise(rng), g = noise(rng);
    std::vector<float> a = x, b = y, plainA = x, plainB = y;
    float sa[3] = {}, sb[3] = {}, pa[3] = {}, pb[3] = {};
    EXPECT_EQ(recursion.runPair(sa, a.data(), sb, b.data(), 47, 0.0f, g.data(), 0.7f, 1.3f), 44);
    EXPECT_EQ(recursion.runPair(pa, plainA.data(), pb, plainB.data(), 47, 0.0f), 44);
    DSP::multiplyByScaled(plainA.data(), g.data(), 0.7f, 44);
    DSP::multiplyByScaled(plainB.data(), g.data(), 1.3f, 44);
    for (int i = 0; i < 47; ++i) {
        ASSERT_EQ(a[i], plainA[i]) << i;
        ASSERT_EQ(b[i], plainB[i]) << i;
    }
    for (int i = 44; i < 47; ++i)
        ASSERT_EQ(a[i], x[i]) << "past the last whole step " << i;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sa[c], pa[c]);
        EXPECT_EQ(sb[c], pb[c]);
    }
}

} // namespace
