// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_table.h"
#include "engine/voice/sample_voice.h"
#include "engine/voice/sample_voice_preview.h"
#include "tests/engine/voice/voice_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::function<float(int)> constant(float v) {
    return [=](int) { return v; };
}

} // namespace

TEST(SampleVoiceParameters, LoopPointsKeepAMillisecondApart) {
    VoiceRig rig;
    rig.loadSample(44100, constant(0.5f));
    rig.set(73, 0.5f, 0.5f); // loop end at 22050
    rig.set(72, 0.5f, 0.5f); // start moved onto the end
    rig.voice->applyPendingParameters();
    int start = 0, end = 0;
    rig.voice->getLoopPoints(0, &start, &end);
    EXPECT_EQ(end, 22050);
    EXPECT_EQ(start, 22005); // 1 ms is 44.1 frames
    rig.set(72, 0.25f, 0.25f);
    rig.set(73, 0.25f, 0.25f); // end moved onto the start
    rig.voice->applyPendingParameters();
    rig.voice->getLoopPoints(0, &start, &end);
    EXPECT_EQ(start, 11025);
    EXPECT_NEAR(end, 11025 + 44, 1);
    // While loading stored values the order rule is suspended.
    rig.voice->beginParameterLoad();
    rig.set(72, 0.6f, 0.6f);
    rig.voice->endParameterLoad();
    rig.voice->getLoopPoints(0, &start, &end);
    EXPECT_EQ(start, 26460);
}

TEST(SampleVoiceParameters, AChangeTakenAtOnceComesAfterThoseHandedOverBeforeIt) {
    VoiceRig rig;
    rig.loadSample(44100, constant(0.5f));
    rig.voice->applyPendingParameters();
    // The loop end handed over first, the start taken at once: the start meets the end already
    // moved, as a render taking both in their order would have it.
    rig.set(73, 0.5f, 0.5f);
    rig.voice->applyParameterNow(72, 0.5f, 0.5f);
    int start = 0, end = 0;
    rig.voice->getLoopPoints(0, &start, &end);
    EXPECT_EQ(end, 22050);
    EXPECT_EQ(start, 22005);
    // An older hand-over of the same id never overrides it later.
    rig.set(PadParam::kFilterType, 3.0f, 3.0f);
    rig.voice->applyParameterNow(PadParam::kFilterType, 5.0f, 5.0f);
    rig.render(64);
    EXPECT_EQ(rig.voice->getFilterType(), 5);
}

TEST(SampleVoiceParameters, GainsAndCrossfade) {
    struct Case {
        int id;
        float value;
        float gainA, gainB;
    };
    const Case cases[] = {
        {57, 1.0f, 0.0f, 1.0f},
        {57, 0.0f, 1.0f, 1.0f},
        {57, -0.5f, 1.0f, 0.5f},
        {69, 12.0f, std::pow(10.0f, 0.6f), 1.0f},
        {93, -12.0f, 1.0f, std::pow(10.0f, -0.6f)},
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.set(c.id, c.value);
        rig.voice->applyPendingParameters();
        EXPECT_NEAR(rig.voice->getLayerGainTarget(0), c.gainA, 1e-5) << c.id << " " << c.value;
        EXPECT_NEAR(rig.voice->getLayerGainTarget(1), c.gainB, 1e-5) << c.id << " " << c.value;
    }
}

TEST(SampleVoiceParameters, PitchEnvelopeRangeAndFlip) {
    VoiceRig rig;
    rig.set(45, 12.0f);
    rig.set(48, -1.0f);
    rig.voice->applyPendingParameters();
    EXPECT_NEAR(rig.voice->getPitchDepth(), -0.5f, 1e-5); // a full swing falls an octave
    rig.set(48, 1.0f);
    rig.voice->applyPendingParameters();
    EXPECT_NEAR(rig.voice->getPitchDepth(), 1.0f, 1e-5);
}

TEST(SampleVoiceParameters, TablesAndSmallRules) {
    VoiceRig rig;
    rig.set(165, 4.0f);
    rig.voice->applyPendingParameters();
    EXPECT_EQ(rig.voice->getPanKeytrackAmount(), 0.0f);
    rig.set(165, 8.0f);
    rig.voice->applyPendingParameters();
    EXPECT_EQ(rig.voice->getPanKeytrackAmount(), 1.0f);
    rig.set(111, 0.0f);
    rig.voice->applyPendingParameters();
    EXPECT_EQ(rig.voice->getRetriggerFade(), 1);
    rig.set(106, 100.0f);
    rig.voice->applyPendingParameters();
    EXPECT_EQ(rig.voice->getRetriggerPeriod(), 4410);
}

TEST(SampleVoiceParameters, TempoSyncedEnvelopeAtSixtyFourBeatsRunsHalfSpeed) {
    VoiceRig rig;
    rig.set(14, 1.0f);
    rig.voice->applyPendingParameters();
    rig.voice->setTempo(64.0f);
    EXPECT_NEAR(rig.voice->getAmpEnvelope().getTimeScale(), 2.0, 1e-6);
    rig.set(11, 1.0f); // and the time scale on top
    rig.voice->applyPendingParameters();
    EXPECT_NEAR(rig.voice->getAmpEnvelope().getTimeScale(), 4.0, 1e-6);
}

