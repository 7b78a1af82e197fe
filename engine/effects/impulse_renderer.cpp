// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_renderer.h"

// Reads a stored impulse at the pitch factor's speed and scales both channels by one envelope
// level per output frame. The level follows a phase that runs from 0 to 1 over the attack and from
// 1 to 2 over the release, then holds. Each part is bent by the curve function: x = 0.5 gives 1/3
// at k = 1 and 2/3 at k = -1.
float CImpulseRenderer::curve(float x, float k) {
    if (k < 0.0f) {
        return (1.0f - k) * x / (1.0f - k * x);
    }
    return 1.0f - (1.0f + k) * (1.0f - x) / (k * (1.0f - x) + 1.0f);
}

int32_t CImpulseRenderer::shapedLength(int32_t sourceFrames, float pitchFactor) {
    // The negated comparison also turns away a NaN factor.
    if (sourceFrames <= 0 || !(pitchFactor > 0.0f)) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<double>(sourceFrames) / static_cast<double>(pitchFactor));
}

void CImpulseRenderer::render(float* const output[2], int32_t n) const {
    const ImpulseEnvelope& e = envelope;
    double position = 0.0;
    float phase = 0.0f;
    const float attackFrames = static_cast<float>(frames) * e.attackTime;
    float attackStep = 1.0f;
    if (attackFrames > 0.0f) {
        attackStep = 1.0f / attackFrames;
    } else {
        phase = 1.0f;
    }
    // The release takes its share of what the attack leaves: 1000 frames with times 0.1 and 0.5
    // give 100 and 450. The phase steps once per output frame, so pitch does not stretch these
    // lengths.
    const float releaseFrames = (static_cast<float>(frames) - attackFrames) * e.releaseTime;
    const float releaseStep = releaseFrames > 1.0f ? 1.0f / releaseFrames : 1.0f;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t i = static_cast<int32_t>(position);
        // The last source frame has no right neighbour to interpolate towards, so from there on
        // the output is silent.
        if (i + 1 < frames) {
            float level;
            if (phase < 1.0f) {
                level = e.startLevel + (e.attackLevel - e.startLevel) * curve(phase, e.attackCurve);
                phase += attackStep;
            } else if (phase < 2.0f) {
                level = e.attackLevel + (e.releaseLevel - e.attackLevel) * curve(phase - 1.0f, e.releaseCurve);
                phase += releaseStep;
            } else {
                level = e.releaseLevel;
            }
            const float fraction = static_cast<float>(position - i);
            for (int c = 0; c < 2; ++c) {
                const float a = source[c][i];
                output[c][j] = (a + (source[c][i + 1] - a) * fraction) * level;
            }
        } else {
            output[0][j] = 0.0f;
            output[1][j] = 0.0f;
        }
        position += e.pitchFactor;
    }
}
