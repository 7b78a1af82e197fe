// SPDX-License-Identifier: GPL-3.0-or-later
// The chorus insert effect (type "CHRS", id 3): one to four stereo stages of modulated delay
// voices summed into the wet signal. All voices share rate and depth; voice j sits j offsets
// behind voice 0, the left voices on the even multiples and the right ones on the odd.
#pragma once

#include "dsp/modulation/chorus_voice.h"
#include "engine/effects/table_insert_fx.h"

#include <atomic>
#include <memory>

class CFXChorus final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 3;
    static constexpr int32_t kMaxStages = 4;
    static constexpr int32_t kNumVoices = 2 * kMaxStages;
    enum Parameter { kTime = 0, kStages, kOffset, kSpeed, kDepth, kMix, kNumParameters };

    CFXChorus();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }

    void setSampleRate(float rate) override;
    // Any thread: the lines are cleared before the next block.
    void reset() override;
    const char* getTypeName() override { return "Chorus"; }
    // On the thread of the edit, and on the audio thread for modulation.
    void applyParameter(int32_t index, float value) override;

    // audio thread (tests): the delay voice v read at in its last sample.
    float voiceDelay(int32_t v) const { return voices[v]->lastDelay(); }

private:
    void applyPending();

    std::unique_ptr<CChorusVoice> voices[kNumVoices];
    std::atomic<int32_t> stages{1};
    float mix = 0.3f;
    std::atomic<float> targetMix{0.3f};
    std::atomic<float> timeMs{1.0f};
    std::atomic<float> offsetMs{0.0f};
    std::atomic<float> speedHz{2.0f};
    std::atomic<float> depth{0.5f};
    // Set by parameter changes and resets, taken by the next block.
    std::atomic<bool> voicesDirty{true};
    std::atomic<bool> resetPending{false};
    float appliedRate = 0.0f;
};
