// SPDX-License-Identifier: GPL-3.0-or-later
// The VST 2.4 extensions of an effect (events, pins, categories, capabilities, parameter
// properties, shell plug-ins) and the one dispatcher that turns every host opcode into a call.
// Host order: open, sample rate, block size, resume / process / suspend ..., close (deletes).
#pragma once

#include "platform/vst2/audio_effect.h"

#include <cstdint>

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback host, int32_t programs, int32_t parameters);
    ~AudioEffectX() override = default;

    // Every opcode once. Text opcodes let the operation write into a buffer of kTextBufferSize
    // bytes and copy at most the host's limit; a chunk larger than 2 GiB or without bytes is
    // refused before anything reads it.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    // Asks the host for MIDI when the effect is a synth or takes MIDI events.
    void resume() override;

    // audio thread; events: valid only during the call.
    virtual int32_t processEvents(const VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(int32_t /*index*/) { return false; }
    virtual bool getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* /*text*/) { return false; }
    virtual int32_t beginLoadBank(void* /*info*/) { return 0; }
    virtual int32_t beginLoadProgram(void* /*info*/) { return 0; }
    virtual bool getInputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual int32_t getPlugCategory();
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* /*input*/, VstSpeakerArrangement* /*output*/) {
        return false;
    }
    virtual bool setBypass(bool /*onOff*/) { return false; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }
    // 1 yes, 0 unknown, -1 no.
    virtual int32_t canDo(const char* /*text*/) { return 0; }
    virtual int32_t getGetTailSize() { return 0; }
    virtual bool getParameterProperties(int32_t /*index*/, VstParameterProperties* /*properties*/) { return false; }
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }
    // The next plug-in of a shell: its ID, 0 after the last.
    virtual int32_t getNextShellPlugin(char* name) {
        name[0] = 0;
        return 0;
    }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    virtual bool setProcessPrecision(int32_t /*precision*/) { return false; }

    // Set-up of the record.
    void isSynth(bool state);
    bool isSynthFlagSet() const { return (m_effect.flags & effFlagsIsSynth) != 0; }
    void canDoubleReplacing(bool state);

    // Calls into the host.
    // The host's record or null; stays the host's.
    const VstTimeInfo* getTimeInfo(int32_t filter) const;
    bool canHostDo(const char* text) const;
    // Asks the host to make the editor's window that size; true when it did.
    bool sizeWindow(int32_t width, int32_t height) const;
    // text: at least kVstMaxVendorStrLen bytes.
    bool getHostVendorString(char* text) const;
    bool getHostProductString(char* text) const;
    int32_t getHostVendorVersion() const;
    bool updateDisplay() const;
    bool ioChanged() const;
    bool beginEdit(int32_t index) const;
    bool endEdit(int32_t index) const;
    void wantEvents(int32_t filter = 1) const;
};
