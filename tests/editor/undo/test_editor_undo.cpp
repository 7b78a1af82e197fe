// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/editor_undo.h"

#include "editor/undo/undo_preset_states.h"
#include "editor/undo/undo_step_blocks.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_preset_source.h"
#include "engine/effects/insert_fx.h"
#include "engine/modulation/mod_handler.h"
#include "engine/modulation/pattern_arp.h"
#include "engine/modulation/trance_gate.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/parameter_math.h"
#include "tests/editor/main/pad_operations_support.h"

#include "engine/effects/fx_type_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::PadOperationsWorld;
using EditorTest::ScriptedMessageBoxes;

// Rows of one pad count from 0 to kRowsPerPad - 1, so kRowsPerPad plus a row lies past the pad's
// own range. The parameter list test uses such a row.
constexpr int32_t kRowsPerPad = kPadParameterCount;
// Two pad rows that move nothing else when they change (the envelope's times keep each other in
// order, its levels do not).

class EditorUndoTest : public testing::Test {
protected:
    // Records one step with the action, then checks that undo gives the state before it and
    // redo the state after it, byte for byte.
    void expectUndoAndRedoRestore(const std::function<void()>& action, const char* stepName) {
        // Comparing the count with its value before the action lets a test call this helper
        // repeatedly on a growing history.
        const int32_t stepsBefore = world.history.getStepCount();
        const std::vector<uint8_t> before = world.state();
        action();
        // A failed ASSERT leaves this helper but not the test that called it, so a loop over cases
        // goes on with the next one.
        ASSERT_EQ(world.history.getStepCount(), stepsBefore + 1) << stepName;
        // Right after recording, the history position is the index of the new step. Tests that
        // read the step's pad after this helper rely on the same rule, since the redo puts the
        // position back there.
        EXPECT_STREQ(world.history.getStepName(world.history.getPosition()), stepName);
        const std::vector<uint8_t> after = world.state();
        // If the action changed nothing, the undo and redo comparisons below would pass without
        // proving anything.
        ASSERT_NE(before, after) << stepName << ": the action must change the instrument";
        world.undoOne();
        EXPECT_EQ(world.state(), before) << stepName << " undone";
        world.redoOne();
        EXPECT_EQ(world.state(), after) << stepName << " redone";
        // Undo and redo set parameters and load files through the same objects as a user's edit,
        // so they could record steps of their own. The count shows that they do not. The helper
        // ends with the action applied, so cases run in a loop build on each other.
        EXPECT_EQ(world.history.getStepCount(), stepsBefore + 1) << stepName << ": applying records nothing";
    }

    // A gesture as a control makes it: begin, the new value, end.
    void gesture(Nubra::ParameterProperty& property, float normalized) {
        // beginEdit has to come before the new value, because the step needs the value from before
        // the gesture. The step is recorded by the endEdit that closes the last open gesture.
        world.undo.beginEdit(&property);
        property.setNormalizedValueAll(normalized);
        world.undo.endEdit(&property);
    }

    // Declared before world, so the scripted boxes exist before the world is built and until after
    // it is destroyed. A test scripts replies in answers and reads the questions asked from texts.
    ScriptedMessageBoxes boxes;
    PadOperationsWorld world;
};

