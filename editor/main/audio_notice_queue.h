// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over of what the audio thread reports to the editor: a fixed ring per kind of notice
// with one writer (the audio thread) and one reader (the user-interface thread's idle), plus
// flags and per-pad peak levels in atomics. Writing never allocates, locks or waits: a full ring
// drops the new notice, which only costs a note mark or a monitor line.
#pragma once

#include "framework/nubra/midi_event.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tovik {

// A single-producer, single-consumer ring of Capacity - 1 entries.
template <typename T, std::size_t Capacity> class CSpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "a power of two");

public:
    // Producer only; false when the ring is full.
    bool push(const T& value) {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        const std::size_t next = (head + 1) & (Capacity - 1);
        if (next == m_tail.load(std::memory_order_acquire))
            return false;
        m_items[head] = value;
        m_head.store(next, std::memory_order_release);
        return true;
    }
    // Consumer only; false when the ring is empty.
    bool pop(T& out) {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return false;
        out = m_items[tail];
        m_tail.store((tail + 1) & (Capacity - 1), std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> m_items{};
    std::atomic<std::size_t> m_head{0};
    std::atomic<std::size_t> m_tail{0};
};

// A routed MIDI event (hasEvent) or a note notice for the pad views (channel, note, on).
struct MidiNotice {
    MidiEventRecord event;
    bool hasEvent = false;
    int32_t channel = 0;
    int32_t note = 0;
    bool on = false;
};

struct ControllerNotice {
    int32_t controller = 0;
    float value = 0.0f;
};

struct PreviewNotice {
    bool playing = false;
    float position = 0.0f;
    int32_t previewId = 0;
};

class CAudioNoticeQueue {
public:
    static constexpr int32_t kMaxPads = 16;
    static constexpr std::size_t kMidiCapacity = 512;
    static constexpr std::size_t kControllerCapacity = 128;
    static constexpr std::size_t kPreviewCapacity = 16;

    // audio thread
    void postTempoChange() { m_tempoChanged.store(true, std::memory_order_release); }
    void postMidi(const MidiNotice& notice) { m_midi.push(notice); }
    void postController(const ControllerNotice& notice) { m_controllers.push(notice); }
    void postPreview(const PreviewNotice& notice) { m_previews.push(notice); }
    // Keeps the highest level of each channel until the reader takes them; marks meters due.
    void postPeaks(int32_t pad, float left, float right);
    void postMetersDue() { m_metersDue.store(true, std::memory_order_release); }

    // user-interface thread
    bool takeTempoChange() { return m_tempoChanged.exchange(false, std::memory_order_acq_rel); }
    bool takeMetersDue() { return m_metersDue.exchange(false, std::memory_order_acq_rel); }
    bool takeMidi(MidiNotice& out) { return m_midi.pop(out); }
    bool takeController(ControllerNotice& out) { return m_controllers.pop(out); }
    bool takePreview(PreviewNotice& out) { return m_previews.pop(out); }
    // Two levels per pad (left, right) into levels, each reset to 0.
    void takePeaks(float* levels, int32_t padCount);
    // Drops everything waiting (an editor that opens starts afresh).
    void discardAll();

private:
    static void raise(std::atomic<float>& level, float value);

    std::atomic<bool> m_tempoChanged{false};
    std::atomic<bool> m_metersDue{false};
    std::array<std::atomic<float>, 2 * kMaxPads> m_peaks{};
    CSpscRing<MidiNotice, kMidiCapacity> m_midi;
    CSpscRing<ControllerNotice, kControllerCapacity> m_controllers;
    CSpscRing<PreviewNotice, kPreviewCapacity> m_previews;
};

} // namespace Tovik
