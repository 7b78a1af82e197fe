// SPDX-License-Identifier: GPL-3.0-or-later
// The pad tile in the real editor's frame: its modes and layout, selection by click, the knob
// column, mute/solo and colour, the meters and its own menus.
#include "editor/displays/drum_pad.h"

#include "editor/displays/drum_pad_custom_container.h"
#include "editor/displays/pad_customs_db.h"
#include "editor/displays/pad_tile_controls.h"
#include "editor/main/drum_pad_scope.h"
#include "editor/main/drum_pad_tambra_overlay.h"
#include "editor/main/frame_messages.h"
#include "editor/main/idle_view.h"
#include "editor/main/multi_parameter_control.h"
#include "editor/main/pad_mute_solo.h"
#include "editor/main/vu_slider.h"
#include "editor/missing_samples/missing_sample_overlay.h"
#include "editor/single/fft_vector_scope.h"
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sampler_pad.h"
#include "engine/voice/voice_handler.h"
#include "framework/nubra/audio_buses.h"
#include "gui/drawing/timer_object.h"
#include "gui/views/action_button.h"
#include "gui/views/anim_knob.h"
#include "gui/views/labels.h"
#include "gui/views/option_menu.h"
#include "gui/views/slider.h"
#include "gui/views/text_edit.h"
#include "tests/editor/displays/drum_pad_fixture.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace Tovik;
using DrumPadTest::DrumPadFixture;
using testing_support::click;
using testing_support::move;
using testing_support::press;
using testing_support::release;

class DrumPadTileTest : public DrumPadFixture {};

CRect rectOf(const PadTileRect& r) {
    return r.toRect();
}

TEST_F(DrumPadTileTest, EveryModePlacesTheChildrenByItsTableAndSetsTheTileWidth) {
    open();
    // The second tile has a neighbour on both sides. Its left edge depends on tile 0, which keeps
    // its 160 units, and its width moves tile 2.
    CDrumPad* tile = tiles[1];
    struct Case {
        bool slim, expanded;
        double width;
        const char* background;
        bool knobsShown, voiceLimitShown;
    };
    // The cases run one after another on the same tile, so each also checks the change from the
    // mode before it.
    const Case cases[] = {
        {false, false, 160, "pads/MainChannelGroup.png", true, true},
        {false, true, 160, "pads/CustomizableChannelGroup.png", true, true},
        {true, false, 60, "pads/SlimChannelGroup.png", true, false},
        {true, true, 60, "pads/CustomizableSlimChannelGroup.png", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.background));
        tile->setSlimMode(c.slim);
        tile->setExpandedMode(c.expanded);
        // The expected places come from the same table the tile lays itself out by. The numbers
        // written out in this test guard the table itself.
        const PadTileLayout& table = padTileLayout(c.slim, c.expanded, false);
        EXPECT_STREQ(table.background, c.background);
        EXPECT_EQ(tile->getViewSize().getWidth(), c.width);
        EXPECT_EQ(tile->getViewSize().left, CDrumPadScrollView::kFirstTileLeft + 160) << "the tile keeps its left edge";
        const auto& children = tile->children();
        EXPECT_EQ(children.scopes[0]->getViewSize(), rectOf(table[kSlotScopes]));
        EXPECT_EQ(children.level->getViewSize(), rectOf(table[kSlotLevel]));
        EXPECT_EQ(children.outputMenu->getViewSize(), rectOf(table[kSlotOutputMenu]));
        EXPECT_EQ(children.muteSolo->getViewSize(), rectOf(table[kSlotMuteSolo]));
        // Full and slim children live in two containers, and exactly one of them is visible in
        // either mode.
        EXPECT_EQ(children.full->isVisible(), !c.slim);
        EXPECT_EQ(children.slim->isVisible(), c.slim);
        EXPECT_EQ(children.voiceLimit->isVisible(), c.voiceLimitShown);
        EXPECT_EQ(tile->getKnobRow(0, 0).knob->isVisibleInParents(), c.knobsShown);
        if (!c.slim) {
            EXPECT_EQ(children.nameField->getViewSize(), rectOf(table[kSlotNameField]));
            EXPECT_EQ(children.crossFadeFull->getViewSize(), rectOf(table[kSlotCrossFade]));
            // Row n stands at top + n * step. Row 2 is therefore at 252 + 70 = 322 normally and at
            // 200 + 54 = 254 when expanded.
            const double top = c.expanded ? 200 : 252, step = c.expanded ? 27 : 35;
            EXPECT_EQ(tile->getKnobRow(0, 2).knob->getViewSize(), CRect(10, top + 2 * step, 31, top + 2 * step + 21));
            EXPECT_EQ(tile->getKnobRow(1, 2).field->getViewSize().top, top + 2 * step + (c.expanded ? 9 : 10));
        } else {
            EXPECT_EQ(children.crossFadeSlim->getViewSize(), rectOf(table[kSlotCrossFade]));
            EXPECT_EQ(children.multiParameter[0]->getViewSize(), rectOf(table[kSlotMultiParameter]));
        }
    }
    // The last case leaves tile 1 slim, so tile 2 starts after one full tile of 160 and one slim
    // tile of 60.
    EXPECT_EQ(tiles[2]->getViewSize().left, CDrumPadScrollView::kFirstTileLeft + 160 + 60)
        << "a slim change lays the pads out again";
}

// The level fader's handle (the small switch right of the knob column) is drawn whole in every
// mode: inside the fader's own box, which is all its drawing shows of, clear of the tile's frame
// line and of the meters beside it.
TEST_F(DrumPadTileTest, TheLevelHandleStandsWholeInsideItsFaderAndTile) {
    open();
    // The first and the last tile stand at the ends of the strip, and both go through the four
    // combinations of slim and expanded.
    for (CDrumPad* tile : {tiles.front(), tiles.back()})
        for (const bool slim : {false, true})
            for (const bool expanded : {false, true}) {
                SCOPED_TRACE(std::string(slim ? "slim" : "full") + (expanded ? " expanded" : "") + " tile " +
                             std::to_string(tile == tiles.front() ? 1 : int(tiles.size())));
                tile->setSlimMode(slim);
                tile->setExpandedMode(expanded);
                const CVUSliderCombi& level = *tile->children().level;
                const CRect handle = level.getHandleRect(), box = level.getViewSize();
                const double width = tile->getViewSize().getWidth();
                // An empty rectangle could meet the limits below, so the handle must first have a
                // width.
                EXPECT_GT(handle.getWidth(), 0.0);
                EXPECT_GE(handle.left, box.left);
                EXPECT_LE(handle.right, box.right) << "the fader's box cuts the handle";
                // Two units at the right edge are left free for the tile's frame line.
                EXPECT_LE(handle.right, width - 2.0) << "the handle reaches the tile's frame line";
                for (int channel = 0; channel < 2; ++channel)
                    EXPECT_LE(level.getMeter(channel).rect.right, handle.left) << "meter " << channel;
            }
}