TEST_F(EditorUndoTest, TwoOverlappingGesturesRecordOneStepNamingBoth) {
    Nubra::ParameterProperty& a = world.padParameter(2, PadParam::kVCOAttackLevel);
    Nubra::ParameterProperty& b = world.padParameter(2, PadParam::kVCODecayLevel);
    // Both start values are kept, as the record and the undo are checked against them.
    const float aStart = a.getValueNormalized();
    const float bStart = b.getValueNormalized();
    const std::vector<uint8_t> before = world.state();

    // Both gestures open before either value moves, so each start value is the untouched one.
    // Closing A while B is open must record nothing; closing B then writes one step for the two.
    EXPECT_TRUE(world.undo.beginEdit(&a));
    EXPECT_TRUE(world.undo.beginEdit(&b));
    a.setNormalizedValueAll(0.9f);
    b.setNormalizedValueAll(0.1f);
    world.undo.endEdit(&a);
    EXPECT_EQ(world.history.getStepCount(), 0) << "B is still open";
    world.undo.endEdit(&b);

    ASSERT_EQ(world.history.getStepCount(), 1);
    const CUndoStep* step = world.history.getStep(0);
    EXPECT_EQ(step->type, CEditorUndo::kParameterStep);
    EXPECT_EQ(step->pad, 2);
    // The names are joined with "/" in the order in which the gestures began, and the records in
    // the block follow the same order.
    EXPECT_EQ(std::string(step->name), std::string("param. change: ") + a.getName() + "/" + b.getName());
    std::vector<UndoBlocks::ParameterRecord> records;
    // The records are indexed below, so a block that cannot be read, or one with another number of
    // records, must end the test here.
    ASSERT_TRUE(UndoBlocks::readParameterBlock(step->data, step->size, records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, a.getId());
    EXPECT_FLOAT_EQ(records[0].startValue, aStart);
    EXPECT_FLOAT_EQ(records[1].endValue, b.getValueNormalized());

    const std::vector<uint8_t> after = world.state();
    world.undoOne();
    EXPECT_FLOAT_EQ(a.getValueNormalized(), aStart);
    EXPECT_FLOAT_EQ(b.getValueNormalized(), bStart);
    EXPECT_EQ(world.state(), before);
    world.redoOne();
    EXPECT_EQ(world.state(), after);
}

TEST_F(EditorUndoTest, PitchBendAndModWheelRecordNothingButAnUnchangedValueDoes) {
    // beginEdit refuses these two rows by returning false. The endEdit that follows has no open
    // gesture to close and must cope with that without recording a step.
    for (int32_t row : {166, 167}) {
        Nubra::ParameterProperty& wheel = world.padParameter(1, row);
        EXPECT_FALSE(world.undo.beginEdit(&wheel)) << row;
        world.undo.endEdit(&wheel);
    }
    EXPECT_EQ(world.history.getStepCount(), 0);

    // Begin and end without a change in between still make a step: the undo does not compare the
    // start and end values to drop a gesture that moved nothing.
    Nubra::ParameterProperty& level = world.padParameter(1, PadParam::kVCOAttackLevel);
    world.undo.beginEdit(&level);
    world.undo.endEdit(&level);
    EXPECT_EQ(world.history.getStepCount(), 1);
}

TEST_F(EditorUndoTest, RecordsOfPropertiesThatAreGoneAreSkipped) {
    Nubra::ParameterProperty& level = world.padParameter(0, PadParam::kVCOAttackLevel);
    const float start = level.getValueNormalized();
    // This property belongs to the test and not to a pad, like one owned by a view of the window.
    // Its text lives in the local buffer, so the checks read the buffer directly.
    Nubra::ParameterProperty tileName;
    tileName.setId("kTileNameProbe");
    tileName.setUnitCode(Nubra::kUnitText);
    char text[64] = "Kick";
    tileName.setFormatUserData(text, sizeof text);
    // This code marks the property as a pad name. It decides the step's name, which becomes "Pad
    // Name Change" although the level's gesture was opened first.
    tileName.fourCharCode = CEditorUndo::kPadNameCode;
    // The undo finds pad parameters by itself, but a property owned by the editor has to be
    // registered to be found again when the step is applied.
    world.undo.registerEditorProperty(&tileName);

    world.undo.beginEdit(&level);
    world.undo.beginEdit(&tileName);
    level.setNormalizedValueAll(0.8f);
    tileName.setValueFromText("Snare");
    world.undo.endEdit(&level);
    world.undo.endEdit(&tileName);
    EXPECT_STREQ(world.history.getStepName(0), "Pad Name Change");

    world.undoOne();
    EXPECT_STREQ(text, "Kick") << "the name comes back through its text";
    world.redoOne();
    EXPECT_STREQ(text, "Snare");

    // The window closes: the tile's property is gone, the rest of the step still applies.
    world.undo.unregisterEditorProperty(&tileName);
    // The text stays at "Snare" from the last redo, because its record finds no property any more.
    // The level's record in the same step is still applied, so one lost property must not stop the
    // others.
    world.undoOne();
    EXPECT_STREQ(text, "Snare");
    EXPECT_FLOAT_EQ(level.getValueNormalized(), start);
}

TEST_F(EditorUndoTest, RecordsFindTheirParameterByIdNotByAddress) {
    Nubra::ParameterProperty& level = world.padParameter(3, PadParam::kVCOAttackLevel);
    gesture(level, 0.25f);
    // Rewrite the recorded address so it points nowhere: the record must still find its pad.
    CUndoStep* step = const_cast<CUndoStep*>(world.history.getStep(0));
    // Overwrites the first 8 bytes behind the block's header, where the first record keeps its
    // address. Following that address would reach invalid memory, so the undo must go by the id.
    std::memset(step->data + UndoBlocks::kParameterHeader, 0xEE, 8);
    world.undoOne();
    // The start value was not kept, so the test just checks that the level has moved away from the
    // gesture's 0.25.
    EXPECT_NE(level.getValueNormalized(), 0.25f);
    EXPECT_EQ(world.undo.resolveParameter(level.getId()), &level);
    // An id that matches nothing gives null, and so does the id of an effect parameter whose slot
    // is empty. Callers have to expect null from this lookup.
    EXPECT_EQ(world.undo.resolveParameter("kNoSuchParameter"), nullptr);
    EXPECT_EQ(world.undo.resolveParameter("#FX#kPad4FX2EQ1_Freq"), nullptr) << "an empty slot has no parameter";
}

TEST_F(EditorUndoTest, PadOperationsRecordStepsThatRestoreTheStateChunk) {
    const std::string wav = world.writeWav("kick.wav");
    const std::string preset = world.file("other.padPreset");
    // The preset is saved while pad 0 holds 0.3. Pads 4 and 7 then get other values and pad 6 a
    // sample, so that the loads, clears and inits below have something to change, as the helper
    // demands.
    world.padParameter(0, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.3f);
    ASSERT_TRUE(world.files.savePadPreset(preset.c_str(), 0));
    world.padParameter(4, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.9f);
    world.padParameter(7, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.95f);
    world.files.loadFileOnPad(6, 0, {wav, 0});

    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"load sample kick",
         [&] {
             // Recording is armed right before the load, in each case where the load itself makes
             // the step. The loads used for the setup above run without it.
             world.controller.setRecordUndo(true);
             world.files.loadFileOnPad(4, 1, {wav, 0});
         }},
        {"load preset other",
         [&] {
             world.controller.setRecordUndo(true);
             world.files.loadPadPreset(preset.c_str(), 4);
         }},
        {"clear sample B",
         [&] {
             // The clear and init cases record the step themselves. They do so before the change,
             // while the state that undo has to bring back still exists.
             world.undo.recordClearSampleUndo(4, 1);
             world.files.clearPadSample(4, 1);
         }},
        {"Init Pad",
         [&] {
             world.undo.recordInitPadUndo(4);
             world.files.initializePadWithSamples(4);
         }},
        {"load init saw",
         [&] {
             world.controller.setRecordUndo(true);
             world.files.loadInitSaw(5);
         }},
        {"clear all pads",
         [&] {
             world.undo.recordClearAllPadsUndo();
             world.files.clearAllPads();
         }},
        {"init plugin",
         [&] {
             world.undo.recordInitPluginUndo();
             world.files.resetAllPads();
         }},
    };
    // The cases share one world and run in this order. Each starts from the state the one before
    // it left behind, because the helper ends with a redo.
    for (const Case& c : cases) {
        expectUndoAndRedoRestore(c.action, c.name);
    }
}

