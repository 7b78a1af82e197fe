// SPDX-License-Identifier: GPL-3.0-or-later
// The "PPDATA" chunk of pad data: one pad's parameters keyed as the first pad's, so a pad
// preset or undo snapshot loads into any pad. The reader re-keys the values to the target pad and
// leaves out the rows of a locked arpeggiator or trance gate.
#pragma once

#include "framework/nubra/property_manager.h"
#include "instrument/sampler/instrument_parameters.h"

#include <cstdint>
#include <vector>

// The editor's locks on a pad's pattern settings while a preset loads into it.
struct PadDataLocks {
    bool arpeggiator = false;
    bool tranceGate = false;
};

// Rows 171..176 and 205 belong to the arpeggiator, 194..204 to the trance gate.
bool isLockedPadRow(int32_t row, PadDataLocks locks);

// The ID text a stored first-pad entry is applied under for the target pad (0-based); the text
// of an entry that must not be applied becomes "unknown ID".
void rekeyPadParameterId(char* id, int32_t idSize, int32_t row, int32_t targetPad, PadDataLocks locks);

// Pad pad's values as an uncompressed "ppCh" chunk, each entry carrying its row as its id.
std::vector<uint8_t> writePadParameterChunk(const CInstrumentParameters& parameters, int32_t pad);

// Applies a chunk written by writePadParameterChunk to pad pad's parameters in target: rows the
// chunk lacks take their table default, locked rows keep their values. False, with nothing
// applied, for an empty chunk or a pad outside 0..15.
bool applyPadParameterChunk(const void* data, int32_t size, int32_t pad, PadDataLocks locks,
                            Nubra::CPropertyManager& target);
