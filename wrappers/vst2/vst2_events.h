// SPDX-License-Identifier: GPL-3.0-or-later
// The host's VST events as the framework's raw MIDI records: MIDI events are kept with their
// offsets and bytes for the instance to decode; every other kind is dropped.
#pragma once

#include "framework/nubra/midi_event.h"
#include "platform/vst2/aeffect.h"

#include <cstddef>
#include <vector>

// audio thread: appends the events from index first on while the list holds fewer than maxEvents
// records, so a list reserved for maxEvents never grows; returns the index of the first event not
// read, which is events->numEvents once all are. Null events and negative counts add nothing.
int32_t appendVstMidiEvents(const VstEvents* events, std::vector<MidiEventRecord>& list, size_t maxEvents,
                            int32_t first = 0);
