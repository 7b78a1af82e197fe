// SPDX-License-Identifier: GPL-3.0-or-later
// The state access of a real pad: CSamplerPad and its CVoiceHandler seen through the interfaces
// the pad state, the voice-handler state and the default presets read and write, with what the
// instrument supplies (audio lock, sample store, resources, content folder, save option).
// Owned by whoever saves and restores the pad (the instrument); it outlives no pad.
#pragma once

#include "engine/modulation/pattern_default_presets.h"
#include "engine/voice/pad_parameter_values.h"
#include "engine/voice/pad_state.h"
#include "engine/voice/voice_handler_state.h"
#include "framework/core/locks.h"

#include <cstddef>
#include <functional>
#include <string>

class CSamplerPad;
class CSampleStore;
class CVoiceHandler;

// What the instrument hands every pad's state.
struct PadStateEnvironment {
    LockHandle* audioLock = nullptr;
    CSampleStore* sampleStore = nullptr;
    // The packed resources holding the built-in saw (null: no built-in sample).
    const void* resources = nullptr;
    size_t resourcesSize = 0;
    std::string contentLocation;
    std::function<bool()> saveSamplesInProject;
};

// The pad parameters as the handler has them bound.
class CHandlerParameterValues final : public IPadParameterValues {
public:
    explicit CHandlerParameterValues(CVoiceHandler& handler) : m_handler(handler) {}
    float getPadParameter(int32_t id) const override;
    void setPadParameter(int32_t id, float value) override;

private:
    CVoiceHandler& m_handler;
};

class CVoiceHandlerStateAdapter final : public IVoiceHandlerStateAccess, public IPadPresetHost {
public:
    CVoiceHandlerStateAdapter(CSamplerPad& pad, const PadStateEnvironment& environment);

    // IVoiceHandlerStateAccess
    void lockAudio() override;
    void unlockAudio() override;
    IPadParameterValues& padParameters() override { return m_parameters; }
    // The owner keeps the pad's expansion id and passes its messages on; a pad without an owner
    // keeps its own id and reports nothing.
    int32_t getOwnerExpId() override;
    void setOwnerExpId(int32_t value) override;
    void notifyOwner(const char* text) override;
    void reportMissingSample(int layer, const std::string& path, const std::string& reason) override;
    void notifyPresetChange(int32_t code) override;
    bool saveSamplesInProject() override;
    void resetVoices() override;
    bool setLoading(bool on) override;
    void beginParameterLoad() override;
    void endParameterLoad() override;
    void resetMatrixSources() override;
    int32_t getVoiceLimit() override;
    void setVoiceLimit(int32_t limit) override;
    void saveEffectChain(CSettingsGroupStore& group) override;
    void saveMatrix(CSettingsGroupStore& group) override;
    void clearMatrixAndChain() override;
    void loadEffectChain(CSettingsGroupStore& group) override;
    void loadMatrix(CSettingsGroupStore* group) override;
    CTranceGate& tranceGate() override;
    float getTranceGateShuffle() override;
    bool isTranceGateLocked() override;
    void loadDefaultTranceGatePreset(bool reset) override;
    void requestTranceGateResync() override;
    const ISample* getLayerSample(int layer) override;
    const std::string& getStoredPath(int layer) override;
    bool isLayerMissing(int layer) override;
    void setLayerRecord(int layer, const std::string& storedPath, bool missing) override;
    void applyLayerSample(int layer, ISample* sample) override;
    void releaseLayerSample(int layer) override;
    ISample* createInitSaw() override;
    void leaveTambraModeForInitSaw() override;
    bool isTambraMode() override;
    bool isTambraFrozen() override;
    void getTambraData(std::vector<uint8_t>& data) override;
    void prepareTambraInstance() override;
    void setTambraMode(bool on) override;
    void setTambraData(const void* data, int32_t size) override;
    void setTambraFrozenFlag(bool frozen) override;
    ISample* renderTambraFreeze() override;

    // IPadPresetHost
    Nubra::ParameterProperty* getPadParameter(int32_t row) override;
    CTranceGate& getTranceGate() override { return tranceGate(); }
    CPatternArp& getArpeggiator() override;
    void requestArpRestart() override;
    std::string getContentLocation() override { return m_environment.contentLocation; }

private:
    CSamplerPad& m_pad;
    CVoiceHandler& m_handler;
    PadStateEnvironment m_environment;
    CHandlerParameterValues m_parameters;
    // The owner's "EXP_ID" for the pad, kept here while the owner's callback has no slot for it.
    int32_t m_expId = 0;
    // The remembered path of a layer whose sample failed to load, valid while the handler keeps
    // the layer marked (a sample put in from elsewhere clears the mark).
    std::string m_storedPaths[2];
    bool m_ownLoadMark = false;
    // The arpeggiator a pad without a pattern arpeggiator reads and writes instead.
    std::unique_ptr<CPatternArp> m_spareArp;
};

class CSamplerPadStateAdapter final : public IPadStateAccess {
public:
    CSamplerPadStateAdapter(CSamplerPad& pad, const PadStateEnvironment& environment);

    CVoiceHandlerState& voiceHandlerState() { return m_handlerState; }
    CVoiceHandlerStateAdapter& voiceHandlerAccess() { return m_handlerAccess; }

    IPadParameterValues& padParameters() override { return m_handlerAccess.padParameters(); }
    int32_t getBusIndex() override;
    void setBusIndex(int32_t index) override;
    int32_t getMidiChannel() override;
    // The pad derives it from its mode and assigned channel.
    void setEffectiveMidiChannel(int32_t channel) override;
    int32_t getAssignedMidiChannel() override;
    void setAssignedMidiChannel(int32_t channel) override;
    int32_t getMidiMode() override;
    void setMidiModeValue(int32_t mode) override;
    int32_t getDrumNote() override;
    void setDrumNote(int32_t note) override;
    char* guiModifierName(int index) override;
    void announceGuiModifierNames() override;
    void writeVoiceHandler(CSettingsGroupStore& group) override { m_handlerState.writeState(group); }
    void readVoiceHandler(CSettingsGroupStore& group) override { m_handlerState.readState(group); }
    bool isArpLocked() override;
    ArpPresetSettings captureArpSettings() override;
    void applyArpSteps(const ArpPresetSettings& settings) override;
    void resetArpPattern() override;
    void requestArpRestart() override;
    void notifyPresetChange(int32_t code) override { m_handlerAccess.notifyPresetChange(code); }
    void stopEverything() override;

private:
    CSamplerPad& m_pad;
    CVoiceHandlerStateAdapter m_handlerAccess;
    CVoiceHandlerState m_handlerState;
};