// A host may load state on a thread of its own; the tiles are refreshed by the window's idle.
TEST_F(DrumPadTileTest, ARefreshAskedOnAHostThreadWaitsForTheWindowsIdle) {
    open();
    const std::string path = writeWav("Late.wav");
    // The sample goes straight into the pad, and the tile is not told. It still shows its old
    // text, which the ASSERT below confirms before the thread starts.
    ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(2), 0, path));
    // Reads the label anew on each call, so the same check serves before and after the refresh.
    const auto shown = [this] { return std::string(tiles[2]->children().sampleNames[0]->getShownText()); };
    ASSERT_EQ(shown().find("Late"), std::string::npos);
    std::thread host([this] { editor.refreshPadViews(2); });
    // Joining first makes sure that the request has been made. The check after it then tests that
    // the request is held back, not that the thread was slow.
    host.join();
    EXPECT_EQ(shown().find("Late"), std::string::npos) << "no view is touched from the host's thread";
    editor.idle();
    EXPECT_NE(shown().find("Late"), std::string::npos);

    // On the window's own thread it is done at once, and the views of the bank's name read again.
    struct Counting : Nubra::ParameterChangeListener {
        void parameterChanged(Nubra::ParameterProperty*) override { ++told; }
        int told = 0;
    } bankNameView;
    Nubra::ParameterProperty* bankName = fixture.instrument->getBankNameProperty();
    // Adding the listener causes no call by itself, otherwise the count of 1 below would not hold.
    bankName->addListener(&bankNameView, false);
    // -1 stands in place of a pad index, and the bank name property notifies its listeners once as
    // part of this refresh.
    editor.refreshPadViews(-1);
    EXPECT_NE(shown().find("Late"), std::string::npos);
    EXPECT_EQ(bankNameView.told, 1);
    // The listener lives on the stack and has to be taken off before it goes out of scope.
    bankName->removeListener(&bankNameView);
}

TEST_F(DrumPadTileTest, TheSlimToggleWritesOnlyZeroOrOneAndTellsTheFrame) {
    // The entry is fetched and set before open(), so the tile meets the stored value while it is
    // being set up. The pointer leads to the stored value itself, which is why later changes by
    // the tile show through it.
    auto* entry = static_cast<int32_t*>(controller.getRegisteredSettings().getEntry("PAD_2_SLIM_MODE", 4, nullptr, 3));
    ASSERT_NE(entry, nullptr);
    *entry = 7;
    open();
    CDrumPad* tile = tiles[2];
    EXPECT_EQ(*entry, 1) << "a stored value other than 0 means slim and is kept as 1";
    EXPECT_EQ(tile->getViewSize().getWidth(), 60);
    redraw();
    // The toggle's area is given in the tile's coordinates and has to be carried over to the
    // frame's before it can be pressed.
    CRect area = tile->getSlimToggleArea();
    CView::rectToAncestor(frame, tile, area);
    const CPoint toggle = area.getCenter();
    // The press finishes the switch by itself, and the result says that no drag or release is to
    // be followed.
    EXPECT_EQ(press(frame, toggle, kLButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(*entry, 0);
    EXPECT_FALSE(tile->isSlimMode());
    EXPECT_EQ(tile->getViewSize().getWidth(), 160);
    // With tile 2 slim, tile 3 stood at 160 + 160 + 60 = 380 behind the first left edge. Now it
    // stands at 480 again.
    EXPECT_EQ(tiles[3]->getViewSize().left, CDrumPadScrollView::kFirstTileLeft + 3 * 160)
        << "the tiles to its right move back";
}

TEST_F(DrumPadTileTest, AFirstClickSelectsThePadAndADragBeyondFourPixelsThenMovesTheKnob) {
    open();
    ASSERT_EQ(controller.getCurrentPad(), 0);
    ASSERT_TRUE(tiles[0]->isSelected());
    // Row 3 of layer 0 is the knob bound to this parameter, so a drag on that knob shows up here.
    Nubra::ParameterProperty* hpf = parameter(1, PadParam::kSampleAHPF);
    const float before = hpf->getValueNormalized();
    const CPoint knob = centreOf(1, tiles[1]->getKnobRow(0, 3).knob);

    // The press on an unselected tile selects the pad but is held back from the knob. It stays
    // tracked, because a drag may still follow.
    EXPECT_EQ(press(frame, knob, kLButton), kMouseEventHandled);
    EXPECT_EQ(controller.getCurrentPad(), 1);
    EXPECT_TRUE(tiles[1]->isSelected());
    EXPECT_FALSE(tiles[0]->isSelected());
    move(frame, CPoint(knob.x, knob.y - 3), kLButton);
    EXPECT_FLOAT_EQ(hpf->getValueNormalized(), before) << "within four pixels nothing reaches the knob";
    // Ten pixels pass the limit of four, so the held press is given to the knob. The move to forty
    // pixels then turns it.
    move(frame, CPoint(knob.x, knob.y - 10), kLButton);
    move(frame, CPoint(knob.x, knob.y - 40), kLButton);
    release(frame, CPoint(knob.x, knob.y - 40), kLButton);
    EXPECT_GT(hpf->getValueNormalized(), before) << "the replayed press lets the drag move the knob";

    // Inside the scope area a drag from an unselected tile stays a selection.
    const CPoint scope = at(2, 80, 100);
    press(frame, scope, kLButton);
    EXPECT_EQ(controller.getCurrentPad(), 2);
    // Thirty pixels are far beyond the four that hand a press on to a knob, yet here the drag
    // changes nothing about the selection.
    move(frame, CPoint(scope.x + 30, scope.y), kLButton);
    release(frame, CPoint(scope.x + 30, scope.y), kLButton);
    EXPECT_EQ(controller.getCurrentPad(), 2);
}

// A button or menu of an unselected tile acts on the click that selects the pad: the next-sample
// button steps the pad's layer to the folder's next file, the MIDI menu opens and sets the channel.
TEST_F(DrumPadTileTest, OneClickOnAnUnselectedPadsButtonOrMenuSelectsThePadAndActs) {
    // Both files go into the same folder, because the next button walks through the folder of the
    // loaded file.
    const std::string first = writeWav("Step 1.wav");
    writeWav("Step 2.wav");
    open();
    ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(1), 0, first));
    ASSERT_EQ(controller.getCurrentPad(), 0);
    redraw();
    const CPoint next = centreOf(1, tiles[1]->children().next);
    // One press and release has to do both things, select pad 1 and step its layer on to the
    // second file.
    click(frame, next, kLButton, kLButton);
    EXPECT_EQ(controller.getCurrentPad(), 1);
    EXPECT_NE(sampleFileOf(1, 0).find("Step 2"), std::string::npos) << sampleFileOf(1, 0);

    // Queues the answer for the next menu. It must be in place before the click, since the menu
    // takes its choice while the click is handled.
    window()->menuChoices.push_back(4);
    const std::size_t shown = window()->shownMenus.size();
    const CPoint menu = centreOf(2, tiles[2]->children().midiMenu);
    click(frame, menu, kLButton, kLButton);
    EXPECT_EQ(controller.getCurrentPad(), 2);
    EXPECT_EQ(window()->shownMenus.size(), shown + 1);
    EXPECT_EQ(controller.getPadAssignedMidiChannel(2), 4);
}

