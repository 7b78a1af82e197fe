// SPDX-License-Identifier: GPL-3.0-or-later
// The small effect-core interface of the libFX cores: sample rate, tempo, block size, bypass,
// parameters by index, and a count of silent samples that tells when the effect's tail has died
// out. The delay insert effect owns a libFXDelay through it.
#pragma once

#include <cstdint>

struct AudioStereoBus;

namespace libFX {

class CFXBase {
public:
    static constexpr float kSilenceThreshold = 1e-10f;

    CFXBase() = default;
    virtual ~CFXBase() = default;

    // audio thread
    virtual void process(const AudioStereoBus& in, const AudioStereoBus& out, int count);
    virtual void setSampleRate(float rate) { m_sampleRate = rate; }
    virtual float getSampleRate() { return m_sampleRate; }
    virtual void setTempo(float bpm) { m_tempo = bpm; }
    virtual float getTempo() { return m_tempo; }
    virtual void setParameter(int index, float value);
    virtual void reset() { m_silenceCounter = 0; }
    // audio thread: counts the silent sample pairs from the block's start; a loud pair restarts
    // the count and ends the walk.
    virtual void countSilence(const AudioStereoBus& block, int count);
    virtual void setSilenceLimit(int samples) { m_silenceLimit = samples; }
    virtual bool isSounding() { return m_silenceCounter < m_silenceLimit; }
    virtual void resumeTail() { m_silenceCounter = 0; }
    virtual void setBypass(int bypass) { m_bypass = bypass; }
    virtual bool isBypassed() { return (m_bypass & 0xFF) != 0; }
    virtual void setBlockSize(int n) { m_blockSize = n; }

    int getSilenceCounter() const { return m_silenceCounter; }
    int getBlockSize() const { return m_blockSize; }

protected:
    std::uint64_t m_reserved = 0;
    std::int32_t m_bypass = 0;
    float m_tempo = 120.0f;
    float m_sampleRate = 44100.0f;
    std::uint32_t m_reserved2 = 0;
    std::int32_t m_silenceLimit = 0;
    std::int32_t m_silenceCounter = 0;
    std::int32_t m_blockSize = 512;
};

} // namespace libFX
