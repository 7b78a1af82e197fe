// SPDX-License-Identifier: GPL-3.0-or-later
// "TG_SETTINGS", little-endian, 84 + 48 x count bytes (written with count 128: 6,228 bytes):
//   0  "TGAT" (no terminator)     4  int32 step count per lane
//   8  float mix   12 float contour   16 float stereo width   20 float gate   24 float decay
//  28  int32 mode (0 mono, 1 stereo)   32 int32 length (2..32)
//  36  speed name, 52 delay name, 68 fade name: 16 bytes each, at most 15 characters, zero padded
//  84  first lane: count step records; then the second lane: count step records
// Step record, 24 bytes: 0 on byte, 1..3 zero, 4 float level, 8 float second value,
//  12 int32 tie flag, 16 float tied level, 20..23 zero.
// The magic is written but never checked: stored states rely only on the count and the size.
#include "engine/voice/trance_gate_preset.h"

#include "engine/modulation/trance_gate_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/pad_parameter_values.h"
#include "engine/voice/preset_bytes.h"
#include "framework/settings/setting_store.h"

#include <algorithm>
#include <cstring>

using namespace PresetBytes;
using namespace TranceGatePreset;

namespace {

// Turns the trance gate's settings into a fixed byte layout and back, and carries them through a
// setting store, a preset file and the pad's parameters. Saving goes from a captured settings
// struct to a blob, with the shuffle stored beside it under its own key. Loading is split into
// steps: the file fills a store, the store is decoded into a state, and the state's single values
// are then set as pad parameters. The step pattern is not among those parameters, so the caller
// has to take it from the decoded state. The offsets here serve both directions and must stay in
// step with the layout.
constexpr int32_t kCountOffset = 4;
constexpr int32_t kMixOffset = 8;
constexpr int32_t kContourOffset = 12;
constexpr int32_t kWidthOffset = 16;
constexpr int32_t kGateOffset = 20;
constexpr int32_t kDecayOffset = 24;
constexpr int32_t kModeOffset = 28;
constexpr int32_t kLengthOffset = 32;
constexpr int32_t kSpeedOffset = 36;
constexpr int32_t kDelayOffset = 52;
constexpr int32_t kFadeOffset = 68;
constexpr int32_t kCapacity = TranceGatePattern::kStepCapacity;

// Keeps a table index usable: with a count of 10, -1 becomes 0 and 12 becomes 9. The count must be
// at least 1.
int32_t clampIndex(int32_t index, int32_t count) {
    return std::clamp(index, 0, count - 1);
}

// Bytes 1..3 and 20..23 are not written here; they are zero because the caller clears the whole
// blob first.
void writeStep(const TranceGateStep& step, uint8_t* p) {
    p[0] = step.on != 0 ? 1 : 0;
    putFloat(p + 4, step.level);
    putFloat(p + 8, step.secondLevel);
    putI32(p + 12, step.link);
    putFloat(p + 16, step.linkLevel);
}

// Any nonzero on byte reads as 1, so a step in memory holds 0 or 1 whatever was stored.
TranceGateStep readStep(const uint8_t* p) {
    TranceGateStep step;
    step.on = p[0] > 0 ? 1 : 0;
    step.level = getFloat(p + 4);
    step.secondLevel = getFloat(p + 8);
    step.link = getI32(p + 12);
    step.linkLevel = getFloat(p + 16);
    return step;
}

} // namespace

// Takes the pattern being edited together with the gate's current values, giving one struct that
// the writers can use without the gate.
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
    s.pattern = gate.getEditPattern();
    return s;
}

// The caller must supply kBlobSize bytes, all of which are written: 84 for the header and 2 x 128
// x 24 = 6,144 for the steps, 6,228 together.
void writeTranceGateSettings(const TranceGateSettings& s, uint8_t* out) {
    std::memset(out, 0, kBlobSize);
    std::memcpy(out, "TGAT", 4);
    putI32(out + kCountOffset, kCapacity);
    putFloat(out + kMixOffset, s.mix);
    putFloat(out + kContourOffset, s.contour);
    putFloat(out + kWidthOffset, s.stereoWidth);
    putFloat(out + kGateOffset, s.gate);
    putFloat(out + kDecayOffset, s.decay);
    putI32(out + kModeOffset, s.mode);
    putI32(out + kLengthOffset, s.length);
    // Speed, delay and fade are stored by name, not by index, so a stored setting still finds its
    // entry if the table order changes. Renaming an entry would break that link.
    putName(out + kSpeedOffset, kNameField, getTGSpeedNames()[clampIndex(s.speed, kTGSpeedCount)]);
    putName(out + kDelayOffset, kNameField, getTGDelayNames()[clampIndex(s.delay, kTGDelayCount)]);
    putName(out + kFadeOffset, kNameField, getTGFadeNames()[clampIndex(s.fade, kTGFadeCount)]);
    for (int lane = 0; lane < 2; ++lane) {
        // Written lanes have full capacity, so the second starts at 84 + 128 x 24 = 3156.
        uint8_t* first = out + kHeaderSize + lane * kStepRecordSize * kCapacity;
        for (int i = 0; i < kCapacity; ++i)
            writeStep(s.pattern.lanes[lane][i], first + i * kStepRecordSize);
    }
}