// One press on an unselected tile selects its pad and does what the same press does on the
// selected one: mute and solo switch, and a right click on the header or the tile's body opens the
// pad menu, every time.
TEST_F(DrumPadTileTest, OnePressOnAnUnselectedPadsMuteSoloOrHeaderSelectsThePadAndActs) {
    open();
    // Finds the middle of the M or S button of a pad in frame coordinates, from the rectangles the
    // mute/solo view reports.
    const auto buttonOf = [this](int32_t pad, bool mute) {
        CDrumPadMuteSolo* muteSolo = tiles[std::size_t(pad)]->children().muteSolo;
        CRect r = mute ? muteSolo->getMuteRect() : muteSolo->getSoloRect();
        CView::rectToAncestor(frame, muteSolo, r);
        return r.getCenter();
    };
    const auto menusShown = [this] { return window()->shownMenus.size(); };
    struct Case {
        const char* what;
        int32_t pad;
        // The place and the outcome are functions because they are needed at different times: the
        // place just before the press, the outcome after it.
        std::function<CPoint()> where;
        int buttons;
        std::function<bool()> acted;
    };
    // Declared outside the table because the menu cases capture it by reference. The loop sets it
    // anew before each press.
    std::size_t menus = 0;
    const Case cases[] = {
        {"M", 1, [&] { return buttonOf(1, true); }, kLButton,
         [&] { return fixture.data().getPadMuteProperty(1)->getValueBool(); }},
        {"S", 3, [&] { return buttonOf(3, false); }, kLButton,
         [&] { return fixture.data().getPadSoloProperty(3)->getValueBool(); }},
        {"a right click on the header", 4, [&] { return at(4, 70, 9); }, kRButton,
         [&] { return menusShown() == menus + 1 && window()->shownMenus.back()->items.front().text == "Copy "; }},
        {"a right click on the body", 2, [&] { return at(2, 60, 515); }, kRButton,
         [&] { return menusShown() == menus + 1 && window()->shownMenus.back()->items.front().text == "Copy "; }},
    };
    // The second round repeats the cases after each pad has been selected once, so an effect that
    // works just the first time would show.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            controller.selectPad(0);
            // Mute and solo of the pads in the table are cleared before each case. A true result
            // can then come from this press alone.
            for (const Case& other : cases) {
                fixture.data().getPadMuteProperty(other.pad)->setValue(0.0f);
                fixture.data().getPadSoloProperty(other.pad)->setValue(0.0f);
            }
            redraw();
            ASSERT_FALSE(tiles[std::size_t(c.pad)]->isSelected());
            menus = menusShown();
            // Kept from before the press, to be compared with the redraw count the window noted
            // when the menu opened.
            const int redraws = window()->redraws;
            const CPoint where = c.where();
            press(frame, where, c.buttons);
            release(frame, where, c.buttons);
            EXPECT_EQ(controller.getCurrentPad(), c.pad);
            EXPECT_TRUE(tiles[std::size_t(c.pad)]->isSelected());
            EXPECT_FALSE(tiles[0]->isSelected());
            EXPECT_TRUE(c.acted());
            // A menu holds the window until it closes: the newly selected pad is drawn before it.
            if (menusShown() > menus) {
                EXPECT_GT(window()->redrawsAtMenus.back(), redraws) << "the menu opened over the old selection";
            }
        }
}

TEST_F(DrumPadTileTest, ARightClickWithAModifierOpensNoPadMenu) {
    open();
    const CPoint empty = at(3, 60, 515);
    const std::size_t shown = window()->shownMenus.size();
    // The first press meets an unselected tile and selects it, and the second meets the same tile
    // selected. Neither may open a menu.
    press(frame, empty, kRButton | kShift);
    EXPECT_EQ(controller.getCurrentPad(), 3) << "it selects the pad";
    EXPECT_EQ(window()->shownMenus.size(), shown) << "unselected";
    press(frame, empty, kRButton | kShift);
    EXPECT_EQ(window()->shownMenus.size(), shown) << "selected";
    // The same spot without the modifier does open the menu, which proves that the two silent
    // presses were aimed at the right place.
    press(frame, empty, kRButton);
    ASSERT_EQ(window()->shownMenus.size(), shown + 1);
    EXPECT_EQ(window()->shownMenus.back()->items.front().text, "Copy ");
}

TEST_F(DrumPadTileTest, KnobRowsFollowTheShownLayerAndMoveThatLayersParameters) {
    open();
    CDrumPad* tile = tiles[0];
    // Layer 1 is the second layer. The controller has to agree with the tile about it, since other
    // parts ask the controller.
    tile->setCurrentSample(1, true);
    EXPECT_EQ(controller.getCurrentSample(0), 1);
    // The first seven rows exist once per layer and change places with the shown layer.
    for (int32_t row = 0; row < 7; ++row) {
        EXPECT_FALSE(tile->getKnobRow(0, row).knob->isVisible()) << row;
        EXPECT_TRUE(tile->getKnobRow(1, row).knob->isVisible()) << row;
    }
    EXPECT_TRUE(tile->getKnobRow(1, 7).knob->isVisible()) << "the retrigger row stays for both layers";
    EXPECT_EQ(tile->getKnobRow(1, 7).knob->getParameterProperty(), parameter(0, PadParam::kRetriggerSpeed));
    EXPECT_FALSE(tile->children().scopes[0]->isVisible());
    EXPECT_TRUE(tile->children().scopes[1]->isVisible());
    // The label's text is the name of layer B's own parameter, so it changes together with the
    // knob.
    EXPECT_STREQ(tile->getKnobRow(1, 0).label->getText(), parameter(0, PadParam::kSampleBTranspose)->getName());

    // The transpose knob of B snaps to its centre; the A knob's parameter stays.
    Nubra::ParameterProperty* transposeB = parameter(0, PadParam::kSampleBTranspose);
    Nubra::ParameterProperty* transposeA = parameter(0, PadParam::kSampleATranspose);
    // The knob starts away from its centre, so the upward drag has to get past the point where it
    // snaps.
    transposeB->setNormalizedValueAll(0.2f);
    const float a = transposeA->getValueNormalized();
    const CPoint knob = centreOf(0, tile->getKnobRow(1, 0).knob);
    press(frame, knob, kLButton);
    // The drag goes up in a hundred small steps of four pixels, as a hand would move, and not in
    // one jump.
    for (int dy = 4; dy <= 400; dy += 4)
        move(frame, CPoint(knob.x, knob.y - dy), kLButton);
    release(frame, CPoint(knob.x, knob.y - 400), kLButton);
    EXPECT_GT(transposeB->getValueNormalized(), 0.2f);
    EXPECT_FLOAT_EQ(transposeA->getValueNormalized(), a);
}

