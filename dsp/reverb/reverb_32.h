// SPDX-License-Identifier: GPL-3.0-or-later
// The stereo algorithmic reverb of the room and reverb effects: input converted to an internal
// rate of 22050 or 44100 Hz, pre-delay, modulated cross-feedback delays, early reflections, up to
// 80 damped combs on a shared backward-written ring, up to 80 all-passes, filters, conversion back
// and a smoothed wet and dry mix. Line lengths come from a room table and a fixed-seed generator,
// so the same settings always give the same reverb. Created through createReverb32.
#pragma once

#include "dsp/reverb/reverb_base.h"

#include <cstdint>
#include <initializer_list>

class CDelay_32;
class CComb_32;
class CAllpass_32;
class CPattern_32;
class CStereoModDelay_32;
class CBiQuad_32;
class CSampleRateConvert_32;

class CReverb_32 : public CReverbBase {
public:
    static constexpr int kCombCount = 80;
    static constexpr int kAllpassCount = 80;

    CReverb_32();
    ~CReverb_32() override;
    CReverb_32(const CReverb_32&) = delete;
    CReverb_32& operator=(const CReverb_32&) = delete;

    // audio thread: blocks longer than the maximum are processed in pieces of the maximum.
    void process(float* const* input, float* const* output, int count, bool replace) override;
    void clearOutput(float* const* ignored, float* const* output, int count) override;
    void setDecay(float seconds) override;
    void setDryLevel(float gain) override;
    void setWetLevel(float gain) override;
    void setRoomType(int type) override;
    void noOperation() override {}
    void setDamping(float hz) override;
    void setSize(float x) override;
    void resetSpread() override;
    void setBuildUp(float x) override;
    void resetDiffusion() override;
    void resetDensity() override;
    void setDiffuserLength(float ignored, float ms) override;
    void setPreDelay(float ms) override;
    void setWidth(float x) override;
    void setModulation(float x) override;
    void setFilterFrequencies(float lowCutHz, float highCutHz) override;
    void getFilterFrequencies(float* lowCutHz, float* highCutHz) override;
    void setFilterEnables(bool lowCutOn, bool highCutOn) override;
    void getFilterEnables(bool* lowCutOn, bool* highCutOn) override;
    void setInternalRate(int mode) override;
    void setSampleRate(float hostRate) override;
    void setMaxBlockSize(int samples) override;
    float getSampleRate() override { return m_hostRate; }
    int getMaxBlockSize() override { return m_maxBlock; }
    int getInternalRateMode() override { return m_rateMode; }
    void reset() override;
    int query() override { return 0; }
    float getDecay() override { return m_decayTime; }
    float getDamping() override { return m_dampingFrequency; }
    float getDryLevel() override { return m_dryTarget; }
    float getWetLevel() override { return m_wetTarget; }
    int getRoomType() override { return m_roomType; }
    float getSize() override { return m_size * m_size; }
    float getPreDelay() override { return m_preDelay; }
    float getModulation() override { return (m_modulation - 0.1f) / 0.9f; }
    bool isValid() override { return m_valid != 0; }

    // Inspection of the construction, for tests and diagnostics.
    int combPairs() const { return m_combPairs; }
    int allpassPairs() const { return m_allpassPairs; }
    float combBase() const { return m_combBase; }
    float combRatio() const { return m_combRatio; }
    float internalRate() const { return m_internalRate; }
    int ringLength() const { return m_ringLength; }
    int workLength() const { return m_workLength; }
    const CComb_32& comb(int i) const { return *m_combs[i]; }
    const CAllpass_32& allpass(int i) const { return *m_allpasses[i]; }
    const CPattern_32& pattern() const { return *m_pattern; }
    const CSampleRateConvert_32& converterIn(int side) const { return *m_convertIn[side]; }
    float stereoSplit() const { return m_stereoSplit; }

private:
    void runGroup(int group);
    void runGroups(std::initializer_list<int> groups);
    void groupRoom();
    void groupCombLengths();
    void groupDecay();
    void groupCombInputs();
    void groupAllpassLengths();
    void groupAllpassCoefficients();
    void groupFilters();
    void groupModulation();
    void gainTail();
    void setDampingCoefficients(float hz);
    void freeBuffers();
    void processBlock(float* const* input, float* const* output, int count, bool replace);
    const float* ringWritePosition(int side) const;

    float* m_dryCopy[2];
    float* m_work[2];
    float* m_accumulator[2];
    float* m_early[2];
    float* m_ring[2];
    // Both rings are written at the same index, backwards.
    int m_ringWrite;
    int m_ringLength;
    int m_workLength;
    CDelay_32* m_preDelayLine[2];
    CComb_32* m_combs[kCombCount];
    CAllpass_32* m_allpasses[kAllpassCount];
    CPattern_32* m_pattern;
    CStereoModDelay_32* m_inputModDelay;
    CStereoModDelay_32* m_earlyModDelay;
    CBiQuad_32* m_highCut[2];
    CBiQuad_32* m_lowCut[2];
    CSampleRateConvert_32* m_convertIn[2];
    CSampleRateConvert_32* m_convertOut[2];

    int m_combPairs;
    float m_combBase;
    float m_combRatio;
    int m_allpassPairs;
    float m_allpassBase;
    float m_allpassSpread;
    double m_decayNorm;
    float m_combDamping;
    float m_diffuserDamping;
    float m_shortCombAmount;
    float m_decayTime;
    float m_diffusion;
    float m_density;
    float m_stereoMix;
    float m_stereoSplit;
    float m_width;
    float m_modulation;
    float m_size;
    float m_preDelay;
    float m_tailAmount;
    float m_diffuserLength;
    int m_roomType;
    int m_rateMode;
    float m_spread;
    float m_buildUp;
    float m_dampingFrequency;
    int m_maxBlock;
    float m_internalRate;
    float m_hostRate;
    int m_thirdPairs;
    int m_twoThirdPairs;
    float m_wetTarget;
    float m_wetCurrent;
    float m_earlyGain;
    float m_dryTarget;
    float m_dryCurrent;
    float m_feedLevel;
    float m_lateGain;
    float m_lowCutFrequency;
    float m_highCutFrequency;
    std::uint8_t m_lowCutOn;
    std::uint8_t m_highCutOn;
    std::uint8_t m_valid;
    float m_emphasis[2];
};

// Replaces the engine in *holder by a new one configured for the rate, block size and rate mode
// (the reverb effects pass mode 1). Returns 1 on success; 0, with *holder empty, otherwise or when
// deleteOnly is set.
int createReverb32(CReverbBase** holder, float sampleRate, int maxBlock, int rateMode, int deleteOnly);
