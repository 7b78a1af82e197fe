// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/ipp_fft.h"
#include "platform/ipp/ipp_vector.h"

#include "tests/platform/test_noise.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using ipp::CFFTWorkBuffer;
using ipp::CRealFFT;
using ipp::FFTBackend;

using platform_test::noise;

// The Perm spectrum of x by the defining sum, in double precision.
std::vector<double> naivePerm(const std::vector<float>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(static_cast<size_t>(n));
    // Real input makes the bins above n / 2 mirror images of those below, so the sum stops there.
    // With n = 2 only k = 0 and k = n / 2 occur, giving x0 + x1 and x0 - x1.
    for (int k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t) {
            // The product starts with a double, so k * t is never formed as an int that could
            // overflow. The minus sign sets the forward direction.
            const double angle = -2.0 * test_signals::kPi * k * t / n;
            re += x[static_cast<size_t>(t)] * std::cos(angle);
            im += x[static_cast<size_t>(t)] * std::sin(angle);
        }
        // For real input, bins 0 and n / 2 have no imaginary part, which is what lets n floats
        // hold the whole spectrum. For n = 8 the order is re0, re4, re1, im1, re2, im2, re3, im3.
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

// Holds no state. The parameter is the back end, which each test hands to its own transform
// through GetParam().
class RealFFTTest : public ::testing::TestWithParam<FFTBackend> {};

TEST_P(RealFFTTest, ForwardMatchesTheDefiningSumInPermLayout) {
    // Order 1 is the smallest accepted order and has no bins besides the two real ones, so it
    // exercises the special slots alone.
    for (int order : {1, 2, 5, 8}) {
        CRealFFT fft(order, GetParam());
        ASSERT_TRUE(fft.ok());
        const int n = fft.size();
        const std::vector<float> x = noise(n, static_cast<unsigned>(order));
        std::vector<float> spectrum(static_cast<size_t>(n));
        ASSERT_EQ(fft.forward(x.data(), spectrum.data()), ipp::Status::ok);
        const std::vector<double> expected = naivePerm(x);
        for (int i = 0; i < n; ++i) {
            // The allowance grows with the size because each bin sums n terms: 0.0256 for n = 256.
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
    // x stays behind as the reference, since both transforms overwrite buffer.
    std::vector<float> buffer = x;
    ASSERT_EQ(fft.forward(buffer.data(), buffer.data()), ipp::Status::ok);
    ASSERT_EQ(fft.inverse(buffer.data(), buffer.data()), ipp::Status::ok);
    for (int i = 0; i < n; ++i) {
        // Neither direction divides by n, so a sample of 0.5 comes back as 1024 for n = 2048.
        // Floats in that range lie about 0.00012 apart, so the tolerance is some sixteen steps.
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
    // Slots 0 and 1 hold two separate real bins, so they must be multiplied one by one, while the
    // later slots multiply as complex pairs. Treating the first two as a pair would mix bin 0 with
    // bin n / 2 and spoil the convolution.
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
            // Adding n keeps the index from going negative before the remainder: t = 0 and j = 1
            // with n = 64 read b[63].
            sum += a[static_cast<size_t>(j)] * b[static_cast<size_t>((t - j + n) % n)];
        }
        // The division takes out the factor n that the unscaled inverse leaves in. The doubled
        // result gets twice the tolerance because its error doubles too.
        EXPECT_NEAR(result[static_cast<size_t>(t)] / n, sum, 1e-4);
        EXPECT_NEAR(doubled[static_cast<size_t>(t)] / n, 2.0 * sum, 2e-4);
    }
}

// Aligned arrays are transformed where they lie, others through the work buffer; both must give
// the defining sum's bins in the CCS layout and come back times the size.
TEST_P(RealFFTTest, CCSTransformsMatchTheDefiningSumOnAlignedAndUnalignedArrays) {
    const CRealFFT fft(7, GetParam());
    ASSERT_TRUE(fft.ok());
    const int n = fft.size();
    CFFTWorkBuffer work(fft);
    const std::vector<float> x = noise(n, 9);
    const std::vector<double> perm = naivePerm(x);
    // One block holds both arrays without overlap. For n = 128 it has 536 floats: the signal
    // starts at 0 or 1 and the spectrum at 276 or 277, ending at 407 at the latest.
    float* aligned = ipp::malloc32fZeroed(4 * (n + 2) + 16);
    ASSERT_NE(aligned, nullptr);
    for (int offset : {0, 1}) {
        float* signal = aligned + offset;
        float* spectrum = aligned + 2 * (n + 2) + 16 + offset;
        // The signal has to be loaded again on each pass, because the inverse below leaves it
        // scaled by n.
        std::copy(x.begin(), x.end(), signal);
        ASSERT_EQ(fft.forwardCCS(signal, spectrum, work), ipp::Status::ok);
        EXPECT_EQ(std::vector<float>(signal, signal + n), x) << "the input is kept";
        // CCS takes n + 2 floats and stores the zero imaginary parts that Perm leaves out. The n /
        // 2 bin therefore moves from slot 1 to slot n, while slots 2 to n - 1 are the same in both
        // layouts.
        EXPECT_NEAR(spectrum[0], perm[0], 1e-3) << offset;
        EXPECT_EQ(spectrum[1], 0.0f) << offset;
        EXPECT_NEAR(spectrum[n], perm[1], 1e-3) << offset;
        EXPECT_EQ(spectrum[n + 1], 0.0f) << offset;
        for (int i = 2; i < n; ++i) {
            ASSERT_NEAR(spectrum[i], perm[static_cast<size_t>(i)], 1e-3) << offset << " " << i;
        }
        ASSERT_EQ(fft.inverseCCS(spectrum, signal, work), ipp::Status::ok);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(signal[i], x[static_cast<size_t>(i)] * n, 1e-3) << offset << " " << i;
        }
    }
    ipp::free(aligned);
}

// The audio thread and a worker transform with one shared object at the same time, each in its
// own work buffer; every result must be the one the transform gives alone.
TEST_P(RealFFTTest, ThreadsWithTheirOwnWorkBuffersShareOneTransform) {
    constexpr int kRounds = 200;
    const CRealFFT fft(9, GetParam());
    ASSERT_TRUE(fft.ok());
    const int n = fft.size();
    // The input of one thread, with the spectrum and signal it must reproduce. The expected
    // results are made below before any second thread runs.
    struct Lane {
        std::vector<float> input, spectrum, signal;
    };
    Lane lanes[2];
    CFFTWorkBuffer alone(fft);
    for (unsigned i = 0; i < 2; ++i) {
        Lane& lane = lanes[i];
        lane.input = noise(n, 30 + i);
        lane.spectrum.resize(static_cast<size_t>(n));
        lane.signal.resize(static_cast<size_t>(n));
        ASSERT_EQ(fft.forward(lane.input.data(), lane.spectrum.data(), alone), ipp::Status::ok);
        ASSERT_EQ(fft.inverse(lane.spectrum.data(), lane.signal.data(), alone), ipp::Status::ok);
    }
    int mismatches[2] = {0, 0};
    // Each call has its own work buffer and outputs, only reads its lane, and counts in its own
    // array element, so the threads share nothing they write to.
    auto transform = [&](int i) {
        const Lane& lane = lanes[i];
        CFFTWorkBuffer work(fft);
        std::vector<float> spectrum(static_cast<size_t>(n)), signal(static_cast<size_t>(n));
        for (int round = 0; round < kRounds; ++round) {
            fft.forward(lane.input.data(), spectrum.data(), work);
            fft.inverse(spectrum.data(), signal.data(), work);
            // The comparison is exact, with no tolerance, so even a one-bit disturbance from the
            // other thread counts. A round adds at most one.
            mismatches[i] += (spectrum != lane.spectrum || signal != lane.signal) ? 1 : 0;
        }
    };
    std::thread worker(transform, 1);
    transform(0);
    // The worker refers to locals of this test and writes mismatches[1], so it must end before the
    // counts are read.
    worker.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// Runs each RealFFTTest case once per back end. The RealFFT tests below are outside this and
// choose their back ends themselves.
INSTANTIATE_TEST_SUITE_P(Backends, RealFFTTest, ::testing::Values(FFTBackend::fftw, FFTBackend::radix2));

// The convolution's sizes run on FFTW's recorded plans: where they lie and through the work
// buffer, they must give the radix-2 back end's spectra and come back times the size.
TEST(RealFFT, TheConvolutionSizesAgreeWithRadix2OnAlignedAndUnalignedArrays) {
    for (int order : {8, 11, 14}) {
        const CRealFFT fast(order);
        const CRealFFT plain(order, FFTBackend::radix2);
        ASSERT_TRUE(fast.ok() && plain.ok()) << order;
        const int n = fast.size();
        CFFTWorkBuffer fastWork(fast);
        CFFTWorkBuffer plainWork(plain);
        const std::vector<float> x = noise(n, static_cast<unsigned>(order));
        std::vector<float> expected(static_cast<size_t>(n + 2));
        ASSERT_EQ(plain.forwardCCS(x.data(), expected.data(), plainWork), ipp::Status::ok);
        // Bins and round trip as exact as float sums of n terms allow.
        const double tolerance = 1e-5 * n;
        float* arrays = ipp::malloc32fZeroed(4 * (n + 2) + 32);
        ASSERT_NE(arrays, nullptr);
        for (int offset : {0, 1}) {
            float* signal = arrays + offset;
            float* spectrum = arrays + 2 * (n + 2) + 16 + offset;
            std::copy(x.begin(), x.end(), signal);
            ASSERT_EQ(fast.forwardCCS(signal, spectrum, fastWork), ipp::Status::ok);
            for (int i = 0; i < n + 2; ++i) {
                // All n + 2 floats are compared, including the zero imaginary slots. The tolerance
                // runs from 0.00256 for order 8 to about 0.164 for order 14.
                ASSERT_NEAR(spectrum[i], expected[static_cast<size_t>(i)], tolerance)
                    << order << " " << offset << " " << i;
            }
            ASSERT_EQ(fast.inverseCCS(spectrum, signal, fastWork), ipp::Status::ok);
            for (int i = 0; i < n; ++i) {
                ASSERT_NEAR(signal[i], x[static_cast<size_t>(i)] * n, tolerance) << order << " " << offset << " " << i;
            }
        }
        ipp::free(arrays);
    }
}

TEST(RealFFT, RefusesBadOrdersAndArguments) {
    // A refused order shows only through ok(), so callers have to ask before they use the
    // transform.
    for (int order : {0, -1, 25}) {
        EXPECT_FALSE(CRealFFT(order).ok()) << order;
        EXPECT_FALSE(CRealFFT(order, FFTBackend::radix2).ok()) << order;
    }
    CRealFFT fft(3);
    float data[8] = {};
    EXPECT_EQ(fft.forward(nullptr, data), ipp::Status::nullPointer);
    EXPECT_EQ(fft.inverse(data, nullptr), ipp::Status::nullPointer);
    // Perm data is two real bins followed by pairs, so an odd count such as 3 cannot be valid.
    EXPECT_EQ(ipp::mulPerm(data, data, data, 3), ipp::Status::badSize);
    EXPECT_EQ(ipp::mulPerm(data, nullptr, data, 8), ipp::Status::nullPointer);
}

// A work buffer fits only the size and back end it was made for; any other is refused before a
// byte is written.
TEST(RealFFT, RefusesAWorkBufferMadeForAnotherTransform) {
    struct Case {
        const char* name;
        int order;
        FFTBackend backend;
    };
    // Each case differs from the order 4 transform below in one respect. The third has the right
    // size, so a check of the size alone would let it through.
    const Case cases[] = {{"SmallerSize", 3, FFTBackend::fftw},
                          {"LargerSize", 5, FFTBackend::fftw},
                          {"OtherBackend", 4, FFTBackend::radix2},
                          {"RefusedOrder", 0, FFTBackend::fftw}};
    const CRealFFT fft(4);
    ASSERT_TRUE(fft.ok());
    for (const Case& c : cases) {
        const CRealFFT other(c.order, c.backend);
        CFFTWorkBuffer work(other);
        // The -7 fill shows any write to the output, and 16 floats match the order 4 transform, so
        // only the work buffer can be the reason for refusal.
        std::vector<float> src(16, 1.0f), dst(16, -7.0f);
        EXPECT_EQ(fft.forward(src.data(), dst.data(), work), ipp::Status::badSize) << c.name;
        EXPECT_EQ(fft.inverse(src.data(), dst.data(), work), ipp::Status::badSize) << c.name;
        EXPECT_EQ(dst, std::vector<float>(16, -7.0f)) << c.name;
    }
    CFFTWorkBuffer own(fft);
    EXPECT_TRUE(own.ok());
    // A buffer made from a refused transform reports failure itself.
    EXPECT_FALSE(CFFTWorkBuffer(CRealFFT(0)).ok());
}

} // namespace
