// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation page against the real instrument: the loop and scratch controls of the
// selected layer, the XFade knobs active only in XFade mode, the scratch envelope switched per
// pad, the previews marked stale on showing, the background following the loop bar.
#include "editor/pages/mod_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/main/shared_bitmaps.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/mod_matrix_list.h"
#include "editor/pages/mod_page_button_bar.h"
#include "editor/pages/pad_following_controls.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/parameter_property.h"
#include "gui/views/labels.h"
#include "gui/window/frame_input.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovik;
using testing_support::press;

namespace {

// Owns the pad page fixture named page, while modPage is the view under test; the frame of 1000 by
// 300 leaves room for the whole view.
class ModPageTest : public ::testing::Test {
protected:
    ModPageTest() {
        modPage = new CModPage(CRect(0, 0, 960, 258), page.frame, &page.controller(), nullptr, nullptr);
        page.frame->addView(modPage);
        page.frame->draw(nullptr);
    }
    // The knob of a per-pad id anywhere on the page.
    CListeningAnimKnob* knob(int32_t id, CViewContainer* in = nullptr) {
        // Finds the knob by the parameter it is bound to, so the tests need no positions. A null
        // container means the whole page, and the result is null when no knob matches.
        return testing_support::findView<CListeningAnimKnob>(
            in != nullptr ? in : modPage, [id](CListeningAnimKnob& k) { return k.getParameterId() == id; });
    }
    void selectLoopButton(int32_t button) {
        // Two pixels inside the corner of the button's own hit area, so the press lands on it
        // wherever the bar lays it out. The press goes straight to the bar, and no release is
        // needed for the switch.
        const CRect& hit = modPage->getLoopBar()->getHitRect(button);
        press(modPage->getLoopBar(), CPoint(hit.left + 2, hit.top + 2), kLButton);
    }

