// SPDX-License-Identifier: GPL-3.0-or-later
// A Schroeder all-pass of up to 1000 samples, the diffuser of the reverb engine's late section and
// of the early-reflection stages. Its buffer is part of the object.
#pragma once

#include <cstdint>

class CAllpass_32 {
public:
    static constexpr int kMaxLength = 1000;
    static constexpr int kMinLength = 10;

    CAllpass_32();
    virtual ~CAllpass_32() = default;

    // n is read as unsigned and limited to 10 .. 1000 (a negative value gives 1000).
    void setLength(int n);
    // g is limited to -1 .. 1.
    void setCoefficient(float g);
    void clear();
    // audio thread: in place allowed.
    void process(const float* input, float* output, int count);

    int length() const { return m_length; }
    float coefficient() const { return m_coefficient; }
    bool isCleared() const { return m_cleared != 0; }

private:
    std::uint8_t m_cleared;
    int m_length;
    float m_coefficient;
    float m_buffer[kMaxLength];
    int m_position;
    int m_remaining;
};
