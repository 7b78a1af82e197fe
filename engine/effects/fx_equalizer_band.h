// SPDX-License-Identifier: GPL-3.0-or-later
// One band of the equaliser: a biquad of five shapes (peak, low and high shelf, low- and
// high-pass) that follows its five parameters and their modulation. Parameter changes on any
// thread only mark the band; the audio thread designs its coefficients before it filters, so
// it never runs on a half-written set. Owned by its CFXEqualizer.
#pragma once

#include "framework/nubra/parameter_listener.h"
#include "framework/nubra/parameter_property.h"

#include <atomic>
#include <cstdint>

class CFXEqualizer;

// Band shapes; any other type leaves the signal as it is.
enum EqBandType : int32_t {
    kEqPeak = 0,
    kEqLowShelf = 1,
    kEqHighShelf = 2,
    kEqLowPass = 3,
    kEqHighPass = 4,
};

// Coefficients already divided by a0: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct EqCoefficients {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

// The band width in octaves of the Q parameter's 0..1 (0.1 to 4.1); the editors use it too.
inline float eqQToBandwidth(float q) {
    return 4.0f * q + 0.1f;
}
// The frequency a band is designed at: kept between 5 Hz and 50 Hz below half the rate.
double eqDesignFrequency(double frequency, double sampleRate);
// The audio-EQ cookbook designs; an undefined type gives the identity.
EqCoefficients designEqBand(int32_t type, double sampleRate, double frequency, double q, double gainDb);

class CFXEQ_Band final : public Nubra::ParameterChangeListener {
public:
    // Parameter order inside a band.
    enum Parameter : int32_t { kFrequency = 0, kGain = 1, kQ = 2, kType = 3, kEnable = 4, kNumParameters = 5 };
    // A band is on from one half; its switch's text and view read it so.
    static constexpr ValueForm::Reading kEnableReading = ValueForm::Reading::kSwitchFromHalf;

    // The owner registers the band with the five properties (which tells it their values).
    CFXEQ_Band(CFXEqualizer* owner, Nubra::ParameterProperty* const parameters[kNumParameters]);
    ~CFXEQ_Band() override;
    CFXEQ_Band(const CFXEQ_Band&) = delete;
    CFXEQ_Band& operator=(const CFXEQ_Band&) = delete;

    void parameterChanged(Nubra::ParameterProperty* property) override;
    // audio thread: a modulation pair changed; the coefficients follow before the next filtering.
    void markModulationChanged() { dirty.store(true, std::memory_order_release); }
    void setSampleRate(float rate);
    // Any thread: the filter memory is cleared before the next filtering.
    void requestClear() { clearPending.store(true, std::memory_order_release); }
    void setEditorUpdates(bool on) { editorUpdates = on; }

    // audio thread: applies pending clears and designs from the latest values and pairs.
    void prepare();
    // audio thread: filters both channels in place.
    void process(float* left, float* right, int32_t frames);

    bool isEnabled() const { return enabled.load(std::memory_order_relaxed); }
    // Channel 0 and 1 of parameter k's modulation pair, written by its modulation target.
    float* getModulationPair(int32_t k) { return pairs[k]; }
    // audio thread: the last prepare designed a band that changes nothing (a peak or shelf at
    // 0 dB), and no change is waiting; such a band passes the signal untouched.
    bool isIdentity() const { return identity && !dirty.load(std::memory_order_acquire); }

private:
    struct Snapshot {
        std::atomic<float> normalized{0.0f};
        std::atomic<float> minimum{0.0f};
        std::atomic<float> maximum{1.0f};
        std::atomic<float> skew{0.0f};
    };
    struct Memory {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    float effectiveValue(int32_t k) const;

    CFXEqualizer* owner;
    Nubra::ParameterProperty* parameters[kNumParameters];
    float pairs[kNumParameters][2] = {};
    Snapshot snapshots[3];
    std::atomic<int32_t> type{kEqPeak};
    std::atomic<bool> enabled{true};
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<bool> dirty{true};
    std::atomic<bool> clearPending{false};
    bool editorUpdates = false;
    // Audio thread only from here on.
    EqCoefficients coefficients;
    bool identity = true;
    Memory memory[2];
};