// The wheel over a tile's knob turns it as it turns a page's knob, up and down, on the selected
// pad's tile and on another's; the shown layer's knob moves its own parameter.
TEST_F(DrumPadTileTest, TheWheelOverAKnobTurnsIt) {
    open();
    struct Case {
        int32_t pad;
        int32_t layer;
        int32_t row;
        float distance;
    };
    // Both directions are tried on one knob of the selected pad, then a knob on another pad's
    // tile, then one of the second layer.
    const Case cases[] = {{0, 0, 3, 1.0f}, {0, 0, 3, -1.0f}, {2, 0, 1, 1.0f}, {0, 1, 2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pad " + std::to_string(c.pad) + ", layer " + std::to_string(c.layer) + ", row " +
                     std::to_string(c.row) + ", distance " + std::to_string(c.distance));
        CDrumPad* tile = tiles[std::size_t(c.pad)];
        tile->setCurrentSample(c.layer, true);
        redraw();
        auto* knob = tile->getKnobRow(c.layer, c.row).knob;
        ASSERT_TRUE(knob->isVisible());
        Nubra::ParameterProperty* parameter = knob->getParameterProperty();
        // The middle leaves room in both directions, so neither end of the range can stop the
        // movement.
        parameter->setNormalizedValueAll(0.5f);
        const float before = parameter->getValueNormalized();
        EXPECT_TRUE(frame->onWheel(centreOf(c.pad, knob), c.distance, 0));
        const float moved = parameter->getValueNormalized() - before;
        // The product is positive just when the value moved the way the wheel did: down for -1, up
        // for 1.
        EXPECT_GT(moved * c.distance, 0.0f) << "moved by " << moved;
    }
}

TEST_F(DrumPadTileTest, TransposeFineTuneAndPanKnobsHoldTheirCentreWithinATenth) {
    open();
    for (int32_t row = 0; row < int32_t(kPadKnobRows.size()); ++row) {
        SCOPED_TRACE(row);
        Nubra::ParameterProperty* parameter = tiles[0]->getKnobRow(0, row).knob->getParameterProperty();
        // The value starts exactly on the centre, so a knob that snaps must still hold exactly 0.5
        // after the small drag.
        parameter->setNormalizedValueAll(0.5f);
        const CPoint knob = centreOf(0, tiles[0]->getKnobRow(0, row).knob);
        press(frame, knob, kLButton);
        move(frame, CPoint(knob.x, knob.y - 10), kLButton); // a twentieth of the knob's travel
        release(frame, CPoint(knob.x, knob.y - 10), kLButton);
        // Compares two truth values: rows marked as snapping must stay at 0.5, and the others must
        // have left it. The exact comparison is intended.
        EXPECT_EQ(parameter->getValueNormalized() == 0.5f, kPadKnobRows[std::size_t(row)].snapsToCentre)
            << parameter->getName() << " at " << parameter->getValueNormalized();
    }
}

TEST_F(DrumPadTileTest, MuteSoloAndColourChangeTheParametersAndTheTilesPixels) {
    open();
    CDrumPad* tile = tiles[1];
    // The colour shows where the tile's picture lets it through, in its rounded corner.
    const CPoint corner = at(1, 1, 1);
    const CPoint sample = at(1, 80, 520);
    redraw();
    // Both reference pixels are read before a colour is set and while pad 0 is selected.
    const testing_support::Rgba plainCorner = pixel(corner);
    const testing_support::Rgba uncoloured = pixel(sample);
    struct Colour {
        int32_t index;
        bool reddish;
    };
    for (const Colour& c : {Colour{1, true}, Colour{7, false}}) { // (166, 0, 0) and (0, 160, 0)
        tile->setColorIndex(c.index);
        redraw();
        const testing_support::Rgba shown = pixel(corner);
        EXPECT_NE(shown, plainCorner) << c.index;
        // Index 1 is red and index 7 green, so comparing the two channels is enough to tell which
        // colour was painted.
        EXPECT_EQ(shown.r > shown.g, c.reddish) << c.index;
    }
    EXPECT_EQ(tile->getColorIndex(), 7);

    tile->setColorIndex(0);
    redraw();
    EXPECT_EQ(pixel(corner), plainCorner) << "index 0 fills nothing";

    // The picker unfolds on a click and its second row gives the first colour of the palette.
    controller.selectPad(1);
    // The pad is selected beforehand, so this press goes to the picker. It opens at y 10, and the
    // next press, 16 units lower, hits its second row.
    press(frame, at(1, 12, 10), kLButton);
    ASSERT_TRUE(tile->children().colorPicker->isOpen());
    press(frame, at(1, 12, 26), kLButton);
    EXPECT_EQ(tile->getColorIndex(), 1);
    EXPECT_EQ(*static_cast<int32_t*>(controller.getRegisteredSettings().getEntry("PAD_1_COLOR_INDEX", 4, nullptr, 0)),
              1)
        << "the choice is kept in the editor state";
    // Moves the selection back to pad 0, as it was when the uncoloured pixel was read, so that the
    // two can be compared.
    controller.selectPad(0);
    redraw();
    const testing_support::Rgba plain = pixel(sample);
    EXPECT_EQ(plain, uncoloured) << "the tile's body hides the colour";
    testing_support::dumpFramePng(*frame, "pad_area_coloured");

    // How coloured the window's top-left corner is: a muted tile greys itself, nothing else.
    const auto cornerColour = [this] {
        // Adds up how far the channels of every third pixel lie apart. A grey pixel adds 0 and
        // (166, 0, 0) adds 166, so greying any part of the area lowers the sum.
        long sum = 0;
        for (int y = 0; y < 527; y += 3)
            for (int x = 0; x < 160; x += 3) {
                const testing_support::Rgba p = testing_support::framePixel(*frame, x, y);
                sum += std::abs(int(p.r) - int(p.g)) + std::abs(int(p.g) - int(p.b));
            }
        return sum;
    };
    // Taken before the mute, so that shading spilling out of tile 1 into the window's corner would
    // change the sum.
    const long windowCorner = cornerColour();
    CDrumPadMuteSolo* muteSolo = tile->children().muteSolo;
    CRect mute = muteSolo->getMuteRect();
    CView::rectToAncestor(frame, muteSolo, mute);
    // A click on mute/solo always reaches the buttons, selected tile or not.
    click(frame, mute.getCenter(), kLButton, kLButton);
    // The property and the pad's effective state are both checked, since the button writes the
    // first and the sound depends on the second.
    EXPECT_TRUE(fixture.data().getPadMuteProperty(1)->getValueBool());
    EXPECT_TRUE(fixture.data().isPadMuted(1));
    redraw();
    const testing_support::Rgba shaded = pixel(sample);
    EXPECT_EQ(cornerColour(), windowCorner) << "the shading stays on the muted tile";
    // The sum of the three channels serves as brightness, and the shaded pixel must be darker than
    // the plain one.
    EXPECT_LT(int(shaded.r) + shaded.g + shaded.b, int(plain.r) + plain.g + plain.b);

    // Mute goes off before solo goes on, so any shading left over would have to come from solo.
    fixture.data().getPadMuteProperty(1)->setValue(0.0f);
    fixture.data().getPadSoloProperty(1)->setValue(1.0f);
    EXPECT_FALSE(fixture.data().isPadMuted(1));
    EXPECT_TRUE(fixture.data().isPadSoloed(1));
    redraw();
    EXPECT_EQ(pixel(sample), plain) << "solo alone shades nothing";
}

