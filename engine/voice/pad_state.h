// SPDX-License-Identifier: GPL-3.0-or-later
// One pad's group in the instrument's state, banks and pad data: its bus and MIDI keys (full
// state only), the GUI-modifier names, the voice-handler group and the arpeggiator pattern; plus
// the pad's arpeggiator and chord preset files and the arpeggiator's undo records.
#pragma once

#include "engine/voice/pad_state_access.h"

#include <cstdint>

class CSettingsGroupStore;
class CSettingStore;

namespace PadState {
inline constexpr const char* kBusIndex = "BUSINDEX";
inline constexpr const char* kMidiChannel = "MIDICHANNEL";
inline constexpr const char* kAssignedMidiChannel = "ASSIGNED_MIDI_CH";
inline constexpr const char* kMidiMode = "MIDI_MODE";
inline constexpr const char* kDrumModeNote = "DRUM_MODE_NOTE";
inline constexpr const char* kPadRootNote = "PAD_ROOT_NOTE";
inline constexpr int32_t kStoredRootNote = 60;
inline constexpr const char* kGuiModifier[3] = {"GUI_MOD_1", "GUI_MOD_2", "GUI_MOD_3"};
inline constexpr const char* kDefaultGuiName[3] = {"GUI Modifier 1", "GUI Modifier 2", "GUI Modifier 3"};
inline constexpr const char* kVoiceHandler = "VOICEHANDLER";
inline constexpr const char* kPatternArp = "PATTERN_ARP";
// MIDI mode 1 plays the drum kit on channel 0.
inline constexpr int32_t kDrumKitMode = 1;
} // namespace PadState

// The channel a pad listens on: 0 in MIDI mode 1, else its assigned channel.
int32_t effectiveMidiChannel(int32_t midiMode, int32_t assignedChannel);

class CPadState {
public:
    explicit CPadState(IPadStateAccess& pad) : m_pad(pad) {}

    // soundOnly (pad presets and copies) leaves out the six bus and MIDI keys.
    void writeState(CSettingsGroupStore& group, bool soundOnly);
    void readState(CSettingsGroupStore& group, bool soundOnly);

    // The "ARP_PRESET" blob in a group; nothing for a null group on writing, a reset pattern
    // for one on reading.
    void writeArpState(CSettingStore* group);
    void readArpState(const CSettingStore* group);
    bool saveArpPreset(const char* path);
    // Always 0; a file that cannot be used leaves the pattern, and the restart is armed anyway.
    int32_t loadArpPreset(const char* path);

    bool saveChorderPreset(const char* path);
    // 0 on success, non-zero (and nothing changed) for a file that is not one chord record.
    int32_t loadChorderPreset(const char* path);

private:
    // Applies a blob that passed its checks; false when it was ignored.
    bool applyArpBlob(const CSettingStore& store);

    IPadStateAccess& m_pad;
};
