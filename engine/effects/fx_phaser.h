// SPDX-License-Identifier: GPL-3.0-or-later
// The phaser insert effect (type "PHSR", id 4): per channel a chain of 2 to 24 swept all-pass
// sections with feedback, mixed with the dry input under a gliding output gain. The two
// channels' triangle LFOs share a free or tempo-synced rate and are set apart in phase by the
// phase and spread controls.
#pragma once

#include "dsp/modulation/pending_lfo.h"
#include "dsp/modulation/phaser_channel.h"
#include "engine/effects/fx_synced_lfo_effect.h"

#include <atomic>

class CFXPhaser final : public CFXSyncedLfoEffect {
public:
    static constexpr int32_t kEffectId = 4;
    static constexpr int32_t kTailSamples = 100;
    enum Parameter {
        kSpeed = 0,
        kDepth,
        kStages,
        kSpread,
        kFeedback,
        kMix,
        kLow,
        kHigh,
        kGain,
        kOffset,
        kSync,
        kPhase,
        kSpeedSynced,
        kNumParameters
    };

    CFXPhaser();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }

    void setSampleRate(float rate) override;
    // Any thread: both channels are cleared before the next block.
    void reset() override;
    void setState(const void* data, int32_t size) override;
    const char* getTypeName() override { return "Phaser"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    // For the editor and tests: channel 0 left, 1 right.
    const CPhaserChannel& channel(int32_t c) const { return channels[c]; }
    double getLfoRate() const { return lfoControl[0].getRate(); }
    double getLfoPhaseOffset(int32_t c) const { return lfoControl[c].getPhaseOffset(); }

private:
    void setLfoRates(double hz) override;
    void restartFreeLfos() override;
    void setPhaseOffsets();
    void requestClear();
    void applyPending();

    CPhaserChannel channels[2];
    CPendingLfo lfoControl[2];
    float gain = 1.0f;
    std::atomic<float> targetGain{1.0f};
    std::atomic<float> mix{0.0f};
    std::atomic<float> feedback{0.0f};
    std::atomic<float> depth{0.3f};
    std::atomic<int32_t> sections{16};
    std::atomic<float> low{0.1f};
    std::atomic<float> high{0.9f};
    std::atomic<float> offsetAdd{0.0f};
    std::atomic<float> offsetScale{1.0f};
    std::atomic<bool> settingsDirty{true};
    std::atomic<bool> clearPending{false};
    std::atomic<bool> gainJump{false};
};
