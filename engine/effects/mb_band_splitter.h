// SPDX-License-Identifier: GPL-3.0-or-later
// The three-band splitter of the multiband distortion: two Linkwitz-Riley crossovers made of
// Butterworth low-pass cascades and their all-pass twins, and an all-pass copy of the low
// crossover on the top band, so that the three bands carry one phase and sum to the input
// through both all-passes. Double precision, direct form II. Owned by CFXMBDistortion; runs on
// the audio thread (set-up calls too, when a split frequency glides).
#pragma once

#include <cstdint>

// A cascade of up to kCapacity sections (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
// with one pair of states per section.
class CSectionCascade {
public:
    static constexpr int32_t kCapacity = 4;
    struct Section {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    double process(double x) { return run(x, states); }
    void clear();
    int32_t count() const { return active; }
    void setCount(int32_t n) { active = n < 0 ? 0 : (n > kCapacity ? kCapacity : n); }
    Section& section(int32_t i) { return sections[i]; }
    const Section& section(int32_t i) const { return sections[i]; }
    // Copies the coefficients, not the states.
    void copyCoefficients(const CSectionCascade& other);
    // The same poles as an all-pass of unity gain at 0 Hz.
    void makeAllPass();

protected:
    struct State {
        double s1 = 0.0, s2 = 0.0;
    };
    double run(double x, State* state) const;

    Section sections[kCapacity];
    State states[kCapacity];
    int32_t active = 0;
};

// One set of coefficients over a left and a right signal.
class CStereoSectionCascade : public CSectionCascade {
public:
    double processRight(double x) { return run(x, rightStates); }
    void clear();

private:
    State rightStates[kCapacity];
};

class CCrossoverFilter {
public:
    static constexpr int32_t kMaxOrder = 8;

    CCrossoverFilter() { design(); }
    void setSampleRate(double rate);
    void setFrequency(double hz);
    // dB per octave: 12 per order, ignored below 12 or beyond the maximum order.
    void setSlope(int32_t dbPerOctave);
    void clear();
    // The low part LP2(LP1(x)) and the all-pass of x, both from one input.
    void split(double x, double& low, double& allPass);

    double getFrequency() const { return frequency; }
    const CSectionCascade& allPassCascade() const { return allPass; }

private:
    void design();

    CSectionCascade lowPass1;
    CSectionCascade lowPass2;
    CSectionCascade allPass;
    double sampleRate = 44100.0;
    double frequency = 1000.0;
    int32_t order = 2;
};

struct CCrossoverSplit {
    CCrossoverFilter left;
    CCrossoverFilter right;
};

class CMBBandSplitter {
public:
    // Split 0 is the high crossover, split 1 the low one.
    enum Split : int32_t { kHighSplit = 0, kLowSplit = 1 };

    CMBBandSplitter();
    void setSampleRate(double rate);
    void setSlope(int32_t split, int32_t dbPerOctave);
    void setFrequency(int32_t split, double hz);
    void clear();
    // One sample of one channel (0 left, 1 right) into its three bands and the dry reference
    // (the sum of the three: the input through both all-passes).
    void process(int32_t channel, double x, float* bands, float& dry);

private:
    void refillTopAllPass();

    CCrossoverSplit splits[2];
    CStereoSectionCascade topAllPass;
};
