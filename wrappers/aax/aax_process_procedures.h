// SPDX-License-Identifier: GPL-3.0-or-later
// The native process procedures of the AAX components: one algorithm, with the component's input
// and output stem formats fixed. For each instance context it gathers the MIDI packets, reads the
// host transport, maps the host's channels onto stereo buses and runs the instance in sub-blocks
// of its process slice size.
// audio thread: everything here. Nothing allocates: the events go into the wrapper's reserved list.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "platform/aax/aax_types.h"

#include <cstdint>

void processStereoToStereo(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd);
void processMonoToStereo(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd);
void processMonoToMono(AAX_SAlgorithmContext* const instancesBegin[], const void* instancesEnd);

// The transport fields of a block from the host's transport (null: the defaults).
void readAAXTransport(ProcessData& data, const AAX_ITransport* transport, double sampleRate);

// The length of each sub-block of a block: the whole block when the slice size is -1, not
// positive, or longer than the block.
int32_t aaxSubBlockLength(int32_t sliceSize, int32_t frames);
