// SPDX-License-Identifier: GPL-3.0-or-later
// The voice handler with its own modulation sources, registered as the instrument registers
// them: what a note start feeds, and a matrix row that drives a pad parameter into the voices.
#include "engine/modulation/pad_source_events.h"
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

namespace {

// Plays notes, controllers, bends and parameter changes into a pad and reads back what its
// modulation sources and voices received. The fixture puts the rig in a neutral state and loads a
// constant sample, on() starts notes under the rig's lock, and tables() reaches the handler's live
// sources. Parameter changes need applyPendingParameters or a render before their effect can be
// read.
class PadModulation : public ::testing::Test {
protected:
    PadModulation() : rig(true, 44100.0f, true) {}
    void SetUp() override {
        rig.neutral();
        rig.loadSample(100000, [](int) { return 0.25f; });
    }
    void on(int note, float velocity, int offset = 0) {
        Core::CScopedLock guard(&rig.lock);
        rig.pad->noteOn(note, velocity, offset);
    }
    PadModulationTables& tables() { return rig.handler().getModulationTables(); }

    PadRig rig;
};

TEST_F(PadModulation, ANoteStartFeedsThePadSources) {
    ASSERT_NE(tables().velocity, nullptr);
    ASSERT_NE(tables().keyTrack, nullptr);
    // Taken before the note, because the test knows only that each start flips the sign, not which
    // sign comes first.
    const float alternating = tables().alternating->getValue();
    on(84, 0.75f);
    EXPECT_FLOAT_EQ(tables().velocity->getValue(), 0.75f);
    EXPECT_FLOAT_EQ(tables().keyTrack->getValue(), 0.5f); // (84 - 36) / 96
    EXPECT_FLOAT_EQ(tables().alternating->getValue(), -alternating);
    const float random = tables().randomOneShot->getValue();
    EXPECT_GE(random, -1.0f);
    EXPECT_LT(random, 1.0f);
    EXPECT_FLOAT_EQ(tables().incrementalSources[0]->getValue(), 0.5f); // the two-step counter
    CModSourceEnvelope& amp = rig.handler().getEnvelopeSource(PadEnvelopeSource::kAmplitude);
    EXPECT_EQ(amp.getEnvelope(), rig.handler().getMostRecentVoice()->getAmpEnvelopeValue());
    on(36, 0.25f);
    // The lowest note of the key range: (36 - 36) / 96 = 0.
    EXPECT_FLOAT_EQ(tables().keyTrack->getValue(), 0.0f);
    // The second start wraps the two-step counter from 0.5 back to 0.
    EXPECT_FLOAT_EQ(tables().incrementalSources[0]->getValue(), 0.0f);
}

TEST_F(PadModulation, ControllersAndPitchBendReachTheirSources) {
    rig.pad->setMidiController(74, 0.6f);
    // The cast keeps a null pointer null, so the assertion below still catches a missing source.
    auto* cc = static_cast<CModSourceMidiCC*>(tables().controllerSources[74]);
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->getTargetValue(), 0.6f);
    rig.pad->setPitchBend(0.5f);
    rig.render(48);
    // The source follows the smoothed bend, so it is compared with that and not with the 0.5 just
    // set.
    EXPECT_FLOAT_EQ(tables().pitchBend->getTargetValue(), rig.handler().getSmoothedPitchBend());
}

TEST_F(PadModulation, ABendMovedAfterItSettledReachesItsSource) {
    on(60, 1.0f); // a sounding voice: the bend glides
    CModSourceMidiCC* bend = tables().pitchBend;
    ASSERT_NE(bend, nullptr);
    struct Step {
        float bend;
    };
    float target = 0.0f;
    // The repeated -0.25 covers a bend set to the value it already has, where nothing moves but
    // the source must still agree.
    for (const Step& step : {Step{0.5f}, Step{-0.25f}, Step{-0.25f}, Step{0.0f}}) {
        rig.render(48 * 200); // long enough to come to rest
        const float rest = rig.handler().getSmoothedPitchBend();
        rig.render(48);
        // A further 48 frames must leave the value exactly equal, which proves the glide has ended
        // before the next bend is set.
        ASSERT_EQ(rig.handler().getSmoothedPitchBend(), rest);
        EXPECT_EQ(bend->getTargetValue(), rest);
        rig.pad->setPitchBend(step.bend);
        rig.render(48);
        const float moved = rig.handler().getSmoothedPitchBend();
        // Compared with the previous step's target, so the repeated step is not expected to move.
        if (step.bend != target) {
            EXPECT_NE(moved, rest);
        }
        target = step.bend;
        EXPECT_EQ(bend->getTargetValue(), moved) << "bend " << step.bend;
    }
}

