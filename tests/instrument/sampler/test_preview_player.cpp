// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/preview_player.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// At 1000 frames per second one output frame lasts one millisecond, so times and frame counts read
// alike: the 100 ms end fade covers 100 frames. A sample made at this rate plays one of its frames
// per output frame, and one made at 2 * kRate plays two.
constexpr float kRate = 1000.0f;

// Fills the sample with a stereo signal of constant level, left positive and right negative.
ISample* fill(CWavSample* sample, int32_t frames, float rate, float level = 1.0f) {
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

// The caller gets the sample with one reference of its own and must release it. Tests that compare
// pointers or use counts after mixing keep that reference to the end; the others release right
// after startPreview and leave the sample to the player.
ISample* makeSample(int32_t frames, float rate, float level = 1.0f) {
    return fill(new CWavSample(nullptr), frames, rate, level);
}

// Set on a thread while it runs mix, so a sample can tell whether mix freed it.
thread_local bool t_inMix = false;

// Atomic because samples may be destroyed on different threads. It must outlive each sample that
// points to it, so the tests declare it before the player.
struct Frees {
    std::atomic<int> total{0};
    std::atomic<int> insideMix{0};
};

// A sample that counts its own end, and whether it came inside mix.
class TrackedSample : public CWavSample {
public:
    explicit TrackedSample(Frees* frees) : CWavSample(nullptr), m_frees(frees) {}
    // The flag is thread-local, so what counts is the thread that drops the last reference: a
    // release elsewhere while the audio thread mixes is not counted as inside mix.
    ~TrackedSample() override {
        if (t_inMix) {
            m_frees->insideMix.fetch_add(1);
        }
        m_frees->total.fetch_add(1);
    }

private:
    Frees* m_frees;
};

// At kRate, `frames` is also how many output frames one pass through the sample lasts.
ISample* makeTracked(Frees* frees, int32_t frames) {
    return fill(new TrackedSample(frees), frames, kRate);
}

// Plain fields suffice because mix calls the listener on the thread that runs the test. The -1
// values differ from anything the tests expect to be reported.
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

// Both channels start at zero, so a frame that mix leaves alone reads as silence.
struct Bus {
    std::vector<float> left;
    std::vector<float> right;
    explicit Bus(int32_t frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}
};

// One block, as the audio thread runs it.
void mixBlock(CPreviewPlayer& player, int32_t frames, IPreviewListener* listener = nullptr) {
    Bus bus(frames);
    // Raised around mix alone, so that a sample freed on this same thread by releaseFinished,
    // startPreview or the player's destructor counts as outside mix.
    t_inMix = true;
    player.mix(bus.left.data(), bus.right.data(), frames, listener);
    t_inMix = false;
}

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
    // A preview that runs out within the block is reported with id 0, not the 7 it was started
    // with. A stopped one is reported with its own id.
    EXPECT_EQ(reports.previewId, 0);
    EXPECT_FALSE(player.isPlaying());
    // 100 ms fade over frames 400..499, silence after.
    EXPECT_NEAR(bus.left[399], 1.0f, 0.01f);
    // Halfway through the fade: (500 - 450) / 100 = 0.5. Frame 498 is two frames from the end, so
    // about 0.02 is left.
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
    // Progress runs over the requested length, 250 of 1000 frames. The place within the looped
    // sample would give 50 / 100 = 0.5 instead.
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
    // With nothing playing before, the first block starts the preview at once, without a
    // cross-fade.
    ASSERT_EQ(player.current().sample, first);

    player.startPreview(second, 0, false, 2, kRate);
    // Stops one block short of the swap. The fade is counted in blocks, not frames: the level is
    // 0.9 after the first block and 0.1 after the ninth, and the first sample stays current
    // throughout.
    for (int block = 0; block < CPreviewPlayer::kCrossFadeBlocks - 1; ++block) {
        player.mix(bus.left.data(), bus.right.data(), 64, nullptr);
        EXPECT_EQ(player.current().sample, first) << block;
        EXPECT_NEAR(player.fadeLevel(), 1.0f - (block + 1) * 0.1f, 1e-4f);
    }
    Reports reports;
    player.mix(bus.left.data(), bus.right.data(), 64, &reports);
    EXPECT_EQ(player.current().sample, second);
    EXPECT_EQ(reports.previewId, 2);
    // The level is back at full for the new preview, ready for the next cross-fade.
    EXPECT_EQ(player.fadeLevel(), 1.0f);
    // The swap inside mix only hands the first sample back. Until this call the player still holds
    // its reference and the use count would not be down to 1.
    player.releaseFinished();
    EXPECT_EQ(first->getUseCount(), 1) << "the player let the first go";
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
    // The stop comes after the second start, yet applies only to what is playing. The block that
    // takes it ends preview 1 and leaves the player idle; the queued one does not cross-fade in.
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
    // The length of 500 must not keep a preview alive that has no frame to play.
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
    // The volume is clamped to 0..1 and then squared: 0.5 gives 0.25, -3 gives 0 and 7 gives 1.
    // The getter returns this target gain, not the volume that was set.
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
    // Two seconds of output give the glide time to settle, and the 10000-frame sample is still far
    // from its end fade. The gain starts near 1, which is why the first frame is above 0.9.
    player.mix(bus.left.data(), bus.right.data(), 2000, nullptr);
    EXPECT_NEAR(bus.left[1999], 0.25f, 0.001f);
    EXPECT_GT(bus.left[0], 0.9f);
    player.setPreviewVolume(1.0f);
    // Takes the gain to its target at once, with no block mixed in between.
    player.snapGain();
    EXPECT_EQ(player.gain(), 1.0f);
}

