// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using ipp::CRealFFT;
using ipp::FFTBackend;

std::vector<float> noise(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) {
        x = dist(generator);
    }
    return v;
}

// The Perm spectrum of x by the defining sum, in double precision.
std::vector<double> naivePerm(const std::vector<float>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(static_cast<size_t>(n));
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t) {
            const double angle = -2.0 * M_PI * k * t / n;
            re += x[static_cast<size_t>(t)] * std::cos(angle);
            im += x[static_cast<size_t>(t)] * std::sin(angle);
        }
        if (k == 0) {
            out[0] = re;
        } else if (k == n / 2) {
            out[1] = re;
        } else {
            out[static_cast<size_t>(2 * k)] = re;
            out[static_cast<size_t>(2 * k + 1)] = im;
        }
    }
    return out;
}

class RealFFTTest : public ::testing::TestWithParam<FFTBackend> {};

TEST_P(RealFFTTest, ForwardMatchesTheDefiningSumInPermLayout) {
    for (int order : {1, 2, 5, 8}) {
        CRealFFT fft(order, GetParam());
        ASSERT_TRUE(fft.ok());
        const int n = fft.size();
        const std::vector<float> x = noise(n, static_cast<unsigned>(order));
        std::vector<float> spectrum(static_cast<size_t>(n));
        ASSERT_EQ(fft.forward(x.data(), spectrum.data()), ipp::Status::ok);
        const std::vector<double> expected = naivePerm(x);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(spectrum[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-4 * n)
                << "order " << order << " index " << i;
        }
    }
}

TEST_P(RealFFTTest, InverseOfForwardGivesTheInputTimesTheSizeInPlace) {
    CRealFFT fft(11, GetParam());
    ASSERT_TRUE(fft.ok());
    const int n = fft.size();
    const std::vector<float> x = noise(n, 7);
    std::vector<float> buffer = x;
    ASSERT_EQ(fft.forward(buffer.data(), buffer.data()), ipp::Status::ok);
    ASSERT_EQ(fft.inverse(buffer.data(), buffer.data()), ipp::Status::ok);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(buffer[static_cast<size_t>(i)], x[static_cast<size_t>(i)] * n, 2e-3);
    }
}

TEST_P(RealFFTTest, PermProductIsCircularConvolution) {
    CRealFFT fft(6, GetParam());
    const int n = fft.size();
    const std::vector<float> a = noise(n, 1);
    const std::vector<float> b = noise(n, 2);
    std::vector<float> fa(static_cast<size_t>(n)), fb(static_cast<size_t>(n)), product(static_cast<size_t>(n));
    fft.forward(a.data(), fa.data());
    fft.forward(b.data(), fb.data());
    ASSERT_EQ(ipp::mulPerm(fa.data(), fb.data(), product.data(), n), ipp::Status::ok);
    // Accumulating the same product onto it doubles it.
    std::vector<float> twice = product;
    ASSERT_EQ(ipp::addProductPerm(fa.data(), fb.data(), twice.data(), n), ipp::Status::ok);
    std::vector<float> result(static_cast<size_t>(n)), doubled(static_cast<size_t>(n));
    fft.inverse(product.data(), result.data());
    fft.inverse(twice.data(), doubled.data());
    for (int t = 0; t < n; ++t) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            sum += a[static_cast<size_t>(j)] * b[static_cast<size_t>((t - j + n) % n)];
        }
        EXPECT_NEAR(result[static_cast<size_t>(t)] / n, sum, 1e-4);
        EXPECT_NEAR(doubled[static_cast<size_t>(t)] / n, 2.0 * sum, 2e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RealFFTTest, ::testing::Values(FFTBackend::fftw, FFTBackend::radix2));

TEST(RealFFT, RefusesBadOrdersAndArguments) {
    for (int order : {0, -1, 25}) {
        EXPECT_FALSE(CRealFFT(order).ok()) << order;
        EXPECT_FALSE(CRealFFT(order, FFTBackend::radix2).ok()) << order;
    }
    CRealFFT fft(3);
    float data[8] = {};
    EXPECT_EQ(fft.forward(nullptr, data), ipp::Status::nullPointer);
    EXPECT_EQ(fft.inverse(data, nullptr), ipp::Status::nullPointer);
    EXPECT_EQ(ipp::mulPerm(data, data, data, 3), ipp::Status::badSize);
    EXPECT_EQ(ipp::mulPerm(data, nullptr, data, 8), ipp::Status::nullPointer);
}

} // namespace
