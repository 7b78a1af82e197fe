// SPDX-License-Identifier: GPL-3.0-or-later
// Frozen copy of the voice renderer as it stood before the speed work, kept in namespace
// VoiceReference so the fast voice can be compared with it sample by sample. Not to be edited.
#include "tests/engine/voice/reference_voice/shape_curves.h"

#include <cmath>

namespace VoiceReference {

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

} // namespace VoiceReference
