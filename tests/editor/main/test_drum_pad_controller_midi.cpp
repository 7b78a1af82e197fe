// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/drum_pad_controller.h"

#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "tests/editor/main/editor_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;
using EditorTest::RecordingKeys;
using EditorTest::RecordingTile;

// The undo steps the controller asked for, as texts.
class RecordingUndo : public IPadSettingUndoRecorder {
public:
    // Each step becomes one line of name:setting:pad:old>new, with the setting written as its enum
    // number. "Pad Output changed:3:2:0>5" is thus setting 3 on pad 2 going from 0 to 5.
    void recordPadSetting(PadSetting setting, int32_t pad, int32_t oldValue, int32_t newValue,
                          const char* name) override {
        steps.push_back(std::string(name) + ":" + std::to_string(int(setting)) + ":" + std::to_string(pad) + ":" +
                        std::to_string(oldValue) + ">" + std::to_string(newValue));
    }
    // A change of all pads has no pad number in its text; the position of a pair in the list is
    // the pad. Three pads would read "name:3:0>0,0>1,0>2", with no comma after the last pair.
    void recordAllPadsSetting(PadSetting setting, const int32_t* oldValues, const int32_t* newValues, int32_t count,
                              const char* name) override {
        std::string step = std::string(name) + ":" + std::to_string(int(setting)) + ":";
        for (int32_t i = 0; i < count; ++i)
            step += std::to_string(oldValues[i]) + ">" + std::to_string(newValues[i]) + (i + 1 < count ? "," : "");
        steps.push_back(step);
    }
    std::vector<std::string> steps;
};

// Sets up one instrument with a controller of its own, sixteen tiles and recorders for undo steps
// and keyboard calls. A test changes something through the controller, then checks the instrument,
// the getters and what the recorders and tiles were told.
class PadMidiTest : public testing::Test {
protected:
    PadMidiTest()
        : controller(fixture.instrument->getSampleStore(), &fixture.instrument->getPropertyManager(),
                     fixture.instrument.get()) {
        // The recorder is installed for every test, so an empty step list means that no step was
        // asked for and not that nobody was listening.
        controller.setUndoRecorder(&undo);
        controller.setMidiKeys(&keys);
        // The same object stands in for the keyboard and the style control, so the calls to both
        // land in one list and their order can be compared.
        controller.setMidiStyleControl(&keys);
        for (int32_t pad = 0; pad < 16; ++pad) {
            tiles.push_back(new RecordingTile(pad));
            controller.registerPadView(pad, tiles.back(), nullptr);
        }
    }
    ~PadMidiTest() override {
        // The controller lets go of its views while the tiles still exist; only then does the
        // fixture give up its own references. The controller is a member and outlives this body,
        // so it must not be left holding released tiles.
        controller.releasePadViews();
        for (RecordingTile* tile : tiles)
            tile->release();
    }

    // Renders one block into sixteen buses; the loudest value of each bus.
    std::array<float, 16> renderBuses(int32_t frames) {
        // Sixteen stereo buses need 32 channels: bus n uses channels 2n and 2n + 1, so bus 3 is
        // found in channels 6 and 7. The vectors own the samples and the pointer array only refers
        // to them.
        std::array<std::vector<float>, 32> channels;
        std::array<float*, 32> pointers{};
        for (std::size_t i = 0; i < channels.size(); ++i) {
            // The buffers start at zero, so a bus that nothing writes to has a peak of exactly 0.
            channels[i].assign(std::size_t(frames), 0.0f);
            pointers[i] = channels[i].data();
        }
        ProcessData data(nullptr, 0, pointers.data(), 16, frames);
        data.tempo = 120.0f;
        fixture.instrument->process(data);
        std::array<float, 16> peaks{};
        // The peak is the largest absolute value over both sides, so a sound on one side only, or
        // one that swings only below zero, still counts.
        for (int32_t bus = 0; bus < 16; ++bus)
            for (int32_t side = 0; side < 2; ++side)
                for (float v : channels[std::size_t(2 * bus + side)])
                    peaks[std::size_t(bus)] = std::max(peaks[std::size_t(bus)], std::fabs(v));
        return peaks;
    }

    // The fixture stands before the controller because members are built in declaration order and
    // the controller's initializer reads the instrument from it.
    InstrumentFixture fixture;
    CDrumPadController controller;
    RecordingUndo undo;
    RecordingKeys keys;
    std::vector<RecordingTile*> tiles;
};

