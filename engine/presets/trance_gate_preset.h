// SPDX-License-Identifier: GPL-3.0-or-later
// The trance gate's stored settings: the "TG_SETTINGS" blob, the group or store that carries it
// with "Version" and "TG_SHUFFLE" (voice-handler state, undo records) and the ".tgPreset" file,
// one settings blob of that store. Reader and writer of each sit side by side.
#pragma once

#include "engine/modulation/trance_gate.h"
#include "engine/presets/preset_file.h"

#include <cstdint>
#include <optional>

class CSettingStore;
class IPadParameterValues;

// What one "TG_SETTINGS" blob holds, with the speed, delay and fade as table indexes.
struct TranceGateSettings {
    float mix = 1.0f;
    float contour = 0.0f;
    float stereoWidth = 1.0f;
    float gate = 1.0f;
    float decay = 0.0f;
    int32_t mode = CTranceGate::kModeMono;
    int32_t length = CTranceGate::kMaxLength;
    int32_t speed = 0;
    int32_t delay = 0;
    int32_t fade = 0;
    TranceGatePattern pattern; // steps beyond the stored count keep the reset pattern
};

// A store's trance-gate entries; shuffle is empty when "TG_SHUFFLE" is absent.
struct TranceGateState {
    TranceGateSettings settings;
    std::optional<float> shuffle;
};

namespace TranceGatePreset {
inline constexpr const char* kVersionKey = "Version";
inline constexpr const char* kVersion = "1.5.0";
inline constexpr const char* kSettingsKey = "TG_SETTINGS";
inline constexpr const char* kShuffleKey = "TG_SHUFFLE";
inline constexpr int32_t kStepRecordSize = 24;
inline constexpr int32_t kHeaderSize = 84;
inline constexpr int32_t kBlobSize = kHeaderSize + 2 * kStepRecordSize * TranceGatePattern::kStepCapacity; // 6228
inline constexpr int32_t kNameField = 16;
} // namespace TranceGatePreset

// The settings of a gate as it stands: its fields and its edit pattern.
TranceGateSettings captureTranceGateSettings(const CTranceGate& gate);

// Writes the 6,228-byte blob (always 128 steps per lane) into out.
void writeTranceGateBlob(const TranceGateSettings& settings, uint8_t* out);
// False, leaving out untouched, unless the blob holds its header, a step count of 0..128 and
// both lanes of that many steps.
bool readTranceGateBlob(const void* blob, int32_t size, TranceGateSettings& out);

// "Version", "TG_SETTINGS" and "TG_SHUFFLE", appended to the store in that order.
void writeTranceGateState(CSettingStore& store, const TranceGateSettings& settings, float shuffle);
// Empty when "TG_SETTINGS" is absent or malformed; the caller then falls back to the default preset.
std::optional<TranceGateState> readTranceGateState(const CSettingStore& store);

// Sets the gate's pad parameters from the settings ("TG Mix" ... "TG Fade In/Out") and, when the
// state carries one, "Arp./TG Shuffle". The pattern is the caller's to hand to the gate.
void applyTranceGateParameters(const TranceGateState& state, IPadParameterValues& parameters);

// A ".tgPreset" file: false when serialising gave no data or the file could not be written.
bool saveTranceGatePresetFile(const char* path, const TranceGateSettings& settings, float shuffle);
// Reads the file into the store; see PresetFileStatus. Parse the store with readTranceGateState.
PresetFileStatus loadTranceGatePresetFile(const char* path, CSettingStore& store);
