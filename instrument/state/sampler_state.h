// SPDX-License-Identifier: GPL-3.0-or-later
// The state support of one CJTV_Sampler in one object: the instance side of the state chunk,
// banks, pad data and initialisation over the instrument's parameters, MIDI-learn tables and
// pads, with the mute and solo rules, the bank mode and the loop-follow mode. The instrument
// owns one; pads take part through IPadStateIO, the editor through IStateEditor.
#pragma once

#include "instrument/editor_data/instrument_options.h"
#include "instrument/editor_data/pad_mute_solo_logic.h"
#include "instrument/editor_data/parameter_finder.h"
#include "instrument/editor_data/sampler_messages.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/instrument_state.h"
#include "instrument/state/instrument_state_host.h"
#include "instrument/state/pad_data_store.h"
#include "instrument/state/pad_initializer.h"
#include "instrument/state/pad_state_io.h"

#include <atomic>
#include <cstdint>

class CVoiceHandler;

class CSamplerState final : public IInstrumentStateHost,
                            public IPadMuteTarget,
                            public IParameterSources,
                            public IPadOptionsTarget {
public:
    explicit CSamplerState(CJTV_Sampler& sampler);
    CSamplerState(const CSamplerState&) = delete;
    CSamplerState& operator=(const CSamplerState&) = delete;

    // Nubra::NubraOS's state pair.
    int32_t getState(const void** data) { return m_state.getState(data); }
    bool setState(const void* data, int32_t size) { return m_state.setState(data, size); }
    // The same chunk as one locked save or load, for the instance's wrappers.
    Nubra::IStateUnit& stateUnit() { return m_state; }
    void saveBank(Nubra::IStateSink& sink) { m_state.saveBank(sink); }

    CPadDataStore& padData() { return m_padData; }
    CPadInitializer& initializer() { return m_initializer; }
    CInstrumentOptions& options() { return m_options; }

    // Puts the built-in default sample ("Init Saw") into that layer (0 A, 1 B) of the pad; the
    // pad leaves sibling-instrument mode either way. A missing resource keeps the layer's sample.
    void loadInitSawIntoPad(int32_t pad, int32_t layer);

    // Any thread: a bank load on the host's thread sets it while the editor's idle reads it.
    void setBankMode(bool on) { m_bankMode.store(on, std::memory_order_relaxed); }
    void setStateEditor(IStateEditor* editor) { m_editor = editor; }
    void setMessageSink(ISamplerMessageSink* sink) { m_messageSink = sink; }

    // IInstrumentStateHost
    int32_t getPadCount() const override { return m_sampler.getPadCount(); }
    Nubra::CPropertyManager& getPropertyManager() override { return m_sampler.getPropertyManager(); }
    CInstrumentParameters& getParameters() override { return m_sampler.getParameters(); }
    CPadMuteSoloLogic& getMuteSolo() override { return m_muteSolo; }
    CMidiCCAssignmentList& getAssignmentList() override { return m_sampler.getAssignmentList(); }
    bool isBankMode() const override { return m_bankMode.load(std::memory_order_relaxed); }
    // The tempo of the last block, or the one a state load applied before any block ran.
    float getLastTempo() const override;
    void applyTempo(float tempo) override;
    int32_t getMidiNoteOffset() const override { return m_sampler.getMidiNoteOffset(); }
    // Through the options: every pad stops its notes.
    void setMidiNoteOffset(int32_t offset) override;
    int32_t getLoopFollowMode() const override { return m_options.getLoopFollowMode(); }
    void setLoopFollowMode(int32_t mode) override { m_options.setLoopFollowMode(mode); }
    void writePadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) override;
    void readPadState(int32_t pad, CSettingsGroupStore& group, int32_t flag) override;
    void setPadLoading(int32_t pad, bool loading) override;
    void reportMessage(const void* sender, const char* text) override;
    void refreshPadViews(int32_t pad) override {
        if (m_editor != nullptr)
            m_editor->refreshPadViews(pad);
    }
    IStateEditor* getStateEditor() override { return m_editor; }
    bool openBuiltInResources() override;

    // IPadMuteTarget
    void stopAllNotes(int32_t pad) override;
    void setVoicesMuted(int32_t pad, bool muted) override { m_sampler.setPadMuted(pad, muted); }

    // IParameterSources: slot amounts and effect parameters are found on pads of the voice
    // engine only.
    Nubra::ParameterProperty* findPadParameter(const char* idText) override;
    Nubra::ParameterProperty* getSlotAmountProperty(int32_t pad, int32_t slot) override;
    Nubra::ParameterProperty* findEffectParameter(int32_t pad, int32_t effectSlot, const char* idText) override;

    // IPadOptionsTarget: the voice handlers of the voice engine's pads.
    void setPadAntiAliasMode(int32_t pad, int32_t mode) override;
    void setPadLoopEntry(int32_t pad, bool jumpIntoLoop) override;
    void setPadIgnoreSampleLoops(int32_t pad, bool ignore) override;
    void stopAndResetVoices(int32_t pad) override;
    void applyMidiNoteOffset(int32_t offset) override { m_sampler.setMidiNoteOffset(offset); }
    void clearMidiKeyNotes() override {
        if (m_editor != nullptr)
            m_editor->clearMidiKeyNotes();
    }

private:
    IPadStateIO* padState(int32_t pad) const;
    // The voice handler of a pad of the voice engine; null for other pads.
    CVoiceHandler* voiceHandler(int32_t pad) const;

    CJTV_Sampler& m_sampler;
    CPadMuteSoloLogic m_muteSolo;
    CPadDataStore m_padData;
    CPadInitializer m_initializer;
    CInstrumentState m_state;
    CInstrumentOptions m_options;
    IStateEditor* m_editor = nullptr;
    ISamplerMessageSink* m_messageSink = nullptr;
    std::atomic<bool> m_bankMode{false};
    float m_appliedTempo = 0.0f;
};
