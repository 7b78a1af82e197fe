// SPDX-License-Identifier: GPL-3.0-or-later
// The whole editor window of a real instrument, opened headless in either edition, as the undo
// tests drive it: the musician's gestures go through the frame's own mouse, key and drop input
// and the platform menu's stand-in, and the editor's own undo button undoes (a click) and redoes
// (its menu's redo entry). What a step holds is read back as the instrument's saved state or as a
// text a test makes of the values it cares about.
#pragma once

#include "editor/main/jtv_sampler_editor.h"
#include "editor/main/main_frame.h"
#include "editor/pages/page_button_bar.h"
#include "editor/undo/undo_button.h"
#include "editor/undo/undo_history.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/message_box_view.h"
#include "gui/window/drag_container.h"
#include "gui/window/frame_input.h"
#include "instrument/preferences/global_preferences.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/editor/main/pad_operations_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace UndoGestureTest {

class CUndoGestureWindow {
public:
    explicit CUndoGestureWindow(Nubra::Edition edition)
        : fixture(EditorTest::InstrumentFixture::Editor::made, edition), editor(*fixture.editor()),
          controller(editor.getDrumPadController()) {
        Tovik::setTimerTickSource(&ticks);
        ::setSaveSamplesInProject(false);
        ::setContentLocation((fixture.machine.temp / "content").c_str());
    }
    ~CUndoGestureWindow() {
        if (editor.isOpen())
            editor.close();
        Tovik::setTimerTickSource(Tovik::defaultTimerTickSource());
    }
    CUndoGestureWindow(const CUndoGestureWindow&) = delete;
    CUndoGestureWindow& operator=(const CUndoGestureWindow&) = delete;

