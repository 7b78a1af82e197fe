// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/editor_undo_session.h"

#include "editor/main/jtv_sampler_editor.h"
#include "editor/pages/envelope_preset_file.h"
#include "editor/pages/pattern_preset_list.h"
#include "editor/undo/undo_history.h"
#include "engine/parameters/pad_parameter_table.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;

// The instrument with its own editor, which keeps the history and the session over both.
class EditorUndoSessionTest : public testing::Test {
protected:
    // The one pad parameter the tests turn. Its value is part of the instrument's chunk, so a
    // change to it also shows when two chunks are compared.
    Nubra::ParameterProperty& level(int32_t pad) {
        return *fixture.instrument->getPadParameter(padParameterId(pad, PadParam::kVCOAttackLevel));
    }
    // The position is the index of the step applied last, so passing it takes back that step
    // alone; a step must have been recorded first.
    void undoOne() { history.undoTo(history.getPosition()); }
    // The step just past the position is the one to apply again, so this needs an undo before it.
    void redoOne() { history.redoAt(history.getPosition() + 1); }

    // Members are built in this order and destroyed in reverse: the message boxes are in place
    // before the editor is made and outlive it, and the two references below can only bind once
    // the fixture holds an editor.
    EditorTest::ScriptedMessageBoxes boxes;
    InstrumentFixture fixture{InstrumentFixture::Editor::made};
    CUndoHistory& history = *fixture.editor()->getUndoHistory();
    CEditorUndoSession& session = *fixture.editor()->getUndoSession();
};

TEST_F(EditorUndoSessionTest, PadStepsBringBackTheEditorsPadDataWithTheInstruments) {
    CDrumPadController& controller = fixture.controller();
    controller.setPadName(3, "Conga");
    controller.setPadPresetPath("/kits/Conga.padPreset", 3);
    level(3).setNormalizedValueAll(0.4f);
    const std::vector<uint8_t> before = fixture.chunk();

    // Recorded before the pad is initialized, while the name, path and level that undo has to
    // bring back are still there.
    session.getUndo().recordInitPadUndo(3);
    session.getPadFiles().initializePad(3);
    // Pads count from 0 but the default name counts from 1, so pad 3 reads "PadSlot 4".
    EXPECT_STREQ(controller.getPadName(3), "PadSlot 4");
    const std::vector<uint8_t> after = fixture.chunk();

    undoOne();
    EXPECT_STREQ(controller.getPadName(3), "Conga");
    EXPECT_STREQ(controller.getPadPresetPath(3), "/kits/Conga.padPreset");
    // Comparing the whole chunk also catches a parameter the test never names, on this pad or
    // another.
    EXPECT_EQ(fixture.chunk(), before);
    redoOne();
    EXPECT_EQ(fixture.chunk(), after);
}

TEST_F(EditorUndoSessionTest, ABankLoadIsUndoneWithTheEditorsLastBankPath) {
    CJTV_SamplerEditor& editor = *fixture.editor();
    level(6).setNormalizedValueAll(0.55f);
    // The instrument's own chunk, taken with the level at 0.55, serves as the bank file's
    // contents.
    const std::vector<uint8_t> bank = fixture.chunk();
    const std::string path = fixture.machine.temp / "Set.CorvaneBank";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the load reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    // Moves the level off the bank's value; otherwise the load would change nothing that the
    // checks could see.
    level(6).setNormalizedValueAll(0.15f);
    editor.setLastBankPath("/banks/Old.CorvaneBank");
    const std::vector<uint8_t> before = fixture.chunk();

    fixture.controller().setRecordUndo(true);
    // The test makes no record call here: the load itself has to leave the step that undoOne takes
    // back.
    session.getPadFiles().loadFileOnPad(0, 0, {path, PadFileItem::kPresetOrBank});
    EXPECT_FLOAT_EQ(level(6).getValueNormalized(), 0.55f);
    EXPECT_STREQ(editor.getLastBankPath(), path.c_str());
    EXPECT_FALSE(fixture.instrument->isBankMode()) << "the bank mode lasts only for the load";

    undoOne();
    EXPECT_EQ(fixture.chunk(), before);
    EXPECT_STREQ(editor.getLastBankPath(), "/banks/Old.CorvaneBank");
}

TEST_F(EditorUndoSessionTest, TheControllersPadSettingsRecordThroughTheSession) {
    CDrumPadController& controller = fixture.controller();
    const int32_t output = controller.getPadOutput(2);
    controller.setRecordUndo(true);
    // An offset from the current output guarantees a real change, whatever the pad starts with.
    controller.setPadOutput(2, output + 3);
    ASSERT_EQ(history.getStepCount(), 1);
    EXPECT_STREQ(history.getStepName(0), "Pad Output changed");
    undoOne();
    EXPECT_EQ(controller.getPadOutput(2), output);
}