TEST_F(DrumPadTileTest, TheMetersFollowAPlayingPad) {
    open();
    // A loud constant sample, long against the six blocks of 512 frames that are processed.
    const std::string path = writeWav("loud.wav", 30000, 20000);
    ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(0), 0, path));
    CVUSliderCombi* meter = tiles[0]->children().level;
    // The meter has to rest on its floor first, or a level above -20 dB later would prove nothing.
    EXPECT_EQ(meter->getMeter(0).level, CVUSliderCombi::kFloorDb);

    // The output is 32 mono buffers of 512 frames. The pointers lead into the vectors, which are
    // not resized afterwards and so keep their memory.
    std::array<std::vector<float>, 32> channels;
    std::array<float*, 32> pointers{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i].assign(512, 0.0f);
        pointers[i] = channels[i].data();
    }
    std::vector<MidiEventRecord> events(1);
    // 0x90 is a note-on for the first MIDI channel, sent with the pad's own drum-kit note and the
    // highest velocity, 127.
    events[0].status = 0x90;
    events[0].data1 = uint8_t(controller.getPadDrumKitNote(0));
    events[0].data2 = 127;
    // The pad is put into drum-kit mode before the event is parsed, so that it answers to its
    // drum-kit note.
    controller.setPadMidiMode(0, 1);
    fixture.instrument->parseMidiEvents(events);
    for (int block = 0; block < 6; ++block) {
        ProcessData data(nullptr, 0, pointers.data(), 16, 512);
        fixture.instrument->process(data);
        // The test clock is moved by hand. Each block is followed by some passing time and an idle
        // call, which is when the window brings its meters up to date.
        testing_support::CTestClock::advance(12);
        editor.idle();
    }
    EXPECT_GT(meter->getMeter(0).level, -20.0f);
    EXPECT_GT(meter->getMeter(1).level, -20.0f);
}

TEST_F(DrumPadTileTest, TheMidiMenuShowsTheDrumKitStateOfAllPads) {
    open();
    controller.setPadMidiMode(3, 1);
    // The notice is sent by hand so that the menus of all tiles read the pad modes again, not just
    // that of pad 3.
    frame->notify(nullptr, kMsgPadMidiChannelChanged);
    for (int32_t pad = 0; pad < 4; ++pad) {
        SCOPED_TRACE(pad);
        CMidiOptionMenu* menu = tiles[std::size_t(pad)]->children().midiMenu;
        const CMenuItem* first = menu->getItemAt(0);
        EXPECT_STREQ(first->getTitle(), pad == 3 ? "DrumKit" : "Ch 1 (DrumKit)");
        // The first entry is a title that cannot be chosen, both on the drum-kit pad and on the
        // pads that share its channel.
        EXPECT_NE(first->getFlags() & CMenuItem::kDisabled, 0);
        EXPECT_EQ(menu->getActive(), pad != 3) << "drum-kit mode makes the menu inactive";
        // Entries count from 0 and channels from 1, so entry 5 is channel 6. The sixteen channels
        // take entries 0 to 15, which puts the separator at 16.
        EXPECT_STREQ(menu->getItemAt(5)->getTitle(), "Midi 6");
        EXPECT_TRUE(menu->getItemAt(16)->isSeparator());
        EXPECT_EQ(menu->getItemAt(17)->getTag(), CMidiOptionMenu::kAllToOneTag);
    }

    // Choosing channel 5 on pad 1 sets it with one undo step and every menu follows.
    controller.setPadMidiMode(3, 0);
    const int32_t steps = undoSteps();
    window()->menuChoices.push_back(4);
    // The press goes straight to the menu and not through the frame, so selecting the pad plays no
    // part in the count of undo steps.
    press(tiles[1]->children().midiMenu, centreOf(1, tiles[1]->children().midiMenu), kLButton);
    EXPECT_EQ(controller.getPadAssignedMidiChannel(1), 4);
    EXPECT_EQ(undoSteps(), steps + 1);
    // With pad 3 out of drum-kit mode the first entry is an ordinary channel again, on the other
    // tiles as well.
    EXPECT_STREQ(tiles[0]->children().midiMenu->getItemAt(0)->getTitle(), "Midi 1");
    EXPECT_TRUE(tiles[1]->children().midiMenu->isItemChecked(4));
}

TEST_F(DrumPadTileTest, TheOutputMenuRoutesThePadAndKeepsItsEntryAfterTheIncrementalChoice) {
    open();
    COptionMenu* menu = tiles[3]->children().outputMenu;
    window()->menuChoices.push_back(6);
    CPoint where = centreOf(3, menu);
    // The chosen entry is the output's number, so entry 6 routes the pad to output 6 and stays
    // marked.
    press(menu, where, kLButton);
    EXPECT_EQ(fixture.data().getPadOutput(3), 6);
    EXPECT_EQ(menu->getCurrentPosition(), 6);
    EXPECT_TRUE(menu->isItemChecked(6));

    // This entry is a command and not an output: it gives pad n the output n across all pads.
    window()->menuChoices.push_back(18); // "set all incremental 1..16"
    press(menu, where, kLButton);
    for (int32_t pad = 0; pad < controller.getPadCount(); ++pad)
        EXPECT_EQ(fixture.data().getPadOutput(pad), pad);
    // The menu must not stay on the command it has just carried out. It goes back to the pad's
    // real output, which is now 3.
    EXPECT_EQ(menu->getCurrentPosition(), 3);
    EXPECT_EQ(tiles[1]->children().outputMenu->getCurrentPosition(), 1) << "the other tiles follow";
}