TEST_F(PadModulation, ANewFeedTakesABendAtRest) {
    on(60, 1.0f);
    rig.pad->setPitchBend(0.5f);
    rig.render(48 * 200);
    const float rest = rig.handler().getSmoothedPitchBend();
    rig.render(48);
    ASSERT_EQ(rig.handler().getSmoothedPitchBend(), rest);
    // The bend no longer changes at this point, so the new feed gets the value only if the handler
    // passes it on without waiting for a movement.
    rig.handler().setModulationFeed(&rig.feed);
    rig.render(48);
    EXPECT_EQ(rig.feed.pitchBend, rest);
    rig.handler().setModulationFeed(nullptr);
}

TEST_F(PadModulation, TheFlipParametersShapeTheEnvelopeSources) {
    rig.set(PadParam::kModEnvFlip, -1.0f);
    rig.set(PadParam::kPitchFlip, 0.5f);
    rig.handler().applyPendingParameters();
    CModSourceEnvelope& mod = rig.handler().getEnvelopeSource(PadEnvelopeSource::kModulation);
    CModSourceEnvelope& pitch = rig.handler().getEnvelopeSource(PadEnvelopeSource::kPitch);
    EXPECT_EQ(mod.getMode(), CModSourceEnvelope::kModeInvertBlend);
    // A flip of -1 gives a blend of (1 - (-1)) * 0.5 = 1, while the pitch flip below is used
    // directly as the factor.
    EXPECT_FLOAT_EQ(mod.getAmount(), 1.0f);
    EXPECT_EQ(pitch.getMode(), CModSourceEnvelope::kModeMultiply);
    EXPECT_FLOAT_EQ(pitch.getAmount(), 0.5f);
}

TEST_F(PadModulation, AMatrixRowDrivesAPadParameterIntoTheVoices) {
    CModHandler& matrix = rig.handler().getModHandler();
    const int source = matrix.getSourceIndexById("MIDI_VELO");
    const int target = matrix.getTargetIndexById("Filter Cutoff");
    // Index 0 is refused as well as a negative one.
    ASSERT_GT(source, 0);
    ASSERT_GT(target, 0);
    rig.set(PadParam::kFilterFreq, 0.2f);
    matrix.setSlotSource(0, source);
    matrix.setSlotTarget(0, target);
    matrix.setSlotStrength(0, 1.0f);
    matrix.setSlotEnabled(0, true, nullptr);
    // The slot edits above come first, so that the compiled matrix holds the finished row before
    // the note starts.
    matrix.recompile();
    on(60, 1.0f);
    rig.render(96, 48);
    RecordingVoice* voice = rig.voice(0);
    // Velocity 1 on input 0 drives the cut-off to its maximum; the set value stays 0.2.
    EXPECT_FLOAT_EQ(rig.handler().getModulation(PadParam::kFilterFreq, 0), 1.0f);
    EXPECT_FLOAT_EQ(voice->values[PadParam::kFilterFreq], 1.0f);
    EXPECT_FLOAT_EQ(voice->setValues[PadParam::kFilterFreq], 0.2f);
    // Resetting the voices must also clear the modulation stored for the parameter, or the next
    // note would begin with the old velocity's amount.
    rig.handler().resetVoices();
    EXPECT_EQ(rig.handler().getModulation(PadParam::kFilterFreq, 0), 0.0f);
}

} // namespace
