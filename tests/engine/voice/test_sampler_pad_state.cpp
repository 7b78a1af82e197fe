// SPDX-License-Identifier: GPL-3.0-or-later
// A real pad's state streamed into a second pad: the pad group and the voice-handler group
// written through the pad's own state access, serialised, read back and compared.
#include "framework/settings/settings_group_store.h"
#include "tests/engine/voice/pad_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Gives a source pad distinctive settings in the pad, the handler, the trance gate and the
// arpeggiator, writes them into a settings store and turns that store into bytes. A second store
// built from a copy of the bytes is read into a fresh pad between beginStateLoad and endStateLoad,
// and the same settings are then looked up there.
TEST(SamplerPadState, SurvivesTheTripIntoASecondPad) {
    PadRig source;
    source.neutral();
    source.pad->setBusIndex(3);
    source.pad->setMidiChannel(7);
    source.pad->setDrumNote(52);
    std::snprintf(source.pad->getGuiModifierName(0), CSamplerPad::kGuiNameBytes, "Crunch");
    source.set(PadParam::kFilterFreq, 0.37f);
    source.set(PadParam::kTGMix, 0.6f);
    source.set(PadParam::kArpSpeed, 9.0f);
    source.handler().setVoiceLimit(5);
    CTranceGate& gate = source.handler().getTranceGate();
    gate.editPattern().lanes[0][3].on = 0;
    gate.applyPattern();
    // The step is a local copy, so the new offset reaches the arpeggiator only through setStep.
    ArpStep step = source.pad->getArpeggiator().getStep(2);
    step.semitoneOffset = 7;
    source.pad->getArpeggiator().setStep(2, step);
    source.handler().applyPendingParameters();

    CSettingsGroupStore written;
    source.pad->writeState(written);
    const void* bytes = nullptr;
    int32_t size = 0;
    written.serialize(&bytes, &size);
    ASSERT_GT(size, 0);
    // Copied so that the second store reads from memory that does not depend on the first.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);

    PadRig target;
    CSettingsGroupStore read;
    read.deserialize(copy.data(), static_cast<int32_t>(copy.size()));
    target.pad->beginStateLoad();
    target.pad->readState(read);
    target.pad->endStateLoad();
    // Run after the load has ended, so that the restored parameter values reach the gate and the
    // arpeggiator before they are compared.
    target.handler().applyPendingParameters();

    EXPECT_EQ(target.pad->getBusIndex(), 3);
    EXPECT_EQ(target.pad->getAssignedMidiChannel(), 7);
    EXPECT_EQ(target.pad->getDrumNote(), 52);
    EXPECT_STREQ(target.pad->getGuiModifierName(0), "Crunch");
    EXPECT_EQ(target.handler().getVoiceLimit(), 5);
    EXPECT_EQ(target.handler().getTranceGate().getEditPattern().lanes[0][3].on, 0);
    EXPECT_EQ(target.pad->getArpeggiator().getStep(2).semitoneOffset, 7);
    // The gate's and the arpeggiator's settings come back through their pad parameters.
    EXPECT_NEAR(target.params[PadParam::kTGMix].getValue(), 0.6f, 1e-6f);
    // Compared with the target's own parameter, since 0.6 is expected back within a tolerance and
    // not exactly.
    EXPECT_FLOAT_EQ(target.handler().getTranceGate().getMix(), target.params[PadParam::kTGMix].getValue());
    EXPECT_EQ(target.params[PadParam::kArpSpeed].getValue(), 9.0f);
    EXPECT_EQ(target.pad->getArpeggiator().getSpeed(), 9);
}

} // namespace
