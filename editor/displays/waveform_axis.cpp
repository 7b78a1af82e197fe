// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displays/waveform_axis.h"

#include "content/samples/sample.h"

#include <algorithm>
#include <cmath>

namespace Tovik {

namespace {

// Converts between time in ms and pixel columns, works out scroll values for scrolling and
// zooming, and finds the frame where a marker may snap to a sign change. Positions follow from
// offset and span, so a change of zoom needs a new scroll value to keep the picture in place. The
// sample is only read, with frames outside it counted as silence.
constexpr int32_t kMinSnapReach = 40;
constexpr int32_t kMaxSnapReach = 200;

float sampleValue(const ISample* sample, int32_t frame) {
    if (frame < 0 || frame >= sample->getFrameCount())
        return 0.0f;
    float** data = sample->getData();
    if (data == nullptr || data[0] == nullptr)
        return 0.0f;
    if (sample->getChannels() >= 2 && data[1] != nullptr)
        return (data[0][frame] + data[1][frame]) * 0.5f;
    return data[0][frame];
}

bool crossesAt(const ISample* sample, int32_t frame) {
    return (sampleValue(sample, frame) >= 0.0f) != (sampleValue(sample, frame + 1) >= 0.0f);
}

} // namespace

double CWaveformAxis::timeToX(double time, const CRect& wave) const {
    return std::floor(((time - offset()) / span()) * wave.getWidth() + wave.left) + 0.5;
}

double CWaveformAxis::xToTime(double x, const CRect& wave) const {
    return offset() + ((x - wave.left) / wave.getWidth()) * span();
}

float CWaveformAxis::scrollFor(double time) const {
    const double r = range();
    return r > 0.0 ? float(std::clamp(time / r, 0.0, 1.0)) : 0.0f;
}

// Shrinking the span moves the left edge by the anchor's share of the lost time. With length and
// total 1000, zoom 1 and anchor 0.5, one step in gives zoom 0.9, offset 50, range 100 and scroll
// 0.5. The result isn't clamped here.
float CWaveformAxis::zoomStep(int direction, double anchorFraction) {
    const float z0 = zoom;
    const double before = offset();
    float z1 = direction > 0 ? z0 * kZoomFactor : direction < 0 ? z0 / kZoomFactor : z0;
    z1 = std::clamp(z1, kMinZoom, 1.0f);
    zoom = z1;
    const double after = before + anchorFraction * (z0 - z1) * total;
    const double r = range();
    return r > 0.0 ? float(after / r) : 0.0f;
}

int32_t zeroCrossingFrame(const ISample* sample, double timeMs, double visibleFrames, ZeroSearch order) {
    const double rate = sample ? sample->getSampleRate() : 44100.0;
    const int32_t i0 = int32_t(timeMs * rate * 0.001);
    if (sample == nullptr)
        return i0;
    const int32_t reach = std::clamp(int32_t(visibleFrames), kMinSnapReach, kMaxSnapReach);
    if (order == ZeroSearch::upward) {
        for (int32_t i = i0 - reach; i < i0 + reach; ++i)
            if (crossesAt(sample, i))
                return i;
        return i0;
    }
    // Odd k looks after i0, even k before it; a reach of 40 covers i0 - 39 to i0 + 39.
    for (int32_t k = 0; k < 2 * reach - 1; ++k) {
        const int32_t step = (k + 1) / 2;
        const int32_t i = k % 2 == 1 ? i0 + step : i0 - step;
        if (crossesAt(sample, i))
            return i;
    }
    return i0;
}

} // namespace Tovik
