// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope display container in a headless frame against the real instrument: its nodes bind to
// the selected pad's envelope parameters, drags (snapping to sixteenth notes while the envelope
// follows the tempo) move those parameters and the voice's envelope follows them, and zoom,
// scrolling, the on/off state and the modulation envelope's copy and paste behave.
#include "editor/pages/envelope_display_container.h"

#include "editor/main/drum_pad_controller.h"
#include "engine/voice/adsr_module.h"
#include "engine/voice/sampler_pad.h"
#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_property.h"
#include "gui/window/frame_input.h"
#include "tests/editor/pages/pad_following_fixture.h"
#include "tests/support/sine_sample.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace Tovik;
using testing_support::drag;
using testing_support::move;
using testing_support::press;
using testing_support::release;

namespace {

enum : int32_t { kAttackTime = 0, kDecayTime = 3, kVcaOn = 13, kVcaSync = 14 };
// At this tempo a beat lasts 500 ms and a sixteenth note 125 ms.
constexpr float kHostTempo = 120.0f;

// A second of sine, long enough that the envelope and not the sample ends the note.
ISample* makeLongSample() {
    // As many frames as the sample rate make exactly one second, far more than the quarter second
    // of attack that the tempo test measures.
    return testing_support::makeSineSample(int32_t(testing_support::kSineSampleRate), 220.0);
}

// The page holds the instrument, the controller and the frame. Containers are added to that frame,
// and the parameters are the pads' real ones, so a drag on the display can be checked both in a
// parameter and in the sounding voice.
class PadEnvelopeEditorTest : public ::testing::Test {
protected:
    CEnvelopeDisplayContainer* addContainer(int32_t kind, double top = 0) {
        auto* container = new CEnvelopeDisplayContainer(CRect(0, top, 720, top + 240), page.frame, &controller(),
                                                        nullptr, nullptr, kind);
        page.frame->addView(container);
        // Nodes are bound and laid out while drawing, so the display has to be drawn once before a
        // test reads its nodes or their handles.
        page.frame->draw(nullptr);
        return container;
    }
    CDrumPadController& controller() { return page.controller(); }
    Nubra::ParameterProperty* param(int32_t id, int32_t pad = 0) { return page.padParameter(pad, id); }
    static CPoint centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // Renders frames of the instrument in blocks, as the host would.
    void render(int32_t frames) {
        std::array<std::vector<float>, 32> channels;
        std::array<float*, 32> pointers{};
        while (frames > 0) {
            // The last block takes what is left: 10804 frames run as 42 blocks of 256 and one of
            // 52. The buffers are sized and zeroed again for each block.
            const int32_t block = std::min(frames, 256);
            for (std::size_t i = 0; i < channels.size(); ++i) {
                channels[i].assign(std::size_t(block), 0.0f);
                pointers[i] = channels[i].data();
            }
            ProcessData data(nullptr, 0, pointers.data(), 16, block);
            // The tempo travels with every block, so the instrument knows it only after a first
            // render.
            data.tempo = kHostTempo;
            page.instrument.instrument->process(data);
            frames -= block;
        }
    }

