// SPDX-License-Identifier: GPL-3.0-or-later
// The voice filter renders what it rendered when its golden renders were recorded, beyond the
// settings the whole voice comparison reaches: every type through cut-offs from nearly closed to
// open, resonances up to the top, both sample rates and block lengths around the four-sample
// steps, with the cut-off moved every block. Each channel must match golden/voice_filter.txt bit
// for bit. After an intended change to the filter's sound, run this suite with
// CORVANE_UPDATE_GOLDENS=1 to record them again.
#include "dsp/voice/sample_voice_filter.h"
#include "tests/engine/voice/golden_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr int kFrames = 16000;

struct Case {
    float cutoff;
    float resonance;
    float rate;
    int block;
};

// A drum-like input: a decaying low tone, a brighter partial and some noise, different per channel.
std::vector<float> input(int channel) {
    std::mt19937 rng(11 + channel);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> x(kFrames);
    for (int n = 0; n < kFrames; ++n) {
        const float decay = std::exp(-3.0f * n / kFrames);
        x[n] = decay *
               (0.6f * std::sin(0.013f * (1.0f + 0.1f * channel) * n) + 0.2f * std::sin(0.41f * n) + 0.1f * noise(rng));
    }
    return x;
}

void render(CSampleVoiceFilter& f, const Case& c, int type, float drive, std::vector<float>* out) {
    f.setSampleRate(c.rate);
    f.setType(type);
    f.setParameter(CSampleVoiceFilter::kResonance, c.resonance);
    f.setParameter(CSampleVoiceFilter::kDrive, drive);
    int block = 0;
    for (int pos = 0; pos < kFrames; pos += c.block, ++block) {
        // The cut-off wanders by up to a fifth around its setting, as envelope and LFO move it.
        f.setParameter(CSampleVoiceFilter::kCutoff, c.cutoff * (1.0f + 0.2f * std::sin(0.05f * block)));
        f.applyModulation(0);
        const int n = std::min(c.block, kFrames - pos);
        float* channels[2] = {out[0].data() + pos, out[1].data() + pos};
        f.process(channels, n, 0);
    }
}

TEST(VoiceFilterMatch, RendersItsGoldenOutputForEveryTypeAcrossItsRange) {
    std::vector<Case> cases;
    for (float cutoff : {0.02f, 0.08f, 0.25f, 0.4f, 0.7f, 1.0f})
        for (float resonance : {0.0f, 0.6f, 1.0f})
            cases.push_back({cutoff, resonance, 48000.0f, 256});
    for (int block : {1, 5, 16, 17, 19, 48, 177})
        cases.push_back({0.3f, 0.5f, 48000.0f, block});
    cases.push_back({0.05f, 0.9f, 96000.0f, 64});
    cases.push_back({0.5f, 0.9f, 96000.0f, 64});
    cases.push_back({0.5f, 0.4f, 44100.0f, 100});
    // The whole stretch of each channel is one hash, to keep the file small.
    VoiceGolden::CGoldenRenders golden("voice_filter.txt", kFrames,
                                       "t type, d drive, c cut-off, r resonance, the sample rate, b block length");
    for (int type = 0; type < CSampleVoiceFilter::kTypeCount; ++type) {
        for (float drive : {0.0f, 0.5f}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "type " << type << " drive " << drive << " cut-off " << c.cutoff << " resonance "
                             << c.resonance << " rate " << c.rate << " block " << c.block);
                std::vector<float> out[2] = {input(0), input(1)};
                CSampleVoiceFilter f;
                render(f, c, type, drive, out);
                std::ostringstream name;
                name << "t" << type << " d" << drive << " c" << c.cutoff << " r" << c.resonance << " " << c.rate << " b"
                     << c.block;
                golden.expectMatches(name.str(), {&out[0], &out[1]});
            }
        }
    }
}

} // namespace
