// SPDX-License-Identifier: GPL-3.0-or-later
// The per-sample processor base of the signal-processing primitives: a derived processor
// supplies the mono and stereo one-sample operations (and reset when it keeps state), and the
// block, stereo-block and in-place forms fall back on them sample by sample, in order.
#pragma once

struct AudioStereoBus;

namespace DSP {

class CDspBaseObject {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;

    CDspBaseObject() = default;
    // Processors are owned and deleted through this base.
    virtual ~CDspBaseObject() = default;

    virtual void setSampleRate(float rate) { m_sampleRate = rate; }
    virtual float getSampleRate() const { return m_sampleRate; }
    virtual void reset() {}
    // audio thread (all processing forms below)
    virtual void processSample(const float* in, float* out);
    virtual void processSampleStereo(const float* inLeft, const float* inRight, float* outLeft, float* outRight);
    virtual void processBlock(const float* in, float* out, int count);
    // Only the left and right sample pointers of the buses are used.
    virtual void processBlockStereo(const AudioStereoBus& in, const AudioStereoBus& out, int count);
    virtual void processSampleStereoInPlace(float* left, float* right);
    virtual void processSampleInPlace(float* sample);
    virtual void processBlockInPlace(float* samples, int count);
    virtual void processBlockStereoInPlace(const AudioStereoBus& bus, int count);
    virtual int reserved() { return 0; }

protected:
    float m_sampleRate = kDefaultSampleRate;
};

} // namespace DSP