    PadPageTest::PadPageFixture page{760, 520};
};

TEST_F(PadEnvelopeEditorTest, NodesBindToTheSelectedPadsEnvelopeParameters) {
    struct Case {
        int32_t kind;
        int32_t nodeCount;
        int32_t node;
        int32_t timeId, levelId, curveId;
    } const cases[] = {
        {kAmpEnvelope, 5, 1, 0, 1, 2},           {kFilterEnvelope, 5, 4, 25, 26, 27},
        {kPitchEnvelope, 4, 2, 37, 38, 36},      {kModEnvelope, 5, 2, 125, 126, 127},
        {kScratchEnvelope, 5, 4, 192, 193, 191},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CEnvelopeDisplayContainer* container = addContainer(c.kind);
        CEnvelopeDisplay* display = container->getEnvelopeDisplay();
        ASSERT_TRUE(display->areNodesBound());
        std::vector<EnvelopeNode> nodes;
        // Curve handles sit in the same list as the envelope points. Leaving them out makes the
        // node numbers in the table count points only.
        for (const EnvelopeNode& n : display->getNodes())
            if (n.kind != EnvelopeNode::kCurveHandle)
                nodes.push_back(n);
        ASSERT_EQ(int32_t(nodes.size()), c.nodeCount);
        const EnvelopeNode& node = nodes[std::size_t(c.node)];
        EXPECT_EQ(node.timeParameter, param(c.timeId));
        EXPECT_EQ(node.levelParameter, param(c.levelId));
        EXPECT_EQ(node.curveParameter, param(c.curveId));
        EXPECT_EQ(node.snapLevelOn, c.kind == kPitchEnvelope || c.kind == kScratchEnvelope);
        EXPECT_EQ(container->getScrollBar() != nullptr, c.kind != kScratchEnvelope);
        // The comparison relies on the order of the kinds: amplitude, filter and pitch come first
        // and have an on/off control, the modulation and scratch envelopes have none.
        EXPECT_EQ(container->getEnableControl() != nullptr, c.kind <= kPitchEnvelope);

        // Another pad: the nodes bind to its parameters at the next draw.
        controller().selectPad(6);
        // Selecting a pad only marks the binding as out of date. Until the next draw the nodes
        // must not be used, since they still belong to the previous pad.
        EXPECT_FALSE(display->areNodesBound());
        page.frame->draw(nullptr);
        std::vector<EnvelopeNode> moved;
        for (const EnvelopeNode& n : display->getNodes())
            if (n.kind != EnvelopeNode::kCurveHandle)
                moved.push_back(n);
        EXPECT_EQ(moved[std::size_t(c.node)].timeParameter, param(c.timeId, 6));
        controller().selectPad(0);
        page.frame->removeView(container, true);
    }
}

TEST_F(PadEnvelopeEditorTest, DraggingANodeInTempoModeSnapsToSixteenthsAndTheVoiceFollows) {
    render(256); // the instrument and its pads take the host's tempo
    CEnvelopeDisplay* display = addContainer(kAmpEnvelope)->getEnvelopeDisplay();
    param(kVcaSync)->setValue(1.0f);
    param(kAttackTime)->setValue(10.0f);
    page.frame->draw(nullptr);
    ASSERT_FLOAT_EQ(display->getTempo(), kHostTempo);
    // 60 / 120 * 250 gives 125 ms, so the second sixteenth, the target of the drag, lies at 250
    // ms.
    const double sixteenth = 60.0 / kHostTempo * 250.0; // ms
    // The index counts curve handles too, so it differs from the point numbers in the binding
    // test. The assertion below makes sure that this is the attack node before it is dragged.
    const EnvelopeNode& attack = display->getNodes()[2];
    ASSERT_EQ(attack.timeParameter, param(kAttackTime));
    const CPoint from = centre(attack.handle);
    // Five pixels short of the second sixteenth note.
    const double x = display->getDrawingArea().left + display->timeToX(nullptr, 2 * sixteenth) - 5.0;
    drag(display, {from, CPoint(x, from.y)});
    // A tempo-mode value counts 128ths of a beat.
    EXPECT_NEAR(param(kAttackTime)->getValue(), 2 * sixteenth * kHostTempo / 128.0, 1e-3);

    // The next note's envelope runs its attack for exactly that long.
    ISample* sample = makeLongSample();
    page.instrument.data().getPad(0)->setSample(0, sample);
    // The pad holds the sample from here on, so the test gives up its own reference. The note
    // below still plays it.
    sample->release();
    controller().sendNoteOn(page.instrument.instrument->CEditorPadAccess::getPad(0)->getDrumNote(), 1.0f);
    // 44.1 frames make a millisecond, so this stops at 245 ms, five short of the end of the
    // attack. The ten milliseconds rendered later carry the voice to 255 ms, past the end, which
    // brackets the attack length from both sides.
    render(int32_t(44.1 * (2 * sixteenth - 5.0)));
    const Tovik_EnvelopeDisplay_StateCallback* envelope = controller().getCurrentPadEnvelope(kAmpEnvelope);
    ASSERT_NE(envelope, nullptr);
    const auto stage = [envelope] {
        float phase = 0.0f;
        int32_t running = -1;
        envelope->getState(phase, running);
        return running;
    };
    EXPECT_EQ(stage(), CADSRModule::kAttack);
    render(int32_t(44.1 * 10.0));
    EXPECT_GT(stage(), CADSRModule::kAttack);
}

TEST_F(PadEnvelopeEditorTest, ThePlayStateRedrawsTheDisplayOnlyWhileThePlayPositionMoves) {
    CEnvelopeDisplay* display = addContainer(kAmpEnvelope)->getEnvelopeDisplay();
    // The first call and the draw settle the display, so that a dirty flag seen in the loop can
    // come only from the play state. With no note sounding the position stands still and each
    // further call must leave the display clean.
    display->playStateMoved();
    page.frame->draw(nullptr);
    for (int i = 0; i < 3; ++i) {
        display->playStateMoved();
        EXPECT_FALSE(display->isDirty()) << i;
    }
    ISample* sample = makeLongSample();
    page.instrument.data().getPad(0)->setSample(0, sample);
    sample->release();
    controller().sendNoteOn(page.instrument.instrument->CEditorPadAccess::getPad(0)->getDrumNote(), 1.0f);
    render(2048);
    display->playStateMoved();
    EXPECT_TRUE(display->isDirty());
}

TEST_F(PadEnvelopeEditorTest, WithoutTempoSyncNodesLandWhereTheyAreDropped) {
    CEnvelopeDisplay* display = addContainer(kAmpEnvelope)->getEnvelopeDisplay();
    param(kVcaSync)->setValue(0.0f);
    param(kAttackTime)->setValue(10.0f);
    page.frame->draw(nullptr);
    const double sixteenth = 60.0 / 128.0 * 250.0;
    const EnvelopeNode& attack = display->getNodes()[2];
    const CPoint from = centre(attack.handle);
    const double x = display->getDrawingArea().left + display->timeToX(nullptr, 2 * sixteenth) - 5.0;
    // The expected time is worked out before the drag, because the drag changes the envelope and
    // with it possibly the scale of the time axis.
    const double expected = display->xToTime(nullptr, x - display->getDrawingArea().left);
    drag(display, {from, CPoint(x, from.y)});
    EXPECT_NEAR(param(kAttackTime)->getValue(), expected, 1.0);
    // The value must also stay clear of the sixteenth, or a snap that happened to land nearby
    // would pass the check above.
    EXPECT_GT(std::fabs(param(kAttackTime)->getValue() - 2 * sixteenth), 2.0);
}

TEST_F(PadEnvelopeEditorTest, ZoomStaysInItsRangeAndAPadChangeShowsTheWholeEnvelope) {
    CEnvelopeDisplay* display = addContainer(kAmpEnvelope)->getEnvelopeDisplay();
    const CPoint middle = centre(display->getDrawingArea());
    // Zoom is the share of the envelope in view: wheeling up lowers it towards kMinZoom, and 1.0
    // shows everything. Eighty steps are more than the whole range needs, so both loops end
    // against a limit.
    for (int i = 0; i < 80; ++i)
        display->onWheel(middle, 1.0f, 0);
    EXPECT_FLOAT_EQ(display->getZoom(), CEnvelopeDisplay::kMinZoom);
    EXPECT_GT(display->getScrollPosition(), 0.0f);
    for (int i = 0; i < 80; ++i)
        display->onWheel(middle, -1.0f, 0);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
    EXPECT_EQ(display->getScrollPosition(), 0.0f);

    display->onWheel(middle, 1.0f, 0);
    display->onWheel(middle, 1.0f, 0);
    controller().selectPad(3);
    page.frame->draw(nullptr);
    EXPECT_FLOAT_EQ(display->getZoom(), 1.0f);
    EXPECT_EQ(display->getScrollPosition(), 0.0f);
}

TEST_F(PadEnvelopeEditorTest, ZoomKeepsTheTimeUnderTheAnchorAndPanningScrolls) {
    CEnvelopeDisplay* display = addContainer(kAmpEnvelope)->getEnvelopeDisplay();
    const CRect area = display->getDrawingArea();
    const CPoint anchor(area.left + area.getWidth() * 0.75, area.top + 5);
    // xToTime measures from the left edge of the visible part, so the scroll offset is added to
    // get the time within the envelope. Only that sum can stay the same across a zoom.
    const double before = display->xToTime(nullptr, anchor.x - area.left) + display->getTimeOffset();
    display->zoomAbout(0.5f, anchor.x);
    const double after = display->xToTime(nullptr, anchor.x - area.left) + display->getTimeOffset();
    EXPECT_NEAR(after, before, 1e-3 * display->getFullLength());

    // A press on empty space drags the content with the pointer.
    const float position = display->getScrollPosition();
    // Three pixels inside the corner there is no node, so the press starts a pan. Zooming about a
    // point at three quarters of the width has left the view scrolled, which gives the drag to the
    // right room to lower the position.
    CPoint empty(area.left + 3, area.top + 3);
    ASSERT_EQ(press(display, empty, kLButton), kMouseEventHandled);
    EXPECT_TRUE(display->isPanning());
    CPoint right(empty.x + 40, empty.y);
    move(display, right, kLButton);
    release(display, right, 0);
    EXPECT_LT(display->getScrollPosition(), position);
}

TEST_F(PadEnvelopeEditorTest, TheFullLengthNeverDropsBelowTheRenderedPreview) {
    // 44100 * 3 frames are three seconds, or 3000 ms. The length of 100 ms asked for below is
    // shorter, so the preview decides.
    controller().setCurrentPadPreviewLength(1, 44100 * 3);
    CEnvelopeDisplay* display = addContainer(kFilterEnvelope)->getEnvelopeDisplay();
    display->setTimeLength(100.0f);
    EXPECT_FLOAT_EQ(display->getFullLength(), 3000.0f);
}

TEST_F(PadEnvelopeEditorTest, ADisabledEnvelopeTakesNoNodeDrags) {
    CEnvelopeDisplay* display = addContainer(kAmpEnvelope)->getEnvelopeDisplay();
    param(kVcaOn)->setValue(0.0f);
    EXPECT_FALSE(display->isEditingEnabled());
    page.frame->draw(nullptr);
    const float attack = param(kAttackTime)->getValue();
    const CPoint from = centre(display->getNodes()[2].handle);
    drag(display, {from, CPoint(from.x + 60, from.y)});
    EXPECT_EQ(param(kAttackTime)->getValue(), attack);
    param(kVcaOn)->setValue(1.0f);
    EXPECT_TRUE(display->isEditingEnabled());
}

TEST_F(PadEnvelopeEditorTest, ModulationEnvelopeCopiesAndPastesBetweenPads) {
    CEnvelopeDisplay* display = addContainer(kModEnvelope)->getEnvelopeDisplay();
    // The clipboard is shared by all displays in the process, so a copy made by an earlier test
    // would otherwise still be in it.
    ModEnvelopeClipboard::shared() = ModEnvelopeClipboard();
    param(125)->setValue(param(125)->getMin()); // a value the paste must replace
    display->pasteModEnvelope();                // nothing copied yet: nothing changes
    EXPECT_EQ(param(125)->getValue(), param(125)->getMin());
    // These 17 parameters, 122 to 138, are the ones that copy and paste must carry over. They are
    // set on pad 0, and the display reads and writes whichever pad is selected at the time of the
    // call.
    for (int32_t id = 122; id < 139; ++id)
        param(id)->setNormalizedValueAll(0.3f);
    display->copyModEnvelope();
    controller().selectPad(9);
    display->pasteModEnvelope();
    for (int32_t id = 122; id < 139; ++id)
        EXPECT_FLOAT_EQ(param(id, 9)->getValue(), param(id, 0)->getValue()) << id;
}

} // namespace

