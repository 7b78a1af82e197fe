// SPDX-License-Identifier: GPL-3.0-or-later
// The "ARP_PRESET" bytes are the modulation subsystem's record (pattern_preset_blobs.h); this
// file maps the record to the arpeggiator's settings by table index, holds the step count to
// the pattern's 2..32 steps, and carries the record in stores and preset files.
#include "engine/presets/arp_preset.h"

#include "engine/modulation/pattern_arp_tables.h"
#include "engine/modulation/pattern_preset_blobs.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/presets/preset_bytes.h"
#include "engine/voice/pad_parameter_values.h"
#include "framework/settings/setting_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ArpPreset;

namespace {

// Converts arpeggiator settings between the live arpeggiator, a store entry, a preset file and the
// pad. Saving goes from captured settings through writeArpBlob into a store that is then written
// out. Loading a file fills just the store; the caller parses it with readArpPresetEntry and then
// applies the result in two parts, parameters to the pad and steps to the arpeggiator. Mode and
// speed are names inside the blob and table indexes outside it.
constexpr int32_t kCountOffset = 8;

int32_t storedLength(int32_t length) {
    return std::clamp(length, CPatternArp::kMinLength, CPatternArp::kStepCount);
}

void copyName(char* field, const char* name) {
    // A null name becomes an empty field. strncpy adds no terminator when the name fills the space
    // it is given, so the last byte is set separately.
    std::strncpy(field, name != nullptr ? name : "", ArpPresetRecord::kNameSize - 1);
    field[ArpPresetRecord::kNameSize - 1] = '\0';
}

} // namespace

ArpStep defaultArpStep(int32_t index) {
    ArpStep step;
    step.index = index;
    return step;
}

ArpPresetSettings captureArpSettings(const CPatternArp& arp) {
    ArpPresetSettings s;
    s.length = arp.getLength();
    s.octaves = arp.getOctaves();
    s.mode = arp.getMode();
    s.speed = arp.getSpeed();
    s.shuffle = arp.getShuffle();
    s.gate = arp.getGate();
    for (int i = 0; i < CPatternArp::kStepCount; ++i)
        s.steps[i] = arp.getStep(i);
    return s;
}

int32_t arpPresetBlobSize(const ArpPresetSettings& settings) {
    // The length is clamped as in writeArpBlob, so the size and the stored count agree: length 16
    // gives 88 + 320 = 408 bytes, and length 40 counts as 32 and gives 728.
    return blobSize(storedLength(settings.length));
}

void writeArpBlob(const ArpPresetSettings& s, uint8_t* out) {
    ArpPresetRecord record;
    record.count = storedLength(s.length);
    record.octaveCount = s.octaves;
    copyName(record.modeName, getArpModeName(s.mode));
    copyName(record.rateName, getArpSpeedName(s.speed));
    record.shuffle = s.shuffle;
    record.gate = s.gate;
    record.steps = s.steps;
    const std::vector<uint8_t> bytes = writeArpPreset(record);
    std::memcpy(out, bytes.data(), bytes.size());
}

std::optional<ArpPresetSettings> readArpBlob(const void* blob, int32_t size) {
    // The header must be present before the count at byte 8 can be read.
    if (blob == nullptr || size < kHeaderSize)
        return std::nullopt;
    const int32_t n = PresetBytes::getI32(static_cast<const uint8_t*>(blob) + kCountOffset);
    if (n < CPatternArp::kMinLength || n > CPatternArp::kStepCount)
        return std::nullopt;
    ArpPresetRecord record;
    if (!readArpPreset(blob, size, record))
        return std::nullopt;

    ArpPresetSettings s;
    s.length = n;
    s.octaves = record.octaveCount;
    // A negative lookup result becomes index 0, so a name that is not found that way selects the
    // first mode instead of rejecting the preset. The speed below is treated alike.
    s.mode = std::max(0, findArpModeIndex(record.modeName));
    s.speed = std::max(0, findArpSpeedIndex(record.rateName));
    s.shuffle = record.shuffle;
    s.gate = record.gate;
    for (int32_t i = 0; i < CPatternArp::kStepCount; ++i) {
        // With a count of 8, steps 0..7 come from the record and 8..31 are defaults. The index is
        // then set from the position, whatever index the record carried.
        s.steps[i] = i < n ? record.steps[i] : defaultArpStep(i);
        s.steps[i].index = i;
    }
    return s;
}

void writeArpPresetEntry(CSettingStore& store, const ArpPresetSettings& settings) {
    // The entry is filled in place in memory the store hands out; when it hands out none, nothing
    // is written and the caller is not told.
    if (void* blob = store.allocBlob(kBlobKey, arpPresetBlobSize(settings)))
        writeArpBlob(settings, static_cast<uint8_t*>(blob));
}

std::optional<ArpPresetSettings> readArpPresetEntry(const CSettingStore& store) {
    // Both start out empty, so if the lookup leaves them alone readArpBlob sees null and returns
    // no settings.
    const void* blob = nullptr;
    int32_t size = 0;
    store.getBlob(kBlobKey, &blob, &size);
    return readArpBlob(blob, size);
}

void applyArpParameters(const ArpPresetSettings& s, IPadParameterValues& parameters) {
    parameters.setPadParameter(PadParam::kArpLength, static_cast<float>(s.length));
    // The parameter counts from zero while the settings hold the real count: 3 octaves are sent as
    // 2.
    parameters.setPadParameter(PadParam::kArpOctaves, static_cast<float>(s.octaves - 1));
    parameters.setPadParameter(PadParam::kArpShuffle, s.shuffle);
    parameters.setPadParameter(PadParam::kArpGate, s.gate);
    parameters.setPadParameter(PadParam::kArpSpeed, static_cast<float>(s.speed));
    parameters.setPadParameter(PadParam::kArpMode, static_cast<float>(s.mode));
}

void applyArpSteps(const ArpPresetSettings& settings, CPatternArp& arp) {
    for (int i = 0; i < CPatternArp::kStepCount; ++i)
        arp.setStep(i, settings.steps[i]);
}

bool saveArpPresetFile(const char* path, const ArpPresetSettings& settings) {
    CSettingStore store;
    writeArpPresetEntry(store, settings);
    return writePresetFile(path, store);
}

PresetFileStatus loadArpPresetFile(const char* path, CSettingStore& store) {
    return readPresetFile(path, store);
}
