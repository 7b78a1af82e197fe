// SPDX-License-Identifier: GPL-3.0-or-later
// Shapes a stored impulse into the one that is convolved: read at the pitch factor's speed with
// linear interpolation and weighted by an attack/release envelope. Used by the impulse processor
// on the interface thread.
#pragma once

#include <cstdint>

// The shaping settings, in this order.
struct ImpulseEnvelope {
    float pitchFactor = 1.0f;
    float startLevel = 0.0f;
    float attackTime = 0.1f;
    float attackLevel = 1.0f;
    float attackCurve = 0.0f;
    float releaseTime = 1.0f;
    float releaseLevel = 0.0f;
    float releaseCurve = 0.0f;
};

class CImpulseRenderer {
public:
    // The shaping curve through (0, 0) and (1, 1): k = 0 straight, k > 0 rises late, k < 0 early.
    static float curve(float x, float k);
    // Frames of the shaped impulse: the source length divided by the pitch factor.
    static int32_t shapedLength(int32_t sourceFrames, float pitchFactor);

    CImpulseRenderer(const float* const source[2], int32_t frames, const ImpulseEnvelope& envelope)
        : source{source[0], source[1]}, frames(frames), envelope(envelope) {}

    // Fills n frames of both outputs.
    void render(float* const output[2], int32_t n) const;

private:
    const float* source[2];
    int32_t frames;
    ImpulseEnvelope envelope;
};
