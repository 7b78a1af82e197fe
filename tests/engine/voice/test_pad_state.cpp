// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/pad_state.h"

#include "engine/modulation/pattern_arp_tables.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/settings/settings_group_store.h"
#include "tests/engine/voice/fake_pad_parameters.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A pad in plain members; the voice-handler group carries one marker value.
class FakePad : public IPadStateAccess {
public:
    // The names differ from the defaults that reading falls back to, so a test can tell a name
    // that was kept or restored from one that was filled in.
    FakePad() {
        for (int i = 0; i < kGuiModifiers; ++i)
            std::snprintf(names[i], kGuiNameBytes, "Name %d", i);
        for (int i = 0; i < CPatternArp::kStepCount; ++i)
            arp.steps[i] = defaultArpStep(i);
    }
    IPadParameterValues& padParameters() override { return parameters; }
    int32_t getBusIndex() override { return bus; }
    void setBusIndex(int32_t v) override { bus = v; }
    // The channel in effect and the assigned channel are separate members, which lets the tests
    // see that reading works out the first from the second and the MIDI mode.
    int32_t getMidiChannel() override { return channel; }
    void setEffectiveMidiChannel(int32_t v) override { channel = v; }
    int32_t getAssignedMidiChannel() override { return assigned; }
    void setAssignedMidiChannel(int32_t v) override { assigned = v; }
    int32_t getMidiMode() override { return mode; }
    void setMidiModeValue(int32_t v) override { mode = v; }
    int32_t getDrumNote() override { return drumNote; }
    void setDrumNote(int32_t v) override { drumNote = v; }
    char* guiModifierName(int i) override { return names[i]; }
    void announceGuiModifierNames() override { ++announcements; }
    void writeVoiceHandler(CSettingsGroupStore& group) override { group.setInt("HANDLER_MARK", handlerMark); }
    void readVoiceHandler(CSettingsGroupStore& group) override { handlerMark = group.getInt("HANDLER_MARK"); }
    bool isArpLocked() override { return arpLocked; }
    ArpPresetSettings captureArpSettings() override { return arp; }
    // Takes over the steps only. Length, octaves, mode and gate arrive through the pad's
    // parameters, so tests look for those in the parameter values and not in this member.
    void applyArpSteps(const ArpPresetSettings& s) override { arp.steps = s.steps; }
    // This and the other notifications only record that they were called; a reset leaves the
    // fake's pattern as it is, and tests check the counts.
    void resetArpPattern() override { ++arpResets; }
    void requestArpRestart() override { ++arpRestarts; }
    void notifyPresetChange(int32_t code) override { presetNotices.push_back(code); }
    void stopEverything() override { ++stops; }

    FakePadParameters parameters;
    int32_t bus = 0, channel = 0, assigned = 0, mode = 0, drumNote = 60;
    char names[kGuiModifiers][kGuiNameBytes];
    int announcements = 0;
    int32_t handlerMark = 0;
    bool arpLocked = false;
    ArpPresetSettings arp;
    int arpResets = 0, arpRestarts = 0, stops = 0;
    std::vector<int32_t> presetNotices;
};

// Sends the store through its serialized bytes, so a test covers the stored form and not just the
// objects in memory. The bytes are used while the source store is still alive and are not freed
// here.
void travel(CSettingsGroupStore& from, CSettingsGroupStore& to) {
    const void* data = nullptr;
    int32_t size = 0;
    from.serialize(&data, &size);
    to.deserialize(data, size);
}

} // namespace

