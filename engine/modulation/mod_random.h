// SPDX-License-Identifier: GPL-3.0-or-later
// The standard linear congruential generator (state x 214013 + 2531011, 15 bits out), kept as
// its own small object so that its sequence is the same on every platform and never shared
// with the C library's hidden state.
#pragma once

#include <atomic>
#include <cstdint>

class CModRandomGenerator {
public:
    static constexpr uint32_t kMultiplier = 214013u;
    static constexpr uint32_t kIncrement = 2531011u;
    static constexpr uint32_t kDefaultSeed = 1u;

    explicit CModRandomGenerator(uint32_t seed = kDefaultSeed) : m_state(seed) {}

    void seed(uint32_t seed) { m_state.store(seed, std::memory_order_relaxed); }

    // audio thread: the next value in 0..32767. Lock-free, so instances of the instrument that
    // run on different host threads may draw from one shared generator.
    int next() {
        uint32_t state = m_state.load(std::memory_order_relaxed);
        uint32_t advanced;
        do {
            advanced = state * kMultiplier + kIncrement;
        } while (!m_state.compare_exchange_weak(state, advanced, std::memory_order_relaxed));
        return static_cast<int>((advanced >> 16) & 0x7FFFu);
    }

private:
    std::atomic<uint32_t> m_state;
};