TEST_F(PadMidiTest, ChannelAndModeChangesReachTheInstrumentsPads) {
    controller.setPadMidiChannel(4, 9);
    EXPECT_EQ(fixture.instrument->getPadMidiChannel(4), 9);
    // Channels count from zero, so 9 is MIDI channel 10. This getter gives the channel assigned to
    // the pad; getPadMidiChannel gives the one it listens on, which the mode can override.
    EXPECT_EQ(controller.getPadAssignedMidiChannel(4), 9);
    controller.setPadMidiMode(4, 1);
    EXPECT_EQ(fixture.instrument->getPadMidiMode(4), 1);
    EXPECT_EQ(controller.getPadMidiChannel(4), 0); // drum-kit mode listens on channel 1
    // The channel change and the mode change together lead to exactly one refresh of the keys. The
    // check stands before the note change and says nothing about that one.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"refresh"}));
    controller.setPadDrumKitNote(4, 40);
    EXPECT_EQ(controller.getPadDrumKitNote(4), 40);
    EXPECT_TRUE(undo.steps.empty()); // nobody asked for undo
}

TEST_F(PadMidiTest, OutputAssignmentMovesThePadsSoundToItsBus) {
    controller.setPadOutput(0, 3);
    EXPECT_EQ(fixture.instrument->getPadOutput(0), 3);
    EXPECT_EQ(tiles[0]->messages, (std::vector<std::string>{"kNotifyPadOutputChanged"}));
    ASSERT_NE(fixture.instrument->getPadSample(0, 0), nullptr) << "the first pad starts with the default sample";
    // The pad's own drum note is sent before the block is rendered, so the sample has to be heard
    // within these 256 frames.
    controller.sendNoteOn(fixture.instrument->CEditorPadAccess::getPad(0)->getDrumNote(), 1.0f);
    const std::array<float, 16> peaks = renderBuses(256);
    EXPECT_GT(peaks[3], 0.0f);
    // An exact zero is required, since the pad must leave its former bus altogether and not play
    // on both.
    EXPECT_EQ(peaks[0], 0.0f);
}

TEST_F(PadMidiTest, TheRecordFlagRecordsOneStepBeforeTheChangeAndIsThenCleared) {
    controller.setRecordUndo(true);
    controller.setPadOutput(2, 5);
    controller.setPadOutput(2, 6);
    // Two changes leave one step. The old value 0 shows that the step was taken before the first
    // change, and the missing 5>6 shows that the flag was used up by it.
    EXPECT_EQ(undo.steps, (std::vector<std::string>{"Pad Output changed:3:2:0>5"}));
    EXPECT_FALSE(controller.isRecordUndo());
    // The flag lasts for one change only, so it is set again before each of the three that follow.
    controller.setRecordUndo(true);
    controller.setPadMidiMode(2, 1);
    controller.setRecordUndo(true);
    controller.setPadMidiChannel(3, 7);
    controller.setRecordUndo(true);
    controller.setPadDrumKitNote(3, 50);
    EXPECT_EQ(undo.steps[1], "MIDI mode changed:0:2:0>1");
    // The old value 3 is the channel pad 3 starts with, as no earlier line of this test assigns
    // one.
    EXPECT_EQ(undo.steps[2], "MIDI channel changed:1:3:3>7");
    // Only the head of the text is compared, which leaves the pad's starting note out of the test.
    EXPECT_EQ(undo.steps[3].rfind("DrumKit note changed:2:3:", 0), 0u);
}

TEST_F(PadMidiTest, AllPadChangesRecordOneStepWithEveryPadsOldAndNewValue) {
    controller.setRecordUndo(true);
    // Pad n gets output n. Pad 0 therefore keeps its output, yet it still appears in the step as
    // 0>0, because the step lists every pad.
    controller.setPadOutputsIncremental();
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(fixture.instrument->getPadOutput(pad), pad);
    ASSERT_EQ(undo.steps.size(), 1u);
    EXPECT_EQ(undo.steps[0].rfind("All Pad Output changed:3:0>0,0>1,0>2", 0), 0u);
    // One change of all pads sends a tile one message, checked here on the last pad.
    EXPECT_EQ(tiles[15]->messages.size(), 1u);

    // These two calls run without the flag and must add no step, which the count of 2 further down
    // relies on. The rising channels also give the next step different old values: 0>0, 1>0, 2>0.
    controller.setAllPadOutputsFirst();
    controller.setPadsMidiChannelsIncremental();
    for (int32_t pad = 0; pad < 16; ++pad) {
        EXPECT_EQ(fixture.instrument->getPadOutput(pad), 0);
        EXPECT_EQ(controller.getPadAssignedMidiChannel(pad), pad);
    }
    controller.setRecordUndo(true);
    controller.setAllPadsMidiChannelOne();
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(controller.getPadAssignedMidiChannel(pad), 0);
    ASSERT_EQ(undo.steps.size(), 2u);
    EXPECT_EQ(undo.steps[1].rfind("all MIDI channel changed:1:0>0,1>0,2>0", 0), 0u);
}

