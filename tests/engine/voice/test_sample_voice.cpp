// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/sample_voice.h"
#include "tests/engine/voice/voice_fixture.h"
#include "tests/support/signal/test_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

using test_signals::kPi;

// The settings are captured by value, so the returned function stays valid after this call. It
// takes an absolute frame number at 44100 Hz, which lets a test ask for the expected value at any
// frame.
std::function<float(int)> sine(double hz, float amplitude = 0.5f) {
    return [=](int n) { return amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * n / 44100.0)); };
}

std::function<float(int)> constant(float v) {
    return [=](int) { return v; };
}

std::function<float(int)> ramp(float step) {
    return [=](int n) { return step * n; };
}

} // namespace

// The cut-off coefficient that puts the filter's corner near 1 kHz at 44.1 kHz.
TEST(SampleVoice, FilterTypesShapeTheLevelOfASine) {
    // The square root of 2 * pi * 1000 / 44100, or of about 0.1425, gives a coefficient near
    // 0.377. The three test tones lie a decade below this corner, on it and a decade above.
    const float corner = std::sqrt(2.0f * static_cast<float>(kPi) * 1000.0f / 44100.0f);
    enum Band { kLow, kHigh, kBand, kNotch };
    struct Case {
        int type;
        Band band;
    };
    const Case cases[] = {{0, kLow},  {1, kLow},  {2, kLow},  {3, kHigh},  {4, kHigh},   {5, kHigh},
                          {6, kBand}, {7, kBand}, {8, kBand}, {9, kNotch}, {10, kNotch}, {11, kNotch}};
    for (const Case& c : cases) {
        float level[3];
        const double freqs[3] = {100.0, 1000.0, 10000.0};
        for (int f = 0; f < 3; ++f) {
            // Each tone gets a fresh voice, so no filter state carries over from the tone before.
            VoiceRig rig;
            rig.loadSample(44100, sine(freqs[f]));
            rig.set(56, static_cast<float>(c.type));
            rig.set(51, corner);
            rig.voice->start(60, 1.0f, 0);
            const std::vector<float> out = rig.render(8820);
            // Only the second half is measured, which leaves the first 4410 frames for the filter
            // to settle. That window holds whole cycles of each tone (10, 100 and 1000), so the
            // level does not depend on the phase. Dividing by the level of the input sine, about
            // 0.354, makes 1.0 mean unchanged.
            level[f] = float(test_signals::rms(out, 4410, 8820)) / (0.5f / std::sqrt(2.0f));
        }
        switch (c.band) {
        case kLow:
            EXPECT_GT(level[0], 0.8f) << c.type;
            EXPECT_LT(level[2], 0.25f) << c.type;
            break;
        case kHigh:
            EXPECT_LT(level[0], 0.25f) << c.type;
            EXPECT_GT(level[2], 0.8f) << c.type;
            break;
        // The band types are judged by ratio, not by an absolute level: the tone at the corner
        // must be more than twice as loud as either neighbour.
        case kBand:
            EXPECT_GT(level[1], 2.0f * level[0]) << c.type;
            EXPECT_GT(level[1], 2.0f * level[2]) << c.type;
            break;
        case kNotch:
            // Both sides of the notch pass.
            EXPECT_GT(level[0], 0.8f) << c.type;
            EXPECT_GT(level[2], 0.8f) << c.type;
            break;
        }
    }
}

TEST(SampleVoice, PlaysTheSampleAtUnityThroughAnOpenVoice) {
    VoiceRig rig;
    rig.set(56, 0.0f); // LP 6 fully open passes a slow sine unchanged
    rig.loadSample(2000, sine(50.0));
    rig.voice->start(60, 1.0f, 10);
    const std::vector<float> out = rig.render(400);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], 0.0f); // before the start offset
    float maxError = 0.0f;
    // The voice starts at frame 10, so output frame i carries sample frame i - 10. The first 90
    // played frames are left out of the comparison.
    for (int i = 100; i < 400; ++i)
        maxError = std::max(maxError, std::fabs(out[i] - sine(50.0)(i - 10)));
    EXPECT_LT(maxError, 0.02f);
}

