// SPDX-License-Identifier: GPL-3.0-or-later
// The "Duduv Izor" reverb insert effect (type "REVB", id 5): the 44.1 kHz reverb core with
// time, pre-delay, damping, colour, modulation, width and mix, reached from the host rate and
// back through four sample-rate converters.
#pragma once

#include "dsp/resample/sample_rate_convert_32.h"
#include "dsp/reverb/fx_reverb_core.h"
#include "engine/effects/table_insert_fx.h"

#include <atomic>
#include <memory>

class CFXReverb final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 5;
    static constexpr float kModSpread = 30208.5f;
    enum Parameter { kTime = 0, kPreDelay, kDamp, kColor, kMod, kWidth, kMix, kNumParameters };

    CFXReverb();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return core.silentCount() < core.tailThreshold(); }
    void clearTail() override { core.setSilentCount(core.tailThreshold()); }

    // Reallocate; the chain calls them under its lock.
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    // Any thread: the signal state is cleared before the next block.
    void reset() override;
    const char* getTypeName() override { return "DuduvIzor"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    const CFXReverbCore& getCore() const { return core; }
    int32_t getWorkSize() const { return workSize; }

private:
    void applyPending();
    // audio thread: the signal state as a reset leaves it.
    void clearSignal();
    void processChunk(AudioStereoBus& input, AudioStereoBus& output, int32_t offset, int32_t frames);

    CFXReverbCore core{44100};
    AudioStereoBus work;
    AudioStereoBus wet;
    int32_t workSize = 0;
    CSampleRateConvert_32 downLeft, downRight, upLeft, upRight;

    std::atomic<float> roomSetting{0.0f};
    std::atomic<int32_t> preDelaySamples{0};
    std::atomic<float> dampSetting{0.0f};
    std::atomic<float> colorSetting{0.0f};
    std::atomic<float> modDepth{0.0f};
    std::atomic<float> width{1.0f};
    std::atomic<float> dry{0.0f};
    std::atomic<float> wetLevel{1.0f};
    std::atomic<bool> settingsDirty{true};
    std::atomic<bool> resetPending{false};
};
