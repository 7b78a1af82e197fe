// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/core/simple_resampler.h"

#include "framework/nubra/audio_buses.h"

#include <cmath>

namespace DSP::Resample {

// Converts a stereo block to a new length. process compares the two counts, then sends each
// channel through resampleDown or resampleUp, and both of these end in the same resampleLinear. No
// samples carry over between calls: each channel of each block starts again at its first input.
void CSimpleResampler::resampleUp(const float* in, int inCount, float* out, int* /*state*/, int outCount) {
    resampleLinear(in, inCount, out, outCount);
}

void CSimpleResampler::resampleDown(const float* in, int inCount, float* out, int* /*state*/, int outCount) {
    resampleLinear(in, inCount, out, outCount);
}

void CSimpleResampler::process(const AudioStereoBus& in, int inCount, const AudioStereoBus& out, int outCount) {
    // Equal counts take the up path, where the step is 1 and the input is copied.
    const bool down = inCount > outCount;
    const float* inputs[2] = {in.left, in.right};
    float* outputs[2] = {out.left, out.right};
    for (int ch = 0; ch < 2; ++ch) {
        if (down) {
            resampleDown(inputs[ch], inCount, outputs[ch], &m_position, outCount);
        } else {
            resampleUp(inputs[ch], inCount, outputs[ch], &m_position, outCount);
        }
    }
}

// The first output is in[0]; outputs past the last input hold its value; an empty input gives 0.
void CSimpleResampler::resampleLinear(const float* in, int inCount, float* out, int outCount) {
    if (outCount <= 0) {
        return;
    }
    // Input samples per output sample: 4 inputs to 8 outputs give 0.5, so output 3 sits at 1.5,
    // halfway between in[1] and in[2].
    const double step = static_cast<double>(inCount) / outCount;
    double position = 0.0;
    for (int i = 0; i < outCount; ++i) {
        const int index = static_cast<int>(std::floor(position));
        const float fraction = static_cast<float>(position - index);
        const float a = index < inCount ? in[index] : 0.0f;
        const float b = index + 1 < inCount ? in[index + 1] : a;
        out[i] = (1.0f - fraction) * a + fraction * b;
        position += step;
    }
}

} // namespace DSP::Resample
