// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI events that arrived while another thread held the audio lock, kept in arrival order
// until the audio thread takes the lock again and routes them. A fixed array, filled and emptied
// on the audio thread only; its last kEndingReserve places take only the events that end notes,
// so that a burst of note-ons cannot crowd out the note-off a host would miss. Owned by the
// instrument.
#pragma once

#include "framework/nubra/midi_event.h"

#include <array>
#include <atomic>
#include <cstdint>

class CDeferredMidiQueue {
public:
    static constexpr int32_t kCapacity = 512;
    static constexpr int32_t kEndingReserve = 128;

    // Note-offs, all-notes-off and all-sound-off.
    static bool endsNotes(const MidiEventRecord& event);

    // audio thread: false, and the event counted as dropped, when there is no room left for it.
    bool push(const MidiEventRecord& event);
    // audio thread: hands every kept event to route, oldest first, at the start of the block that
    // takes them (their own block has gone by), and empties the queue.
    template <class Route> void drain(Route&& route) {
        const int32_t count = m_count;
        m_count = 0;
        for (int32_t i = 0; i < count; ++i) {
            MidiEventRecord event = m_events[static_cast<size_t>(i)];
            event.sampleOffset = 0;
            route(event);
        }
    }
    // While no block runs (a host's reset): the kept events belong to the playing before it.
    void clear() { m_count = 0; }
    // audio thread
    bool empty() const { return m_count == 0; }
    int32_t size() const { return m_count; }
    // Any thread.
    uint32_t droppedCount() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    std::array<MidiEventRecord, kCapacity> m_events{};
    int32_t m_count = 0;
    std::atomic<uint32_t> m_dropped{0};
};
