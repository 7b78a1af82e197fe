// SPDX-License-Identifier: GPL-3.0-or-later
// The pad's MIDI side: chromatic and drum modes with the stop note, the channel-0 rule, channel
// and mode changes, the held-note list and the arpeggiator in front of the voice handler.
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Plays keys into a real pad through a rig and checks what comes out in the voice handler, the
// held-note count, the arpeggiator and the owner's callback. Each case starts from neutral
// settings and a long constant sample, sends keys with on and off, and reads the handler
// afterwards. Parameter changes have to be taken up, by applyPendingParameters or by a render,
// before their effect is checked. Some results show at once and others need a block to pass, so
// the renders between steps belong to the cases.
class SamplerPadMidi : public ::testing::Test {
protected:
    void SetUp() override {
        rig.neutral();
        // At 200000 frames the sample outlasts every render here, so no voice ends by reaching its
        // end. The constant non-zero level lets a single output frame tell sound from silence.
        rig.loadSample(200000, [](int) { return 0.25f; });
    }
    void on(int note, int offset = 0) {
        // The lock covers just this call and is let go at the end of the scope, before a case
        // renders or reads the handler.
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(note, 0.8f, offset);
    }
    void off(int note, int offset = 0) {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOff(note, offset);
    }
    // A released voice can stay in the active list while it fades, so getActiveVoiceCount alone
    // cannot show that a key was let go. This count leaves released voices out.
    int sounding() {
        CVoiceHandler& h = rig.handler();
        int count = 0;
        for (int i = 0; i < h.getActiveVoiceCount(); ++i)
            count += h.isVoiceReleased(h.getActiveVoice(i)) ? 0 : 1;
        return count;
    }

    PadRig rig;
};

// The incoming note is compared with the drum note, and the voice is then started on kDrumKey in
// its place: 48 comes in, kDrumKey is what getNote returns. Note 60 itself therefore starts
// nothing while the drum note is 48.
TEST_F(SamplerPadMidi, DrumModesPlayOnlyTheDrumNoteAsKey60) {
    struct Case {
        int mode;
        int note;
        int voices;
    };
    rig.pad->setDrumNote(48);
    // The counts are absolute, so a voice left from one case would fail the next: after 48 sounds
    // in mode 1, the list must be empty again when 50 is tried.
    for (const Case c : {Case{1, 48, 1}, Case{1, 50, 0}, Case{1, 60, 0}, Case{2, 48, 1}, Case{2, 47, 0}}) {
        rig.pad->setMidiMode(c.mode);
        on(c.note);
        ASSERT_EQ(rig.handler().getActiveVoiceCount(), c.voices) << c.mode << " " << c.note;
        if (c.voices) {
            EXPECT_EQ(rig.handler().getActiveVoice(0)->getNote(), CVoiceHandler::kDrumKey);
        }
        // Sent even for notes that started no voice; such a release must change nothing.
        off(c.note);
        EXPECT_EQ(sounding(), 0);
    }
    rig.pad->setMidiMode(1);
    EXPECT_EQ(rig.pad->getMidiChannel(), 0);
}

TEST_F(SamplerPadMidi, TheStopNoteSilencesTheDrumPadAndItsReleaseDoesNothing) {
    // The parameter does not hold the note number itself: the value 2 comes back from the handler
    // as note 38.
    rig.set(PadParam::kKillNote, 2.0f); // stop note 38
    rig.handler().applyPendingParameters();
    rig.render(48);
    ASSERT_EQ(rig.handler().getStopNote(), 38);
    rig.pad->setMidiMode(2);
    rig.pad->setDrumNote(50);
    on(50);
    // A second hit on the same note adds a voice instead of replacing the first, so the stop note
    // has two voices to reach.
    on(50);
    ASSERT_EQ(rig.handler().getActiveVoiceCount(), 2);
    // The stop note marks the voices as stopping and leaves them in the active list; it takes the
    // 96 frames rendered below to empty it.
    on(38, 10);
    CVoiceHandler& h = rig.handler();
    for (int i = 0; i < h.getActiveVoiceCount(); ++i)
        EXPECT_TRUE(h.isVoiceStopping(h.getActiveVoice(i)));
    off(38);
    rig.render(96);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0);
    on(38);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0);
}

