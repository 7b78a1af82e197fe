// SPDX-License-Identifier: GPL-3.0-or-later
// One host block through the instance: the host's time info as the block's transport, and the
// instance run in slices of its process slice size with buses and transport moved on after each.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/nubra_os.h"
#include "platform/vst2/aeffect.h"

#include <cstdint>

// audio thread. Positions, tempo, samples to the next beat (at the effect's sample rate) and the
// six transport flags; the time signature stays 0.
void setTransportFromTimeInfo(ProcessData& data, const VstTimeInfo& info, double sampleRate);

// audio thread. Moves the transport on by frames samples: sample and quarter-note positions
// forward, the samples to the next beat down (it may go below 0).
void advanceTransport(ProcessData& data, int32_t frames, double sampleRate);

// audio thread. Runs frames samples in slices of sliceSize (-1: the whole block). A slice size
// below 1 (sample rates under 1 kHz) runs one sample at a time rather than never ending.
// Returns the number of process calls made.
int32_t processInSlices(Nubra::NubraOS& instance, ProcessData& data, int32_t frames, int32_t sliceSize,
                        double sampleRate);
