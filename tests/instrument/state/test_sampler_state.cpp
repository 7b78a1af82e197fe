// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/sampler_state.h"

#include "instrument/state/state_keys.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/instrument/state/state_host_fake.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;

// Checks that a whole instrument can be saved to one chunk and restored from it, and what remains
// when the chunk is damaged or too new. Most tests build a harness, put a state object on its
// instrument, fill both with recognisable values and save through this helper, which copies the
// bytes out of the state's buffer. Loading into a second instrument and saving again must give
// identical bytes, which covers every stored value without naming it. Further tests cover the
// edition with one output, the editor's refresh and the built-in saw sample.
std::vector<uint8_t> save(CSamplerState& state) {
    const void* data = nullptr;
    const int32_t size = state.getState(&data);
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// Sets something in each area that the round trip checks: pad parameters, bank name, note offset,
// loop follow mode, one controller assignment, a mute and a solo. The mute and the solo are on
// different pads, so they can be told apart after a load.
void makeDistinct(CJTV_Sampler& sampler, CSamplerState& state) {
    CInstrumentParameters& parameters = sampler.getParameters();
    for (int32_t pad = 0; pad < sampler.getPadCount(); ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            Nubra::ParameterProperty* property = parameters.getPadParameter(pad, row);
            property->setValue(StateTests::Parameters::distinctValue(*property, pad, row));
        }
    }
    sampler.setBankName("Night Kit");
    state.setMidiNoteOffset(5);
    state.setLoopFollowMode(1);
    sampler.getAssignmentList().add(11, "kPad2LFO1Rate", 1);
    state.getMuteSolo().setPadMute(6, true);
    state.getMuteSolo().setPadSolo(1, true);
}

TEST(SamplerState, RoundTripsAnInstrumentIntoAnotherByteForByte) {
    InstrumentHarness first;
    CSamplerState firstState(*first.instrument);
    makeDistinct(*first.instrument, firstState);
    const std::vector<uint8_t> chunk = save(firstState);

    InstrumentHarness second;
    CSamplerState secondState(*second.instrument);
    ASSERT_TRUE(secondState.setState(chunk.data(), static_cast<int32_t>(chunk.size())));
    // Comparing the second save with the first chunk also catches values that the checks below do
    // not look at.
    EXPECT_EQ(save(secondState), chunk);
    CInstrumentParameters& a = first.instrument->getParameters();
    CInstrumentParameters& b = second.instrument->getParameters();
    for (int32_t pad = 0; pad < 16; ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row)
            ASSERT_EQ(b.getPadParameter(pad, row)->getValue(), a.getPadParameter(pad, row)->getValue())
                << pad << "/" << row;
    }
    EXPECT_STREQ(second.instrument->getBankName(), "Night Kit");
    EXPECT_EQ(second.instrument->getMidiNoteOffset(), 5);
    EXPECT_EQ(secondState.getLoopFollowMode(), 1);
    EXPECT_EQ(second.instrument->getAssignmentList().size(), 1);
    EXPECT_TRUE(secondState.getMuteSolo().isPadSoloed(1));
    EXPECT_TRUE(b.isPadMuted(6));
    EXPECT_TRUE(b.isPadMuted(0)) << "soloing pad 2 mutes the others";
}

TEST(SamplerState, SurvivesTruncatedAndCorruptedChunks) {
    // A refused chunk raises a message box; the recorder takes those the damaged chunks below
    // cause.
    StateTests::MessageBoxRecorder boxes;
    InstrumentHarness source;
    CSamplerState sourceState(*source.instrument);
    makeDistinct(*source.instrument, sourceState);
    const std::vector<uint8_t> chunk = save(sourceState);
    InstrumentHarness target;
    CSamplerState targetState(*target.instrument);
    // The step grows with the position: cuts fall at 0, 1, 2, 3, 4, 5, 7, 9, 11, 14 and so on.
    // That tests the start of the chunk densely and the long remainder in strides of about a
    // fifth.
    for (std::size_t cut = 0; cut < chunk.size(); cut += 1 + cut / 5)
        targetState.setState(chunk.data(), static_cast<int32_t>(cut));
    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round) {
        std::vector<uint8_t> damaged = chunk;
        for (int flips = 0; flips < 6; ++flips)
            damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        // The result is not checked, since a changed byte may still leave a loadable chunk; the
        // loader only has to get through it.
        targetState.setState(damaged.data(), static_cast<int32_t>(damaged.size()));
    }
    // One good load must bring back the full state, whatever the damaged ones left behind.
    ASSERT_TRUE(targetState.setState(chunk.data(), static_cast<int32_t>(chunk.size())));
    EXPECT_EQ(save(targetState), chunk);
}

