// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/voice/stereo_signal_helpers.h"

#include "dsp/core/float4.h"

#include "framework/nubra/audio_buses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void copyStereoSamples(const AudioStereoBus& destination, const AudioStereoBus& source, int count) {
    if (count <= 0) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
    std::memcpy(destination.left, source.left, bytes);
    std::memcpy(destination.right, source.right, bytes);
}

void addSamples(float* destination, const float* source, int count) {
    // Every voice of a pad is added this way: four at a time.
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        DSP::store4(destination + i, DSP::load4(destination + i) + DSP::load4(source + i));
    }
    for (; i < count; ++i) {
        destination[i] += source[i];
    }
}

float peakOf(const float* samples, int count) {
    float peak = 0.0f;
    for (int i = 0; i < count; ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

void mixStereoWithPeaks(const AudioStereoBus& destination, const AudioStereoBus& source, int count, float* peakLeft,
                        float* peakRight) {
    addSamples(destination.left, source.left, count);
    addSamples(destination.right, source.right, count);
    if (peakLeft == nullptr || peakRight == nullptr) {
        return;
    }
    *peakLeft = std::max(*peakLeft, peakOf(source.left, count));
    *peakRight = std::max(*peakRight, peakOf(source.right, count));
}
