// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/state/instrument_state.h"

#include "instrument/midi_learn/midi_cc_assignment_state.h"
#include "instrument/state/state_keys.h"
#include "instrument/state/state_version.h"
#include "tests/instrument/state/state_host_fake.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using StateTests::FakeEditor;
using StateTests::FakeInstrument;
using StateTests::MessageBoxRecorder;
using StateTests::Parameters;

// Everything a user can change, made different from the defaults and from pad to pad.
void makeEverythingDistinct(FakeInstrument& instrument) {
    // The loop takes its bound from the instrument, so the helper serves both the sixteen-pad and
    // the one-pad form.
    for (int32_t pad = 0; pad < instrument.getPadCount(); ++pad) {
        for (int32_t row = 0; row < kPadParameterCount; ++row) {
            Nubra::ParameterProperty* property = instrument.made.at(pad, row);
            property->setValue(Parameters::distinctValue(*property, pad, row));
        }
        auto& state = instrument.pads[static_cast<std::size_t>(pad)];
        // Neighbouring pads land on different buses, but the values repeat: pads 0, 5, 10 and 15
        // all get bus 0, and pad 7 gets bus 2.
        state.bus = pad % 5;
        // Length and content both depend on the pad, so a sample loaded into the wrong pad shows
        // up either way: pad 0 gets 64 zeros, pad 3 gets 67 values of 0.75.
        state.sample.assign(64 + static_cast<std::size_t>(pad), 0.25f * static_cast<float>(pad));
    }
    instrument.getParameters().setBankName("Heavy Kit");
    instrument.getParameters().getCustomControlsVisible().setValue(1.0f);
    instrument.tempo = 93.5f;
    instrument.noteOffset = -12;
    instrument.loopFollow = 1;
    instrument.list.add(7, "kPad1LFO1Rate", 0);
    // This one belongs to pad index 2, which a one-pad instrument does not have. The round-trip
    // test relies on that when it expects a single assignment there.
    instrument.list.add(74, "kPad3LFO1Rate", 2);
    instrument.getParameters().getAutomationSlot(0)->setValue(0.27f);
    instrument.getParameters().getAutomationSlot(63)->setValue(0.8f);
    // Pads 4 and 2 exist in the sixteen-pad form alone, so the one-pad form keeps its mute and
    // solo state as constructed.
    if (instrument.getPadCount() == 16) {
        instrument.muteSolo.setPadMute(4, true);
        instrument.muteSolo.setPadSolo(2, true);
    }
}

