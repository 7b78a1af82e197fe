// SPDX-License-Identifier: GPL-3.0-or-later
// The two faces an envelope shows to the rest of the program: its value for the modulation
// sources, and its running segment for the editor's envelope display.
#pragma once

#include <cstdint>

// An envelope's output as the modulation sources follow it.
class IEnvelope {
public:
    virtual ~IEnvelope() = default;
    // The level the envelope starts at on a trigger.
    virtual float getStartValue() const = 0;
    // The current level.
    virtual float getValue() const = 0;
    // audio thread: moves on n samples and returns the level; n <= 0 only reads it.
    virtual float advance(int n) = 0;

    // The names the modulation sources use for the same two reads.
    float getStartLevel() const { return getStartValue(); }
    float getLevel() const { return getValue(); }
};

namespace Tovik {

// What the envelope display reads to mark the running segment.
class Tovik_EnvelopeDisplay_StateCallback {
public:
    virtual ~Tovik_EnvelopeDisplay_StateCallback() = default;
    // Progress within the current stage (at most 1) and the stage index.
    virtual void getState(float& phase, int32_t& stage) const = 0;

    void getDisplayState(float& fraction, int32_t& segment) const { getState(fraction, segment); }
};

} // namespace Tovik