TEST(SampleVoice, EndFadeRunsTwentySamplesFromTheNextSample) {
    // Both voices get identical settings and the same 200 frames of playing. The second one is
    // never stopped and serves as the unfaded reference.
    VoiceRig a, b;
    for (VoiceRig* rig : {&a, &b}) {
        rig->loadSample(1000, constant(0.5f));
        rig->set(70, 1.0f); // loop on, so the sample never ends
        rig->set(72, 0.0f, 0.0f);
        rig->voice->start(60, 1.0f, 0);
        rig->render(200);
    }
    a.voice->stop();
    const std::vector<float> faded = a.render(44);
    const std::vector<float> full = b.render(44);
    // The first sample after stop() still has full gain, the one at index 10 has half, and the one
    // at index 20 is the first at zero. Scaling the reference voice means the test need not know
    // the absolute level.
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR(faded[i], full[i] * (20 - i) / 20.0f, 1e-6) << i;
    for (int i = 21; i < 44; ++i)
        EXPECT_EQ(faded[i], 0.0f);
    EXPECT_FALSE(a.voice->isActive());
}

TEST(SampleVoice, NoteOffReleasesTheEnvelopesAtItsSample) {
    for (int offset : {0, 1, 17}) {
        VoiceRig rig;
        rig.loadSample(44100, constant(0.5f));
        rig.set(13, 1.0f); // amplitude envelope on
        rig.set(12, 1.0f); // sustain on: holds until the note-off
        rig.voice->start(60, 1.0f, 0);
        rig.render(440);
        rig.voice->release(offset);
        // An offset of 0 acts like 1: the release stage is seen after the first rendered sample at
        // the earliest.
        const int expected = std::max(offset, 1);
        AudioStereoBus bus;
        std::vector<float> l(44), r(44);
        for (int i = 0; i < 44; ++i) {
            // The bus is moved along one frame at a time so that the envelope stage can be read
            // after each sample. After pass i, i + 1 samples are done, so an offset of 17 must
            // first show at i = 16.
            bus.attach(l.data() + i, r.data() + i, 1);
            rig.voice->render(bus, 1);
            const bool inRelease = rig.voice->getAmpEnvelope().getStage() == CADSRModule::kRelease;
            EXPECT_EQ(inRelease, i + 1 >= expected) << "offset " << offset << " sample " << i;
        }
    }
}

