// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pad's sample without a file: a mono 16-bit sine at 44.1 kHz, named "sine.wav", for the tests
// of the views and pages that show or play a pad's layer. The caller holds the one reference.

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "tests/support/signal/test_signals.h"

#include <cmath>
#include <cstdint>

namespace testing_support {

inline constexpr float kSineSampleRate = 44100.0f;

// sin(2 pi hz (i + phaseFrames) / rate) over frames; a phase of half a frame puts the zero
// crossings between frames, so that a snap to one has a single answer.
inline ISample* makeSineSample(int32_t frames, double hz, double phaseFrames = 0.0) {
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(frames, true);
    for (int32_t i = 0; i < frames; ++i)
        data[0][i] = float(std::sin(test_signals::kTwoPi * hz * (i + phaseFrames) / kSineSampleRate));
    sample->setData(data);
    sample->setFrameCount(frames);
    sample->setChannels(1);
    sample->setSampleRate(kSineSampleRate);
    sample->setBits(16);
    sample->setPath("sine.wav");
    return sample;
}

} // namespace testing_support
