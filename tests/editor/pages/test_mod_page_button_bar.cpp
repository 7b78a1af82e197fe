// SPDX-License-Identifier: GPL-3.0-or-later
// The modulation page's bars against the real instrument: the chosen button shows its views and
// is kept in the editor state, the loop bar shows only the selected layer's controls and makes
// the cross-fade controls active in the XFade loop mode.
#include "editor/pages/mod_page_button_bar.h"

#include "editor/main/drum_pad_controller.h"
#include "framework/nubra/parameter_property.h"
#include "gui/window/frame_input.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::press;

namespace {

enum : int32_t { kLoopModeA = 71, kLoopModeB = 95 };

class ModPageButtonBarTest : public ::testing::Test {
protected:
    CModPageButtonBar* makeBar(int32_t kind) {
        auto* bar = new CModPageButtonBar(CRect(0, 0, 300, 40), &page.controller(), kind);
        page.frame->addView(bar);
        return bar;
    }
    CView* makeView() {
        auto* view = new CView(CRect(0, 50, 10, 60));
        page.frame->addView(view);
        return view;
    }
    void pressButton(CModPageButtonBar* bar, int32_t button, int buttons = kLButton) {
        const CRect& hit = bar->getHitRect(button);
        lastResult = press(bar, CPoint(hit.left + 2, hit.top + 2), buttons);
    }

    PadPageTest::PadPageFixture page;
    int lastResult = 0;
};

TEST_F(ModPageButtonBarTest, TheChosenButtonShowsItsViewsAndIsKeptInTheEditorState) {
    CModPageButtonBar* bar = makeBar(CModPageButtonBar::kMatrixBar);
    CView* matrix = makeView();
    CView* lfos = makeView();
    bar->addView(0, matrix, CModPageButtonBar::kAlways);
    bar->addView(1, lfos, CModPageButtonBar::kAlways);
    bar->applyVisibility();
    EXPECT_TRUE(matrix->isVisible());
    EXPECT_FALSE(lfos->isVisible());
    pressButton(bar, 1);
    EXPECT_EQ(lastResult, kMouseEventHandled);
    EXPECT_FALSE(matrix->isVisible());
    EXPECT_TRUE(lfos->isVisible());
    auto* stored = static_cast<int32_t*>(
        page.controller().getRegisteredSettings().getEntry(CModPageButtonBar::kMatrixEntry, 4, nullptr, 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, 1);
    // The selected button and other mouse buttons do nothing.
    pressButton(bar, 1);
    EXPECT_EQ(lastResult, kMouseEventNotHandled);
    pressButton(bar, 0, kRButton);
    EXPECT_EQ(lastResult, kMouseEventNotHandled);
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    // A bar made later (a reopened editor) starts on the stored choice; one out of range is
    // taken as the last button.
    *stored = 7;
    EXPECT_EQ(makeBar(CModPageButtonBar::kMatrixBar)->getSelectedIndex(), 1);
}

TEST_F(ModPageButtonBarTest, TheLoopBarShowsTheSelectedLayersControls) {
    CModPageButtonBar* bar = makeBar(CModPageButtonBar::kLoopBar);
    bar->setLoopModeParameterA(kLoopModeA);
    bar->setLoopModeParameterB(kLoopModeB);
    CView* always = makeView();
    CView* onlyA = makeView();
    CView* onlyB = makeView();
    CView* fadeA = makeView();
    CView* fadeB = makeView();
    CView* scratch = makeView();
    bar->addView(0, always, CModPageButtonBar::kAlways);
    bar->addView(0, onlyA, CModPageButtonBar::kLayerA);
    bar->addView(0, onlyB, CModPageButtonBar::kLayerB);
    bar->addView(0, fadeA, CModPageButtonBar::kLayerA | CModPageButtonBar::kXFadeA);
    bar->addView(0, fadeB, CModPageButtonBar::kLayerB | CModPageButtonBar::kXFadeB);
    bar->addView(2, scratch, CModPageButtonBar::kAlways);
    page.padParameter(0, kLoopModeA)->setValue(3.0f);
    page.padParameter(0, kLoopModeB)->setValue(1.0f);

    struct Case {
        int32_t layer;
        bool a, b, fadeAActive, fadeBActive;
    } const cases[] = {{0, true, false, true, false}, {1, false, true, true, false}};
    for (const Case& c : cases) {
        page.controller().setCurrentSample(0, c.layer);
        EXPECT_TRUE(always->isVisible()) << c.layer;
        EXPECT_EQ(onlyA->isVisible(), c.a) << c.layer;
        EXPECT_EQ(onlyB->isVisible(), c.b) << c.layer;
        EXPECT_EQ(fadeA->isVisible(), c.a) << c.layer;
        EXPECT_EQ(fadeA->getActive(), c.fadeAActive) << c.layer;
        EXPECT_EQ(fadeB->getActive(), c.fadeBActive) << c.layer;
        EXPECT_FALSE(scratch->isVisible());
    }
    // Another pad whose layer A is selected shows the A controls, with its own loop modes.
    page.controller().selectPad(2);
    EXPECT_TRUE(onlyA->isVisible());
    EXPECT_FALSE(fadeA->getActive());
    pressButton(bar, 2);
    EXPECT_TRUE(scratch->isVisible());
    EXPECT_FALSE(always->isVisible());
}

} // namespace
