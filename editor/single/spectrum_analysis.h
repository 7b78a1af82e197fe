// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CSpectrumAnalysis: the maths behind the single-output edition's spectrum. One window of stereo
// frames becomes one dB value per bin: the mid signal under a four-term Blackman-Harris window, a
// 4096-point real FFT, and 20 log10 of each bin's magnitude down to a floor. Interface thread
// only; owned by the analysis record, it keeps the window's shape and its working buffer.

#include <array>
#include <cstdint>

namespace Tovik {

class CSpectrumAnalysis {
public:
    static constexpr int32_t kWindowLength = 4096;
    static constexpr int32_t kBins = kWindowLength / 2;
    static constexpr float kFloorDb = -90.0f;

    CSpectrumAnalysis();

    // left and right hold kWindowLength frames; db receives kBins values.
    void analyse(const float* left, const float* right, float* db);

private:
    // In double, as the product with each sample is taken before it is stored as a float.
    std::array<double, kWindowLength> m_window{};
    std::array<float, kWindowLength> m_buffer{};
};

// In-place forward FFT of n real values (n a power of two, at least 2), scaled by 1/n: afterwards
// v[k] is Re(k) for k = 0..n/2 and v[n - k] is Im(k) for k = 1..n/2 - 1.
void fftRealInPlace(float* v, int32_t n);

} // namespace Tovik
