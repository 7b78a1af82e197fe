// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters every pad has (kPadParameterCount rows), as one static table read by the
// instrument, the pad-data writer, the voice engine's dispatch and the editor. The ID texts key
// every stored value, so the rows are kept exactly as they have always been, odd names and all.
#pragma once

#include "framework/nubra/parameter_table_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kPadParameterCount = 228;
// Pads of the multi-output edition; the single-output edition has one.
inline constexpr int32_t kMaxPadCount = 16;

// Row numbers. The names follow the ID texts, so the amplitude envelope's rows carry the stored
// "VCO" and "UseHold" where the display says "VCA" and "Mode".
namespace PadParam {
enum Row : int32_t {
    kVCOAttackTime = 0,
    kVCOAttackLevel = 1,
    kVCOAttackCurve = 2,
    kVCODecayTime = 3,
    kVCODecayLevel = 4,
    kVCODecayCurve = 5,
    kVCOSustainTime = 6,
    kVCOSustainLevel = 7,
    kVCOSustainCurve = 8,
    kVCOReleaseTime = 9,
    kVCOReleaseCurve = 10,
    kVCOTimeScale = 11,
    kVCOUseHold = 12,
    kAmpEnvEnabled = 13,
    kAmpEnvSync = 14,
    kVCOPosition = 15,
    kVCFAttackTime = 16,
    kVCFAttackLevel = 17,
    kVCFAttackCurve = 18,
    kVCFDecayTime = 19,
    kVCFDecayLevel = 20,
    kVCFDecayCurve = 21,
    kVCFSustainTime = 22,
    kVCFSustainLevel = 23,
    kVCFSustainCurve = 24,
    kVCFReleaseTime = 25,
    kVCFReleaseLevel = 26,
    kVCFReleaseCurve = 27,
    kVCFTimeScale = 28,
    kFilterEnvEnabled = 29,
    kFilterEnvSync = 30,
    kVCFUseHold = 31,
    kPitchStartLevel = 32,
    kPitchStartCurve = 33,
    kPitchPointTime = 34,
    kPitchPointLevel = 35,
    kPitchPointCurve = 36,
    kPitchPoint2Time = 37,
    kPitchPoint2Level = 38,
    kPitchPoint2Curve = 39,
    kPitchReleaseTime = 40,
    kPitchReleaseLevel = 41,
    kPitchTimeScale = 42,
    kPitchUseHold = 43,
    kPitchSteps = 44,
    kPitchRange = 45,
    kPitchEnvEnabled = 46,
    kPitchEnvSync = 47,
    kPitchFlip = 48,
    kMasterVolume = 49,
    kMasterPan = 50,
    kFilterFreq = 51,
    kFilterReso = 52,
    kFilterDrive = 53,
    kFilterDriveModel = 54,
    kFilterEnv = 55,
    kFilterType = 56,
    kSampleCrossFade = 57,
    kSampleARootNote = 58,
    kSampleAFineTune = 59,
    kSampleATranspose = 60,
    kSampleAPitch = 61,
    kSampleAPan = 62,
    kSampleAOffset = 63,
    kSampleASEnd = 64,
    kSampleALoFi = 65,
    kSampleALPF = 66,
    kSampleAHPF = 67,
    kSampleASpike = 68,
    kSampleAGain = 69,
    kSampleALoopEnable = 70,
    kSampleALoopMode = 71,
    kSampleALoopStart = 72,
    kSampleALoopEnd = 73,
    kSampleALoopMCFade = 74,
    kSampleALoopXFade = 75,
    kSampleALoopXFadeCRV = 76,
    kSampleALoopLink = 77,
    kSampleAReverse = 78,
    kSampleARandomOffst = 79,
    kSampleASampleDelay = 80,
    kSampleALoopLinkPos = 81,
    kSampleBRootNote = 82,
    kSampleBFineTune = 83,
    kSampleBTranspose = 84,
    kSampleBPitch = 85,
    kSampleBPan = 86,
    kSampleBOffset = 87,
    kSampleBSEnd = 88,
    kSampleBLoFi = 89,
    kSampleBLPF = 90,
    kSampleBHPF = 91,
    kSampleBSpike = 92,
    kSampleBGain = 93,
    kSampleBLoopEnable = 94,
    kSampleBLoopMode = 95,
    kSampleBLoopStart = 96,
    kSampleBLoopEnd = 97,
    kSampleBLoopMCFade = 98,
    kSampleBLoopXFade = 99,
    kSampleBLoopXFadeCRV = 100,
    kSampleBLoopLink = 101,
    kSampleBReverse = 102,
    kSampleBRandomOffst = 103,
    kSampleBSampleDelay = 104,
    kSampleBLoopLinkPos = 105,
    kRetriggerSpeed = 106,
    kRetriggerVCO = 107,
    kRetriggerVCF = 108,
    kRetriggerPitch = 109,
    kRetriggerKeyTrack = 110,
    kRetriggerFadeTime = 111,
    kScratchEnable = 112,
    kScratchPos = 113,
    kSampleAScrtchStrt = 114,
    kSampleAScrtchPDLY = 115,
    kSampleAScrtchMin = 116,
    kSampleAScrtchMax = 117,
    kSampleBScrtchStrt = 118,
    kSampleBScrtchPDLY = 119,
    kSampleBScrtchMin = 120,
    kSampleBScrtchMax = 121,
    kModEnvAttackTime = 122,
    kModEnvAttackLevel = 123,
    kModEnvAttackCurve = 124,
    kModEnvDecayTime = 125,
    kModEnvDecayLevel = 126,
    kModEnvDecayCurve = 127,
    kModEnvSustainTime = 128,
    kModEnvSustainLevel = 129,
    kModEnvSustainCurve = 130,
    kModEnvReleaseTime = 131,
    kModEnvReleaseLevel = 132,
    kModEnvReleaseCurve = 133,
    kModEnvTimeScale = 134,
    kModEnvFlip = 135,
    kModEnvLoop = 136,
    kModEnvSync = 137,
    kModEnvRetrigger = 138,
    kLFO1Shape = 139,
    kLFO1Rate = 140,
    kLFO1Sync = 141,
    kLFO1Retrigger = 142,
    kLFO1Phase = 143,
    kLFO1DCOffset = 144,
    kLFO1SyncRate = 145,
    kLFO2Shape = 146,
    kLFO2Rate = 147,
    kLFO2Sync = 148,
    kLFO2Retrigger = 149,
    kLFO2Phase = 150,
    kLFO2DCOffset = 151,
    kLFO2SyncRate = 152,
    kSampleAVelocity = 153,
    kSampleBVelocity = 154,
    kVCFVelocity = 155,
    kVCFEnvVelocity = 156,
    kVelocityCurve = 157,
    kKeyTrackSampleA = 158,
    kKeyTrackSampleB = 159,
    kPBRangeUp = 160,
    kPBRangeDown = 161,
    kMidiChannel = 162,
    kKillNote = 163,
    kPanorama = 164,
    kPanKeytrack = 165,
    kPitchBend = 166,
    kModWheel = 167,
    kPortamentoToME = 168,
    kPortamentoCRV = 169,
    kPortamentoMode = 170,
    kArpState = 171,
    kArpSpeed = 172,
    kArpGate = 173,
    kArpShuffle = 174,
    kArpMode = 175,
    kArpOctaves = 176,
    kGuiMod1 = 177,
    kGuiMod2 = 178,
    kGuiMod3 = 179,
    kScratchEnvOnOff = 180,
    kScratchStartLevel = 181,
    kScratchStartCurve = 182,
    kScratchPointTime = 183,
    kScratchPointLevel = 184,
    kScratchPointCurve = 185,
    kScratchPoint2Time = 186,
    kScratchPoint2Level = 187,
    kScratchPoint2Curve = 188,
    kScratchPoint3Time = 189,
    kScratchPoint3Level = 190,
    kScratchPoint3Curve = 191,
    kScratchReleaseTime = 192,
    kScratchReleaseLevel = 193,
    kTGEnabled = 194,
    kTGSpeed = 195,
    kTGMode = 196,
    kTGLength = 197,
    kTGMix = 198,
    kTGContour = 199,
    kTGWidth = 200,
    kTGGate = 201,
    kTGDecay = 202,
    kTGDelay = 203,
    kTGFadeIn = 204,
    kArpLength = 205,
    kChorderEnabledAll = 206,
    kChorderGlobalVolume = 207,
    kChorderEnabled1 = 208,
    kChorderEnabled2 = 209,
    kChorderEnabled3 = 210,
    kChorderEnabled4 = 211,
    kChorderOffset1 = 212,
    kChorderOffset2 = 213,
    kChorderOffset3 = 214,
    kChorderOffset4 = 215,
    kChorderDetune1 = 216,
    kChorderDetune2 = 217,
    kChorderDetune3 = 218,
    kChorderDetune4 = 219,
    kChorderVolume1 = 220,
    kChorderVolume2 = 221,
    kChorderVolume3 = 222,
    kChorderVolume4 = 223,
    kChorderPanorama1 = 224,
    kChorderPanorama2 = 225,
    kChorderPanorama3 = 226,
    kChorderPanorama4 = 227,
};
} // namespace PadParam