    PadPageTest::PadPageFixture page{1000, 300};
    CModPage* modPage = nullptr;
};

TEST_F(ModPageTest, TheSelectedLayersLoopAndScratchControlsShowInTheSamePlaces) {
    // The loop controls belong to the first tab, so it is opened before their visibility is
    // checked.
    selectLoopButton(0);
    struct Case {
        int32_t layer;
        int32_t shownId, hiddenId;
    } const cases[] = {{0, PadParam::kSampleALoopMCFade, PadParam::kSampleBLoopMCFade},
                       {1, PadParam::kSampleBLoopMCFade, PadParam::kSampleALoopMCFade}};
    for (const Case& c : cases) {
        // The first argument is the pad, the second the layer. Going from layer 0 to 1 makes the
        // knob that was shown the hidden one.
        page.controller().setCurrentSample(0, c.layer);
        ASSERT_NE(knob(c.shownId), nullptr);
        EXPECT_TRUE(knob(c.shownId)->isVisible()) << c.layer;
        EXPECT_FALSE(knob(c.hiddenId)->isVisible()) << c.layer;
        // Both layers' knobs exist all the time and share one place, so exactly one of them may be
        // visible or they would cover each other.
        EXPECT_EQ(knob(c.shownId)->getViewSize(), knob(c.hiddenId)->getViewSize());
        // The scratch controls of the layer (its pre-delay).
        EXPECT_TRUE(knob(c.layer == 0 ? PadParam::kSampleAScrtchPDLY : PadParam::kSampleBScrtchPDLY)->isVisible())
            << c.layer;
        EXPECT_FALSE(knob(c.layer == 0 ? PadParam::kSampleBScrtchPDLY : PadParam::kSampleAScrtchPDLY)->isVisible())
            << c.layer;
    }
}

// A switch of the loop and modulation envelope tabs says what it sets by a caption to its right,
// on its middle line, shown with it.
TEST_F(ModPageTest, TheLoopAndEnvelopeSwitchesHaveTheirCaptionsBesideThem) {
    struct Case {
        int32_t tab;
        int32_t id;
        const char* caption;
    } const cases[] = {{0, PadParam::kSampleALoopEnable, "Loop"},
                       {1, PadParam::kModEnvLoop, "Loop"},
                       {1, PadParam::kModEnvSync, "Sync"}};
    for (const Case& c : cases) {
        // The tab has to be open first, because the search below accepts visible switches only.
        selectLoopButton(c.tab);
        auto* button = testing_support::findView<CListeningSwitch>(
            modPage, [&](CListeningSwitch& s) { return s.getParameterId() == c.id && s.isVisible(); });
        ASSERT_NE(button, nullptr) << c.caption << " of tab " << c.tab;
        const CRect& at = button->getViewSize();
        // The height of the switch's middle line, which the caption must cross for the two to read
        // as one row.
        const double middle = (at.top + at.bottom) / 2;
        auto* caption = testing_support::findView<CTextLabel>(modPage, [&](CTextLabel& label) {
            // The same parent is required because the rectangles are compared directly and need
            // common coordinates. The caption may start up to 4 pixels from the switch: with a
            // right edge at 26, its left edge lies from 26 to 30.
            const CRect& r = label.getViewSize();
            return label.isVisible() && label.getParentView() == button->getParentView() &&
                   std::string(label.getText()) == c.caption && r.left >= at.right && r.left <= at.right + 4 &&
                   r.top < middle && r.bottom > middle;
        });
        EXPECT_NE(caption, nullptr) << c.caption << " of tab " << c.tab;
    }
}

TEST_F(ModPageTest, XFadeKnobsAreActiveOnlyInXFadeMode) {
    selectLoopButton(0);
    page.controller().setCurrentSample(0, 0);
    Nubra::ParameterProperty* mode = page.padParameter(0, PadParam::kSampleALoopMode);
    // Mode value 3 is the XFade mode and 2 is another loop mode.
    mode->setValue(3.0f);
    EXPECT_TRUE(knob(PadParam::kSampleALoopXFade)->getActive());
    EXPECT_TRUE(knob(PadParam::kSampleALoopXFadeCRV)->getActive());
    mode->setValue(2.0f);
    EXPECT_FALSE(knob(PadParam::kSampleALoopXFade)->getActive());
    // Outside XFade mode the knob is inactive but stays in its place, so the layout does not jump
    // when the mode changes.
    EXPECT_TRUE(knob(PadParam::kSampleALoopXFade)->isVisible());
}

TEST_F(ModPageTest, TheScratchEnvelopeIsSwitchedPerPad) {
    CScratchPageContainer* scratch = modPage->getScratchContainer();
    // Both pads are set while neither has been selected yet, so the container must read the state
    // on selection and not just hear the change.
    page.padParameter(3, CScratchPageContainer::kEnvelopeEnabledId)->setValue(1.0f);
    page.padParameter(4, CScratchPageContainer::kEnvelopeEnabledId)->setValue(0.0f);
    page.controller().selectPad(3);
    EXPECT_TRUE(scratch->getEnvelopeContainer()->isVisible());
    page.controller().selectPad(4);
    EXPECT_FALSE(scratch->getEnvelopeContainer()->isVisible());
    // Returning to pad 3 shows that its state was kept and that pad 4's did not replace it.
    page.controller().selectPad(3);
    EXPECT_TRUE(scratch->getEnvelopeContainer()->isVisible());
}

TEST_F(ModPageTest, ShowingThePageMarksThePreviewsStaleAndTheBackgroundFollowsTheLoopBar) {
    // Clears the mark for each renderer first, so the stale preview seen below comes from showing
    // the page.
    for (int32_t i = 0; i < CDrumPadController::kPreviewRenderers; ++i)
        page.controller().clearPadPreviewStale(0, i);
    modPage->setVisible(true);
    EXPECT_TRUE(page.controller().isPadPreviewStale(0, 0));
    const char* backgrounds[] = {"pages/loop/LoopMod1Background.png", "pages/loop/LoopMod2Background.png",
                                 "pages/loop/LoopMod3Background.png"};
    // Ends with button 0, so the first background is checked after a real switch back and not as a
    // state left from the start.
    for (int32_t button : {1, 2, 0}) {
        selectLoopButton(button);
        page.frame->draw(nullptr);
        // Compares bitmap objects: the page must use the shared bitmap of that name and not a copy
        // of its own.
        EXPECT_EQ(modPage->getBackground(), getSharedBitmap(backgrounds[button])) << button;
    }
}

TEST_F(ModPageTest, TheMatrixBarSwitchesBetweenTheListAndTheLFOs) {
    CModPageButtonBar* bar = modPage->getMatrixBar();
    // Button 1 of this bar is the LFO side.
    const CRect& lfos = bar->getHitRect(1);
    press(bar, CPoint(lfos.left + 2, lfos.top + 2), kLButton);
    // Both views are checked, since showing the LFOs without hiding the list would leave the two
    // visible together.
    EXPECT_TRUE(modPage->getLFOContainer()->isVisible());
    EXPECT_FALSE(modPage->getMatrixList()->isVisible());
}

} // namespace
