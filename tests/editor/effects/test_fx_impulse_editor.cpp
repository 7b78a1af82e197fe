// SPDX-License-Identifier: GPL-3.0-or-later
// The convolution editor on the real convolution effect: the undo step of an impulse load with
// its undo and redo, the error box of a failed load, the picker through the scripted file
// dialog, the envelope's handles and the scope's columns.
#include "tests/editor/effects/fx_editor_fixture.h"

#include "editor/effects/fx_impulse_editor.h"
#include "editor/effects/fx_impulse_views.h"
#include "engine/effects/fx_impulse.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "gui/views/file_selector.h"
#include "gui/views/labels.h"
#include "tests/editor/effects/impulse_file.h"
#include "tests/support/gui/picture_check.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::drag;
using testing_support::Owned;
using testing_support::press;

// One recorded call of addEffectEditorUndoStep, with the record's bytes copied so that they can be
// read after the caller's buffer is gone.
struct Step {
    int32_t pad;
    std::vector<uint8_t> record;
    std::string name;
};

// The instrument editor's stand-in that keeps impulse-load steps.
class CUndoEditor : public testing_support::CTestEditor, public IFXEditorUndoRecorder {
public:
    using testing_support::CTestEditor::CTestEditor;
    void addEffectEditorUndoStep(int32_t padIndex, const uint8_t* record, int32_t size, const char* name) override {
        steps.push_back({padIndex, std::vector<uint8_t>(record, record + size), name});
    }
    std::vector<Step> steps;
};

// Reads four bytes with the lowest first, whatever the machine's own order: 04 04 00 00 gives 4 +
// 4 * 256 = 1028. There is no bounds check, so at + 3 must lie inside the vector.
uint32_t int32At(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

class ImpulseEditorTest : public testing_support::EditorFixtureT<CUndoEditor> {
protected:
    // Both handlers are in place before the editor opens, so neither a message box nor a file
    // dialog waits for a person. They capture this, which is why the destructor has to take them
    // out again.
    ImpulseEditorTest() {
        setMessageBoxHandler([this](const MessageBoxRequest&) {
            ++boxes;
            return kAnswerOk;
        });
        setFileDialogHandler([this](const FileDialogRequest& request) {
            dialogs.push_back(request);
            // Left as constructed when no choice is set, which stands for a dialog the user
            // cancelled.
            FileDialogAnswer reply;
            if (!choice.empty())
                reply = {FileDialogAnswer::kConfirmed, choice, ""};
            return reply;
        });
        // Two different numbers other than zero, so the undo record's pad and slot fields would
        // show a swap or a field never filled in. They are set before the editor opens.
        impulse->setPadAndSlot(2, 3);
        // The cast gives null when no editor of this type opened, so each test of this fixture
        // asserts editor_ before it uses it.
        editor_ = dynamic_cast<CFXImpulseEditor*>(open(*impulse));
    }
    ~ImpulseEditorTest() override {
        // The editor leaves the area while the effect, the area and the frame are all still alive;
        // the members and the base fixture are destroyed after this body.
        impulse->closeEditor();
        setMessageBoxHandler({});
        setFileDialogHandler({});
    }
    std::string shownName() const { return editor_->getNameLabel()->getText(); }

    Owned<CFXImpulse> impulse;
    // The effect's own editor, not to be mixed up with the fixture's editor, which stands in for
    // the instrument's editor and collects the undo steps.
    CFXImpulseEditor* editor_ = nullptr;
    int boxes = 0;
    std::vector<FileDialogRequest> dialogs;
    // The path the file dialog answers with; empty means that it is cancelled.
    std::string choice;
};

TEST_F(ImpulseEditorTest, ALoadRecordsTheStateBeforeItAndUndoAndRedoReplayIt) {
    ASSERT_NE(editor_, nullptr);
    // Loaded straight through the effect, so this records no undo step; the single step expected
    // below comes from loadImpulseWithUndo.
    impulse->loadImpulseFile(testing_support::writeImpulseFile("Small Room.wav", 2000).c_str());
    impulse->getParameter(2)->setValue(0.25f);
    ASSERT_EQ(shownName(), "Small Room");
    const uint8_t* chunk = nullptr;
    int32_t size = 0;
    impulse->getState(&chunk, &size);
    // Copied out, since the load below changes the effect's state and the bytes are needed
    // afterwards to compare with the record.
    const std::vector<uint8_t> before(chunk, chunk + size);

    const std::string hall = testing_support::writeImpulseFile("Hall A.wav", 3000);
    editor_->loadImpulseWithUndo(hall.c_str());
    EXPECT_EQ(shownName(), "Hall A");
    ASSERT_EQ(editor.steps.size(), 1u);
    // A reference into the vector, good only while no further step is added; undo and redo below
    // must therefore not record steps of their own.
    const Step& step = editor.steps[0];
    EXPECT_EQ(step.name, "load impulse Hall A");
    EXPECT_EQ(step.pad, 2);
    // The record is a head of 12 bytes (pad, slot, size of the rest), then a block of 1028 bytes
    // with the new file's path in the first 1024 and the old state's size in the last 4, then the
    // old state itself. Counted from the record's start, that size is at 12 + 1024 = 1036 and the
    // state at 1040.
    ASSERT_EQ(step.record.size(), 12 + 1028 + before.size());
    EXPECT_EQ(int32At(step.record, 0), 2u);
    EXPECT_EQ(int32At(step.record, 4), 3u);
    EXPECT_EQ(int32At(step.record, 8), uint32_t(1028 + before.size()));
    EXPECT_STREQ(reinterpret_cast<const char*>(step.record.data() + 12), hall.c_str());
    EXPECT_EQ(int32At(step.record, 1036), uint32_t(before.size()));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), step.record.begin() + 1040));

    // Moved away from the saved 0.25, so the undo has to bring back the whole state and not just
    // the impulse.
    impulse->getParameter(2)->setValue(0.75f);
    // The block is passed without the 12-byte head, with the size the head gives for it. A last
    // argument of 0 undoes by restoring the stored state, 1 redoes by loading the stored path.
    editor_->applyImpulse(step.record.data() + 12, int32_t(int32At(step.record, 8)), 0);
    EXPECT_EQ(shownName(), "Small Room");
    EXPECT_FLOAT_EQ(impulse->getParameter(2)->getValue(), 0.25f);
    editor_->applyImpulse(step.record.data() + 12, int32_t(int32At(step.record, 8)), 1);
    EXPECT_EQ(shownName(), "Hall A");
}

