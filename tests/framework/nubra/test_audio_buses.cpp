// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/nubra/audio_buses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Two channels of host memory with a guard zone behind each, so a write past the end shows.
struct HostChannels {
    // No test writes 777 as a sample, so a cell that still holds it has not been written.
    static constexpr float kGuard = 777.0f;
    // The whole of both vectors starts at the guard value, the usable frames too, so a test can
    // also spot a usable frame that was left untouched. With 64 frames and the default guard each
    // vector holds 80 floats.
    explicit HostChannels(int frames, int guard = 16)
        : frames(frames), l(frames + guard, kGuard), r(frames + guard, kGuard) {}
    // Checks from the first cell after the usable frames to the end. Both vectors have the same
    // length, so the size of the left one bounds both.
    bool guardsIntact() const {
        for (size_t i = frames; i < l.size(); ++i) {
            if (l[i] != kGuard || r[i] != kGuard) {
                return false;
            }
        }
        return true;
    }
    int frames;
    std::vector<float> l, r;
};

TEST(AudioStereoBusTest, StartsEmptyAndAttachRefersWithoutOwning) {
    AudioStereoBus bus;
    EXPECT_EQ(bus.left, nullptr);
    EXPECT_EQ(bus.capacityFrames, 0);
    EXPECT_EQ(bus.ownership, AudioStereoBus::kEmpty);
    HostChannels host(64);
    bus.attach(host.l.data(), host.r.data(), 64);
    EXPECT_EQ(bus.ownership, AudioStereoBus::kRefers);
    EXPECT_EQ(bus.capacityFrames, 64);
    // The byte capacity is for one channel: 64 frames of 4 bytes make 256.
    EXPECT_EQ(bus.capacityBytes, 256);
    // A bus that refers to host memory moves both pointers, and it counts in frames, not bytes.
    bus.advance(10);
    EXPECT_EQ(bus.left, host.l.data() + 10);
    EXPECT_EQ(bus.right, host.r.data() + 10);
}

TEST(AudioStereoBusTest, AllocateGivesAlignedZeroedBuffersThatAdvanceLeavesAlone) {
    AudioStereoBus bus;
    bus.allocate(100);
    ASSERT_NE(bus.left, nullptr);
    EXPECT_EQ(bus.ownership, AudioStereoBus::kOwns);
    // Both channels must start on a 64-byte boundary, so each address is checked on its own.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bus.left) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bus.right) % 64, 0u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(bus.left[i], 0.0f);
        ASSERT_EQ(bus.right[i], 0.0f);
    }
    // An owning bus must keep its pointer at the start of its buffer, so the same advance call
    // that moves a referring bus changes nothing here.
    float* before = bus.left;
    bus.advance(10);
    EXPECT_EQ(bus.left, before);
}

TEST(AudioStereoBusTest, CopyFromGrowsAnOwningBus) {
    HostChannels host(512);
    // The left channel rises and the right one falls, so a swap of channels or a shift of frames
    // would show in the values read back.
    for (int i = 0; i < 512; ++i) {
        host.l[i] = static_cast<float>(i);
        host.r[i] = static_cast<float>(-i);
    }
    AudioStereoBus source;
    source.attach(host.l.data(), host.r.data(), 512);
    AudioStereoBus bus;
    bus.allocate(256);
    // 512 frames do not fit the 256 allocated. An owning bus replaces its buffers instead of
    // throwing, and its capacity becomes the requested 512.
    bus.copyFrom(source, 512);
    EXPECT_EQ(bus.capacityFrames, 512);
    EXPECT_EQ(bus.ownership, AudioStereoBus::kOwns);
    // Frames 511 and 300 both lie beyond the old capacity of 256, so they prove that the copy ran
    // into the grown part.
    EXPECT_EQ(bus.left[511], 511.0f);
    EXPECT_EQ(bus.right[300], -300.0f);
}