static_assert(kPadParameterCount == PadParam::kChorderPanorama4 + 1, "the count is one past the last row");

// The first row published to the host in the second, row-by-row pass: the trance gate's rows,
// the arpeggiator's length and the chord rows follow every pad's other rows.
inline constexpr int32_t kPadParameterSecondHostPassRow = PadParam::kTGEnabled;

// Layer B's sample rows (kSampleBRootNote..kSampleBLoopLinkPos) repeat layer A's this many rows
// on; its scratch rows (kSampleBScrtchStrt..kSampleBScrtchMax) repeat layer A's at the second
// distance.
inline constexpr int32_t kPadLayerBRowOffset = PadParam::kSampleBRootNote - PadParam::kSampleARootNote;
inline constexpr int32_t kPadScratchLayerBRowOffset = PadParam::kSampleBScrtchStrt - PadParam::kSampleAScrtchStrt;
// The stop-note row's values: index i stops note kStopNoteFirstNote + i, and kStopNoteOff (its
// maximum) stops none.
inline constexpr int32_t kStopNoteFirstNote = 36;
inline constexpr int32_t kStopNoteOff = 49;
// A layer A sample row's counterpart on a layer (0 for A, 1 for B).
constexpr int32_t padLayerRow(int32_t layerARow, int32_t layer) {
    return layerARow + (layer == 0 ? 0 : kPadLayerBRowOffset);
}

