// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/voice_handler_state.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "content/store/sample_store.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/parameters/tempo_sync_names.h"
#include "engine/presets/trance_gate_preset.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/voice/fake_voice_handler_state_access.h"
#include "tests/support/sample_file_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes a voice handler's state into a settings group, reads it back into another handler and
// checks what arrived, with a fake handler that records calls, notices and lock depth. Samples
// travel either embedded or as a file path, so the tests build some in memory, like the one made
// here, and write others to a temporary folder. Distinct frame counts tell which sample reached
// which layer. The fake's log shows the order of the steps, above all what happens before the
// voices are reset. Further tests cover the voice limit, LFO rates, the trance gate and its preset
// files, the hosted tambra mode and the search for a missing sample.
ISample* makeSample(int32_t frames, const std::string& path) {
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(frames, true);
    for (int32_t i = 0; i < frames; ++i)
        data[0][i] = 0.25f;
    sample->setData(data);
    sample->setFrameCount(frames);
    sample->setChannels(1);
    sample->setSampleRate(44100.0f);
    sample->setBits(16);
    sample->setPath(path);
    return sample;
}

// Each frame is one two-byte sample, which is why the block align is 2; 90 frames give 180 bytes
// of data.
void writeWav(const std::string& path, int frames) {
    testing_support::Bytes data;
    for (int i = 0; i < frames; ++i)
        testing_support::putLE(data, 1000, 2);
    testing_support::WavFormat mono;
    mono.channels = 1;
    mono.blockAlign = 2;
    testing_support::writeBytes(path, testing_support::wav(mono, data));
}

// The group as the pad state carries it: serialised and read back into a fresh tree.
void travel(CSettingsGroupStore& from, CSettingsGroupStore& to) {
    const void* data = nullptr;
    int32_t size = 0;
    from.serialize(&data, &size);
    to.deserialize(data, size);
}

// The state object is handed the handler and the store, so it is declared after them: members are
// built in this order and destroyed in reverse, and both exist for as long as it does.
struct StateRig {
    StateRig() : state(handler, &store) {}
    FakeVoiceHandlerStateAccess handler;
    CSampleStore store;
    CVoiceHandlerState state;
};

} // namespace