    // Opens the window as a host does and lets it come to rest.
    bool open() {
        testing_support::CTestClock::set(5000);
        if (!editor.open(nullptr))
            return false;
        frame = dynamic_cast<Tovik::CMyFrame*>(editor.getFrame());
        pageBar = frame != nullptr ? findVisible<Tovik::CPageButtonBar>() : nullptr;
        if (pageBar == nullptr)
            return false;
        settle();
        return true;
    }
    // The window's idle and redraws until the eased views stand still; a warning shown over the
    // window meanwhile is answered as a person would.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            testing_support::CTestClock::advance(25);
            frame->invalidate();
            editor.idle();
        }
        for (Tovik::CMessageBoxView* box : testing_support::findViews<Tovik::CMessageBoxView>(
                 frame, [](Tovik::CMessageBoxView& v) { return v.isVisibleInParents(); })) {
            Tovik::CKeyCode enter{0, Tovik::VKEY_RETURN, 0};
            box->onKeyDown(enter);
        }
    }

    // --- Finding views ---------------------------------------------------------------------
    template <class View, class Accept> View* findVisible(Accept accept) {
        return testing_support::findView<View>(frame,
                                               [&](View& view) { return view.isVisibleInParents() && accept(view); });
    }
    template <class View> View* findVisible() {
        return findVisible<View>([](View&) { return true; });
    }
    // A view's rectangle in the frame, and its centre.
    Tovik::CRect frameRectOf(const Tovik::CView* view) const {
        Tovik::CRect r = view->getViewSize();
        Tovik::CView::rectToAncestor(frame, view, r);
        return r;
    }
    Tovik::CPoint centreOf(const Tovik::CView* view) const { return frameRectOf(view).getCenter(); }
    // A point given in a view's own coordinates (its top-left at 0, 0), in the frame.
    Tovik::CPoint inView(const Tovik::CView* view, double x, double y) const {
        const Tovik::CRect r = frameRectOf(view);
        return Tovik::CPoint(r.left + x, r.top + y);
    }

    // --- Gestures --------------------------------------------------------------------------
    void click(Tovik::CPoint at, int buttons = Tovik::kLButton) {
        testing_support::click(frame, at, buttons, buttons);
        settle();
    }
    // A press, moves in two-pixel steps by (dx, dy) and the release at the end.
    void drag(Tovik::CPoint from, double dx, double dy, int buttons = Tovik::kLButton) {
        testing_support::press(frame, from, buttons);
        const double length = std::max(std::fabs(dx), std::fabs(dy));
        const int steps = std::max(1, int(length / 2));
        for (int k = 1; k <= steps; ++k)
            testing_support::move(frame, Tovik::CPoint(from.x + dx * k / steps, from.y + dy * k / steps), buttons);
        testing_support::release(frame, Tovik::CPoint(from.x + dx, from.y + dy), buttons);
        settle();
    }
    // Turns a knob: pressed at its centre and dragged up (down when negative).
    void turn(const Tovik::CView* knob, double dy) { drag(centreOf(knob), 0, -dy); }
    // A click that opens a pop-up, answered with the entry of that text.
    void chooseFromMenu(Tovik::CPoint at, const std::string& entry, int buttons = Tovik::kLButton) {
        window()->menuChoiceTexts.push_back(entry);
        click(at, buttons);
    }
    // The page bar's button of that page: eight buttons side by side.
    void showPage(int32_t page) {
        const Tovik::CRect bar = frameRectOf(pageBar);
        click(
            Tovik::CPoint(bar.left + bar.getWidth() / Tovik::CPageButtonBar::kPageCount * (page + 0.5), bar.top + 23));
    }
    int32_t shownPage() const { return pageBar->getCurrentPage(); }
    // Typed into the native field that is open now, confirmed with Return.
    void typeIntoOpenField(const std::string& text) {
        testing_support::CScriptedTextEdit* field = testing_support::CScriptedTextEdit::open();
        ASSERT_NE(field, nullptr) << "no text field is open";
        field->type(text, true);
        settle();
    }
    // A system drag of files that enters the window, moves to the point and drops there.
    bool drop(const std::vector<std::string>& paths, Tovik::CPoint at) {
        const bool taken = testing_support::dropFiles(frame, paths, at);
        settle();
        return taken;
    }

    // --- The undo button -------------------------------------------------------------------
    CUndoHistory& history() { return *editor.getUndoHistory(); }
    Tovik::CUndoButton* undoButton() { return findVisible<Tovik::CUndoButton>(); }
    Tovik::CPoint undoFace() {
        Tovik::CUndoButton* button = undoButton();
        Tovik::CRect face = button->faceRect();
        Tovik::CView::rectToAncestor(frame, button, face);
        return face.getCenter();
    }
    // A left click on the button's face undoes the step at the position.
    void pressUndo() { click(undoFace()); }
    // Its right-click menu's redo entry redoes the step after the position.
    void pressRedo() {
        testing_support::COffscreenPlatformFrame* shown = window();
        shown->menuChoices.clear();
        shown->menuChoiceTexts.clear();
        const std::size_t menus = shown->shownMenus.size();
        shown->menuChoices = {0};
        click(undoFace(), Tovik::kRButton);
        ASSERT_GT(shown->shownMenus.size(), menus) << "the undo button shows no menu";
        ASSERT_EQ(shown->shownMenus.back()->items.front().text.rfind("redo ", 0), 0u)
            << "the menu's first entry is " << shown->shownMenus.back()->items.front().text;
    }
    std::string stepNameAtPosition() {
        const char* name = history().getStepName(history().getPosition());
        return name != nullptr ? name : "";
    }

    // --- What the instrument holds ---------------------------------------------------------
    std::vector<uint8_t> savedState() const { return fixture.chunk(); }
    Nubra::ParameterProperty* padParameter(int32_t pad, int32_t row) {
        return fixture.data().getPadParameter(padParameterId(pad, row));
    }
    testing_support::COffscreenPlatformFrame* window() const { return testing_support::CHeadlessScope::lastWindow(); }

    testing_support::CHeadlessScope headless;
    Tovik::CPumpedTickSource ticks{true};
    EditorTest::ScriptedMessageBoxes boxes;
    EditorTest::InstrumentFixture fixture;
    CJTV_SamplerEditor& editor;
    Tovik::CDrumPadController& controller;
    testing_support::CScriptedFileDialogs fileDialogs;
    Tovik::CMyFrame* frame = nullptr;
    Tovik::CPageButtonBar* pageBar = nullptr;
};

} // namespace UndoGestureTest