TEST(SampleVoiceParameters, EnvelopeModesSetHoldAndNoteOffResponse) {
    struct Case {
        float mode;
        bool hold, response;
    };
    const Case cases[] = {{0.0f, false, true}, {1.0f, true, true}, {2.0f, false, false}};
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.set(12, c.mode);
        rig.voice->applyPendingParameters();
        EXPECT_EQ(rig.voice->getAmpEnvelope().getHold(), c.hold);
        EXPECT_EQ(rig.voice->getAmpEnvelope().noteOffResponse, c.response);
    }
    VoiceRig rig;
    rig.set(12, 1.0f);
    rig.voice->applyPendingParameters();
    rig.set(12, 7.0f); // out of range: ignored
    rig.voice->applyPendingParameters();
    EXPECT_TRUE(rig.voice->getAmpEnvelope().getHold());
}

TEST(SampleVoiceParameters, ScratchPreDelayCountsAsSilence) {
    VoiceRig rig;
    rig.set(115, 40.0f); // without a sample the pre-delay is 0 frames
    rig.set(114, 0.0f);
    rig.voice->applyPendingParameters();
    rig.loadSample(44100, constant(0.5f));
    rig.set(112, 1.0f);
    rig.set(113, 0.0f);
    rig.set(180, 0.0f);
    rig.voice->start(60, 1.0f, 0);
    const std::vector<float> out = rig.render(4410);
    // In scratch coordinates the sample starts 40 ms (1764 frames) in; the position stays put
    // at the start, so only silence is read.
    for (float v : out)
        ASSERT_NEAR(v, 0.0f, 1e-12f);
    EXPECT_TRUE(rig.voice->isScratchOn());
    EXPECT_GT(rig.voice->getScratchSampleCount(0), 0);
}

TEST(SampleVoicePreview, IgnoresScratchAndRandomOffsets) {
    VoiceRig rig(44100.0f, true);
    rig.set(112, 1.0f);
    rig.set(79, 1.0f);
    rig.set(51, 0.3f);
    rig.voice->applyPendingParameters();
    EXPECT_FALSE(rig.voice->isScratchOn());
    rig.loadSample(10000, constant(0.5f));
    rig.voice->start(60, 1.0f, 0);
    EXPECT_EQ(rig.voice->getStartFraction(0), 0.0f); // no random start
}

TEST(SampleVoicePreview, OfflineRenderRunsEnvelopesThroughWithLinearKernels) {
    VoiceRig rig(44100.0f, true);
    CSampleVoice& v = *rig.voice;
    rig.set(13, 1.0f);
    rig.set(12, 1.0f); // sustain on at the pad
    rig.set(0, 0.0f);
    rig.set(3, 20.0f);
    rig.set(6, 100.0f);
    rig.set(9, 100.0f);
    v.applyPendingParameters();
    EXPECT_EQ(v.getAmpEnvelopeSamples(), 9702);
    v.setAntiAliasMode(3);
    rig.loadSample(44100, constant(0.5f));
    LockHandle lock = nullptr;
    Core::createCriticalSection(&lock);
    v.reset();
    v.updateLayerSampleInfo(0);
    v.updateLayerSampleInfo(1);
    v.start(v.getPadNote(0), 1.0f, 0);
    v.prepareOfflineRender(lock);
    EXPECT_EQ(v.getCursor(0).getHalfWidth(), 2);
    std::vector<float> l(1), r(1);
    AudioStereoBus bus;
    bus.attach(l.data(), r.data(), 1);
    int frames = 0;
    while (v.isActive() && frames < 20000) {
        if (frames == 100)
            v.release(0); // no longer shortens anything
        l[0] = r[0] = 0.0f;
        v.renderOffline(bus, 1);
        ++frames;
    }
    // Decay, sustain and release segments run through without holding: about 9702 samples.
    EXPECT_NEAR(frames, 9702, 30);
    EXPECT_EQ(v.getFilterType(), 2);
    Core::deleteCriticalSection(&lock);
}

TEST(SampleVoicePreview, ChordRenderNeverPassesItsOwnChordBuffer) {
    VoiceRig whole(44100.0f, true), pieces(44100.0f, true);
    for (VoiceRig* rig : {&whole, &pieces}) {
        rig->pad.chordModeOn = true;
        rig->pad.chordMainVolume = 1.0f;
        for (int k = 0; k < 4; ++k)
            rig->pad.chordVoices[k] = {true, 2.0f * k, 0.0f, 0.5f, 1.0f + 0.25f * k, 0.3f};
        rig->loadSample(10000, [](int n) { return 0.4f * std::sin(0.02f * n); });
        rig->voice->start(60, 1.0f, 0);
    }
    // One request of 176 frames is rendered in parts of at most 44 (the preview's chord buffer).
    const std::vector<float> a = whole.render(176 * 4, 176);
    const std::vector<float> b = pieces.render(176 * 4, 44);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-6) << i;
}