TEST_F(PadMidiTest, DrumKitNoteFillsFollowNotesOrWhiteKeysAndWrapAtTheTop) {
    struct Case {
        const char* name;
        int32_t startPad;
        int32_t startNote;
        int32_t mode;
        std::vector<int32_t> following; // notes of the pads after the start pad
    };
    // Notes stay within 36 to 84. Mode 0 goes up by one semitone, and the note after 84 is 36.
    // Mode 1 goes to the next white key: from 79 it gives 81, 83, 84, then wraps to 36, 38, 40.
    // Each list has one note for every pad after the start pad, so a start at pad 10 has five.
    const Case cases[] = {
        {"each note wraps after 84", 14, 84, 0, {36}},
        {"each note counts up", 10, 60, 0, {61, 62, 63, 64, 65}},
        {"each white from C", 0, 36, 1, {38, 40, 41, 43, 45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62}},
        {"each white from a black key", 14, 37, 1, {38}},
        {"each white from the top", 13, 84, 1, {36, 38}},
        {"each white wraps at 84", 9, 79, 1, {81, 83, 84, 36, 38, 40}},
    };
    for (const Case& c : cases) {
        // All cases share one controller. Setting the start note first makes a case independent of
        // the notes left by the one before, because the fill counts from that note.
        controller.setPadDrumKitNote(c.startPad, c.startNote);
        controller.fillDrumKitNotes(c.startPad, c.mode);
        EXPECT_EQ(controller.getPadDrumKitNote(c.startPad), c.startNote) << c.name;
        for (std::size_t i = 0; i < c.following.size(); ++i)
            EXPECT_EQ(controller.getPadDrumKitNote(c.startPad + 1 + int32_t(i)), c.following[i]) << c.name << " " << i;
    }
}

TEST_F(PadMidiTest, AFillIsOneStepOfEveryPadWhenAsked) {
    controller.setPadDrumKitNote(13, 60);
    // The notes are copied after pad 13 is set, so its pair in the step reads 60>60.
    std::vector<int32_t> before;
    for (int32_t pad = 0; pad < 16; ++pad)
        before.push_back(controller.getPadDrumKitNote(pad));
    controller.setRecordUndo(true);
    controller.fillDrumKitNotes(13, 0);
    // Every pad's note before and after; only those from the start pad on change.
    std::string all;
    // Pad 13 holds 60, so 47 + pad gives the notes of a semitone fill: 60 for pad 13, 61 for pad
    // 14 and 62 for pad 15. Pads below 13 show the same note on both sides.
    for (int32_t pad = 0; pad < 16; ++pad)
        all += std::to_string(before[std::size_t(pad)]) + ">" + std::to_string(pad < 13 ? before[std::size_t(pad)] : 47 + pad) +
               (pad < 15 ? "," : "");
    EXPECT_EQ(undo.steps, (std::vector<std::string>{"DrumKit note changed:" + std::to_string(int(PadSetting::drumKitNote)) + ":" + all}));
    EXPECT_FALSE(controller.isRecordUndo());
    controller.fillDrumKitNotes(13, 5); // no such fill
    EXPECT_EQ(controller.getPadDrumKitNote(14), 61);
}

TEST_F(PadMidiTest, KeyboardNotesPlayThePadsOnTheCurrentPadsChannelOnly) {
    CSamplerPad* pads[16];
    for (int32_t pad = 0; pad < 16; ++pad)
        pads[pad] = controller.getPad(pad);
    // Pads start on different channels, so all are first put on channel index 0. After that only
    // pads 0, 5 and 6 are on index 3, and any other pad that sounds would be an error.
    controller.setAllPadsMidiChannelOne();
    controller.setPadMidiChannel(0, 3); // the current pad
    controller.setPadMidiChannel(5, 3);
    controller.setPadMidiChannel(6, 3);
    controller.setPadMidiMode(6, 1); // drum-kit: not on channel 4 any more
    keys.calls.clear();
    controller.sendNoteOn(62, 0.8f);
    // Pads 0 and 5 hold the note. Pad 6 was given the same channel but is in drum-kit mode, and
    // the rest listen on index 0.
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(pads[pad]->getHeldNoteCount(), pad == 0 || pad == 5 ? 1 : 0) << pad;
    // The style control is told of the activity before the key is marked, and both get the current
    // pad's channel index 3.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"activity:3:62", "on:3:62"}));
    controller.sendNoteOff(62);
    EXPECT_EQ(pads[5]->getHeldNoteCount(), 0);
    EXPECT_EQ(keys.calls.back(), "off:3:62");

    // In drum-kit mode every drum-kit pad takes the note, and it shows on channel 1.
    controller.setPadMidiMode(0, 1);
    keys.calls.clear();
    keys.visible = false;
    controller.sendNoteOn(50, 1.0f);
    EXPECT_EQ(pads[0]->getHeldNoteCount(), 1);
    EXPECT_EQ(pads[6]->getHeldNoteCount(), 1);
    // Pad 5 still has the channel that pad 0 was given, but it is not in drum-kit mode and so
    // stays silent.
    EXPECT_EQ(pads[5]->getHeldNoteCount(), 0);
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"on:0:50"})); // the hidden style control is left alone
}