TEST_F(EditorUndoTest, ALoadedBankIsUndoneWithTheLastBankPathAndRedoneWithItsQuestion) {
    const std::string bank = world.file("Groove.CorvaneBank");
    world.padParameter(9, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.77f);
    // The raw state chunk is written to disk as the bank file, so this test relies on a bank
    // having the same format as the saved state.
    const std::vector<uint8_t> bankState = world.state();
    {
        std::ofstream out(bank, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bankState.data()), std::streamsize(bankState.size()));
    }
    // Moves the level away from the bank's 0.77, so that loading the bank is visible in this one
    // parameter.
    world.padParameter(9, PadParam::kVCOAttackLevel).setNormalizedValueAll(0.1f);
    // The last bank path belongs to the editor and not to the state chunk. It is therefore checked
    // apart from the state after undo and redo.
    world.editor.lastBankPath = "/banks/Before.CorvaneBank";
    const std::vector<uint8_t> before = world.state();

    world.controller.setRecordUndo(true);
    world.files.loadFileOnPad(0, 0, {bank, PadFileItem::kPresetOrBank});
    // The step is named after the file without its folder and extension.
    ASSERT_STREQ(world.history.getStepName(0), "load bank Groove");
    EXPECT_EQ(world.editor.lastBankPath, bank);
    EXPECT_FLOAT_EQ(world.padParameter(9, PadParam::kVCOAttackLevel).getValueNormalized(), 0.77f);

    world.undoOne();
    EXPECT_EQ(world.state(), before);
    EXPECT_EQ(world.editor.lastBankPath, "/banks/Before.CorvaneBank");

    // Questions asked by the first load are dropped, so that the list compared below holds just
    // those of the redo.
    boxes.texts.clear();
    boxes.answers = {kAnswerCancel};
    world.redoOne();
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"This overwrite all Pads!"}));
    EXPECT_EQ(world.state(), before) << "a declined question loads nothing";
    world.history.undoTo(0); // back below the step: the redo is offered again
    world.redoOne();
    EXPECT_FLOAT_EQ(world.padParameter(9, PadParam::kVCOAttackLevel).getValueNormalized(), 0.77f);
    EXPECT_EQ(world.editor.lastBankPath, bank);
}

