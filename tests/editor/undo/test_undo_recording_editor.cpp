// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/undo/undo_recording_editor.h"

#include "engine/parameters/pad_parameter_table.h"
#include "gui/views/action_button.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tovik;
using testing_support::CHeadlessScope;
using testing_support::click;
using testing_support::Gesture;

// Clicks a real toggle in a headless editor and checks what one control gesture leaves behind: a
// step in the undo history and begin and end brackets at the recording host. The fixture connects
// the undo object to the editor, opens it and keeps its frame. Each test then puts a button over a
// property, clicks it and reads the history and the host's gesture list. This subclass gives the
// editor a rectangle large enough to hold the button.
class CTestRecordingEditor : public CUndoRecordingEditor {
public:
    CTestRecordingEditor(Nubra::NubraOS* plugin, int width, int height) : CUndoRecordingEditor(plugin) {
        m_rect = CRect(0, 0, width, height);
    }
};

class UndoRecordingEditorTest : public testing::Test {
protected:
    UndoRecordingEditorTest() {
        editor.setEditorUndo(&world.undo);
        editor.open(nullptr);
        frame = editor.getFrame();
    }
    // The destructor body runs before the members go, so the editor closes while its undo object,
    // plugin and host still exist.
    ~UndoRecordingEditorTest() override { editor.close(); }

    // A toggle over the property, clicked once: begin, perform, release, end.
    void clickToggleOver(Nubra::ParameterProperty& property) {
        auto* button = new Tovik_ActionButton(CRect(0, 0, 20, 20), &property, nullptr, 10, false, 1.0f);
        frame->addView(button);
        click(frame, CPoint(5, 5));
        // Taking the button out here drops it before the caller's property, which it points to,
        // leaves scope.
        frame->removeView(button, true);
    }

    // Declaration order matters: members are destroyed in reverse, so the editor goes before the
    // plugin it was given, the plugin before its host, and the world with the undo object last.
    EditorTest::PadOperationsWorld world;
    CHeadlessScope headless;
    testing_support::CRecordingHost host;
    testing_support::CTestPlugin plugin{&host};
    CTestRecordingEditor editor{&plugin, 100, 100};
    CFrame* frame = nullptr;
};

// The gesture brackets the host saw, without the value changes between them.
std::vector<Gesture::Kind> brackets(const testing_support::CRecordingHost& host) {
    std::vector<Gesture::Kind> kinds;
    for (const Gesture& g : host.gestures) {
        if (g.kind != Gesture::kPerform) {
            kinds.push_back(g.kind);
        }
    }
    return kinds;
}

TEST_F(UndoRecordingEditorTest, AControlGestureRecordsAStepThatUndoes) {
    Nubra::ParameterProperty& mode = world.padParameter(2, PadParam::kAmpEnvEnabled);
    const float before = mode.getValue();
    clickToggleOver(mode);
    ASSERT_EQ(world.history.getStepCount(), 1);
    EXPECT_EQ(std::string(world.history.getStepName(0)), std::string("param. change: ") + mode.getName());
    EXPECT_NE(mode.getValue(), before);
    world.undoOne();
    EXPECT_FLOAT_EQ(mode.getValue(), before);
}

TEST_F(UndoRecordingEditorTest, OnlyHostParametersReachTheHostAndUnrecordedOnesStartNoGesture) {
    Nubra::ParameterProperty automated;
    testing_support::makeParameter(automated, "Send", 5);
    automated.setId("kEditorSend");
    world.undo.registerEditorProperty(&automated);
    clickToggleOver(automated);
    EXPECT_EQ(brackets(host), (std::vector<Gesture::Kind>{Gesture::kBegin, Gesture::kEnd}));
    EXPECT_EQ(world.history.getStepCount(), 1);

    host.gestures.clear();
    Nubra::ParameterProperty hidden;
    testing_support::makeParameter(hidden, "Hidden", -1);
    clickToggleOver(hidden);
    EXPECT_TRUE(brackets(host).empty()) << "no host index, no host gesture";

    Nubra::ParameterProperty bend;
    testing_support::makeParameter(bend, "Bend", 6);
    bend.fourCharCode = padParameterId(3, PadParam::kPitchBend);
    clickToggleOver(bend);
    EXPECT_EQ(brackets(host), (std::vector<Gesture::Kind>{Gesture::kEnd}));
    // The count was 1 after the automated click, so the second step comes from the hidden
    // property: lacking a host index does not keep a change out of the history.
    EXPECT_EQ(world.history.getStepCount(), 2) << "pitch bend records nothing";
    // The registered property is a local that dies before the fixture's undo object, so its
    // address is withdrawn first.
    world.undo.unregisterEditorProperty(&automated);
}

} // namespace
