// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// analysisRecord: what the single-output edition's pad view collects of the pad's output for its
// spectrum and vector scope. The audio thread only copies frames in (feedAnalysisRecord): each
// whole window of 4096 goes through a fixed queue, and the last frames stay in a ring of atomics.
// The analyser views take the newest window on their timer (takeAnalysisRecord), which runs the
// analysis on the interface thread. Neither side waits for the other. Owned by the pad view.

#include "editor/single/spectrum_analysis.h"
#include "framework/core/spsc_ring.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tovik {

struct analysisRecord {
    static constexpr int32_t kWindowLength = CSpectrumAnalysis::kWindowLength;
    static constexpr int32_t kBins = CSpectrumAnalysis::kBins;
    static constexpr int32_t kScopePoints = 2048;
    static constexpr float kFloorDb = CSpectrumAnalysis::kFloorDb;
    // Seven windows waiting: 150 ms of frames at 192 kHz, three of the views' ticks.
    static constexpr std::size_t kWindowQueueCapacity = 8;

    struct Window {
        std::array<float, kWindowLength> left{};
        std::array<float, kWindowLength> right{};
    };

    // Audio thread only: the window being collected, how far it is, and the scope ring's next place.
    Window collecting;
    int32_t fill = 0;
    int32_t scopeWrite = 0;

    // From the audio thread to the interface thread. Whole windows in the order played (a full
    // queue drops the new one), and the last frames as a ring in frame order.
    Core::CSpscRing<Window, kWindowQueueCapacity> windows;
    std::array<std::atomic<float>, kScopePoints> scopeLeft;
    std::array<std::atomic<float>, kScopePoints> scopeRight;

    // Interface thread only: the newest window taken, its spectrum in dB (one value per bin of
    // the 4096-point analysis), and the maths that made it.
    Window taken;
    std::array<float, kBins> spectrumDb{};
    CSpectrumAnalysis analysis;
};

// Spectrum at the floor, scope ring and counters zero, no window waiting. Not while the audio
// thread feeds.
void resetAnalysisRecord(analysisRecord& record);
// audio thread: copies the frames of a stereo block (left, right) into the scope ring and the
// window being collected; a whole window is queued for the interface thread. No analysis here.
void feedAnalysisRecord(analysisRecord& record, const float* const* block, int32_t frames);
// Interface thread: the newest whole window queued since the last call becomes the spectrum (the
// older ones are passed over, as only the latest is shown). False, and the spectrum as it was,
// when none came.
bool takeAnalysisRecord(analysisRecord& record);
// Interface thread: a point of the scope ring as side (right minus left) and mid, each half the sum.
float scopeSide(const analysisRecord& record, int32_t point);
float scopeMid(const analysisRecord& record, int32_t point);

} // namespace Tovik
