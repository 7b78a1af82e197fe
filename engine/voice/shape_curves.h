// SPDX-License-Identifier: GPL-3.0-or-later
// The two segment curves of the envelopes, also used for velocity, glide and modulation depth.
// Both map 0 to 0 and 1 to 1; the curve value bends the way between. Inline, so that a run of
// envelope values can be computed in one loop the compiler vectorises.
#pragma once

#include <cmath>

// audio thread
using ShapeFunction = float (*)(float x, float curve);

// Negative curves rise fast, positive ones slowly; 0 is linear.
inline float shapeRational(float x, float curve) {
    if (curve < 0.0f) {
        const float s = -curve;
        return x * (1.0f + s) / (1.0f + s * x);
    }
    const float y = 1.0f - x;
    return 1.0f - (1.0f + curve) * y / (1.0f + curve * y);
}

// Blends the line with a cubic; |curve| above 1 overshoots between the ends.
inline float shapeCubicBlend(float x, float curve) {
    if (curve >= 0.0f)
        return x + curve * (x * x * x - x);
    const float y = 1.0f - x;
    return x + std::fabs(curve) * ((1.0f - y * y * y) - x);
}