TEST(SampleVoice, RetriggerPeriodAndRestartsFallOnTheSample) {
    VoiceRig rig;
    // Only the first frame is non-zero, so each restart of the sample leaves exactly one click in
    // the output.
    rig.loadSample(44100, [](int n) { return n == 0 ? 1.0f : 0.0f; });
    rig.set(56, 0.0f);
    rig.set(111, 0.0f); // no retrigger fades
    rig.set(106, 100.0f);
    rig.voice->start(60, 1.0f, 0);
    // Three periods of 4410 frames plus 10 more, enough to include the fourth click at frame
    // 13230.
    const std::vector<float> out = rig.render(13230 + 10);
    // A speed of 100 gives a tenth of a second, 4410 frames at 44100 Hz. Checking the click
    // positions as well shows that the restarts do not drift or wait for a block boundary.
    EXPECT_EQ(rig.voice->getRetriggerPeriod(), 4410);
    std::vector<int> clicks;
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        if (out[i] > 0.5f)
            clicks.push_back(i);
    ASSERT_EQ(clicks.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(clicks[k], 4410 * k) << k;
}

TEST(SampleVoice, RetriggerSpeedAboveFiveHundredIsOff) {
    VoiceRig rig;
    rig.set(106, 501.0f);
    // Set values are pending until they are applied, and nothing is rendered here that could do
    // it. A period of -1 stands for no retriggering, while a speed of 100 above gave 4410.
    rig.voice->applyPendingParameters();
    EXPECT_EQ(rig.voice->getRetriggerPeriod(), -1);
}

TEST(SampleVoice, GlideMovesThePitchOverItsTime) {
    VoiceRig rig;
    rig.loadSample(44100, constant(0.5f));
    rig.set(168, 0.1f); // 4410 samples
    rig.set(169, 0.0f); // linear
    rig.voice->start(60, 1.0f, 0);
    rig.render(44);
    rig.voice->setLegato(true);
    rig.voice->setGlideSourceNote(60);
    // The note goes up an octave after a delay of 100 samples, counted from this call. The rate is
    // therefore checked after 99 samples, and one more uses up the delay.
    rig.voice->startGlide(72, 100);
    const double before = rig.voice->getLayerRate(0);
    EXPECT_NEAR(before, 1.0, 1e-6);
    rig.render(99, 1);
    EXPECT_NEAR(rig.voice->getLayerRate(0), 1.0, 1e-6); // the glide waits out its delay
    rig.render(1, 1);
    // Half of the 4410 samples are done, so 6 of the 12 semitones are covered and the rate should
    // be 2^0.5, about 1.414.
    rig.render(2205, 1);
    // Half-way (linear curve): the offset is half the distance still to go.
    EXPECT_NEAR(rig.voice->getLayerRate(0), std::pow(2.0, 6.0 / 12.0), 2e-3);
    // Together with the 2205 samples before, this makes 4505, past the end of the glide, so the
    // rate must rest at the octave and not run beyond it.
    rig.render(2300, 1);
    EXPECT_NEAR(rig.voice->getLayerRate(0), 2.0, 1e-4);
    EXPECT_EQ(rig.voice->getNote(), 72);
}

TEST(SampleVoice, ChordCopiesPlayAtTheirPitchRatios) {
    const float ratios[4] = {1.25f, 1.5f, 2.0f, 0.75f};
    for (int k = 0; k < 4; ++k) {
        // Chord mode is on in both voices and only the second has a copy enabled, so subtracting
        // the outputs leaves the copy alone.
        VoiceRig plain, chord;
        for (VoiceRig* rig : {&plain, &chord}) {
            rig->set(56, 0.0f);
            rig->pad.chordModeOn = true;
            rig->pad.chordMainVolume = 1.0f;
            rig->loadSample(4000, ramp(1e-4f));
        }
        PadChordVoice& cv = chord.pad.chordVoices[k];
        cv.on = true;
        cv.volume = 1.0f;
        cv.pan = 0.5f;
        cv.pitchRatio = ratios[k];
        plain.voice->start(60, 1.0f, 0);
        chord.voice->start(60, 1.0f, 0);
        const std::vector<float> a = plain.render(1000);
        const std::vector<float> b = chord.render(1000);
        // On a ramp the output value tells the position being read. With a ratio of 1.25, frame
        // 200 of the copy should read sample frame 250, giving 0.025. Even at ratio 2 the reading
        // stays below frame 2000 of the 4000 available.
        for (int i = 200; i < 1000; i += 97)
            EXPECT_NEAR(b[i] - a[i], 1e-4f * ratios[k] * i, 2e-4f) << "chord voice " << k << " frame " << i;
    }
}

TEST(SampleVoice, LargeRequestsAreSplitAndNeverPassTheBus) {
    VoiceRig whole, pieces;
    for (VoiceRig* rig : {&whole, &pieces}) {
        rig->pad.chordModeOn = true; // the chord buffer (88 frames) bounds the parts as well
        rig->pad.chordMainVolume = 1.0f;
        rig->pad.chordVoices[0] = {true, 7.0f, 0.0f, 1.0f, 1.5f, 0.5f};
        rig->loadSample(20000, sine(300.0));
        rig->voice->start(60, 1.0f, 3);
    }
    // The last 16 frames keep the marker 7.0 and lie behind the capacity given to the bus, so any
    // write past the end shows up. The first 1000 are cleared for the real output.
    std::vector<float> l(1000 + 16, 7.0f), r(1000 + 16, 7.0f);
    std::fill(l.begin(), l.begin() + 1000, 0.0f);
    std::fill(r.begin(), r.begin() + 1000, 0.0f);
    AudioStereoBus bus;
    bus.attach(l.data(), r.data(), 1000);
    whole.voice->render(bus, 5000); // more than the bus holds
    // The reference renders the same 1000 frames through small requests, so the match also shows
    // that the way a request is split does not change the sound.
    const std::vector<float> ref = pieces.render(1000, 40);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(l[i], ref[i], 1e-6) << i;
    for (int i = 1000; i < 1016; ++i)
        EXPECT_EQ(l[i], 7.0f); // nothing written past the capacity
}

TEST(SampleVoice, TempoOfZeroIsIgnored) {
    VoiceRig rig;
    rig.loadSample(44100, constant(0.5f));
    rig.set(13, 1.0f);
    rig.set(14, 1.0f); // amplitude envelope synced
    // The sync setting has to be applied first, so that the tempo calls meet an envelope that
    // already depends on the tempo.
    rig.voice->applyPendingParameters();
    rig.voice->setTempo(0.0f);
    rig.voice->setTempo(-5.0f);
    // The scale is 128 / 120, about 1.067, which matches a tempo of 120 and neither of the two
    // values just passed.
    EXPECT_NEAR(rig.voice->getAmpEnvelope().getTimeScale(), 128.0 / 120.0, 1e-6);
    rig.voice->start(60, 1.0f, 0);
    // The sample is 44100 frames long, so after 30000 it cannot have run out. Only the envelope
    // can have ended the voice.
    rig.render(30000);
    EXPECT_FALSE(rig.voice->isActive()); // the envelope ran out instead of freezing
}

TEST(SampleVoice, AmpEnvelopeDecidesWhenAOneShotEnds) {
    {
        VoiceRig rig; // disabled: the voice outlives its sample until the note-off
        rig.loadSample(500, constant(0.5f));
        rig.voice->start(60, 1.0f, 0);
        // This runs 1500 frames past the end of the sample, so an active voice here is silent and
        // waiting for its note-off.
        rig.render(2000);
        EXPECT_TRUE(rig.voice->isActive());
        rig.voice->release(0);
        rig.render(200);
        EXPECT_FALSE(rig.voice->isActive());
    }
    {
        VoiceRig rig; // enabled: the voice ends with its sample
        rig.set(13, 1.0f);
        // With sustain on, the envelope would hold until a note-off that never comes, which leaves
        // the end of the sample as the reason for stopping.
        rig.set(12, 1.0f);
        rig.loadSample(500, constant(0.5f));
        rig.voice->start(60, 1.0f, 0);
        rig.render(2000);
        EXPECT_FALSE(rig.voice->isActive());
    }
    {
        VoiceRig rig; // two looping layers end at note-off when the envelope is disabled
        rig.loadSample(500, constant(0.5f), 0);
        rig.loadSample(500, constant(0.5f), 1);
        // The second layer uses the same settings 24 numbers higher: 70 and 72 become 94 and 96.
        // Both layers loop, so neither reaches an end of its own.
        rig.set(70, 1.0f);
        rig.set(94, 1.0f);
        rig.set(72, 0.0f, 0.0f);
        rig.set(96, 0.0f, 0.0f);
        rig.voice->start(60, 1.0f, 0);
        rig.render(2000);
        EXPECT_TRUE(rig.voice->isActive());
        rig.voice->release(0);
        rig.render(200);
        EXPECT_FALSE(rig.voice->isActive());
    }
}

TEST(SampleVoice, PitchFollowsTuneTransposeAndKeytrack) {
    struct Case {
        int id;
        float value;
        int note;
        double ratio;
    };
    // Setting 59 is not symmetric: 1 raises the pitch by a twelfth, while -1 lowers it by only a
    // twenty-fourth. Settings 60 and 61 count semitones, so 12 doubles the rate and -12 halves it.
    // With 158 at zero, note 72 plays at the root pitch. In the last case 120 + 24 = 144 is
    // limited to 127, 67 semitones above 60, or about 47.9 times the rate.
    const Case cases[] = {
        {59, 1.0f, 60, 13.0 / 12.0},
        {59, -1.0f, 60, 23.0 / 24.0},
        {60, 12.0f, 60, 2.0},
        {61, -12.0f, 60, 0.5},
        {60, 0.0f, 72, 2.0},
        {158, 0.0f, 72, 1.0},
        {60, 24.0f, 120, std::pow(2.0, (127.0 - 60.0) / 12.0)}, // clamped to note 127
    };
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.loadSample(1000, constant(0.5f));
        rig.set(c.id, c.value);
        rig.voice->start(c.note, 1.0f, 0);
        // The tolerance grows with the ratio, so the large clamped case is held to the same
        // relative accuracy as the small ones.
        EXPECT_NEAR(rig.voice->getLayerPitchRatio(0), c.ratio, 1e-4 * c.ratio) << c.id << " " << c.value;
    }
}

