// SPDX-License-Identifier: GPL-3.0-or-later
#include "wrappers/vst3/vst3_midi_events.h"

#include <algorithm>
#include <cmath>

using namespace Steinberg::Vst;

namespace Nubra {

namespace {

// Translates VST3 events and controller values into raw MIDI records. makeMidiEventRecord copies
// note and data events into the record's status, data and note fields, and returns false for other
// event types. makeControllerEventRecord scales a 0..1 value to 7 bits for a controller or 14 bits
// for a pitch bend. Neither keeps state between calls.
constexpr uint8_t kNoteOnStatus = 0x90;
constexpr uint8_t kNoteOffStatus = 0x80;
constexpr uint8_t kControllerStatus = 0xB0;
constexpr uint8_t kPitchBendStatus = 0xE0;
constexpr int32_t kAfterTouchController = 128;
constexpr int32_t kPitchBendController = 129;
constexpr double kDataScale = 127.0;
constexpr double kPitchBendScale = 16383.0;

uint8_t dataByte(int32_t value) {
    return static_cast<uint8_t>(value & 0x7F);
}

// The MIDI velocity of a note-on: the nearest of the 127 steps, and at least step 1 for any
// velocity above 0, since a note-on of velocity 0 is a note-off.
uint8_t noteOnVelocity(float velocity) {
    // Written as a negated test so that NaN also gives 0.
    if (!(velocity > 0.0f)) {
        return 0;
    }
    // 0.5 gives 63.5, rounded to 64; 0.001 gives 0.127, rounded to 0 and then raised to 1. Values
    // above 1 are held at 127.
    const long step = std::lround(std::min(static_cast<double>(velocity), 1.0) * kDataScale);
    return static_cast<uint8_t>(std::max(step, 1L));
}

} // namespace

bool makeMidiEventRecord(const Event& event, MidiEventRecord& record) {
    record = MidiEventRecord{};
    record.sampleOffset = event.sampleOffset;
    switch (event.type) {
    case Event::kNoteOnEvent: {
        const auto channel = static_cast<uint8_t>(event.noteOn.channel & 0x0F);
        record.status = static_cast<uint8_t>(kNoteOnStatus + channel);
        record.data1 = static_cast<uint8_t>(event.noteOn.pitch);
        record.data2 = noteOnVelocity(event.noteOn.velocity);
        record.note = event.noteOn.pitch;
        // The type is the status without its channel: channel 3 has status 0x93 and type 0x90.
        record.type = kNoteOnStatus;
        record.velocity = event.noteOn.velocity;
        record.channel = channel;
        return true;
    }
    case Event::kNoteOffEvent: {
        const auto channel = static_cast<uint8_t>(event.noteOff.channel & 0x0F);
        record.status = static_cast<uint8_t>(kNoteOffStatus + channel);
        record.data1 = static_cast<uint8_t>(event.noteOff.pitch);
        record.note = event.noteOff.pitch;
        record.type = kNoteOffStatus;
        record.channel = channel;
        return true;
    }
    case Event::kDataEvent: {
        if (event.data.bytes == nullptr) {
            return false;
        }
        uint8_t* bytes[4] = {&record.status, &record.data1, &record.data2, &record.data3};
        // At most four bytes fit the record; later ones are dropped, and a shorter event leaves
        // the remaining fields at their defaults.
        const uint32_t count = std::min<uint32_t>(event.data.size, 4);
        for (uint32_t i = 0; i < count; ++i) {
            *bytes[i] = event.data.bytes[i];
        }
        // The note, channel and velocity fields are not filled from raw bytes; a reader has to
        // take them from the status and data bytes.
        record.type = record.status & 0xF0;
        return true;
    }
    default:
        return false;
    }
}

MidiEventRecord makeControllerEventRecord(int32_t channel, int32_t controller, double value, int32_t sampleOffset) {
    MidiEventRecord record{};
    record.sampleOffset = sampleOffset;
    record.channel = static_cast<uint8_t>(channel);
    const double v = std::clamp(value, 0.0, 1.0);
    if (controller < kAfterTouchController) {
        // Only the low four bits of the channel reach the status, while record.channel keeps the
        // number passed in: 17 gives status 0xB1 and channel 17.
        record.status = static_cast<uint8_t>(kControllerStatus + (channel & 0x0F));
        record.data1 = dataByte(controller);
        record.data2 = dataByte(static_cast<int32_t>(std::lround(v * kDataScale)));
    } else if (controller == kPitchBendController) {
        // Rounded, so a host's normalised centre (0.5) is the MIDI centre 8192.
        const auto bend = static_cast<int32_t>(std::lround(v * kPitchBendScale));
        record.status = static_cast<uint8_t>(kPitchBendStatus + (channel & 0x0F));
        // Low seven bits first, then the high seven: 8192 becomes 0 and 64, and the top value
        // 16383 becomes 127 and 127.
        record.data1 = dataByte(bend);
        record.data2 = dataByte(bend >> 7);
    }
    return record;
}

} // namespace Nubra
