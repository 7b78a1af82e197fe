// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the floating-point control register for the length of a scope and restores the caller's
// value afterwards, so conversions run with a known rounding and exception mode.
#pragma once

#include <cstdint>

// All exceptions masked, rounding to nearest, no flush-to-zero.
inline constexpr uint32_t kFloatModeDefault = 0x1F80;

class FloatModeScope {
public:
    explicit FloatModeScope(uint32_t mode);
    ~FloatModeScope();
    FloatModeScope(const FloatModeScope&) = delete;
    FloatModeScope& operator=(const FloatModeScope&) = delete;

private:
    uint32_t m_saved = 0;
};
