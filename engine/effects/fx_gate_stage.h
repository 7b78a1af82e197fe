// SPDX-License-Identifier: GPL-3.0-or-later
// The stage an effect chain runs at its trance-gate position: the pad's trance gate, applied in
// place to the chain's running signal. The pass-through stage stands in where a chain has no
// gate of its own (tests, previews).
#pragma once

#include "framework/nubra/audio_buses.h"

#include <cstdint>

class IFXGateStage {
public:
    // audio thread: applies the gate in place to the first frames samples of both channels.
    virtual void processGate(AudioStereoBus& bus, int32_t frames) = 0;

protected:
    ~IFXGateStage() = default;
};

class CPassThroughGateStage final : public IFXGateStage {
public:
    void processGate(AudioStereoBus&, int32_t) override {}
};
