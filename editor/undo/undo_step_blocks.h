// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The byte layouts of the editor's undo step blocks, with one writer and one reader each. A block
// may sit in a temporary file between recording and use, so it holds bytes, never objects:
// integers and floats little-endian, texts NUL-terminated and zero-padded.
//
// Parameter block (type 0): 0 count, 4 zero, 8 + 656 k record k:
//   0 address of the property (8; only ever compared with live properties, never followed),
//   8 id text (128),
//   136 normalised value at the start, 140 at the end, 144 start text (255), 399 end text (257).
// Pad snapshot (types 2, 3, 5, 19, 20, 23): 0 path being loaded (2048), 2048 the pad's preset
//   path before (2048), 4096 layer (-1 when none), 4100 n, 4104 n bytes of pad data.
// Instrument snapshot (types 4, 21, 22): 0 bank path being loaded (2048), 2048 the last bank path
//   before (2048), 4096 n, 4100 n bytes of the instrument's state.
// MIDI settings (types 6 to 9), 136 bytes: 0 pad (-1 all), 4 count, 8 sixteen values before,
//   72 sixteen values after.
// Parameter list (type 29): 0 pad, 4 count, 8 + 12 k: pad-local index, value after, value before
//   (plain values); twelve zero bytes at the end.
// Effect slot assignment (type 13): 0 address of the chain (8, zero: the chain is found by its
//   pad), 8 pad, 12 slot, 16 id of the new effect, 20 open-editor slot, 24 one byte, 1 when the
//   slot was empty, 28 n, 32 n bytes of the slot's state before.
// Effect chain load (type 14): 0 address (8, zero), 8 pad, 12 open-editor slot, 16 a, 20 b, 24 a,
//   28 a bytes of the chain after, 28 + a b bytes of the chain before, four zero bytes.
// Effect swap or move (type 16): 0 address (8, zero), 8 pad, 12 open-editor slot, 16 first slot,
//   20 second slot, 24 one byte, 1 for a move, 28 n, 32 n bytes of the chain before.
// All samples (type 24), 65,536 bytes: the half before the action, then the half after it; each
//   half one 2048-byte entry per pad (16): the path of layer A (1024), then of layer B (1024).
// Arpeggiator pattern (type 25), 1024 bytes: the pattern before (512), then after (512); a
//   pattern is 32 steps of 16 bytes: 0 index, 4 on, 5 semitone offset, 6 octave offset, 7 zero,
//   8 velocity, 12 length.
// Trance-gate pattern (type 26), 8192 bytes: before (4096), then after (4096); a pattern is two
//   lanes of 128 steps of 16 bytes: 0 level, 4 second level, 8 link level, 12 on, 13 link (1
//   when linked), 14 two zero bytes.
// Modulation (types 10 to 12), 272 bytes: 0 address of the matrix (8, zero: found by its pad),
//   8 slot (-1: the whole matrix); source and target steps: 16 id before (128), 144 id after (128);
//   bypass steps: 16 value before (1 byte), 17 value after (1 byte).
// Single-effect preset (type 17): 0 pad, 4 slot, 8 n, 12 preset name before (64), 76 path of the
//   preset being loaded (255; empty for the default preset), 331 n bytes of the effect's state.
// Effect editor (type 18): 0 pad, 4 slot, 8 n, 12 n bytes of the effect editor's own data.
// Envelope preset (type 1): 0 path of the preset being loaded (2048), 2048 envelope, 2052 the
//   envelope's preset name before (132), 2184 n, 2188 n bytes of the envelope preset chunk.
// Pattern preset (types 27 trance gate, 28 arpeggiator, 30 chorder): 0 pad, 4 n, 8 the preset name before
//   (64), 72 path of the preset being loaded (255), 327 n bytes of the state before.
// Readers return false for a block too short for what it claims; they never read past its size.

#include "engine/parameters/pad_parameter_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace UndoBlocks {

