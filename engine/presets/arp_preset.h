// SPDX-License-Identifier: GPL-3.0-or-later
// The arpeggiator pattern as the pad stores it: the "ARP_PRESET" blob (pad state, undo records)
// and the ".arpPreset" file, one settings blob whose only entry is that blob. Reader and writer
// of each sit side by side.
#pragma once

#include "engine/modulation/pattern_arp.h"
#include "engine/presets/preset_file.h"

#include <array>
#include <cstdint>
#include <optional>

class CSettingStore;
class IPadParameterValues;

// What one "ARP_PRESET" blob holds, with mode and speed as table indexes.
struct ArpPresetSettings {
    int32_t length = CPatternArp::kDefaultLength;
    int32_t octaves = 1; // the octave count, "Arp. Octaves" + 1
    int32_t mode = 0;
    int32_t speed = CPatternArp::kInitialSpeed;
    float shuffle = 0.0f;
    float gate = 1.0f;
    // Steps beyond the length hold the default step.
    std::array<ArpStep, CPatternArp::kStepCount> steps{};
};

namespace ArpPreset {
inline constexpr const char* kBlobKey = "ARP_PRESET";
inline constexpr int32_t kHeaderSize = 88;
inline constexpr int32_t kStepRecordSize = 20;
inline constexpr int32_t kNameField = 32;
inline constexpr int32_t kMaxBlobSize = kHeaderSize + kStepRecordSize * CPatternArp::kStepCount;
inline constexpr int32_t blobSize(int32_t steps) {
    return kHeaderSize + kStepRecordSize * steps;
}
} // namespace ArpPreset

// Step i of the default pattern: {i, on, 0, 0, 1.0, 1.0}.
ArpStep defaultArpStep(int32_t index);

// The arpeggiator's pattern and settings as they stand.
ArpPresetSettings captureArpSettings(const CPatternArp& arp);

// The blob's size for these settings (88 + 20 x length, the length clamped to 2..32).
int32_t arpPresetBlobSize(const ArpPresetSettings& settings);
// Writes arpPresetBlobSize bytes into out.
void writeArpBlob(const ArpPresetSettings& settings, uint8_t* out);
// Empty unless the step count is 2..32, the size field is 88 + 20 x count and the blob really
// holds that many bytes.
std::optional<ArpPresetSettings> readArpBlob(const void* blob, int32_t size);

// Appends "ARP_PRESET" to the store.
void writeArpPresetEntry(CSettingStore& store, const ArpPresetSettings& settings);
// The store's "ARP_PRESET", or empty when it is absent or ignored.
std::optional<ArpPresetSettings> readArpPresetEntry(const CSettingStore& store);

// Sets "Arp. Length", "Arp. Octaves", "Arp./TG Shuffle", "Arp. Gate", "Arp. Speed" and "Arp. Mode".
void applyArpParameters(const ArpPresetSettings& settings, IPadParameterValues& parameters);
// Writes all 32 steps into the arpeggiator's step table.
void applyArpSteps(const ArpPresetSettings& settings, CPatternArp& arp);

// An ".arpPreset" file: false when serialising gave no data or the file could not be written.
bool saveArpPresetFile(const char* path, const ArpPresetSettings& settings);
PresetFileStatus loadArpPresetFile(const char* path, CSettingStore& store);
