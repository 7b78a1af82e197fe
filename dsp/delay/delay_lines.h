// SPDX-License-Identifier: GPL-3.0-or-later
// Delay lines: the whole-sample mono line (length in samples or milliseconds, following
// sample-rate changes) with its feedback form, the stereo pair the limiter uses as its
// look-ahead, and the stereo fractional delay of the stereo-matrix and convolution effects.
#pragma once

#include "dsp/core/dsp_base_object.h"
#include "dsp/delay/delay_buffer.h"

#include <memory>

namespace DSP::DELAY {

// A ring of 2n floats read n samples behind the write. Resizing allocates (not on the audio
// thread) when the length grows past what the line has held so far.
class CMonoDelayBase : public CDspBaseObject {
public:
    // Keeps 2n + 1 floats countable in 32 bits.
    static constexpr int kMaxDelaySamples = 0x3FFFFFFE;

    CMonoDelayBase() = default;
    ~CMonoDelayBase() override;
    CMonoDelayBase(const CMonoDelayBase&) = delete;
    CMonoDelayBase& operator=(const CMonoDelayBase&) = delete;

    // Rescales the length so the delay keeps its time; a rate of 0 or less is ignored.
    void setSampleRate(float rate) override;
    // audio thread: zeroes the line.
    void reset() override;
    // n = ms * rate / 1000 + 1.
    virtual void setDelayMs(float ms);
    // A length below 1 is refused: the line keeps its delay.
    virtual void setDelaySamples(int n);
    virtual int getDelaySamples() const { return m_length; }
    virtual int getDelayMs() const;

protected:
    bool hasBuffer() const { return m_buffer != nullptr; }

    float* m_buffer = nullptr;
    float* m_read = nullptr;
    float* m_write = nullptr;
    float* m_end = nullptr;
    int m_allocated = 0;
    int m_length = 0;
    int m_capacity = 0;
    float m_delayMs = 0.0f;
};

// audio thread: the processing operations. A line that was never given a length passes its
// input through.
class CSimpleMonoDelay : public CMonoDelayBase {
public:
    using CMonoDelayBase::processSample;

    void processBlock(const float* in, float* out, int count) override;
    virtual float processSample(float in);
    void processBlockInPlace(float* samples, int count) override;
    // Stores the samples without feedback or output, advancing only the write position.
    virtual void writeBlock(const float* samples, int count);

private:
    float m_feedback = 0.0f;
};

class CStereoDelayBase {
public:
    virtual ~CStereoDelayBase() = default;
    // n = ms * rate / 1000 on both lines.
    virtual void setDelayMs(float ms);
    virtual void setDelaySamples(int n);
    virtual void setSampleRate(float rate);
    virtual float getSampleRate() const { return m_sampleRate; }
    virtual int getDelaySamples() const { return m_left.getDelaySamples(); }
    virtual void reset();

protected:
    float m_sampleRate = CDspBaseObject::kDefaultSampleRate;
    CSimpleMonoDelay m_left;
    CSimpleMonoDelay m_right;
};

// The limiter's look-ahead: the same whole-sample delay on both channels.
// audio thread: process and processSample.
class CSimpleStereoDelay : public CStereoDelayBase {
public:
    void process(const AudioStereoBus& in, const AudioStereoBus& out, int count);
    void processSample(float* left, float* right);
};

} // namespace DSP::DELAY

// Two rings read at fractional delays with linear interpolation; the read precedes the write,
// so a delay of 0 returns the previous input. Delays are kept within [0, n - 1]. A delay that holds
// still is read and written span by span, with the same results as frame by frame.
class CStereoFractionalDelay {
public:
    // Allocates two zeroed rings of n + 2 floats; n below 1 gives none, and processing then
    // leaves the outputs untouched.
    explicit CStereoFractionalDelay(int n);

    // audio thread
    void clear();
    // audio thread
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, float delayLeft,
                 float delayRight, int count);

    int size() const { return m_size; }

private:
    void processChannel(float* buffer, int& writeIndex, const float* in, float* out, float delay, int count);
    // The reads of up to delay frames, none of which reads a frame written among them.
    void readRun(const float* buffer, int writeIndex, float delay, float* out, int count) const;
    void writeRun(float* buffer, int& writeIndex, const float* in, int count) const;

    std::unique_ptr<float[]> m_left;
    std::unique_ptr<float[]> m_right;
    int m_size;
    int m_leftWrite = 0;
    int m_rightWrite = 0;
};
