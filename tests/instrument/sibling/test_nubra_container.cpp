// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sibling/nubra_container.h"

#include "tests/instrument/sibling/sibling_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using InstrumentTest::kStandInLibrary;
using InstrumentTest::StandInProbe;

class TempoHost : public Nubra::NubraCallback {
public:
    // Differs from the 120 expected without a parent, so the value shows which source was used.
    float getTempo() override { return 97.5f; }
    // Answers are never 0 here: if the instance's begin and end reached this host they would
    // return 1 and 2, and editResults would be 3 instead of 0.
    int32_t beginEdit(int32_t) override { return ++edits; }
    int32_t endEdit(int32_t) override { return ++edits; }
    void performEdit(int32_t, float) override { ++edits; }
    int edits = 0;
};

// Two stereo buses each way over plain vectors.
struct Block {
    static constexpr int32_t kFrames = 8;
    std::vector<float> channels[8];
    float* inputs[4];
    float* outputs[4];

    Block() {
        for (int i = 0; i < 8; ++i) {
            // Each input channel has its own value, 0.5, 1.5, 2.5 and 3.5, so a wrong channel
            // shows; outputs start at 9, which marks samples nobody wrote.
            channels[i].assign(kFrames, i < 4 ? 0.5f + i : 9.0f);
        }
        for (int i = 0; i < 4; ++i) {
            // These point into this object's own vectors, so a copied Block would still refer to
            // the buffers of the first one.
            inputs[i] = channels[i].data();
            outputs[i] = channels[4 + i].data();
        }
    }
};

// Keeps what the container prints to stderr out of the test log and returns it. The action must
// not capture stderr itself, since gtest allows one capture at a time.
std::string quietly(const std::function<void()>& action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
}

TEST(NubraContainer, WithoutALibraryPassesBusZeroThroughAndForwardsNothing) {
    for (const char* path : {"", "/nowhere/Tambra_x64.so"}) {
        std::unique_ptr<CNubraContainer> container;
        quietly([&] { container = std::make_unique<CNubraContainer>("JTV Tambra", path, nullptr, 0); });
        EXPECT_EQ(container->getInstance(), nullptr) << path;
        EXPECT_EQ(container->getSamplerInterface(), nullptr) << path;

        Block block;
        // The counts are buses, not channels: 2 buses use all four pointers of each array.
        ProcessData data(block.inputs, 2, block.outputs, 2, Block::kFrames);
        container->process(data);
        for (int32_t i = 0; i < Block::kFrames; ++i) {
            EXPECT_EQ(block.outputs[0][i], 0.5f);
            EXPECT_EQ(block.outputs[1][i], 1.5f);
            EXPECT_EQ(block.outputs[2][i], 9.0f) << "bus 1 stays as it was";
            EXPECT_EQ(block.outputs[3][i], 9.0f);
        }
        const void* state = &block;
        // Both arguments start with recognisable values, because without an instance getState must
        // leave them as they were.
        int32_t size = -5;
        container->getState(&state, &size);
        EXPECT_EQ(state, &block);
        EXPECT_EQ(size, -5);
        // With nothing to forward to, these calls only have to return without touching a missing
        // instance.
        container->setSampleRate(48000.0f);
        container->setBlockSize(64);
        container->midiEvent(MidiEventRecord{});
        container->setState("x", 1);
        container->reset();
        container->setBypass(true);
        EXPECT_EQ(container->getTempo(), 120.0f);
    }
}

