// SPDX-License-Identifier: GPL-3.0-or-later
// A private offline instrument for bank previews: the edition's pads with their parameters,
// automation slots, mute and solo properties, one stereo pair, a transport of its own and no
// host, editor, MIDI input or outputs beyond that pair. It is rendered only by the bank preview
// renderer, which owns it; everything it does runs on the preview thread.
#pragma once

#include "content/store/sample_store.h"
#include "engine/voice/sampler_callback.h"
#include "framework/core/locks.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/nubra_callback.h"
#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/property_manager.h"
#include "framework/settings/settings_group_store.h"
#include "instrument/sampler/instrument_parameters.h"

#include <cstdint>

class IInstrumentPad;
class IPadStateIO;

class CCorvaneSim final : public ISamplerCallback,
                          public Nubra::ParameterChangeListener,
                          public Nubra::NubraCallback,
                          public IGuiModifierNames {
public:
    static constexpr float kRenderRate = 44100.0f;
    static constexpr int32_t kMaxBlockSize = 128;
    static constexpr float kInitialTransportTempo = 128.0f;
    static constexpr float kInitialCallbackTempo = 120.0f;
    static constexpr int32_t kNoNoteMode = 0;

    // padCount: the edition's, 16 or 1 (clamped to 1..16).
    explicit CCorvaneSim(int32_t padCount);
    ~CCorvaneSim() override;
    CCorvaneSim(const CCorvaneSim&) = delete;
    CCorvaneSim& operator=(const CCorvaneSim&) = delete;

    int32_t getPadCount() const { return m_padCount; }
    // Null outside the pads.
    IInstrumentPad* getPad(int32_t pad) const;
    IPadStateIO* getPadState(int32_t pad) const;
    // The channel the pad listens on now (0 in drum-kit mode).
    int32_t getListeningChannel(int32_t pad) const;
    Nubra::CPropertyManager& getPropertyManager() { return m_properties; }
    CInstrumentParameters& getParameters() { return m_parameters; }
    CSettingsGroupStore& getBankStore() { return m_bankStore; }
    CSampleStore& getSampleStore() { return m_sampleStore; }
    LockHandle* getLock() { return &m_lock; }
    ProcessData& getTransport() { return m_transport; }

    // Transport and callback tempo, and every pad's; only a usable tempo (finite, above 0).
    void applyTempo(float tempo);

    // Nubra::ParameterChangeListener: a pad parameter goes to its pad's voice engine.
    void parameterChanged(Nubra::ParameterProperty* property) override;
    // Nubra::NubraCallback: what the pads' voice handlers and effect chains ask.
    float getTempo() override { return m_callbackTempo; }
    // IGuiModifierNames
    const char* getGuiModifierName(int32_t pad, int32_t modifier) override;
    // ISamplerCallback: the pads' reports go nowhere.
    bool isAnyPadInDrumKitMode() override { return false; }
    void reportMessage(const void*, const char*) override {}
    void setPadExpansionId(int32_t, int32_t) override {}
    int32_t getPadExpansionId(int32_t) override { return 0; }
    void notifyPresetChange(int32_t, void*) override {}
    void setShuffleOnAllPads(float) override {}
    int32_t isBankMode() override { return 0; }

private:
    int32_t m_padCount;
    CSampleStore m_sampleStore;
    LockHandle m_lock = nullptr;
    Nubra::CPropertyManager m_properties;
    CInstrumentParameters m_parameters;
    ProcessData m_transport;
    float m_callbackTempo = kInitialCallbackTempo;
    CSettingsGroupStore m_bankStore;
    IInstrumentPad* m_pads[kMaxPadCount] = {};
};