TEST_F(SamplerPadMidi, AChromaticPadOnChannelZeroYieldsToADrumKitPad) {
    rig.pad->setMidiChannel(0);
    rig.callback.drumKitPad = true;
    on(60);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0);
    rig.callback.drumKitPad = false;
    on(62);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 1);
    // Going from channel 0 to 3 drops the voice of note 62. The count of 1 below is therefore note
    // 64 alone, which plays although the kit flag is set, because the rule holds for channel 0.
    rig.pad->setMidiChannel(3);
    rig.callback.drumKitPad = true;
    on(64);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 1);
}

TEST_F(SamplerPadMidi, OnlyARealChannelChangeStopsTheNotes) {
    rig.pad->setMidiChannel(5);
    on(60);
    rig.pad->setMidiChannel(5);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 1);
    EXPECT_EQ(rig.pad->getHeldNoteCount(), 1);
    // A real change takes effect inside the call: voices and held notes are gone with no render in
    // between.
    rig.pad->setMidiChannel(6);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0);
    EXPECT_EQ(rig.pad->getHeldNoteCount(), 0);
    EXPECT_EQ(rig.pad->getAssignedMidiChannel(), 6);
}

TEST_F(SamplerPadMidi, CountsAtMost127HeldNotes) {
    // The loop plays notes 0 to 127 and then 0 to 11 again. The count must stop at the limit and
    // not follow the 140 calls.
    for (int i = 0; i < 140; ++i)
        on(i % 128);
    EXPECT_EQ(rig.pad->getHeldNoteCount(), CSamplerPad::kMaxHeldNotes);
    // Note 5 was played twice, at i = 5 and i = 133, yet one release lowers the count by exactly
    // one. Note 200 was never held and lowers nothing.
    off(5);
    EXPECT_EQ(rig.pad->getHeldNoteCount(), CSamplerPad::kMaxHeldNotes - 1);
    off(200);
    EXPECT_EQ(rig.pad->getHeldNoteCount(), CSamplerPad::kMaxHeldNotes - 1);
}

TEST_F(SamplerPadMidi, TheArpeggiatorDrivesTheHandlerAtItsOffsets) {
    ScriptedArpeggiator* arp = rig.installArpeggiator();
    // Positions run on across blocks. The first block of 64 covers samples 0 to 63 and delivers
    // the entry at 10; the second covers 64 to 127 and delivers both entries at 70. The release at
    // 130 is not reached, so 67 is still held at the end.
    arp->script = {{10, 60, true}, {70, 60, false}, {70, 67, true}, {130, 67, false}};
    rig.set(PadParam::kArpState, 1.0f);
    rig.handler().applyPendingParameters();
    ASSERT_TRUE(rig.pad->isArpOn());
    on(48, 0);
    EXPECT_EQ(arp->heldIn, std::vector<int>{48});
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0); // the key went to the arpeggiator only
    rig.render(64, 64);
    ASSERT_EQ(rig.handler().getActiveVoiceCount(), 1);
    EXPECT_EQ(rig.handler().getActiveVoice(0)->getNote(), 60);
    // Silence (up to the chain's denormal guard) until the arpeggiator's note at sample 10.
    for (int n = 0; n < 10; ++n)
        EXPECT_LT(std::fabs(rig.left[n]), 1e-9f) << n;
    EXPECT_GT(std::fabs(rig.left[10]), 1e-3f);
    rig.render(64, 64);
    ASSERT_GE(rig.handler().getActiveVoiceCount(), 1);
    // The released voice of note 60 is still first in the active list while 67 has already become
    // the last note.
    EXPECT_TRUE(rig.handler().isVoiceReleased(rig.handler().getActiveVoice(0)));
    EXPECT_EQ(rig.handler().getLastNote(), 67);
    off(48);
    EXPECT_EQ(arp->releasedIn, std::vector<int>{48});
}

TEST_F(SamplerPadMidi, SwitchingTheArpeggiatorStopsEveryNote) {
    ScriptedArpeggiator* arp = rig.installArpeggiator();
    on(60);
    on(62);
    ASSERT_EQ(rig.handler().getActiveVoiceCount(), 2);
    // Compared as growth, so resets made before the switch do not matter.
    const int resets = arp->resets;
    rig.set(PadParam::kArpState, 1.0f);
    rig.render(48);
    EXPECT_EQ(rig.handler().getActiveVoiceCount(), 0);
    EXPECT_EQ(rig.pad->getHeldNoteCount(), 0);
    EXPECT_GT(arp->resets, resets);
}