bool readTranceGateSettings(const void* blob, int32_t size, TranceGateSettings& out) {
    // The size is checked before the count is read, because the count itself lies inside the
    // header.
    if (blob == nullptr || size < kHeaderSize)
        return false;
    const auto* p = static_cast<const uint8_t*>(blob);
    const int32_t count = getI32(p + kCountOffset);
    // Both lanes are laid out by the count, so it has to agree with the bytes really given.
    if (count < 0 || count > kCapacity || size < kHeaderSize + 2 * kStepRecordSize * count)
        return false;

    // Everything is decoded into a local struct, so a rejected blob leaves the caller's settings
    // untouched.
    TranceGateSettings s;
    s.mix = getFloat(p + kMixOffset);
    s.contour = getFloat(p + kContourOffset);
    s.stereoWidth = getFloat(p + kWidthOffset);
    s.gate = getFloat(p + kGateOffset);
    s.decay = getFloat(p + kDecayOffset);
    s.mode = getI32(p + kModeOffset);
    s.length = getI32(p + kLengthOffset);
    // The lookup result is clamped, so whatever index a name yields, the stored value stays inside
    // its table.
    s.speed = clampIndex(findTGSpeedIndex(getName(p + kSpeedOffset, kNameField).c_str()), kTGSpeedCount);
    s.delay = clampIndex(findTGDelayIndex(getName(p + kDelayOffset, kNameField).c_str()), kTGDelayCount);
    s.fade = clampIndex(findTGFadeIndex(getName(p + kFadeOffset, kNameField).c_str()), kTGFadeCount);
    // The reset covers the steps a shorter blob does not hold: with a count of 16, steps 16 to 127
    // keep their reset values.
    s.pattern.reset();
    for (int lane = 0; lane < 2; ++lane) {
        // The second lane follows the stored count, not the capacity: with a count of 16 it starts
        // at 84 + 384 = 468.
        const uint8_t* first = p + kHeaderSize + lane * kStepRecordSize * count;
        for (int i = 0; i < count; ++i)
            s.pattern.lanes[lane][i] = readStep(first + i * kStepRecordSize);
    }
    out = s;
    return true;
}

void writeTranceGateState(CSettingStore& store, const TranceGateSettings& settings, float shuffle) {
    store.setString(kVersionKey, kVersion);
    // The blob is encoded straight into the store's own memory. If the store gives none, the
    // version and the shuffle are still stored.
    if (void* blob = store.allocBlob(kSettingsKey, kBlobSize))
        writeTranceGateSettings(settings, static_cast<uint8_t*>(blob));
    store.setFloat(kShuffleKey, shuffle);
}

std::optional<TranceGateState> readTranceGateState(const CSettingStore& store) {
    const void* blob = nullptr;
    int32_t size = 0;
    store.getBlob(kSettingsKey, &blob, &size);
    TranceGateState state;
    if (blob == nullptr || !readTranceGateSettings(blob, size, state.settings))
        return std::nullopt;
    // Shuffle is optional: a store without the key still yields a state, with the value left empty
    // so that applying it can tell "not stored" from 0.
    if (store.hasValue(kShuffleKey))
        state.shuffle = store.getFloat(kShuffleKey);
    return state;
}

void applyTranceGateParameters(const TranceGateState& state, IPadParameterValues& parameters) {
    const TranceGateSettings& s = state.settings;
    // The shuffle goes to the arpeggiator's parameter, and without a stored value the pad keeps
    // its current one.
    if (state.shuffle)
        parameters.setPadParameter(PadParam::kArpShuffle, *state.shuffle);
    parameters.setPadParameter(PadParam::kTGMix, s.mix);
    parameters.setPadParameter(PadParam::kTGContour, s.contour);
    parameters.setPadParameter(PadParam::kTGWidth, s.stereoWidth);
    parameters.setPadParameter(PadParam::kTGGate, s.gate);
    parameters.setPadParameter(PadParam::kTGDecay, s.decay);
    // Pad parameters take floats, so the mode, the length and the three table indices are
    // converted; whole numbers this small convert exactly.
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

// Fills the store and reports the file's status; decoding and applying are left to
// readTranceGateState and applyTranceGateParameters.
PresetFileStatus loadTranceGatePresetFile(const char* path, CSettingStore& store) {
    return readPresetFile(path, store);
}
