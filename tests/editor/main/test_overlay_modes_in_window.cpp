// SPDX-License-Identifier: GPL-3.0-or-later
// The customisation overlay's customise and learn modes over the whole editor window: an effect
// is put into a slot through the slot list's menu, its knob is learned to a hardware controller
// or dragged onto a pad, and an effect taken out again leaves nothing behind; the modulation
// page's tabs still switch under the modes.
#include "editor/displays/pad_customs_db.h"
#include "editor/effects/fx_generic_editor.h"
#include "editor/effects/fx_list_view.h"
#include "editor/main/customisation_overlay.h"
#include "editor/main/jtv_sampler_editor.h"
#include "editor/pages/mod_page.h"
#include "editor/pages/mod_page_button_bar.h"
#include "editor/pages/page_button_bar.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/anim_knob.h"
#include "gui/views/frame.h"
#include "gui/views/message_box_presenter.h"
#include "gui/views/message_box_view.h"
#include "instrument/midi_learn/midi_cc_assignment_list.h"
#include "tests/editor/main/editor_test_support.h"
#include "tests/support/gui/view_test_kit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;

constexpr int32_t kEffectsPage = 4;
constexpr int32_t kModulationPage = 5;
constexpr int32_t kPad = 1;
constexpr int32_t kSlot = 2;

class OverlayModesInWindow : public testing::Test {
protected:
    OverlayModesInWindow() { setTimerTickSource(&ticks); }
    ~OverlayModesInWindow() override {
        if (editor.isOpen())
            editor.close();
        setTimerTickSource(defaultTimerTickSource());
    }

    void SetUp() override {
        testing_support::CTestClock::set(5000);
        ASSERT_TRUE(editor.open(nullptr));
        frame = editor.getFrame();
        overlay = EditorTest::findView<CCustomisationOverlay>(frame, [](CCustomisationOverlay&) { return true; });
        ASSERT_NE(overlay, nullptr);
        settle();
        // The pad is picked on its tile, then the effects page on the page bar.
        click(frame, frameRectOf(tile(kPad)).getCenter(), kLButton, kLButton);
        ASSERT_EQ(controller.getCurrentPad(), kPad);
        showPage(kEffectsPage);
        list = EditorTest::findView<CFXListView>(frame, [](CFXListView& v) { return v.isVisibleInParents(); });
        ASSERT_NE(list, nullptr);
    }

    // A click on the page bar's button of the page.
    void showPage(int32_t page) {
        auto* bar = EditorTest::findView<CPageButtonBar>(frame, [](CPageButtonBar&) { return true; });
        ASSERT_NE(bar, nullptr);
        const CRect barRect = frameRectOf(bar);
        click(frame, CPoint(barRect.left + barRect.getWidth() / 8 * (page + 0.5), barRect.top + 23), kLButton,
              kLButton);
        settle();
        ASSERT_EQ(bar->getCurrentPage(), page);
    }

    // The window's idle; a message it shows (the machine has no content packs) is answered with
    // its first button, as it would stand over everything else.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            testing_support::CTestClock::advance(20);
            frame->invalidate();
            editor.idle();
            if (CMessageBoxView* box = CMessageBoxPresenter::shownBox(frame)) {
                CRect button = box->getButtonRect(0);
                CView::rectToAncestor(frame, box, button);
                click(frame, button.getCenter(), kLButton, kLButton);
            }
        }
    }
    CView* tile(int32_t pad) { return dynamic_cast<CView*>(controller.getPadView(pad)); }
    CRect frameRectOf(const CView* view) const {
        CRect r = view->getViewSize();
        CView::rectToAncestor(frame, view, r);
        return r;
    }
    CFXManager* chain() { return controller.getFXManager(kPad); }

    // The slot list's type menu on the slot's name, with the effect's entry chosen: the effect
    // goes in and its editor opens.
    void chooseEffect(int32_t slot, const char* name) {
        const int32_t id = findEffectTypeIdByName(name);
        const std::vector<FXTypeListEntry>& types = chain()->buildEffectTypeList();
        int position = 0;
        for (std::size_t i = 0; i < types.size() && types[i].id != id; ++i)
            position += (i == 0 || i == 5 || i == 10 || i == 13 || i == 16) ? 2 : 1;
        chooseMenuEntry(slot, position);
        ASSERT_NE(chain()->getSlotEffect(slot), nullptr);
    }
    void chooseMenuEntry(int32_t slot, int position) {
        testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
        window->menuChoices = {position};
        CRect row = list->getRow(slot).name;
        CView::rectToAncestor(frame, list, row);
        click(frame, row.getCenter(), kRButton, kRButton);
        settle();
    }
    // The first knob of the slot's effect editor, shown in the effects page.
    Tovik_AnimKnob* effectKnob() {
        CInsertFX* effect = chain()->getSlotEffect(kSlot);
        auto* shown = EditorTest::findView<CFXGenericEditor>(
            frame, [effect](CFXGenericEditor& e) { return e.getEffect() == effect && e.isVisibleInParents(); });
        if (shown == nullptr)
            return nullptr;
        return EditorTest::findView<Tovik_AnimKnob>(
            shown, [](Tovik_AnimKnob& k) { return k.getParameterProperty() != nullptr && k.isVisibleInParents(); });
    }
    // A hardware controller moves: the instrument takes the event in a block, the editor's idle
    // hands it on.
    void controllerMoves(int number, int value) {
        std::vector<MidiEventRecord> events(1);
        events[0].status = 0xB0;
        events[0].data1 = uint8_t(number);
        events[0].data2 = uint8_t(value);
        fixture.instrument->parseMidiEvents(events);
        EditorTest::Buses().render(*fixture.instrument);
        settle();
    }
    int32_t customsRowsOf(Nubra::ParameterProperty* property) {
        auto* customs = dynamic_cast<CPadCustomsDB*>(controller.getPadCustomsDB(kPad));
        int32_t rows = 0;
        for (int32_t row = 0; row < customs->getRowCount(); ++row)
            rows += customs->getRowProperty(row) == property ? 1 : 0;
        return rows;
    }

    testing_support::CHeadlessScope headless;
    CPumpedTickSource ticks{true};
    EditorTest::InstrumentFixture fixture{EditorTest::InstrumentFixture::Editor::made};
    CJTV_SamplerEditor& editor = *fixture.editor();
    CDrumPadController& controller = editor.getDrumPadController();
    CFrame* frame = nullptr;
    CCustomisationOverlay* overlay = nullptr;
    CFXListView* list = nullptr;
};