TEST(NubraContainer, HostsTheSiblingInstanceAndForwardsToIt) {
    StandInProbe stand;
    ASSERT_TRUE(stand.loaded());
    // Declared outside the inner block so that the host outlives the container that keeps using
    // it.
    TempoHost host;
    {
        std::unique_ptr<CNubraContainer> container;
        quietly(
            [&] { container = std::make_unique<CNubraContainer>("JTV Tambra", kStandInLibrary.c_str(), &host, 42); });
        ASSERT_NE(container->getInstance(), nullptr);
        EXPECT_NE(container->getSamplerInterface(), nullptr);
        EXPECT_EQ(stand.probe.pluginId, 42);
        EXPECT_EQ(stand.probe.tempoSeen, 97.5f) << "the parent's tempo";
        EXPECT_EQ(stand.probe.editResults, 0);
        EXPECT_EQ(host.edits, 0) << "edits inside the hosted instance stay there";

        container->setSampleRate(96000.0f);
        container->setBlockSize(128);
        container->midiEvent(MidiEventRecord{});
        container->setState("abc", 3);
        container->reset();
        container->setBypass(true);
        EXPECT_EQ(stand.probe.sampleRate, 96000.0f);
        EXPECT_EQ(stand.probe.blockSize, 128);
        EXPECT_EQ(stand.probe.midiEvents, 1);
        EXPECT_EQ(stand.probe.stateBytesSet, 3);
        EXPECT_EQ(stand.probe.resets, 1);
        EXPECT_EQ(stand.probe.bypassed, 1);

        const void* state = nullptr;
        int32_t size = 0;
        container->getState(&state, &size);
        // The text "STATE" without its terminating zero, which is why the string below is built
        // from an explicit length.
        EXPECT_EQ(size, 5);
        EXPECT_EQ(std::string(static_cast<const char*>(state), 5), kStandInState);

        Block block;
        ProcessData data(block.inputs, 2, block.outputs, 2, Block::kFrames);
        container->process(data);
        // A pass-through would leave 0.5 here; the instance writes 0.25. The next check takes the
        // last frame of the last channel, so the second bus and the whole block are covered.
        EXPECT_EQ(block.outputs[0][0], kStandInOutput) << "the instance renders, not the pass-through";
        EXPECT_EQ(block.outputs[3][Block::kFrames - 1], kStandInOutput);
    }
    // The constructor raised the count to 1; only deletion of the instance with the container
    // brings it back to 0.
    EXPECT_EQ(stand.probe.instances, 0);
}

TEST(NubraContainer, WithoutAParentTheHostedInstanceSeesTheStandaloneTempo) {
    StandInProbe stand;
    std::unique_ptr<CNubraContainer> container;
    quietly([&] { container = std::make_unique<CNubraContainer>("", kStandInLibrary.c_str(), nullptr, 0); });
    ASSERT_NE(container->getInstance(), nullptr);
    EXPECT_EQ(stand.probe.tempoSeen, 120.0f);
    EXPECT_EQ(container->getWrapperKind(), 0);
    EXPECT_EQ(container->getHostVendorVersion(), -1);
    // The text must survive both calls: when they return false the buffer is not written.
    char text[8] = "keep";
    EXPECT_FALSE(container->getHostVendorString(text));
    EXPECT_FALSE(container->getHostProductString(text));
    EXPECT_STREQ(text, "keep");
}

TEST(NubraContainer, ClosesTheSamplerInterfaceBeforeDeletingTheInstanceAndUnloadsLast) {
    // Points into the StandInProbe below, so it may be read only inside that block.
    TambraStandInProbe* probe = nullptr;
    {
        StandInProbe stand;
        probe = &stand.probe;
        {
            // This block ends while the probe is still attached, so the teardown is recorded
            // before the events are checked.
            std::unique_ptr<CNubraContainer> container;
            quietly([&] { container = std::make_unique<CNubraContainer>("", kStandInLibrary.c_str(), nullptr, 0); });
            ASSERT_NE(container->getSamplerInterface(), nullptr);
        }
        // Exactly two events: no editor was opened, so the trace holds just the close and the
        // deletion.
        ASSERT_EQ(probe->eventCount, 2);
        EXPECT_EQ(probe->events[0], TambraStandInProbe::kEventClose);
        EXPECT_EQ(probe->events[1], TambraStandInProbe::kEventInstanceDeleted);
        EXPECT_TRUE(InstrumentTest::standInIsLoaded()) << "the probe's own handle still holds it";
    }
    // With the probe's handle closed too, one left open by the container would keep the library
    // loaded. Handles count for the whole process, so one leaked by an earlier test would fail
    // here as well.
    EXPECT_FALSE(InstrumentTest::standInIsLoaded()) << "the container released its handle";
}

} // namespace
