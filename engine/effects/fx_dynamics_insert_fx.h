// SPDX-License-Identifier: GPL-3.0-or-later
// What the compressor and the limiter effects share: an input and an output gain stage around
// a dynamics core that works on the output bus in place, and the release time's display text.
#pragma once

#include "dsp/dynamics/stereo_gain_stage.h"
#include "engine/effects/table_insert_fx.h"

class CDynamicsInsertFX : public CTableInsertFX {
public:
    // audio thread: the input copied to the output, then (unless bypassed) processDynamics
    // and the output stage on it.
    void process(AudioStereoBus& input, AudioStereoBus& output, const FXTransport& transport, int32_t frames) final;
    // A dynamics effect keeps running through silence.
    bool hasTail() override { return true; }

protected:
    explicit CDynamicsInsertFX(const std::vector<ParameterTableEntry>& table) : CTableInsertFX(table) {}
    // audio thread: the input stage and the core on output; input is the untouched signal.
    virtual void processDynamics(AudioStereoBus& input, AudioStereoBus& output, int32_t frames) = 0;
    // "Auto" below autoBelowMs (where the program-dependent release runs), else the time
    // printed with format.
    static void formatReleaseTime(float value, float autoBelowMs, const char* format, char* text, int32_t size);

    CStereoGainStage inputStage;
    CStereoGainStage outputStage;
};
