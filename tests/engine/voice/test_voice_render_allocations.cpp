// SPDX-License-Identifier: GPL-3.0-or-later
// The render path allocates nothing: the shared counting allocation hook counts every global
// allocation made while the counter is open.
#include "engine/voice/sample_voice.h"
#include "tests/engine/voice/voice_fixture.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>

// Loads both layers and switches on chord copies, envelopes, a loop, retriggering and an
// anti-alias mode, so that one run passes through many branches of the render. Setup comes first,
// because building samples, voice and buffers does allocate; the counter opens only when the block
// loop is about to start.
TEST(SampleVoiceRealTime, RenderAllocatesNothing) {
    VoiceRig rig;
    rig.loadSample(
        44100, [](int n) { return 0.5f * std::sin(0.01f * n); }, 0);
    rig.loadSample(
        30000, [](int n) { return 0.3f * std::sin(0.003f * n); }, 1);
    rig.pad.chordModeOn = true;
    rig.pad.chordMainVolume = 0.8f;
    for (int k = 0; k < 4; ++k)
        rig.pad.chordVoices[k] = {true, 3.0f * k, 0.0f, 0.7f, 1.0f + 0.2f * k, 0.5f};
    rig.set(13, 1.0f);
    rig.set(29, 1.0f);
    rig.set(46, 1.0f);
    rig.set(53, 0.5f);
    rig.set(65, 0.3f);
    rig.set(68, 0.5f);
    rig.set(70, 1.0f);
    rig.set(71, 3.0f);
    rig.set(72, 0.2f, 0.2f);
    rig.set(73, 0.8f, 0.8f);
    rig.set(75, 0.3f);
    rig.set(106, 80.0f);
    rig.voice->setAntiAliasMode(2);
    rig.voice->start(64, 0.8f, 5);
    std::vector<float> l(44), r(44);
    AudioStereoBus bus;
    bus.attach(l.data(), r.data(), 44);
    testing_support::CAllocationCounter counter;
    // 500 blocks of 44 frames, about half a second at 44.1 kHz.
    for (int block = 0; block < 500; ++block) {
        // Released partway, so both the held note and its release are counted, as are the
        // parameter and pitch-bend changes made before each render.
        if (block == 200)
            rig.voice->release(10);
        rig.voice->setParameter(51, 0.3f + 0.001f * block, 0.0f);
        rig.voice->setPitchBend(0.001f * block);
        rig.voice->render(bus, 44);
    }
    EXPECT_EQ(counter.count(), 0);
}
