// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/dsp_base_object.h"

#include "framework/nubra/audio_buses.h"

namespace DSP {

// Gives the default forms of a processor, which all end in the two one-sample methods; those do
// nothing here, so without an override the output keeps what it held. The calls are virtual, so an
// overridden block form also serves its in-place form.
void CDspBaseObject::processSample(const float* /*in*/, float* /*out*/) {}

void CDspBaseObject::processSampleStereo(const float* /*inLeft*/, const float* /*inRight*/, float* /*outLeft*/,
                                         float* /*outRight*/) {}

// A count of 0 or less processes nothing.
void CDspBaseObject::processBlock(const float* in, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        processSample(in + i, out + i);
    }
}

void CDspBaseObject::processBlockStereo(const AudioStereoBus& in, const AudioStereoBus& out, int count) {
    for (int i = 0; i < count; ++i) {
        processSampleStereo(in.left + i, in.right + i, out.left + i, out.right + i);
    }
}

void CDspBaseObject::processSampleStereoInPlace(float* left, float* right) {
    // Inputs and outputs are the same addresses here, so an override must read both channels
    // before it writes either.
    processSampleStereo(left, right, left, right);
}

void CDspBaseObject::processSampleInPlace(float* sample) {
    processSample(sample, sample);
}

void CDspBaseObject::processBlockInPlace(float* samples, int count) {
    processBlock(samples, samples, count);
}

void CDspBaseObject::processBlockStereoInPlace(const AudioStereoBus& bus, int count) {
    processBlockStereo(bus, bus, count);
}

} // namespace DSP