TEST_F(EditorUndoTest, MidiSettingStepsPutEveryPadBackAndTellTheFrameOnce) {
    world.controller.setRecordUndo(true);
    world.controller.setPadMidiChannel(3, 7);
    ASSERT_EQ(world.history.getStepCount(), 1);
    EXPECT_EQ(world.history.getStep(0)->type, CEditorUndo::kMidiChannelStep);

    // Taken after the first step, so pad 3 already has channel 7 here. Undoing the second step has
    // to lead back to this list, not to the channels from the start.
    std::vector<int32_t> channels;
    for (int32_t pad = 0; pad < world.controller.getPadCount(); ++pad) {
        channels.push_back(world.controller.getPadAssignedMidiChannel(pad));
    }
    // Recording is armed again for the second change, as it was for the first.
    world.controller.setRecordUndo(true);
    world.controller.setPadsMidiChannelsIncremental();
    ASSERT_EQ(world.history.getStepCount(), 2);
    // A step that covers every pad carries -1 in place of a pad number.
    EXPECT_EQ(world.history.getStep(1)->pad, -1);
    std::vector<int32_t> incremental;
    for (int32_t pad = 0; pad < world.controller.getPadCount(); ++pad) {
        incremental.push_back(world.controller.getPadAssignedMidiChannel(pad));
    }
    // If the incremental channels equalled the old ones, the undo check below would prove nothing.
    ASSERT_NE(incremental, channels);

    // Cleared so that the list holds the messages of a single undo. One change message has to
    // serve all pads, and it comes between the load start and load done messages.
    world.frame->messages.clear();
    world.undoOne();
    for (int32_t pad = 0; pad < world.controller.getPadCount(); ++pad) {
        EXPECT_EQ(world.controller.getPadAssignedMidiChannel(pad), channels[size_t(pad)]) << pad;
    }
    EXPECT_EQ(world.frame->messages,
              (std::vector<std::string>{"kPresetLoadStart", "kNotifyPadMidiChannelChanged", "kPresetLoadDone"}));
    // Now the first step is undone too and pad 3 leaves channel 7. The redos then run in recording
    // order: first the single pad, then all of them.
    world.undoOne();
    EXPECT_NE(world.controller.getPadAssignedMidiChannel(3), 7);
    world.redoOne();
    EXPECT_EQ(world.controller.getPadAssignedMidiChannel(3), 7);
    world.redoOne();
    EXPECT_EQ(world.controller.getPadAssignedMidiChannel(5), incremental[5]);
    EXPECT_EQ(world.history.getStepCount(), 2);
}

TEST_F(EditorUndoTest, AParameterListStepSetsPlainValuesBackAndForth) {
    Nubra::ParameterProperty& first = world.padParameter(2, PadParam::kVCOReleaseCurve);
    Nubra::ParameterProperty& second = world.padParameter(2, PadParam::kVCOTimeScale);
    // rows, before and after belong together by index. The third row lies past the rows of one
    // pad, and nothing is checked about its value; the two valid rows must be applied regardless.
    const int32_t rows[] = {PadParam::kVCOReleaseCurve, PadParam::kVCOTimeScale, kRowsPerPad + PadParam::kVCODecayTime};
    const float before[] = {first.getValue(), second.getValue(), 0.0f};
    // The edges of each range serve as new values. These are plain values, not normalized ones, so
    // they are set with setValue and compared with getValue.
    const float after[] = {first.getMin(), second.getMax(), 1.0f};
    // Mind the argument order: the new values come before the old ones. The call records the step
    // but does not apply it, so the test sets both parameters itself afterwards.
    world.undo.recordParameterValuesUndo("paste Mod Envelope", 2, rows, after, before, 3);
    first.setValue(after[0]);
    second.setValue(after[1]);

    world.undoOne();
    EXPECT_FLOAT_EQ(first.getValue(), before[0]);
    EXPECT_FLOAT_EQ(second.getValue(), before[1]);
    world.redoOne();
    EXPECT_FLOAT_EQ(first.getValue(), after[0]);
    EXPECT_FLOAT_EQ(second.getValue(), after[1]);
    EXPECT_STREQ(world.history.getStepName(0), "paste Mod Envelope");
}