// The editor sets the volume and a host's reset snaps the gain on their own threads while the
// audio thread mixes (ThreadSanitizer, the tsan preset, reports a torn gain).
TEST(PreviewPlayer, VolumeAndGainSnapsFromOtherThreadsWhileItMixes) {
    constexpr int kRounds = 2000;
    CPreviewPlayer player;
    ISample* sample = makeSample(100000, kRate);
    // Looping over so long a length keeps the preview playing for the whole test, so the gain is
    // in use in each block.
    player.startPreview(sample, 1 << 30, true, 1, kRate);
    sample->release();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        Bus bus(64);
        while (!stop.load()) {
            player.mix(bus.left.data(), bus.right.data(), 64, nullptr);
            blocks.fetch_add(1);
        }
    });
    // Without this wait the rounds below could be over before the audio thread mixes its first
    // block, and nothing would overlap.
    while (blocks.load() == 0)
        std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
        player.setPreviewVolume(round % 2 == 0 ? 0.0f : 1.0f);
        if (round % 10 == 0)
            player.snapGain();
    }
    stop.store(true);
    // From here on a single thread uses the player, so the last volume and snap cannot be
    // overtaken and the result is exact: 0.5 squared is 0.25.
    audio.join();
    player.setPreviewVolume(0.5f);
    player.snapGain();
    Bus bus(16);
    player.mix(bus.left.data(), bus.right.data(), 16, nullptr);
    EXPECT_NEAR(player.gain(), 0.25f, 0.001f) << "the last snap holds";
}