// A host that sends the unchanged values again, as automation playback does, cuts no note.
TEST_F(SamplerPadMidi, ResendingTheArpeggiatorStateOrPortamentoModeKeepsTheNotes) {
    on(60);
    on(62);
    ASSERT_EQ(rig.handler().getActiveVoiceCount(), 2);
    for (int row : {PadParam::kArpState, PadParam::kPortamentoMode}) {
        // Sends the current value again without altering it. A handler that stopped notes on
        // arrival, and not on a change, would end with fewer than two voices.
        rig.params[row].notifyListenersUnconditionally();
        rig.render(48);
        EXPECT_EQ(rig.handler().getActiveVoiceCount(), 2) << row;
        EXPECT_EQ(rig.pad->getHeldNoteCount(), 2) << row;
    }
}

TEST_F(SamplerPadMidi, ArpeggiatorSettingsArriveFromTheirParameters) {
    ScriptedArpeggiator* arp = rig.installArpeggiator();
    rig.set(PadParam::kArpSpeed, 7.0f);
    rig.set(PadParam::kArpGate, 0.4f);
    rig.set(PadParam::kArpShuffle, 0.3f);
    rig.set(PadParam::kArpMode, 5.0f);
    rig.set(PadParam::kArpOctaves, 2.0f);
    rig.set(PadParam::kArpLength, 12.0f);
    rig.handler().applyPendingParameters();
    EXPECT_EQ(arp->speed, 7);
    EXPECT_FLOAT_EQ(arp->gate, 0.4f);
    EXPECT_FLOAT_EQ(arp->shuffle, 0.3f);
    // One shuffle parameter feeds both the arpeggiator and the trance gate.
    EXPECT_FLOAT_EQ(rig.handler().getTranceGate().getShuffle(), 0.3f);
    EXPECT_EQ(arp->mode, 5);
    // The octave parameter counts from zero, so the value 2 means three octaves; speed, mode and
    // length arrive as they are.
    EXPECT_EQ(arp->octaves, 3);
    EXPECT_EQ(arp->length, 12);
}

TEST_F(SamplerPadMidi, ArpeggiatorFollowsTheHostTempoAndRestartsAtThePadPosition) {
    ScriptedArpeggiator* arp = rig.installArpeggiator();
    rig.set(PadParam::kArpState, 1.0f);
    rig.handler().applyPendingParameters();
    on(60, 20);
    rig.render(48, 48); // the rig's transport runs at 120 bpm
    EXPECT_FLOAT_EQ(arp->tempo, 120.0f);
    // The pad position counts from the note's start. The note falls on sample 20 of a 48-frame
    // block, which leaves 28 frames at its end.
    EXPECT_DOUBLE_EQ(rig.pad->getPadPosition(), 48.0 - 20.0);
    // The request waits for the next render, which restarts the arpeggiator at the position before
    // that block, 28, and not at 76 after it.
    rig.pad->requestArpRestart();
    rig.render(48, 48);
    EXPECT_DOUBLE_EQ(arp->restartedAt, 28.0);
}

TEST_F(SamplerPadMidi, ShuffleAndPresetNoticesGoThroughTheOwner) {
    rig.pad->setShuffleOnAllPads(0.6f);
    EXPECT_FLOAT_EQ(rig.callback.shuffle, 0.6f);
    rig.handler().notifyPresetChange(SamplerNotice::kArpeggiatorPreset, nullptr);
    EXPECT_EQ(rig.callback.lastPresetCode, SamplerNotice::kArpeggiatorPreset);
    // A different notice is sent once the owner is gone, so the old code still standing in the
    // callback shows that it went nowhere.
    rig.pad->setSamplerCallback(nullptr);
    rig.handler().notifyPresetChange(SamplerNotice::kTranceGatePreset, nullptr);
    EXPECT_EQ(rig.callback.lastPresetCode, SamplerNotice::kArpeggiatorPreset);
    rig.pad->setShuffleOnAllPads(0.1f); // no owner: nothing happens
    EXPECT_FLOAT_EQ(rig.callback.shuffle, 0.6f);
}

