// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope preset files (".AMPPreset", ".FLTPreset", ".PTCHPreset"): one chunk-file
// container named after the envelope kind, with one 4-byte little-endian float sub-chunk per
// listed pad parameter, holding its plain value. The key of each value is a label inside the
// file; the pairing of keys and parameters in the tables below is the format.
#pragma once

#include <cstdint>
#include <vector>

namespace Tovik {

class CDrumPadController;

enum EnvelopePresetKind : int32_t { kAmpEnvelopePreset = 0, kFilterEnvelopePreset = 1, kPitchEnvelopePreset = 2 };

struct EnvelopePresetValue {
    const char* key;
    int32_t offset; // per-pad parameter id
};

struct EnvelopePresetKindInfo {
    const char* containerName;
    const char* folder;  // under the presets folder
    const char* pattern; // the extension is the pattern without its '*'
    const EnvelopePresetValue* values;
    int32_t valueCount;
};

// Null for a kind outside 0..2.
const EnvelopePresetKindInfo* envelopePresetKind(int32_t kind);
// ".AMPPreset" and its kin; empty for another kind.
const char* envelopePresetExtension(int32_t kind);

// The file for a pad's envelope from its current values; empty for an unknown kind or pad.
std::vector<uint8_t> writeEnvelopePreset(CDrumPadController* controller, int32_t pad, int32_t kind);

// Applies file bytes to a pad's envelope. A container that is not of this kind (damaged,
// empty, another envelope's file) changes nothing and answers false. Otherwise every listed
// parameter takes its stored value, clamped to its range; a missing value, one that is not
// exactly 4 bytes or not a finite number returns that parameter to its default.
bool readEnvelopePreset(CDrumPadController* controller, int32_t pad, int32_t kind, const void* data, int32_t size);
// True when readEnvelopePreset would take the bytes for this kind.
bool isEnvelopePreset(int32_t kind, const void* data, int32_t size);

} // namespace Tovik