TEST(SampleVoice, PanoramaAlternatesOrSpreads) {
    VoiceRig rig;
    float alternation = 0.0f;
    // The voice keeps this pointer and reads through it at each start: changing the variable later
    // flips the side without another call.
    rig.voice->setAlternationSource(&alternation);
    rig.set(164, 0.5f);
    rig.voice->start(60, 1.0f, 0);
    EXPECT_FLOAT_EQ(rig.voice->getPanOffset(), -0.5f);
    alternation = 1.0f;
    rig.voice->start(60, 1.0f, 0);
    EXPECT_FLOAT_EQ(rig.voice->getPanOffset(), 0.5f);
    // The sign selects the mode. A positive amount switches between the two extremes by the
    // alternation value, a negative one spreads the notes anywhere within the same width.
    rig.set(164, -0.5f);
    // The limits start the wrong way round so that the first offset replaces both.
    float lo = 1, hi = -1;
    for (int i = 0; i < 200; ++i) {
        rig.voice->start(60, 1.0f, 0);
        lo = std::min(lo, rig.voice->getPanOffset());
        hi = std::max(hi, rig.voice->getPanOffset());
    }
    EXPECT_GE(lo, -0.5f);
    EXPECT_LE(hi, 0.5f);
    // Staying within 0.5 is not enough, since a constant offset would do that as well. Over 200
    // starts the offsets must also reach beyond 0.3 on both sides.
    EXPECT_LT(lo, -0.3f);
    EXPECT_GT(hi, 0.3f);
}

