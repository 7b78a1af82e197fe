// SPDX-License-Identifier: GPL-3.0-or-later
// The stage an effect chain runs at its trance-gate position: the pad's trance gate, applied in
// place to the chain's running signal. The chain wraps the pad's CTranceGate in one; another
// stage may be put in its place (a preview chain, a test).
#pragma once

#include "engine/modulation/trance_gate.h"
#include "framework/nubra/audio_buses.h"

#include <cstdint>

class IFXGateStage {
public:
    // audio thread: applies the gate in place to the first frames samples of both channels.
    virtual void processGate(AudioStereoBus& bus, int32_t frames) = 0;

protected:
    ~IFXGateStage() = default;
};

// The pad's trance gate as a chain stage; without a gate it leaves the signal as it is.
class CTranceGateStage final : public IFXGateStage {
public:
    explicit CTranceGateStage(CTranceGate* gate) : gate(gate) {}
    void processGate(AudioStereoBus& bus, int32_t frames) override {
        if (gate != nullptr) {
            gate->process(bus, frames);
        }
    }

private:
    CTranceGate* gate;
};