TEST(VoiceHandlerState, RoundTripsAPadWithOneSampleEmbeddedAndOneByReference) {
    testing_support::TempFolder folder;
    const std::string snare = folder.file("Snare.wav");
    writeWav(snare, 90);

    StateRig source;
    // No file of this name is ever written, so its 120 frames can come back only from data
    // embedded in the group.
    ISample* embedded = makeSample(120, folder.file("Gone.wav"));
    source.handler.layers[0] = embedded; // owned by the fake now
    source.handler.missing[0] = true;    // restored earlier from embedded data: stays embedded
    // This file exists on disk and the layer is not marked missing, so only a reference to it
    // should be written.
    source.handler.layers[1] = source.store.loadSample(snare);
    source.handler.ownerExpId = 4711;
    source.handler.voiceLimit = 5;
    source.handler.chainMark = 11;
    source.handler.matrixMark = 22;
    source.handler.gate.setLength(7);
    source.handler.gate.setSpeed(19);
    source.handler.shuffle = 0.4f;
    source.handler.parameters.values[PadParam::kLFO1SyncRate] = 10.0f;
    source.handler.parameters.values[PadParam::kLFO2SyncRate] = 3.0f;
    CSettingsGroupStore written;
    source.state.writeState(written);

    // Layers count from 0 and group names from 1. Layer 0 is embedded under SAMPLE1, while layer 1
    // has only its SAMPLE2_INFO reference and no SAMPLE2 data.
    EXPECT_NE(written.findGroup("SAMPLE1"), nullptr);
    EXPECT_NE(written.findGroup("SAMPLE2_INFO"), nullptr);
    EXPECT_EQ(written.findGroup("SAMPLE2"), nullptr);
    // The synced rate is held as a number in the parameters but stored by name, so the test
    // compares it with the name for index 10.
    EXPECT_STREQ(written.getString("LFO1_SYNCED_RATE"), formatLFOSyncRateName(10));
    EXPECT_EQ(written.getInt("TAMBRA_MODE"), 0);
    EXPECT_FALSE(written.hasValue("TAMBRA_DATA"));

    CSettingsGroupStore read;
    travel(written, read);
    StateRig target;
    // A path left from an earlier failed load; loading the layer successfully must clear it.
    target.handler.storedPaths[1] = "/left/over.wav";
    target.state.readState(read);

    ASSERT_NE(target.handler.layers[0], nullptr);
    EXPECT_EQ(target.handler.layers[0]->getFrameCount(), 120);
    EXPECT_TRUE(target.handler.missing[0]);
    ASSERT_NE(target.handler.layers[1], nullptr);
    EXPECT_EQ(target.handler.layers[1]->getFrameCount(), 90);
    EXPECT_FALSE(target.handler.missing[1]);
    EXPECT_EQ(target.handler.storedPaths[1], "");
    EXPECT_EQ(target.handler.ownerExpId, 4711);
    EXPECT_EQ(target.handler.voiceLimit, 5);
    EXPECT_EQ(target.handler.chainMark, 11);
    EXPECT_EQ(target.handler.matrixMark, 22);
    // Length and speed were set on the source's gate, not on its parameters, so these values show
    // that reading also brings the target's parameters in line with the gate.
    EXPECT_EQ(target.handler.parameters.values[PadParam::kTGLength], 7.0f);
    EXPECT_EQ(target.handler.parameters.values[PadParam::kTGSpeed], 19.0f);
    EXPECT_EQ(target.handler.parameters.values[PadParam::kArpShuffle], 0.4f);
    EXPECT_EQ(target.handler.parameters.values[PadParam::kLFO1SyncRate], 10.0f);
    EXPECT_EQ(target.handler.parameters.values[PadParam::kLFO2SyncRate], 3.0f);
    EXPECT_EQ(target.handler.presetNotices, (std::vector<int32_t>{1}));
    EXPECT_FALSE(target.handler.loading);
    // Zero means that every lock taken while reading was released again.
    EXPECT_EQ(target.handler.lockDepth, 0);
    // Voices are reset before any other logged step and the matrix sources after all of them.
    EXPECT_EQ(target.handler.log.front(), "resetVoices");
    EXPECT_EQ(target.handler.log.back(), "resetMatrixSources");
}

TEST(VoiceHandlerState, LoadsEverySampleBeforeTakingTheAudioLock) {
    testing_support::TempFolder folder;
    const std::string kick = folder.file("Kick.wav");
    writeWav(kick, 64);
    StateRig source;
    source.handler.layers[0] = source.store.loadSample(kick);
    // The test keeps the reference it gets from creating the sample and gives it up with the
    // release at the end, after the layer has been compared with it.
    ISample* saw = makeSample(32, "Init Saw");
    CSettingsGroupStore group;
    source.state.writeState(group);
    // The name stands for the built-in saw and not for a file. Its case differs from the sample's
    // own "Init Saw", so the lookup must ignore case.
    group.getOrCreateGroup("SAMPLE2_INFO")->setString("FILEPATH", "init SAW");

    StateRig target;
    target.handler.initSaw = saw;
    // Once the lock is held the file is gone: a load made under the lock would find nothing.
    target.handler.onFirstLock = [&] { std::filesystem::remove(kick); };
    target.state.readState(group);
    ASSERT_NE(target.handler.layers[0], nullptr);
    EXPECT_EQ(target.handler.layers[0]->getFrameCount(), 64);
    ASSERT_EQ(target.handler.layers[1], saw);
    // Creating the saw comes first in the log, ahead of the voice reset that opens the log when
    // only files and embedded data are read.
    EXPECT_EQ(target.handler.log[0], "createInitSaw");
    saw->release();
}

