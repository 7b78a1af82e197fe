// SPDX-License-Identifier: GPL-3.0-or-later
// The VST2 effect: one framework instance behind the VST 2.4 effect interface. It translates
// host requests into instance operations, is the instance's way back to the host, and owns the
// instance, its block-sized channel buffers and the events gathered for the next block.
//
// Host order: construction (createEffectInstance) - sample rate, block size - resume -
// processEvents* / processReplacing ... - suspend - deletion on close. Chunks, parameters and
// texts come from the interface thread in between.
#pragma once

#include "framework/core/locks.h"
#include "framework/nubra/channel_buffer.h"
#include "framework/nubra/midi_event.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/nubra_os.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/plugin_descriptor.h"
#include "platform/vst2/audio_effect_x.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CNubraVST2_Editor;

class NubraVST final : public AudioEffectX, public Nubra::ParameterChangeListener, public Nubra::NubraCallback {
public:
    // The event list's fixed size: a block with more events hands them over in lists of this many.
    static constexpr size_t kMaxEventsPerBlock = 4096;

    explicit NubraVST(audioMasterCallback host);
    ~NubraVST() override;

    // AudioEffect
    void suspend() override;
    void resume() override;
    // A rate or block size outside HostLimits is not taken: the last good one stays.
    void setSampleRate(float sampleRate) override;
    void setBlockSize(int32_t frames) override;
    // audio thread. A block longer than the buffers plays through them in pieces.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    // A value that is not a number changes nothing; one past 0..1 is taken clamped.
    void setParameter(int32_t index, float value) override;
    // Always within 0..1.
    float getParameter(int32_t index) override;
    int32_t getProgram() override;
    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t size, bool isPreset) override;

    // AudioEffectX
    bool canParameterBeAutomated(int32_t index) override;
    bool getParameterProperties(int32_t index, VstParameterProperties* properties) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t beginLoadBank(void* info) override;
    int32_t beginLoadProgram(void* info) override;
    bool getInputProperties(int32_t index, VstPinProperties* properties) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool setBypass(bool onOff) override;
    int32_t getNumMidiInputChannels() override;
    int32_t getNumMidiOutputChannels() override;
    // audio thread
    int32_t processEvents(const VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    int32_t canDo(const char* text) override;
    int32_t getPlugCategory() override;
    int32_t getNextShellPlugin(char* name) override;

    // Nubra::ParameterChangeListener: reports a change that did not come from the host; one made
    // inside the host's own call (a program or chunk it loads) is told at the next idle instead.
    void parameterChanged(Nubra::ParameterProperty* property) override;

    // Interface thread, at the editor's idle, outside every host call: one display update for
    // what waits (changes made inside the host's calls, the state changed by editor edits).
    void tellHostAtIdle();

    // Nubra::NubraCallback. Asked from inside one of the host's calls, a display update or an IO
    // change waits for the editor's next idle.
    void idle() override;
    bool getHostVendorString(char* text) override;
    bool getHostProductString(char* text) override;
    int32_t getHostVendorVersion() override;
    int32_t updateDisplay() override;
    int32_t ioChanged() override;
    int32_t setNumInputs(int32_t channels) override;
    int32_t setNumOutputs(int32_t channels) override;
    int32_t setLatency(int32_t samples) override;
    int32_t beginEdit(int32_t hostIndex) override;
    int32_t endEdit(int32_t hostIndex) override;
    void performEdit(int32_t hostIndex, float normalized) override;
    float getTempo() override;
    int32_t getWrapperKind() override;
    void updateHost() override;

    // Whether a host takes the extra stereo input of a descriptor that asks for one: every host
    // but the one product that learnt it with version 7000.
    static bool hostTakesExtraInput(const char* productString, int32_t vendorVersion);
    // False for an effect that could make no instance to drive.
    bool isUsable() const;
    Nubra::NubraOS* getInstance() const { return m_instance; }
    const PluginDescriptor& getDescriptor() const { return m_descriptor; }

private:
    bool isInstrumentKind() const;
    Nubra::ParameterProperty* parameterAt(int32_t index) const;
    // Makes the buffers for the block size and channels aside and takes them in between blocks;
    // when memory runs out the buffers there are stay.
    void reallocateBuffers();
    // Buffers for a block size and the effect's channels, made aside; false when memory ran out.
    bool makeBuffers(int32_t blockSize, Nubra::CNChannelBuffer& input, Nubra::CNChannelBuffer& output) const;
    // Caller holds the process lock. The buffers given take the old ones, to be freed after it.
    void takeBuffers(Nubra::CNChannelBuffer& input, Nubra::CNChannelBuffer& output);
    // audio thread. Zeroes the host's outputs.
    void writeSilence(float** outputs, int32_t frames) const;
    // Frames the channel buffers hold: the longest piece one process call can run.
    int32_t bufferFrames() const;
    // audio thread. Frames samples of the host's block from offset on, through the buffers.
    void processPiece(float** inputs, float** outputs, int32_t offset, int32_t frames, const VstTimeInfo& info);
    const VstTimeInfo& timeInfo(int32_t filter) const;
    // Adds the host's extra stereo input where the descriptor asks for one.
    void addExtraInput();

    Nubra::NubraOS* m_instance = nullptr;
    // Made when the instance has an editor; kept for the effect's whole life.
    std::unique_ptr<CNubraVST2_Editor> m_editorWindow;
    VstTimeInfo m_defaultTimeInfo{};
    int32_t m_stereoInputs = 1;
    int32_t m_stereoOutputs = 1;
    // More than one descriptor: the effect is a shell of plug-ins.
    bool m_shell = false;
    int32_t m_shellIndex = 0;
    int32_t m_category = kPlugCategShell;
    PluginDescriptor m_descriptor{};
    CPluginList m_descriptors;
    std::vector<MidiEventRecord> m_events;
    int32_t m_inputChannels = 2;
    int32_t m_outputChannels = 2;
    Nubra::CNChannelBuffer m_inputBuffer;
    Nubra::CNChannelBuffer m_outputBuffer;
    // Set inside the host's calls (on its threads), taken at the editor's idle.
    std::atomic<bool> m_displayUpdateWaiting{false};
    std::atomic<bool> m_ioChangeWaiting{false};
    // Held by a block while it plays (tried: a block that meets it busy plays silence) and by a
    // change of the buffers or the block size, which a host may send while blocks play.
    LockHandle m_processLock = nullptr;
};
