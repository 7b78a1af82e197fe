// SPDX-License-Identifier: GPL-3.0-or-later
// What the instrument's state reads and writes of one pad: its own state group (bus, MIDI,
// voice handler with samples, effect chain, modulation, trance gate and arpeggiator) and its
// loading mark. The instrument's pad adapter implements it beside IInstrumentPad.
#pragma once

#include <cstdint>

class CSettingsGroupStore;

class IPadStateIO {
public:
    // flag 0: the instrument's chunk; 1: pad data (sound only).
    virtual void writePadState(CSettingsGroupStore& group, int32_t flag) = 0;
    virtual void readPadState(CSettingsGroupStore& group, int32_t flag) = 0;
    // A pad marked loading renders nothing (CSamplerPad::beginStateLoad / endStateLoad).
    virtual void setStateLoading(bool loading) = 0;

protected:
    ~IPadStateIO() = default;
};
