// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImpulseRenderer, CurveMeetsBothEndsAndBendsByItsSign) {
    struct Case {
        float k;
        float atHalf;
    };
    // Opposite signs mirror each other around the straight line: at one half, 3 gives 0.2 and -3
    // gives 1 - 0.2 = 0.8. Both ends stay fixed whatever the bend, so joined envelope segments
    // have no jump.
    const Case cases[] = {{0.0f, 0.5f}, {3.0f, 0.2f}, {-3.0f, 0.8f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CImpulseRenderer::curve(0.0f, c.k), 0.0f) << c.k;
        EXPECT_FLOAT_EQ(CImpulseRenderer::curve(1.0f, c.k), 1.0f) << c.k;
        EXPECT_NEAR(CImpulseRenderer::curve(0.5f, c.k), c.atHalf, 1e-6) << c.k;
    }
}

TEST(ImpulseRenderer, ShapedLengthFollowsThePitchFactor) {
    // The length is the frame count divided by the factor, so an octave up halves it and an octave
    // down doubles it. A factor of 0 gives length 0 instead of a division by zero.
    EXPECT_EQ(CImpulseRenderer::shapedLength(44100, 2.0f), 22050);
    EXPECT_EQ(CImpulseRenderer::shapedLength(44100, 0.5f), 88200);
    EXPECT_EQ(CImpulseRenderer::shapedLength(0, 1.0f), 0);
    EXPECT_EQ(CImpulseRenderer::shapedLength(100, 0.0f), 0);
}

struct Rendered {
    std::vector<float> left, right;
};

// Renders one source into both channels, so left and right have to come out equal. The outputs are
// sized with shapedLength first, since render writes into buffers the caller provides.
Rendered render(const std::vector<float>& source, const ImpulseEnvelope& envelope) {
    const int n = CImpulseRenderer::shapedLength(static_cast<int>(source.size()), envelope.pitchFactor);
    Rendered out{std::vector<float>(static_cast<size_t>(n)), std::vector<float>(static_cast<size_t>(n))};
    const float* channels[2] = {source.data(), source.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    CImpulseRenderer(channels, static_cast<int>(source.size()), envelope).render(outputs, n);
    return out;
}

TEST(ImpulseRenderer, DefaultEnvelopeFadesInOverTheFirstTenthAndOutOverTheRest) {
    const std::vector<float> ones(100, 1.0f);
    const Rendered out = render(ones, ImpulseEnvelope{});
    ASSERT_EQ(out.left.size(), 100u);
    EXPECT_FLOAT_EQ(out.left[0], 0.0f);
    // The attack takes frames 0 to 10, so frame 5 is halfway up. The release takes the other 90,
    // so frame 55, which is 45 frames into it, is halfway down.
    EXPECT_NEAR(out.left[5], 0.5f, 1e-5);
    EXPECT_NEAR(out.left[10], 1.0f, 1e-5);
    EXPECT_NEAR(out.left[55], 0.5f, 1e-5);
    // The last frame has no successor to interpolate with.
    EXPECT_EQ(out.left[99], 0.0f);
    EXPECT_EQ(out.left, out.right);
}

TEST(ImpulseRenderer, NoAttackStartsInTheReleaseAtTheAttackLevel) {
    ImpulseEnvelope envelope;
    // With no attack the start level is never heard: frame 0 already has the attack level, frame 1
    // has the release level after the one-frame release, and the rest holds it.
    envelope.attackTime = 0.0f;
    envelope.attackLevel = 0.8f;
    envelope.releaseTime = 0.0f; // one frame of release
    envelope.releaseLevel = 0.25f;
    const std::vector<float> ones(50, 1.0f);
    const Rendered out = render(ones, envelope);
    EXPECT_FLOAT_EQ(out.left[0], 0.8f);
    EXPECT_FLOAT_EQ(out.left[1], 0.25f);
    EXPECT_FLOAT_EQ(out.left[30], 0.25f);
}

TEST(ImpulseRenderer, PitchReadsTheSourceFasterWithInterpolation) {
    // Every level is 1, so the output shows the interpolated source alone.
    ImpulseEnvelope flat;
    flat.startLevel = 1.0f;
    flat.attackTime = 0.0f;
    flat.releaseLevel = 1.0f;
    flat.pitchFactor = 0.5f;
    const std::vector<float> ramp = {0.0f, 1.0f, 2.0f, 3.0f};
    const Rendered slow = render(ramp, flat);
    ASSERT_EQ(slow.left.size(), 8u);
    // Output frame i reads the source at i * 0.5, so frame 5 lies at 2.5, between 2 and 3. Frames
    // 6 and 7 lie at 3 and 3.5, where no following source frame exists, and give 0.
    const float expected[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 0.0f, 0.0f};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(slow.left[i], expected[i]) << i;
    }
}

} // namespace