TEST_F(ImpulseEditorTest, ABlockTooShortForItsChunkIsNotApplied) {
    ASSERT_NE(editor_, nullptr);
    impulse->loadImpulseFile(testing_support::writeImpulseFile("Kept.wav", 1000).c_str());
    // Room for the path and size fields and just 8 bytes of state, far fewer than the 255 claimed
    // below; believing the size field would read past the block's end.
    std::vector<uint8_t> block(1028 + 8, 0);
    block[1024] = 0xFF; // claims a chunk of 255 bytes
    editor_->applyImpulse(block.data(), int32_t(block.size()), 0);
    EXPECT_EQ(shownName(), "Kept");
    // 100 bytes do not even reach the size field at 1024, and a redo has to refuse such a block as
    // an undo does.
    editor_->applyImpulse(block.data(), 100, 1);
    EXPECT_EQ(shownName(), "Kept");
}

// An impulse's name shows whole, the underscores and descenders of a file's name too.
TEST_F(ImpulseEditorTest, TheImpulsesNameShowsItsLettersWhole) {
    ASSERT_NE(editor_, nullptr);
    impulse->loadImpulseFile(testing_support::writeImpulseFile("noise_burst_gyp.wav", 1000).c_str());
    ASSERT_EQ(shownName(), "noise_burst_gyp");
    // The glyph check works on the frame, so the new name has to be drawn before it runs.
    redraw();
    for (const std::string& fault : testing_support::glyphsCutByTheirBox(*frame, *editor_->getNameLabel()))
        ADD_FAILURE() << fault;
}

TEST_F(ImpulseEditorTest, AFileThatCannotBeReadSaysSoOnceAndLeavesTheImpulse) {
    ASSERT_NE(editor_, nullptr);
    impulse->loadImpulseFile(testing_support::writeImpulseFile("Good.wav", 1000).c_str());
    // auto drops any reference here, so this is a copy of the columns from before the failed load
    // and not a view of the scope's current ones.
    const auto columns = editor_->getScope()->getColumns();
    const std::string bad = content.file("not an impulse.wav");
    // Three bytes are shorter than any WAV header, so the file exists but cannot be read as sound.
    testing_support::writeBytes(bad, {1, 2, 3});
    boxes = 0;
    editor_->loadImpulseWithUndo(bad.c_str());
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shownName(), "Good");
    EXPECT_EQ(editor.steps.size(), 1u) << "the step comes before the load, also when it fails";
    // Asserted before the loop, which indexes both lists by the old count.
    ASSERT_EQ(editor_->getScope()->getColumns().size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(editor_->getScope()->getColumns()[i].maximum, columns[i].maximum);
}

TEST_F(ImpulseEditorTest, ThePickerOpensInTheLastImpulsesFolderAndRemembersTheChoice) {
    ASSERT_NE(editor_, nullptr);
    const std::string chosen = testing_support::writeImpulseFile("Plate.wav", 1500);
    // No old.wav is written here: the picker needs just the folder part of the stored path, which
    // the dialog must receive with its closing slash.
    writeRegistryString(preferencesKeyPath(), CImpulsePicker::kLastImpulseValue, (content.pathWithSlash() + "old.wav").c_str());
    choice = chosen;
    click(frame, CPoint(92, 103));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Select Impulse");
    EXPECT_EQ(dialogs[0].startFolder, content.pathWithSlash());
    std::string stored;
    readRegistryString(preferencesKeyPath(), CImpulsePicker::kLastImpulseValue, stored, "");
    EXPECT_EQ(stored, chosen);
    EXPECT_EQ(shownName(), "Plate");
    EXPECT_EQ(editor.steps.size(), 1u);

    // With no choice the handler answers as a cancelled dialog, so the count of steps stays at the
    // one from the first click.
    choice.clear();
    click(frame, CPoint(92, 103));
    EXPECT_EQ(editor.steps.size(), 1u) << "a cancelled dialog loads nothing";
}

