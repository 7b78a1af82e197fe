// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/preview_player.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kRate = 1000.0f;

// A stereo sample of constant level, left positive and right negative.
ISample* makeSample(int32_t frames, float rate, float level = 1.0f) {
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(frames, false);
    for (int32_t i = 0; i < frames; ++i) {
        data[0][i] = level;
        data[1][i] = -level;
    }
    sample->setData(data);
    sample->setChannels(2);
    sample->setFrameCount(frames);
    sample->setSampleRate(rate);
    return sample;
}

class Reports : public IPreviewListener {
public:
    void updatePreviewPosition(bool isPlaying, float progress, int32_t id) override {
        playing = isPlaying;
        position = progress;
        previewId = id;
        ++calls;
    }
    bool playing = false;
    float position = -1.0f;
    int32_t previewId = -1;
    int calls = 0;
};

struct Bus {
    std::vector<float> left;
    std::vector<float> right;
    explicit Bus(int32_t frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}
};

TEST(PreviewPlayer, StartsAtFullLevelAtOnceAndPlaysTwiceFastWithItsLast100msFaded) {
    CPreviewPlayer player;
    ISample* sample = makeSample(1000, 2 * kRate); // one second at twice the instrument's rate
    player.startPreview(sample, 0, false, 7, kRate);
    sample->release();

    Reports reports;
    Bus bus(600);
    player.mix(bus.left.data(), bus.right.data(), 600, &reports);
    EXPECT_NEAR(bus.left[0], 1.0f, 0.01f) << "no fade-in when nothing played before";
    EXPECT_NEAR(bus.right[0], -1.0f, 0.01f);
    EXPECT_FALSE(reports.playing) << "500 output frames at step 2 and the preview is over";
    EXPECT_EQ(reports.previewId, 0);
    EXPECT_FALSE(player.isPlaying());
    // 100 ms fade over frames 400..499, silence after.
    EXPECT_NEAR(bus.left[399], 1.0f, 0.01f);
    EXPECT_NEAR(bus.left[450], 0.5f, 0.02f);
    EXPECT_LT(bus.left[498], 0.03f);
    EXPECT_EQ(bus.left[500], 0.0f);
    EXPECT_EQ(bus.left[599], 0.0f);
}

TEST(PreviewPlayer, ReportsProgressAndLoopsWhenTheLengthOutlastsTheSample) {
    CPreviewPlayer player;
    ISample* sample = makeSample(100, kRate);
    player.startPreview(sample, 1000, true, 3, kRate);
    sample->release();
    Reports reports;
    Bus bus(250);
    player.mix(bus.left.data(), bus.right.data(), 250, &reports);
    EXPECT_TRUE(reports.playing);
    EXPECT_EQ(reports.previewId, 3);
    EXPECT_NEAR(reports.position, 0.25f, 1e-6f);
    EXPECT_EQ(bus.left[99], 0.0f) << "the sample's last frame has no successor and adds nothing";
    EXPECT_NEAR(bus.left[150], 1.0f, 0.01f) << "it wrapped to the start";
    EXPECT_EQ(player.current().remaining, 750);
}

TEST(PreviewPlayer, AQueuedSampleCrossFadesOverTenBlocks) {
    CPreviewPlayer player;
    ISample* first = makeSample(100000, kRate, 1.0f);
    ISample* second = makeSample(100000, kRate, 0.5f);
    player.startPreview(first, 0, false, 1, kRate);
    Bus bus(64);
    player.mix(bus.left.data(), bus.right.data(), 64, nullptr);
    ASSERT_EQ(player.current().sample, first);

    player.startPreview(second, 0, false, 2, kRate);
    for (int block = 0; block < CPreviewPlayer::kCrossFadeBlocks - 1; ++block) {
        player.mix(bus.left.data(), bus.right.data(), 64, nullptr);
        EXPECT_EQ(player.current().sample, first) << block;
        EXPECT_NEAR(player.fadeLevel(), 1.0f - (block + 1) * 0.1f, 1e-4f);
    }
    Reports reports;
    player.mix(bus.left.data(), bus.right.data(), 64, &reports);
    EXPECT_EQ(player.current().sample, second);
    EXPECT_EQ(reports.previewId, 2);
    EXPECT_EQ(player.fadeLevel(), 1.0f);
    EXPECT_EQ(first->getRefCount(), 1) << "the player let the first go";
    first->release();
    second->release();
}

TEST(PreviewPlayer, AStopRequestEndsThePlayingPreviewAndKeepsTheQueuedOne) {
    CPreviewPlayer player;
    ISample* first = makeSample(1000, kRate);
    ISample* second = makeSample(1000, kRate);
    player.startPreview(first, 0, false, 1, kRate);
    Bus bus(32);
    player.mix(bus.left.data(), bus.right.data(), 32, nullptr);
    player.startPreview(second, 0, false, 2, kRate);
    player.stopPreview();
    Reports reports;
    player.mix(bus.left.data(), bus.right.data(), 32, &reports);
    EXPECT_FALSE(reports.playing);
    EXPECT_EQ(reports.previewId, 1);
    EXPECT_FALSE(player.isPlaying());
    player.mix(bus.left.data(), bus.right.data(), 32, &reports);
    EXPECT_EQ(player.current().sample, second) << "the queued preview starts with the next block";
    first->release();
    second->release();
}

TEST(PreviewPlayer, ASampleWithoutFramesEndsAtOnceWhateverTheLength) {
    CPreviewPlayer player;
    ISample* empty = makeSample(0, kRate);
    player.startPreview(empty, 500, false, 9, kRate);
    empty->release();
    Reports reports;
    Bus bus(16);
    player.mix(bus.left.data(), bus.right.data(), 16, &reports);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(reports.playing);
    for (float v : bus.left) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(PreviewPlayer, VolumeMapsOntoTheTargetGainAndTheGainGlidesThere) {
    CPreviewPlayer player;
    const struct {
        float volume;
        float gain;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 1.0f}, {-3.0f, 0.0f}, {7.0f, 1.0f}};
    for (const auto& c : cases) {
        player.setPreviewVolume(c.volume);
        EXPECT_NEAR(player.getPreviewVolume(), c.gain, 1e-6f) << c.volume;
    }
    player.setPreviewVolume(0.5f);
    ISample* sample = makeSample(10000, kRate);
    player.startPreview(sample, 0, false, 1, kRate);
    sample->release();
    Bus bus(2000);
    player.mix(bus.left.data(), bus.right.data(), 2000, nullptr);
    EXPECT_NEAR(bus.left[1999], 0.25f, 0.001f);
    EXPECT_GT(bus.left[0], 0.9f);
    player.setPreviewVolume(1.0f);
    player.snapGain();
    EXPECT_EQ(player.gain(), 1.0f);
}

TEST(PreviewPlayer, MixingAllocatesNothing) {
    CPreviewPlayer player;
    ISample* first = makeSample(5000, 2 * kRate);
    ISample* second = makeSample(5000, kRate);
    player.startPreview(first, 0, false, 1, kRate);
    Bus bus(48);
    player.mix(bus.left.data(), bus.right.data(), 48, nullptr);
    player.startPreview(second, 0, false, 2, kRate);
    Reports reports;
    long allocations = 0;
    {
        testing_support::CAllocationCounter counter;
        for (int block = 0; block < 40; ++block) {
            player.mix(bus.left.data(), bus.right.data(), 48, &reports);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(player.current().sample, second);
    first->release();
    second->release();
}

} // namespace
