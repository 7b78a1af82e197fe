// SPDX-License-Identifier: GPL-3.0-or-later
// A damped recirculating comb of the reverb engine's late section. It reads its input from a ring
// shared by all combs of one channel (written backwards by the engine) at an offset of its own,
// so no comb keeps a copy of the input. Owned by the engine; allocated in the constructor.
#pragma once

#include <cstdint>

class CComb_32 {
public:
    static constexpr int kMinLength = 10;

    explicit CComb_32(int capacity);
    virtual ~CComb_32();
    CComb_32(const CComb_32&) = delete;
    CComb_32& operator=(const CComb_32&) = delete;

    void setLength(int n);
    // a: damping of the one-pole low-pass in the loop; g: decay per sample.
    void setDecay(float a, double g);
    // The offset is rounded down to whole comb lengths; the write position is the engine's
    // current position in the ring attached by attachRing.
    void setInputOffset(int offset, const float* ringWritePosition);
    void attachRing(float* ringBase, int ringLength);
    void setInputBias(float bias);
    void setShortCompensation(float amount, int threshold);
    void clear();
    // audio thread: adds count output samples into the accumulator.
    void process(float* accumulator, int count);

    int length() const { return m_length; }
    float feedback() const { return m_feedback; }
    float inputGain() const { return m_inputGain; }
    int inputOffset() const { return m_inputOffset; }
    bool isCleared() const { return m_cleared != 0; }

private:
    void updateInputGain();
    int wrappedIndex(long index, int ringLength) const;

    std::uint8_t m_cleared;
    std::uint8_t m_ringChangePending;
    int m_length;
    int m_capacity;
    float m_feedback;
    float* m_buffer;
    int m_position;
    int m_remaining;
    float* m_ringBase;
    int m_activeRead;
    int m_activeRingLength;
    int m_pendingRead;
    int m_pendingRingLength;
    int m_inputOffset;
    float m_inputGain;
    float m_inputBias;
    float m_shortAmount;
    int m_shortThreshold;
    double m_decay;
    float m_state;
    float m_damping;
    float m_oneMinusDamping;
};
