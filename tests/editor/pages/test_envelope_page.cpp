// SPDX-License-Identifier: GPL-3.0-or-later
// The three envelope pages against the real instrument: their controls follow the selected
// pad, the filter page greys resonance for the 6 dB types, a pad hosting the sibling instrument
// dims the page and blocks the mouse, showing a page marks the previews stale, and a preset
// load shows the whole envelope again.
#include "editor/pages/envelope_page.h"

#include "editor/main/drum_pad_controller.h"
#include "editor/pages/envelope_display_container.h"
#include "editor/pages/envelope_page_messages.h"
#include "editor/pages/envelope_preset_browser.h"
#include "editor/pages/pad_following_controls.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/parameter_property.h"
#include "gui/window/frame_input.h"
#include "instrument/editor_data/editor_data_interface.h"
#include "tests/editor/pages/pad_following_fixture.h"

#include <gtest/gtest.h>

using namespace Tovik;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

class EnvelopePageTest : public ::testing::Test {
protected:
    CEnvelopePage* addPage(int32_t kind) {
        auto* p = new CEnvelopePage(CRect(0, 0, 960, 258), page.frame, kind, &page.controller(), nullptr, nullptr);
        page.frame->addView(p);
        page.frame->draw(nullptr);
        return p;
    }
    // Every pad-following control on the page, with the id it follows.
    static std::vector<std::pair<CControl*, int32_t>> followingControls(CViewContainer* container) {
        std::vector<std::pair<CControl*, int32_t>> found;
        for (int32_t i = 0; i < container->getNbViews(); ++i) {
            CView* view = container->getView(i);
            if (auto* knob = dynamic_cast<CListeningAnimKnob*>(view))
                found.emplace_back(knob, knob->getParameterId());
            else if (auto* field = dynamic_cast<CListeningTextEdit*>(view))
                found.emplace_back(field, field->getParameterId());
            else if (dynamic_cast<CListeningOptionMenu*>(view) || dynamic_cast<CListeningSwitch*>(view))
                found.emplace_back(static_cast<CControl*>(view), -1);
        }
        return found;
    }

    PadPageTest::PadPageFixture page{1000, 300};
};

TEST_F(EnvelopePageTest, EveryControlFollowsTheSelectedPad) {
    for (const int32_t kind : {kAmpEnvelope, kFilterEnvelope, kPitchEnvelope}) {
        SCOPED_TRACE(kind);
        CEnvelopePage* p = addPage(kind);
        page.controller().selectPad(5);
        std::vector<int32_t> knobIds;
        for (const auto& [control, id] : followingControls(p)) {
            ASSERT_NE(control->getParameterProperty(), nullptr);
            // Bound to pad 5's object of its id.
            if (id >= 0) {
                EXPECT_EQ(control->getParameterProperty(), page.padParameter(5, id)) << id;
                if (dynamic_cast<CListeningAnimKnob*>(control))
                    knobIds.push_back(id);
            }
        }
        EXPECT_EQ(knobIds, CEnvelopePage::knobRows(kind)) << "the page's knobs, in the order of its rows";
        EXPECT_EQ(p->getDisplayContainer()->getEnvelopeDisplay()->getKind(), kind);
        page.controller().selectPad(0);
        page.frame->removeView(p, true);
    }
}

TEST_F(EnvelopePageTest, SixDecibelFilterTypesGreyTheResonance) {
    CEnvelopePage* p = addPage(1);
    Nubra::ParameterProperty* type = page.padParameter(0, CEnvelopePage::kFilterTypeId);
    type->setValue(1.0f); // LP12
    EXPECT_TRUE(p->getResonanceKnob()->getActive());
    type->setValue(0.0f); // LP6
    EXPECT_FALSE(p->getResonanceKnob()->getActive());
    EXPECT_FALSE(p->getResonanceField()->getActive());
    type->setValue(10.0f); // NTCH12
    EXPECT_TRUE(p->getResonanceField()->getActive());
    // The state follows the selected pad's type.
    page.padParameter(3, CEnvelopePage::kFilterTypeId)->setValue(9.0f); // NTCH6
    page.controller().selectPad(3);
    EXPECT_FALSE(p->getResonanceKnob()->getActive());
}

