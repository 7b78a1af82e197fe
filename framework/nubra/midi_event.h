// SPDX-License-Identifier: GPL-3.0-or-later
// One MIDI event as the wrappers hand it over (sample offset and raw bytes) with the decoded
// fields the instance adds. 32 bytes in every build: shared with sibling libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiEventRecord {
    int32_t sampleOffset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t data3 = 0; // as received; not read
    int32_t note = 0;
    int32_t type = 0;
    float velocity = 0.0f;
    float value = 0.0f;
    int32_t controller = 0;
    uint8_t channel = 0;
    uint8_t reserved[3] = {};
};

static_assert(sizeof(MidiEventRecord) == 32, "event record is shared with sibling libraries");
static_assert(offsetof(MidiEventRecord, status) == 4 && offsetof(MidiEventRecord, note) == 8);
static_assert(offsetof(MidiEventRecord, type) == 12 && offsetof(MidiEventRecord, velocity) == 16);
static_assert(offsetof(MidiEventRecord, value) == 20 && offsetof(MidiEventRecord, controller) == 24);
static_assert(offsetof(MidiEventRecord, channel) == 28);

namespace Nubra {

// Decoded event types.
enum MidiEventType : int32_t {
    kMidiNoteOff = 0x80,
    kMidiNoteOn = 0x90,
    kMidiController = 0xB0,
    kMidiPitchBend = 0xE0,
    kMidiAllNotesOff = 0xFF01,
    kMidiAllSoundOff = 0xFF02,
};

inline constexpr int32_t kControllerAllSoundOff = 120;
inline constexpr int32_t kControllerAllNotesOff = 123;

// audio thread. Decodes the records in place; an all-notes-off moves in front of the earlier
// events that share its sample offset. Allocates nothing.
void decodeMidiEvents(std::vector<MidiEventRecord>& events);

} // namespace Nubra
