// SPDX-License-Identifier: GPL-3.0-or-later
// What the compressor and limiter cores share: the look-ahead peak detector (the largest
// stereo magnitude of the last length samples, for each sample of a block) and the target of
// their program-dependent release. Everything here runs on the audio thread except setLength,
// which allocates and is called under the chain's lock.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class CPeakWindow {
public:
    // length samples of window (0: no detection, every detector value 0); the contents cleared.
    void setLength(int32_t length);
    int32_t getLength() const { return length; }
    // Clears the window's contents.
    void clear();
    // Forgets the running peak, which is otherwise kept until the window next recounts it.
    void forgetPeak() { runningMax = 0.0f; }
    // detector[i]: the peak of the window before sample i of left / right goes in; all 0 when
    // the block and the window are silent.
    void detect(const float* left, const float* right, int32_t n, float* detector);

private:
    std::vector<float> window;
    int32_t length = 0;
    int32_t write = 0;
    float runningMax = 0.0f;
    int32_t countdown = -1;
};

// The shape of a program-dependent release: the release time a gain reduction calls for.
struct AutoReleaseCurve {
    float rangeDb;   // the reduction (negative) at which the shortest release is reached
    float spanMs;    // the release without reduction, above the shortest
    float minimumMs; // the shortest release
    float bend;      // how early in the range the release shortens
};

// audio thread: the release the gain g (0 < g) calls for: spanMs + minimumMs at no reduction,
// falling toward minimumMs as the reduction reaches rangeDb.
inline float autoReleaseTargetMs(float g, const AutoReleaseCurve& curve) {
    constexpr double kNepersToDecibels = 8.685889638065037;
    const float reduction = std::log(g) * static_cast<float>(kNepersToDecibels);
    const float a = 1.0f - std::clamp(reduction / curve.rangeDb, 0.0f, 1.0f);
    return (1.0f - (curve.bend + 1.0f) * a / (curve.bend * a + 1.0f)) * curve.spanMs + curve.minimumMs;
}
