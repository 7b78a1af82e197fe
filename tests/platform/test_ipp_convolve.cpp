// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_convolve.h"

#include "tests/platform/test_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using platform_test::noise;

// count pairs of CCS spectra of `bins` complex bins each, as the convolver holds them.
struct Spectra {
    std::vector<std::vector<float>> a, b;
    std::vector<const float*> aPointers, bPointers;

    Spectra(int count, int bins) {
        for (int k = 0; k < count; ++k) {
            a.push_back(noise(2 * bins, static_cast<unsigned>(2 * k + 1)));
            b.push_back(noise(2 * bins, static_cast<unsigned>(2 * k + 2)));
        }
        for (int k = 0; k < count; ++k) {
            aPointers.push_back(a[static_cast<size_t>(k)].data());
            bPointers.push_back(b[static_cast<size_t>(k)].data());
        }
    }
};

// Counts of products and bins around the wide loop's steps: none, one, a partial step, several;
// and long sums, read in runs, of one run and a part, and of several runs and a partial step.
TEST(SumProductsCCS, EveryBinIsTheSumOfTheComplexProducts) {
    struct Case {
        int count, bins;
    };
    for (const Case c :
         {Case{0, 20}, Case{1, 1}, Case{1, 17}, Case{3, 129}, Case{25, 65}, Case{14, 1025}, Case{3, 2600}}) {
        const Spectra s(c.count, c.bins);
        std::vector<float> sum(static_cast<size_t>(2 * c.bins), 7.0f);
        ASSERT_EQ(ipp::sumProductsCCS(s.aPointers.data(), s.bPointers.data(), c.count, sum.data(), 0, c.bins),
                  ipp::Status::ok);
        for (int bin = 0; bin < c.bins; ++bin) {
            double re = 0.0, im = 0.0;
            for (int k = 0; k < c.count; ++k) {
                const size_t i = static_cast<size_t>(2 * bin);
                const double ar = s.a[static_cast<size_t>(k)][i], ai = s.a[static_cast<size_t>(k)][i + 1];
                const double br = s.b[static_cast<size_t>(k)][i], bi = s.b[static_cast<size_t>(k)][i + 1];
                re += ar * br - ai * bi;
                im += ar * bi + ai * br;
            }
            ASSERT_NEAR(sum[static_cast<size_t>(2 * bin)], re, 1e-4) << c.count << " " << c.bins << " " << bin;
            ASSERT_NEAR(sum[static_cast<size_t>(2 * bin + 1)], im, 1e-4) << c.count << " " << c.bins << " " << bin;
        }
    }
}

// The unthreaded convolver spreads a sum over its calls in ranges, the worker makes it in one go;
// both must give the same bits, also where the one go is long enough to be read in runs.
TEST(SumProductsCCS, ASumInStepAlignedRangesEqualsOneInOneGo) {
    for (const int bins : {129, 1025, 2600}) {
        const Spectra s(14, bins);
        std::vector<float> whole(static_cast<size_t>(2 * bins)), pieces(static_cast<size_t>(2 * bins));
        ipp::sumProductsCCS(s.aPointers.data(), s.bPointers.data(), 14, whole.data(), 0, bins);
        const int step = ipp::kProductBinStep;
        for (int first = 0; first < bins;) {
            // Ranges of one, two and three steps in turn, the last ending at the last bin.
            const int last = std::min(bins, first + step * (1 + (first / step) % 3));
            ipp::sumProductsCCS(s.aPointers.data(), s.bPointers.data(), 14, pieces.data(), first, last);
            first = last;
        }
        EXPECT_EQ(pieces, whole) << bins << " bins";
        // A long range from a later step on leaves the bins before it alone.
        std::vector<float> later(static_cast<size_t>(2 * bins), 7.0f);
        ipp::sumProductsCCS(s.aPointers.data(), s.bPointers.data(), 14, later.data(), 3 * step, bins);
        EXPECT_TRUE(std::all_of(later.begin(), later.begin() + 6 * step, [](float v) { return v == 7.0f; }));
        EXPECT_TRUE(std::equal(later.begin() + 6 * step, later.end(), whole.begin() + 6 * step)) << bins << " bins";
    }
}

