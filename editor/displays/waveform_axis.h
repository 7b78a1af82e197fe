// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The time axis the waveform displays share: a sample of length ms, a total length (the sample
// plus any lead-in ahead of it) of which a zoomed span is visible, scrolled over the sample.
// Also the zero-crossing search their markers snap with. Plain values, no state of its own.

#include "gui/drawing/tovik_geometry.h"

#include <cstdint>

class ISample;

namespace Tovik {

struct CWaveformAxis {
    static constexpr float kMinZoom = 0.0001f;
    static constexpr float kZoomFactor = 0.9f;

    double length = 1.0;
    double total = 1.0;
    float zoom = 1.0f;
    float scroll = 0.0f;

    double span() const { return zoom * total; }
    // The scrollable part of the sample and the time at the left edge.
    double range() const { return length - span(); }
    double offset() const { return range() * scroll; }
    // A time as a pixel column of the waveform rectangle (on a half pixel), and back.
    double timeToX(double time, const CRect& wave) const;
    double xToTime(double x, const CRect& wave) const;
    // The scroll value that puts offset at the left edge (0 when nothing scrolls).
    float scrollFor(double offset) const;
    // One zoom step in (d > 0), out (d < 0) or none, keeping the time at the anchor (a fraction
    // of the width) in place: updates zoom and returns the new scroll value.
    float zoomStep(int direction, double anchorFraction);
};

enum class ZeroSearch {
    nearestFirst, // i0, i0 + 1, i0 - 1, i0 + 2, ...
    upward,       // from i0 - reach up to i0 + reach - 1
};

// The frame a marker snaps to for a time: the first frame whose value and the next one's differ
// in sign (mean of the first two channels; 0 outside the sample) within a reach of the visible
// frames clamped to 40..200, else the frame under the time.
int32_t zeroCrossingFrame(const ISample* sample, double timeMs, double visibleFrames, ZeroSearch order);

} // namespace Tovik
