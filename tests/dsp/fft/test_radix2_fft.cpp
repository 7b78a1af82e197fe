// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/fft/radix2_fft.h"
#include "tests/support/signal/test_signals.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The packed spectrum of a direct DFT, divided by n.
std::vector<double> directDft(const std::vector<float>& x) {
    const int n = int(x.size());
    std::vector<double> out(n);
    for (int k = 0; k <= n / 2; ++k) {
        // Summing in double keeps the rounding of the reference far below the 2e-6 the tests
        // allow.
        double re = 0, im = 0;
        for (int t = 0; t < n; ++t) {
            const double a = -2.0 * test_signals::kPi * double(k) * t / n;
            re += x[t] * std::cos(a);
            im += x[t] * std::sin(a);
        }
        re /= n;
        im /= n;
        // For real input, bins 0 and n/2 have no imaginary part, so their real parts share the
        // first two slots. Bin k in between takes slots 2k and 2k + 1. With n = 8, bin 3 lands in
        // 6 and 7.
        if (k == 0)
            out[0] = re;
        else if (k == n / 2)
            out[1] = re;
        else {
            out[2 * k] = re;
            out[2 * k + 1] = im;
        }
    }
    return out;
}

TEST(Radix2Fft, MatchesADirectDftOverATableOfSizes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int n : {2, 4, 8, 16, 32, 64, 256, 1024, 4096}) {
        SCOPED_TRACE(n);
        std::vector<float> x(n);
        for (float& v : x)
            v = dist(rng);
        // The reference has to be taken first, because the transform overwrites x.
        const std::vector<double> want = directDft(x);
        ASSERT_TRUE(fftRadix2InPlace(x.data(), n));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(x[i], want[i], 2e-6) << i;
    }
}

TEST(Radix2Fft, GivesTheKnownSmallSpectra) {
    struct Case {
        std::vector<float> in, out;
    };
    // Worked by hand: {3, 1} gives (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1. A one at index 1 of four
    // gives -i / 4 in bin 1, hence 0 and -0.25 in the last two slots.
    const Case cases[] = {
        {{3.0f, 1.0f}, {2.0f, 1.0f}},
        {{1, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.0f}},
        {{0, 1, 0, 0}, {0.25f, -0.25f, 0.0f, -0.25f}},
        {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{1, -1, 1, -1, 1, -1, 1, -1}, {0, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<float> x = c.in;
        ASSERT_TRUE(fftRadix2InPlace(x.data(), int(x.size())));
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], c.out[i], 1e-7f) << i;
    }
}

// The packed layout carries everything: an inverse DFT from it gives back the input.
TEST(Radix2Fft, PackedSpectrumRoundTripsToTheInput) {
    const int n = 512;
    std::vector<float> x(n), orig(n);
    for (int i = 0; i < n; ++i)
        orig[i] = x[i] = std::sin(0.1f * i) + 0.3f * std::cos(1.7f * i) + (i == 17 ? 1.0f : 0.0f);
    ASSERT_TRUE(fftRadix2InPlace(x.data(), n));
    for (int t = 0; t < n; ++t) {
        // Bins 0 and n/2 count once; at n/2 the cosine is +1 on even t and -1 on odd t.
        double v = x[0] + x[1] * ((t % 2) ? -1.0 : 1.0);
        for (int k = 1; k < n / 2; ++k) {
            const double a = 2.0 * test_signals::kPi * k * t / n;
            // Each inner bin also stands for its conjugate mirror above n/2, hence the factor 2.
            // There is no division here, since the forward transform has already divided by n.
            v += 2.0 * (x[2 * k] * std::cos(a) - x[2 * k + 1] * std::sin(a));
        }
        EXPECT_NEAR(v, orig[t], 1e-4) << t;
    }
}

TEST(Radix2Fft, RefusesSizesThatAreNotAPowerOfTwo) {
    // 1 is refused as well, although it is a power of two: the packed layout needs two slots.
    for (int n : {0, 1, 3, 6, 12, 100, -8}) {
        std::vector<float> x(16, 0.5f);
        EXPECT_FALSE(fftRadix2InPlace(x.data(), n)) << n;
        // A refused call must leave the whole buffer untouched.
        EXPECT_EQ(x, std::vector<float>(16, 0.5f));
    }
    EXPECT_FALSE(fftRadix2InPlace(nullptr, 8));
}

// FFTW backs the vector library's real FFT: its spectrum, packed the same way and divided
// by n, must agree with ours and with the direct DFT.
TEST(Radix2Fft, AgreesWithFftwInThePackedLayout) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int n : {8, 64, 512, 2048}) {
        SCOPED_TRACE(n);
        std::vector<float> x(n);
        for (float& v : x)
            v = dist(rng);
        const std::vector<double> want = directDft(x);
        float* in = fftwf_alloc_real(n);
        fftwf_complex* spectrum = fftwf_alloc_complex(n / 2 + 1);
        // FFTW_ESTIMATE plans without running trial transforms. Planners that measure overwrite
        // the arrays, so the input is filled in after planning.
        fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_ESTIMATE);
        std::copy(x.begin(), x.end(), in);
        fftwf_execute(plan);
        std::vector<float> packed(n);
        // FFTW leaves its forward transform unscaled, so each value is divided by n to match.
        packed[0] = spectrum[0][0] / n;
        packed[1] = spectrum[n / 2][0] / n;
        for (int k = 1; k < n / 2; ++k) {
            packed[2 * k] = spectrum[k][0] / n;
            packed[2 * k + 1] = spectrum[k][1] / n;
        }
        // FFTW's memory is released before the ASSERT below, which would leave the test early on
        // failure and skip the cleanup.
        fftwf_destroy_plan(plan);
        fftwf_free(spectrum);
        fftwf_free(in);
        ASSERT_TRUE(fftRadix2InPlace(x.data(), n));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(packed[i], want[i], 2e-6) << i;
            EXPECT_NEAR(x[i], packed[i], 2e-6) << i;
        }
    }
}

} // namespace