TEST_F(PadMidiTest, IncomingNotesMarkTheKeyboardAndShifterModesReachTheTiles) {
    controller.showMidiNote(2, 40, true);
    controller.showMidiNote(2, 40, false);
    controller.clearMidiKeyNotes();
    // A note that starts gives both an activity call and a key mark; a note that ends only takes
    // the mark away.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"activity:2:40", "on:2:40", "off:2:40", "clear"}));
    controller.setPadShifterMode(7, 1);
    EXPECT_EQ(controller.getPadShifterMode(7), 1);
    EXPECT_EQ(tiles[7]->shifterMode, 1);
    controller.setPadLayerIndicator(7, 1, false);
    EXPECT_EQ(tiles[7]->indicators, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
}

TEST_F(PadMidiTest, TheShuffleLinkPushesTheCurrentPadsShuffleToEveryPad) {
    // The bare id addresses the first pad's parameter, which is also the current pad here. The
    // other pads need padParameterId to reach theirs.
    Nubra::ParameterProperty* shuffle = fixture.instrument->getPadParameter(PadParam::kArpShuffle);
    ASSERT_NE(shuffle, nullptr);
    const float value = shuffle->getMin() + 0.5f * (shuffle->getMax() - shuffle->getMin());
    // The value is set before the link is switched on, so switching it on must itself push the
    // value; no later change of the parameter does it.
    shuffle->setValue(value);
    controller.setShuffleLink(true);
    EXPECT_TRUE(controller.isShuffleLink());
    for (int32_t pad = 1; pad < kMaxPadCount; ++pad)
        EXPECT_FLOAT_EQ(fixture.instrument->getPadParameter(padParameterId(pad, PadParam::kArpShuffle))->getValue(),
                        value)
            << pad;
}

TEST_F(PadMidiTest, PolarityInversionFlipsACopyAndLeavesTheSampleAVoiceMayPlayUntouched) {
    ISample* before = fixture.instrument->getPadSample(0, 0);
    ASSERT_NE(before, nullptr);
    // The extra reference keeps the old sample alive once the pad has the inverted copy, so both
    // can be compared below. It is given back after the last use of the old one.
    before->addRef();
    const int32_t frames = before->getFrameCount();
    ASSERT_GT(frames, 10);
    // A separate copy of the first channel is the yardstick, since comparing the old sample with
    // itself could not show that it had been written to.
    std::vector<float> original(before->getData()[0], before->getData()[0] + frames);
    // The stale mark is cleared first, so finding it set later is the work of the inversion.
    controller.clearPadPreviewStale(0, 0);

    controller.invertSamplePolarity(0, 0);
    ISample* after = fixture.instrument->getPadSample(0, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getFrameCount(), frames);
    EXPECT_EQ(after->getPath(), before->getPath());
    for (int32_t i = 0; i < frames; ++i) {
        ASSERT_EQ(before->getData()[0][i], original[std::size_t(i)]) << i;
        // Changing the sign of a float loses nothing, so exact equality is right here: 0.25 must
        // become -0.25.
        ASSERT_EQ(after->getData()[0][i], -original[std::size_t(i)]) << i;
    }
    EXPECT_TRUE(controller.isPadPreviewStale(0, 0));
    // The tile is asked to redraw layer 0 once, and no other layer.
    EXPECT_EQ(tiles[0]->refreshedLayers, (std::vector<int32_t>{0}));
    before->release();

    controller.invertSamplePolarity(0, 0); // twice gives the original values back
    ISample* again = fixture.instrument->getPadSample(0, 0);
    EXPECT_EQ(again->getData()[0][frames / 2], original[std::size_t(frames / 2)]);
    controller.invertSamplePolarity(5, 0); // no sample: nothing
    EXPECT_TRUE(tiles[5]->refreshedLayers.empty());
}

TEST_F(PadMidiTest, OneInstrumentsPadsAreMissingForAnotherEditionsPadIndices) {
    // Index 16 is one past the last pad and -1 is before the first. The getters answer 0 for both
    // and do not fail.
    EXPECT_EQ(controller.getPadMidiChannel(16), 0);
    EXPECT_EQ(controller.getPadDrumKitNote(-1), 0);
    // With the flag set, a valid pad would record a step, so the empty list is due to the pad
    // index alone.
    controller.setRecordUndo(true);
    controller.setPadOutput(16, 2); // nothing happens, nothing is recorded
    EXPECT_TRUE(undo.steps.empty());
}

} // namespace
