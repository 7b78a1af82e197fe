// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's own pseudo-random source: uniform integers in 0..32767 from a linear congruence,
// for the random start offsets and the panorama spread. One per voice, seeded by its owner.
#pragma once

#include <cstdint>

class CVoiceRandom {
public:
    static constexpr int32_t kMax = 32767;

    explicit CVoiceRandom(uint32_t seed = 1) : m_state(seed) {}
    void seed(uint32_t s) { m_state = s; }

    // audio thread
    int32_t next() {
        m_state = m_state * kMultiplier + kIncrement;
        return static_cast<int32_t>((m_state >> 16) & kMax);
    }

private:
    static constexpr uint32_t kMultiplier = 214013u;
    static constexpr uint32_t kIncrement = 2531011u;
    uint32_t m_state;
};
