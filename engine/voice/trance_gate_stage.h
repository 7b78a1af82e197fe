// SPDX-License-Identifier: GPL-3.0-or-later
// The pad's trance gate as the stage its effect chain runs at the gate position. Owned by the
// voice handler beside the gate it refers to.
#pragma once

#include "engine/effects/fx_gate_stage.h"
#include "engine/modulation/trance_gate.h"

class CTranceGateStage final : public IFXGateStage {
public:
    explicit CTranceGateStage(CTranceGate* gate) : m_gate(gate) {}
    // audio thread
    void processGate(AudioStereoBus& bus, int32_t frames) override { m_gate->process(bus, frames); }

private:
    CTranceGate* m_gate;
};
