// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over of what the audio thread reports to the editor: a fixed ring per kind of notice
// with one writer (the audio thread) and one reader (the interface thread's idle), plus
// flags, per-pad peak levels and the preview's latest position in atomics. Writing never
// allocates, locks or waits: a full ring drops the new notice, which only costs a note mark or a
// monitor line. Every report also posts the reader's interface notice, so an idle with nothing
// reported never looks at the queue.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/spsc_ring.h"
#include "framework/nubra/interface_notice.h"
#include "framework/nubra/midi_event.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tovik {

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

// Where the preview stands, as the audio thread last reported it. Each report replaces the one
// before: only the newest matters to the reader, and a queue that fills between two idles (a
// short sample plays whole in fewer blocks) would drop the newest, the preview's end with it.
// The notice is packed into one lock-free word: the id, the position (0..1) in 30 bits, the play
// flag and a flag that a report waits.
class CLatestPreviewNotice {
public:
    // audio thread
    void post(const PreviewNotice& notice) { m_word.store(pack(notice), std::memory_order_release); }
    // Interface thread: the newest report, once; false when none came since the last take.
    bool take(PreviewNotice& out);

private:
    static constexpr uint64_t kWaiting = uint64_t(1) << 63;
    static constexpr uint64_t kPlaying = uint64_t(1) << 62;
    static constexpr int kPositionShift = 32;
    static constexpr uint64_t kPositionSteps = (uint64_t(1) << 30) - 1;
    static uint64_t pack(const PreviewNotice& notice);

    std::atomic<uint64_t> m_word{0};
    static_assert(std::atomic<uint64_t>::is_always_lock_free, "the audio thread never waits");
};

class CAudioNoticeQueue {
public:
    static constexpr std::size_t kMidiCapacity = 512;
    static constexpr std::size_t kControllerCapacity = 128;

    // The notice the reader delivers from (none: the reader polls); posted after each report.
    explicit CAudioNoticeQueue(Nubra::CInterfaceNotice* signal = nullptr) : m_signal(signal) {}

    // audio thread
    void postTempoChange() {
        m_tempoChanged.store(true, std::memory_order_release);
        signal();
    }
    void postMidi(const MidiNotice& notice) {
        m_midi.push(notice);
        signal();
    }
    void postController(const ControllerNotice& notice) {
        m_controllers.push(notice);
        signal();
    }
    void postPreview(const PreviewNotice& notice) {
        m_preview.post(notice);
        signal();
    }
    // Keeps the highest level of each channel until the reader takes them; postMetersDue then
    // tells the reader.
    void postPeaks(int32_t pad, float left, float right);
    void postMetersDue() {
        m_metersDue.store(true, std::memory_order_release);
        signal();
    }

    // Interface thread
    bool takeTempoChange() { return m_tempoChanged.exchange(false, std::memory_order_acq_rel); }
    bool takeMetersDue() { return m_metersDue.exchange(false, std::memory_order_acq_rel); }
    bool takeMidi(MidiNotice& out) { return m_midi.pop(out); }
    bool takeController(ControllerNotice& out) { return m_controllers.pop(out); }
    // The preview's newest report only.
    bool takePreview(PreviewNotice& out) { return m_preview.take(out); }
    // Two levels per pad (left, right) into levels, each reset to 0.
    void takePeaks(float* levels, int32_t padCount);
    // Drops everything waiting (an editor that opens starts afresh).
    void discardAll();

private:
    static void raise(std::atomic<float>& level, float value);
    void signal() {
        if (m_signal != nullptr)
            m_signal->post();
    }

    Nubra::CInterfaceNotice* m_signal;

    std::atomic<bool> m_tempoChanged{false};
    std::atomic<bool> m_metersDue{false};
    std::array<std::atomic<float>, 2 * kMaxPadCount> m_peaks{};
    Core::CSpscRing<MidiNotice, kMidiCapacity> m_midi;
    Core::CSpscRing<ControllerNotice, kControllerCapacity> m_controllers;
    CLatestPreviewNotice m_preview;
};

// Whether a meter period is reported: every period while a pad sounds, then as many as the meters
// take to fall to nothing, then none until a pad sounds again. Audio thread.
class CMeterFeed {
public:
    explicit CMeterFeed(int32_t fallPeriods) : m_fallPeriods(fallPeriods) {}
    bool due(bool sounding) {
        if (sounding)
            m_left = m_fallPeriods;
        else if (m_left > 0)
            --m_left;
        else
            return false;
        return true;
    }

private:
    int32_t m_fallPeriods;
    int32_t m_left = 0;
};

} // namespace Tovik
