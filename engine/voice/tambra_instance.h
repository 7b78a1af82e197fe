// SPDX-License-Identifier: GPL-3.0-or-later
// A pad's own hosted instance of the sibling drum instrument, as the instrument core's bridge
// (CTambraWrapper) provides it. Without the sibling library the bridge holds no instance: the
// calls then do nothing, process copies its (absent) inputs and the lists are empty.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/midi_event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ISample;
namespace Nubra {
class ParameterProperty;
}

class ITambraInstance {
public:
    virtual ~ITambraInstance() = default;

    virtual void setSampleRate(float rate) = 0;
    virtual void setBlockSize(int32_t frames) = 0;
    virtual int32_t getNumParameters() = 0;
    // The hosted parameter of an id, or null.
    virtual Nubra::ParameterProperty* findParameter(int32_t id) = 0;
    // A new "FROZEN TAMBRA" sample of the current sound (the caller holds its reference), or null.
    virtual ISample* freezeToSample() = 0;
    virtual void getState(std::vector<uint8_t>& data) = 0;
    virtual void setState(const void* data, int32_t size) = 0;
    // audio thread (audio lock held)
    virtual void reset() = 0;
    virtual void midiEvent(const MidiEventRecord& event) = 0;
    virtual void process(ProcessData& data) = 0;
};

// Makes a pad's instance over the sibling library (loading it: never under the audio lock).
using TambraInstanceFactory = std::function<std::unique_ptr<ITambraInstance>()>;