TEST(VoiceHandlerState, AMissingReferenceEmptiesTheLayerAndIsWrittenAgain) {
    testing_support::TempFolder folder;
    const std::string gone = folder.file("Gone.wav");
    CSettingsGroupStore group;
    group.getOrCreateGroup("SAMPLE1_INFO")->setString("FILEPATH", gone.c_str());
    // With no path there is nothing to look for, so layer 1 must end up empty without a missing
    // report.
    group.getOrCreateGroup("SAMPLE2_INFO")->setInt("EXP_ID", 127834); // no path at all

    // The outcome must be the same with sample saving on or off: with no sample in the layer there
    // is nothing to embed, and the path is still written.
    for (bool saveSamples : {false, true}) {
        StateRig rig;
        // The layer starts filled, so finding it null later proves that a failed load removes the
        // old sample instead of keeping it.
        rig.handler.layers[0] = makeSample(10, "/old.wav");
        rig.handler.saveSamples = saveSamples;
        rig.state.readState(group);
        EXPECT_EQ(rig.handler.layers[0], nullptr);
        EXPECT_EQ(rig.handler.storedPaths[0], gone);
        EXPECT_EQ(rig.handler.layers[1], nullptr);
        EXPECT_EQ(rig.handler.storedPaths[1], "");
        // An entry is the layer index, a colon and the path, so "0:" stands for the first layer.
        EXPECT_EQ(rig.handler.missingReports, std::vector<std::string>{"0:" + gone}) << "only the file that failed";
        EXPECT_EQ(rig.handler.missingReasons, std::vector<std::string>{CSampleStore::kErrorCannotOpen})
            << "the store's reason goes with it";

        CSettingsGroupStore again;
        // The layer is empty by now, so the path can come only from the one stored when the load
        // failed. Without it, saving a pad whose file is absent would lose the reference.
        rig.state.writeState(again);
        ASSERT_NE(again.findGroup("SAMPLE1_INFO"), nullptr) << saveSamples;
        EXPECT_STREQ(again.findGroup("SAMPLE1_INFO")->getString("FILEPATH"), gone.c_str());
        EXPECT_FALSE(again.findGroup("SAMPLE1_INFO")->hasValue("EXP_ID"));
        EXPECT_EQ(again.findGroup("SAMPLE2_INFO"), nullptr);
        EXPECT_EQ(again.findGroup("SAMPLE1"), nullptr);
    }
}

TEST(VoiceHandlerState, ClampsTheStoredVoiceLimit) {
    struct Case {
        bool present;
        int32_t stored;
        int32_t expected;
    };
    // A missing value gives the full 16, not the handler's previous limit. Stored values are held
    // between 1 and 16, so -3 becomes 1 and 40 becomes 16.
    const Case cases[] = {{false, 0, 16}, {true, 7, 7}, {true, 0, 1}, {true, -3, 1}, {true, 40, 16}, {true, 16, 16}};
    for (const Case& c : cases) {
        CSettingsGroupStore group;
        if (c.present)
            group.setInt("VOICE_LIMIT", c.stored);
        StateRig rig;
        // No row expects 3, so a limit that reading left untouched cannot pass.
        rig.handler.voiceLimit = 3;
        rig.state.readState(group);
        EXPECT_EQ(rig.handler.voiceLimit, c.expected) << c.stored;
    }
}

TEST(VoiceHandlerState, ConvertsTheFreeRateOfSyncedLfosInOlderStates) {
    // Rates beyond either end take the name at that end: 1e9 gives the same as 100, and -50 the
    // same as 0.
    EXPECT_STREQ(legacyLfoSyncRateName(100.0f), "1/16D");
    EXPECT_STREQ(legacyLfoSyncRateName(0.0f), "4/1");
    EXPECT_STREQ(legacyLfoSyncRateName(-50.0f), "4/1");
    EXPECT_STREQ(legacyLfoSyncRateName(1e9f), "1/16D");

    // The group holds no synced rate names, which is what makes reading derive them from the free
    // rates. LFO 1 is synced and is converted from 100; LFO 2 is not, so its 5 must survive.
    CSettingsGroupStore group;
    StateRig rig;
    FakePadParameters& p = rig.handler.parameters;
    p.values[PadParam::kLFO1Sync] = 1.0f;
    p.values[PadParam::kLFO1Rate] = 100.0f;
    p.values[PadParam::kLFO2Sync] = 0.0f;
    p.values[PadParam::kLFO2Rate] = 100.0f;
    p.values[PadParam::kLFO2SyncRate] = 5.0f;
    rig.state.readState(group);
    EXPECT_EQ(p.values[PadParam::kLFO1SyncRate], static_cast<float>(parseLFOSyncRateName("1/16D")));
    EXPECT_EQ(p.values[PadParam::kLFO2SyncRate], 5.0f);

    // The same empty group is read again with LFO 2 now synced, and this time its 5 is replaced by
    // the name for rate 0.
    p.values[PadParam::kLFO2Sync] = 1.0f;
    p.values[PadParam::kLFO2Rate] = 0.0f;
    rig.state.readState(group);
    EXPECT_EQ(p.values[PadParam::kLFO2SyncRate], static_cast<float>(parseLFOSyncRateName("4/1")));
}