inline constexpr int32_t kPathField = 2048;
inline constexpr int32_t kIdField = 128;
inline constexpr int32_t kStartTextField = 255;
inline constexpr int32_t kEndTextField = 257;
inline constexpr int32_t kParameterHeader = 8;
inline constexpr int32_t kParameterRecordSize = 656;
inline constexpr int32_t kPadSnapshotHeader = 4104;
inline constexpr int32_t kInstrumentSnapshotHeader = 4100;
inline constexpr int32_t kMidiSettingsSize = 136;
inline constexpr int32_t kMidiValueCount = 16;
inline constexpr int32_t kParameterListEntrySize = 12;

struct ParameterRecord {
    uint64_t address = 0;
    std::string id;
    float startValue = 0.0f;
    float endValue = 0.0f;
    std::string startText;
    std::string endText;
    bool operator==(const ParameterRecord&) const = default;
};

struct PadSnapshot {
    std::string loadPath;
    std::string presetPath;
    int32_t layer = -1;
    std::vector<uint8_t> padData;
};

struct InstrumentSnapshot {
    std::string bankPath;
    std::string lastBankPath;
    std::vector<uint8_t> state;
};

struct MidiSettings {
    int32_t pad = -1;
    int32_t count = 1;
    int32_t before[kMidiValueCount] = {};
    int32_t after[kMidiValueCount] = {};
};

struct ParameterListEntry {
    int32_t index = 0;
    float after = 0.0f;
    float before = 0.0f;
};

struct ParameterList {
    int32_t pad = 0;
    std::vector<ParameterListEntry> entries;
};

struct EffectAssign {
    int32_t pad = 0;
    int32_t slot = 0;
    int32_t newEffectId = 0;
    int32_t openEditorSlot = -1;
    bool wasEmpty = true;
    std::vector<uint8_t> slotState;
};

struct EffectChainLoad {
    int32_t pad = 0;
    int32_t openEditorSlot = -1;
    std::vector<uint8_t> after;
    std::vector<uint8_t> before;
};

struct EffectSwap {
    int32_t pad = 0;
    int32_t openEditorSlot = -1;
    int32_t first = 0;
    int32_t second = 0;
    bool move = false;
    std::vector<uint8_t> chainBefore;
};

inline constexpr int32_t kAllSamplesSize = 65536;
inline constexpr int32_t kAllSamplesHalf = 32768;
inline constexpr int32_t kSamplePadEntry = 2048;
inline constexpr int32_t kSamplePathField = 1024;
// Each half of the all-samples block holds one entry per pad of the multi-output edition.
static_assert(kSamplePadEntry * kMaxPadCount == kAllSamplesHalf);
inline constexpr int32_t kArpPatternSize = 512;
inline constexpr int32_t kArpSteps = 32;
inline constexpr int32_t kTGPatternSize = 4096;
inline constexpr int32_t kTGLaneSteps = 128;
inline constexpr int32_t kPatternStepSize = 16;

struct ArpPatternStep {
    int32_t index = 0;
    uint8_t on = 1;
    int8_t semitoneOffset = 0;
    int8_t octaveOffset = 0;
    float velocity = 1.0f;
    float length = 1.0f;
};

struct TGPatternStep {
    bool on = true;
    float level = 1.0f;
    float secondLevel = 1.0f;
    bool link = false;
    float linkLevel = 1.0f;
};

// half 0 before, 1 after; the path is cut to 1023 bytes.
void putSamplePath(uint8_t* block, int32_t half, int32_t pad, int32_t layer, const std::string& path);
std::string getSamplePath(const uint8_t* block, int32_t half, int32_t pad, int32_t layer);

// A pattern into one half (0 before, 1 after) of its block, and back.
void putArpPattern(uint8_t* block, int32_t half, const std::vector<ArpPatternStep>& steps);
std::vector<ArpPatternStep> getArpPattern(const uint8_t* block, int32_t half);
// lanes[lane][step]
void putTGPattern(uint8_t* block, int32_t half, const std::vector<std::vector<TGPatternStep>>& lanes);
std::vector<std::vector<TGPatternStep>> getTGPattern(const uint8_t* block, int32_t half);

inline constexpr int32_t kModulationSize = 272;

