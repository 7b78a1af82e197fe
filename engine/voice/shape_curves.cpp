// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/shape_curves.h"

#include <cmath>

// Bends a 0..1 position by a signed curve, with a rational or a cubic formula: at x 0.5, curve 1
// gives 1/3 or 0.125, curve -1 gives 2/3 or 0.875.
float shapeRational(float x, float curve) {
    if (curve < 0.0f) {
        const float s = -curve;
        return x * (1.0f + s) / (1.0f + s * x);
    }
    const float y = 1.0f - x;
    return 1.0f - (1.0f + curve) * y / (1.0f + curve * y);
}

float shapeCubicBlend(float x, float curve) {
    if (curve >= 0.0f)
        return x + curve * (x * x * x - x);
    const float y = 1.0f - x;
    return x + std::fabs(curve) * ((1.0f - y * y * y) - x);
}