TEST(PreviewPlayer, MixingAllocatesNothing) {
    CPreviewPlayer player;
    ISample* first = makeSample(5000, 2 * kRate);
    ISample* second = makeSample(5000, kRate);
    player.startPreview(first, 0, false, 1, kRate);
    Bus bus(48);
    player.mix(bus.left.data(), bus.right.data(), 48, nullptr);
    // Queued before counting starts, so the 40 counted blocks hold the whole ten-block cross-fade
    // and the swap, which the check on the current sample confirms.
    player.startPreview(second, 0, false, 2, kRate);
    Reports reports;
    long allocations = 0;
    {
        testing_support::CAllocationCounter counter;
        for (int block = 0; block < 40; ++block) {
            player.mix(bus.left.data(), bus.right.data(), 48, &reports);
        }
        // Read before the counter goes out of scope and before the checks, whose own allocations
        // must not be counted.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(player.current().sample, second);
    first->release();
    second->release();
}

// However a preview ends on the audio thread, mix keeps its sample alive and hands it back; the
// last reference goes when a non-audio thread empties the ring.
TEST(PreviewPlayer, AnEndedPreviewsSampleIsHandedBackNotFreedInMix) {
    struct Case {
        const char* ending;
        int32_t frames;
        // A plain function pointer, so the lambdas capture nothing and get the player and the
        // counters as arguments.
        void (*end)(CPreviewPlayer& player, Frees& frees);
    };
    const Case cases[] = {
        {"played to its end", 100, [](CPreviewPlayer& player, Frees&) { mixBlock(player, 200); }},
        {"without frames", 0, [](CPreviewPlayer& player, Frees&) { mixBlock(player, 16); }},
        {"stopped", 1000,
         [](CPreviewPlayer& player, Frees&) {
             // The preview must be playing before the stop is asked for, as a stop acts on the
             // playing one.
             mixBlock(player, 32);
             player.stopPreview();
             mixBlock(player, 32);
         }},
        {"replaced by a queued one", 100000,
         [](CPreviewPlayer& player, Frees& frees) {
             mixBlock(player, 64);
             ISample* next = makeTracked(&frees, 100000);
             player.startPreview(next, 0, false, 2, kRate);
             next->release();
             for (int block = 0; block < CPreviewPlayer::kCrossFadeBlocks; ++block) {
                 mixBlock(player, 64);
             }
             // A failed ASSERT leaves only this lambda; the checks after c.end still run.
             ASSERT_EQ(player.current().previewId, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // Declared before the player and so destroyed after it: a replacement still playing at the
        // end of the round writes its count here when the player lets it go.
        Frees frees;
        CPreviewPlayer player;
        ISample* sample = makeTracked(&frees, c.frames);
        player.startPreview(sample, 0, false, 1, kRate);
        sample->release();
        c.end(player, frees);
        EXPECT_NE(player.current().sample, sample);
        EXPECT_EQ(frees.total, 0) << "mix dropped the last reference";

        player.releaseFinished();
        // In the replacement case both samples share these counters and the second still plays, so
        // 1 means that only the ended one went.
        EXPECT_EQ(frees.total, 1);
        EXPECT_EQ(frees.insideMix, 0);
    }
}

// Each non-audio way the ring is emptied drops an ended preview's sample.
TEST(PreviewPlayer, TheNextStartTheIdleOrThePlayersEndDropsAHandedBackSample) {
    struct Case {
        const char* by;
        // The pointer is passed by reference so that a case can destroy the player itself.
        void (*drop)(std::unique_ptr<CPreviewPlayer>& player, ISample* next);
    };
    const Case cases[] = {
        {"the next start", [](std::unique_ptr<CPreviewPlayer>& player,
                              ISample* next) { player->startPreview(next, 0, false, 2, kRate); }},
        {"the editor's idle", [](std::unique_ptr<CPreviewPlayer>& player, ISample*) { player->releaseFinished(); }},
        {"the player's end", [](std::unique_ptr<CPreviewPlayer>& player, ISample*) { player.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        Frees frees;
        auto player = std::make_unique<CPreviewPlayer>();
        ISample* sample = makeTracked(&frees, 100);
        player->startPreview(sample, 0, false, 1, kRate);
        sample->release();
        mixBlock(*player, 200);
        ASSERT_FALSE(player->isPlaying());
        ASSERT_EQ(frees.total, 0);

        // An untracked sample, so the count of 1 below can only come from the ended preview.
        ISample* next = makeSample(100, kRate);
        c.drop(player, next);
        EXPECT_EQ(frees.total, 1);
        EXPECT_EQ(frees.insideMix, 0);
        // Does nothing where the case has already destroyed the player. After "the next start" it
        // destroys a player whose queued preview was never mixed, and that reference must go as
        // well.
        player.reset();
        EXPECT_EQ(next->getUseCount(), 1) << "the player's end let the queued one go too";
        next->release();
    }
}

// Told on the audio thread; keeps the id of the last preview that stopped playing.
class EndWatch : public IPreviewListener {
public:
    // A preview that runs out is reported with id 0, so the end is credited to the id last seen
    // playing. Zero stands for none here, so watched previews need nonzero ids.
    void updatePreviewPosition(bool playing, float, int32_t previewId) override {
        if (playing) {
            m_playingId = previewId;
        } else if (m_playingId != 0) {
            m_lastEnded.store(m_playingId, std::memory_order_release);
            m_playingId = 0;
        }
    }
    void waitUntilEnded(int32_t previewId) const {
        // Only the latest end is kept and compared for equality. The caller must start nothing
        // further until this returns, or a later end could overwrite the awaited id and the loop
        // would spin forever.
        while (m_lastEnded.load(std::memory_order_acquire) != previewId) {
            std::this_thread::yield();
        }
    }

private:
    int32_t m_playingId = 0; // audio thread only
    std::atomic<int32_t> m_lastEnded{0};
};

// One thread mixes block after block while another starts, replaces and stops previews and waits
// for a short one to end, and a third empties the ring as the editor's idle does. Run in the
// ThreadSanitizer build as well: every sample goes exactly once, and never inside mix.
TEST(PreviewPlayer, PreviewsStartedStoppedAndEndedElsewhereAreFreedOffTheMixingThread) {
    constexpr int kRounds = 100;
    Frees frees;
    auto player = std::make_unique<CPreviewPlayer>();
    EndWatch watch;
    std::atomic<bool> running{true};
    std::thread audio([&] {
        Bus bus(16);
        // Stays set for the whole loop, since this thread does nothing there but mix. The other
        // threads have their own copy, which stays false.
        t_inMix = true;
        while (running.load(std::memory_order_acquire)) {
            player->mix(bus.left.data(), bus.right.data(), 16, &watch);
        }
        t_inMix = false;
    });
    std::thread idle([&] {
        while (running.load(std::memory_order_acquire)) {
            player->releaseFinished();
            std::this_thread::yield();
        }
    });

    auto start = [&](int32_t frames, int32_t previewId) {
        ISample* sample = makeTracked(&frees, frames);
        player->startPreview(sample, 0, false, previewId, kRate);
        // Drops the test's reference at once, so the last one is always the player's and the place
        // where the player lets go decides where the sample is freed.
        sample->release();
    };
    int32_t previewId = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Two long ones, the second queued over the first, then a stop for whichever plays.
        start(100000, ++previewId);
        start(100000, ++previewId);
        player->stopPreview();
        // A short one, played to its end: the stop above is taken before it can start.
        start(64, ++previewId);
        // The watch sees an end only if some block reported the preview as playing. Its 64 frames
        // span several 16-frame blocks; a sample that fitted in one block would never be seen, and
        // this would not return.
        watch.waitUntilEnded(previewId);
    }
    running.store(false, std::memory_order_release);
    audio.join();
    idle.join();
    // Both threads are joined first, so nobody uses the player while it is destroyed. Its end
    // frees whatever it still holds, which makes the total exact: 3 samples in each of 100 rounds,
    // 300, including those replaced before they played.
    player.reset();
    EXPECT_EQ(frees.total, 3 * kRounds);
    EXPECT_EQ(frees.insideMix, 0);
}

} // namespace