TEST_F(DrumPadTileTest, TheVoiceLimitMenuSetsTheLimitAtOnceWithoutUndoAndShowsVoicesOverLimit) {
    open();
    CDrumPadVoiceLimitControl* control = tiles[2]->children().voiceLimit;
    // The text shows the playing voices before the slash and the limit behind it.
    EXPECT_EQ(control->getDisplayText(), "0/16");
    const int32_t steps = undoSteps();
    window()->menuChoices.push_back(0); // "max 1"
    CPoint where = centreOf(2, control);
    EXPECT_EQ(press(control, where, kLButton), kMouseEventHandledNoTracking);
    EXPECT_EQ(fixture.data().getPad(2)->getVoiceHandler().getVoiceLimit(), 1);
    // The step count is unchanged, so the limit takes effect without an entry in the undo history.
    EXPECT_EQ(undoSteps(), steps);
    // The text is brought up to date when the control looks at the voices, so the test asks for
    // that before reading it.
    control->followVoices();
    EXPECT_EQ(control->getDisplayText(), "0/1");
    // -1 is the scripted answer for a menu closed without a choice.
    window()->menuChoices.push_back(-1);
    press(control, where, kLButton);
    EXPECT_EQ(fixture.data().getPad(2)->getVoiceHandler().getVoiceLimit(), 1) << "a cancelled menu changes nothing";
}

TEST_F(DrumPadTileTest, TheCustomsListShowsWhenExpandedAndTakesDroppedControls) {
    open();
    CDrumPad* tile = tiles[2];
    CDrumPadCustomContainer* customs = tile->children().customs;
    ASSERT_NE(customs, nullptr);
    EXPECT_FALSE(customs->isVisible());
    tile->setExpandedMode(true);
    EXPECT_TRUE(customs->isVisible());
    EXPECT_EQ(customs->getViewSize(), rectOf(padTileLayout(false, true, false)[kSlotCustoms]));

    // A control dropped from the customisation overlay lands in the pad's own list.
    auto* list = dynamic_cast<CPadCustomsDB*>(controller.getPadCustomsDB(2));
    ASSERT_NE(list, nullptr);
    // The list may hold rows of its own already, so the drop is measured against this count.
    const int32_t rows = list->getRowCount();
    // A scope offers single pad parameters, so its drop goes by the parameter's local index.
    EXPECT_TRUE(controller.dropCustomControl(at(2, 50, 450), tiles[0]->children().scopes[0],
                                             parameter(0, PadParam::kSampleAHPF)));
    // Stops the test if nothing was added, because the next check reads the last row.
    ASSERT_EQ(list->getRowCount(), rows + 1);
    // The dragged parameter belongs to pad 0, but the row added to pad 2's list must hold pad 2's
    // counterpart.
    EXPECT_EQ(list->getRowProperty(list->getRowCount() - 1), parameter(2, PadParam::kSampleAHPF))
        << "the same control of this pad";
}

TEST_F(DrumPadTileTest, TheSiblingModeShowsItsOverlayAndHidesTheCrossFade) {
    open();
    CDrumPad* tile = tiles[1];
    CDrumPad_TambraOverlay* overlay = tile->children().siblingOverlay;
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(tile->children().crossFadeFull->isVisible());
    // Changing the property is enough. The tile follows it by itself, with no refresh from the
    // test.
    fixture.data().getPadTambraModeProperty(1)->setValue(1.0f);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(tile->children().crossFadeFull->isVisible());
    // The customs container holds two lists, and the second takes over while the mode is on.
    EXPECT_TRUE(tile->children().customs->isSecondListShown());
    fixture.data().getPadTambraModeProperty(1)->setValue(0.0f);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(tile->children().crossFadeFull->isVisible());
    EXPECT_FALSE(tile->children().customs->isSecondListShown());
}

// A freeze reaches the tile as a frame message: from an overlay, or from the instrument after a state
// load with the engine's own copy of the text. Either way the tile swaps the sibling's fixed
// controls for the pad's own customs while the pad is frozen, and back.
TEST_F(DrumPadTileTest, TheTileFollowsAFreezeNoticeWhateverCopyOfTheTextItCarries) {
    open();
    CDrumPad* tile = tiles[1];
    // The mode has to be on first, because the second list is shown in it and the freeze swaps
    // that list away.
    fixture.data().getPadTambraModeProperty(1)->setValue(1.0f);
    ASSERT_TRUE(tile->children().customs->isSecondListShown());
    CTambraMode& mode = fixture.data().getPad(1)->getVoiceHandler().getTambraMode();
    for (const bool frozen : {true, false}) {
        SCOPED_TRACE(frozen);
        // The flag is set before the notice goes out. The notice carries nothing but its text, so
        // the tile has to read the pad's state itself.
        mode.setFrozenFlag(frozen);
        // The string has an address of its own, so a tile that compared pointers instead of
        // characters would miss the notice.
        const std::string notice = "kNotifyTambraFreezeChanged";
        frame->notify(nullptr, notice.c_str());
        EXPECT_EQ(tile->children().customs->isSecondListShown(), !frozen);
    }
}

