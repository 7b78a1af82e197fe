// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst2/vst2_events.h"

#include <algorithm>

namespace {

constexpr float kDataScale = 127.0f;

} // namespace

int32_t appendVstMidiEvents(const VstEvents* events, std::vector<MidiEventRecord>& list, size_t maxEvents,
                            int32_t first) {
    if (events == nullptr || events->numEvents <= 0) {
        return 0;
    }
    // The host allocates numEvents pointers behind the declared two.
    const VstEvent* const* pointers = events->events;
    // A negative start index reads from the beginning instead of from before the array.
    int32_t i = std::max(first, 0);
    // Dropped events move i on but take no room in the list. With 5000 MIDI events, an empty list
    // and maxEvents 4096, the call returns 4096; once the list is emptied, a second call with
    // first 4096 returns 5000.
    for (; i < events->numEvents && list.size() < maxEvents; ++i) {
        const VstEvent* event = pointers[i];
        if (event == nullptr || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MidiEventRecord record;
        record.sampleOffset = midi->deltaFrames;
        record.status = static_cast<uint8_t>(midi->midiData[0]);
        record.data1 = static_cast<uint8_t>(midi->midiData[1]);
        record.data2 = static_cast<uint8_t>(midi->midiData[2]);
        // The channel bits are cut off here and stay in status: 0x93 gives type 0x90.
        record.type = record.status & 0xF0;
        // The mask keeps the result within 0..1 even for a byte above 127; a data2 of 100 gives
        // about 0.79.
        record.velocity = static_cast<float>(record.data2 & 0x7F) / kDataScale;
        list.push_back(record);
    }
    return i;
}