TEST_F(OverlayModesInWindow, ALearnedEffectKnobFollowsItsHardwareController) {
    chooseEffect(kSlot, "Delay");
    Tovik_AnimKnob* knob = effectKnob();
    ASSERT_NE(knob, nullptr);
    Nubra::ParameterProperty* parameter = knob->getParameterProperty();

    click(frame, CCustomisationOverlay::layoutOfEdition().learnHit.getCenter(), kLButton, kLButton);
    ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kLearn);
    click(frame, frameRectOf(knob).getCenter(), kLButton, kLButton);
    EXPECT_EQ(overlay->getTarget(), parameter) << "the click in learn mode picks the effect's knob";
    EXPECT_EQ(overlay->getTargetPad(), kPad);
    // Down, up, down: the controller is taken.
    for (int value : {0, 127, 0})
        controllerMoves(21, value);
    CMidiCCAssignmentList* assignments = fixture.data().getMidiCCAssignmentList();
    ASSERT_EQ(assignments->size(), 1);
    EXPECT_EQ(assignments->getController(0), 21);
    EXPECT_EQ(assignments->getPadNumber(0), kPad);
    EXPECT_STREQ(assignments->getParameterName(0), parameter->getName());

    click(frame, CCustomisationOverlay::layoutOfEdition().learnHit.getCenter(), kLButton, kLButton);
    ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kOff);
    for (int value : {127, 0}) {
        controllerMoves(21, value);
        EXPECT_FLOAT_EQ(parameter->getValueNormalized(), value / 127.0f);
    }
}

TEST_F(OverlayModesInWindow, AnEffectKnobDraggedOntoItsPadJoinsThePadsCustomsAndLeavesWithTheEffect) {
    chooseEffect(kSlot, "Delay");
    Tovik_AnimKnob* knob = effectKnob();
    ASSERT_NE(knob, nullptr);
    Nubra::ParameterProperty* parameter = knob->getParameterProperty();

    click(frame, CCustomisationOverlay::layoutOfEdition().customiseHit.getCenter(), kLButton, kLButton);
    ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kCustomise);
    const CPoint from = frameRectOf(knob).getCenter();
    const CPoint to = frameRectOf(tile(kPad)).getCenter();
    // Dropped twice, it stands there twice.
    for (int32_t drops = 1; drops <= 2; ++drops) {
        press(frame, from, kLButton);
        EXPECT_TRUE(overlay->isDragging()) << "the press in customise mode takes the effect's knob";
        move(frame, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), kLButton);
        move(frame, to, kLButton);
        release(frame, to, 0);
        EXPECT_EQ(customsRowsOf(parameter), drops);
    }
    click(frame, CCustomisationOverlay::layoutOfEdition().customiseHit.getCenter(), kLButton, kLButton);
    ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kOff);

    // The slot's menu takes the effect out again ("---" heads the menu): the pad's customs no
    // longer show a parameter that has gone.
    chooseMenuEntry(kSlot, 0);
    EXPECT_EQ(chain()->getSlotEffect(kSlot), nullptr);
    EXPECT_EQ(customsRowsOf(parameter), 0);
    settle();
}

TEST_F(OverlayModesInWindow, TheModulationPagesTabsSwitchInEitherMode) {
    showPage(kModulationPage);
    auto* page = EditorTest::findView<CModPage>(frame, [](CModPage& p) { return p.isVisibleInParents(); });
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* mode;
        CRect button;
    };
    const CCustomisationOverlay::Layout& layout = CCustomisationOverlay::layoutOfEdition();
    for (const Case& c : {Case{"learn", layout.learnHit}, Case{"customise", layout.customiseHit}}) {
        SCOPED_TRACE(c.mode);
        click(frame, c.button.getCenter(), kLButton, kLButton);
        ASSERT_NE(overlay->getMode(), CCustomisationOverlay::kOff);
        for (CModPageButtonBar* bar : {page->getMatrixBar(), page->getLoopBar()}) {
            const int32_t other = bar->getSelectedIndex() == 0 ? 1 : 0;
            CRect button = bar->getHitRect(other);
            CView::rectToAncestor(frame, bar, button);
            click(frame, button.getCenter(), kLButton, kLButton);
            EXPECT_EQ(bar->getSelectedIndex(), other);
        }
        EXPECT_EQ(page->getLFOContainer()->isVisible(), page->getMatrixBar()->getSelectedIndex() == 1);
        click(frame, c.button.getCenter(), kLButton, kLButton);
        ASSERT_EQ(overlay->getMode(), CCustomisationOverlay::kOff);
    }
}

} // namespace
