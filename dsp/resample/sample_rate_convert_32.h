// SPDX-License-Identifier: GPL-3.0-or-later
// Converts a mono block between two sample rates by any ratio with Catmull-Rom interpolation and,
// when converting down, a low-pass against aliasing. processIntoFifo returns exactly the number of
// samples asked for, so a chain down and up again keeps the block length. Owned by the reverb
// engines and the convolution effect; buffers are allocated only in setMaxBlockSize.
#pragma once

#include <cstdint>

class CBiQuad_32;

class CSampleRateConvert_32 {
public:
    CSampleRateConvert_32();
    virtual ~CSampleRateConvert_32();
    CSampleRateConvert_32(const CSampleRateConvert_32&) = delete;
    CSampleRateConvert_32& operator=(const CSampleRateConvert_32&) = delete;

    void setInputRate(float rate);
    void setOutputRate(float rate);
    // False when a buffer cannot be allocated; the converter then stays not ready.
    bool setMaxBlockSize(int maxIn, int maxOut);
    void activate();
    void reset();
    // audio thread: returns the number of output samples (at most 1 + count * out / in). Counts
    // above maxIn are clamped to it.
    int process(const float* input, float* output, int count);
    // audio thread: converts inCount samples into the FIFO, then adds outCount samples from it to
    // the output.
    void processIntoFifo(const float* input, float* output, int inCount, int outCount);

    bool isReady() const { return m_ready != 0; }
    double step() const { return m_step; }
    double readPosition() const { return m_position; }
    int historySize() const { return m_historySize; }
    int fifoSize() const { return m_fifoSize; }
    int fifoLatency() const { return m_fifoLatency; }

private:
    void redesignFilter();
    // The steps of a conversion around its interpolation: the input filtered or copied into the
    // history (returning the number of outputs it gives), then the read position and the
    // history's lead moved on past it.
    int fillHistory(const float* input, int count);
    void advance(int count, int produced);
    void rewindFifo();
    bool passesThrough() const;

    std::uint8_t m_ready;
    float m_inputRate;
    float m_outputRate;
    double m_step;
    double m_position;
    float* m_history;
    float* m_fifo;
    int m_fifoSize;
    int m_fifoWrite;
    int m_fifoRead;
    int m_historySize;
    int m_fifoLatency;
    CBiQuad_32* m_filter;
};
