// SPDX-License-Identifier: GPL-3.0-or-later
// The filter on every sample voice: one-, two- and four-pole low-pass, high-pass, band-pass and
// band-reject forms of a state-variable design, with normalised cut-off and resonance, an
// optional level-dependent drive and per-sample coefficient glides. One object per voice.
#pragma once

#include "dsp/voice/distortion.h"

#include <cstdint>

// audio thread: process, setParameter and applyModulation allocate nothing.
class CSampleVoiceFilter {
public:
    enum Type {
        kLowPass6 = 0,
        kLowPass12 = 1,
        kLowPass24 = 2,
        kHighPass6 = 3,
        kHighPass12 = 4,
        kHighPass24 = 5,
        kBandPass6 = 6,
        kBandPass12 = 7,
        kBandPass24 = 8,
        kNotch6 = 9,
        kNotch12 = 10,
        kNotch24 = 11,
    };
    // The one count of the filter types: the pad's "Filter Type" row, its value names and the
    // editor's menu are checked against it.
    static constexpr int kTypeCount = kNotch24 + 1;
    static constexpr int kUnitCount = 2;
    static constexpr int kChannelCount = 2;

    enum Parameter { kCutoff = 0, kResonance = 1, kDrive = 2 };

    CSampleVoiceFilter();

    void reset();
    void setSampleRate(float rate);
    void setParameter(int which, float value);
    // Feeds the modulation inputs that the next applyModulation adds to the parameters.
    void addModulation(int unit, float cutoff, float resonance, float drive);
    void applyModulation(int unit);
    // A gain that follows the filter, taken on as the samples leave it: sample i of channel c
    // is multiplied by values[i] * (c == 0 ? left : right), exactly as a separate pass would.
    struct OutputGain {
        const float* values;
        float left, right;
    };
    // Filters channels[0] and then channels[1] in place; a null pointer ends the list.
    void process(float* const* channels, int count, int unit, const OutputGain* gain = nullptr);

    void setType(int type) { m_type = type; }
    int getType() const { return m_type; }
    float getSampleRateFactor() const { return m_sampleRateFactor; }

    struct ChannelState {
        float s[6];
        float F; // current cut-off coefficient
        float Q; // current damping
    };
    struct Coefficients {
        float b; // cut-off target coefficient
        float d; // damping target
        float e; // drive amount
        float g; // 1 - e
        float c; // glide per sample
    };

private:
    struct Unit {
        ChannelState channel[kChannelCount];
        std::uint8_t initialised;
        float cutoffTarget, resonanceTarget, driveTarget;
        float cutoffModulation, resonanceModulation, driveModulation;
    };

    void clearUnits();

    Unit m_units[kUnitCount];
    int m_type = kLowPass24;
    float m_cutoff = 1.0f;
    float m_resonance = 0.0f;
    float m_drive = 0.0f;
    float m_sampleRateFactor = 1.0f;
    float m_smoothing = 1.0f;
    DSP::FX::CDistortion m_distortion;
};