struct ModulationChange {
    int32_t slot = 0;
    std::string idBefore;
    std::string idAfter;
    bool valueBefore = false;
    bool valueAfter = false;
};

inline constexpr int32_t kEffectPresetHeader = 331;
inline constexpr int32_t kEffectPresetNameField = 64;
inline constexpr int32_t kEffectPresetPathField = 255;
inline constexpr int32_t kEffectEditorHeader = 12;

struct EffectPreset {
    int32_t pad = 0;
    int32_t slot = 0;
    std::string nameBefore;
    std::string path;
    std::vector<uint8_t> stateBefore;
};

struct EffectEditorData {
    int32_t pad = 0;
    int32_t slot = 0;
    std::vector<uint8_t> data;
};

inline constexpr int32_t kEnvelopePresetHeader = 2188;
inline constexpr int32_t kEnvelopeNameField = 132;
inline constexpr int32_t kPatternPresetHeader = 327;

struct EnvelopePreset {
    std::string path;
    int32_t envelope = 0;
    std::string nameBefore;
    std::vector<uint8_t> chunkBefore;
};

struct PatternPreset {
    int32_t pad = 0;
    std::string nameBefore;
    std::string path;
    std::vector<uint8_t> stateBefore;
};

// A copy of the bytes, empty for null data or a size that is not above 0.
inline std::vector<uint8_t> copyBytes(const void* data, int32_t size) {
    if (data == nullptr || size <= 0) {
        return {};
    }
    const auto* begin = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(begin, begin + size);
}

// Each writer returns a block from IUndoAbleObject::allocUndoData and its size; null when the
// block could not be allocated.
uint8_t* writeParameterBlock(const std::vector<ParameterRecord>& records, int32_t* size);
bool readParameterBlock(const uint8_t* data, int32_t size, std::vector<ParameterRecord>& records);

uint8_t* writePadSnapshot(const PadSnapshot& snapshot, int32_t* size);
bool readPadSnapshot(const uint8_t* data, int32_t size, PadSnapshot& snapshot);

uint8_t* writeInstrumentSnapshot(const InstrumentSnapshot& snapshot, int32_t* size);
bool readInstrumentSnapshot(const uint8_t* data, int32_t size, InstrumentSnapshot& snapshot);

uint8_t* writeMidiSettings(const MidiSettings& settings, int32_t* size);
bool readMidiSettings(const uint8_t* data, int32_t size, MidiSettings& settings);

uint8_t* writeParameterList(const ParameterList& list, int32_t* size);
bool readParameterList(const uint8_t* data, int32_t size, ParameterList& list);

uint8_t* writeEffectAssign(const EffectAssign& step, int32_t* size);
bool readEffectAssign(const uint8_t* data, int32_t size, EffectAssign& step);

uint8_t* writeEffectChainLoad(const EffectChainLoad& step, int32_t* size);
bool readEffectChainLoad(const uint8_t* data, int32_t size, EffectChainLoad& step);

uint8_t* writeEffectSwap(const EffectSwap& step, int32_t* size);
bool readEffectSwap(const uint8_t* data, int32_t size, EffectSwap& step);

// byIds: a source or target step (ids), else a bypass step (values).
uint8_t* writeModulationChange(const ModulationChange& change, bool byIds, int32_t* size);
bool readModulationChange(const uint8_t* data, int32_t size, bool byIds, ModulationChange& change);

uint8_t* writeEffectPreset(const EffectPreset& step, int32_t* size);
bool readEffectPreset(const uint8_t* data, int32_t size, EffectPreset& step);

uint8_t* writeEffectEditorData(const EffectEditorData& step, int32_t* size);
bool readEffectEditorData(const uint8_t* data, int32_t size, EffectEditorData& step);

uint8_t* writeEnvelopePreset(const EnvelopePreset& step, int32_t* size);
bool readEnvelopePreset(const uint8_t* data, int32_t size, EnvelopePreset& step);

uint8_t* writePatternPreset(const PatternPreset& step, int32_t* size);
bool readPatternPreset(const uint8_t* data, int32_t size, PatternPreset& step);

} // namespace UndoBlocks