TEST(PadState, RoundTripsTheFullState) {
    FakePad source;
    source.bus = 3;
    source.channel = 5;
    source.assigned = 5;
    source.mode = 2;
    source.drumNote = 41;
    std::strcpy(source.names[1], "Crunch");
    source.handlerMark = 99;
    source.arp.length = 8;
    source.arp.octaves = 2;
    source.arp.mode = kArpModeDown;
    source.arp.steps[3].on = 0;
    source.arp.steps[3].semitoneOffset = 7;
    CSettingsGroupStore written;
    CPadState(source).writeState(written, false);
    // The root note is written as 60 although the drum note is 41: the two are stored under
    // separate keys.
    EXPECT_EQ(written.getInt("PAD_ROOT_NOTE"), 60);
    ASSERT_NE(written.findGroup("PATTERN_ARP"), nullptr);
    EXPECT_TRUE(written.findGroup("PATTERN_ARP")->hasValue("ARP_PRESET"));

    CSettingsGroupStore read;
    travel(written, read);
    FakePad target;
    CPadState(target).readState(read, false);
    EXPECT_EQ(target.bus, 3);
    EXPECT_EQ(target.assigned, 5);
    EXPECT_EQ(target.mode, 2);
    // The target's channel started at 0. With mode 2 the channel in effect is the assigned one, 5.
    EXPECT_EQ(target.channel, 5);
    EXPECT_EQ(target.drumNote, 41);
    EXPECT_STREQ(target.names[1], "Crunch");
    EXPECT_STREQ(target.names[0], "Name 0");
    EXPECT_EQ(target.handlerMark, 99);
    EXPECT_EQ(target.parameters.values[PadParam::kArpLength], 8.0f);
    // The octave parameter counts from zero: the preset's 2 octaves arrive as 1, while the length
    // of 8 is passed on unchanged.
    EXPECT_EQ(target.parameters.values[PadParam::kArpOctaves], 1.0f);
    EXPECT_EQ(target.parameters.values[PadParam::kArpMode], 1.0f);
    EXPECT_EQ(target.arp.steps[3].on, 0);
    EXPECT_EQ(target.arp.steps[3].semitoneOffset, 7);
    // Step 8 lies just past the pattern's length of 8 and is still on, so shortening a pattern
    // does not switch off the steps behind its end.
    EXPECT_EQ(target.arp.steps[8].on, 1);
    EXPECT_EQ(target.presetNotices, (std::vector<int32_t>{2}));
    EXPECT_EQ(target.announcements, 1);
    EXPECT_EQ(target.stops, 1);
}

TEST(PadState, SoundOnlyDataKeepsThePadsBusAndMidiSettings) {
    FakePad source;
    source.bus = 7;
    CSettingsGroupStore written;
    CPadState(source).writeState(written, true);
    // With the sound-only flag these keys are left out of the data altogether, not written with
    // default values, so a later full read cannot mistake them for settings.
    for (const char* key :
         {"BUSINDEX", "MIDICHANNEL", "ASSIGNED_MIDI_CH", "MIDI_MODE", "DRUM_MODE_NOTE", "PAD_ROOT_NOTE"})
        EXPECT_FALSE(written.hasValue(key)) << key;

    // These values differ from both the source and the fake's defaults, so a read that copied or
    // reset them would show.
    FakePad target;
    target.bus = 2;
    target.assigned = 4;
    target.channel = 4;
    target.drumNote = 50;
    CPadState(target).readState(written, true);
    EXPECT_EQ(target.bus, 2);
    EXPECT_EQ(target.channel, 4);
    EXPECT_EQ(target.drumNote, 50);
    // Sound-only data still replaces what the pad plays, so its voices are stopped here just as
    // after a full read.
    EXPECT_EQ(target.stops, 1);
}

TEST(PadState, TheEffectiveChannelFollowsTheMidiMode) {
    struct Case {
        int32_t mode;
        int32_t expected;
    };
    // Mode 1 gives channel 0 whatever is assigned; modes 0 and 2 give the assigned 5. The stored
    // MIDICHANNEL of 9 wins in none of the three cases.
    for (const Case& c : {Case{1, 0}, Case{0, 5}, Case{2, 5}}) {
        CSettingsGroupStore group;
        group.setInt("MIDI_MODE", c.mode);
        group.setInt("ASSIGNED_MIDI_CH", 5);
        group.setInt("MIDICHANNEL", 9);
        FakePad pad;
        CPadState(pad).readState(group, false);
        EXPECT_EQ(pad.channel, c.expected) << c.mode;
    }
}

TEST(PadState, GuiModifierNamesFallBackAndAreCutToTheirBuffers) {
    CSettingsGroupStore group;
    const std::string longName(600, 'x');
    group.setString("GUI_MOD_2", longName.c_str());
    group.setString("GUI_MOD_3", "");
    FakePad pad;
    CPadState(pad).readState(group, true);
    // The keys and the default names count from 1 and the buffers from 0: a missing GUI_MOD_1
    // fills buffer 0 with "GUI Modifier 1", and GUI_MOD_2 goes to buffer 1.
    EXPECT_STREQ(pad.names[0], "GUI Modifier 1");
    // The name of 600 characters is cut to 254, which keeps the copy inside the fixed buffer.
    EXPECT_EQ(std::string(pad.names[1]), std::string(254, 'x'));
    EXPECT_STREQ(pad.names[2], "");
}