TEST(SamplerState, TheSingleOutputEditionWritesNoMuteSoloRecord) {
    InstrumentHarness single(Nubra::Edition::singleOutput);
    CSamplerState state(*single.instrument);
    const std::vector<uint8_t> chunk = save(state);
    CSettingsGroupStore store;
    store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
    EXPECT_FALSE(store.hasValue(kStateMuteSoloKey));
    // This edition has a single pad, so only group 0 may exist.
    EXPECT_NE(store.findGroup("DRUMPAD_GROUP_0"), nullptr);
    EXPECT_EQ(store.findGroup("DRUMPAD_GROUP_1"), nullptr);
}

// The editor's pad views show what a loaded state put into the pads.
TEST(SamplerState, ALoadedStateHasTheEditorRefreshEveryPadsViews) {
    InstrumentHarness harness;
    CSamplerState state(*harness.instrument);
    const std::vector<uint8_t> chunk = save(state);
    StateTests::FakeEditor editor;
    // Attached after the save, so the recorded refresh can only come from the load.
    state.setStateEditor(&editor);
    ASSERT_TRUE(state.setState(chunk.data(), static_cast<int32_t>(chunk.size())));
    // One call with -1 stands for all pads, instead of sixteen calls.
    EXPECT_EQ(editor.refreshedPads, std::vector<int32_t>{-1});
    // The editor is declared after the state and destroyed before it, so it is detached here to
    // leave no dangling pointer.
    state.setStateEditor(nullptr);
}

TEST(SamplerState, ARejectedChunkPutsEveryPadOnTheBuiltInInitialPreset) {
    StateTests::MessageBoxRecorder boxes;
    InstrumentHarness harness;
    CSamplerState state(*harness.instrument);
    makeDistinct(*harness.instrument, state);
    CSettingsGroupStore newer;
    // The store holds nothing but a version that is too new, so the version alone causes the
    // refusal.
    newer.setString(kStateVersionKey, "1.6.0");
    const void* data = nullptr;
    int32_t size = 0;
    newer.serialize(&data, &size);
    EXPECT_FALSE(state.setState(data, size));
    // One message for the whole load, not one for each pad that is reset.
    EXPECT_EQ(boxes.texts.size(), 1u);
    CInstrumentParameters& parameters = harness.instrument->getParameters();
    for (int32_t pad = 0; pad < 16; ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            const Nubra::ParameterProperty* property = parameters.getPadParameter(pad, row);
            ASSERT_FLOAT_EQ(property->getValue(), property->getDefault()) << pad << "/" << row;
        }
    }
    EXPECT_EQ(harness.instrument->getMidiNoteOffset(), 5) << "nothing else of the chunk is applied";
}

TEST(SamplerState, LoadsTheDefaultSawIntoEitherLayerAndLeavesSiblingMode) {
    InstrumentHarness harness;
    CSamplerState state(*harness.instrument);
    // Layer 0 comes last on purpose: the final check expects sampleLayer to be 0 still after layer
    // 2 is refused.
    for (int32_t layer : {1, 0}) {
        InstrumentTest::RecordingPad& pad = *harness.pads[3];
        // Set again in each pass, so both layers have to switch it off by themselves.
        pad.tambraMode = true;
        state.loadInitSawIntoPad(3, layer);
        EXPECT_FALSE(pad.tambraMode);
        ASSERT_NE(pad.sample, nullptr);
        EXPECT_EQ(pad.sampleLayer, layer);
        EXPECT_EQ(pad.sample->getPath(), "Init Saw");
        EXPECT_EQ(pad.sample->getExpId(), kBuiltInExpansionId);
    }
    state.loadInitSawIntoPad(3, 2);
    EXPECT_EQ(harness.pads[3]->sampleLayer, 0) << "a layer from outside changes nothing";
}

TEST(SamplerState, FindsSlotAmountsAndRoundTripsOverTheVoiceEnginesPads) {
    InstrumentHarness first(Nubra::Edition::multiOutput, 48000.0f, 256, InstrumentHarness::Pads::voiceEngine);
    CSamplerState firstState(*first.instrument);
    // The modulation handler numbers its slot amounts by the pad's index.
    Nubra::ParameterProperty* amount = findParameterById(firstState, 0, "MMX_PAD3_Slot2_Strngth");
    ASSERT_NE(amount, nullptr);
    EXPECT_STREQ(amount->getId(), "MMX_PAD3_Slot2_Strngth");
    EXPECT_EQ(findParameterById(firstState, 0, "MMX_PAD3_Slot99_Strngth"), nullptr);
    EXPECT_EQ(findParameterById(firstState, 40, "#FX#FX0Gain"), nullptr);

    makeDistinct(*first.instrument, firstState);
    firstState.options().setLoopFollowMode(1);
    const std::vector<uint8_t> chunk = save(firstState);
    InstrumentHarness second(Nubra::Edition::multiOutput, 48000.0f, 256, InstrumentHarness::Pads::voiceEngine);
    CSamplerState secondState(*second.instrument);
    ASSERT_TRUE(secondState.setState(chunk.data(), static_cast<int32_t>(chunk.size())));
    EXPECT_EQ(save(secondState), chunk);
    // Runs one block on the loaded state; there is no expected output, it only has to render.
    second.render(256);
}

} // namespace
