// SPDX-License-Identifier: GPL-3.0-or-later
// The delay insert effect: a stereo echo with eight routings, a free or tempo-synced time with a
// shift, feedback through resonant filters, vibrato, lo-fi and a dry/wet mix. All signal work
// is done by its libFX delay core; the effect maps its twelve parameters onto it.
#pragma once

#include "dsp/libfx/fx_delay.h"
#include "engine/effects/table_insert_fx.h"

#include <memory>

class CFXDelay final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 1;
    enum Parameter : int32_t {
        kTime = 0,
        kSyncedTime = 1,
        kFeedback = 2,
        kType = 3,
        kLowPass = 4,
        kHighPass = 5,
        kMix = 6,
        kModDepth = 7,
        kResonance = 8,
        kLofi = 9,
        kFeedbackReset = 10,
        kShift = 11,
        kNumParameters = 12,
    };
    static constexpr int32_t kPatternType = 7;

    CFXDelay();
    ~CFXDelay() override;

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override;
    void clearTail() override;
    void setTempo(float bpm) override;

    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    void setLock(LockHandle* handle) override;
    // The delay's editor is made as soon as there is an editor layer.
    void setEditorFactory(IFXEditorFactory* factory) override;
    const char* getTypeName() override { return "Delay"; }

    // The twelve names of the pattern ratios, null without a core.
    const char* const* getPatternModeNames() const;
    static void formatSyncTime(float value, char* text, int32_t size, bool appendUnit);
    static void formatDelayType(float value, char* text, int32_t size, bool appendUnit);

    libFX::libFXDelay* getCore() { return core.get(); }

private:
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override;

    std::unique_ptr<libFX::libFXDelay> core;
};