TEST(AudioStereoBusTest, CopyFromIntoTooSmallReferringBusThrowsTheTextAndCopiesNothing) {
    HostChannels src(512), dst(256);
    // The source holds 1 and the destination 777, so even a partial copy before the throw would
    // change the first destination frame.
    src.l.assign(src.l.size(), 1.0f);
    AudioStereoBus source, bus;
    source.attach(src.l.data(), src.r.data(), 512);
    bus.attach(dst.l.data(), dst.r.data(), 256);
    try {
        bus.copyFrom(source, 512);
        // Reached only if copyFrom returns normally. FAIL leaves the test at once, so the checks
        // after the handler do not run then.
        FAIL() << "expected a throw";
    } catch (const char* text) {
        // The thrown object is a plain character pointer and not a std::exception, so callers need
        // a handler of exactly this kind. The text is compared in full, with its trailing newline.
        EXPECT_STREQ(text, "AudioStereoBus::copyFrom( float**, long): DST < SRC\n");
    }
    EXPECT_EQ(dst.l[0], HostChannels::kGuard);
    EXPECT_TRUE(dst.guardsIntact());
}

TEST(AudioStereoBusTest, CopyToStopsAtTheDestinationsCapacity) {
    HostChannels src(128), dst(32);
    for (int i = 0; i < 128; ++i) {
        src.l[i] = src.r[i] = 0.5f;
    }
    AudioStereoBus source, destination;
    source.attach(src.l.data(), src.r.data(), 128);
    destination.attach(dst.l.data(), dst.r.data(), 32);
    // Here the shortage is not an error: 128 frames are asked for, 32 fit and 32 are copied.
    // copyFrom into a referring bus that is too small throws instead.
    source.copyTo(destination, 128);
    EXPECT_EQ(dst.l[31], 0.5f);
    EXPECT_EQ(dst.r[0], 0.5f);
    EXPECT_TRUE(dst.guardsIntact());
}

TEST(AudioStereoBusTest, ClearZeroClearsTheWholeCapacityAndNeverPastIt) {
    HostChannels host(48);
    AudioStereoBus bus;
    bus.attach(host.l.data(), host.r.data(), 48);
    // A count within the capacity clears just that many frames: frame 9 becomes zero and frame 10
    // keeps its old value.
    bus.clear(10);
    EXPECT_EQ(host.l[9], 0.0f);
    EXPECT_EQ(host.l[10], HostChannels::kGuard);
    // Zero stands for the whole capacity and not for nothing, so all 48 frames of both channels
    // are cleared.
    bus.clear(0);
    EXPECT_EQ(host.l[47], 0.0f);
    EXPECT_EQ(host.r[47], 0.0f);
    EXPECT_TRUE(host.guardsIntact());
    // A count above the capacity is limited to it. Without the limit, 1000 frames would overwrite
    // the 16 guard cells and run past the vectors.
    bus.clear(1000);
    EXPECT_TRUE(host.guardsIntact());
}

TEST(AudioStereoBusTest, SilenceThresholdIsOnTheSquare) {
    struct Case {
        float sample;
        int frames;
        bool silent;
    };
    // The limit for a squared sample lies between the first two rows, above 9e-12 and below
    // 1.6e-11.
    const Case cases[] = {
        {3e-6f, 16, true},   // square 9e-12
        {4e-6f, 16, false},  // square 1.6e-11
        {-4e-6f, 16, false}, // sign does not matter
        {0.0f, 17, false},   // more frames than the bus holds
    };
    for (const auto& c : cases) {
        HostChannels host(16);
        // The guard cells stay at 777, so a scan that read past frame 15 would turn the first
        // row's result to false.
        std::fill(host.l.begin(), host.l.begin() + 16, 0.0f);
        std::fill(host.r.begin(), host.r.begin() + 16, 0.0f);
        // The sample sits in the last frame of the right channel, so a scan that stops early or
        // looks only at the left channel would miss it.
        host.r[15] = c.sample;
        AudioStereoBus bus;
        bus.attach(host.l.data(), host.r.data(), 16);
        EXPECT_EQ(bus.isSilent(c.frames), c.silent) << c.sample << " over " << c.frames;
    }
    AudioStereoBus empty;
    // A bus without buffers is not reported as silent, even when asked about zero frames.
    EXPECT_FALSE(empty.isSilent(0));
}

