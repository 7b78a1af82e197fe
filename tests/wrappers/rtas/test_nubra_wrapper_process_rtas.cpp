// SPDX-License-Identifier: GPL-3.0-or-later
// The RTAS real-time process through the test host: initialisation with its aux stems, slicing,
// bus mapping, silence flushing, metering, latency and control values reaching the instance.
#include "tests/wrappers/rtas/rtas_fixture.h"
#include "wrappers/rtas/cplugincontrol_nubrapp.h"

#include <algorithm>
#include <climits>

namespace {

// Follows a block from the host's buffers to the instance and back. Initialisation hands the
// engine's largest block to the instance and adds the aux stems; a render then gathers MIDI and
// transport, cuts the block into slices and passes the instance pointers into the host's channels,
// after which the meters can be read. The engine and setup values are set before make(), and tests
// with several cases call make() again to get a fresh process and instance for each one.
TEST_F(RtasProcessTest, InitialisesTheInstanceWithTheEnginesLargestBlock) {
    RtasHostEngine::current().maximumQuantum = 2048;
    make();
    EXPECT_EQ(instance->blockSizes, std::vector<int32_t>{2048});
    // A largest block of 0 is replaced by 32, so the instance is not set up for an empty block.
    RtasHostEngine::current().maximumQuantum = 0;
    make();
    EXPECT_EQ(instance->blockSizes, std::vector<int32_t>{32}) << "an engine that does not tell";
}

TEST_F(RtasProcessTest, AddsAnAuxStemForEveryFurtherOutput) {
    make();
    const auto& stems = process->auxOutputStems();
    ASSERT_EQ(stems.size(), 15u);
    for (size_t k = 0; k < stems.size(); ++k) {
        // The main pair is output 1, so the first stem is Out2 and starts at channel 3, counted
        // from 1. The last one, k = 14, is Out16 and starts at channel 31.
        EXPECT_EQ(stems[k].name, "JTV Corvane Out" + std::to_string(k + 2));
        EXPECT_EQ(stems[k].firstChannel, int32_t(2 * k + 3));
        EXPECT_EQ(stems[k].enabled, 1);
        EXPECT_EQ(stems[k].stemFormat, kRtasStemStereo);
    }
    // The edition is read while the process is being made, so it has to be set before make().
    Nubra::setEdition(Nubra::Edition::singleOutput);
    make();
    EXPECT_TRUE(process->auxOutputStems().empty());
}

TEST_F(RtasProcessTest, AFailedMidiSetUpIsReturnedAndLeavesNoNodeNorTransport) {
    RtasHostEngine::current().midiInitResult = -77;
    host = std::make_unique<CRtasTestHost>();
    // Creating the process still succeeds. The failure shows in the result of Initialize(), which
    // passes the MIDI library's code through unchanged.
    ASSERT_TRUE(host->createProcess());
    process = host->process();
    EXPECT_EQ(process->attachedNode(), nullptr);
    EXPECT_EQ(process->Initialize(), -77);
}

TEST_F(RtasProcessTest, RendersLongBlocksInSlicesAndShortOnesInOneCall) {
    // With -2 a block of 64 goes through in one call although it is longer than a 48-frame slice,
    // while 96 is cut in two and 100 leaves a rest of 4. Both -1 and 0 mean the whole block at
    // once.
    struct Case {
        int32_t sliceSize;
        int32_t frames;
        std::vector<int32_t> expected;
    } cases[] = {
        {-2, 64, {64}},
        {-2, 96, {48, 48}},
        {-2, 100, {48, 48, 4}},
        {-1, 100, {100}},
        // A slice size of 0 would never finish the block.
        {0, 100, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        WrapperTest::setup().sliceSize = c.sliceSize;
        make();
        host->render(c.frames);
        EXPECT_EQ(sliceLengths(), c.expected);
    }
    WrapperTest::setup().sliceSize = -2;
    make();
    host->render(1024);
    // 1024 frames are 21 slices of 48, which make 1008, and a last one of 16.
    std::vector<int32_t> expected(21, 48);
    expected.push_back(16);
    EXPECT_EQ(sliceLengths(), expected);
}

TEST_F(RtasProcessTest, MovesTheSamplePositionOnButKeepsTheBlocksMusicalPosition) {
    RtasHostEngine::current().transport = {true, true, true, true, 120.0, 4, 4, true, 30000};
    make();
    host->render(100);
    ASSERT_EQ(instance->slices.size(), 3u);
    // The second slice starts 48 samples after the block's 30000, and its distance to the beat
    // shrinks by the same 48. The quarter-note position stays at the block's 1.25 even in the
    // third slice, so it must not be read as the start of that slice.
    EXPECT_DOUBLE_EQ(instance->slices[1].samplePosition, 30048.0);
    EXPECT_EQ(instance->slices[1].samplesToBeat, 18000 - 48);
    EXPECT_DOUBLE_EQ(instance->slices[2].quarterNotePosition, 1.25);
}

TEST_F(RtasProcessTest, MapsStereoChannelsMainPairFirstThenEachStem) {
    make();
    host->render(16);
    ASSERT_EQ(host->outputs.size(), 32u);
    ASSERT_EQ(instance->firstOutputs.size(), 16u);
    for (size_t bus = 0; bus < 16; ++bus) {
        // The instance gets the host's own buffers and writes into them directly. Bus b uses
        // channels 2b and 2b + 1, so bus 0 is the main pair and bus 15 ends at channel 31.
        EXPECT_EQ(instance->firstOutputs[bus].first, host->outputs[2 * bus].data());
        EXPECT_EQ(instance->firstOutputs[bus].second, host->outputs[2 * bus + 1].data());
    }
    ASSERT_EQ(instance->firstInputs.size(), 1u);
    EXPECT_EQ(instance->firstInputs[0].second, host->inputs[1].data());
}

TEST_F(RtasProcessTest, AMonoOutputPutsEachBusOnOneChannel) {
    make(1, 1);
    EXPECT_EQ(process->auxOutputStems()[0].stemFormat, kRtasStemMono);
    host->render(16);
    ASSERT_EQ(host->outputs.size(), 16u);
    ASSERT_EQ(instance->firstOutputs.size(), 16u);
    for (size_t bus = 0; bus < 16; ++bus) {
        // Left and right point to the same buffer, so what the instance writes to one side lands
        // in the samples of the other. With one channel for each bus, 16 buses need 16 channels.
        EXPECT_EQ(instance->firstOutputs[bus].first, host->outputs[bus].data());
        EXPECT_EQ(instance->firstOutputs[bus].second, host->outputs[bus].data());
    }
    ASSERT_EQ(instance->firstInputs.size(), 1u);
    EXPECT_EQ(instance->firstInputs[0].first, host->inputs[0].data());
    EXPECT_EQ(instance->firstInputs[0].second, host->inputs[0].data());
}

TEST_F(RtasProcessTest, NoInputChannelMeansNoInputBus) {
    make(0, 2);
    host->render(16);
    EXPECT_TRUE(instance->firstInputs.empty());
}

TEST_F(RtasProcessTest, FlushesNearSilentInputsToExactZeros) {
    struct Case {
        // The limit lies between 3e-6 and 1e-5 and applies to the magnitude, so negative values
        // are flushed too.
        float value;
        bool zeroed;
    } cases[] = {{3e-6f, true}, {-3e-6f, true}, {1e-5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        make();
        host->inputs[0].assign(64, c.value);
        // The second channel has a single non-zero sample among exact zeros, and that one must be
        // cleared as well for the input to count as zero.
        host->inputs[1].assign(64, 0.0f);
        host->inputs[1][10] = c.value;
        host->render(64);
        EXPECT_EQ(instance->inputWasZero, c.zeroed);
    }
}

TEST_F(RtasProcessTest, ANoteSoundsOnTheOutputOfItsChannel) {
    make();
    // Status 0x93 is a note-on on the fourth MIDI channel, index 3, which selects bus 3 and thus
    // channels 6 and 7. The packet's offset of 20 must hold to the sample: 19 is still silent.
    host->render(128, {CRtasTestHost::packet(20, 0x93, 60, 127)});
    for (size_t c = 0; c < host->outputs.size(); ++c) {
        const bool sounding = c == 6 || c == 7; // bus 3
        EXPECT_FLOAT_EQ(host->outputs[c][19], 0.0f) << c;
        EXPECT_FLOAT_EQ(host->outputs[c][20], sounding ? 1.0f : 0.0f) << c;
    }
    EXPECT_EQ(instance->events.size(), 1u);
    // No new packets come with this block, so a second event could only be the old one delivered
    // again.
    host->render(128);
    EXPECT_EQ(instance->events.size(), 1u) << "a block's events are handed over once";
}

TEST_F(RtasProcessTest, MetersThePeakThenLetsItDecay) {
    WrapperTest::setup().noteLevel = 0.5f;
    make();
    const auto shortNote = [this] {
        // The note ends at sample 4 of 8, so the block finishes silent and the meter has to hold
        // the peak from its start.
        host->render(8, {CRtasTestHost::packet(0, 0x90, 60, 100), CRtasTestHost::packet(4, 0x80, 60, 0)});
    };
    shortNote();
    int32_t values[2] = {};
    int8_t clips[2] = {};
    // Nothing is rendered between the readings, so it is the reading that lowers the peak, to 0.7
    // of its value: 0.5, 0.35, 0.245. Full scale is 2^31, and the tolerance of 256 covers float
    // rounding.
    for (double expected : {0.5, 0.35, 0.245}) {
        EXPECT_EQ(process->readMeters(values, clips), 2);
        EXPECT_NEAR(double(values[0]), expected * 2147483648.0, 256.0) << expected;
        EXPECT_EQ(clips[0], 0);
        EXPECT_EQ(values[1], values[0]);
    }
    EXPECT_FALSE(process->GetClipIndicator());
}

TEST_F(RtasProcessTest, APeakAboveFullScaleClipsAndFullScaleItselfIsTheLargestValue) {
    // A level of 1.0 would be 2^31, one more than an int32 holds, so it is limited to INT32_MAX
    // without a clip. Above 1.0 the value becomes -1 and the clip flag is set.
    struct Case {
        float level;
        int32_t value;
        int8_t clip;
    } cases[] = {{1.5f, -1, 1}, {1.0f, INT32_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        WrapperTest::setup().noteLevel = c.level;
        make();
        host->render(8, {CRtasTestHost::packet(0, 0x90, 60, 100)});
        int32_t values[2] = {};
        int8_t clips[2] = {};
        process->readMeters(values, clips);
        EXPECT_EQ(values[0], c.value);
        EXPECT_EQ(clips[0], c.clip);
        EXPECT_EQ(process->GetClipIndicator(), c.clip == 1);
    }
}

TEST_F(RtasProcessTest, ReportsTheInstancesLatency) {
    // The 16-bit form saturates: 100000 is reported as 32767, while the long form keeps the full
    // number.
    struct Case {
        int32_t latency;
        int16_t shortForm;
    } cases[] = {{0, 0}, {512, 512}, {100000, INT16_MAX}};
    for (const Case& c : cases) {
        WrapperTest::setup().latency = c.latency;
        make();
        int16_t shortForm = -1;
        int32_t longForm = -1;
        EXPECT_EQ(process->reportLatency(&shortForm), 0);
        EXPECT_EQ(process->reportLatencyLong(&longForm), 0);
        EXPECT_EQ(shortForm, c.shortForm);
        EXPECT_EQ(longForm, c.latency);
    }
}

TEST_F(RtasProcessTest, HostAutomationOfTheOwnBypassSwitchesTheInstance) {
    make();
    const int32_t bypass = process->bypassControlIndex();
    process->SetControlValue(bypass, INT32_MAX);
    EXPECT_TRUE(instance->isBypassed());
    EXPECT_TRUE(process->bypassed());
    process->SetControlValue(bypass, 0);
    EXPECT_FALSE(instance->isBypassed());
    // The control is already off, yet the instance is told again: each of the three writes results
    // in one call, with no check for a change.
    process->SetControlValue(bypass, INT32_MIN);
    EXPECT_EQ(instance->bypassCalls, (std::vector<bool>{true, false, false}));
}

TEST_F(RtasProcessTest, AnInstanceBypassParameterIsSwitchedAsAParameter) {
    // Appended at index 4, this row becomes the master bypass. Its control sets the parameter's
    // value, and the instance's separate bypass call is not used.
    WrapperTest::setup().rows.push_back({"kBypass", 0, 1, 0, 8});
    make();
    process->SetControlValue(process->bypassControlIndex(), INT32_MAX);
    EXPECT_TRUE(instance->parameter(4)->getValueBool());
    EXPECT_TRUE(instance->bypassCalls.empty());
}

} // namespace
