// SPDX-License-Identifier: GPL-3.0-or-later
// The voice a pad's preview is drawn from: set up from the pad's parameter values as they are,
// it holds every value as the pad's playing voices hold it when nothing modulates them, and
// nothing the voice handler does after the set-up reaches it.
#include "engine/voice/pad_preview_voice.h"

#include "engine/voice/pad_parameter_dispatch.h"
#include "engine/voice/sample_voice_preview.h"
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace PadParam;

// A preview voice that remembers the last value every id reached it with.
class RecordingPreviewVoice : public CSampleVoicePreview {
public:
    explicit RecordingPreviewVoice(PadVoiceData* pad) : CSampleVoicePreview(pad) { seen.fill(false); }
    void setParameter(int id, float value, float setValue) override {
        if (id >= 0 && id < 256) {
            seen[id] = true;
            values[id] = value;
            setValues[id] = setValue;
        }
        CSampleVoicePreview::setParameter(id, value, setValue);
    }
    static CSampleVoicePreview* make(PadVoiceData* pad) { return new RecordingPreviewVoice(pad); }

    std::array<bool, 256> seen;
    std::array<float, 256> values{}, setValues{};
};

bool reachesTheVoice(int id) {
    const PreviewUse use = CPadParameterDispatch::previewUse(id);
    return use == PreviewUse::kVoice || use == PreviewUse::kLoopMarker;
}

void expectSamePadData(const PadVoiceData& preview, const PadVoiceData& played) {
    EXPECT_EQ(preview.rootNoteA, played.rootNoteA);
    EXPECT_EQ(preview.rootNoteB, played.rootNoteB);
    EXPECT_EQ(preview.rootFrequencyA, played.rootFrequencyA);
    EXPECT_EQ(preview.rootFrequencyB, played.rootFrequencyB);
    EXPECT_EQ(preview.chordModeOn, played.chordModeOn);
    EXPECT_EQ(preview.chordMainVolume, played.chordMainVolume);
    for (int i = 0; i < PadVoiceData::kChordVoices; ++i) {
        SCOPED_TRACE(i);
        const PadChordVoice &a = preview.chordVoices[i], &b = played.chordVoices[i];
        EXPECT_EQ(a.on, b.on);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.detune, b.detune);
        EXPECT_EQ(a.volume, b.volume);
        EXPECT_EQ(a.pan, b.pan);
        EXPECT_EQ(a.pitchRatio, b.pitchRatio);
    }
}

class PadPreviewVoice : public ::testing::Test {
protected:
    PadPreviewVoice() : rig(true), preview(&RecordingPreviewVoice::make) { rig.loadSample(4410, testTone); }
    CVoiceHandler& h() { return rig.handler(); }
    RecordingVoice& played() { return *rig.voice(0); }
    RecordingPreviewVoice& setUp() { return static_cast<RecordingPreviewVoice&>(preview.setUp(h())); }

    PadRig rig;
    CPadPreviewVoice preview;
};

TEST_F(PadPreviewVoice, HoldsEveryValueAsThePlayingVoicesHoldIt) {
    // Each id changed in turn as the user changes it, then every value applied afresh, as a state
    // load applies them: the voices' loop markers are kept within the loop window only when they
    // are moved, and the preview's within the window as it is now.
    for (int id = 0; id < kPadParameterCount; ++id) {
        SCOPED_TRACE(id);
        rig.set(id, testValue(rig.params[id]));
        h().applyBoundParameters();
        const RecordingPreviewVoice& voice = setUp();
        for (int other = 0; other < kPadParameterCount; ++other) {
            if (!reachesTheVoice(other)) {
                EXPECT_FALSE(voice.seen[other]) << "id " << other << " reached the preview";
                continue;
            }
            ASSERT_TRUE(voice.seen[other]) << "id " << other << " did not reach the preview";
            EXPECT_EQ(voice.values[other], played().values[other]) << "id " << other;
            EXPECT_EQ(voice.setValues[other], played().setValues[other]) << "id " << other;
        }
        expectSamePadData(*preview.getPadData(), h().getPadVoiceData());
    }
}