TEST(VoiceHandlerState, FallsBackToTheDefaultGateUnlessTheGateIsLocked) {
    StateRig rig;
    // The gate starts enabled, so the zero below shows that a state without a gate group also
    // switches it off.
    rig.handler.parameters.values[PadParam::kTGEnabled] = 1.0f;
    CSettingsGroupStore noGate;
    rig.state.readState(noGate);
    EXPECT_EQ(rig.handler.defaultGateLoads, (std::vector<bool>{true}));
    EXPECT_EQ(rig.handler.parameters.values[PadParam::kTGEnabled], 0.0f);

    // A group whose blob is malformed loads the default without resetting.
    CSettingsGroupStore badGate;
    // The blob begins with "TGAT" and the bytes not listed are zero. Those opening letters alone
    // must not be enough for it to be accepted.
    const uint8_t shortBlob[90] = {'T', 'G', 'A', 'T', 100};
    badGate.getOrCreateGroup("TRANCEGATE")->setBlob("TG_SETTINGS", shortBlob, sizeof(shortBlob));
    rig.state.readState(badGate);
    // The list keeps the entry from the first read, so only the trailing false belongs to this
    // one.
    EXPECT_EQ(rig.handler.defaultGateLoads, (std::vector<bool>{true, false}));

    // The same group without a gate now changes nothing: no default is loaded and the gate stays
    // enabled.
    StateRig locked;
    locked.handler.gateLocked = true;
    locked.handler.parameters.values[PadParam::kTGEnabled] = 1.0f;
    locked.state.readState(noGate);
    EXPECT_TRUE(locked.handler.defaultGateLoads.empty());
    EXPECT_EQ(locked.handler.parameters.values[PadParam::kTGEnabled], 1.0f);
}