TEST(ProcessDataTest, DefaultIsEmptyWithZeroTransport) {
    ProcessData data;
    EXPECT_EQ(data.inputCount, 0);
    EXPECT_EQ(data.outputCount, 0);
    EXPECT_EQ(data.samplePosition, 0.0);
    EXPECT_EQ(data.tempo, 0.0f);
    EXPECT_FALSE(data.playing);
    for (const auto& bus : data.outputs) {
        EXPECT_EQ(bus.ownership, AudioStereoBus::kEmpty);
    }
}

TEST(ProcessDataTest, AttachesPointerPairsAndClampsCountsTo24) {
    constexpr int kPairs = 30;
    // Each of the 60 channel pointers gets its own 8 floats. Bus i uses pointers 2i and 2i + 1, so
    // bus 23 uses 46 and 47.
    std::vector<float> memory(kPairs * 2 * 8);
    std::vector<float*> pointers(kPairs * 2);
    for (int i = 0; i < kPairs * 2; ++i) {
        pointers[i] = memory.data() + i * 8;
    }
    // Inputs and outputs share one pointer table, which does no harm because the test compares
    // addresses and never touches the samples.
    ProcessData data(pointers.data(), kPairs, pointers.data(), 2, 8);
    EXPECT_EQ(data.inputCount, 24);
    EXPECT_EQ(data.outputCount, 2);
    EXPECT_EQ(data.frameCount, 8);
    EXPECT_EQ(data.inputs[23].left, pointers[46]);
    EXPECT_EQ(data.inputs[23].right, pointers[47]);
    EXPECT_EQ(data.outputs[1].right, pointers[3]);
    EXPECT_EQ(data.outputs[2].ownership, AudioStereoBus::kEmpty);
    // Advancing must stay within the 24 buses however many were asked for.
    data.advanceInputs(4);
    data.advanceOutputs(2);
    EXPECT_EQ(data.inputs[23].left, pointers[46] + 4);
    EXPECT_EQ(data.outputs[0].left, pointers[0] + 2);
    // Bus 2 was never attached, so advancing the outputs must leave its null pointer alone.
    EXPECT_EQ(data.outputs[2].left, nullptr);

    // A negative count becomes zero, and a null pointer table leaves the output buses unattached
    // although five were asked for.
    ProcessData negative(pointers.data(), -3, nullptr, 5, 8);
    EXPECT_EQ(negative.inputCount, 0);
    EXPECT_EQ(negative.outputs[0].left, nullptr);
}

TEST(ProcessDataTest, SlicedBlockWalksTheHostBuffers) {
    std::vector<float> l(64), r(64);
    float* outs[2] = {l.data(), r.data()};
    ProcessData data(nullptr, 0, outs, 1, 64);
    for (int slice = 0; slice < 4; ++slice) {
        // Writes at the first frame of the current slice. After each advance by 16 the same index
        // 0 means host frame 0, 16, 32 and then 48. The last advance leaves the pointer just past
        // the buffer, where nothing is written.
        data.outputs[0].left[0] = static_cast<float>(slice + 1);
        data.advanceOutputs(16);
    }
    EXPECT_EQ(l[0], 1.0f);
    EXPECT_EQ(l[16], 2.0f);
    EXPECT_EQ(l[48], 4.0f);
}

TEST(SamplesToNextBeatTest, Table) {
    struct Case {
        double tempo, position, rate;
        int32_t expected;
    };
    // At 120 beats a minute and 44100 Hz a beat lasts 44100 * 60 / 120 = 22050 samples. Position
    // 0.5 leaves half of that, while a position exactly on a beat gives a full beat and not zero.
    // Position 1.25 at 48000 Hz leaves 0.75 of 24000, which is 18000. Tempo 5 expects the beat
    // length of tempo 10, 264600, and not 529200. A rate of 1 gives half a sample per beat, which
    // becomes 0, as does a negative rate.
    const Case cases[] = {
        {120, 0, 44100, 22050},   {120, 0.5, 44100, 11025},  {5, 0, 44100, 264600},
        {120, 1.0, 44100, 22050}, {120, 1.25, 48000, 18000}, {120, 0, 0, 0}, // no sample per beat: no division by zero
        {120, 0, 1, 0},           {60, 0, -44100, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(samplesToNextBeat(c.tempo, c.position, c.rate), c.expected)
            << c.tempo << " " << c.position << " " << c.rate;
    }
}

} // namespace
