// SPDX-License-Identifier: GPL-3.0-or-later
// The editor data interface on a whole instrument: each operation reaches the pad, parameter,
// preview or message sink the instrument holds, and mute, solo and the preview change what
// sounds on which bus.
#include "instrument/editor_data/editor_data_interface.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/wav_sample.h"
#include "engine/voice/voice_handler.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/sampler/sampler_pad_slot.h"
#include "tests/instrument/sampler/instrument_harness.h"
#include "tests/support/instrument/recording_message_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using InstrumentTest::InstrumentHarness;
using InstrumentTest::raw;

// Drives a whole instrument through IEditorDataInterface and checks the outcome on the
// instrument's own side: pointers against what the pad slot and the parameter set hold, peaks on
// the output buses, and messages caught by a recording sink. Tests that look into real voice
// handlers ask the harness for voiceEngine pads, while others read the recording pads in h.pads.
// Where a bus is expected to have fallen silent, its buffer is zeroed before the render, so that a
// peak can only come from the block just made.
constexpr int32_t kFrames = 256;

// Works only in a harness with voiceEngine pads: the cast is to a reference, so a slot of another
// type throws std::bad_cast and fails the test. The pad must be one the sampler has, because its
// pointer is dereferenced directly.
CVoiceHandler& handlerOf(CJTV_Sampler& sampler, int32_t pad) {
    return dynamic_cast<CSamplerPadSlot&>(*sampler.getPad(pad)).getSamplerPad().getVoiceHandler();
}

TEST(InstrumentEditorData, EachPadOperationReachesThatPadsOwnObjects) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, kFrames, InstrumentHarness::Pads::voiceEngine);
    CJTV_Sampler& sampler = *h.instrument;
    IEditorDataInterface& editor = sampler;
    // The first, an inner and the last pad, so that an operation which ignores its index or is off
    // by one returns another pad's object and fails.
    for (int32_t pad : {0, 3, 15}) {
        auto& slot = dynamic_cast<CSamplerPadSlot&>(*sampler.getPad(pad));
        CVoiceHandler& handler = slot.getSamplerPad().getVoiceHandler();
        struct Case {
            const char* operation;
            const void* reached;
            const void* target;
        };
        // Storing both sides as const void* lets objects of unrelated types share one table; a row
        // passes only when both are the same address. A pad parameter is named by one flat index,
        // pad * kPadParameterCount + parameter, so the rate of pad 3 lies three whole pads after
        // that of pad 0.
        const Case cases[] = {
            {"getPad", editor.getPad(pad), &slot.getSamplerPad()},
            {"getFXManager", editor.getFXManager(pad), handler.getFXManager()},
            {"getModHandler", editor.getModHandler(pad), &handler.getModHandler()},
            {"getModEnvelope", editor.getModEnvelope(pad), handler.getModEnvelope()},
            {"getPadTambraModeProperty", editor.getPadTambraModeProperty(pad), &handler.getTambraModeParameter()},
            {"getPadGuiModifierName", editor.getPadGuiModifierName(pad, 2), slot.getSamplerPad().getGuiModifier(2)},
            {"getPadParameter", editor.getPadParameter(pad * kPadParameterCount + PadParam::kLFO1Rate),
             sampler.getParameters().getPadParameter(pad, PadParam::kLFO1Rate)},
            {"getPadMuteProperty", editor.getPadMuteProperty(pad),
             &sampler.getParameters().getPadMuteSolo(pad)->muteProperty},
            {"getPadSoloProperty", editor.getPadSoloProperty(pad),
             &sampler.getParameters().getPadMuteSolo(pad)->soloProperty},
        };
        for (const Case& c : cases) {
            // Two null pointers would compare equal below, so a missing object has to be caught
            // separately.
            EXPECT_NE(c.reached, nullptr) << c.operation << " of pad " << pad;
            EXPECT_EQ(c.reached, c.target) << c.operation << " of pad " << pad;
        }
    }
    // An assertion that ends the test, because the path check below dereferences the sample.
    ASSERT_NE(editor.getPadSample(0, 0), nullptr);
    EXPECT_EQ(editor.getPadSample(0, 0), handlerOf(sampler, 0).getSample(0));
    EXPECT_EQ(editor.getPadSample(0, 0)->getPath(), "Init Saw");
    // Index 16 is one past the last pad. The flat index 16 * kPadParameterCount is likewise the
    // first one after the parameters of pad 15.
    EXPECT_EQ(editor.getPad(16), nullptr);
    EXPECT_EQ(editor.getPadParameter(16 * kPadParameterCount), nullptr);
    EXPECT_EQ(editor.getPadParameter(-1), nullptr);
    EXPECT_EQ(editor.getInstrument(), &sampler);
    EXPECT_EQ(editor.getMidiCCAssignmentList(), &sampler.getAssignmentList());
    EXPECT_EQ(editor.getMidiCCLinkTable(), &sampler.getControllerTable());
    EXPECT_EQ(editor.getSampleRate(), 48000.0f);
    EXPECT_EQ(editor.getBlockSize(), kFrames);
    EXPECT_EQ(editor.getWrapperKind(), Nubra::kWrapperNone) << "no wrapper callback";
}