namespace {

TEST_F(PadEnvelopeEditorTest, TheModulationEnvelopesMenuOffersPasteOnlyAfterACopy) {
    CEnvelopeDisplay* display = addContainer(kModEnvelope)->getEnvelopeDisplay();
    ModEnvelopeClipboard::shared() = ModEnvelopeClipboard();
    testing_support::COffscreenPlatformFrame* window = testing_support::CHeadlessScope::lastWindow();
    CPoint empty(display->getDrawingArea().left + 3, display->getDrawingArea().top + 3);
    window->menuChoices.push_back(0); // copy
    press(display, empty, kRButton);
    ASSERT_FALSE(window->shownMenus.empty());
    // The menu is built before the chosen entry runs. Paste is therefore still grey in the menu
    // that performs the first copy, although the clipboard is filled by the time press returns.
    EXPECT_TRUE(window->shownMenus.back()->items[1].grayed);
    EXPECT_TRUE(ModEnvelopeClipboard::shared().filled);
    const float copied = param(129)->getValue();
    controller().selectPad(2);
    // Pad 2 gets a value of its own first, so that the check at the end cannot pass merely because
    // both pads still hold the same default.
    param(129, 2)->setValue(param(129, 2)->getMin() + 0.1f);
    page.frame->draw(nullptr);
    window->menuChoices.push_back(1); // paste
    press(display, empty, kRButton);
    EXPECT_FALSE(window->shownMenus.back()->items[1].grayed);
    EXPECT_FLOAT_EQ(param(129, 2)->getValue(), copied);
}

} // namespace
