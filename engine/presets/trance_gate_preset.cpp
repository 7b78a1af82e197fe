// SPDX-License-Identifier: GPL-3.0-or-later
// The "TG_SETTINGS" bytes are the modulation subsystem's record (pattern_preset_blobs.h); this
// file maps the record to the gate's settings by table index, adds the step-count limit of 128
// that both lanes are laid out by, and carries the record in stores and preset files.
#include "engine/presets/trance_gate_preset.h"

#include "engine/modulation/pattern_preset_blobs.h"
#include "engine/modulation/trance_gate_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/presets/preset_bytes.h"
#include "engine/voice/pad_parameter_values.h"
#include "framework/settings/setting_store.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace TranceGatePreset;

namespace {

// Carries trance-gate settings between a running gate, a store, a preset file and the pad. Speed,
// delay and fade are names in the blob and table indexes elsewhere, with clampIndex guarding both
// directions. Loading a file fills just the store; the caller then parses it with
// readTranceGateState and applies the parameters. The pattern travels inside the settings but is
// not among the parameters applied to the pad.
constexpr int32_t kCountOffset = 4;
constexpr int32_t kCapacity = TranceGatePattern::kStepCapacity;

int32_t clampIndex(int32_t index, int32_t count) {
    // Needs a count of at least 1. With 10 entries, -1 becomes 0 and 12 becomes 9.
    return std::clamp(index, 0, count - 1);
}

void copyName(char* field, const char* name) {
    // strncpy fills the rest of a short field with zeros but does not terminate a name that takes
    // up all the space, hence the separate last byte.
    std::strncpy(field, name, TranceGateSettingsRecord::kNameSize - 1);
    field[TranceGateSettingsRecord::kNameSize - 1] = '\0';
}

} // namespace

TranceGateSettings captureTranceGateSettings(const CTranceGate& gate) {
    TranceGateSettings s;
    s.mix = gate.getMix();
    s.contour = gate.getContour();
    s.stereoWidth = gate.getStereoWidth();
    s.gate = gate.getGate();
    s.decay = gate.getDecay();
    s.mode = gate.getMode();
    s.length = gate.getLength();
    s.speed = gate.getSpeed();
    s.delay = gate.getDelay();
    s.fade = gate.getFade();
    // The pattern taken is the gate's edit pattern, so a preset saves the steps as edited.
    s.pattern = gate.getEditPattern();
    return s;
}

void writeTranceGateBlob(const TranceGateSettings& s, uint8_t* out) {
    TranceGateSettingsRecord record;
    record.mix = s.mix;
    record.contour = s.contour;
    record.width = s.stereoWidth;
    record.gate = s.gate;
    record.decay = s.decay;
    record.mode = s.mode;
    record.length = s.length;
    // The index is limited before it is used on the name table, so a setting out of range stores
    // the nearest valid name instead of reading past the table. Delay and fade follow the same
    // rule.
    copyName(record.speedName, getTGSpeedNames()[clampIndex(s.speed, kTGSpeedCount)]);
    copyName(record.delayName, getTGDelayNames()[clampIndex(s.delay, kTGDelayCount)]);
    copyName(record.fadeName, getTGFadeNames()[clampIndex(s.fade, kTGFadeCount)]);
    record.pattern = s.pattern;
    const std::vector<uint8_t> bytes = writeTranceGateSettings(record);
    // The copy is capped at kBlobSize, the size writeTranceGateState allocates, so the output
    // buffer cannot be overrun even by a longer record.
    std::memcpy(out, bytes.data(), std::min<size_t>(bytes.size(), kBlobSize));
}

