// SPDX-License-Identifier: GPL-3.0-or-later
// The effect-editor base on real editors: the shared class background, attaching and detaching
// with the area's references, the customisation overlay's registration and parameter picking,
// knob and preset-bar placement, and the preset name following the effect.
#include "tests/editor/effects/fx_editor_fixture.h"

#include "editor/browser/preset_browser.h"
#include "editor/effects/fx_limiter_matrix_crusher_editors.h"
#include "engine/effects/fx_limiter.h"
#include "engine/effects/fx_phaser.h"
#include "gui/drawing/bitmap.h"
#include "gui/views/anim_knob.h"
#include "gui/views/text_edit.h"

namespace {

using namespace Tovik;
using testing_support::EditorFixture;
using testing_support::Owned;

// Overlay double that logs its register and unregister calls in order and remembers the control
// now registered, so a test can check both the sequence and the end state.
class CRegistry final : public ICustomisationOverlayView {
public:
    void registerCustomControl(ICustomControl* control, int32_t flags) override {
        log.push_back("register " + std::to_string(flags));
        registered = control;
    }
    void unregisterCustomControl(ICustomControl* control) override {
        log.push_back("unregister");
        // An unregister for some other control is logged but leaves the current registration
        // alone, so a null here proves that the right control was taken out.
        if (registered == control)
            registered = nullptr;
    }
    void removeParameterAssignments(Nubra::ParameterProperty*) override {}
    std::vector<std::string> log;
    ICustomControl* registered = nullptr;
};

class GenericEditorTest : public EditorFixture {};

TEST_F(GenericEditorTest, EditorsOfOneClassShareOneBackgroundUntilTheLastGoes) {
    Owned<CFXLimiter> first;
    Owned<CFXLimiter> second;
    auto* a = new CFXLimiterEditor(first.effect);
    CBitmap* shared = a->getBackground();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->isLoaded());
    // Measured rather than assumed to be 1, since an editor may hold several references on its
    // bitmap; the counts below are compared as multiples of it.
    const int oneEditor = shared->getNbReference();
    auto* b = new CFXLimiterEditor(second.effect);
    EXPECT_EQ(b->getBackground(), shared);
    EXPECT_EQ(shared->getNbReference(), 2 * oneEditor);
    a->release();
    EXPECT_EQ(shared->getNbReference(), oneEditor) << "the second editor still draws it";
    // The last user goes here and the bitmap may go with it, so shared must not be read after this
    // line; the checks below ask the new editor for its background instead.
    b->release();
    auto* c = new CFXLimiterEditor(first.effect);
    ASSERT_NE(c->getBackground(), nullptr);
    EXPECT_EQ(c->getBackground()->getNbReference(), oneEditor) << "read again for a new editor";
    c->release();
}

TEST_F(GenericEditorTest, AttachingTwiceAcrossAnAreaEmptiedWithoutReleaseHoldsOneReferenceOnIt) {
    Owned<CFXLimiter> limiter;
    CFXGenericEditor* editor = open(*limiter);
    ASSERT_NE(editor, nullptr);
    // Counted with the editor open, so the editor's own reference on the area is already in the
    // number: reopening must end at the same count, closing at one less.
    const int areaRefs = area->getNbReference();
    // Empties the area's list without releasing the views, so the editor still holds its reference
    // on the area when openEditor runs again; a second one would leave the count too high.
    area->removeAll(false);
    area->setDirty(true);
    limiter->openEditor(link.get(), nullptr);
    EXPECT_EQ(area->getNbReference(), areaRefs);
    EXPECT_EQ(area->getNbViews(), 1);
    EXPECT_TRUE(area->isChild(editor));
    EXPECT_EQ(editor->getParentContainer(), area);

    limiter->closeEditor();
    EXPECT_EQ(area->getNbReference(), areaRefs - 1);
    EXPECT_EQ(area->getNbViews(), 0);
    EXPECT_EQ(editor->getParentContainer(), nullptr);
    limiter->closeEditor(); // a detached editor only stays hidden
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(GenericEditorTest, AnEditorLeftInAnAreaEmptiedWithoutReleaseGetsItsReferenceBackOnClose) {
    Owned<CFXLimiter> limiter;
    CFXGenericEditor* editor = open(*limiter);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getNbReference(), 2) << "the effect's and the area's";
    area->removeAll(false); // as the chain does before it opens another slot's editor
    limiter->closeEditor();
    // The area no longer lists the editor, so taking it out as a child is not enough: the count
    // falls from 2 to 1 only if the area's old reference is given back too.
    EXPECT_EQ(editor->getNbReference(), 1) << "only the effect's is left";
    EXPECT_EQ(editor->getParentContainer(), nullptr);
}

