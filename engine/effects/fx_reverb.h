// SPDX-License-Identifier: GPL-3.0-or-later
// The "Duduv Izor" reverb insert effect (type "REVB", id 5): the 44.1 kHz reverb core with
// time, pre-delay, damping, colour, modulation, width and mix, reached from the host rate and
// back through four sample-rate converters.
#pragma once

#include "dsp/resample/sample_rate_convert_32.h"
#include "engine/effects/fx_reverb_frame.h"

#include <atomic>

class CFXReverb final : public CFXReverbFrame {
public:
    static constexpr int32_t kEffectId = 5;
    static constexpr float kModSpread = 30208.5f;
    enum Parameter { kTime = 0, kPreDelay, kDamp, kColor, kMod, kWidth, kMix, kNumParameters };

    CFXReverb();

    // Reallocate; the chain calls them under its lock.
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    const char* getTypeName() override { return "DuduvIzor"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    int32_t getWorkSize() const { return workSize; }

private:
    void applyPending() override;
    void clearSignal() override;
    void processChunk(AudioStereoBus& input, AudioStereoBus& output, int32_t offset, int32_t frames) override;

    AudioStereoBus work;
    AudioStereoBus wet;
    int32_t workSize = 0;
    CSampleRateConvert_32 downLeft, downRight, upLeft, upRight;

    std::atomic<float> roomSetting{0.0f};
    std::atomic<int32_t> preDelaySamples{0};
    std::atomic<float> modDepth{0.0f};
    std::atomic<float> width{1.0f};
};
