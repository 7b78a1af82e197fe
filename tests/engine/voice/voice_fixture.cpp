// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/voice/voice_fixture.h"

#include "engine/voice/sample_voice_preview.h"

VoiceRig::VoiceRig(float rate, bool preview) : sampleRate(rate) {
    pad.setRootNote(0, 60);
    pad.setRootNote(1, 60);
    pad.chordBuffer.allocate(static_cast<uint64_t>(rate * 0.002f), 2);
    voice = preview ? new CSampleVoicePreview(&pad) : new CSampleVoice(&pad);
    voice->setSampleRate(rate);
    voice->setRandomSeed(1);
    neutral();
}

VoiceRig::~VoiceRig() {
    voice->release();
}

void VoiceRig::loadSample(int frames, const std::function<float(int)>& fill, int layer) {
    TestSample* sample = new TestSample(frames, 44100.0f, fill);
    voice->setLayerSample(layer, sample);
    sample->release(); // the voice holds its own reference
}

void VoiceRig::neutral() {
    set(13, 0.0f); // amplitude envelope off
    set(15, 1.0f); // amplitude after the filter
    set(56, 2.0f); // LP 24
    set(51, 1.0f); // cut-off open
    set(52, 0.0f); // no resonance
    set(55, 0.0f); // no filter envelope
    set(29, 0.0f); // filter envelope off
    set(46, 0.0f); // pitch envelope off
    set(64, 1.0f); // whole sample
    set(88, 1.0f);
    set(73, 1.0f, 1.0f);
    set(97, 1.0f, 1.0f);
    set(106, 501.0f); // no retrigger
    set(158, 1.0f);   // keytrack
    set(159, 1.0f);
}

std::vector<float> VoiceRig::render(int frames, int block) {
    std::vector<float> left(frames, 0.0f);
    lastRight.assign(frames, 0.0f);
    for (int pos = 0; pos < frames; pos += block) {
        const int n = std::min(block, frames - pos);
        AudioStereoBus bus;
        bus.attach(left.data() + pos, lastRight.data() + pos, n);
        voice->render(bus, n);
    }
    return left;
}

std::vector<float> VoiceRig::renderRight(int frames, int block) {
    render(frames, block);
    return lastRight;
}
