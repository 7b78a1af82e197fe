// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/single/analysis_record.h"

namespace Tovik {

namespace {

// Carries stereo audio from the audio thread to the display along two paths. Feeding fills a
// window that is queued when full, and also writes a ring of atomic scope points. Taking drains
// the queue and turns the newest window into a spectrum, while the scope readers combine ring
// points directly.
void clearWindow(analysisRecord::Window& window) {
    window.left.fill(0.0f);
    window.right.fill(0.0f);
}

} // namespace

void resetAnalysisRecord(analysisRecord& record) {
    record.spectrumDb.fill(analysisRecord::kFloorDb);
    for (int32_t i = 0; i < analysisRecord::kScopePoints; ++i) {
        record.scopeLeft[std::size_t(i)].store(0.0f, std::memory_order_relaxed);
        record.scopeRight[std::size_t(i)].store(0.0f, std::memory_order_relaxed);
    }
    // Popping writes into taken, so the queue is emptied before taken is cleared; the other order
    // would leave old samples there.
    while (record.windows.pop(record.taken)) {
    }
    clearWindow(record.taken);
    clearWindow(record.collecting);
    record.fill = 0;
    record.scopeWrite = 0;
}

// audio thread
void feedAnalysisRecord(analysisRecord& record, const float* const* block, int32_t frames) {
    if (block == nullptr || block[0] == nullptr || block[1] == nullptr)
        return;
    const float* left = block[0];
    const float* right = block[1];
    for (int32_t i = 0; i < frames; ++i) {
        const std::size_t at = std::size_t(record.fill);
        record.collecting.left[at] = left[i];
        record.collecting.right[at] = right[i];
        record.scopeLeft[std::size_t(record.scopeWrite)].store(left[i], std::memory_order_relaxed);
        record.scopeRight[std::size_t(record.scopeWrite)].store(right[i], std::memory_order_relaxed);
        // The fill count carries over between calls, so a window may span several blocks, and
        // successive windows do not overlap.
        if (++record.fill == analysisRecord::kWindowLength) {
            // A full queue means the interface thread is behind: this window is not waited for.
            record.windows.push(record.collecting);
            record.fill = 0;
        }
        if (++record.scopeWrite == analysisRecord::kScopePoints)
            record.scopeWrite = 0;
    }
}

bool takeAnalysisRecord(analysisRecord& record) {
    bool taken = false;
    // Each pop overwrites taken: with three windows queued, only the last is analysed.
    while (record.windows.pop(record.taken))
        taken = true;
    // With nothing new, spectrumDb keeps its previous values.
    if (taken)
        record.analysis.analyse(record.taken.left.data(), record.taken.right.data(), record.spectrumDb.data());
    return taken;
}

// Right minus left, halved: l = 0.5 and r = -0.5 give -0.5, equal channels give 0.
float scopeSide(const analysisRecord& record, int32_t point) {
    const float l = record.scopeLeft[std::size_t(point)].load(std::memory_order_relaxed);
    const float r = record.scopeRight[std::size_t(point)].load(std::memory_order_relaxed);
    return (r - l) * 0.5f;
}

float scopeMid(const analysisRecord& record, int32_t point) {
    const float l = record.scopeLeft[std::size_t(point)].load(std::memory_order_relaxed);
    const float r = record.scopeRight[std::size_t(point)].load(std::memory_order_relaxed);
    return (l + r) * 0.5f;
}

} // namespace Tovik
