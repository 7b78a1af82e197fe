// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the instrument's state chunk (also a ".CorvaneBank" file's content), in the order
// they are written, with their types and whether a bank file carries them.
#pragma once

#include <array>
#include <cstdint>

enum class StateKeyType : uint8_t { kText, kBlob, kFloat, kInt, kGroup };

struct StateKey {
    const char* name;
    StateKeyType type;
    bool inBank;
};

inline constexpr const char* kStateVersionKey = "CORVANE_SETTINGS_VERSION";
inline constexpr const char* kStateParametersKey = "PPDATA";
inline constexpr const char* kStateTempoKey = "LAST_TEMPO";
inline constexpr const char* kStateCustomsVisibleKey = "PAD_CUSTOMS_VISIBLE";
inline constexpr const char* kStateBankNameKey = "CHUNK_BANK_NAME";
inline constexpr const char* kStateNoteOffsetKey = "MIDI_NOTE_OFFSET";
inline constexpr const char* kStateLoopFollowKey = "LOOP_FOLLOW_MODE";
inline constexpr const char* kStateAssignmentsKey = "MIDI_MCA";
// printf format with the 0-based pad index.
inline constexpr const char* kStatePadGroupFormat = "DRUMPAD_GROUP_%i";
inline constexpr const char* kStateEditorGroup = "EDITOR_SETTINGS";
inline constexpr const char* kStateMuteSoloKey = "MUTE_SOLO_CHUNK";
// The 64 automation slots' values as a "ppCh" chunk keyed by their id texts ("Aut 0" ...).
inline constexpr const char* kStateAutomationKey = "AUTOMATION_SLOTS";

inline constexpr std::array<StateKey, 12> kStateKeys = {{
    {kStateVersionKey, StateKeyType::kText, true},
    {kStateParametersKey, StateKeyType::kBlob, true},
    {kStateTempoKey, StateKeyType::kFloat, true},
    {kStateCustomsVisibleKey, StateKeyType::kInt, true},
    {kStateBankNameKey, StateKeyType::kText, true},
    {kStateNoteOffsetKey, StateKeyType::kInt, true},
    {kStateLoopFollowKey, StateKeyType::kText, true},
    {kStateAssignmentsKey, StateKeyType::kBlob, true},
    {kStatePadGroupFormat, StateKeyType::kGroup, true},
    {kStateEditorGroup, StateKeyType::kGroup, true},
    {kStateMuteSoloKey, StateKeyType::kBlob, false},
    {kStateAutomationKey, StateKeyType::kBlob, false},
}};

// The texts of the loop-follow modes, by mode.
inline constexpr const char* kLoopFollowModeNames[] = {"JUMP", "PITCH"};
// Sent to the editor's views before and after a state load; every start has its done. One object
// each for the whole program, so receivers may tell them apart by pointer.
extern const char* const kPresetLoadStartMessage; // "kPresetLoadStart"
extern const char* const kPresetLoadDoneMessage;  // "kPresetLoadDone"
