// SPDX-License-Identifier: GPL-3.0-or-later
// The host's VST events as the framework's raw MIDI records: MIDI events are kept with their
// offsets and bytes for the instance to decode; every other kind is dropped.
#pragma once

#include "framework/nubra/midi_event.h"
#include "platform/vst2/aeffect.h"

#include <cstddef>
#include <vector>

// audio thread: appends to the list while it holds fewer than maxEvents records; the rest are
// dropped, so a list reserved for maxEvents never grows. Null events and negative counts add
// nothing.
void appendVstMidiEvents(const VstEvents* events, std::vector<MidiEventRecord>& list, size_t maxEvents);
