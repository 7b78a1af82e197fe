// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/aiff_sample.h"
#include "content/samples/sample_limits.h"
#include "content/samples/sample_state.h"
#include "content/samples/wav_sample.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// A state's sample is held to the limits of a file's: what a reader refuses in a file, it
// refuses in a state, with the same reason and nothing taken.
TEST(SampleState, IsHeldToTheLimitsOfTheFileReaders) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float value; // in the second channel's last frame
        float rate;
        int32_t channels;
        const char* error; // null: restored
    };
    // 65536 is still accepted while 1e30 is not, so the check concerns plausible size and not the
    // range from -1 to 1. The row with one channel still puts its bad value in the second blob,
    // which has to be checked as well.
    const Case cases[] = {
        {"ordinary", -0.5f, 44100.0f, 2, nullptr},
        {"loud but sound", 65536.0f, 44100.0f, 2, nullptr},
        {"NaN", nan, 44100.0f, 2, SampleLimits::kErrorValues},
        {"infinity", inf, 44100.0f, 2, SampleLimits::kErrorValues},
        {"minus infinity", -inf, 44100.0f, 1, SampleLimits::kErrorValues},
        {"1e30", 1e30f, 44100.0f, 2, SampleLimits::kErrorValues},
        {"rate 0", 0.5f, 0.0f, 2, SampleLimits::kErrorSampleRate},
        {"rate NaN", 0.5f, nan, 2, SampleLimits::kErrorSampleRate},
        {"rate infinity", 0.5f, inf, 2, SampleLimits::kErrorSampleRate},
        {"rate 100", 0.5f, 100.0f, 2, SampleLimits::kErrorSampleRate},
        {"no channels", 0.5f, 44100.0f, 0, SampleLimits::kErrorNoChannels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float left[3] = {0.25f, 0.5f, 0.75f};
        const float right[3] = {-0.25f, -0.5f, c.value};
        SampleStateValues state;
        // The limits apply because there are frames. With none, as in the next test, a rate and
        // channel count of zero are accepted.
        state.frames = 3;
        state.sampleRate = c.rate;
        state.channels = c.channels;
        state.bits = 32;
        // Raw channel data is the bytes of the floats themselves, here three floats or 12 bytes
        // for each channel.
        state.raw[0] = {reinterpret_cast<const uint8_t*>(left), sizeof left};
        state.raw[1] = {reinterpret_cast<const uint8_t*>(right), sizeof right};
        state.path = "kit/kick.wav";
        // Samples are reference counted, so the deleter calls release() instead of delete. This
        // also frees them when an ASSERT leaves the test early.
        std::vector<std::unique_ptr<ISample, void (*)(ISample*)>> samples;
        const auto release = [](ISample* s) { s->release(); };
        // The typed pointers are kept for calling restoreState on each class, while the getters
        // below go through ISample.
        auto* wav = new CWavSample(nullptr);
        auto* aiff = new CAIFFSample(nullptr);
        samples.emplace_back(wav, release);
        samples.emplace_back(aiff, release);
        // The order must match that of the vector, WAV and then AIFF, since one index serves both.
        const bool restored[2] = {wav->restoreState(state), aiff->restoreState(state)};
        for (size_t i = 0; i < samples.size(); ++i) {
            SCOPED_TRACE(i == 0 ? "WAV" : "AIFF");
            ISample& sample = *samples[i];
            EXPECT_EQ(restored[i], c.error == nullptr);
            if (c.error != nullptr) {
                EXPECT_STREQ(sample.getErrorText(), c.error);
                EXPECT_EQ(sample.getData(), nullptr) << "nothing of the state is taken";
                EXPECT_EQ(sample.getFrameCount(), 0);
            } else {
                EXPECT_EQ(sample.getErrorText(), nullptr);
                ASSERT_EQ(sample.getFrameCount(), 3);
                // Channel 1, frame 2 is where the case's value was placed, and it must come back
                // unscaled and unclipped.
                EXPECT_EQ(sample.getData()[1][2], c.value);
            }
        }
    }
}

// A state without frames holds nothing to play: its other fields are taken as they are.
TEST(SampleState, AStateWithoutFramesKeepsItsFields) {
    SampleStateValues state;
    // With frames present, this rate and the channel count below would each be refused.
    state.sampleRate = 0.0f;
    state.channels = 0;
    CWavSample sample(nullptr);
    EXPECT_TRUE(sample.restoreState(state));
    EXPECT_EQ(sample.getData(), nullptr);
}

} // namespace