TEST_F(PadPreviewVoice, ReadsThePadBeforeAnyBlockTakesTheChangesUp) {
    rig.set(kFilterFreq, 0.25f);
    rig.set(kSampleARootNote, 48.0f);
    rig.set(kChorderOffset1, 5.0f);
    const RecordingPreviewVoice& voice = setUp();
    EXPECT_EQ(voice.values[kFilterFreq], 0.25f);
    EXPECT_EQ(preview.getPadData()->rootNoteA, 48);
    EXPECT_EQ(preview.getPadData()->chordVoices[0].offset, 5.0f);
    EXPECT_EQ(voice.getLayerSample(0), h().getSample(0));
    EXPECT_EQ(voice.getLayerSample(1), nullptr);
    // The playing voices take them up at the next block.
    EXPECT_NE(played().values[kFilterFreq], 0.25f);
    EXPECT_NE(h().getPadVoiceData().rootNoteA, 48);
}

TEST_F(PadPreviewVoice, TakesTheLoopAsSetWhateverModulatesTheVoicesLoop) {
    struct Case {
        const char* name;
        bool linked;
        float start, end; // the preview's loop points
    };
    // Start 0.2, end 0.6; linked around 0.7 (the loop keeps its length); the modulation pushes
    // the playing voices' markers half way towards their bounds.
    const Case cases[] = {{"unlinked", false, 0.2f, 0.6f}, {"linked", true, 0.5f, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.set(kSampleALoopLink, 0.0f);
        rig.set(kSampleALoopStart, 0.2f);
        rig.set(kSampleALoopEnd, 0.6f);
        rig.set(kSampleALoopLink, c.linked ? 1.0f : 0.0f);
        if (c.linked)
            rig.set(kSampleALoopLinkPos, 0.7f);
        h().applyPendingParameters();
        const int modulated = c.linked ? kSampleALoopLinkPos : kSampleALoopStart;
        // Modulation reaches the voices that sound.
        h().noteOn(60, 1.0f, 0);
        h().setModulation(modulated, 0, 0.5f);
        h().applyParameter(modulated, &rig.params[modulated], 1);
        ASSERT_GT(played().values[kSampleALoopStart], c.start + 0.01f);
        const RecordingPreviewVoice& voice = setUp();
        EXPECT_NEAR(voice.values[kSampleALoopStart], c.start, 1e-6f);
        EXPECT_NEAR(voice.values[kSampleALoopEnd], c.end, 1e-6f);
        h().setModulation(modulated, 0, 0.0f);
        h().applyParameter(modulated, &rig.params[modulated], 1);
    }
}

TEST_F(PadPreviewVoice, NothingTheHandlerDoesAfterTheSetUpReachesTheVoice) {
    RecordingPreviewVoice& voice = setUp();
    ISample* sample = voice.getLayerSample(0);
    voice.seen.fill(false);
    const PadVoiceData* data = preview.getPadData();
    const int rootNote = data->rootNoteA;
    // What the audio thread does with the pad: takes up changes, applies modulation, follows the
    // host's tempo and plays; and a new sample on the layer.
    rig.set(kFilterFreq, 0.25f);
    rig.set(kSampleARootNote, float(rootNote + 7));
    rig.set(kChorderEnabledAll, 1.0f);
    rig.set(kSampleALoopStart, 0.3f);
    h().applyPendingParameters();
    h().setModulation(kSampleALoopStart, 0, 0.5f);
    h().applyParameter(kSampleALoopStart, &rig.params[kSampleALoopStart], 1);
    rig.pad->setTempo(90.0f);
    h().noteOn(60, 1.0f, 0);
    rig.render(1024);
    rig.loadSample(2205, testTone);
    for (int id = 0; id < kPadParameterCount; ++id)
        EXPECT_FALSE(voice.seen[id]) << "id " << id;
    EXPECT_EQ(preview.getVoice(), &voice);
    EXPECT_EQ(preview.getPadData(), data);
    EXPECT_EQ(data->rootNoteA, rootNote);
    EXPECT_FALSE(data->chordModeOn);
    EXPECT_EQ(voice.getLayerSample(0), sample);
    EXPECT_NE(h().getSample(0), sample);
}

} // namespace