TEST(InstrumentEditorData, FindsByIdTheParameterTheInstrumentHolds) {
    InstrumentHarness h(Nubra::Edition::multiOutput, 48000.0f, kFrames, InstrumentHarness::Pads::voiceEngine);
    CJTV_Sampler& sampler = *h.instrument;
    IEditorDataInterface& editor = sampler;
    // Taken from pad 5 although the lookup below passes pad 0, so finding it shows that the pad
    // argument does not confine the search to that pad.
    Nubra::ParameterProperty* amount = handlerOf(sampler, 5).getModHandler().getSlotAmountProperty(2);
    ASSERT_NE(amount, nullptr);
    const std::string amountId = amount->getId();
    ASSERT_NE(amountId.find("MMX_PAD"), std::string::npos) << amountId;
    // Pad numbers inside IDs count from one, while indices count from zero: kPad4 is pad index 3.
    EXPECT_EQ(editor.findParameterById(0, "kPad4LFO1Rate"),
              sampler.getParameters().getPadParameter(3, PadParam::kLFO1Rate));
    EXPECT_EQ(editor.findParameterById(0, amountId.c_str()), amount) << "any pad's slot amounts";
    EXPECT_EQ(editor.findParameterById(0, "kPad4Nothing"), nullptr);
}

TEST(InstrumentEditorData, MuteAndSoloThroughTheInterfaceDecideWhichPadsSound) {
    InstrumentHarness h;
    IEditorDataInterface& editor = *h.instrument;
    // Giving each pad a bus of its own lets the peak of a bus tell whether that one pad sounds.
    for (int32_t pad : {2, 5, 9}) {
        editor.setPadOutput(pad, pad);
        EXPECT_EQ(editor.getPadOutput(pad), pad);
    }
    // The low half of the status byte is the MIDI channel, and here it picks the pad: 0x92 plays
    // pad 2, 0x95 pad 5 and 0x99 pad 9.
    h.play({raw(0x92, 60, 100), raw(0x95, 60, 100), raw(0x99, 60, 100)});
    // Renders one block into zeroed buffers and tells for pads 2, 5 and 9, in that order, whether
    // their bus carries sound. Notes must be playing beforehand, since it starts none itself.
    auto sounding = [&h] {
        h.fill(0.0f);
        h.render(kFrames);
        std::vector<bool> result;
        for (int32_t bus : {2, 5, 9}) {
            result.push_back(h.peak(bus, kFrames) > 0.0f);
        }
        return result;
    };
    using Sound = std::vector<bool>;
    EXPECT_EQ(sounding(), (Sound{true, true, true}));

    editor.setPadMute(9, true);
    EXPECT_TRUE(editor.isPadMuted(9));
    // Muting stops the pad's notes; play them again so that only the mute keeps it silent.
    h.play({raw(0x99, 60, 100)});
    EXPECT_EQ(sounding(), (Sound{true, true, false}));

    editor.setPadSolo(5, true);
    EXPECT_TRUE(editor.isPadSoloed(5));
    EXPECT_EQ(editor.getPadSoloProperty(5)->getValue(), 1.0f);
    // All three pads get new notes, so the silence of pads 2 and 9 comes from the solo of pad 5
    // and not from a lack of notes.
    h.play({raw(0x92, 60, 100), raw(0x95, 60, 100), raw(0x99, 60, 100)});
    EXPECT_EQ(sounding(), (Sound{false, true, false}));

    editor.setPadSolo(5, false);
    h.play({raw(0x92, 60, 100), raw(0x95, 60, 100), raw(0x99, 60, 100)});
    EXPECT_EQ(sounding(), (Sound{true, true, false})) << "the mute from before the solo is back";

    // Also drops the mute set on pad 9 before the solo. Only pad 9 needs a new note, as pads 2 and
    // 5 are still sounding.
    editor.clearMuteSolo();
    h.play({raw(0x99, 60, 100)});
    EXPECT_EQ(sounding(), (Sound{true, true, true}));
    EXPECT_FALSE(editor.isPadMuted(9));
}

// Builds a stereo sample that holds one level throughout, so a rendered peak equals the level
// times the gain. The loop writes every frame of both channels and so relies on no initial
// contents. The caller receives a reference and must release it.
ISample* constantSample(float level, int32_t frames) {
    auto* sample = new CWavSample(nullptr);
    float** data = allocateChannelData(frames, false);
    for (int32_t i = 0; i < frames; ++i) {
        data[0][i] = level;
        data[1][i] = level;
    }
    sample->setData(data);
    sample->setChannels(2);
    sample->setFrameCount(frames);
    sample->setSampleRate(48000.0f);
    return sample;
}

