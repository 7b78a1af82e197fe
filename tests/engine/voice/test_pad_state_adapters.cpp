// SPDX-License-Identifier: GPL-3.0-or-later
// A real pad saved and restored through its state adapters: samples embedded and by reference,
// the trance gate, the arpeggiator and the bus and MIDI keys.
#include "engine/voice/pad_state_adapters.h"

#include "content/samples/sample.h"
#include "content/store/sample_store.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/presets/trance_gate_preset.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/voice/pad_rig.h"
#include "tests/engine/voice/voice_fixture.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Frame i holds i * 50 as two little-endian bytes. The longest file made here has 300 frames, so
// the largest value is 299 * 50 = 14950, which still fits a signed 16-bit sample. The tests
// recognise a file by its frame count.
void writeWav(const std::string& path, int frames) {
    testing_support::Bytes data;
    for (int i = 0; i < frames; ++i)
        testing_support::putLE(data, static_cast<uint16_t>(i * 50), 2);
    testing_support::WavFormat mono;
    mono.channels = 1;
    mono.blockAlign = 2;
    testing_support::writeBytes(path, testing_support::wav(mono, data));
}

// The environment points at the rig's lock and at the store, and the adapter is built last, in the
// constructor's body, once the environment is filled in. Declaring the adapter as the last member
// makes it the first to be destroyed, while the pad, the store and the environment still exist.
struct RealPad {
    explicit RealPad(const std::string& content, bool saveSamples) {
        environment.audioLock = &rig.lock;
        environment.sampleStore = &store;
        environment.contentLocation = content;
        // The flag is captured by value because the constructor's parameter is gone by the time
        // the callback runs.
        environment.saveSamplesInProject = [saveSamples] { return saveSamples; };
        adapter = std::make_unique<CSamplerPadStateAdapter>(*rig.pad, environment);
    }
    // Each call wraps the same adapter in a new CPadState, so whatever a later call sees has come
    // through the pad or the adapter.
    CPadState state() { return CPadState(*adapter); }
    CVoiceHandler& handler() { return rig.handler(); }

    PadRig rig;
    CSampleStore store;
    PadStateEnvironment environment;
    std::unique_ptr<CSamplerPadStateAdapter> adapter;
};

// Passing the state on as flat bytes makes the reader depend on what serialisation keeps, not on
// groups shared with the writer.
void travel(CSettingsGroupStore& from, CSettingsGroupStore& to) {
    const void* data = nullptr;
    int32_t size = 0;
    from.serialize(&data, &size);
    to.deserialize(data, size);
}

} // namespace

TEST(PadStateOfARealPad, RoundTripsSamplesEmbeddedAndByReference) {
    testing_support::TempFolder folder;
    const std::string kick = folder.file("Kick.wav");
    const std::string snare = folder.file("Snare.wav");
    writeWav(kick, 300);
    writeWav(snare, 200);

    // Both forms are read by a target that itself saves by reference, so in the embedded round it
    // is the stored state, not the target's own setting, that decides how a sample comes back.
    for (bool embed : {true, false}) {
        RealPad source(folder.pathWithSlash(), embed);
        source.handler().setSample(0, source.store.loadSample(kick));
        source.handler().setSample(1, source.store.loadSample(snare));
        // Gives back the reference that came with loadSample. The handler goes on using the
        // sample, so it must hold a reference of its own.
        source.handler().getSample(0)->release();
        source.handler().getSample(1)->release();
        source.rig.pad->setBusIndex(4);
        source.rig.pad->setMidiChannel(6);
        // The gate length is set both as a parameter and on the gate itself, so the two agree when
        // the state is written.
        source.rig.set(PadParam::kTGLength, 9.0f);
        source.handler().getTranceGate().setLength(9);
        source.rig.pad->getPatternArp()->setLength(5);
        CSettingsGroupStore written;
        source.state().writeState(written, false);
        const CSettingsGroupStore* handlerGroup = written.findGroup("VOICEHANDLER");
        ASSERT_NE(handlerGroup, nullptr);
        // Layers count from 0 but their groups from 1: layer 0 is written as SAMPLE1 when embedded
        // and as SAMPLE1_INFO when referenced, and just one of the two may be there.
        EXPECT_EQ(handlerGroup->findGroup("SAMPLE1") != nullptr, embed);
        EXPECT_EQ(handlerGroup->findGroup("SAMPLE1_INFO") != nullptr, !embed);

        CSettingsGroupStore read;
        travel(written, read);
        RealPad target(folder.pathWithSlash(), false);
        target.state().readState(read, false);
        ASSERT_NE(target.handler().getSample(0), nullptr) << embed;
        // The different lengths, 300 and 200 frames, also show that the two layers were not
        // swapped.
        EXPECT_EQ(target.handler().getSample(0)->getFrameCount(), 300);
        ASSERT_NE(target.handler().getSample(1), nullptr);
        EXPECT_EQ(target.handler().getSample(1)->getFrameCount(), 200);
        EXPECT_FALSE(target.handler().isLayerMissing(0));
        EXPECT_EQ(target.rig.pad->getBusIndex(), 4);
        EXPECT_EQ(target.rig.pad->getAssignedMidiChannel(), 6);
        EXPECT_EQ(target.rig.pad->getMidiChannel(), 6);
        EXPECT_EQ(target.rig.params[PadParam::kTGLength].getValue(), 9.0f);
        // The arpeggiator length was set on the pattern arpeggiator, not through the parameter,
        // yet it has to arrive in the target's parameter.
        EXPECT_EQ(target.rig.params[PadParam::kArpLength].getValue(), 5.0f);
        EXPECT_FALSE(target.handler().isLoading());
    }
}

