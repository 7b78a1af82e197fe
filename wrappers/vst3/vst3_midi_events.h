// SPDX-License-Identifier: GPL-3.0-or-later
// Raw MIDI records from what a VST3 host sends: note and data events from the event list, and
// controller, aftertouch and pitch-bend values that arrive as MIDI-controller parameter changes.
// audio thread: plain functions, no allocation.
#pragma once

#include "framework/nubra/midi_event.h"
#include "platform/vst3/vst3_processor.h"

#include <cstdint>

namespace Nubra {

// False for event types the instance does not take (the record is then untouched).
bool makeMidiEventRecord(const Steinberg::Vst::Event& event, MidiEventRecord& record);

// Controller cc (0..129) of channel ch at value 0..1: cc 0..127 a controller, 129 a pitch bend,
// 128 (channel aftertouch) a record without MIDI bytes, which the instance ignores.
MidiEventRecord makeControllerEventRecord(int32_t channel, int32_t controller, double value, int32_t sampleOffset);

} // namespace Nubra