// Without any window: the session's own preset states serve the steps, so a step recorded in a
// window that has closed still applies.
TEST_F(EditorUndoSessionTest, PatternPresetLoadsUndoWithoutAWindow) {
    // Pointers to members let one loop body run both kinds, each with its own recorder and name
    // accessors.
    struct Case {
        const char* name;
        IPadPresetFiles::Kind kind;
        int32_t row; // a parameter the kind's preset files hold
        float loaded, earlier;
        void (CEditorUndo::*record)(int32_t, const char*, const char*);
        const char* (CDrumPadController::*presetName)(int32_t) const;
        void (CDrumPadController::*setPresetName)(int32_t, const char*);
    } const cases[] = {
        {"tgPreset", IPadPresetFiles::kTranceGate, PadParam::kTGSpeed, 3.0f, 6.0f, &CEditorUndo::recordTGPresetUndo,
         &CDrumPadController::getTGPresetName, &CDrumPadController::setTGPresetName},
        {"arpPreset", IPadPresetFiles::kArpeggiator, PadParam::kArpSpeed, 4.0f, 9.0f, &CEditorUndo::recordArpPresetUndo,
         &CDrumPadController::getArpPresetName, &CDrumPadController::setArpPresetName},
    };
    CDrumPadController& controller = fixture.controller();
    IPadPresetFiles* files = padPresetFiles(&controller, 4);
    ASSERT_NE(files, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parameters lie pad by pad, so four full blocks precede pad 4 and the row is added to
        // their length.
        Nubra::ParameterProperty& value = *fixture.instrument->getPadParameter(4 * kPadParameterCount + c.row);
        // The file's stem, "Loaded", is the preset name expected after redo; the extension comes
        // from the case.
        const std::string path = fixture.machine.temp / (std::string("Loaded.") + c.name);
        value.setValue(c.loaded);
        ASSERT_TRUE(files->savePresetFile(c.kind, path.c_str()));
        value.setValue(c.earlier);
        (controller.*c.setPresetName)(4, "Earlier");

        (session.getUndo().*c.record)(4, path.c_str(), "load");
        // The load follows the recording, so the step is made while the value is still the earlier
        // one: for the trance gate, 6 before and 3 after.
        files->loadPresetFile(c.kind, path.c_str());
        ASSERT_FLOAT_EQ(value.getValue(), c.loaded);
        undoOne();
        EXPECT_FLOAT_EQ(value.getValue(), c.earlier);
        EXPECT_STREQ((controller.*c.presetName)(4), "Earlier");
        // Leaves the step applied, so the arpeggiator's step lands after it and the next undoOne
        // takes back that one, not the trance gate's.
        redoOne();
        EXPECT_FLOAT_EQ(value.getValue(), c.loaded);
        EXPECT_STREQ((controller.*c.presetName)(4), "Loaded");
    }
}

TEST_F(EditorUndoSessionTest, TheControllerRecordsEnvelopePresetLoadsAndValuePastesThroughTheSession) {
    CDrumPadController& controller = fixture.controller();
    const std::string path = fixture.machine.temp / "Loaded.AMPPreset";
    level(1).setNormalizedValueAll(0.8f);
    // The bytes hold the level at 0.8; it then drops to 0.3, so undo and redo have different
    // values to show.
    const std::vector<uint8_t> bytes = writeEnvelopePreset(&controller, 1, 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    level(1).setNormalizedValueAll(0.3f);
    controller.recordEnvelopePresetUndo(1, 0, path.c_str());
    readEnvelopePreset(&controller, 1, 0, bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(history.getStepCount(), 1);
    // The step is named after the file's stem, without folder or extension.
    EXPECT_STREQ(history.getStepName(0), "load env. preset Loaded");
    undoOne();
    EXPECT_FLOAT_EQ(level(1).getValueNormalized(), 0.3f);
    redoOne();
    EXPECT_FLOAT_EQ(level(1).getValueNormalized(), 0.8f);

    const int32_t index = PadParam::kVCOAttackLevel;
    // The pad's starting level has to lie above its minimum, or the undo would have nothing to
    // restore.
    const float before = level(5).getValue(), after = level(5).getMin();
    level(5).setValue(after);
    // Both values are handed over, so this step can be recorded after the change. The index and
    // the values are passed as arrays of length 1, with the new value ahead of the old.
    controller.recordParameterValuesUndo("paste", 5, &index, &after, &before, 1);
    undoOne();
    EXPECT_FLOAT_EQ(level(5).getValue(), before);
}

} // namespace