TEST_F(EditorUndoTest, EveryUndoAndRedoIsBracketedByThePresetLoadMessages) {
    gesture(world.padParameter(0, PadParam::kVCOAttackLevel), 0.2f);
    gesture(world.padParameter(0, PadParam::kVCOAttackLevel), 0.4f);
    // Going back to 0 undoes two steps and the redo applies one, so three pairs of messages are
    // expected. The gestures add none of their own to the list.
    world.history.undoTo(0);
    world.redoOne();
    const std::vector<std::string> one = {"kPresetLoadStart", "kPresetLoadDone"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(world.frame->messages, expected);

    // Without a window the steps still apply.
    world.closeFrame();
    // One undone step is left after the first redo. It brings the level from 0.2 to 0.4 with no
    // frame to receive the messages.
    world.redoOne();
    EXPECT_FLOAT_EQ(world.padParameter(0, PadParam::kVCOAttackLevel).getValueNormalized(), 0.4f);
}

TEST_F(EditorUndoTest, EffectChainEditsAreUndoneAndRedoneOnTheChainOfTheirPad) {
    // The chain edits below are made on the chain itself, so the undo has to be attached to the
    // pads to hear of them.
    world.undo.attachToPads();
    CFXManager* chain = world.controller.getFXManager(5);
    ASSERT_NE(chain, nullptr);
    std::vector<int32_t> ids;
    for (const FXTypeListEntry& type : chain->buildEffectTypeList()) {
        // Slot 7 is used to try out effect types. A listed type counts only if it can really be
        // set, and the size test comes before setSlotEffect, so nothing more is created once two
        // are found. Id 0 stands for an empty slot and is skipped.
        if (type.available && type.id > 0 && ids.size() < 2 && chain->setSlotEffect(7, type.id, nullptr)) {
            ids.push_back(type.id);
        }
    }
    // Empties the trial slot again, so that the cases start without the effect last tried there.
    chain->setSlotEffect(7, 0, nullptr);
    ASSERT_EQ(ids.size(), 2u);
    const std::string chainFile = world.file("strip.corvaneFX");

    struct Case {
        std::string name;
        // prepare runs before the helper takes its "before" state and without arming the
        // recording, so its changes do not become part of the step under test.
        std::function<void()> prepare;
        std::function<void()> action;
    };
    const Case cases[] = {
        {std::string("assign FX ") + getEffectTypeName(ids[0]), [] {},
         [&] {
             chain->setRecordUndo(true);
             chain->setSlotEffect(2, ids[0], nullptr);
         }},
        {std::string("assign FX ") + getEffectTypeName(ids[1]), [] {},
         [&] {
             chain->setRecordUndo(true);
             chain->setSlotEffect(2, ids[1], nullptr); // over the effect already there
         }},
        {"swap fx slot", [&] { chain->setSlotEffect(4, ids[0], nullptr); },
         [&] {
             // At this point slot 2 holds the second effect and slot 4 the first one from prepare,
             // so the swap changes the state.
             chain->setRecordUndo(true);
             chain->swapSlots(2, 4);
         }},
        {"swap fx slot", [] {},
         [&] {
             // A move goes by the same step name as a swap.
             chain->setRecordUndo(true);
             chain->moveSlot(4, 0);
         }},
        {"load FX channel strip",
         [&] {
             // The strip is saved first and slot 6 filled afterwards. Otherwise loading the file
             // would give back the same chain, and the helper would reject an action without
             // effect.
             ASSERT_TRUE(world.files.saveFXChainPreset(5, chainFile.c_str()));
             chain->setSlotEffect(6, ids[1], nullptr);
         },
         [&] {
             chain->setRecordUndo(true);
             world.files.loadFXChainPreset(5, chainFile.c_str());
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        expectUndoAndRedoRestore(c.action, c.name.c_str());
        // The step must carry the number of the pad that owns the chain, since undo has to find
        // that chain again.
        EXPECT_EQ(world.history.getStep(world.history.getPosition())->pad, 5) << c.name;
    }
}

TEST_F(EditorUndoTest, AGlobalSampleStepReloadsOnlyTheLayersThatChanged) {
    const std::string a = world.writeWav("a.wav", 40);
    const std::string b = world.writeWav("b.wav", 50);
    const std::string c = world.writeWav("c.wav", 60);
    world.files.loadFileOnPad(0, 0, {a, 0});
    // begin captures the sample layers before the change, and commit turns that block into a step
    // once the loads are done. Loading before begin would make the new samples look like the old
    // ones.
    uint8_t* block = world.undo.beginAllSamplesUndo();
    world.files.loadFileOnPad(0, 0, {b, 0});
    world.files.loadFileOnPad(1, 1, {c, 0}); // empty before
    world.undo.commitAllSamplesUndo(block, "global next sample");
    // The store keeps paths with its own separators; compare them as '/' paths.
    auto pathOf = [&](int32_t pad, int32_t layer) {
        std::string path = world.instrument().getPadSample(pad, layer)->getPath();
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    };

    world.frame->messages.clear();
    // Undo loads a back into layer 0 of pad 0. Layer 1 of pad 1 had no earlier sample to load, so
    // it keeps c and is not cleared.
    world.undoOne();
    EXPECT_EQ(pathOf(0, 0), a);
    EXPECT_EQ(pathOf(1, 1), c) << "a layer that was empty keeps the sample it got";
    world.redoOne();
    EXPECT_EQ(pathOf(0, 0), b);

    // A sample that cannot be loaded any more leaves the layer as it is.
    std::filesystem::remove(a);
    // The file for the old sample is gone, so this undo cannot load it. The layer keeps b and does
    // not end up empty, and the step stays in the history.
    world.undoOne();
    EXPECT_EQ(pathOf(0, 0), b);
    EXPECT_STREQ(world.history.getStepName(0), "global next sample");
}

TEST_F(EditorUndoTest, PatternEditsGoBackAndForthAsAWhole) {
    CPatternArp* arp = world.controller.getPatternArp(3);
    CTranceGate* gate = world.controller.getTranceGate(3);
    ASSERT_NE(arp, nullptr);
    ASSERT_NE(gate, nullptr);
    const std::vector<uint8_t> before = world.state();

    // begin keeps the whole pattern of the pad as it is now; commit compares nothing by itself
    // here but closes the step after the edit. The block returned by begin has to be handed to the
    // matching commit.
    uint8_t* arpBlock = world.undo.beginArpPatternUndo(3);
    // getStep gives the values of one step to work on; the pattern changes when the step is handed
    // back through setStep.
    ArpStep step = arp->getStep(5);
    step.on = 0;
    step.semitoneOffset = -7;
    step.velocity = 0.25f;
    arp->setStep(5, step);
    world.undo.commitArpPatternUndo(arpBlock, 3, "Arp. pattern edit");

    uint8_t* gateBlock = world.undo.beginTGPatternUndo(3);
    // editPattern gives access to the pattern being edited, apart from the one that plays.
    // applyPattern carries the edit over, which is why the checks below read getPattern as well as
    // getEditPattern.
    gate->editPattern().lanes[1][9].level = 0.125f;
    gate->editPattern().lanes[0][2].on = 0;
    gate->applyPattern();
    world.undo.commitTGPatternUndo(gateBlock, 3, "TG pattern edit");
    const std::vector<uint8_t> after = world.state();

    world.frame->messages.clear();
    // Both steps are undone, the newest first, so the gate's messages come before those of the
    // arpeggiator.
    world.history.undoTo(0);
    EXPECT_EQ(arp->getStep(5).semitoneOffset, 0);
    EXPECT_FLOAT_EQ(gate->getPattern().lanes[1][9].level, 1.0f) << "the playing pattern follows";
    EXPECT_EQ(world.state(), before);
    EXPECT_EQ(world.frame->messages,
              (std::vector<std::string>{"kPresetLoadStart", "kNotifyTGPatternChanged", "kPresetLoadDone",
                                        "kPresetLoadStart", "kNotifyArpPatternChanged", "kPresetLoadDone"}));
    // Redoing at index 1 also applies the step below it: the arpeggiator's edit from step 0 is
    // back together with the gate's.
    world.history.redoAt(1);
    EXPECT_EQ(arp->getStep(5).velocity, 0.25f);
    EXPECT_EQ(gate->getEditPattern().lanes[0][2].on, 0);
    EXPECT_EQ(world.state(), after);
}

TEST_F(EditorUndoTest, ModulationMatrixEditsAreKeptByIdAndAppliedToThePadsMatrix) {
    // The matrix edits itself and reports to the undo, so the undo must be attached to the pads
    // before the first edit.
    world.undo.attachToPads();
    CModHandler* matrix = world.instrument().getModHandler(2);
    ASSERT_NE(matrix, nullptr);
    // The cases pick source 2 and target 2, so both lists need more than two entries.
    ASSERT_GT(matrix->getNumSources(), 2);
    ASSERT_GT(matrix->getNumTargets(), 2);
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"Mod Matrix source changed",
         [&] {
             // Armed anew before each edit, so that exactly the following change becomes a step.
             matrix->setUndoArmed(true);
             matrix->setSlotSource(0, 2);
         }},
        {"Mod Matrix target changed",
         [&] {
             matrix->setUndoArmed(true);
             matrix->setSlotTarget(0, 2);
         }},
        {"Mod Matrix slot bypass changed",
         [&] {
             matrix->setUndoArmed(true);
             // The bypass cases flip whatever is set now, so they change the state from either
             // starting value.
             matrix->setSlotEnabled(0, !matrix->isSlotEnabled(0), nullptr);
         }},
        {"Mod Matrix bypass changed",
         [&] {
             matrix->setUndoArmed(true);
             matrix->setBypass(!matrix->isBypassed());
         }},
    };
    for (const Case& c : cases) {
        expectUndoAndRedoRestore(c.action, c.name);
        EXPECT_EQ(world.history.getStep(world.history.getPosition())->pad, 2) << c.name;
    }
}

// Reads a "preset" by setting the effect's first parameter, so a redo from a file is visible.
class CFakePresetSource : public IFXPresetSource {
public:
    std::string getContentLocation() override { return ""; }
    // Nothing is read from disk. The path is noted and 0.875 is set as the sign that the source
    // was asked, so the paths in this test need not exist.
    bool readSinglePreset(CInsertFX* effect, const char* path) override {
        paths.emplace_back(path);
        effect->getParameter(0)->setNormalizedValueAll(0.875f);
        return true;
    }
    std::vector<std::string> paths;
};

TEST_F(EditorUndoTest, SingleEffectPresetStepsFindTheEffectByItsPadAndSlot) {
    CFXManager* chain = world.controller.getFXManager(4);
    CInsertFX* effect = nullptr;
    // Takes the first type that can be set in slot 1 and has a parameter, as parameter 0 is used
    // as the probe throughout. The slot is read after setSlotEffect has succeeded.
    for (const FXTypeListEntry& type : chain->buildEffectTypeList()) {
        if (type.available && type.id > 0 && chain->setSlotEffect(1, type.id, nullptr) &&
            chain->getSlotEffect(1)->getNumParameters() > 0) {
            effect = chain->getSlotEffect(1);
            break;
        }
    }
    ASSERT_NE(effect, nullptr);
    CFakePresetSource presets;
    world.undo.setPresetSource(&presets);
    effect->getParameter(0)->setNormalizedValueAll(0.3f);
    // A name of its own, so that undo can be seen to restore the preset name along with the
    // values.
    effect->setPresetName("Mine");

    expectUndoAndRedoRestore(
        [&] {
            // Recorded before the default is loaded, while the effect still has its old values and
            // name. The path is empty, and redoing this step does not ask the preset source.
            world.undo.recordFXPresetUndo(effect, "", "load FX Default");
            effect->loadDefaultPreset();
            effect->setPresetName(effect->getDefaultPresetName());
        },
        "load FX Default");
    // The helper left the step redone, so it is undone once more to look at the name.
    world.undoOne();
    EXPECT_STREQ(effect->getPresetName(), "Mine");

    world.undo.recordFXPresetUndo(effect, "/presets/Wide.fxPreset", "load FX Preset Wide");
    // Sets by hand the value that the source would set. After the undo to 0.3, the redo has to go
    // through the source to reach 0.875 again.
    effect->getParameter(0)->setNormalizedValueAll(0.875f);
    world.undoOne();
    EXPECT_FLOAT_EQ(effect->getParameter(0)->getValueNormalized(), 0.3f);
    world.redoOne();
    // One entry, although two steps were redone in this test: the step with the empty path did not
    // go through the source. The new preset name is the file name without folder and extension.
    EXPECT_EQ(presets.paths, (std::vector<std::string>{"/presets/Wide.fxPreset"}));
    EXPECT_STREQ(effect->getPresetName(), "Wide");

    // An emptied slot takes nothing, neither a preset nor an editor's step.
    world.undo.recordFXEditorUndo(effect, "abc", 3, "load impulse room");
    EXPECT_EQ(world.history.getStep(world.history.getPosition())->pad, 4);
    // The slot is emptied after both steps were recorded. The two undos then find no effect at pad
    // 4, slot 1, and must leave the state alone.
    chain->setSlotEffect(1, 0, nullptr);
    const std::vector<uint8_t> emptied = world.state();
    world.undoOne();
    world.undoOne();
    EXPECT_EQ(world.state(), emptied);
    // The source is a local object and world outlives it, so the pointer is taken back before the
    // test ends.
    world.undo.setPresetSource(nullptr);
}

// The pages' preset states as plain byte strings per pad, envelope and pattern kind.
class CFakePresetStates : public IUndoPresetStates {
public:
    std::vector<uint8_t> writeEnvelopePreset(int32_t pad, int32_t envelope) override {
        // Reading a key that was not set yet creates an empty entry, so an unknown pad or envelope
        // gives an empty state and no failure.
        return envelopes[{pad, envelope}];
    }
    void readEnvelopePreset(int32_t pad, int32_t envelope, const uint8_t* data, int32_t size) override {
        envelopes[{pad, envelope}].assign(data, data + size);
    }
    std::vector<uint8_t> writePatternState(int32_t pad, PatternKind kind) override { return patterns[{pad, kind}]; }
    void readPatternState(int32_t pad, PatternKind kind, const uint8_t* data, int32_t size) override {
        patterns[{pad, kind}].assign(data, data + size);
    }
    void loadPatternPreset(int32_t pad, PatternKind kind, const char* path) override {
        // Pattern presets are not read here; each load is noted as "pad:kind:path" for the test to
        // compare.
        loads.push_back(std::to_string(pad) + ":" + std::to_string(kind) + ":" + path);
    }
    static std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    std::vector<uint8_t>& envelope(int32_t pad, int32_t kind) { return envelopes[{pad, kind}]; }

    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> envelopes, patterns;
    std::vector<std::string> loads;
};

TEST_F(EditorUndoTest, EnvelopeAndPatternPresetStepsGoThroughThePagesStates) {
    CFakePresetStates states;
    // Without the preset states there is nothing to read the old envelope from, so the call
    // returns without a step.
    world.undo.recordEnvelopePresetUndo(2, 1, "/env/Pluck.FLTPreset");
    EXPECT_EQ(world.history.getStepCount(), 0) << "nothing is recorded without the pages' states";
    world.undo.setPresetStates(&states);

    const std::string file = world.file("Pluck.FLTPreset");
    std::ofstream(file, std::ios::binary) << "from file";
    // The three texts tell where a state came from: "before" is what the record has to capture,
    // "loaded" is set by the test as the edit, and "from file" is the content on disk.
    states.envelope(2, 1) = CFakePresetStates::bytes("before");
    world.controller.setEnvelopePresetName(2, 1, "Soft");
    world.undo.recordEnvelopePresetUndo(2, 1, file.c_str());
    states.envelope(2, 1) = CFakePresetStates::bytes("loaded");
    world.controller.setEnvelopePresetName(2, 1, "Pluck");
    EXPECT_STREQ(world.history.getStepName(0), "load env. preset Pluck");

    world.undoOne();
    EXPECT_EQ(states.envelope(2, 1), CFakePresetStates::bytes("before"));
    EXPECT_STREQ(world.controller.getEnvelopePresetName(2, 1), "Soft");
    // The redo reads the file again and does not repeat the edit, so the result is "from file" and
    // not "loaded".
    world.redoOne();
    EXPECT_EQ(states.envelope(2, 1), CFakePresetStates::bytes("from file"));
    EXPECT_STREQ(world.controller.getEnvelopePresetName(2, 1), "Pluck");

    // With the file gone, the undo still works because the old state is kept in the step. The redo
    // has nothing to read and leaves "before" in place.
    std::filesystem::remove(file);
    world.undoOne();
    world.redoOne();
    EXPECT_EQ(states.envelope(2, 1), CFakePresetStates::bytes("before")) << "an unreadable file changes nothing";

    // The pattern kind is part of the key as a plain number, so it is converted before the pair is
    // made.
    states.patterns[std::make_pair(4, int32_t(IUndoPresetStates::kArpeggiator))] =
        CFakePresetStates::bytes("arp before");
    world.controller.setArpPresetName(4, "Up");
    world.undo.recordArpPresetUndo(4, "/arp/Down.arpPreset", "load Arp. preset");
    world.controller.setArpPresetName(4, "Down");
    world.undoOne();
    EXPECT_STREQ(world.controller.getArpPresetName(4), "Up");
    // For patterns the redo passes the path on to loadPatternPreset and sets the name. The single
    // entry in loads shows that neither recording nor undo triggered a load.
    world.redoOne();
    EXPECT_STREQ(world.controller.getArpPresetName(4), "Down");
    EXPECT_EQ(states.loads, (std::vector<std::string>{"4:1:/arp/Down.arpPreset"}));

    world.undo.recordTGPresetUndo(4, "/tg/Half.tgPreset", "load TG preset");
    world.undoOne();
    EXPECT_STREQ(world.controller.getTGPresetName(4), "Default");
    // states is local and world outlives it, so the undo must not keep the pointer.
    world.undo.setPresetStates(nullptr);
}

TEST_F(EditorUndoTest, TheTambraModeStepIsListedButChangesNothing) {
    world.undo.recordTambraModeUndo(1);
    // Taken after the record call, so the comparison covers the undo and redo of the step and not
    // the recording itself.
    const std::vector<uint8_t> before = world.state();
    EXPECT_STREQ(world.history.getStepName(0), "activate Tambra mode");
    world.undoOne();
    world.redoOne();
    EXPECT_EQ(world.state(), before);
}

} // namespace
