// SPDX-License-Identifier: GPL-3.0-or-later
// The linear resampler of the convolution and gated-reverb effects: stretches or squeezes a
// block of one length to another by linear interpolation, left channel then right.
#pragma once

#include "dsp/core/dsp_base_object.h"

namespace DSP::Resample {

// audio thread
class CSimpleResampler : public CDspBaseObject {
public:
    void reset() override { m_position = 0; }
    // The position state is handed on and left unchanged by the linear form.
    virtual void resampleUp(const float* in, int inCount, float* out, int* state, int outCount);
    virtual void resampleDown(const float* in, int inCount, float* out, int* state, int outCount);

    void process(const AudioStereoBus& in, int inCount, const AudioStereoBus& out, int outCount);

private:
    static void resampleLinear(const float* in, int inCount, float* out, int outCount);

    int m_position = 0;
};

} // namespace DSP::Resample