TEST(VoiceHandlerState, SiblingModeStoresTheHostedStateAndSwapsTheFrozenRenderInAfterwards) {
    StateRig source;
    source.handler.tambraMode = true;
    source.handler.frozen = true;
    source.handler.tambraData = {9, 8, 7};
    // This layer holds a sample, yet no SAMPLE2_INFO may be written, because in this mode the
    // hosted data is stored in place of the layer references.
    source.handler.layers[1] = makeSample(5, "/b.wav");
    CSettingsGroupStore group;
    source.state.writeState(group);
    EXPECT_EQ(group.getInt("TAMBRA_MODE"), 1);
    EXPECT_EQ(group.getInt("TAMBRA_FREEZE"), 1);
    EXPECT_EQ(group.findGroup("SAMPLE2_INFO"), nullptr);
    EXPECT_TRUE(group.hasValue("TAMBRA_DATA"));

    StateRig target;
    ISample* render = makeSample(48, "FROZEN TAMBRA");
    target.handler.frozenRender = render;
    // Must be gone afterwards, since layer 0 then holds the frozen render and no longer refers to
    // a file.
    target.handler.storedPaths[0] = "/old.wav";
    target.state.readState(group);
    EXPECT_TRUE(target.handler.tambraMode);
    EXPECT_TRUE(target.handler.frozen);
    EXPECT_EQ(target.handler.tambraData, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(target.handler.notices, (std::vector<std::string>{"kNotifyTambraFreezeChanged"}));
    EXPECT_EQ(target.handler.layers[0], render);
    EXPECT_EQ(target.handler.storedPaths[0], "");
    EXPECT_FALSE(target.handler.loading);
    // The hosted instance is prepared before any other logged step, the voice reset included.
    EXPECT_EQ(target.handler.log.front(), "prepareTambraInstance");
    render->release();

    // An empty hosted state is not written.
    StateRig empty;
    empty.handler.tambraMode = true;
    CSettingsGroupStore noData;
    empty.state.writeState(noData);
    EXPECT_FALSE(noData.hasValue("TAMBRA_DATA"));
}

TEST(VoiceHandlerState, TranceGatePresetFilesLoadIntoTheGateAndAskForAResync) {
    testing_support::TempFolder folder;
    StateRig source;
    source.handler.gate.setLength(5);
    source.handler.gate.setFade(12);
    TranceGatePattern pattern;
    pattern.reset();
    // Only this step differs from a reset pattern. A 0 here after loading proves that the preset
    // was read, and a 1 after the junk file proves that the default replaced it.
    pattern.lanes[0][2].on = 0;
    source.handler.gate.setPattern(pattern);
    const std::string path = folder.file("Chop.tgPreset");
    ASSERT_TRUE(source.state.saveTranceGatePreset(path.c_str()));

    StateRig target;
    // A file that cannot be opened leaves the gate alone and asks for no resync.
    target.state.loadTranceGatePreset(folder.file("none.tgPreset").c_str());
    EXPECT_EQ(target.handler.resyncRequests, 0);
    target.state.loadTranceGatePreset(path.c_str());
    EXPECT_EQ(target.handler.resyncRequests, 1);
    EXPECT_EQ(target.handler.parameters.values[PadParam::kTGLength], 5.0f);
    EXPECT_EQ(target.handler.parameters.values[PadParam::kTGFadeIn], 12.0f);
    EXPECT_EQ(target.handler.gate.getEditPattern().lanes[0][2].on, 0);
    EXPECT_EQ(target.handler.presetNotices, (std::vector<int32_t>{1}));

    testing_support::writeBytes(folder.file("junk.tgPreset"), {0, 1, 2});
    // A file that opens but cannot be parsed is treated differently from an absent one: the
    // default gate is loaded without a reset, and a resync is still requested, which brings the
    // count to 2.
    target.state.loadTranceGatePreset(folder.file("junk.tgPreset").c_str());
    EXPECT_EQ(target.handler.resyncRequests, 2);
    EXPECT_EQ(target.handler.defaultGateLoads, (std::vector<bool>{false}));
    EXPECT_EQ(target.handler.gate.getEditPattern().lanes[0][2].on, 1);
}

TEST(VoiceHandlerState, TheMissingSampleSearchFillsALayerAndKeepsTheLoadingMark) {
    testing_support::TempFolder folder;
    const std::string found = folder.file("Found.wav");
    writeWav(found, 33);
    StateRig rig;
    rig.handler.storedPaths[1] = "/was/here.wav";
    rig.handler.missing[1] = true;
    // A failed load must leave the layer's stored path as it was, and the empty log shows that no
    // logged step, such as a voice reset, ran for it.
    EXPECT_FALSE(rig.state.loadLayerSample(folder.file("nope.wav").c_str(), 1));
    EXPECT_EQ(rig.handler.storedPaths[1], "/was/here.wav");
    EXPECT_TRUE(rig.handler.log.empty());

    EXPECT_TRUE(rig.state.loadLayerSample(found.c_str(), 1));
    ASSERT_NE(rig.handler.layers[1], nullptr);
    EXPECT_EQ(rig.handler.layers[1]->getFrameCount(), 33);
    // Once the layer has its sample, the old path and the missing mark go together; a path left
    // behind would still name the absent file.
    EXPECT_EQ(rig.handler.storedPaths[1], "");
    EXPECT_FALSE(rig.handler.missing[1]);
    EXPECT_FALSE(rig.handler.loading);
}