TEST_F(EnvelopePageTest, APadHostingTheSiblingInstrumentDimsThePageAndBlocksTheMouse) {
    CEnvelopePage* p = addPage(0);
    Nubra::ParameterProperty* mode = page.controller().getEditorData()->getPadTambraModeProperty(0);
    ASSERT_NE(mode, nullptr);
    mode->setValue(1.0f);
    EXPECT_TRUE(p->isOverlaid());
    const float attack = page.padParameter(0, PadParam::kVCOAttackTime)->getValue();
    CEnvelopeDisplay* display = p->getDisplayContainer()->getEnvelopeDisplay();
    CRect handle = display->getNodes()[2].handle;
    CPoint on(handle.left + 6 + 4, handle.top + 10 + 4); // the page's container lies at (6, 10)
    EXPECT_EQ(press(p, on, kLButton), kMouseEventHandled);
    CPoint moved(on.x + 50, on.y);
    move(p, moved, kLButton);
    release(p, moved, 0);
    EXPECT_EQ(page.padParameter(0, PadParam::kVCOAttackTime)->getValue(), attack);
    EXPECT_FALSE(p->onWheel(on, 1.0f, 0));
    page.frame->draw(nullptr);
    // A pad without the mode shows the page at once.
    page.controller().selectPad(2);
    EXPECT_FALSE(p->isOverlaid());
    mode->setValue(0.0f);
}

// A frozen hosted instrument plays its render through the pad's envelopes: the page stays open
// while the pad is frozen, and the freeze notice brings each change of the flag to the page.
TEST_F(EnvelopePageTest, AFrozenHostedInstrumentLeavesThePageOpen) {
    CEnvelopePage* p = addPage(1);
    IEditorDataInterface* data = page.controller().getEditorData();
    Nubra::ParameterProperty* mode = data->getPadTambraModeProperty(0);
    ASSERT_NE(mode, nullptr);
    CTambraMode& tambra = data->getPad(0)->getVoiceHandler().getTambraMode();
    struct Step {
        const char* what;
        bool modeOn;
        bool frozen;
        bool overlaid;
    };
    const Step steps[] = {
        {"mode on, not frozen", true, false, true},
        {"frozen", true, true, false},
        {"thawed", true, false, true},
        {"frozen again", true, true, false},
        {"mode off", false, true, false},
        {"mode on while frozen", true, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        tambra.setFrozenFlag(s.frozen);
        mode->setValue(s.modeOn ? 1.0f : 0.0f);
        page.frame->notify(nullptr, kNotifyTambraFreezeChanged);
        EXPECT_EQ(p->isOverlaid(), s.overlaid);
    }
    tambra.setFrozenFlag(false);
    mode->setValue(0.0f);
}

TEST_F(EnvelopePageTest, ShowingThePageMarksThePreviewsStale) {
    CEnvelopePage* p = addPage(2);
    for (int32_t i = 0; i < CDrumPadController::kPreviewRenderers; ++i)
        page.controller().clearPadPreviewStale(0, i);
    p->setVisible(false);
    p->setVisible(true);
    for (int32_t i = 0; i < CDrumPadController::kPreviewRenderers; ++i)
        EXPECT_TRUE(page.controller().isPadPreviewStale(0, i)) << i;
}

TEST_F(EnvelopePageTest, APresetLoadShowsTheWholeEnvelopeAgain) {
    CEnvelopePage* p = addPage(0);
    CEnvelopeDisplay* display = p->getDisplayContainer()->getEnvelopeDisplay();
    display->zoomAbout(0.3f, display->getDrawingArea().left + 200);
    ASSERT_LT(display->getZoom(), 1.0f);
    EXPECT_EQ(p->notify(p->getPresetBrowser(), kNotifyEnvelopePresetLoaded), 1);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
    EXPECT_EQ(display->getScrollPosition(), 0.0f);
}

} // namespace
