// SPDX-License-Identifier: GPL-3.0-or-later
// A voice on its own: a pad data record, a generated test sample and the few parameters a
// voice handler would push, with helpers to render and collect the output.
#pragma once

#include "content/samples/channel_buffers.h"
#include "content/samples/sample.h"
#include "engine/voice/sample_voice.h"

#include <cmath>
#include <functional>
#include <vector>

class TestSample : public ISample {
public:
    TestSample(int frames, float rate, const std::function<float(int)>& fill) : ISample(nullptr) {
        setChannels(1);
        setSampleRate(rate);
        setFrameCount(frames);
        setData(allocateChannelData(frames, true));
        for (int n = 0; n < frames; ++n)
            getData()[0][n] = fill(n);
    }
    ~TestSample() override { freeData(); }
    bool readFromStream(IDataStream*) override { return false; }
};

struct VoiceRig {
    explicit VoiceRig(float rate = 44100.0f, bool preview = false);
    ~VoiceRig();

    // A mono sample of frames at 44.1 kHz, given to layer A (or B).
    void loadSample(int frames, const std::function<float(int)>& fill, int layer = 0);
    // The neutral settings: amplitude envelope off, filter open, no velocity, centred.
    void neutral();
    void set(int id, float value, float setValue = 0.0f) { voice->setParameter(id, value, setValue); }
    // Renders frames in blocks of block samples and returns the left channel.
    std::vector<float> render(int frames, int block = 44);
    std::vector<float> renderRight(int frames, int block = 44);

    PadVoiceData pad;
    CSampleVoice* voice;
    float sampleRate;
    std::vector<float> lastRight;
};
