// SPDX-License-Identifier: GPL-3.0-or-later
// Sources that follow a pad's trance gate: its applied gain and ticks for its steps (one per step,
// and ones that fire on every step with a given level or state). The voice handler owns them and
// the gate they read.
#pragma once

#include "engine/modulation/mod_interfaces.h"
#include "engine/modulation/trance_gate.h"

#include <cstdint>

// The gain the gate applied at its last sample: the mean of both channels, or the one that is not
// silent. audio thread
class CModSourceTranceGateOutput final : public IModSource {
public:
    explicit CModSourceTranceGateOutput(const CTranceGate* gate) : gate(gate) {}

    float advance(int numSamples) override;
    float getValue() override { return value; }
    void reset() override { value = 0.0f; }
    const char* getId() override { return "TG_OUTPUT"; }
    const char* getName() override { return "Trancegate Level"; }

private:
    float value = 0.0f;
    const CTranceGate* gate;
};

// The common part of the gate's tick sources: the gate they read, the value of the last block
// and the id and name each makes from its own arguments. audio thread
class CTranceGateTickSource : public IModSource {
public:
    float getValue() override { return value; }
    void reset() override { value = 0.0f; }
    const char* getId() override { return id; }
    const char* getName() override { return name; }

protected:
    explicit CTranceGateTickSource(const CTranceGate* gate) : gate(gate) {}

    float value = 0.0f;
    const CTranceGate* gate;
    char id[128] = {};
    char name[128] = {};
};

// 1 while the gate plays step s (0..31) and the step is on; a linked step stays high over the
// steps it is tied to and one beyond. audio thread
class CModSourceTranceGateTick final : public CTranceGateTickSource {
public:
    CModSourceTranceGateTick(const CTranceGate* gate, int32_t step);
    float advance(int numSamples) override;

private:
    int32_t step;
};

// 1 while the current step, in either lane, is on with exactly this link level.
// audio thread
class CModSourceTranceTickAtLevel final : public CTranceGateTickSource {
public:
    // percent names the source ("TG_ALL_TICKS_AT_LEVEL_%i", "All Ticks with %i Level").
    CModSourceTranceTickAtLevel(const CTranceGate* gate, float level, int32_t percent);
    float advance(int numSamples) override;

private:
    float level;
};

// 1 while the current step, in either lane, is on with a link level above this one.
// audio thread
class CModSourceTranceTickAboveLevel final : public CTranceGateTickSource {
public:
    // percent names the source ("TG_ALL_TICKS_ABOVE_LEVEL_%i", "All above %i Level").
    CModSourceTranceTickAboveLevel(const CTranceGate* gate, float level, int32_t percent);
    float advance(int numSamples) override;

private:
    float level;
};

// 1 while the current step's on flag equals the state in either lane ("All Active" for 1,
// "All Inactive" for 0). audio thread
class CModSourceTranceTickState final : public CTranceGateTickSource {
public:
    CModSourceTranceTickState(const CTranceGate* gate, uint8_t state);
    float advance(int numSamples) override;

private:
    uint8_t state;
};
