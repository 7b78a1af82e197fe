// SPDX-License-Identifier: GPL-3.0-or-later
// The four-band equaliser every effect chain owns as a member (effect id 16555): four biquad
// bands over twenty parameters, a compact and a large editor, and a 1024-sample analysis
// buffer that the large editor's spectrum reads. Never created by the factory; lives and dies
// with its chain.
#pragma once

#include "engine/effects/fx_equalizer_band.h"
#include "engine/effects/insert_fx.h"
#include "framework/nubra/interface_notice.h"

#include <atomic>
#include <cstdint>

class CFXEqualizer final : public CInsertFX {
public:
    static constexpr int32_t kEffectId = 16555;
    static constexpr int32_t kNumBands = 4;
    static constexpr int32_t kNumParameters = kNumBands * CFXEQ_Band::kNumParameters;
    static constexpr int32_t kAnalysisLength = 1024;

    CFXEqualizer();
    ~CFXEqualizer() override;

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }
    // audio thread: the same as process on one bus in place, for a chain that has already looked
    // at these frames: inputLoud says whether any of them is above the silence limit, which is
    // all the silence count needs while every enabled band leaves the signal as it is.
    void processInPlace(AudioStereoBus& bus, int32_t frames, bool inputLoud);

    void setSampleRate(float rate) override;
    void setBypass(bool bypass) override;
    // Bypassed, or no band enabled.
    bool isBypassed() const override;
    // audio thread: the equaliser passes the signal unchanged (bypassed, or every enabled band
    // at 0 dB) and no spectrum is being taken, so there is nothing for it to do on silence.
    bool isTransparent() const;
    // Any thread: filter memories and analysis are cleared before the next block.
    void reset() override;

    int32_t getNumParameters() override { return kNumParameters; }
    const char* getTypeName() override { return "Equalizer"; }
    float* getModulationPair(int32_t index) override;
    void onModulationChanged(int32_t index, Nubra::ParameterProperty* property) override;
    const ParameterTableEntry* getParameterTableEntry(int32_t index) override;

    // Writes the band enables the user chose, not the ones a bypass switched off.
    void getState(const uint8_t** data, int32_t* size) override;
    void setState(const void* data, int32_t size) override;

    // Creates both editors (hidden) the first time a factory is given.
    void setEditorFactory(IFXEditorFactory* factory) override;
    // The compact editor, still owned by the equaliser; null off the interface thread.
    IFXEditorView* getEditor() override { return Nubra::isInterfaceThread() ? smallEditor : nullptr; }
    bool hasEditor() const override { return smallEditor != nullptr; }
    // The large editor, still owned by the equaliser; holders that keep it take a reference.
    IFXEqEditorView* getLargeEditor() { return largeEditor; }

    // The spectrum hand-over. The large editor turns the analysis on while it is visible; the
    // audio thread fills 1024 samples of (L + R) / 2 and publishes them when the editor has
    // taken the previous ones. The editor polls isSpectrumReady, reads getAnalysisBuffer and
    // then calls acknowledgeSpectrum; the audio thread never calls into the editor.
    void setAnalysisEnabled(bool on) { analysisEnabled.store(on, std::memory_order_relaxed); }
    bool isSpectrumReady() const { return spectrumReady.load(std::memory_order_acquire); }
    const float* getAnalysisBuffer(int32_t* length) const;
    void acknowledgeSpectrum() { spectrumReady.store(false, std::memory_order_release); }

    CFXEQ_Band* getBand(int32_t b) const { return b >= 0 && b < kNumBands ? bands[b] : nullptr; }
    // Called by a band whose enable changed, on whatever thread changed it: the compact editor
    // redraws on the interface thread, at the idle when the change came from elsewhere.
    void markCompactDisplayDirty();

private:
    // Interface thread.
    void redrawCompactDisplay();
    void analyse(const AudioStereoBus& output, int32_t frames);
    // audio thread: designs the bands and filters bus in place; true when every enabled band
    // passed the signal untouched (or none is enabled).
    bool filterBands(AudioStereoBus& bus, int32_t frames);
    Nubra::ParameterProperty* enableParameter(int32_t b) {
        return getParameter(b * CFXEQ_Band::kNumParameters + CFXEQ_Band::kEnable);
    }

    IFXEditorView* smallEditor = nullptr;
    IFXEqEditorView* largeEditor = nullptr;
    // Watched once the editors are made.
    Nubra::CInterfaceNoticeOf<CFXEqualizer, &CFXEqualizer::redrawCompactDisplay> compactRedraw{*this, false};
    float* modulationPairs[kNumParameters] = {};
    CFXEQ_Band* bands[kNumBands] = {};
    bool savedEnables[kNumBands] = {true, true, true, true};
    bool wasBypassed = false;
    std::atomic<bool> analysisEnabled{false};
    std::atomic<bool> spectrumReady{false};
    std::atomic<bool> analysisClearPending{false};
    // Audio thread only.
    float analysisWork[kAnalysisLength] = {};
    int32_t analysisWriteIndex = 0;
    // Written by the audio thread only while spectrumReady is false.
    float analysisPublished[kAnalysisLength] = {};
};
