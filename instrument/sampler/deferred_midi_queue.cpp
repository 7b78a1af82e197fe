// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/deferred_midi_queue.h"

// Sorts events into those that end notes and the rest, and push uses that to decide how full the
// queue may get.
bool CDeferredMidiQueue::endsNotes(const MidiEventRecord& event) {
    return event.type == Nubra::kMidiNoteOff || event.type == Nubra::kMidiAllNotesOff ||
           event.type == Nubra::kMidiAllSoundOff;
}

// audio thread
bool CDeferredMidiQueue::push(const MidiEventRecord& event) {
    // Other events stop at 512 - 128 = 384 kept; ending ones may fill all 512.
    const int32_t room = endsNotes(event) ? kCapacity : kCapacity - kEndingReserve;
    if (m_count >= room) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    m_events[static_cast<size_t>(m_count++)] = event;
    return true;
}
