// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/midi_event.h"

#include <cstddef>
#include <utility>

namespace Nubra {

namespace {

// Turns raw channel messages into typed records, in place and from front to back. The high four
// bits of the status choose the branch, the low four become the channel, and the data bytes become
// a note, a controller number or a scaled float. Only an all-notes-off changes the order of the
// records, and it does so by swaps, so the vector keeps its size.
constexpr float kDataScale = 127.0f;
constexpr float kPitchBendCentre = 8192.0f;
// Upward bends are scaled by 8152, so the top of the range slightly exceeds 1.
constexpr float kPitchBendUpScale = 8152.0f;
constexpr float kPitchBendDownScale = 8192.0f;
constexpr float kPitchBendDeadZone = 2.0f;

void decodeNote(MidiEventRecord& e, int32_t type) {
    e.type = type;
    e.note = e.data1 & 0x7F;
    e.velocity = static_cast<float>(e.data2 & 0x7F) / kDataScale;
}

} // namespace

void decodeMidiEvents(std::vector<MidiEventRecord>& events) {
    const size_t count = events.size();
    for (size_t i = 0; i < count; ++i) {
        MidiEventRecord& e = events[i];
        e.channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case kMidiNoteOn:
            decodeNote(e, kMidiNoteOn);
            if (e.velocity == 0.0f) {
                // In MIDI a note-on with velocity 0 means note-off, so the record is retyped and
                // later code needs no velocity test.
                e.type = kMidiNoteOff;
                e.status = kMidiNoteOff; // the channel field keeps the channel
            }
            break;
        case kMidiNoteOff:
            decodeNote(e, kMidiNoteOff);
            break;
        case kMidiPitchBend: {
            // Joins two 7-bit halves, low one first: 0 and 64 give 8192, the centre, hence 0; 127
            // and 127 give 8191, hence about 1.005 after scaling.
            float v = static_cast<float>(e.data1 + 128 * e.data2) - kPitchBendCentre;
            if (v > -kPitchBendDeadZone && v < kPitchBendDeadZone) {
                v = 0.0f;
            }
            e.type = kMidiPitchBend;
            e.value = v > 0.0f ? v / kPitchBendUpScale : v / kPitchBendDownScale;
            break;
        }
        case kMidiController:
            e.type = kMidiController;
            e.controller = e.data1 & 0x7F;
            e.value = static_cast<float>(e.data2 & 0x7F) / kDataScale;
            if (e.controller == kControllerAllSoundOff) {
                e.type = kMidiAllSoundOff;
            } else if (e.controller == kControllerAllNotesOff) {
                e.type = kMidiAllNotesOff;
                // Rotate it in front of the earlier events at its offset, which keep their order.
                for (size_t k = 0; k < i; ++k) {
                    // With A, B, X at one offset, the swaps give X, B, A and then X, A, B. From
                    // here on e names whichever record now sits at i, so its fields must be
                    // complete before the loop.
                    if (events[k].sampleOffset == events[i].sampleOffset) {
                        std::swap(events[k], events[i]);
                    }
                }
            }
            break;
        default:
            break;
        }
    }
}

} // namespace Nubra
