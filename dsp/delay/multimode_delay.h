// SPDX-License-Identifier: GPL-3.0-or-later
// The stereo echo engine of the delay effect: eight routing modes over one block of line memory,
// twelve left/right length patterns, and a tone section in every feedback path (resonant peaking
// filters, clip, band filter, rate reduction) with a vibrato on each output. It renders only the
// wet signal; its owner, libFX::libFXDelay, mixes, syncs and maps the parameters.
#pragma once

#include "dsp/filters/rbj_biquad.h"
#include "dsp/modulation/vibrato.h"
#include "dsp/voice/rate_reduction.h"
#include "framework/core/locks.h"

#include <cstdint>
#include <memory>

struct AudioStereoBus;
class CDelayBuffer;

namespace DSP::MEMORY {
class CFloatBuffer;
}

namespace DSP::DELAY {

// The one-pole band filter of the feedback paths: a low-pass at the high cut minus its own
// low-pass at the low cut. Two channel states.
struct CFeedbackBandFilter {
    // A coefficient of 1 passes its input as it is (a cut at half the rate); above 1 the pole
    // turns negative and the low-pass amplifies toward half the rate, which a feedback loop runs
    // away on. A cut past half the rate (22 kHz at 32 kHz) therefore acts at half the rate.
    static constexpr float kMaxCoefficient = 1.0f;

    float sampleRate = 44100.0f;
    // Each cut over half the rate as asked, above 1 for a cut past half the rate: kept as asked,
    // so that a later rate change rescales the cut, not the coefficient it was limited to.
    float highRatio = 0.0f;
    float lowRatio = 0.0f;
    float k1 = 0.0f;
    float k2 = 0.0f;
    float s1[2] = {0.0f, 0.0f};
    float s2[2] = {0.0f, 0.0f};

    void setRatios(float high, float low) {
        highRatio = high;
        lowRatio = low;
        k1 = high < kMaxCoefficient ? high : kMaxCoefficient;
        k2 = low < kMaxCoefficient ? low : kMaxCoefficient;
    }
    // Keeps the cut frequencies at the new rate.
    void setSampleRate(float rate) {
        setRatios(highRatio * sampleRate / rate, lowRatio * sampleRate / rate);
        sampleRate = rate;
    }

    float process(int channel, float x) {
        s1[channel] += (x - s1[channel]) * k1;
        s2[channel] += (s1[channel] - s2[channel]) * k2;
        return s1[channel] - s2[channel];
    }
    void clearStates() { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }
};

class CMultimodeDelay {
public:
    enum Mode : std::int32_t {
        kMono = 0,
        kStereo = 1,
        kCrossOver = 2,
        kPingPong = 3,
        kMonoLeft = 4,
        kMonoRight = 5,
        kPingPongLR = 6,
        kPattern = 7,
    };
    static constexpr int kModeCount = 8;
    static constexpr int kPatternCount = 12;
    static constexpr int kPlainDelayLength = 352800;
    // The longest line time; the line memory is sized for it whenever the rate is set, so no
    // time, tempo or pattern change (modulated ones run on the audio thread) ever allocates.
    static constexpr float kMaxDelayMs = 10000.0f;

    CMultimodeDelay();
    virtual ~CMultimodeDelay();
    CMultimodeDelay(const CMultimodeDelay&) = delete;
    CMultimodeDelay& operator=(const CMultimodeDelay&) = delete;

    // audio thread: renders count wet samples (any count; long blocks are taken in pieces).
    void process(const AudioStereoBus& input, const AudioStereoBus& output, int count);

    // The setters below never allocate, except setSampleRate and setBlockSize (user-interface
    // thread): the line memory is made before the owner's lock is taken and only swapped under it.
    void setSampleRate(float rate);
    void setBlockSize(int n);
    void clear();
    void setDelayTime(float ms);
    void setFeedback(float feedback);
    void setHighCut(float hz);
    void setLowCut(float hz);
    void setMode(std::int32_t mode);
    void setVibratoRate(float hz);
    void setVibratoDepth(float depth);
    void setResonance(float amount);
    void setResonanceQ(float q);
    // Bipolar: above 0 lowers the rate, below 0 the bit depth.
    void setRateReduction(float x);
    // Times beyond kMaxDelayMs are cut to it; a base length below 1 counts as 1 and pattern
    // lengths are cut to what the memory holds.
    void setRatioMode(std::int32_t pattern, std::int32_t baseLength);
    static const char* const* getRatioModeNames();
    bool isTailActive() const { return m_tailActive != 0; }
    // The owner's lock, entered around every replacement of the line memory (may be null).
    void setLock(LockHandle* lock) { m_lock = lock; }
    // Marks the tail as sounding again, as if the silence had just started.
    void resumeTail();
    // audio thread: a block in which the lines were not run and nothing was written to them.
    void countSilentBlock(int count);

    int getDelayLength() const { return m_length; }
    int getMemorySize() const;
    std::int32_t getMode() const { return m_mode; }
    int getPatternLeftLength() const { return m_patternLeft; }
    int getPatternRightLength() const { return m_patternRight; }
    const CFeedbackBandFilter& bandFilter(int side) const { return *m_bandFilter[side]; }
    const CRbjBiquad& resonanceFilter(int i) const { return m_resonance[i]; }
    const DSP::FX::CRateReduction& rateReducer(int i) const { return m_reducer[i]; }

private:
    // One channel's path: its vibrato, filters, band-filter state and reducer.
    struct Channel {
        DSP::FX::CVibrato* vibrato;
        CRbjBiquad* high;
        CRbjBiquad* low;
        CFeedbackBandFilter* band;
        int state; // channel state of the shared filters
        DSP::FX::CRateReduction* reducer;
    };

    Channel channel(int side, bool ownRightPath);
    void ensureMemory(int floats);
    void restartPositions();
    void designResonance();
    // The feedback path of one sample: filters (+ guard), optional clip, band filter, NaN flush.
    float feedbackValue(Channel& c, float x, double guard, bool clip);
    // Runs one channel's whole block over a line of len floats (modes 0 to 5).
    // Returns whether any written value was above the silence limit.
    bool runChannel(Channel c, float* line, int len, int& position, const float* in, float* out, int count, float fb);
    int maxLineLength() const;
    // Widens the record of the memory that lines have used since the last clear.
    void noteUsedMemory();
    void updateTailLength();
    void processChunk(float* line, int memorySize, const float* inL, const float* inR, float* outL, float* outR,
                      int count, float fb);
    void countSilence(float a, float b);

    float m_sampleRate;
    int m_blockSize;
    DSP::MEMORY::CFloatBuffer* m_memory;
    CDelayBuffer* m_plainDelay;
    int m_length;
    int m_doubleLength;
    CFeedbackBandFilter* m_bandFilter[2];
    int m_position1;
    int m_position2;
    float m_delayTime;
    float m_feedback;
    float m_highCut;
    float m_lowCut;
    std::int32_t m_mode;
    int m_patternLeft;
    int m_patternRight;
    DSP::FX::CVibrato m_vibrato[2];
    CRbjBiquad m_resonance[4];
    float m_resonanceAmount;
    float m_resonanceQ;
    std::uint8_t m_tailActive;
    int m_tailLength;
    int m_silenceCounter;
    DSP::FX::CRateReduction m_reducer[2];
    float* m_scratch;
    LockHandle* m_lock;
    // Floats from the start, and from the middle (pattern lines), written since the last clear:
    // clear zeroes only those, so it stays cheap on a memory sized for the longest time.
    int m_usedFront = 0;
    int m_usedMiddle = 0;
};

} // namespace DSP::DELAY
