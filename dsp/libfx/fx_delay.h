// SPDX-License-Identifier: GPL-3.0-or-later
// The signal core of the delay insert effect: the multimode delay with a free or tempo-synced
// time and a spread, a hard clip and the dry/wet cross-fade. The effect forwards its parameters,
// tempo, rate, block size and chain lock to it and calls process for each block.
#pragma once

#include "dsp/libfx/cross_fade.h"
#include "dsp/libfx/fx_base.h"
#include "framework/core/locks.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP::DELAY {
class CMultimodeDelay;
}

namespace libFX {

class libFXDelay : public CFXBase {
public:
    enum Parameter {
        kDelayTime = 0,
        kSyncIndex = 1,
        kFeedback = 2,
        kRoutingMode = 3,
        kHighCut = 4,
        kLowCut = 5,
        kMix = 6,
        kVibratoDepth = 7,
        kResonance = 8,
        kRateReduction = 9,
        kDelayOff = 10,
        kSpread = 11,
    };
    static constexpr float kOutputLimit = 100.0f;

    libFXDelay();
    ~libFXDelay() override;

    // audio thread: in place allowed (the dry input is kept in a block-long copy).
    void process(const AudioStereoBus& in, const AudioStereoBus& out, int count) override;
    void setSampleRate(float rate) override;
    void setTempo(float bpm) override;
    void setParameter(int index, float value) override;
    void reset() override;
    void resumeTail() override;
    void setBlockSize(int n) override;
    // The lock the multimode delay takes while it replaces its line memory.
    void setLock(LockHandle* lock);

    // Milliseconds of a note value: 0-5 are 1/32 to 1/1 (q/8 .. 4q), 6-11 dotted, 12-17 triplets.
    static float syncNoteLengthMs(std::uint32_t type, float bpm);

    float getStoredRateReduction() const { return m_rateReduction; }
    bool isDelayOff() const { return m_delayOff != 0; }
    const CCrossFade& crossFade() const { return m_crossFade; }
    DSP::DELAY::CMultimodeDelay& multimodeDelay() { return *m_delay; }

private:
    void applySyncedTime();
    void applyDelayTime();
    void processBlock(const AudioStereoBus& in, const AudioStereoBus& out, int count);

    float m_delayTime = 0.0f;
    std::int32_t m_syncIndex = 0;
    std::uint8_t m_synced = 0;
    float m_feedback = 0.0f;
    std::int32_t m_routingMode = 0;
    float m_highCut = 22050.0f;
    float m_lowCut = 0.0f;
    float m_mix = 0.5f;
    float m_vibratoDepth = 0.0f;
    float m_resonance = 0.0f;
    float m_rateReduction = 0.0f;
    std::uint8_t m_delayOff = 0;
    float m_spread = 0.0f;
    std::unique_ptr<DSP::DELAY::CMultimodeDelay> m_delay;
    CCrossFade m_crossFade;
    // The dry input of an in-place call, one block long (sized by setBlockSize, off the audio thread).
    std::vector<float> m_dry[2];
};

} // namespace libFX
