// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen keyboard against the real instrument: a click plays the note on the selected
// pad exactly as the host's note would, drags glide from note to note, host notes show on the
// keys, and the sounding table survives writes from another thread.
#include "editor/pages/midi_keys.h"

#include "editor/main/pad_mute_solo.h"
#include "framework/nubra/midi_event.h"
#include "gui/drawing/bitmap.h"
#include "tests/editor/pages/pages_test_support.h"

#include <thread>

namespace {

using namespace Tovik;
using testing_support::move;
using testing_support::press;
using testing_support::release;

// The MIDI page's keyboard: 49 keys from note 36, at (20, 100).
constexpr double kLeft = 20.0;
constexpr double kTop = 100.0;

class MidiKeysTest : public PagesTest::PageFixture {
protected:
    MidiKeysTest() {
        CMidiKeys::CInfo info;
        info.size = CRect(kLeft, kTop, kLeft + 680, kTop + 100);
        info.controller = &controller;
        for (int i = 0; i < CMidiKeys::kBitmapCount; ++i)
            info.bitmaps[std::size_t(i)] = getSharedBitmap(CMidiKeys::kBitmapNames[i]);
        info.create();
        keys = static_cast<CMidiKeys*>(info.view);
        frame->addView(keys);
    }
    // The sounding notes of the shown channel.
    std::vector<int32_t> sounding() const {
        std::vector<int32_t> notes;
        for (int32_t n = 0; n < CMidiKeys::kNotes; ++n)
            if (keys->isSounding(keys->getShownChannel(), n))
                notes.push_back(n);
        return notes;
    }
    CMidiKeys* keys = nullptr;
};

TEST_F(MidiKeysTest, KeysLieWhereThePageDrawsThem) {
    EXPECT_EQ(keys->getKey(36).rect, CRect(kLeft + 4, kTop, kLeft + 26, kTop + 85));
    EXPECT_EQ(keys->getKey(37).rect, CRect(kLeft + 18, kTop, kLeft + 33, kTop + 54));
    EXPECT_EQ(keys->getKey(46).rect.left, kLeft + 137);
    EXPECT_EQ(keys->getKey(48).rect.left, kLeft + 4 + 161);
    // The last key, note 84 (a C), takes the closing cell of the strip.
    CBitmap* strip = getSharedBitmap(CMidiKeys::kBitmapNames[CMidiKeys::kNormal]);
    ASSERT_NE(strip, nullptr);
    const double cell = std::floor(strip->getHeight() / 13);
    EXPECT_EQ(keys->getKey(84).imageRow, cell * 12);
    EXPECT_EQ(keys->getKey(72).imageRow, 0.0);
    EXPECT_EQ(keys->getKey(37).imageColumn, 4.0);
}

TEST_F(MidiKeysTest, AClickPlaysTheNoteUnderThePointerOnly) {
    const struct {
        const char* where;
        CPoint point;
        int32_t note;
    } cases[] = {
        {"black key over two white ones", {kLeft + 22, kTop + 30}, 37},
        {"white key below the black one", {kLeft + 22, kTop + 80}, 36},
        {"white key beside it", {kLeft + 40, kTop + 80}, 38},
        {"last key", {kLeft + 4 + 28 * 23 + 5, kTop + 80}, 84},
    };
    for (const auto& c : cases) {
        press(frame, c.point);
        EXPECT_EQ(sounding(), std::vector<int32_t>{c.note}) << c.where;
        release(frame, c.point);
        EXPECT_TRUE(sounding().empty()) << c.where;
    }
    press(frame, CPoint(kLeft + 2, kTop + 50)); // left of the first key
    EXPECT_TRUE(sounding().empty());
    release(frame, CPoint(kLeft + 2, kTop + 50));
}

// The keyboard's note and the host's note of the same number and full velocity sound alike.
TEST_F(MidiKeysTest, TheSelectedPadPlaysTheClickedNoteAsTheHostsNote) {
    loadSaw(0);
    EditorTest::InstrumentFixture reference;
    loadSaw(*reference.instrument, 0);
    double referencePosition = 0.0;

    EXPECT_EQ(render(512).peak(), 0.0f);
    renderInstrument(*reference.instrument, referencePosition, 512);
    press(frame, CPoint(kLeft + 22, kTop + 30));
    MidiEventRecord on;
    on.status = 0x90;
    on.data1 = 37;
    on.data2 = 127;
    std::vector<MidiEventRecord> events{on};
    reference.instrument->parseMidiEvents(events);
    const PagesTest::Audio played = render(4096);
    const PagesTest::Audio expected = renderInstrument(*reference.instrument, referencePosition, 4096);
    EXPECT_GT(played.peak(), 0.01f);
    EXPECT_LT(played.maxDifference(expected), 1e-5f);

    // Released, the note ends as the host's note-off ends it.
    release(frame, CPoint(kLeft + 22, kTop + 30));
    MidiEventRecord off = on;
    off.status = 0x80;
    off.data2 = 0;
    events = {off};
    reference.instrument->parseMidiEvents(events);
    EXPECT_LT(render(44100).maxDifference(renderInstrument(*reference.instrument, referencePosition, 44100)), 1e-5f);
    EXPECT_LT(render(512).peak(), 1e-4f);
}

// A key held on a muted pad starts nothing: unmuted while the key is still down, the pad stays
// silent, and the next key sounds.
TEST_F(MidiKeysTest, AKeyPressedWhileThePadIsMutedNeverSounds) {
    loadSaw(0);
    auto* buttons = new CDrumPadMuteSolo(CRect(720, 100, 783, 129), frame, fixture.data().getPadMuteProperty(0),
                                         fixture.data().getPadSoloProperty(0), &controller);
    frame->addView(buttons);
    const CPoint mute = buttons->getMuteRect().getCenter();
    ASSERT_EQ(press(buttons, mute), 1);
    ASSERT_TRUE(fixture.data().isPadMuted(0));

    const CPoint key(kLeft + 22, kTop + 30);
    press(frame, key);
    EXPECT_EQ(render(4096).peak(), 0.0f);
    ASSERT_EQ(press(buttons, mute), 1);
    ASSERT_FALSE(fixture.data().isPadMuted(0));
    EXPECT_EQ(render(4096).peak(), 0.0f) << "the note pressed while muted sounds late";
    release(frame, key);
    render(44100);

    press(frame, key);
    EXPECT_GT(render(4096).peak(), 0.01f);
    release(frame, key);
}

TEST_F(MidiKeysTest, DraggingGlidesFromNoteToNoteAndTheReleaseEndsTheLast) {
    press(frame, CPoint(kLeft + 10, kTop + 80)); // 36
    move(frame, CPoint(kLeft + 12, kTop + 80));
    EXPECT_EQ(sounding(), std::vector<int32_t>{36});
    move(frame, CPoint(kLeft + 40, kTop + 80));
    EXPECT_EQ(sounding(), std::vector<int32_t>{38});
    move(frame, CPoint(kLeft + 50, kTop + 30)); // the black key 39
    EXPECT_EQ(sounding(), std::vector<int32_t>{39});
    move(frame, CPoint(kLeft + 50, kTop + 30), 0); // a move without the button plays nothing
    EXPECT_EQ(sounding(), std::vector<int32_t>{39});
    release(frame, CPoint(kLeft + 50, kTop + 30));
    EXPECT_TRUE(sounding().empty());
}

TEST_F(MidiKeysTest, HostNotesShowOnTheKeysAndADragReleasesThem) {
    const int32_t channel = controller.getPadMidiChannel(0);
    controller.showMidiNote(channel, 60, true);
    controller.showMidiNote((channel + 1) % 16, 62, true); // another channel: not shown
    EXPECT_FALSE(keys->getKey(60).down) << "shown with the next redraw";
    redraw();
    EXPECT_TRUE(keys->getKey(60).down);
    EXPECT_FALSE(keys->getKey(62).down);

    press(frame, CPoint(kLeft + 10, kTop + 80));
    EXPECT_EQ(sounding(), (std::vector<int32_t>{36, 60}));
    move(frame, CPoint(kLeft + 12, kTop + 80));
    EXPECT_EQ(sounding(), std::vector<int32_t>{36}) << "the drag sets the host's key up";
    release(frame, CPoint(kLeft + 12, kTop + 80));
    EXPECT_TRUE(sounding().empty());

    controller.showMidiNote(channel, 64, true);
    controller.clearMidiKeyNotes();
    redraw();
    EXPECT_FALSE(keys->getKey(64).down);
}

TEST_F(MidiKeysTest, ADownKeyLooksDifferentFromAnUpKey) {
    redraw();
    const testing_support::Rgba up = testing_support::framePixel(*frame, int(kLeft + 15), int(kTop + 75));
    controller.showMidiNote(controller.getPadMidiChannel(0), 36, true);
    redraw();
    EXPECT_NE(testing_support::framePixel(*frame, int(kLeft + 15), int(kTop + 75)), up);
}

TEST_F(MidiKeysTest, InDrumKitModeOnlyTheDrumKitNotesAreInColour) {
    controller.setPadMidiMode(0, 1);
    controller.setPadDrumKitNote(0, 40);
    controller.setPadMidiMode(3, 1);
    controller.setPadDrumKitNote(3, 45);
    controller.setPadMidiMode(5, 1);
    controller.setPadDrumKitNote(5, 0); // outside 1..127: enables nothing
    controller.notifyPadChanged();
    EXPECT_TRUE(keys->isDrumKitMode());
    for (int32_t note = 0; note < 128; ++note)
        EXPECT_EQ(keys->getKey(note).enabled, note == 40 || note == 45) << note;

    redraw();
    const testing_support::Rgba grey = testing_support::framePixel(*frame, int(kLeft + 15), int(kTop + 75));
    EXPECT_NE(testing_support::framePixel(*frame, int(kLeft + 4 + 2 * 23 + 10), int(kTop + 75)), grey) << "note 40";
    EXPECT_EQ(testing_support::framePixel(*frame, int(kLeft + 4 + 4 * 23 + 10), int(kTop + 75)), grey) << "note 43";
    testing_support::dumpFramePng(*frame, "midi_keys_drum_kit");
    // A grey key still plays.
    press(frame, CPoint(kLeft + 15, kTop + 85));
    EXPECT_EQ(sounding(), std::vector<int32_t>{36});
    release(frame, CPoint(kLeft + 15, kTop + 85));

    controller.setPadMidiMode(0, 0);
    controller.notifyPadChanged();
    EXPECT_FALSE(keys->isDrumKitMode());
    EXPECT_TRUE(keys->getKey(50).enabled);
}

// The audio thread writes while the interface thread draws: once the writes stop, the
// keys come to show the last write, whenever the draws happened.
TEST_F(MidiKeysTest, WritesFromAnotherThreadAreNeverLost) {
    const int32_t channel = keys->getShownChannel();
    std::thread audio([&] {
        for (int i = 0; i < 20000; ++i) {
            const int32_t note = 36 + i % 49;
            if (i % 3 == 0)
                keys->setNoteInactive(channel, note);
            else
                keys->setNoteActive(channel, note);
        }
        for (int32_t note = 36; note <= 84; ++note)
            keys->setNoteInactive(channel, note);
        keys->setNoteActive(channel, 50);
        keys->setNoteActive(channel, 71);
    });
    for (int i = 0; i < 200; ++i)
        redraw();
    audio.join();
    redraw();
    for (int32_t note = 36; note <= 84; ++note)
        EXPECT_EQ(keys->getKey(note).down, note == 50 || note == 71) << note;
}

} // namespace
