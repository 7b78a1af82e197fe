// SPDX-License-Identifier: GPL-3.0-or-later
// The ".chordPreset" file of a pad: the 65-byte chord record (ChordPresetRecord, whose reader
// and writer are the modulation subsystem's), taken from and given to the pad's chorder
// parameters. A file that is not exactly one record is refused before any byte of it is used.
#pragma once

#include "engine/modulation/pattern_preset_blobs.h"

#include <cstdint>

class IPadParameterValues;

namespace ChordPreset {
inline constexpr int32_t kFileSize = static_cast<int32_t>(ChordPresetRecord::kSize);
// A file that is missing, unreadable or not exactly 65 bytes long.
inline constexpr int32_t kReadError = -1;
} // namespace ChordPreset

// The record of the pad's current chorder parameters (four voices).
ChordPresetRecord captureChordPreset(const IPadParameterValues& parameters);
// Sets the first min(count, 4) voices' five parameters, then "Chorder Main Volume".
void applyChordPreset(const ChordPresetRecord& record, IPadParameterValues& parameters);

// True when all 65 bytes were written.
bool saveChordPresetFile(const char* path, const ChordPresetRecord& record);
// 0 on success; kReadError or the magic comparison's result otherwise, the record untouched.
int32_t loadChordPresetFile(const char* path, ChordPresetRecord& record);