// Which value-to-text hook a row's properties get; kBuiltIn leaves the unit code's own text.
// The arpeggiator and trance-gate hooks belong to those modules.
enum class PadTextHook : uint8_t {
    kBuiltIn,
    kEmpty,
    kEnvelopeMode,
    kFilterType,
    kSamplePosition,
    kLoopMode,
    kRetriggerTime,
    kModEnvRetrigger,
    kLFOShape,
    kLFORate,
    kLFOSyncRate,
    kVelocityCurve,
    kStopNote,
    kPanorama,
    kPanKeytrack,
    kFilterEnvelope,
    kPortamentoMode,
    kArpSpeed,
    kArpMode,
    kTGSpeed,
    kTGMode,
    kTGDelay,
    kTGFade,
};

// One row, field for field what a ParameterTableEntry is made from. The three texts are printf
// formats with one %i for the 1-based pad number (the name holds none).
struct PadParameterRow {
    const char* idFormat;
    const char* name;
    const char* shortNameFormat;
    float minimum; // may lie above the maximum (Retrigger)
    float maximum;
    float initialValue; // clamped into the range when a property is made
    float defaultValue;
    bool automatable;
    float skew;
    int32_t unitCode;
    int32_t index; // equal to the row's position
    PadTextHook textHook;
};

extern const std::array<PadParameterRow, kPadParameterCount> padParameterTable;

constexpr bool isPadParameterRow(int32_t row) {
    return row >= 0 && row < kPadParameterCount;
}
// The row, or null for a number outside 0..kPadParameterCount - 1.
const PadParameterRow* findPadParameterRow(int32_t row);

// A pad parameter's numeric id: the pad's block of kPadParameterCount ids, then the row
// (padIndex 0-based). The two functions below take an id apart again.
constexpr int32_t padParameterId(int32_t padIndex, int32_t row) {
    return padIndex * kPadParameterCount + row;
}
constexpr int32_t padParameterRowOfId(int32_t id) {
    return id % kPadParameterCount;
}
constexpr int32_t padIndexOfId(int32_t id) {
    return id / kPadParameterCount;
}
// True for the ids of pads 0..padCount-1.
constexpr bool isPadParameterId(int32_t id, int32_t padCount) {
    return id >= 0 && padCount > 0 && id / kPadParameterCount < padCount;
}

// The texts of one row formatted for a pad, each NUL-terminated and cut to the property's widths.
struct PadParameterTexts {
    char id[64];
    char name[128];
    char shortName[64];
};
// False (and empty texts) for a row outside the table or a pad index outside 0..15.
bool formatPadParameterTexts(int32_t row, int32_t padIndex, PadParameterTexts& texts);
// The framework's record for one pad's property of a row: texts formatted, index made the id.
// False (and the entry untouched) for a row or pad index from outside.
bool makePadParameterEntry(int32_t row, int32_t padIndex, ParameterTableEntry& entry);
