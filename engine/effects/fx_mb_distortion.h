// SPDX-License-Identifier: GPL-3.0-or-later
// The multiband distortion insert effect: three bands from two crossovers, each with its own
// shaper, clip and output gain, mixed with the phase-matched dry signal. Its two split
// frequencies keep a factor of 1.4 apart when the user edits them, and its band mutes and solos
// follow a mixing-desk interlock.
#pragma once

#include "engine/effects/mb_band_splitter.h"
#include "engine/effects/table_insert_fx.h"

class CFXMBDistortion final : public CTableInsertFX {
public:
    static constexpr int32_t kEffectId = 8;
    static constexpr int32_t kNumBands = 3;
    // The band mutes and solos are on from one half; their texts and buttons read them so.
    static constexpr ValueForm::Reading kBandSwitchReading = ValueForm::Reading::kSwitchFromHalf;
    enum Parameter : int32_t {
        kLowSplit = 0,
        kHighSplit = 1,
        kLevel1 = 2,
        kGain1 = 3,
        kMix = 8,
        kMute1 = 9,
        kSolo1 = 12,
        kNumParameters = 15,
    };
    static constexpr float kSplitRatio = 1.4f;
    static constexpr float kSplitLowest = 40.0f;
    static constexpr float kSplitHighest = 18000.0f;
    static constexpr int32_t kSlope = 12;

    // The shaping of one band from its level (0..1).
    struct BandShape {
        float hardness = 10.0f;
        float amount = 0.0f;
        float dryWeight = 1.0f;
        float compensation = 1.0f;
    };
    static BandShape shapeFor(float level);
    static float shape(const BandShape& b, float x);

    CFXMBDistortion();

    // audio thread
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) override;
    bool hasTail() override { return tailActive(); }

    void setSampleRate(float rate) override;
    const char* getTypeName() override { return "MB Distortion"; }
    // Both load the whole stored mute/solo pattern and the split frequencies as stored, then
    // put the split constraint back in force.
    void loadDefaultPreset() override;
    void setState(const void* data, int32_t size) override;

private:
    void applyParameter(int32_t index, float value) override;
    void resetSignal() override;
    void parameterEdited(int32_t index, Nubra::ParameterProperty* property) override;
    void applyConstraint(int32_t changed);
    void runInterlock(int32_t index, bool on);
    // Opens both split ranges and suspends the constraint and the interlock around a load.
    template <typename Load> void loadSuspended(Load load);
    void readSwitches();

    // Audio-thread state.
    float gainTarget[kNumBands] = {1.0f, 1.0f, 1.0f};
    float gain[kNumBands] = {1.0f, 1.0f, 1.0f};
    float mixTarget = 1.0f;
    float mix = 0.3f;
    float bandGain[kNumBands] = {1.0f, 1.0f, 1.0f};
    double highSplitTarget = 10000.0;
    double highSplit = 0.0;
    double lowSplitTarget = 2000.0;
    double lowSplit = 0.0;
    BandShape bands[kNumBands];
    CMBBandSplitter splitter;

    // Edit-side state (the thread of the edit).
    bool mute[kNumBands] = {};
    bool solo[kNumBands] = {};
    bool ready = false;
    bool inInterlock = false;
    bool loading = false;
    // Off from the end of construction on.
    bool constraintSuspended = true;
    bool constraining = false;
};