// A pair of sums sharing their second factors, the first factors of one being the other's one on
// (as the blocks of two periods in a row): the same bits as the two sums made apart, over short
// and long ranges, from the first bin or a later step, with a partial step at the end.
TEST(SumProductPairsCCS, EqualsTheTwoSumsMadeApart) {
    struct Case {
        int count, bins, first;
    };
    for (const Case c : {Case{1, 17, 0}, Case{5, 129, 0}, Case{14, 1025, 0}, Case{25, 2600, 48}, Case{0, 40, 0}}) {
        const Spectra s(c.count + 1, c.bins);
        const float* const* newer = s.aPointers.data();
        const float* const* older = s.aPointers.data() + 1;
        const size_t floats = static_cast<size_t>(2 * c.bins);
        std::vector<float> newerApart(floats, 7.0f), olderApart(floats, 7.0f);
        std::vector<float> newerPaired(floats, 7.0f), olderPaired(floats, 7.0f);
        ipp::sumProductsCCS(newer, s.bPointers.data(), c.count, newerApart.data(), c.first, c.bins);
        ipp::sumProductsCCS(older, s.bPointers.data(), c.count, olderApart.data(), c.first, c.bins);
        ASSERT_EQ(ipp::sumProductPairsCCS(newer, older, s.bPointers.data(), c.count, newerPaired.data(),
                                          olderPaired.data(), c.first, c.bins),
                  ipp::Status::ok);
        EXPECT_EQ(newerPaired, newerApart) << c.count << " " << c.bins;
        EXPECT_EQ(olderPaired, olderApart) << c.count << " " << c.bins;
    }
}

// Output counts around the runs of 32, 16 and 8 and the leftovers, tap counts from one up.
TEST(AddConvolveDirect, AddsTheConvolutionOfEveryOutput) {
    for (int taps : {1, 3, 16, 129}) {
        for (int n : {1, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 44, 63, 100}) {
            const std::vector<float> h = noise(taps, 3);
            std::vector<float> reversed(h.rbegin(), h.rend());
            const std::vector<float> x = noise(taps - 1 + n, 4);
            const float* start = x.data() + taps - 1;
            std::vector<float> y = noise(n, 5);
            const std::vector<float> before = y;
            ASSERT_EQ(ipp::addConvolveDirect(start, reversed.data(), taps, y.data(), n), ipp::Status::ok);
            for (int i = 0; i < n; ++i) {
                double sum = before[static_cast<size_t>(i)];
                for (int m = 0; m < taps; ++m) {
                    sum += static_cast<double>(h[static_cast<size_t>(m)]) * start[i - m];
                }
                ASSERT_NEAR(y[static_cast<size_t>(i)], sum, 1e-4) << "taps " << taps << ", n " << n << ", i " << i;
            }
        }
    }
}

// Two channels in one call interleave their sums; each must still be the one-channel result, bit
// for bit, whatever the runs the output count makes.
TEST(AddConvolveDirect, TwoChannelsGiveEachChannelsOwnResult) {
    for (int taps : {1, 3, 16, 128, 129}) {
        for (int n : {1, 7, 8, 9, 16, 17, 32, 40, 44, 63, 100}) {
            SCOPED_TRACE(testing::Message() << "taps " << taps << ", n " << n);
            std::vector<float> reversed[2] = {noise(taps, 3), noise(taps, 6)};
            const std::vector<float> x[2] = {noise(taps - 1 + n, 4), noise(taps - 1 + n, 7)};
            std::vector<float> pair[2] = {noise(n, 5), noise(n, 8)};
            std::vector<float> alone[2] = {pair[0], pair[1]};
            const float* starts[2] = {x[0].data() + taps - 1, x[1].data() + taps - 1};
            const float* taken[2] = {reversed[0].data(), reversed[1].data()};
            float* outputs[2] = {pair[0].data(), pair[1].data()};
            ASSERT_EQ(ipp::addConvolveDirectChannels(starts, taken, taps, outputs, n, 2), ipp::Status::ok);
            for (int c = 0; c < 2; ++c) {
                ipp::addConvolveDirect(starts[c], taken[c], taps, alone[c].data(), n);
                EXPECT_EQ(std::memcmp(pair[c].data(), alone[c].data(), sizeof(float) * static_cast<size_t>(n)), 0)
                    << "channel " << c;
            }
        }
    }
}

TEST(AddConvolveDirect, RefusesNullPointersAndEmptyCounts) {
    float v[4] = {};
    EXPECT_EQ(ipp::addConvolveDirect(nullptr, v, 1, v, 1), ipp::Status::nullPointer);
    EXPECT_EQ(ipp::addConvolveDirect(v, v, 0, v, 1), ipp::Status::badSize);
    EXPECT_EQ(ipp::addConvolveDirect(v, v, 1, v, 0), ipp::Status::badSize);
}

} // namespace
