// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI channel style control against the real instrument: its buttons and menus change the
// pads' MIDI settings through the drum-pad controller, one undo step each, and its rows show the
// modes, channels, notes and MIDI activity as the controller reports them.
#include "editor/pages/midi_style_control.h"

#include "editor/undo/pad_setting_undo.h"
#include "gui/drawing/bitmap.h"
#include "gui/window/popup_menu_model.h"
#include "tests/editor/pages/pages_test_support.h"
#include "tests/support/gui/probe_view.h"

namespace {

using namespace Tovik;
using testing_support::click;
using testing_support::move;

// The MIDI page's place for the table.
const CRect kRect(16, 10, 262, 248);

// Keeps the steps the controller reports instead of undoing anything. Changes of one pad and of
// all pads are kept apart, so that a single step for sixteen pads can be told from sixteen steps.
class RecordingUndo : public IPadSettingUndoRecorder {
public:
    // The old value and the last argument are dropped, as the tests look at the setting, the pad
    // and the new value.
    void recordPadSetting(PadSetting setting, int32_t pad, int32_t, int32_t newValue, const char*) override {
        steps.push_back({setting, pad, newValue});
    }
    void recordAllPadsSetting(PadSetting, const int32_t*, const int32_t*, int32_t, const char*) override {
        ++allPadSteps;
    }
    struct Step {
        PadSetting setting;
        int32_t pad;
        int32_t value;
    };
    std::vector<Step> steps;
    int allPadSteps = 0;
};

class MidiStyleControlTest : public PagesTest::PageFixture {
public:
    MidiStyleControlTest() {
        // In place before the control exists, so each change the tests make by mouse is reported
        // to the recorder.
        controller.setUndoRecorder(&undo);
        // Sits in the frame beside the control and collects the messages it receives; received()
        // searches them by text.
        messages = new testing_support::CMessageProbe;
        frame->addView(messages);
        control = new CMidiStyleControl(kRect, &controller, getSharedBitmap(CMidiStyleControl::kOffBitmap),
                                        getSharedBitmap(CMidiStyleControl::kOnBitmap),
                                        getSharedBitmap(CMidiStyleControl::kActivityBitmap));
        frame->addView(control);
    }
    // The recorder belongs to this class and is destroyed before the base fixture's parts.
    // Detaching it first keeps the controller from holding a pointer to a dead object.
    ~MidiStyleControlTest() override { controller.setUndoRecorder(nullptr); }

    static CPoint centre(const CRect& r) { return r.getCenter(); }
    // Goes through the frame, so the control's place in the frame and its own hit testing are part
    // of what is tested.
    void clickCell(const CRect& cell, int buttons = kLButton) {
        click(frame, CPoint(centre(cell).x, centre(cell).y), buttons);
    }
    // The menu the click opened last.
    const CPopupMenu* lastMenu() const {
        // Null when no menu has been opened yet. The pointer is borrowed: the window's list owns
        // the menu.
        const auto& shown = testing_support::CHeadlessScope::lastWindow()->shownMenus;
        return shown.empty() ? nullptr : shown.back().get();
    }
    // Queues the answer for a menu that is yet to open, so it has to be called before the click.
    // An entry of -1 dismisses the menu.
    void choose(int entry) { testing_support::CHeadlessScope::lastWindow()->menuChoices.push_back(entry); }
    bool received(const char* message) const {
        return std::find(messages->messages.begin(), messages->messages.end(), message) != messages->messages.end();
    }