// The panel's picture leaves the picker's place blank: the picker shows a framed "LOAD" of its
// own, so a person sees where impulses are loaded.
TEST_F(ImpulseEditorTest, ThePickerShowsAButtonFace) {
    ASSERT_NE(editor_, nullptr);
    redraw();
    testing_support::dumpFramePng(*frame, "CFXImpulseEditor_picker");
    const CRect at = testing_support::frameRect(*editor_->getPicker());
    const int x1 = int(at.left), y1 = int(at.top), x2 = int(at.right), y2 = int(at.bottom);
    // Taken a little inside the corner, clear of the frame line: a sample on the line itself would
    // make nearly the whole face count as differing.
    const testing_support::Rgba background = testing_support::framePixel(*frame, x1 + 2, y1 + 3);
    // An even panel would give 0 differing pixels, while a frame one pixel thick alone has about 2
    // * (width + height), twice this limit. A few stray pixels are thus not enough to pass.
    EXPECT_GT(testing_support::countDiffering(*frame, x1, y1, x2, y2, background), (x2 - x1) + (y2 - y1))
        << "a frame and a word, not the bare panel";
}

TEST_F(ImpulseEditorTest, TheAttackHandleSetsLevelAndTimeAndARightClickChangesNothing) {
    ASSERT_NE(editor_, nullptr);
    CFXImpulseEnvelope* envelope = testing_support::childOf<CFXImpulseEnvelope>(editor_);
    ASSERT_NE(envelope, nullptr);
    const CRect area = envelope->getDrawArea();
    const CPoint handle = envelope->getHandle(CFXImpulseEnvelope::kAttack).getCenter();
    // Read before the right click, so the check does not depend on the parameter's default.
    const float level = impulse->getParameter(11)->getValue();
    press(frame, handle, kRButton);
    EXPECT_FLOAT_EQ(impulse->getParameter(11)->getValue(), level);

    // Half the width sets parameter 9 to 0.5. The vertical axis runs downwards, so a quarter of
    // the height from the top means a level of 1 - 0.25 = 0.75 in parameter 11.
    drag(frame, {handle, CPoint(area.left + area.getWidth() * 0.5, area.top + area.getHeight() * 0.25)});
    EXPECT_NEAR(impulse->getParameter(9)->getValue(), 0.5f, 1e-5f);
    EXPECT_NEAR(impulse->getParameter(11)->getValue(), 0.75f, 1e-5f);
    EXPECT_NEAR(envelope->getPoint(CFXImpulseEnvelope::kAttack).x, area.left + area.getWidth() * 0.5, 1e-6);
}

TEST(ImpulseScope, ShortImpulsesAreInterpolatedAndLongOnesShowEachColumnsExtremes) {
    CFXImpulseScope scope(CRect(0, 0, 180, 60));
    std::vector<float> left(100), right(100);
    // A rising ramp on the left and its mirror image on the right, so a column's maximum comes
    // from the left channel and its minimum from the right.
    for (int i = 0; i < 100; ++i) {
        left[std::size_t(i)] = float(i) / 100.0f;
        right[std::size_t(i)] = -float(i) / 100.0f;
    }
    scope.setImpulse(left.data(), right.data(), 100);
    ASSERT_EQ(scope.getColumns().size(), 180u);
    // Column 9 lies at frame 5, column 10 between frames 5 and 6.
    EXPECT_NEAR(scope.getColumns()[9].maximum, 0.05f, 1e-6f);
    // Column 10 lies at frame 10 * 100 / 180 = 5.56, so the value between 0.05 and 0.06 is about
    // 0.0556.
    EXPECT_NEAR(scope.getColumns()[10].maximum, (5 + 10 * 100.0f / 180 - 5) / 100.0f, 1e-5f);
    EXPECT_NEAR(scope.getColumns()[10].minimum, -scope.getColumns()[10].maximum, 1e-6f);

    // 1800 frames over 180 columns make 10 frames a column: frames 15 and 17 both fall into column
    // 1 (10 to 19), and column 2 (20 to 29) must stay at zero.
    std::vector<float> longLeft(1800, 0.0f), longRight(1800, 0.0f);
    longLeft[15] = 0.9f;
    longRight[17] = -0.8f;
    scope.setImpulse(longLeft.data(), longRight.data(), 1800);
    EXPECT_FLOAT_EQ(scope.getColumns()[1].maximum, 0.9f);
    EXPECT_FLOAT_EQ(scope.getColumns()[1].minimum, -0.8f);
    EXPECT_FLOAT_EQ(scope.getColumns()[2].maximum, 0.0f);

    // No impulse at all has to clear the columns; the 0.9 peak of the last one must not stay on
    // show.
    scope.setImpulse(nullptr, nullptr, 0);
    EXPECT_FLOAT_EQ(scope.getColumns()[1].maximum, 0.0f);
}

} // namespace
