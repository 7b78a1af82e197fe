// SPDX-License-Identifier: GPL-3.0-or-later
// The linear congruential generator behind the random waveforms: a 32-bit state stepped as
// state * multiplier + 1, each value taken from the state before the step. Every user seeds it
// with fixed constants, so the random shapes repeat from one run (and one instance) to the next.
#pragma once

#include <cstdint>

namespace DSP {

// audio thread
class CLcgRandom {
public:
    CLcgRandom(std::uint32_t seed, std::uint32_t multiplier) : m_state(seed), m_multiplier(multiplier) {}

    void reseed(std::uint32_t seed, std::uint32_t multiplier) {
        m_state = seed;
        m_multiplier = multiplier;
    }

    // A value in [-1, 0.9999375]: the state's upper half folded into 32000 steps.
    double nextDouble() { return static_cast<double>(nextStep()) / kHalfRange; }
    float nextFloat() { return static_cast<float>(nextStep()) / static_cast<float>(kHalfRange); }

    std::uint32_t state() const { return m_state; }

private:
    static constexpr int kRange = 32000;
    static constexpr int kHalfRange = 16000;

    int nextStep() {
        const std::uint32_t s = m_state;
        m_state = s * m_multiplier + 1u;
        return static_cast<int>((s >> 16) % kRange) - kHalfRange;
    }

    std::uint32_t m_state;
    std::uint32_t m_multiplier;
};

} // namespace DSP