bool readTranceGateBlob(const void* blob, int32_t size, TranceGateSettings& out) {
    // The count sits at byte 4, so the header must be there before it is read.
    if (blob == nullptr || size < kHeaderSize)
        return false;
    // Both lanes are laid out by the count: it has to lie within the pattern.
    const int32_t count = PresetBytes::getI32(static_cast<const uint8_t*>(blob) + kCountOffset);
    // A count of 0 passes this check and 128 is the highest accepted.
    if (count < 0 || count > kCapacity)
        return false;
    TranceGateSettingsRecord record;
    if (!readTranceGateSettings(blob, size, record))
        return false;
    // The settings are gathered in a local and assigned to out at the end, so each earlier return
    // leaves the caller's settings as they were.
    TranceGateSettings s;
    s.mix = record.mix;
    s.contour = record.contour;
    s.stereoWidth = record.width;
    s.gate = record.gate;
    s.decay = record.decay;
    s.mode = record.mode;
    s.length = record.length;
    // A negative lookup result becomes index 0, so a name reported that way loads as the first
    // table entry and the rest of the preset is kept.
    s.speed = clampIndex(findTGSpeedIndex(record.speedName), kTGSpeedCount);
    s.delay = clampIndex(findTGDelayIndex(record.delayName), kTGDelayCount);
    s.fade = clampIndex(findTGFadeIndex(record.fadeName), kTGFadeCount);
    s.pattern = record.pattern;
    out = s;
    return true;
}

void writeTranceGateState(CSettingStore& store, const TranceGateSettings& settings, float shuffle) {
    // The reader does not look at the version entry; it decides by the settings blob alone.
    store.setString(kVersionKey, kVersion);
    if (void* blob = store.allocBlob(kSettingsKey, kBlobSize))
        writeTranceGateBlob(settings, static_cast<uint8_t*>(blob));
    store.setFloat(kShuffleKey, shuffle);
}

std::optional<TranceGateState> readTranceGateState(const CSettingStore& store) {
    const void* blob = nullptr;
    int32_t size = 0;
    store.getBlob(kSettingsKey, &blob, &size);
    TranceGateState state;
    // The null test covers an absent entry and the reader covers a malformed one. Either way no
    // partly filled state gets out.
    if (blob == nullptr || !readTranceGateBlob(blob, size, state.settings))
        return std::nullopt;
    // A missing shuffle stays an empty optional instead of becoming 0, which lets
    // applyTranceGateParameters leave the pad's current shuffle alone.
    if (store.hasValue(kShuffleKey))
        state.shuffle = store.getFloat(kShuffleKey);
    return state;
}

void applyTranceGateParameters(const TranceGateState& state, IPadParameterValues& parameters) {
    const TranceGateSettings& s = state.settings;
    // Shuffle is the same pad parameter that applyArpParameters sets, so a gate preset carrying
    // one also changes the arpeggiator's shuffle.
    if (state.shuffle)
        parameters.setPadParameter(PadParam::kArpShuffle, *state.shuffle);
    parameters.setPadParameter(PadParam::kTGMix, s.mix);
    parameters.setPadParameter(PadParam::kTGContour, s.contour);
    parameters.setPadParameter(PadParam::kTGWidth, s.stereoWidth);
    parameters.setPadParameter(PadParam::kTGGate, s.gate);
    parameters.setPadParameter(PadParam::kTGDecay, s.decay);
    // Whole-number settings are sent as floats because the pad takes every parameter as a float;
    // the indexes need no offset here.
    parameters.setPadParameter(PadParam::kTGMode, static_cast<float>(s.mode));
    parameters.setPadParameter(PadParam::kTGLength, static_cast<float>(s.length));
    parameters.setPadParameter(PadParam::kTGSpeed, static_cast<float>(s.speed));
    parameters.setPadParameter(PadParam::kTGDelay, static_cast<float>(s.delay));
    parameters.setPadParameter(PadParam::kTGFadeIn, static_cast<float>(s.fade));
}

bool saveTranceGatePresetFile(const char* path, const TranceGateSettings& settings, float shuffle) {
    CSettingStore store;
    writeTranceGateState(store, settings, shuffle);
    return writePresetFile(path, store);
}

PresetFileStatus loadTranceGatePresetFile(const char* path, CSettingStore& store) {
    return readPresetFile(path, store);
}