// While the pad hosts the sibling instrument its overlay covers the scopes: they offer none of
// the layer's parameters to MIDI learn and their reverse button does nothing.
TEST_F(DrumPadTileTest, TheScopesFollowTheSiblingModeAndOfferNoLayerControlsWhileItIsOn) {
    open();
    CDrumPad* tile = tiles[1];
    Nubra::ParameterProperty* mode = fixture.data().getPadTambraModeProperty(1);
    Nubra::ParameterProperty* reverse = parameter(1, CDrumPadScope::kReverseParameter);
    CDrumPadScope* scope = tile->children().scopes[0];
    // Points of the scope in its parent's coordinates.
    const CPoint corner = scope->getViewSize().getTopLeft();
    // The gain field's place is relative to the scope, and adding the scope's corner brings it
    // into the coordinates getParameterAt() expects.
    CPoint gain = scope->getGainField()->getViewSize().getCenter();
    gain.offset(corner.x, corner.y);
    CPoint reverseButton = scope->getReverseButtonRect().getCenter();
    reverseButton.offset(corner.x, corner.y);

    struct Step {
        float mode;
        bool sibling;
    };
    // The second step turns the mode off again, so the test also shows that the controls come
    // back.
    for (const Step& step : {Step{1.0f, true}, Step{0.0f, false}}) {
        SCOPED_TRACE(step.mode);
        mode->setValue(step.mode);
        for (CDrumPadScope* each : tile->children().scopes)
            EXPECT_EQ(each->isTambraMode(), step.sibling);
        EXPECT_EQ(scope->getParameterAt(gain), step.sibling ? nullptr : parameter(1, CDrumPadScope::kGainParameter));
        // Cleared in both steps, so a true value afterwards can come from this press alone.
        reverse->setValue(0.0f);
        press(scope, reverseButton, kLButton);
        EXPECT_EQ(reverse->getValueBool(), !step.sibling) << "the reverse button acts only outside the sibling mode";
        // The drawing follows the parameter: the scope shows the wave reversed just when the press
        // got through.
        EXPECT_EQ(scope->isReversed(), !step.sibling);
    }
    EXPECT_FALSE(tiles[0]->children().scopes[0]->isTambraMode()) << "another pad's scopes stay as they were";
}

TEST_F(DrumPadTileTest, TheMissingSamplePanelCoversTheTileWhileALayerIsMissing) {
    open();
    CDrumPad* tile = tiles[3];
    CMissingSampleOverlay* panel = tile->children().missingSample;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    // Marks the layer as missing in the engine alone. The tile looks at it when refreshSample()
    // asks it to.
    fixture.data().getPad(3)->getVoiceHandler().setLayerMissing(1, "/gone/Snare.wav");
    tile->refreshSample(1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getMissingPath(1), "/gone/Snare.wav");
    // The panel is already open here, so it has to follow the tile into the slim layout while
    // visible.
    tile->setSlimMode(true);
    EXPECT_TRUE(panel->isSlim());
    // Loading a file that exists clears the missing mark for the layer, and the next refresh then
    // closes the panel.
    padFiles().loadFileOnPad(3, 1, PadFileItem{writeWav("Snare.wav")});
    tile->refreshSample(1);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DrumPadTileTest, TheAuditionButtonsPlayTheirLayerWhileHeld) {
    open();
    // The sample is put on the second layer, the one the second audition button plays.
    ASSERT_TRUE(PadAreaTest::loadLayer(*fixture.instrument->getSampleStore(), *fixture.data().getPad(0), 1,
                                       writeWav("long.wav", 9000, 40000)));
    CVoiceHandler& voices = fixture.data().getPad(0)->getVoiceHandler();
    const CPoint button = centreOf(0, tiles[0]->children().audition[1]);
    // Pad 0 is selected after opening, so the press reaches the button directly and is not used up
    // by a selection.
    press(frame, button, kLButton);
    EXPECT_TRUE(voices.isAuditioning());
    release(frame, button, kLButton);
    EXPECT_FALSE(voices.isAuditioning()) << "releasing the button stops the audition";
    ASSERT_TRUE(hasSample(0, 1)) << "the sample stays with its layer";
}

TEST_F(DrumPadTileTest, TheNameFieldAndTheControllerShareThePadName) {
    open();
    CDrumPad* tile = tiles[1];
    EXPECT_STREQ(tile->getPadNameText(), controller.getPadName(1));
    // The text goes in through the field's parameter and must come out at the controller. The
    // lines below test the opposite way.
    tile->getPadNameParameter().setValueFromText("Kick Deep");
    EXPECT_STREQ(controller.getPadName(1), "Kick Deep");
    controller.setPadName(1, std::string(200, 'x').c_str());
    // A name set at the controller reaches the field with this call. Of the 200 characters the
    // field keeps 127.
    tile->refreshPadName();
    EXPECT_EQ(std::strlen(tile->getPadNameText()), 127u) << "a longer name is cut to the field";
}

// The compact view: the pad area's slim switch puts every tile in its 60 unit wide layout.
class SlimTileTest : public DrumPadFixture {
protected:
    // The slim tile picture's frame around the scope, in tile units.
    static CRect scopeFrame() { return CRect(3, 26, 57, 140); }

    // A view's size is given in its parent's coordinates. Carrying it up to the frame makes views
    // from different containers comparable.
    CRect inFrame(const CView* view) const {
        CRect r = view->getViewSize();
        CView::rectToAncestor(frame, view, r);
        return r;
    }
    // The size is the fixed slim size and not the tile's own, so the result fits tiles that are in
    // slim mode.
    CRect tileInFrame(int32_t pad) const {
        const CPoint topLeft = at(pad, 0, 0);
        return CRect(topLeft.x, topLeft.y, topLeft.x + kPadTileSlimWidth, topLeft.y + kPadTileHeight);
    }
    // Reads row by row from the top left and leaves out the hole. Two results can be compared by
    // index as long as tile and hole are the same in both calls.
    std::vector<testing_support::Rgba> pixelsOutside(const CRect& tile, const CRect& hole) {
        std::vector<testing_support::Rgba> out;
        for (int y = int(tile.top); y < int(tile.bottom); ++y)
            for (int x = int(tile.left); x < int(tile.right); ++x)
                if (!hole.pointInside(CPoint(x, y)))
                    out.push_back(pixel(CPoint(x, y)));
        return out;
    }
    // Counts the pixels that changed since pixelsIn() read the same rectangle. The index runs in
    // the same row order, with the right and bottom edges left out, so the two must be called with
    // equal rectangles.
    int differing(const CRect& r, const std::vector<testing_support::Rgba>& before) {
        int count = 0;
        std::size_t i = 0;
        for (int y = int(r.top); y < int(r.bottom); ++y)
            for (int x = int(r.left); x < int(r.right); ++x)
                count += pixel(CPoint(x, y)) != before[i++] ? 1 : 0;
        return count;
    }
    // An empty hole contains no point, so this returns the whole rectangle.
    std::vector<testing_support::Rgba> pixelsIn(const CRect& r) { return pixelsOutside(r, CRect()); }
};

TEST_F(SlimTileTest, TextsOfASlimTileNeverOverlap) {
    open();
    area->setAllPadsSlimMode(true);
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "normal");
        area->setAllPadsExpanded(expanded);
        redraw();
        // Every text view of the tile that is drawn now.
        const std::vector<CParamDisplay*> texts = testing_support::findViews<CParamDisplay>(
            tiles[1], [](CParamDisplay& text) { return text.isVisibleInParents(); });
        // Without some texts the loops below would compare nothing and the test would pass for no
        // reason.
        ASSERT_GE(texts.size(), 3u);
        // The inner loop starts behind the outer one, so each pair is compared once: three texts
        // give three pairs.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                CRect overlap = inFrame(texts[i]);
                // bound() cuts the rectangle down to what both share. Nothing may be left of it.
                overlap.bound(inFrame(texts[j]));
                EXPECT_TRUE(overlap.isEmpty()) << texts[i]->getClassName() << " over " << texts[j]->getClassName();
            }
    }
}

