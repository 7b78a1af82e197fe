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

namespace {

// The larger of the two, lane by lane, keeping peak where x is not a number (as std::max does).
inline DSP::Float4 raisePeak(DSP::Float4 peak, DSP::Float4 x) {
    return peak < x ? x : peak;
}

inline DSP::Float4 magnitude(DSP::Float4 x) {
    return x < 0.0f ? -x : x;
}

float largestLane(DSP::Float4 peak) {
    return std::max(std::max(peak[0], peak[1]), std::max(peak[2], peak[3]));
}

// Adds source into destination (when given) and returns the largest magnitude among the source
// samples: one pass, four at a time. The largest of a set does not depend on the order it is
// taken in, so this is the serial maximum.
float addWithPeak(float* destination, const float* source, int count) {
    DSP::Float4 peak4 = DSP::splat4(0.0f);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const DSP::Float4 x = DSP::load4(source + i);
        if (destination != nullptr)
            DSP::store4(destination + i, DSP::load4(destination + i) + x);
        peak4 = raisePeak(peak4, magnitude(x));
    }
    float peak = largestLane(peak4);
    for (; i < count; ++i) {
        if (destination != nullptr)
            destination[i] += source[i];
        peak = std::max(peak, std::fabs(source[i]));
    }
    return peak;
}

} // namespace

float peakOf(const float* samples, int count) {
    return addWithPeak(nullptr, samples, count);
}

void mixStereoWithPeaks(const AudioStereoBus& destination, const AudioStereoBus& source, int count, float* peakLeft,
                        float* peakRight) {
    if (peakLeft == nullptr || peakRight == nullptr) {
        addSamples(destination.left, source.left, count);
        addSamples(destination.right, source.right, count);
        return;
    }
    *peakLeft = std::max(*peakLeft, addWithPeak(destination.left, source.left, count));
    *peakRight = std::max(*peakRight, addWithPeak(destination.right, source.right, count));
}