TEST(PadStateOfARealPad, AMissingReferenceLeavesTheLayerEmptyAndIsSavedAgain) {
    testing_support::TempFolder folder;
    const std::string kick = folder.file("Kick.wav");
    writeWav(kick, 100);
    RealPad source(folder.pathWithSlash(), false);
    source.handler().setSample(0, source.store.loadSample(kick));
    source.handler().getSample(0)->release();
    CSettingsGroupStore written;
    source.state().writeState(written, true);
    // Removed after the state is written, so the stored path is valid text that leads to no file.
    std::filesystem::remove(kick);

    // This pad would embed its samples, but a layer that could not be loaded has no frames to
    // embed. The second save therefore has to fall back to the reference.
    RealPad target(folder.pathWithSlash(), true);
    target.state().readState(written, true);
    EXPECT_EQ(target.handler().getSample(0), nullptr);

    CSettingsGroupStore again;
    target.state().writeState(again, true);
    const CSettingsGroupStore* info = again.findGroup("VOICEHANDLER")->findGroup("SAMPLE1_INFO");
    ASSERT_NE(info, nullptr);
    const char* stored = written.findGroup("VOICEHANDLER")->findGroup("SAMPLE1_INFO")->getString("FILEPATH");
    ASSERT_NE(stored, nullptr);
    // The path must come through unchanged. If the empty layer were dropped or its path rewritten
    // on saving, a project opened once without its samples would lose track of them.
    EXPECT_STREQ(info->getString("FILEPATH"), stored);
    EXPECT_FALSE(info->hasValue("EXP_ID"));

    // The missing-sample search fills the layer once the file is back.
    writeWav(kick, 120);
    // The new file has 120 frames where the first had 100, so the count below proves that this
    // file was read. Success must also end the layer's missing state.
    EXPECT_TRUE(target.adapter->voiceHandlerState().loadLayerSample(kick.c_str(), 0));
    ASSERT_NE(target.handler().getSample(0), nullptr);
    EXPECT_EQ(target.handler().getSample(0)->getFrameCount(), 120);
    EXPECT_FALSE(target.handler().isLayerMissing(0));
    EXPECT_FALSE(target.handler().isLoading());
}

// The frames come out of the state, so the layer plays, yet it still counts as missing because its
// file is gone. That mark has to outweigh the pad's setting to save by reference: a bare path to a
// deleted file would lose the audio at the next save.
TEST(PadStateOfARealPad, AnEmbeddedSampleWhoseSourceIsGoneStaysEmbedded) {
    testing_support::TempFolder folder;
    const std::string kick = folder.file("Kick.wav");
    writeWav(kick, 64);
    RealPad source(folder.pathWithSlash(), true);
    source.handler().setSample(0, source.store.loadSample(kick));
    source.handler().getSample(0)->release();
    CSettingsGroupStore written;
    source.state().writeState(written, true);
    std::filesystem::remove(kick);

    RealPad target(folder.pathWithSlash(), false);
    target.state().readState(written, true);
    ASSERT_NE(target.handler().getSample(0), nullptr);
    EXPECT_TRUE(target.handler().isLayerMissing(0));
    CSettingsGroupStore again;
    target.state().writeState(again, true);
    EXPECT_NE(again.findGroup("VOICEHANDLER")->findGroup("SAMPLE1"), nullptr);
}

TEST(PadStateOfARealPad, AStateWithoutAGateFallsBackToTheDefaultGateSwitchedOff) {
    testing_support::TempFolder folder;
    RealPad pad(folder.pathWithSlash(), false);
    // The gate starts out switched on, with length 5 and one step cleared, so that values left
    // over from before the read would show up in the checks.
    pad.rig.set(PadParam::kTGEnabled, 1.0f);
    pad.rig.set(PadParam::kTGLength, 5.0f);
    TranceGatePattern pattern;
    pattern.reset();
    pattern.lanes[0][1].on = 0;
    pad.handler().getTranceGate().setPattern(pattern);
    CSettingsGroupStore noGate;
    // The group exists but holds just the voice limit. This tells a missing gate apart from a
    // missing handler state, and the limit of 4 must still be applied.
    noGate.getOrCreateGroup("VOICEHANDLER")->setInt("VOICE_LIMIT", 4);
    pad.state().readState(noGate, true);
    // No default preset file in the content folder: the built-in pattern, the gate off.
    EXPECT_EQ(pad.rig.params[PadParam::kTGEnabled].getValue(), 0.0f);
    EXPECT_EQ(pad.rig.params[PadParam::kTGLength].getValue(), 16.0f);
    EXPECT_EQ(pad.handler().getVoiceLimit(), 4);
    EXPECT_EQ(pad.rig.callback.lastPresetCode, 1);
}

