// SPDX-License-Identifier: GPL-3.0-or-later
// The one text form of the learned controller assignments: the XML document that the state
// chunk keeps as "MIDI_MCA" and that ".CorvaneMCA" files hold, byte for byte the same. The reader
// and writer work on a CMidiCCAssignmentList and hold its lock throughout.
#pragma once

#include "instrument/midi_learn/midi_cc_assignment_list.h"

#include <cstdint>

inline constexpr const char* kMidiCCAssignmentRootName = "MIDI_CONTROLER_ASSIGNMENT";
inline constexpr const char* kMidiCCAssignmentFileExtension = ".CorvaneMCA";

// Builds the document into the list's text buffer; the pointer stays valid until the next write
// or export on the same list. An empty list still gives the top element alone.
void writeMidiCCAssignmentState(CMidiCCAssignmentList& list, const char** text, int32_t* length);

// Replaces every assignment by those of the text. The whole text is read and checked before the
// list changes: a text that is an assignment document cut short leaves the assignments as they
// were and returns false; any other text (another document, no XML at all) empties the list.
// Pads outside 0..15, controllers outside 0..127, pairs already read and IDs the list's
// parameter lookup does not resolve are skipped.
bool readMidiCCAssignmentState(CMidiCCAssignmentList& list, const char* text, int32_t length);

// Writes the document to the path through a temporary file and a rename, so a failed write never
// leaves a cut-short file; false when it could not be written. The assignments are unchanged.
bool exportMidiCCAssignments(CMidiCCAssignmentList& list, const char* path);

// Replaces the assignments by those of the file. A file that cannot be read, or is empty, changes
// nothing and returns false; otherwise as readMidiCCAssignmentState.
bool importMidiCCAssignments(CMidiCCAssignmentList& list, const char* path);