TEST(PadState, TheArpPatternIsResetWhenAbsentAndKeptWhenUnusableOrLocked) {
    FakePad pad;
    CSettingsGroupStore none;
    CPadState(pad).readState(none, true);
    // Data without a pattern resets the pad's pattern, so loading it does not leave the previous
    // sound's steps behind.
    EXPECT_EQ(pad.arpResets, 1);

    CSettingsGroupStore unusable;
    const uint8_t blob[100] = {'A', 'R', 'P', 'C', 100, 0, 0, 0, 4};
    unusable.getOrCreateGroup("PATTERN_ARP")->setBlob("ARP_PRESET", blob, sizeof(blob));
    CPadState(pad).readState(unusable, true);
    // The count stays at 1: a pattern that is present but cannot be used changes nothing. No reset
    // follows, no arpeggiator parameter is set and no preset notice goes out.
    EXPECT_EQ(pad.arpResets, 1);
    EXPECT_FALSE(pad.parameters.wasSet[PadParam::kArpLength]);
    EXPECT_TRUE(pad.presetNotices.empty());

    // The same empty data that reset the first pad leaves a pad with a locked arpeggiator alone.
    FakePad locked;
    locked.arpLocked = true;
    CPadState(locked).readState(none, true);
    EXPECT_EQ(locked.arpResets, 0);

    // Undo records: a null group resets.
    CPadState(pad).readArpState(nullptr);
    EXPECT_EQ(pad.arpResets, 2);
    // Writing into a null group has to return quietly; there is nothing to compare afterwards.
    CPadState(pad).writeArpState(nullptr);
}

TEST(PadState, ArpPresetFilesLoadAndAlwaysArmTheRestart) {
    testing_support::TempFolder folder;
    FakePad source;
    source.arp.length = 4;
    source.arp.gate = 0.3f;
    const std::string path = folder.file("Four.arpPreset");
    ASSERT_TRUE(CPadState(source).saveArpPreset(path.c_str()));

    FakePad target;
    // The result is 0 for a missing file, for a good one and for junk alike, so callers cannot
    // detect failure from it. A missing file does differ in that it arms no restart.
    EXPECT_EQ(CPadState(target).loadArpPreset(folder.file("missing.arpPreset").c_str()), 0);
    EXPECT_EQ(target.arpRestarts, 0);
    EXPECT_EQ(CPadState(target).loadArpPreset(path.c_str()), 0);
    EXPECT_EQ(target.arpRestarts, 1);
    EXPECT_EQ(target.parameters.values[PadParam::kArpLength], 4.0f);
    EXPECT_EQ(target.parameters.values[PadParam::kArpGate], 0.3f);
    testing_support::writeBytes(folder.file("junk.arpPreset"), {1, 2, 3});
    EXPECT_EQ(CPadState(target).loadArpPreset(folder.file("junk.arpPreset").c_str()), 0);
    // The junk file was there to be read, so it arms the restart a second time, but its content is
    // not applied: the list still holds the single notice from the good preset.
    EXPECT_EQ(target.arpRestarts, 2);
    EXPECT_EQ(target.presetNotices, (std::vector<int32_t>{2}));
}

TEST(PadState, ChordPresetsGoThroughThePadParameters) {
    testing_support::TempFolder folder;
    FakePad source;
    source.parameters.values[PadParam::kChorderOffset2] = 7.0f;
    source.parameters.values[PadParam::kChorderGlobalVolume] = 0.5f;
    const std::string path = folder.file("Fifth.chordPreset");
    ASSERT_TRUE(CPadState(source).saveChorderPreset(path.c_str()));
    // Pins the length of the file on disk at 65 bytes, so a change to the stored layout shows up
    // here even if saving and loading still agree with each other.
    EXPECT_EQ(testing_support::readBytes(path).size(), 65u);

    FakePad target;
    EXPECT_EQ(CPadState(target).loadChorderPreset(path.c_str()), 0);
    EXPECT_EQ(target.parameters.values[PadParam::kChorderOffset2], 7.0f);
    EXPECT_EQ(target.parameters.values[PadParam::kChorderGlobalVolume], 0.5f);
    FakePad untouched;
    // Unlike the arpeggiator's loader, this one reports a missing file with a non-zero result, and
    // it does so before setting any parameter.
    EXPECT_NE(CPadState(untouched).loadChorderPreset(folder.file("none.chordPreset").c_str()), 0);
    EXPECT_EQ(untouched.parameters.setCount(), 0);
}