TEST_F(SlimTileTest, TheWaveformStaysInsideTheScopeFrame) {
    open();
    area->setAllPadsSlimMode(true);
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "normal");
        area->setAllPadsExpanded(expanded);
        redraw();
        const CRect tile = tileInFrame(1);
        // The scope's frame is given in tile units and is moved to where the tile stands in the
        // window.
        CRect hole = scopeFrame();
        hole.offset(tile.left, tile.top);
        const std::vector<testing_support::Rgba> empty = pixelsOutside(tile, hole);
        // The second pass loads another file over the first. Its reference was read with loud.wav
        // already on the layer, so that pass compares two loaded samples.
        padFiles().loadFileOnPad(1, 0, PadFileItem{writeWav(expanded ? "loud2.wav" : "loud.wav", 30000, 20000)});
        ASSERT_TRUE(hasSample(1, 0));
        // Gives the window an idle round before drawing, so that work left for idle is done when
        // the pixels are read.
        editor.idle();
        redraw();
        const std::vector<testing_support::Rgba> loaded = pixelsOutside(tile, hole);
        ASSERT_EQ(loaded.size(), empty.size());
        int changed = 0;
        for (std::size_t i = 0; i < loaded.size(); ++i)
            changed += loaded[i] != empty[i] ? 1 : 0;
        // The picture is written just when the check fails, because the text behind a passing
        // check is not evaluated.
        EXPECT_EQ(changed, 0) << testing_support::dumpFramePng(*frame, "slim_tile_waveform");
        const CDrumPadScope* scope = tiles[1]->children().scopes[0];
        CRect wave = scope->getWaveformArea();
        CView::rectToAncestor(frame, scope, wave);
        wave.offset(scope->getViewSize().left, scope->getViewSize().top);
        CRect inside = wave;
        // A rectangle lies within another exactly when cutting it to that other one leaves it
        // unchanged.
        inside.bound(hole);
        EXPECT_EQ(inside, wave) << "the waveform area lies in the frame";
    }
}

TEST_F(SlimTileTest, TheKnobAreaShowsTheKnobsOfTheShownLayerBesideTheLevel) {
    open();
    area->setAllPadsSlimMode(true);
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "normal");
        area->setAllPadsExpanded(expanded);
        redraw();
        CDrumPad* tile = tiles[1];
        const auto& children = tile->children();
        const CRect bounds = tileInFrame(1);
        for (int32_t row = 0; row < int32_t(kPadKnobRows.size()); ++row) {
            SCOPED_TRACE(row);
            CView* knob = tile->getKnobRow(0, row).knob;
            ASSERT_TRUE(knob->isVisibleInParents());
            const CRect rect = inFrame(knob);
            CRect inside = rect;
            inside.bound(bounds);
            EXPECT_EQ(inside, rect) << "within the tile";
            // These are the neighbours that share the narrow tile with the knobs, and a shared
            // pixel with any of them fails.
            for (CView* other : std::initializer_list<CView*>{children.level, children.pan, children.muteSolo,
                                                              children.outputMenu, children.midiMenu}) {
                CRect overlap = rect;
                overlap.bound(inFrame(other));
                EXPECT_TRUE(overlap.isEmpty()) << other->getClassName();
            }
            // The knob draws itself: its pixels change when it is hidden.
            const std::vector<testing_support::Rgba> shown = pixelsIn(rect);
            // Hiding the knob shows which pixels it had drawn. A visible flag alone would not
            // reveal a knob covered by something else.
            knob->setVisible(false);
            redraw();
            // More than 40 changed pixels are asked for, so a stray dot or edge is not enough to
            // count as a knob.
            EXPECT_GT(differing(rect, shown), 40);
            // The knob is shown again before the next row, so that each row is judged against a
            // complete tile.
            knob->setVisible(true);
            redraw();
        }
    }
}

class DrumPadSingleEditionTest : public DrumPadFixture {
protected:
    // The edition has to be given at construction, because the fixture builds the instrument and
    // its editor from it before open() is called.
    DrumPadSingleEditionTest() : DrumPadFixture(Nubra::Edition::singleOutput) {}
};

TEST_F(DrumPadSingleEditionTest, TheOneTileShowsSpectrumViewsInPlaceOfTheMultiEditionsChildren) {
    open();
    CDrumPad* tile = tiles[0];
    const auto& children = tile->children();
    EXPECT_TRUE(tile->isSingleEdition());
    // The children have different types, so their pointers are turned into plain addresses to be
    // checked in one loop.
    for (const void* absent :
         {static_cast<const void*>(children.scopes[0]), static_cast<const void*>(children.scopes[1]),
          static_cast<const void*>(children.sampleNames[0]), static_cast<const void*>(children.multiParameter[0]),
          static_cast<const void*>(children.previous), static_cast<const void*>(children.outputMenu),
          static_cast<const void*>(children.midiMenu), static_cast<const void*>(children.muteSolo),
          static_cast<const void*>(children.colorPicker)})
        EXPECT_EQ(absent, nullptr);
    ASSERT_NE(children.spectrum[0], nullptr);
    ASSERT_NE(children.spectrum[1], nullptr);
    EXPECT_NE(tile->getAnalysisRecord(), nullptr) << "the record both analyser views draw from";
    // The rectangles are written as corner plus size: 149 wide and 122 high from (4, 38) gives the
    // right edge 153 and the bottom 160.
    EXPECT_EQ(children.spectrum[0]->getViewSize(), CRect(4, 38, 4 + 149, 38 + 122)) << "the box of the scopes";
    EXPECT_EQ(children.spectrum[1]->getViewSize(), CRect(107, 494, 107 + 43, 494 + 25));
    EXPECT_NE(children.spectrum[0]->getMode(), children.spectrum[1]->getMode()) << "the large view shows the other";
    EXPECT_EQ(children.nameField->getViewSize(), CRect(3, 3, 3 + 151, 3 + 15));
    EXPECT_EQ(children.voiceLimit->getViewSize().getWidth(), 114);
    tile->setExpandedMode(true);
    // Expanding keeps the corner and the width and takes the height from 122 to 74, so the view
    // ends at 112, above the audition button at 138.
    EXPECT_EQ(children.spectrum[0]->getViewSize(), CRect(4, 38, 4 + 149, 38 + 74));
    EXPECT_EQ(children.audition[0]->getViewSize().top, 138);
}

} // namespace
