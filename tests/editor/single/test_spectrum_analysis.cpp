// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/spectrum_analysis.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Tovik;

using test_signals::kPi;

TEST(AnalysisFFT, MatchesTheScaledDiscreteTransform) {
    struct Case {
        const char* what;
        int32_t n;
        std::function<float(int32_t)> signal;
    };
    const Case cases[] = {
        {"impulse", 16, [](int32_t t) { return t == 3 ? 1.0f : 0.0f; }},
        {"constant", 8, [](int32_t) { return 0.5f; }},
        {"mixed tones", 64, [](int32_t t) { return float(std::sin(0.7 * t) + 0.3 * std::cos(2.9 * t + 1.0)); }},
        {"ramp", 256, [](int32_t t) { return float(t % 17) / 17.0f - 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> v(size_t(c.n));
        for (int32_t t = 0; t < c.n; ++t)
            v[size_t(t)] = c.signal(t);
        // The transform overwrites v, so the reference sum needs its own copy of the input.
        std::vector<float> x = v;
        fftRealInPlace(v.data(), c.n);
        for (int32_t k = 0; k <= c.n / 2; ++k) {
            std::complex<double> sum;
            for (int32_t t = 0; t < c.n; ++t)
                sum += double(x[size_t(t)]) * std::polar(1.0, -2.0 * kPi * k * t / c.n);
            sum /= double(c.n);
            EXPECT_NEAR(v[size_t(k)], sum.real(), 1e-5) << "Re " << k;
            // For real input the imaginary parts at 0 and n/2 are zero and have no place in the
            // array.
            if (k > 0 && k < c.n / 2) {
                EXPECT_NEAR(v[size_t(c.n - k)], sum.imag(), 1e-5) << "Im " << k;
            }
        }
    }
}

// The logarithm of zero has no finite value, so silence must come out as exactly the floor. The
// exact comparison also rejects NaN.
TEST(SpectrumAnalysis, SilenceReadsTheFloorInEveryBin) {
    auto analysis = std::make_unique<CSpectrumAnalysis>();
    const std::vector<float> silence(CSpectrumAnalysis::kWindowLength, 0.0f);
    std::vector<float> db(CSpectrumAnalysis::kBins, 0.0f);
    analysis->analyse(silence.data(), silence.data(), db.data());
    for (float value : db)
        ASSERT_EQ(value, CSpectrumAnalysis::kFloorDb);
}

} // namespace