TEST(PadStateOfARealPad, TheOwnerKeepsTheExpansionIdAndHearsThePadsMessages) {
    testing_support::TempFolder folder;
    RealPad pad(folder.pathWithSlash(), false);
    CVoiceHandlerStateAdapter handlerState(*pad.rig.pad, pad.environment);
    // The callback keeps the ids by pad index. The adapter is expected to read and write this
    // entry while an owner is attached.
    pad.rig.callback.expansionIds[static_cast<size_t>(pad.rig.pad->getPadIndex())] = 4711;
    EXPECT_EQ(handlerState.getOwnerExpId(), 4711);
    handlerState.setOwnerExpId(12);
    EXPECT_EQ(pad.rig.callback.getPadExpansionId(pad.rig.pad->getPadIndex()), 12);
    handlerState.notifyOwner("kPresetLoadDone");
    EXPECT_EQ(pad.rig.callback.messages, (std::vector<std::string>{"kPresetLoadDone"}));
    handlerState.setLayerRecord(1, "/gone/Snare One.wav", false);
    handlerState.reportMissingSample(1, "/gone/Snare One.wav", "The file was not found");
    // The slot in the message is the layer index counted from 0, unlike the group names in the
    // state, where layer 0 is SAMPLE1.
    EXPECT_EQ(pad.rig.callback.messages.back(), "@MISSING_SAMPLE PAD:" + std::to_string(pad.rig.pad->getPadIndex()) +
                                                    " SLOT:1 FILEPATH:/gone/Snare One.wav");
    // The reason stays with the layer's mark, for whoever tells the person.
    EXPECT_EQ(pad.handler().getMissingReason(1), "The file was not found");
    // Leaves kPresetLoadDone as the one recorded message, so the count of 1 at the end shows that
    // nothing was sent after the owner was detached.
    pad.rig.callback.messages.pop_back();

    // A load asks the gate to resynchronise at the pad's next block.
    handlerState.requestTranceGateResync();
    EXPECT_TRUE(pad.handler().isTranceGateRestartPending());

    // Without an owner the pad keeps its own id and reports nothing.
    pad.rig.pad->setSamplerCallback(nullptr);
    handlerState.setOwnerExpId(99);
    EXPECT_EQ(handlerState.getOwnerExpId(), 99);
    handlerState.notifyOwner("ignored");
    EXPECT_EQ(pad.rig.callback.messages.size(), 1u);
}

namespace {

// A hosted sibling instrument whose state is a few bytes and whose render is a constant.
class StoredStateTambra : public ITambraInstance {
public:
    // The bytes belong to the test, not to the instance. The handler gets its instance from a
    // factory, and through this pointer the test can still see what was stored. The vector has to
    // outlive the instance.
    explicit StoredStateTambra(std::vector<uint8_t>* state) : state(state) {}
    void setSampleRate(float) override {}
    void setBlockSize(int32_t) override {}
    int32_t getNumParameters() override { return 0; }
    Nubra::ParameterProperty* findParameter(int32_t) override { return nullptr; }
    ISample* freezeToSample() override { return new TestSample(32, 44100.0f, [](int) { return 0.1f; }); }
    void getState(std::vector<uint8_t>& data) override { data = *state; }
    void setState(const void* data, int32_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        state->assign(bytes, bytes + size);
    }
    void reset() override {}
    void midiEvent(const MidiEventRecord&) override {}
    void process(ProcessData&) override {}

    std::vector<uint8_t>* state;
};

} // namespace

TEST(PadStateOfARealPad, TheSiblingModeAndItsInstanceStateSurviveARoundTrip) {
    testing_support::TempFolder folder;
    std::vector<uint8_t> sourceState{1, 2, 3, 4};
    RealPad source(folder.pathWithSlash(), false);
    // The factory refers to the vector by reference, which is why the vector is declared before
    // the pad and so destroyed after it.
    source.handler().setTambraInstanceFactory(
        [&sourceState] { return std::make_unique<StoredStateTambra>(&sourceState); });
    source.handler().getTambraMode().setTambraMode(true);
    ASSERT_TRUE(source.handler().getTambraMode().isOn());
    CSettingsGroupStore written;
    source.state().writeState(written, false);

    CSettingsGroupStore read;
    travel(written, read);
    std::vector<uint8_t> targetState;
    RealPad target(folder.pathWithSlash(), false);
    target.handler().setTambraInstanceFactory(
        [&targetState] { return std::make_unique<StoredStateTambra>(&targetState); });
    // The target has a factory but its mode was not switched on and its vector is empty. Reading
    // the state must therefore turn the mode on and pass the four bytes to the new instance.
    target.state().readState(read, false);
    EXPECT_TRUE(target.handler().getTambraMode().isOn());
    EXPECT_EQ(targetState, sourceState);
}