TEST(SampleVoice, VelocityReachesOnlySensitiveDestinations) {
    struct Case {
        float sensitivity, curve, velocity, expectedLevel;
    };
    // The level is 1 - sensitivity * (1 - velocity) while the curve is 0. For a sensitivity of 0.5
    // and a velocity of 0.2 that is 1 - 0.5 * 0.8 = 0.6, so the constant 0.5 comes out as 0.3.
    const Case cases[] = {{0.0f, 0.0f, 0.2f, 1.0f}, {1.0f, 0.0f, 0.2f, 0.2f}, {0.5f, 0.0f, 0.2f, 0.6f}};
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.set(56, 0.0f);
        rig.loadSample(2000, constant(0.5f));
        rig.set(153, c.sensitivity);
        rig.set(157, c.curve);
        rig.voice->start(60, c.velocity, 0);
        const std::vector<float> out = rig.render(1000);
        EXPECT_NEAR(out[900], 0.5f * c.expectedLevel, 1e-3) << c.sensitivity;
    }
}

TEST(SampleVoice, ParameterChangesFromAnotherThreadArriveWhole) {
    VoiceRig rig;
    rig.loadSample(44100, sine(200.0));
    rig.voice->start(60, 1.0f, 0);
    std::atomic<bool> done{false};
    std::thread ui([&] {
        for (int i = 0; i < 20000; ++i) {
            rig.voice->setParameter(56, static_cast<float>(i % 12), 0.0f);
            rig.voice->setParameter(51, (i % 100) / 100.0f, 0.0f);
            rig.voice->setAntiAliasMode(i % 4);
            // The shared pad record changes beside the render too.
            rig.pad.chordModeOn = (i % 3) == 0;
            rig.pad.chordMainVolume = (i % 10) / 10.0f;
            rig.pad.chordVoices[i % 4].on = (i % 5) != 0;
        }
        // The loop ends on type 19999 % 12 = 7, so finding 4 afterwards proves that the last value
        // posted won. The flag is raised only after this call.
        rig.voice->setParameter(56, 4.0f, 0.0f);
        done = true;
    });
    while (!done)
        rig.render(44);
    ui.join();
    // The last values may have been posted after the final render of the loop above. This block
    // runs after the join and gives the voice a chance to take them over.
    rig.render(44);
    EXPECT_EQ(rig.voice->getFilterType(), 4);
    EXPECT_EQ(rig.voice->getCursor(0).getHalfWidth(), 32); // the last mode posted: 19999 % 4
}