TEST_F(SamplerPadMidi, GuiModifiersCarryThePadsNames) {
    EXPECT_STREQ(rig.pad->getGuiModifier(1)->getName(), "GUI Modifier 2");
    // The name is written straight into the pad's buffer, and the modifier shows it with no
    // further call. While none is set, the fallback counts from one, so index 1 reads as 2.
    std::snprintf(rig.pad->getGuiModifierName(1), CSamplerPad::kGuiNameBytes, "Grit");
    EXPECT_STREQ(rig.pad->getGuiModifier(1)->getName(), "Grit");
    EXPECT_EQ(rig.pad->getGuiModifier(0)->fourCharCode, 0x47554930);
}

// The displays read the most recent voice's layer state from the interface thread, so it is
// handed over once per block instead of being read from the voice while it plays.
TEST_F(SamplerPadMidi, LayerReadOutsArePublishedAtTheEndOfEachBlock) {
    CVoiceHandler& h = rig.handler();
    auto expectIdle = [&h](const char* when) {
        // Both start at 0 so that the -1 has to be written by the call; 0 would be a valid frame.
        int start = 0, end = 0;
        h.getLayerLoopRange(0, &start, &end);
        EXPECT_EQ(h.getLayerPlayPosition(0), 0.0f) << when;
        EXPECT_EQ(start, -1) << when;
        EXPECT_EQ(end, -1) << when;
        EXPECT_EQ(h.getModulatedPitchFactor(0), 1.0f) << when;
        EXPECT_EQ(h.getLayerProgress(0), 0.0f) << when;
    };
    expectIdle("before any note");
    on(60);
    expectIdle("started but not yet rendered");

    rig.render(4800);
    const CSampleVoice* voice = h.getMostRecentVoice();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(voice->isActive());
    int start = 0, end = 0, voiceStart = 0, voiceEnd = 0;
    h.getLayerLoopRange(0, &start, &end);
    voice->getLoopPoints(0, &voiceStart, &voiceEnd);
    EXPECT_GT(h.getLayerPlayPosition(0), 4000.0f);
    // Exact equality holds because the voice has not moved since the block ended.
    EXPECT_EQ(h.getLayerPlayPosition(0), voice->getLayerPosition(0));
    EXPECT_EQ(start, voiceStart);
    EXPECT_EQ(end, voiceEnd);
    EXPECT_EQ(h.getModulatedPitchFactor(0), voice->getModulatedPitchFactor(0));
    EXPECT_EQ(h.getLayerPlayPosition(7), 0.0f); // no such layer

    off(60);
    h.killAllNotes(true);
    rig.render(4800);
    ASSERT_EQ(h.getActiveVoiceCount(), 0);
    expectIdle("after the voice ended");
}

// The envelope display keeps one source per pad; what it reads must follow whichever voice
// started last, and come from the block's end rather than from the voice while it plays.
TEST_F(SamplerPadMidi, EnvelopeStatesFollowTheNewestVoiceAsOfTheLastBlock) {
    CVoiceHandler& h = rig.handler();
    // Fetched once, before any note, and used to the end: the same source has to follow each new
    // voice.
    const Tovik::Tovik_EnvelopeDisplay_StateCallback* amp = h.getShownEnvelopeState(0);
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(h.getShownEnvelopeState(5), nullptr);
    float phase = -1.0f;
    int32_t stage = -1;
    amp->getState(phase, stage);
    EXPECT_EQ(stage, CADSRModule::kFinished);

    for (const int note : {60, 62}) {
        on(note);
        rig.render(480);
        const CSampleVoice* newest = h.getMostRecentVoice();
        ASSERT_NE(newest, nullptr);
        float voicePhase = 0.0f;
        int32_t voiceStage = 0;
        // getAmpEnvelope is not const, hence the cast; the state is just read.
        const_cast<CSampleVoice*>(newest)->getAmpEnvelope().getState(voicePhase, voiceStage);
        amp->getState(phase, stage);
        EXPECT_EQ(stage, voiceStage) << note;
        EXPECT_EQ(phase, voicePhase) << note;
        on(note + 12); // started, not yet rendered: the display still shows the last block
        float after = 0.0f;
        int32_t afterStage = 0;
        amp->getState(after, afterStage);
        EXPECT_EQ(after, phase) << note;
        EXPECT_EQ(afterStage, stage) << note;
    }
}

} // namespace