TEST(InstrumentEditorData, APreviewStartedThroughTheInterfacePlaysOnTheSelectedPadsBus) {
    InstrumentHarness h;
    IEditorDataInterface& editor = *h.instrument;
    // A bus other than 0 and other than the pad's own number, so the sound can reach it only
    // through the output setting of the preview pad.
    editor.setPadOutput(7, 3);
    editor.setPreviewPad(7);
    // The value read back differs from the one set: 0.5 becomes 0.25. The value read back is the
    // gain that scales the sound, hence an expected peak of 0.8 * 0.25 = 0.2.
    editor.setPreviewVolume(0.5f);
    EXPECT_EQ(editor.getPreviewVolume(), 0.25f);
    h.instrument->reset(); // the gain jumps to its target
    // One second of sound at 48000 Hz against a block of 256 frames, so the preview cannot run out
    // by itself before it is stopped.
    ISample* sample = constantSample(0.8f, 48000);
    editor.startPreview(sample, 0, false, 4);
    // The test drops its reference before anything is rendered, so the playback rests on the one
    // the preview holds.
    sample->release();
    h.render(kFrames);
    EXPECT_NEAR(h.peak(3, kFrames), 0.8f * 0.25f, 0.01f);
    EXPECT_EQ(h.peak(0, kFrames), 0.0f);

    editor.stopPreview();
    h.fill(0.0f);
    h.render(kFrames);
    EXPECT_FALSE(h.instrument->getPreviewPlayer().isPlaying());
    EXPECT_EQ(h.peak(3, kFrames), 0.0f);

    // A pad index above the range is clamped to the last pad, 15, and not ignored.
    editor.setPreviewPad(40);
    EXPECT_EQ(h.instrument->getPreviewPad(), 15);
}

TEST(InstrumentEditorData, ReportedMessagesAndNotificationsReachTheEditorsSink) {
    InstrumentHarness h;
    CJTV_Sampler& sampler = *h.instrument;
    // Declared after the harness and therefore destroyed before it, so the instrument must be
    // given a null sink before the test ends.
    testing_support::CRecordingMessageSink sink;
    sampler.setMessageSink(&sink);

    sampler.reportMessage(nullptr, "@MISSING_SAMPLE PAD:3 SLOT:1 FILEPATH:/drums/snare.wav");
    ASSERT_EQ(sink.missing.size(), 1u);
    EXPECT_EQ(sink.missing[0], std::make_tuple(3, 1, std::string("/drums/snare.wav")));

    const void* data = nullptr;
    const int32_t size = sampler.getState(&data);
    // A copy of the state, so that the load does not read from memory the instrument handed out
    // while that instrument is being changed.
    const std::vector<uint8_t> chunk(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    sampler.setState(chunk.data(), static_cast<int32_t>(chunk.size()));
    // A state load tells the editor its start and its end.
    EXPECT_EQ(sink.notes, (std::vector<std::string>{"kPresetLoadStart", "kPresetLoadDone"}));
    const size_t loadNotes = sink.notes.size();

    static_cast<IEditorDataInterface&>(sampler).notifyEditor(nullptr, "kNotifyPadOutputChanged");
    EXPECT_EQ(sink.notes.back(), "kNotifyPadOutputChanged");
    // With frame false the sink stands for a closed editor. The count stays at loadNotes + 1, the
    // one notification sent while it was open.
    sink.frame = false;
    static_cast<IEditorDataInterface&>(sampler).notifyEditor(nullptr, "kNotifyPadMidiChannelChanged");
    EXPECT_EQ(sink.notes.size(), loadNotes + 1) << "a closed editor is not notified";

    sampler.setMessageSink(nullptr);
    sampler.reportMessage(nullptr, "kPresetLoadDone");
    EXPECT_EQ(sink.notes.size(), loadNotes + 1);
}

TEST(InstrumentEditorData, OptionsReachEveryPadAndTheNoteOffsetStopsThem) {
    InstrumentHarness h;
    IEditorDataInterface& editor = *h.instrument;
    h.play({raw(0x90, 60, 100), raw(0x94, 60, 100)});
    // Counted after the notes are played, so that the check below sees only the stops caused by
    // the offset change.
    const int32_t stopsBefore = h.pads[4]->stops;

    editor.setMidiNoteOffset(12);
    EXPECT_EQ(editor.getMidiNoteOffset(), 12);
    for (const InstrumentTest::RecordingPad* pad : h.pads) {
        EXPECT_EQ(pad->held, 0) << "pad " << pad->index;
    }
    EXPECT_EQ(h.pads[4]->stops, stopsBefore + 1) << "once, not once per nested call";
    h.play({raw(0x90, 60, 100)});
    EXPECT_NE(h.pads[0]->lastNote, 60) << "the routing took the offset";

    editor.setAntiAliasMode(2);
    EXPECT_EQ(editor.getAntiAliasMode(), 2);
    for (const InstrumentTest::RecordingPad* pad : h.pads) {
        EXPECT_EQ(pad->antiAliasMode, 2) << "pad " << pad->index;
    }
    editor.setLoopFollowMode(1);
    EXPECT_EQ(editor.getLoopFollowMode(), 1);
    editor.setIgnoreSampleLoops(true);
    EXPECT_TRUE(editor.getIgnoreSampleLoops());
    editor.setBankMode(1);
    EXPECT_EQ(editor.isBankMode(), 1);
    editor.setBankMode(0);
    EXPECT_EQ(editor.isBankMode(), 0);
}

} // namespace
