// SPDX-License-Identifier: GPL-3.0-or-later
// What the pad state reads and writes of one CSamplerPad: its bus and MIDI settings, its three
// GUI-modifier names, its voice handler's group, its arpeggiator and the final stop of its
// notes. CSamplerPad provides it; the state tests use a recording double.
#pragma once

#include "engine/presets/arp_preset.h"

#include <cstdint>

class CSettingsGroupStore;
class IPadParameterValues;

class IPadStateAccess {
public:
    static constexpr int kGuiModifiers = 3;
    // The name buffers hold 254 characters and the terminator.
    static constexpr int kGuiNameBytes = 255;

    virtual IPadParameterValues& padParameters() = 0;

    virtual int32_t getBusIndex() = 0;
    virtual void setBusIndex(int32_t index) = 0;
    virtual int32_t getMidiChannel() = 0; // the effective channel
    virtual void setEffectiveMidiChannel(int32_t channel) = 0;
    virtual int32_t getAssignedMidiChannel() = 0;
    virtual void setAssignedMidiChannel(int32_t channel) = 0;
    virtual int32_t getMidiMode() = 0;
    virtual void setMidiModeValue(int32_t mode) = 0;
    virtual int32_t getDrumNote() = 0;
    virtual void setDrumNote(int32_t note) = 0;

    // The modifier's name buffer of kGuiNameBytes bytes.
    virtual char* guiModifierName(int index) = 0;
    // The three modifier parameters tell their observers of the names.
    virtual void announceGuiModifierNames() = 0;

    virtual void writeVoiceHandler(CSettingsGroupStore& group) = 0;
    virtual void readVoiceHandler(CSettingsGroupStore& group) = 0;

    // The pad's lock button: a state read leaves the pattern as it is.
    virtual bool isArpLocked() = 0;
    virtual ArpPresetSettings captureArpSettings() = 0;
    virtual void applyArpSteps(const ArpPresetSettings& settings) = 0;
    virtual void resetArpPattern() = 0;
    // The next block restarts the pattern at the pad position.
    virtual void requestArpRestart() = 0;
    // ISamplerCallback slot 4 with the pad index; nothing without an owner.
    virtual void notifyPresetChange(int32_t code) = 0;

    // Clears the held notes, resets the arpeggiator's play state and stops every note of the
    // handler under the audio lock.
    virtual void stopEverything() = 0;

protected:
    ~IPadStateAccess() = default;
};
