// SPDX-License-Identifier: GPL-3.0-or-later
// The gated reverb insert effect (type "GREV", id 6): the 44.1 kHz reverb core as a short,
// unmodulated room whose input is delayed by 90 % of a tempo-synced note length, with damping,
// colour and mix. One linear resampler takes the host rate to 44.1 kHz and back.
#pragma once

#include "dsp/core/simple_resampler.h"
#include "engine/effects/fx_reverb_frame.h"

#include <atomic>

class CFXGatedReverb final : public CFXReverbFrame {
public:
    static constexpr int32_t kEffectId = 6;
    static constexpr int32_t kNumDivisions = 12;
    enum Parameter { kTime = 0, kDamp, kColor, kMix, kNumParameters };

    CFXGatedReverb();

    // Reallocate; the chain calls them under its lock.
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void setTempo(float bpm) override;
    // Any thread: the tail ends now, the signal state is cleared before the next block.
    void reset() override;
    const char* getTypeName() override { return "Gated Reverb"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    // The division name of int(value), as the effect plays it; empty outside 0..11.
    static void formatGatedTime(float value, char* text, int32_t size, bool appendUnit);
    // Length of a division in ms at the tempo (0 or below counts as 1 BPM); 100 ms for an index
    // outside 0..11.
    static double divisionLengthMs(int32_t division, double bpm);

private:
    void beginBlock(const FXTransport& transport) override;
    void applyPending() override;
    void clearSignal() override;
    void processChunk(AudioStereoBus& input, AudioStereoBus& output, int32_t offset, int32_t frames) override;
    void updateTime();

    AudioStereoBus work;
    int32_t workFrames = 0;
    float rateRatio = 1.0f;
    DSP::Resample::CSimpleResampler resampler;

    std::atomic<int32_t> division{0};
};