    RecordingUndo undo;
    testing_support::CMessageProbe* messages = nullptr;
    CMidiStyleControl* control = nullptr;
};

TEST_F(MidiStyleControlTest, TheHeadersDrumKitButtonSwitchesEveryPadInOneUndoStep) {
    // The pads start in channel mode, so the click below has to change all of them.
    EXPECT_TRUE(control->isNoPadDrumKit());
    EXPECT_FALSE(control->isEveryPadDrumKit());
    // Row -1 is the header, whose buttons act on every pad at once.
    clickCell(control->drumKitButton(-1));
    for (int32_t pad = 0; pad < 16; ++pad)
        EXPECT_EQ(controller.getPadMidiMode(pad), 1) << pad;
    // Sixteen single steps would make a person undo one click sixteen times.
    EXPECT_TRUE(undo.steps.empty()) << "no step of a single pad";
    EXPECT_EQ(undo.allPadSteps, 1);
    EXPECT_TRUE(control->isEveryPadDrumKit());
    EXPECT_FALSE(control->isNoPadDrumKit());
    EXPECT_TRUE(received(kNotifyPadMidiChannelChanged));

    clickCell(control->channelButton(-1));
    // Mode 0 is channel mode and 1 is drum-kit mode. One pad is sampled here; isNoPadDrumKit then
    // covers the rest.
    EXPECT_EQ(controller.getPadMidiMode(7), 0);
    EXPECT_TRUE(control->isNoPadDrumKit());
}

TEST_F(MidiStyleControlTest, ARowsButtonsSetItsModeAndTheButtonsFadeOverRedraws) {
    clickCell(control->drumKitButton(3));
    EXPECT_EQ(controller.getPadMidiMode(3), 1);
    EXPECT_EQ(controller.getPadMidiMode(2), 0);
    // The target jumps at once to 255, fully lit, while the brightness drawn catches up over the
    // redraws.
    EXPECT_EQ(control->getTarget(3), 255.0f);
    EXPECT_EQ(control->getBrightness(3), 0.0f) << "the fade starts dark";
    redraw();
    // The first redraw covers 0.3 of the way from 0 to 255, which is 76.5.
    EXPECT_NEAR(control->getBrightness(3), 0.3f * 255.0f, 0.01f);
    // The control stays dirty while it fades, which ends the loop early; the limit of 30 keeps a
    // fade that never settles from hanging the test. If each redraw took 0.3 of the remaining
    // distance, 16 would bring it within 1 of 255.
    for (int i = 0; i < 30 && control->isDirty(); ++i)
        redraw();
    EXPECT_NEAR(control->getBrightness(3), 255.0f, 1.0f);
    EXPECT_FALSE(control->isDirty()) << "the fade has ended";

    // A change made elsewhere switches at once.
    controller.setPadMidiMode(5, 1);
    // A null sender stands for someone other than the control, so the new state is taken over
    // without a fade.
    control->notify(nullptr, kNotifyPadMidiModeChanged);
    EXPECT_EQ(control->getBrightness(5), 255.0f);
    // Its own messages do not reset its fades.
    clickCell(control->channelButton(3));
    // Here the control is the sender. Treated as a foreign change, the message would drop the
    // brightness to 0 at once; it must stay at 255 with the target at 0, ready to fade.
    control->notify(control, kNotifyPadMidiChannelChanged);
    EXPECT_EQ(control->getBrightness(3), 255.0f);
    EXPECT_EQ(control->getTarget(3), 0.0f);
}

TEST_F(MidiStyleControlTest, TheChannelMenuKeepsChannelOneForTheDrumKitWhileAnyPadUsesIt) {
    // One pad in drum-kit mode is enough to reserve channel 1.
    clickCell(control->drumKitButton(0));
    choose(2);
    clickCell(control->channelCell(4));
    const CPopupMenu* menu = lastMenu();
    ASSERT_NE(menu, nullptr);
    // One entry for each MIDI channel. The reserved one stays in the menu, greyed, so the others
    // keep their places.
    ASSERT_EQ(menu->items.size(), 16u);
    EXPECT_EQ(menu->items[0].text, "Ch 1 (DrumKit)");
    EXPECT_TRUE(menu->items[0].grayed);
    EXPECT_EQ(menu->items[15].text, "Ch 16");
    EXPECT_EQ(controller.getPadAssignedMidiChannel(4), 2);
    // Looks at the last step because the drum-kit click above is a change of its own.
    EXPECT_EQ(undo.steps.back().setting, PadSetting::midiChannel);
    EXPECT_EQ(undo.steps.back().pad, 4);

    // The channel cell of a drum-kit pad and the note cell of a channel pad open nothing.
    const std::size_t shown = testing_support::CHeadlessScope::lastWindow()->shownMenus.size();
    clickCell(control->channelCell(0));
    clickCell(control->noteCell(4));
    // Compares the number of menus shown so far: the earlier channel menu is still in the list, so
    // it would not be empty.
    EXPECT_EQ(testing_support::CHeadlessScope::lastWindow()->shownMenus.size(), shown);
}

TEST_F(MidiStyleControlTest, TheNoteShifterAndFillMenusReachTheController) {
    clickCell(control->drumKitButton(2));
    choose(4); // E1, note 40
    clickCell(control->noteCell(2));
    // Choice 4 gives note 40. With entries one note apart, choice 0 is note 36.
    EXPECT_EQ(controller.getPadDrumKitNote(2), 40);
    ASSERT_NE(lastMenu(), nullptr);
    EXPECT_EQ(lastMenu()->items.size(), 49u);

    choose(1);
    clickCell(control->shifterCell(6));
    EXPECT_EQ(controller.getPadShifterMode(6), 1);
    EXPECT_TRUE(received(kPadShifterModeChanged));

    clickCell(control->drumKitButton(3));
    clickCell(control->drumKitButton(4));
    choose(0); // fill each note
    // The right button opens the fill menu instead of the note menu. Filling starts from pad 2 and
    // goes up one note per pad: 40 stays, pad 3 gets 41 and pad 4 gets 42.
    clickCell(control->noteCell(2), kRButton);
    EXPECT_EQ(controller.getPadDrumKitNote(3), 41);
    EXPECT_EQ(controller.getPadDrumKitNote(4), 42);

    // A dismissed menu changes nothing.
    choose(-1);
    clickCell(control->noteCell(2));
    EXPECT_EQ(controller.getPadDrumKitNote(2), 40);
}

// The column a row's mode does not use (the note in channel mode, the channel in drum-kit mode)
// is drawn dimmer than the one it uses, yet a person still reads it.
TEST_F(MidiStyleControlTest, TheUnusedColumnStaysReadable) {
    // Rows 0 and 1 get opposite modes, so one frame shows both columns used and unused.
    controller.setPadMidiMode(0, 0);
    controller.setPadMidiMode(1, 1);
    // The modes were set on the controller directly, so the control has to read them again before
    // the redraw.
    control->refresh();
    redraw();
    // The brightest letter pixel of a cell above its background (the cell's top left corner).
    const auto contrast = [&](const CRect& cell) {
        // Holds as long as no letter reaches the cell's corner; the corner pixel is then plain
        // background.
        const testing_support::Rgba ground = testing_support::framePixel(*frame, int(cell.left), int(cell.top));
        int best = 0;
        for (int y = int(cell.top); y < int(cell.bottom); ++y)
            for (int x = int(cell.left); x < int(cell.right); ++x) {
                const testing_support::Rgba p = testing_support::framePixel(*frame, x, y);
                // The mean difference of the three colour channels: a pixel of 80, 80, 80 on a
                // ground of 20, 20, 20 gives 60. Since best starts at 0, pixels darker than the
                // ground do not count.
                best = std::max(best, (p.r + p.g + p.b - ground.r - ground.g - ground.b) / 3);
            }
        return best;
    };
    // The least contrast that passes as readable, on the 0 to 255 scale of a colour channel.
    constexpr int kReadable = 45;
    EXPECT_GE(contrast(control->noteCell(0)), kReadable) << "the note of a pad in channel mode";
    EXPECT_GE(contrast(control->channelCell(1)), kReadable) << "the channel of a pad in drum-kit mode";
    // Compares the same column in two rows, so the difference comes from the mode and not from the
    // column.
    EXPECT_GT(contrast(control->noteCell(1)), contrast(control->noteCell(0))) << "the used column is brighter";
}

TEST_F(MidiStyleControlTest, ActivityLightsTheButtonAndFadesWithTheClock) {
    controller.setPadMidiChannel(9, 2);
    controller.setPadMidiMode(1, 1);
    control->refresh();
    redraw();
    const CPoint button = centre(control->channelButton(9));
    // Taken after a redraw without activity, as the reference for both the lit and the faded
    // button.
    const testing_support::Rgba dark = testing_support::framePixel(*frame, int(button.x), int(button.y));
    controller.showMidiNote(2, 60, true);
    // The activity is at its full value as soon as the note is shown, before any redraw.
    EXPECT_EQ(control->getChannelActivity(2), 255.0f);
    EXPECT_EQ(control->getNoteActivity(60), 0.0f) << "notes count on channel 1 only";
    redraw();
    EXPECT_NE(testing_support::framePixel(*frame, int(button.x), int(button.y)), dark);
    testing_support::dumpFramePng(*frame, "midi_style_control");

    // The test clock has not moved since the note, so the single step from 255 to 254 comes from
    // the redraw alone.
    EXPECT_EQ(control->getChannelActivity(2), 254.0f) << "each redraw takes at least one step off";
    testing_support::CTestClock::advance(60); // a tenth of the full decay
    redraw();
    // 60 on the clock takes off 100, from 254 to 154. The next 600 would take off 1000, so the
    // value has to stop at 0 and not go below it.
    EXPECT_NEAR(control->getChannelActivity(2), 254.0f - 100.0f, 0.5f);
    testing_support::CTestClock::advance(600);
    redraw();
    EXPECT_EQ(control->getChannelActivity(2), 0.0f);
    // Paints once more after the value has reached 0, so the pixel compared was drawn without
    // activity whether a redraw fades before or after it paints.
    redraw();
    EXPECT_EQ(testing_support::framePixel(*frame, int(button.x), int(button.y)), dark);
}

TEST_F(MidiStyleControlTest, HoveringMarksTheRowUnderThePointer) {
    const CPoint row = centre(control->shifterCell(5));
    // No button is held, so this is hovering and not a drag.
    move(frame, row, 0);
    EXPECT_EQ(control->getHoveredRow(), 5);
    // Five pixels below the control's top is the header, which gives -1 and not a pad's row.
    move(frame, CPoint(row.x, kRect.top + 5), 0);
    EXPECT_EQ(control->getHoveredRow(), -1);
}

} // namespace
