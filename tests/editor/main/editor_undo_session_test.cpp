// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/editor_undo_session.h"

#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/undo_history.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Tovik;
using EditorTest::InstrumentFixture;

// Row of the parameter within a pad's own block of kParametersPerPad.
constexpr int32_t kAttackLevel = 1;

// The instrument with its own editor, which keeps the history and the session over both.
class EditorUndoSessionTest : public testing::Test {
protected:

    // Pad 3's row is found at 3 * kParametersPerPad + 1. The lookup is dereferenced unchecked, so
    // the pad must exist.
    Nubra::ParameterProperty& level(int32_t pad) {
        return *fixture.instrument->getPadParameter(pad * CDrumPadController::kParametersPerPad + kAttackLevel);
    }
    // Passing the current position takes back just the latest step; redoOne reaches that step
    // again at position + 1.
    void undoOne() { history.undoTo(history.getPosition()); }
    void redoOne() { history.redoAt(history.getPosition() + 1); }

    // Declared before the fixture, so the handler is in place while the editor is made and stays
    // until after it is destroyed.
    EditorTest::ScriptedMessageBoxes boxes;
    InstrumentFixture fixture{InstrumentFixture::Editor::made};
    // Both references are bound through editor(), which is null without Editor::made, so they must
    // follow the fixture.
    CUndoHistory& history = *fixture.editor()->getUndoHistory();
    CEditorUndoSession& session = *fixture.editor()->getUndoSession();
};

TEST_F(EditorUndoSessionTest, PadStepsBringBackTheEditorsPadDataWithTheInstruments) {
    CDrumPadController& controller = fixture.controller();
    controller.setPadName(3, "Conga");
    controller.setPadPresetPath("/kits/Conga.padPreset", 3);
    level(3).setNormalizedValueAll(0.4f);
    const std::vector<uint8_t> before = fixture.chunk();

    // Recorded while the pad still holds the name, path and level set above; initializePad
    // replaces them.
    session.getUndo().recordInitPadUndo(3);
    session.getPadFiles().initializePad(3);
    // Pads count from 0 but default names from 1, so pad 3 reads 4.
    EXPECT_STREQ(controller.getPadName(3), "PadSlot 4");
    const std::vector<uint8_t> after = fixture.chunk();

    undoOne();
    EXPECT_STREQ(controller.getPadName(3), "Conga");
    EXPECT_STREQ(controller.getPadPresetPath(3), "/kits/Conga.padPreset");
    EXPECT_EQ(fixture.chunk(), before);
    redoOne();
    EXPECT_EQ(fixture.chunk(), after);
}

TEST_F(EditorUndoSessionTest, ABankLoadIsUndoneWithTheEditorsLastBankPath) {
    CJTV_SamplerEditor& editor = *fixture.editor();
    level(6).setNormalizedValueAll(0.55f);
    const std::vector<uint8_t> bank = fixture.chunk();
    const std::string path = fixture.machine.temp / "Set.CorvaneBank";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the load reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    // Moves the level off the bank's 0.55, so that the load shows as a change and the undo has
    // 0.15 to return to.
    level(6).setNormalizedValueAll(0.15f);
    editor.setLastBankPath("/banks/Old.CorvaneBank");
    const std::vector<uint8_t> before = fixture.chunk();

    fixture.controller().setRecordUndo(true);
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
    // Relative to the output read above, so the new value differs whatever the pad starts with.
    controller.setPadOutput(2, output + 3);
    // An assertion that ends the test here, since getStepName(0) needs a step to exist.
    ASSERT_EQ(history.getStepCount(), 1);
    EXPECT_STREQ(history.getStepName(0), "Pad Output changed");
    undoOne();
    EXPECT_EQ(controller.getPadOutput(2), output);
}

} // namespace