TEST_F(GenericEditorTest, TheOverlayOffersOnlyKnobsAndLosesTheEditorOnDetach) {
    Owned<CFXLimiter> limiter;
    CFXGenericEditor* editor = open(*limiter);
    ASSERT_NE(editor, nullptr);
    CRegistry registry;
    // open has already put the editor into this area without the registry; this second attach to
    // the same area brings the overlay, which must see exactly one registration.
    editor->attachTo(area, &registry);
    EXPECT_EQ(registry.registered, editor);
    EXPECT_EQ(registry.log, std::vector<std::string>{"register 1"});
    EXPECT_EQ(editor->getCustomControlType(), ICustomControl::kEffectEditor);

    // The input gain knob has its corner at (6, 81) and is 24 by 21 units, so (18, 91) lies near
    // its middle.
    CPoint knob(6 + 12, 81 + 10);
    EXPECT_EQ(editor->getParameterAt(knob), limiter->getParameter(CFXLimiter::kInputGain));
    // The middle of the value field beside that knob, 50 by 12 units from (35, 86). The field
    // belongs to the same parameter and still must not offer it.
    CPoint field(35 + 25, 86 + 6);
    EXPECT_EQ(editor->getParameterAt(field), nullptr);
    CPoint empty(150, 200);
    EXPECT_EQ(editor->getParameterAt(empty), nullptr);

    editor->detach();
    EXPECT_EQ(registry.registered, nullptr);
    EXPECT_EQ(registry.log, (std::vector<std::string>{"register 1", "unregister"}));
}

TEST_F(GenericEditorTest, KnobsValueFieldsAndThePresetBarLieWhereTheLayoutSays) {
    Owned<CFXLimiter> limiter;
    CFXGenericEditor* editor = open(*limiter);
    ASSERT_NE(editor, nullptr);
    // The given point becomes the knob's corner, and the field stands 29 units right of it and 5
    // below: (6 + 29, 35 + 5) gives (35, 40).
    const CFXGenericEditor::KnobAndField made =
        editor->addKnobWithValueField(6, 35, limiter->getParameter(CFXLimiter::kRelease), false);
    ASSERT_NE(made.knob, nullptr);
    EXPECT_EQ(made.knob->getViewSize(), CRect(6, 35, 30, 56));
    EXPECT_EQ(made.field->getViewSize(), CRect(35, 40, 85, 52));
    EXPECT_FALSE(made.knob->isStepped());

    CPresetBrowser* bar = editor->getPresetBrowser();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getViewSize(), CRect(2, 2, 184, 23));
    // The three buttons as wide as their pictures, the menu's two units in from the bar's end.
    EXPECT_EQ(bar->getPreviousRect().getTopLeft(), CPoint(129, 4));
    EXPECT_EQ(bar->getMenuRect().right, 182);
    // The name takes what the buttons leave: from the bar's left end at 2 up to 129, where the
    // previous button begins.
    EXPECT_EQ(editor->getPresetList().getNameDisplay()->getViewSize(), CRect(2, 2, 129, 23));
}

TEST_F(GenericEditorTest, AListParameterGivesASteppedKnob) {
    Owned<CFXPhaser> phaser;
    CFXGenericEditor* editor = open(*phaser);
    ASSERT_NE(editor, nullptr);
    // This property is a local declared after the phaser, so it is destroyed before the effect and
    // its editor; the views made for it are therefore removed at the end of the test.
    Nubra::ParameterProperty list;
    list.setMin(0);
    list.setMax(3);
    list.setUnitCode(13);
    const CFXGenericEditor::KnobAndField made = editor->addKnob(CPoint(100, 150), CRect(), &list, false);
    ASSERT_NE(made.knob, nullptr);
    EXPECT_TRUE(made.knob->isStepped());
    editor->removeView(made.knob, true);
    editor->removeView(made.field, true);
    // Without a parameter no knob is made, so callers have to check the result before using it.
    EXPECT_EQ(editor->addKnob(CPoint(), CRect(), nullptr, false).knob, nullptr);
}

TEST_F(GenericEditorTest, TheEffectsPresetNameShowsInTheOpenEditorAtOnce) {
    Owned<CFXLimiter> limiter;
    CFXGenericEditor* editor = open(*limiter);
    ASSERT_NE(editor, nullptr);
    limiter->setPresetName("Brickwall");
    EXPECT_STREQ(editor->getPresetList().getNameDisplay()->getText(), "Brickwall");
    EXPECT_STREQ(editor->getPresetList().getCurrentPresetName(), "Brickwall");
    // The user data is an untyped pointer, so the cast holds only as long as the property keeps
    // pointing at zero-terminated text.
    EXPECT_STREQ(static_cast<const char*>(editor->getPresetNameProperty().getFormatUserData()), "Brickwall");
}

} // namespace
