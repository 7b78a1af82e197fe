// SPDX-License-Identifier: GPL-3.0-or-later
// A plain delay line of fixed capacity, the reverb engine's pre-delay. Owned by the engine;
// allocated once in the constructor.
#pragma once

class CDelay_32 {
public:
    explicit CDelay_32(int capacity);
    virtual ~CDelay_32();
    CDelay_32(const CDelay_32&) = delete;
    CDelay_32& operator=(const CDelay_32&) = delete;

    // n is limited to 0 .. capacity; the buffer beyond n is cleared; the position stays.
    void setLength(int n);
    void clear();
    // audio thread: delays by max(1, length) samples; in place allowed.
    void process(const float* input, float* output, int count);

    int length() const { return m_length; }
    int capacity() const { return m_capacity; }

private:
    float* m_buffer;
    int m_position;
    int m_length;
    int m_capacity;
};
