// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// analysisRecord: what the single-output edition's pad view collects of the pad's output for its
// spectrum and vector scope. The audio thread feeds it block by block (feedAnalysisRecord); the
// analyser views read the published spectrum and scope points on their timer. The two published
// arrays are atomics, so a view never reads a torn value and the audio thread never waits; the
// window buffer and the counters belong to the audio thread alone. Owned by the pad view.

#include <array>
#include <atomic>
#include <cstdint>

namespace Tovik {

struct analysisRecord {
    static constexpr int32_t kWindowLength = 4096;
    static constexpr int32_t kBins = kWindowLength / 2;
    static constexpr int32_t kScopePoints = 2048;
    static constexpr float kFloorDb = -90.0f;

    // The latest spectrum in dB, one value per bin of the 4096-point analysis.
    std::array<std::atomic<float>, kBins> spectrumDb;
    // The last frames as (side, mid) points, a ring in frame order.
    std::array<std::atomic<float>, kScopePoints> scopeX;
    std::array<std::atomic<float>, kScopePoints> scopeY;
    // Audio thread only: the windowed frames of the block being collected, and the counters.
    std::array<float, kWindowLength> fftBuffer{};
    int32_t fill = 0;
    int32_t scopeWrite = 0;
};

// Spectrum at the floor, window buffer, ring and counters zero. Not while the audio thread feeds.
void resetAnalysisRecord(analysisRecord& record);
// audio thread: adds frames of a stereo block (left, right); a full window runs the analysis.
void feedAnalysisRecord(analysisRecord& record, const float* const* block, int32_t frames);
// In-place forward FFT of n real values (n a power of two, at least 2), scaled by 1/n: afterwards
// v[k] is Re(k) for k = 0..n/2 and v[n - k] is Im(k) for k = 1..n/2 - 1.
void fftRealInPlace(float* v, int32_t n);

} // namespace Tovik
