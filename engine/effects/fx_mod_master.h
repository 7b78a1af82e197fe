// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-modulation insert effect (type "RING", "Multi Mod", id 17): one of a ring
// modulator, an auto-pan and a vibrato with one or two oscillators, chosen by the mode. A
// block-rate LFO, free or tempo-synced and restarted by notes, moves the frequency and the
// strength of the active mode; a dry/wet mix follows.
#pragma once

#include "dsp/modulation/modulation_oscillator.h"
#include "dsp/modulation/ring_modulator.h"
#include "dsp/modulation/vibrato.h"
#include "engine/effects/table_insert_fx.h"

#include <atomic>
#include <memory>

class CFXModMaster final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 17;
    enum Parameter {
        kFrequency = 0,
        kStrength,
        kLfoToRate,
        kLfoToStrength,
        kMode,
        kLfoShape,
        kLfoPhase,
        kLfoRate,
        kLfoSync,
        kLfoRetrigger,
        kMix,
        kLfoOffset,
        kNumParameters
    };
    enum Mode { kRingModulation = 0, kAutoPan = 1, kVibratoSingle = 2, kVibratoDual = 3 };
    static constexpr int32_t kRampUpShape = 3;
    static constexpr int32_t kSyncSteps = 23;

    CFXModMaster();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }
    void noteEvent(int32_t noteOn, int32_t note, float velocity, int32_t sampleOffset) override;

    void setSampleRate(float rate) override;
    // Any thread: takes effect at the next block.
    void reset() override;
    const char* getTypeName() override { return "Multi Mod"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    // The LFO rate's display: Hz, or with sync on the name of its step. userData is the LFO
    // sync property; without it "Error".
    static void formatModLfoRate(const Nubra::ParameterProperty* property, float value, char* text, int32_t size,
                                 bool appendUnit, void* userData);
    // Name of a sync step 1..24, null outside.
    static const char* syncStepName(int32_t step);

    // audio thread (tests): the values the last block used.
    float getLfoValue() const { return lfoValue; }
    const DSP::FX::CFXRingMod& ringModulator() const { return *ring; }
    const DSP::FX::CVibrato& vibrato() const { return *vibratoCore; }
    float getPanTarget() const { return panTarget; }
    float getPanRate() const { return static_cast<float>(panLfo.getRate()); }
    double getLfoRate() const { return lfo.getRate(); }
    int32_t getRetriggerCountdown() const { return retriggerCountdown; }

private:
    void applyPending();
    // The frequency and strength of the active mode from the stored values and the LFO value.
    void applyTargets();

    std::unique_ptr<DSP::FX::CFXRingMod> ring;
    CModulationOscillator lfo;
    std::unique_ptr<DSP::FX::CVibrato> vibratoCore;
    CModulationOscillator panLfo;
    float lfoValue = 0.0f;
    float panSmoothed = 1.0f;
    float panTarget = 1.0f;
    float panDepth = 0.0f;
    int32_t heldNotes = 0;
    int32_t retriggerCountdown = -1;
    // A reset's glides settle on the targets of the block that takes it.
    bool settlePending = false;
    float appliedSampleRate = 44100.0f;

    // Written by parameter changes, read by the audio thread.
    std::atomic<int32_t> shape{0};
    std::atomic<float> lfoRate{1.0f};
    std::atomic<float> lfoPhase{0.0f};
    std::atomic<float> lfoToFrequency{1.0f};
    std::atomic<float> lfoToStrength{0.0f};
    std::atomic<float> strength{1.0f};
    std::atomic<bool> sync{false};
    std::atomic<float> frequency{1.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<float> lfoOffset{0.0f};
    std::atomic<float> lfoScale{1.0f};
    std::atomic<int32_t> mode{kVibratoSingle};
    std::atomic<int32_t> retriggerMode{0};
    std::atomic<bool> lfoDirty{true};
    std::atomic<bool> vibratoRestartPending{false};
    std::atomic<bool> resetPending{false};
};
