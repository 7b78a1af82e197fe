// SPDX-License-Identifier: GPL-3.0-or-later
// The flanger insert effect (type "FLNG", id 2): a cubic-read delay line per channel fed back
// into itself, both swept by one sine LFO around a base time, the right sweep blended toward
// the mirror of the left by the spread. Free or tempo-synced rate; switches invert the right
// feedback and the wet signal. Reads chunks of the earlier parameter layout too.
#pragma once

#include "dsp/delay/waveguide.h"
#include "dsp/modulation/pending_lfo.h"
#include "engine/effects/fx_synced_lfo_effect.h"

#include <atomic>
#include <memory>
#include <string>

class CFXFlanger final : public CFXSyncedLfoEffect {
public:
    static constexpr int32_t kEffectId = 2;
    enum Parameter {
        kTime = 0,
        kFeedback,
        kSpeed,
        kDepth,
        kSpread,
        kMix,
        kPhaseFeedback,
        kPhaseOutput,
        kGain,
        kSync,
        kPhase,
        kSpeedSynced,
        kNumParameters
    };

    // Moves a stored id to this effect's pad and slot and renames the four entries whose
    // meaning moved between layouts: "Spread" held the mix, "MIX" the LFO speed, "LFOSpeed"
    // the depth and "LFODepth" the spread.
    class CFlangerFXPPIDConverter final : public Nubra::CPropertyManager::IIDConverter {
    public:
        static constexpr std::size_t kMaxResultLength = 127;
        CFlangerFXPPIDConverter(int32_t slotIndex, int32_t padIndex) : slotIndex(slotIndex), padIndex(padIndex) {}
        std::string convert(const char* storedIdText) override;

    private:
        int32_t slotIndex;
        int32_t padIndex;
    };

    CFXFlanger();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }

    void setSampleRate(float rate) override;
    // Any thread: the lines are cleared and the LFO restarted before the next block.
    void reset() override;
    void setState(const void* data, int32_t size) override;
    const char* getTypeName() override { return "Flanger"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    double getLfoRate() const { return lfoControl.getRate(); }
    double getLfoPhaseOffset() const { return lfoControl.getPhaseOffset(); }

private:
    void setLfoRates(double hz) override { lfoControl.setRate(hz); }
    void restartFreeLfos() override;

    DSP::DELAY::cwaveguide left;
    DSP::DELAY::cwaveguide right;
    CModulationOscillator lfo;
    CPendingLfo lfoControl;
    std::atomic<double> baseTimeMs{1.0};
    std::atomic<float> feedback{0.1f};
    std::atomic<float> depth{1.0f};
    std::atomic<float> spread{1.0f};
    std::atomic<float> mix{0.1f};
    std::atomic<float> gain{0.0f};
    std::atomic<bool> phaseFeedback{false};
    std::atomic<bool> phaseOutput{false};
    std::atomic<bool> clearPending{false};
};
