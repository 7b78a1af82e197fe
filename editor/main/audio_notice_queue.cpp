// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/audio_notice_queue.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

// Packs and unpacks the preview's state, and raises, hands over and clears the pads' peak levels.
// Each take swaps the stored value for zero in one step, so a report is delivered once and one
// that arrives just after waits for the next take. discardAll runs the same takes and drops what
// they return.
uint64_t CLatestPreviewNotice::pack(const PreviewNotice& notice) {
    const float position = std::isfinite(notice.position) ? std::clamp(notice.position, 0.0f, 1.0f) : 0.0f;
    const auto steps = uint64_t(std::lround(double(position) * double(kPositionSteps)));
    // The id passes through uint32_t so that a negative one does not spread its sign over the
    // position and the flags: -1 fills just the low 32 bits.
    return kWaiting | (notice.playing ? kPlaying : 0) | (steps << kPositionShift) | uint32_t(notice.previewId);
}

bool CLatestPreviewNotice::take(PreviewNotice& out) {
    const uint64_t word = m_word.exchange(0, std::memory_order_acq_rel);
    if ((word & kWaiting) == 0)
        return false;
    out.playing = (word & kPlaying) != 0;
    out.position = float(double((word >> kPositionShift) & kPositionSteps) / double(kPositionSteps));
    out.previewId = int32_t(uint32_t(word));
    return true;
}

void CAudioNoticeQueue::raise(std::atomic<float>& level, float value) {
    // The negated comparison turns NaN away too, which value <= 0 would let through.
    if (!(value > 0.0f) || !std::isfinite(value))
        return;
    float current = level.load(std::memory_order_relaxed);
    // A failed exchange reloads current, so a level that has meanwhile risen to value or above is
    // left alone.
    while (value > current &&
           !level.compare_exchange_weak(current, value, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

void CAudioNoticeQueue::postPeaks(int32_t pad, float left, float right) {
    if (pad < 0 || pad >= kMaxPadCount)
        return;
    raise(m_peaks[std::size_t(2 * pad)], left);
    raise(m_peaks[std::size_t(2 * pad + 1)], right);
}

void CAudioNoticeQueue::takePeaks(float* levels, int32_t padCount) {
    for (int32_t i = 0; i < 2 * padCount && i < 2 * kMaxPadCount; ++i)
        levels[i] = m_peaks[std::size_t(i)].exchange(0.0f, std::memory_order_acq_rel);
}

void CAudioNoticeQueue::discardAll() {
    takeTempoChange();
    takeMetersDue();
    MidiNotice midi;
    while (takeMidi(midi)) {
    }
    ControllerNotice controller;
    while (takeController(controller)) {
    }
    PreviewNotice preview;
    while (takePreview(preview)) {
    }
    float levels[2 * kMaxPadCount];
    takePeaks(levels, kMaxPadCount);
}

} // namespace Tovik
