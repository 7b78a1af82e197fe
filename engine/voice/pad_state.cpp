// SPDX-License-Identifier: GPL-3.0-or-later
// Pad group, in writing order: "BUSINDEX", "MIDICHANNEL", "ASSIGNED_MIDI_CH", "MIDI_MODE",
// "DRUM_MODE_NOTE", "PAD_ROOT_NOTE" (always 60, never read) int32s, full state only;
// "GUI_MOD_1".."GUI_MOD_3" texts; group "VOICEHANDLER"; group "PATTERN_ARP" with the blob
// "ARP_PRESET" (layout beside its reader, arp_preset.cpp).
#include "engine/voice/pad_state.h"

#include "engine/modulation/pattern_default_presets.h"
#include "engine/presets/chord_preset.h"
#include "engine/voice/pad_parameter_values.h"
#include "framework/settings/settings_group_store.h"

#include <cstring>

using namespace PadState;

// The assigned channel is left untouched, so it can be used again once the mode changes: with
// channel 5 assigned, mode 1 gives 0 and another mode gives 5.
int32_t effectiveMidiChannel(int32_t midiMode, int32_t assignedChannel) {
    return midiMode == kDrumKitMode ? 0 : assignedChannel;
}

void CPadState::writeState(CSettingsGroupStore& group, bool soundOnly) {
    if (!soundOnly) {
        group.setInt(kBusIndex, m_pad.getBusIndex());
        group.setInt(kMidiChannel, m_pad.getMidiChannel());
        group.setInt(kAssignedMidiChannel, m_pad.getAssignedMidiChannel());
        group.setInt(kMidiMode, m_pad.getMidiMode());
        group.setInt(kDrumModeNote, m_pad.getDrumNote());
        group.setInt(kPadRootNote, kStoredRootNote);
    }
    for (int i = 0; i < IPadStateAccess::kGuiModifiers; ++i)
        group.setString(kGuiModifier[i], m_pad.guiModifierName(i));
    m_pad.writeVoiceHandler(*group.getOrCreateGroup(kVoiceHandler));
    writeArpState(group.getOrCreateGroup(kPatternArp));
}

// The order matters at the end: the effective channel is worked out once mode and assigned channel
// are in place, and the notes are stopped last, after the new values are set.
void CPadState::readState(CSettingsGroupStore& group, bool soundOnly) {
    if (!soundOnly) {
        // An absent key keeps the pad's current value.
        if (group.hasValue(kBusIndex))
            m_pad.setBusIndex(group.getInt(kBusIndex));
        // Provisional, since the effective channel is derived again below: a stored 3 with MIDI
        // mode 1 ends as 0.
        if (group.hasValue(kMidiChannel))
            m_pad.setEffectiveMidiChannel(group.getInt(kMidiChannel));
        if (group.hasValue(kAssignedMidiChannel))
            m_pad.setAssignedMidiChannel(group.getInt(kAssignedMidiChannel));
        if (group.hasValue(kMidiMode))
            m_pad.setMidiModeValue(group.getInt(kMidiMode));
        if (group.hasValue(kDrumModeNote))
            m_pad.setDrumNote(group.getInt(kDrumModeNote));
    }
    for (int i = 0; i < IPadStateAccess::kGuiModifiers; ++i) {
        // Unlike the MIDI keys, an absent name does not keep the current one but falls back to the
        // default.
        const char* stored = group.getString(kGuiModifier[i]);
        const char* name = stored != nullptr ? stored : kDefaultGuiName[i];
        // A longer stored name is cut to the buffer.
        char* buffer = m_pad.guiModifierName(i);
        // The length is at most 254, so the terminator lands at index 254 at the latest, the last
        // byte of the buffer.
        const size_t length = strnlen(name, IPadStateAccess::kGuiNameBytes - 1);
        std::memcpy(buffer, name, length);
        buffer[length] = '\0';
    }
    if (CSettingsGroupStore* handler = group.findGroup(kVoiceHandler))
        m_pad.readVoiceHandler(*handler);
    // A locked pad skips the reset as well as the load, so its pattern survives even a state
    // without an arpeggiator group.
    if (!m_pad.isArpLocked()) {
        if (const CSettingsGroupStore* arp = group.findGroup(kPatternArp))
            applyArpBlob(*arp); // a group without a usable blob leaves the pattern
        else
            m_pad.resetArpPattern();
    }
    m_pad.announceGuiModifierNames();
    // Runs for sound-only reads too, where it uses the mode and assigned channel the pad already
    // has.
    m_pad.setEffectiveMidiChannel(effectiveMidiChannel(m_pad.getMidiMode(), m_pad.getAssignedMidiChannel()));
    m_pad.stopEverything();
}

void CPadState::writeArpState(CSettingStore* group) {
    if (group != nullptr)
        writeArpPresetEntry(*group, m_pad.captureArpSettings());
}

// The lock is not consulted here; only readState checks it.
void CPadState::readArpState(const CSettingStore* group) {
    if (group == nullptr) {
        m_pad.resetArpPattern();
        return;
    }
    applyArpBlob(*group);
}

// The blob is decoded in full before the pad is touched, so a rejected one changes nothing. The
// notification comes last, when parameters and steps both hold the new preset.
bool CPadState::applyArpBlob(const CSettingStore& store) {
    const auto settings = readArpPresetEntry(store);
    if (!settings)
        return false;
    applyArpParameters(*settings, m_pad.padParameters());
    m_pad.applyArpSteps(*settings);
    m_pad.notifyPresetChange(kArpPresetChange);
    return true;
}

bool CPadState::saveArpPreset(const char* path) {
    return saveArpPresetFile(path, m_pad.captureArpSettings());
}

int32_t CPadState::loadArpPreset(const char* path) {
    CSettingStore store;
    const PresetFileStatus status = loadArpPresetFile(path, store);
    // An absent file returns before the restart request; one that is present but not read still
    // reaches it.
    if (status == PresetFileStatus::kAbsent)
        return 0;
    if (status == PresetFileStatus::kRead)
        applyArpBlob(store);
    m_pad.requestArpRestart();
    return 0;
}

// The chord is captured from the plain parameter values, so modulation does not end up in the
// file.
bool CPadState::saveChorderPreset(const char* path) {
    return saveChordPresetFile(path, captureChordPreset(m_pad.padParameters()));
}

// The file goes into a local record first, and the parameters are set only when the result is 0.
int32_t CPadState::loadChorderPreset(const char* path) {
    ChordPresetRecord record;
    const int32_t result = loadChordPresetFile(path, record);
    if (result == 0)
        applyChordPreset(record, m_pad.padParameters());
    return result;
}
