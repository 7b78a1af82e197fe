// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler in sibling-instrument mode: notes reach the hosted instance as MIDI
// records and no voice starts, the instance renders the pad's block, and leaving the mode
// plays the voices again.
#include "tests/engine/voice/pad_rig.h"
#include "tests/engine/voice/voice_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs one voice handler through a full cycle of the mode: install the factory, switch on, play a
// note and end it, switch off, load a sample again and play once more. The fake splits what it is
// given from what it makes: MIDI records go to a vector the test reads, while audio is a constant
// that shows up in the pad's output. The steps build on each other, since the record counts add up
// over the whole test and the last one proves that nothing more reached the instance.
class FakeTambraInstance : public ITambraInstance {
public:
    explicit FakeTambraInstance(std::vector<MidiEventRecord>* events) : events(events) {}
    void setSampleRate(float) override {}
    void setBlockSize(int32_t) override {}
    int32_t getNumParameters() override { return 0; }
    Nubra::ParameterProperty* findParameter(int32_t) override { return nullptr; }
    ISample* freezeToSample() override {
        // The 64 frames are what the test looks for in layer A; the sample loaded before has
        // 100000, so the two cannot be confused.
        return new TestSample(64, 44100.0f, [](int) { return 0.2f; });
    }
    void getState(std::vector<uint8_t>& data) override { data.clear(); }
    void setState(const void*, int32_t) override {}
    void reset() override { ++resets; }
    void midiEvent(const MidiEventRecord& event) override { events->push_back(event); }
    void process(ProcessData& data) override {
        for (int n = 0; n < data.frameCount; ++n)
            data.outputs[0].left[n] = data.outputs[0].right[n] = 0.25f;
    }

    // Borrowed from the test, which reads it after each step; the fake only appends.
    std::vector<MidiEventRecord>* events;
    int resets = 0;
};

TEST(VoiceHandlerTambra, TheHostedInstrumentPlaysInPlaceOfTheVoices) {
    PadRig rig;
    rig.neutral();
    rig.loadSample(100000, [](int) { return 0.5f; });
    std::vector<MidiEventRecord> events;
    rig.handler().setTambraInstanceFactory(
        [&events]() -> std::unique_ptr<ITambraInstance> { return std::make_unique<FakeTambraInstance>(&events); });
    rig.handler().getTambraMode().setTambraMode(true);
    ASSERT_TRUE(rig.handler().getTambraMode().isRendering());
    EXPECT_EQ(rig.handler().getTambraModeParameter().getValue(), 1.0f);
    // Switching on put the instance's render into layer A.
    ASSERT_NE(rig.handler().getSample(0), nullptr);
    EXPECT_EQ(rig.handler().getSample(0)->getFrameCount(), 64);

    {
        // Held just for the direct call on the pad; the scope ends before the checks and the
        // render.
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(62, 0.5f, 7);
    }
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0);
    ASSERT_EQ(events.size(), 1u);
    // 144 is 0x90, a MIDI note-on on the first channel; the 128 expected later is 0x80, its
    // note-off.
    EXPECT_EQ(events[0].status, 144);
    EXPECT_EQ(events[0].data1, 62);
    EXPECT_EQ(events[0].data2, 63); // int(127 x 0.5)
    EXPECT_EQ(events[0].sampleOffset, 7);
    rig.render(64);
    // With no voice active, sound can only come from the fake's 0.25. The bound of 0.1 leaves room
    // for level changes on the way but fails on silence.
    EXPECT_GT(std::fabs(rig.left[32]), 0.1f);
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOff(62, 3);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].status, 128);

    rig.handler().getTambraMode().setTambraMode(false);
    EXPECT_EQ(rig.handler().getSample(0), nullptr); // leaving the mode releases the layers
    rig.loadSample(100000, [](int) { return 0.5f; });
    {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(60, 0.8f, 0);
    }
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 1);
    // Still the two records from before: this note started a voice and did not reach the instance.
    EXPECT_EQ(events.size(), 2u);
}

} // namespace