// A chunk with the version key replaced (null: a chunk written without one).
std::vector<uint8_t> withVersion(const std::vector<uint8_t>& chunk, const char* version) {
    // With a null version the given chunk is not read at all. The result holds a tempo of 99 and
    // nothing else, so a caller may pass an empty chunk, and a load that applied the tempo anyway
    // would be noticed.
    CSettingsGroupStore store;
    if (version == nullptr) {
        store.setFloat(kStateTempoKey, 99.0f);
    } else {
        // The result is not checked here, so the caller has to pass a chunk that parses. The
        // version is then set over the one read from it, and the other entries stay as they were.
        store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
        store.setString(kStateVersionKey, version);
    }
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    // The bytes are copied out because the store that serialized them is local and ends with this
    // function.
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// The initial pad preset: pad data of a pad whose master volume is at its minimum.
std::vector<uint8_t> initPadPresetBytes(float* volume) {
    FakeInstrument source;
    Nubra::ParameterProperty* master = source.made.at(0, PadParam::kMasterVolume);
    // The property's minimum is set and then read back through getValue, so callers compare with
    // what the property really holds after the set, not with the number passed in.
    master->setValue(master->getMin());
    *volume = master->getValue();
    CSettingsGroupStore file;
    file.setString(kPadPresetVersionKey, kCorvaneVersionText);
    // Pad 0 serves as the source, but the group holds one pad's data without tying it to that pad:
    // the version test expects the same volume on all sixteen pads.
    source.padData.savePadData(0, *file.getOrCreateGroup(kPadPresetGroup));
    const void* data = nullptr;
    int32_t size = 0;
    file.serialize(&data, &size);
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

TEST(InstrumentState, RoundTripsEverythingBetweenTwoInstancesByteForByte) {
    // Both editions run through the same body. The trace names the pad count, since a failure
    // inside the loop would otherwise not say which one it was.
    for (int32_t pads : {16, 1}) {
        SCOPED_TRACE(pads);
        FakeInstrument first(pads);
        makeEverythingDistinct(first);
        const std::vector<uint8_t> chunk = first.saveState();

        FakeInstrument second(pads);
        ASSERT_TRUE(second.loadState(chunk));
        // Saving again and comparing the bytes covers whatever the state writes, including values
        // not checked below. The single checks that follow say which value went wrong, and also
        // catch one that is missing from both chunks.
        EXPECT_EQ(second.saveState(), chunk);

        for (int32_t pad = 0; pad < pads; ++pad) {
            for (int32_t row = 0; row < kPadParameterCount; ++row)
                ASSERT_EQ(second.made.at(pad, row)->getValue(), first.made.at(pad, row)->getValue())
                    << pad << "/" << row;
            EXPECT_EQ(second.pads[static_cast<std::size_t>(pad)].sample,
                      first.pads[static_cast<std::size_t>(pad)].sample);
            EXPECT_EQ(second.pads[static_cast<std::size_t>(pad)].bus, first.pads[static_cast<std::size_t>(pad)].bus);
        }
        EXPECT_STREQ(second.getParameters().getBankName(), "Heavy Kit");
        EXPECT_EQ(second.noteOffset, -12);
        for (int32_t slot = 0; slot < CInstrumentParameters::kAutomationSlotCount; ++slot)
            EXPECT_EQ(second.getParameters().getAutomationSlot(slot)->getValue(),
                      first.getParameters().getAutomationSlot(slot)->getValue())
                << slot;
        EXPECT_EQ(second.loopFollow, 1);
        EXPECT_FLOAT_EQ(second.tempo, 93.5f);
        EXPECT_TRUE(second.getParameters().getCustomControlsVisible().getValueBool());
        // Two assignments were added to the first instrument. The one for pad index 2 has no place
        // in the one-pad form, so one is left.
        EXPECT_EQ(second.list.size(), pads == 16 ? 2 : 1); // the single edition has no third pad
        if (pads == 16) {
            EXPECT_EQ(second.muteSolo.getFlags().muted, first.muteSolo.getFlags().muted);
            EXPECT_EQ(second.muteSolo.getFlags().soloed, first.muteSolo.getFlags().soloed);
            EXPECT_EQ(second.muteSolo.getFlags().mutedBeforeSolo, first.muteSolo.getFlags().mutedBeforeSolo);
            EXPECT_TRUE(second.getParameters().getPadMuteSolo(2)->soloProperty.getValueBool());
        }
        EXPECT_TRUE(second.loadingBalanced());
        // Comparing the whole list checks the order and the number together: one start message,
        // then one done message, with nothing before, between or after.
        EXPECT_EQ(second.reports, (std::vector<std::string>{kPresetLoadStartMessage, kPresetLoadDoneMessage}));
    }
}

TEST(InstrumentState, APadStaysMarkedLoadingFromItsOwnStateToTheEndOfTheLoad) {
    FakeInstrument source;
    makeEverythingDistinct(source);
    FakeInstrument target;
    ASSERT_TRUE(target.loadState(source.saveState()));
    // Once marked, so its voices take the loaded values once; and not playable again before the
    // parameter chunk is in.
    EXPECT_EQ(target.loadingStarts, std::vector<int>(16, 1));
    // One record per pad state read, each with a flag per pad. This has to be an assertion,
    // because the loops below index all sixteen records.
    ASSERT_EQ(target.loadingAtReads.size(), 16u);
    for (size_t read = 0; read < 16; ++read) {
        // The flags form a growing run: at read 3, pads 0 to 3 are marked and pads 4 to 15 are
        // not. So a pad is marked before its own data is read, and the pads already read stay
        // marked.
        for (size_t pad = 0; pad < 16; ++pad)
            EXPECT_EQ(target.loadingAtReads[read][pad], pad <= read ? 1 : 0) << "pad " << pad << " at read " << read;
    }
    EXPECT_TRUE(target.loadingBalanced());
}

TEST(InstrumentState, WritesTheKeysInTheirOrder) {
    FakeInstrument instrument;
    makeEverythingDistinct(instrument);
    CSettingsGroupStore store;
    const std::vector<uint8_t> chunk = instrument.saveState();
    store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
    std::vector<std::string> values;
    for (int i = 0; i < store.getCount(); ++i)
        values.emplace_back(store.getEntry(i)->name);
    std::vector<std::string> expected;
    // Group keys are left out of the expected list because the store counts and lists groups apart
    // from values. Their order is checked separately below.
    for (const StateKey& key : kStateKeys) {
        if (key.type != StateKeyType::kGroup)
            expected.emplace_back(key.name);
    }
    EXPECT_EQ(values, expected);
    // Sixteen pad groups plus the editor's group, which is written even though this instrument has
    // no editor. The editor's group comes last, at index 16.
    ASSERT_EQ(store.getGroupCount(), 17);
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_STREQ(store.getGroupName(pad), ("DRUMPAD_GROUP_" + std::to_string(pad)).c_str());
    EXPECT_STREQ(store.getGroupName(16), kStateEditorGroup);
    // The loop-follow setting is stored as text, not as its number: the value 1 set by the helper
    // is written as this word, and the round trip turns it back into 1.
    EXPECT_STREQ(store.getString(kStateLoopFollowKey), "PITCH");
    EXPECT_EQ(store.findGroup("DRUMPAD_GROUP_3")->getInt("FLAG"), 0);
}

TEST(InstrumentState, TestsTheStoredVersion) {
    float initVolume = 0.0f;
    const std::vector<uint8_t> initPreset = initPadPresetBytes(&initVolume);
    FakeInstrument source;
    makeEverythingDistinct(source);
    const std::vector<uint8_t> chunk = source.saveState();
    struct Case {
        const char* version;
        bool accepted;
    };
    // In these cases the first two numbers decide: 1.4 and 1.5 are taken whatever the third number
    // is, while 1.6 and 2.0 are refused. 1.5.12 also guards against comparing versions as text,
    // where it would sort before 1.5.8. The null entry stands for a chunk with no version key.
    const Case cases[] = {{"1.5.8", true},  {"1.4.9", true},  {"1.5.12", true},
                          {"1.6.0", false}, {"2.0.0", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "(none)");
        MessageBoxRecorder boxes;
        FakeInstrument target;
        // The preset is set for the accepted versions too, so the pan check there also shows that
        // a good chunk's pads win over it.
        target.setInitPadPreset(initPreset);
        const float before = target.made.at(3, PadParam::kMasterPan)->getValue();
        EXPECT_EQ(target.loadState(withVersion(chunk, c.version)), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(target.made.at(3, PadParam::kMasterPan)->getValue(),
                      source.made.at(3, PadParam::kMasterPan)->getValue());
            continue;
        }
        // The checks below read the first title and text, so an empty recorder has to stop the
        // test here.
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.titles[0], "Error");
        EXPECT_EQ(boxes.texts[0],
                  c.version != nullptr ? formatString(kVersionErrorFormat, c.version) : std::string(kDamagedStateText));
        // Every pad on the initial preset, nothing else of the chunk applied.
        for (int32_t pad = 0; pad < 16; ++pad)
            EXPECT_EQ(target.made.at(pad, PadParam::kMasterVolume)->getValue(), initVolume) << pad;
        // The preset was saved from a fresh instrument with just the volume changed, so its pan
        // equals the target's starting pan. A different value here would mean that pad data from
        // the refused chunk got in.
        EXPECT_EQ(target.made.at(3, PadParam::kMasterPan)->getValue(), before);
        // 120 is the tempo the target starts with. The refused chunks carry 93.5, or 99 in the one
        // without a version, so either would show if it were applied.
        EXPECT_FLOAT_EQ(target.tempo, 120.0f);
        EXPECT_EQ(target.list.size(), 0);
        EXPECT_TRUE(target.loadingBalanced());
        // A refused load still closes the bracket it opened for the views.
        EXPECT_EQ(target.reports, (std::vector<std::string>{kPresetLoadStartMessage, kPresetLoadDoneMessage}));
    }
}

TEST(InstrumentState, PostsTheVersionMessageToAnOpenEditor) {
    MessageBoxRecorder boxes;
    FakeInstrument target;
    FakeEditor editor;
    target.editor = &editor;
    EXPECT_FALSE(target.loadState(withVersion({}, nullptr)));
    // With an editor attached the text goes to the editor's messages in place of a message box, so
    // the recorder stays empty.
    EXPECT_TRUE(boxes.texts.empty());
    ASSERT_EQ(editor.messages.size(), 1u);
    EXPECT_EQ(editor.messages[0].second, kDamagedStateText) << "a chunk without a version names none";
    // The last bank path is forgotten even without the initial preset.
    EXPECT_EQ(editor.lastBankPath, "");
}

TEST(InstrumentState, ABankKeepsTheNoteOffsetCustomsMuteSoloAndAutomation) {
    FakeInstrument source;
    makeEverythingDistinct(source);
    // Bank mode is set before saving because it changes what is written: the chunk then has no
    // mute/solo record and no automation values, as the two checks below confirm.
    source.bankMode = true;
    const std::vector<uint8_t> bank = source.saveState();
    CSettingsGroupStore parsed;
    parsed.deserialize(bank.data(), static_cast<int32_t>(bank.size()));
    EXPECT_FALSE(parsed.hasValue(kStateMuteSoloKey));
    EXPECT_FALSE(parsed.hasValue(kStateAutomationKey));

    FakeInstrument target;
    // The target's values are chosen to differ from the source's, so that keeping them can be told
    // from loading them: slot 0 is 0.5 against 0.27, the note offset 7 against -12, the mute is on
    // pad 9 instead of pad 4, and the custom controls are hidden instead of shown.
    target.getParameters().getAutomationSlot(0)->setValue(0.5f);
    target.noteOffset = 7;
    target.muteSolo.setPadMute(9, true);
    target.getParameters().getCustomControlsVisible().setValue(0.0f);
    target.bankMode = true;
    ASSERT_TRUE(target.loadState(bank));
    EXPECT_EQ(target.noteOffset, 7);
    EXPECT_EQ(target.muteSolo.getFlags().muted[9], 1);
    EXPECT_EQ(target.muteSolo.getFlags().soloed[2], 0);
    EXPECT_FALSE(target.getParameters().getCustomControlsVisible().getValueBool());
    EXPECT_STREQ(target.getParameters().getBankName(), "Heavy Kit");
    // An arbitrary parameter on an arbitrary pad shows that the bank's pad data did go in, so the
    // kept values above are not just the result of a load that did nothing.
    EXPECT_EQ(target.made.at(8, 20)->getValue(), source.made.at(8, 20)->getValue());
    EXPECT_EQ(target.getParameters().getAutomationSlot(0)->getValue(), 0.5f) << "the instance's automation";
    // Nor does a chunk from before the slots were stored change them.
    target.bankMode = false;
    // Outside bank mode the load would take automation from the chunk, but this one has no such
    // key, and a missing key has to leave the slots as they are instead of resetting them.
    ASSERT_TRUE(target.loadState(bank));
    EXPECT_EQ(target.getParameters().getAutomationSlot(0)->getValue(), 0.5f);
}

TEST(InstrumentState, KeepsTheEditorsGroupWholeWhileThereIsNoEditor) {
    FakeInstrument withEditor;
    FakeEditor editor;
    editor.value = "layout 3";
    withEditor.editor = &editor;
    const std::vector<uint8_t> chunk = withEditor.saveState();

    FakeInstrument headless;
    ASSERT_TRUE(headless.loadState(chunk));
    // The headless instrument cannot interpret the editor's group, so it has to hold on to it from
    // the load and write it back unchanged. Dropping it would lose the user's layout whenever a
    // host loads and saves without opening the window.
    const std::vector<uint8_t> again = headless.saveState();
    EXPECT_EQ(again, chunk);

    FakeInstrument reopened;
    FakeEditor second;
    reopened.editor = &second;
    ASSERT_TRUE(reopened.loadState(again));
    EXPECT_EQ(second.value, "layout 3");
    EXPECT_EQ(second.open, 0);
}

TEST(InstrumentState, KeepsAssignmentsWhenTheChunkHasNone) {
    FakeInstrument source;
    CSettingsGroupStore store;
    const std::vector<uint8_t> chunk = source.saveState();
    store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
    // Without assignments the state still holds the top element alone.
    const void* text = nullptr;
    int32_t length = 0;
    store.getBlob(kStateAssignmentsKey, &text, &length);
    // The string is built from the length the store reports, so the comparison is exact: the line
    // ending belongs to the text, and an extra terminating zero would fail it.
    EXPECT_EQ(std::string(static_cast<const char*>(text), static_cast<std::size_t>(length)),
              "<MIDI_CONTROLER_ASSIGNMENT/>\r\n");

    FakeInstrument target;
    target.list.add(5, "kPad2LFO1Rate", 1);
    CSettingsGroupStore bare;
    // A version is enough for a chunk to be accepted. The assignments are kept when their key is
    // missing, but other missing values are not: the tempo goes from its starting 120 to 0.
    bare.setString(kStateVersionKey, "1.5.8");
    const void* data = nullptr;
    int32_t size = 0;
    bare.serialize(&data, &size);
    ASSERT_TRUE(target.state.setState(data, size));
    EXPECT_EQ(target.list.size(), 1);
    EXPECT_EQ(target.loopFollow, 0);
    EXPECT_FLOAT_EQ(target.tempo, 0.0f);
}

TEST(InstrumentState, AnExportedAssignmentFileEqualsTheStatesText) {
    testing_support::TempFolder folder;
    FakeInstrument instrument;
    makeEverythingDistinct(instrument);
    const std::string path = folder.file("now.CorvaneMCA");
    ASSERT_TRUE(exportMidiCCAssignments(instrument.list, path.c_str()));
    const std::vector<uint8_t> chunk = instrument.saveState();
    CSettingsGroupStore store;
    store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
    const void* text = nullptr;
    int32_t length = 0;
    store.getBlob(kStateAssignmentsKey, &text, &length);
    // The pointer is used to build a vector below, so a missing blob has to end the test here.
    ASSERT_NE(text, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(text);
    EXPECT_EQ(testing_support::readBytes(path), std::vector<uint8_t>(bytes, bytes + length));
}

TEST(InstrumentState, IgnoresAMuteSoloRecordOfAnotherSizeOrEdition) {
    FakeInstrument source;
    source.muteSolo.setPadMute(1, true);
    std::vector<uint8_t> chunk = source.saveState();
    CSettingsGroupStore store;
    store.deserialize(chunk.data(), static_cast<int32_t>(chunk.size()));
    const std::vector<uint8_t> longer(261, 1);
    // Every byte of the replacement is 1, so if even part of the record were applied, mutes would
    // appear on the target.
    store.setBlob(kStateMuteSoloKey, longer.data(), 261);
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    FakeInstrument target;
    // A record of the wrong size does not make the load fail. It is skipped, and the rest of the
    // chunk is still taken.
    ASSERT_TRUE(target.state.setState(data, size));
    EXPECT_EQ(target.muteSolo.getFlags().muted[1], 0);

    // The untouched sixteen-pad chunk goes into a one-pad instrument: the load succeeds, but the
    // mute/solo record is not taken over.
    FakeInstrument single(1);
    ASSERT_TRUE(single.loadState(chunk));
    EXPECT_FALSE(single.muteSolo.isPadMuted(0));
}

// The chunk with the entry count of its top blob, or of one named group's blob, replaced: the
// headers of nested blobs lie inside the scrambled payload, so the groups are put back by hand
// (with no count, put back as they were).
std::vector<uint8_t> withEntryCount(const std::vector<uint8_t>& chunk, const char* group,
                                    std::optional<uint32_t> count) {
    // The count is four bytes at offset 48, lowest byte first: 40 is written as 40, 0, 0, 0. The
    // blob must have at least 52 bytes. Without a count the loop condition fails at once and the
    // blob stays as it is.
    auto patchCount = [count](std::vector<uint8_t>& blob) {
        for (size_t i = 0; count.has_value() && i < 4; ++i)
            blob[48 + i] = static_cast<uint8_t>(*count >> (8 * i));
    };
    if (group == nullptr) {
        std::vector<uint8_t> damaged = chunk;
        patchCount(damaged);
        return damaged;
    }
    // This store type shows each group as an ordinary entry whose value is the nested blob, header
    // included, which is what makes the inner count reachable.
    CSettingStore entries;
    EXPECT_EQ(entries.deserialize(chunk.data(), static_cast<int32_t>(chunk.size())), SettingsFault::kNone);
    CSettingStore rebuilt("CGRP");
    for (int i = 0; i < entries.getCount(); ++i) {
        const SettingEntry* entry = entries.getEntry(i);
        std::vector<uint8_t> value(entry->value(), entry->value() + entry->valueSize);
        // A group name that matches no entry changes nothing and raises no error, so a misspelled
        // name would give back an undamaged chunk.
        if (std::strcmp(entry->name, group) == 0)
            patchCount(value);
        // Entries are added in the order they were read, so the rebuilt chunk differs from the
        // given one in the patched count alone.
        rebuilt.setBlob(entry->name, value.data(), static_cast<int32_t>(value.size()));
    }
    const void* data = nullptr;
    int32_t size = 0;
    rebuilt.serialize(&data, &size);
    return std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

TEST(InstrumentState, RefusesWholeAChunkWhoseEntryCountsDisagreeWithItsEntries) {
    FakeInstrument source;
    makeEverythingDistinct(source);
    const std::vector<uint8_t> chunk = source.saveState();
    CSettingStore top;
    ASSERT_EQ(top.deserialize(chunk.data(), static_cast<int32_t>(chunk.size())), SettingsFault::kNone);
    // By the case names, one entry holds the own values and each group takes one more. With
    // sixteen pads and the editor's group that makes 18, so the cases below try 17 and 19.
    const auto entries = static_cast<uint32_t>(top.getCount());
    struct Case {
        const char* what;
        const char* group;
        uint32_t count;
    };
    const Case cases[] = {
        {"the top count at 1: the own values alone", nullptr, 1},
        {"the top count at 2: the first pad alone", nullptr, 2},
        {"the top count one short: no editor group", nullptr, entries - 1},
        {"the top count past the entries", nullptr, entries + 1},
        {"a pad group's count cut", "DRUMPAD_GROUP_5", 1},
        {"a pad group's count past its entries", "DRUMPAD_GROUP_5", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxRecorder boxes;
        FakeInstrument target;
        // The target gets some content of its own first. A refused load that cleared the pads or
        // reset values would otherwise look the same as one that left them alone.
        target.pads[7].sample.assign(16, 0.5f);
        target.made.at(9, PadParam::kMasterPan)->setValue(0.2f);
        const std::vector<uint8_t> before = target.saveState();
        EXPECT_FALSE(target.loadState(withEntryCount(chunk, c.group, c.count)));
        EXPECT_EQ(target.saveState(), before) << "not one pad or value of the chunk goes in";
        EXPECT_EQ(target.pads[7].sample, std::vector<float>(16, 0.5f));
        // This differs from a refused version, which opens and closes the load bracket, shows a
        // message and puts the pads on the initial preset. Here the counts are checked before any
        // of that starts.
        EXPECT_TRUE(target.reports.empty()) << "no load began";
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_TRUE(target.loadingBalanced());
    }
    // The chunk put back by hand with its counts untouched is taken whole.
    FakeInstrument target;
    // This is the control for the cases above: the same rebuild with no count changed loads fully,
    // so those refusals come from the counts and not from taking the chunk apart.
    ASSERT_TRUE(target.loadState(withEntryCount(chunk, "DRUMPAD_GROUP_5", std::nullopt)));
    EXPECT_EQ(target.saveState(), chunk);
}

TEST(InstrumentState, SurvivesTruncatedAndCorruptedChunks) {
    float initVolume = 0.0f;
    const std::vector<uint8_t> initPreset = initPadPresetBytes(&initVolume);
    FakeInstrument source;
    makeEverythingDistinct(source);
    const std::vector<uint8_t> chunk = source.saveState();
    MessageBoxRecorder boxes;
    // One target goes through all the damaged loads, so anything a bad chunk leaves behind is
    // carried into the next one and finally into the good load at the end.
    FakeInstrument target;
    target.setInitPadPreset(initPreset);
    // The step grows with the position: cuts fall at 0, 1, 2 and so on to 7, then at 9, 11, 13,
    // 15, 18. That tests the start of the chunk byte by byte and the long rest more sparsely.
    for (std::size_t cut = 0; cut < chunk.size(); cut += 1 + cut / 7) {
        std::vector<uint8_t> truncated(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(cut));
        // The result is not checked, here or in the loop below. What matters is that the call
        // returns and that loading marks are taken off as often as they were set; a pad left
        // marked would stay unplayable.
        target.loadState(truncated);
        ASSERT_TRUE(target.loadingBalanced()) << cut;
    }
    // The fixed seed gives the same damage on every run, so a failing round can be repeated by its
    // number.
    std::mt19937 random(16);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> damaged = chunk;
        for (int flips = 0; flips < 8; ++flips)
            damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        target.loadState(damaged);
        ASSERT_TRUE(target.loadingBalanced()) << round;
    }
    // After all the damage a good chunk still has to load completely and save back to the same
    // bytes.
    EXPECT_TRUE(target.loadState(chunk));
    EXPECT_EQ(target.saveState(), chunk);
}

// A save's sink that keeps the bytes and whether the editor's save bracket was on as it took them.
struct BracketedSink final : Nubra::IStateSink {
    // The sink keeps a reference, so the editor has to outlive it.
    explicit BracketedSink(const FakeEditor& editor) : editor(editor) {}
    void takeState(const void* chunk, int32_t size) override {
        ++calls;
        // The flag is read during the call because the bracket is closed again by the time
        // saveState returns.
        underBracket = editor.saving;
        bytes.assign(static_cast<const uint8_t*>(chunk), static_cast<const uint8_t*>(chunk) + size);
    }
    const FakeEditor& editor;
    int calls = 0;
    bool underBracket = false;
    std::vector<uint8_t> bytes;
};

TEST(InstrumentState, ASaveHandsItsSinkTheChunkInsideTheSaveBracketAndLeavesGetStatesChunk) {
    FakeInstrument instrument;
    FakeEditor editor;
    instrument.editor = &editor;
    makeEverythingDistinct(instrument);
    const void* kept = nullptr;
    // The pointer is kept as a host would keep it, next to a copy of its bytes, so that the later
    // check can tell whether the memory behind it was changed.
    const int32_t keptSize = instrument.state.getState(&kept);
    ASSERT_GT(keptSize, 0);
    const std::vector<uint8_t> before(static_cast<const uint8_t*>(kept), static_cast<const uint8_t*>(kept) + keptSize);

    // The new name makes the second save differ from the first. With equal chunks, a save that
    // wrote over the first one's memory would go unnoticed.
    instrument.getParameters().setBankName("Another Kit");
    BracketedSink sink(editor);
    instrument.state.saveState(sink);
    EXPECT_EQ(sink.calls, 1);
    EXPECT_TRUE(sink.underBracket) << "the sink copies while no load or other save can run";
    EXPECT_FALSE(editor.saving);
    EXPECT_NE(sink.bytes, before);
    // A host that was handed getState's chunk still reads it whole.
    EXPECT_EQ(std::vector<uint8_t>(static_cast<const uint8_t*>(kept), static_cast<const uint8_t*>(kept) + keptSize),
              before);
    EXPECT_EQ(sink.bytes, instrument.saveState()) << "the same chunk getState gives";
}

// A load's part that records whether the editor's load bracket was on as it went in.
struct BracketedPart final : Nubra::IStateLoadPart {
    explicit BracketedPart(const FakeEditor& editor) : editor(editor) {}
    void applyWithLoad() override {
        ++calls;
        // As in the sink above, the flag has to be taken during the call, since the bracket is off
        // again once the load returns.
        underBracket = editor.singlePadLoad;
    }
    const FakeEditor& editor;
    int calls = 0;
    bool underBracket = false;
};

TEST(InstrumentState, ALoadPutsItsPartInInsideTheLoadBracketOnlyWithAChunkItTakes) {
    FakeInstrument source;
    FakeEditor sourceEditor;
    source.editor = &sourceEditor;
    makeEverythingDistinct(source);
    const std::vector<uint8_t> chunk = source.saveState();
    std::vector<uint8_t> garbage = {'G', 'A', 'R', 'B', 'A', 'G', 'E', '!'};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        bool taken;
    };
    // The two flags are separate because an empty chunk is taken without loading anything: the
    // call returns true and applies the part, but the state stays as it was. Bytes that are
    // present but unreadable refuse both.
    const Case cases[] = {
        {"a whole state", chunk, true, true},
        {"no bytes: the part alone", {}, false, true},
        {"bytes that hold no settings", std::vector<uint8_t>(16, 0xA5), false, false},
        {"eight bytes of text", garbage, false, false},
        {"a state whose entry count is cut", withEntryCount(chunk, nullptr, 2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstrument target;
        FakeEditor editor;
        target.editor = &editor;
        // Taken after the editor is attached, because a save includes the editor's group and the
        // two snapshots have to be made under the same conditions.
        const std::vector<uint8_t> before = target.saveState();
        BracketedPart part(editor);
        EXPECT_EQ(target.state.loadState(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &part), c.taken);
        EXPECT_EQ(part.calls, c.taken ? 1 : 0) << "a refused chunk takes the part with it";
        EXPECT_EQ(part.underBracket, c.taken) << "no save reads between the chunk and the part";
        EXPECT_FALSE(editor.singlePadLoad);
        // This checks both directions: the whole state must make the target save exactly the
        // source's chunk, and in the other cases the target must not match it.
        EXPECT_EQ(target.saveState() == chunk, c.loads);
        if (!c.taken) {
            EXPECT_EQ(target.saveState(), before);
        }
    }
}

} // namespace
