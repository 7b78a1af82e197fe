// SPDX-License-Identifier: GPL-3.0-or-later
// The ".chordPreset" file: a raw 65-byte record of the pad's chorder parameters, with its
// reader and writer side by side, and the mapping between the record and the pad parameters.
#pragma once

#include <array>
#include <cstdint>

class IPadParameterValues;

struct ChordVoiceRecord {
    uint8_t on = 0;
    int8_t offset = 0; // semitones
    float detune = 0.0f;
    float volume = 1.0f;
};

struct ChordPresetRecord {
    static constexpr int kVoices = 4;
    uint8_t count = kVoices;
    std::array<ChordVoiceRecord, kVoices> voices{};
    float mainVolume = 1.0f;
    std::array<float, kVoices> panning{};
};

namespace ChordPreset {
inline constexpr int32_t kFileSize = 65;
// Relative to the content location.
inline constexpr const char* kDefaultPresetPath = "/Presets/Chorder/Default Preset.chordPreset";
// A file that is missing, unreadable or not exactly 65 bytes long.
inline constexpr int32_t kReadError = -1;
} // namespace ChordPreset

void writeChordPreset(const ChordPresetRecord& record, uint8_t out[ChordPreset::kFileSize]);
// 0 and the record; otherwise non-zero (the magic comparison's result) and the record untouched.
int32_t readChordPreset(const uint8_t bytes[ChordPreset::kFileSize], ChordPresetRecord& record);

// The record of the pad's current chorder parameters (count 4).
ChordPresetRecord captureChordPreset(const IPadParameterValues& parameters);
// Sets the first min(count, 4) voices' five parameters, then "Chorder Main Volume".
void applyChordPreset(const ChordPresetRecord& record, IPadParameterValues& parameters);

// True when all 65 bytes were written.
bool saveChordPresetFile(const char* path, const ChordPresetRecord& record);
// 0 on success; kReadError or the magic comparison's result otherwise, the record untouched.
int32_t loadChordPresetFile(const char* path, ChordPresetRecord& record);