TEST(SampleVoice, StopBeforeTheStartPlaysNothing) {
    VoiceRig rig;
    rig.loadSample(1000, constant(0.5f));
    rig.voice->start(60, 1.0f, 100);
    rig.render(44); // the start lies in a later block
    // The start is still 56 frames away, so there is no sound to fade. The voice must be inactive
    // at once, without another render, and the 200 frames below cover the moment at which it would
    // have started.
    rig.voice->stop();
    EXPECT_FALSE(rig.voice->isActive());
    for (float v : rig.render(200))
        EXPECT_EQ(v, 0.0f);
}

TEST(SampleVoice, SpikeRaisesTheNoteStartForThirtyFiveMilliseconds) {
    VoiceRig rig;
    rig.set(56, 0.0f);
    rig.loadSample(44100, constant(0.25f));
    rig.set(68, 1.0f); // spike 2: the start is raised about threefold
    rig.voice->start(60, 1.0f, 0);
    const std::vector<float> out = rig.render(3000);
    // Three times the constant 0.25 gives 0.75 on the very first frame. The level then falls, as
    // the comparison of frames 200 and 1000 shows, and is back at 0.25 by frame 1600.
    EXPECT_NEAR(out[0], 0.75f, 0.02f);
    EXPECT_GT(out[200], out[1000]);
    EXPECT_NEAR(out[1600], 0.25f, 1e-3f); // 35 ms = 1543 samples
}

TEST(SampleVoice, PanKeytrackMovesHighAndLowNotesApart) {
    struct Case {
        int note;
        float offset;
    };
    // The two sides differ in reach. Upwards the full offset of 0.5 comes at note 120, 60 above
    // the root, with 90 half-way at 0.25. Downwards it is reached at note 12, only 48 below. Notes
    // beyond either point stay at the limit.
    const Case cases[] = {{120, 0.5f}, {127, 0.5f}, {90, 0.25f}, {60, 0.0f}, {12, -0.5f}, {0, -0.5f}};
    for (const Case& c : cases) {
        VoiceRig rig;
        rig.set(56, 0.0f);
        rig.set(165, 8.0f); // full amount
        rig.set(158, 0.0f); // the pitch stays at the root whatever the note
        rig.loadSample(44100, constant(0.25f));
        rig.voice->start(c.note, 1.0f, 0);
        const std::vector<float> right = rig.renderRight(4410);
        // The right gain is clamp(2p) with p = 0.5 + offset.
        const float expectedRight = std::clamp(2.0f * (0.5f + c.offset), 0.0f, 1.0f);
        EXPECT_NEAR(right[4000], 0.25f * expectedRight, 2e-3f) << c.note;
    }
}

TEST(SampleVoice, ScratchPositionMovesTheReadingTowardsItsAim) {
    VoiceRig rig;
    rig.set(56, 0.0f);
    // The first half is silent, so any sound later on proves that the reading has moved past the
    // middle, where it starts.
    rig.loadSample(44100, [](int n) { return n > 22050 ? 0.5f : 0.0f; });
    rig.set(114, 0.5f); // start in the middle
    rig.set(116, 1.0f);
    rig.set(117, 1.0f);
    rig.set(112, 1.0f);
    rig.set(113, 0.0f);
    rig.voice->start(60, 1.0f, 0);
    rig.render(441);
    rig.set(113, 1.0f); // scratch forwards into the loud half
    const std::vector<float> out = rig.render(8820);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
    // 441 + 8820 = 9261 frames are rendered in all, so a count above 9000 means the scratch ran
    // for nearly the whole time.
    EXPECT_GT(rig.voice->getScratchSampleCount(0), 9000);
    EXPECT_TRUE(rig.voice->isActive()); // a scratching voice never ends by itself
}
