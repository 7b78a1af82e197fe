// SPDX-License-Identifier: GPL-3.0-or-later
// The AAX process procedures through the test host: sub-blocks, transport, MIDI, bus mapping of
// each layout, contexts without a wrapper and wrappers without an instance.
#include "tests/wrappers/aax/aax_fixture.h"
#include "wrappers/aax/aax_process_procedures.h"

#include <algorithm>

namespace {

// Renders blocks with a recording test instance and compares its log: a slice for each sub-block
// with its length and transport, the events, and the buffer pointers of the buses. Changes to the
// shared setup or to the registered creator come before make(), which builds the plug-in from
// them. One test calls a process procedure directly with a list of contexts, and the last one
// checks the sub-block length on its own, without a host.
struct SliceCase {
    float rate;
    int32_t sliceSize; // -2: the instance's one millisecond
    int32_t frames;
    std::vector<int32_t> expected;
};

TEST_F(AAXWrapperTest, RendersABlockInSubBlocksOfTheSliceSize) {
    // One millisecond at 44100 Hz is 44.1 samples, used as 44, so 64 frames split into 44 and 20.
    // At 48000 Hz it is 48, and 100 frames split into 48, 48 and 4. A block no longer than the
    // slice stays whole.
    const SliceCase cases[] = {
        {44100.0f, -2, 64, {44, 20}},
        {44100.0f, -2, 40, {40}},
        {44100.0f, -2, 44, {44}},
        {48000.0f, -2, 100, {48, 48, 4}},
        {48000.0f, -1, 100, {100}},
        // A slice size of 0 would never end the block: the whole block runs at once.
        {48000.0f, 0, 100, {100}},
        {48000.0f, -7, 100, {100}},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, slice " << c.sliceSize << ", " << c.frames);
        WrapperTest::setup().sliceSize = c.sliceSize;
        // Each case needs a new plug-in: the old one goes before the rate changes, and make()
        // builds the next with the case's rate and slice size, so the slices read below belong to
        // this case alone.
        host.destroy();
        host.sampleRate = c.rate;
        make();
        host.render(c.frames);
        std::vector<int32_t> lengths;
        for (const auto& slice : instance->slices)
            lengths.push_back(slice.frames);
        EXPECT_EQ(lengths, c.expected);
    }
}

TEST_F(AAXWrapperTest, MovesTheTransportOnAfterEachSubBlock) {
    host.sampleRate = 48000.0f;
    // At 120 BPM and 48 kHz a quarter note lasts 60 / 120 * 48000 = 24000 samples, so sample 24000
    // is quarter note 1.0.
    host.transport = {true, 120.0, 3, 4, true, 24000};
    make();
    host.render(100);
    ASSERT_EQ(instance->slices.size(), 3u);
    const auto& first = instance->slices[0];
    EXPECT_DOUBLE_EQ(first.samplePosition, 24000.0);
    EXPECT_DOUBLE_EQ(first.quarterNotePosition, 1.0);
    EXPECT_FLOAT_EQ(first.tempo, 120.0f);
    EXPECT_TRUE(first.playing);
    EXPECT_EQ(first.numerator, 3);
    EXPECT_EQ(first.denominator, 4);
    // The block starts exactly on a beat, and the distance counted is then the whole beat to the
    // next one, not 0.
    EXPECT_EQ(first.samplesToBeat, 24000);
    // The second sub-block starts 48 samples later: sample 24048, quarter note 1.002, and 23952
    // samples to the next beat.
    const auto& second = instance->slices[1];
    EXPECT_DOUBLE_EQ(second.samplePosition, 24048.0);
    EXPECT_DOUBLE_EQ(second.quarterNotePosition, 1.0 + 48.0 / 24000.0);
    EXPECT_EQ(second.samplesToBeat, 24000 - 48);
}

TEST_F(AAXWrapperTest, ANegativeSampleLocationStartsAtZeroAndAnUnknownTempoIsTen) {
    host.transport = {true, 120.0, 4, 4, false, -5000};
    make();
    host.render(32);
    EXPECT_DOUBLE_EQ(instance->slices[0].samplePosition, 0.0);
    EXPECT_DOUBLE_EQ(instance->slices[0].quarterNotePosition, 0.0);
    host.transport.known = false;
    // Slices pile up from render to render; without this, index 0 would still be the slice of the
    // first render.
    instance->slices.clear();
    host.render(32);
    EXPECT_FLOAT_EQ(instance->slices[0].tempo, 10.0f);
}

TEST_F(AAXWrapperTest, HandsThePacketsToTheInstanceAndANoteSoundsOnItsChannelsOutput) {
    make();
    // The low four bits of the status byte are the channel, counted from 0: 0x92 and 0x82 start
    // and end note 60 on channel 2, which sounds on bus 2, host channels 4 and 5.
    host.render(256, {CAAXTestHost::midi(10, 0x92, 60, 127), CAAXTestHost::midi(200, 0x82, 60, 0)});
    ASSERT_EQ(instance->events.size(), 2u);
    EXPECT_EQ(instance->events[0].sampleOffset, 10);
    EXPECT_EQ(instance->events[0].type, Nubra::kMidiNoteOn);
    EXPECT_EQ(instance->events[1].type, Nubra::kMidiNoteOff);
    ASSERT_EQ(host.outputs.size(), 32u);
    for (size_t c = 0; c < host.outputs.size(); ++c) {
        SCOPED_TRACE(c);
        const auto& out = host.outputs[c];
        const bool sounding = c == 4 || c == 5; // bus 2: the third stereo output
        // The four samples are the edges of the note: it sounds from sample 10 up to and including
        // 199, and the sample of the note-off is already silent.
        EXPECT_FLOAT_EQ(out[9], 0.0f);
        EXPECT_FLOAT_EQ(out[10], sounding ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(out[199], sounding ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(out[200], 0.0f);
    }
}

TEST_F(AAXWrapperTest, MapsTheStereoChannelsOntoBusesInStemOrder) {
    make();
    host.render(16);
    ASSERT_EQ(instance->firstOutputs.size(), 16u);
    // Addresses are compared, not samples: bus n gets the host's own buffers 2n and 2n + 1, so bus
    // 15 writes straight into channels 30 and 31.
    for (size_t bus = 0; bus < 16; ++bus) {
        EXPECT_EQ(instance->firstOutputs[bus].first, host.outputs[2 * bus].data());
        EXPECT_EQ(instance->firstOutputs[bus].second, host.outputs[2 * bus + 1].data());
    }
    ASSERT_EQ(instance->firstInputs.size(), 1u);
    EXPECT_EQ(instance->firstInputs[0].first, host.inputs[0].data());
    EXPECT_EQ(instance->firstInputs[0].second, host.inputs[1].data());
}

TEST_F(AAXWrapperTest, TheMonoInputPlaysOnBothSidesOfItsBus) {
    make(kAAXStemFormatMono, kAAXStemFormatStereo);
    host.render(16);
    ASSERT_EQ(instance->firstInputs.size(), 1u);
    // Left and right point to the same host buffer; the mono input is not copied.
    EXPECT_EQ(instance->firstInputs[0].first, host.inputs[0].data());
    EXPECT_EQ(instance->firstInputs[0].second, host.inputs[0].data());
}

TEST_F(AAXWrapperTest, AnInstanceWithMoreBusesThanTheComponentGetsOnlyTheDeclaredOnes) {
    // The instance asks for 24 output and 3 input buses, but the component declares 16 stereo
    // outputs and one input, and only these reach the instance.
    WrapperTest::setup().outputBuses = 24;
    WrapperTest::setup().inputBuses = 3;
    make();
    host.render(16);
    EXPECT_EQ(instance->firstOutputs.size(), 16u);
    EXPECT_EQ(instance->firstInputs.size(), 1u);
}

TEST_F(AAXWrapperTest, AContextWithoutWrapperIsSkippedAndTheOthersRun) {
    make();
    host.render(16); // fills the context's fields
    instance->slices.clear();
    AAX_SAlgorithmContext empty;
    AAX_SAlgorithmContext noWrapper = host.context();
    void* nothing[1] = {nullptr};
    // A copy of a filled context in which only the wrapper is absent: field 8 points to an array
    // whose single entry is null, whereas the default-made context has nothing filled in.
    noWrapper.fields[8] = nothing;
    AAX_SAlgorithmContext* contexts[] = {&empty, &noWrapper, &host.context()};
    // The second argument is one past the last context. The usable context comes last, so its
    // single slice shows that the two before it were skipped without ending the loop.
    processStereoToStereo(contexts, contexts + 3);
    EXPECT_EQ(instance->slices.size(), 1u);
}

TEST_F(AAXWrapperTest, WithoutAnInstanceEveryOutputIsSilent) {
    // Registered before make(), so the wrapper exists but has no instance; the fixture's instance
    // pointer must not be used in this test.
    Nubra::registerInstanceCreator(&WrapperTest::createNoInstance);
    make();
    host.render(64, {CAAXTestHost::midi(0, 0x90, 60, 100)});
    ASSERT_EQ(host.outputs.size(), 32u);
    for (const auto& channel : host.outputs)
        EXPECT_EQ(*std::max_element(channel.begin(), channel.end()), 0.0f);
}

// A positive slice gives the smaller of slice and remaining frames, so 44 with 43 left is 43. Zero
// or a negative slice gives all the frames, which keeps a loop over sub-blocks moving forward.
TEST(AAXSubBlocks, TheLengthOfEachSubBlock) {
    struct Case {
        int32_t slice, frames, expected;
    } cases[] = {{44, 64, 44}, {44, 43, 43}, {-1, 64, 64}, {0, 64, 64}, {-3, 64, 64}, {48, 48, 48}};
    for (const Case& c : cases)
        EXPECT_EQ(aaxSubBlockLength(c.slice, c.frames), c.expected) << c.slice << " " << c.frames;
}

} // namespace
