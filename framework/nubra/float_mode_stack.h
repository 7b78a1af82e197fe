// SPDX-License-Identifier: GPL-3.0-or-later
// Saves and restores the processor's floating-point control register around code that needs a
// fixed mode (block processing pushes kBlockProcessingMode). A local object of the code it
// guards: one push and one pop per use, at most kDepth outstanding.
#pragma once

#include <cstdint>

class CFloatModeStack {
public:
    static constexpr int kDepth = 8;
    // Exception masks, rounding mode and flush-to-zero; status flags and denormals-are-zero drop.
    static constexpr uint32_t kKeptBits = 0xFF80;
    // All exceptions masked, round to nearest, no flush-to-zero.
    static constexpr uint32_t kBlockProcessingMode = 0x1F80;

    // audio thread. Saves the register (masked with kKeptBits) and loads value when it differs.
    // A push beyond kDepth leaves the register alone, and so does the pop that matches it.
    void push(uint32_t value);
    // audio thread. Loads the value saved by the matching push; a pop without a push does nothing.
    void pop();

    int count() const { return m_count; }
    uint32_t saved(int index) const { return index >= 0 && index < kDepth ? m_saved[index] : 0; }

    // The register itself (0 on processors without one).
    static uint32_t readControlRegister();
    static void writeControlRegister(uint32_t value);

private:
    uint32_t m_saved[kDepth] = {};
    int32_t m_count = 0;
};
