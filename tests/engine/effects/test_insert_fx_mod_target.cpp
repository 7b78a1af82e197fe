// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/insert_fx_mod_target.h"

#include "tests/engine/effects/fx_test_doubles.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using testing_support::FakeEffect;

// Exercises a modulation target bound to one parameter of a fake effect: when apply() reaches the
// effect, how set() and add() treat out-of-range and non-finite values, how the id follows the
// slot, and what the target holds on to while it lives. Each test gets a fresh effect, so recorded
// changes and reference counts start anew. Targets are made in the test body and are gone before
// the fixture's effect is destroyed.
class InsertFXModTargetTest : public ::testing::Test {
protected:
    FakeEffect effect;
};

TEST_F(InsertFXModTargetTest, TellsTheEffectOnlyWhenThePairChanged) {
    CInsertFXModTarget target(&effect, FakeEffect::kGain, effect.getParameter(FakeEffect::kGain));
    target.apply();
    EXPECT_EQ(effect.modulationChanges, std::vector<int32_t>{0}) << "the first apply always reaches the effect";
    // The pair is still 0, 0 as at the first apply, so the count must stay at one.
    target.apply();
    EXPECT_EQ(effect.modulationChanges.size(), 1u);
    target.set(0.5f, 1);
    target.apply();
    EXPECT_EQ(effect.modulationChanges.size(), 2u);
    EXPECT_FLOAT_EQ(effect.pairs[FakeEffect::kGain][1], 0.5f);
}

TEST_F(InsertFXModTargetTest, AddClampsAndSetDoesNot) {
    CInsertFXModTarget target(&effect, FakeEffect::kOffset, effect.getParameter(FakeEffect::kOffset));
    target.add(0.8f, 0);
    target.add(0.8f, 0);
    EXPECT_FLOAT_EQ(target.get(0), 1.0f);
    target.set(1.5f, 0);
    EXPECT_FLOAT_EQ(target.get(0), 1.5f);
    // From 1.5 the sum is -2.5, so the lower limit of add() shows as -1.
    target.add(-4.0f, 0);
    EXPECT_FLOAT_EQ(target.get(0), -1.0f);
}

TEST_F(InsertFXModTargetTest, SquaredVariantSquaresContributions) {
    CInsertFXModTarget_log target(&effect, FakeEffect::kGain, effect.getParameter(FakeEffect::kGain));
    // The sign survives the squaring: -0.5 becomes -(0.5 * 0.5), where a plain square would give
    // +0.25.
    target.set(-0.5f, 1);
    EXPECT_FLOAT_EQ(target.get(1), -0.25f);
    target.add(0.5f, 0);
    EXPECT_FLOAT_EQ(target.get(0), 0.25f);
}

TEST_F(InsertFXModTargetTest, NonFiniteContributionsNeverReachThePair) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CInsertFXModTarget target(&effect, FakeEffect::kGain, effect.getParameter(FakeEffect::kGain));
    target.set(nan, 0);
    EXPECT_EQ(target.get(0), 0.0f);
    target.set(0.25f, 1);
    // A NaN sum would stay NaN through later additions, and an infinite one could end at the clamp
    // limit; the unchanged 0.25 rules out both.
    target.add(nan, 1);
    target.add(inf, 1);
    EXPECT_FLOAT_EQ(target.get(1), 0.25f);
}

TEST_F(InsertFXModTargetTest, FollowsItsParameterToAnotherSlot) {
    effect.setPadAndSlot(0, 2);
    CInsertFXModTarget target(&effect, FakeEffect::kGain, effect.getParameter(FakeEffect::kGain));
    EXPECT_STREQ(target.getId(), "#FX#kPad1FX2Gain");
    effect.setPadAndSlot(0, 5);
    EXPECT_STREQ(target.getId(), "#FX#kPad1FX5Gain");
    EXPECT_STREQ(target.getName(), "FX5 Gain");
}

TEST_F(InsertFXModTargetTest, HoldsTheEffectAndLeavesItsParameterWhenDeleted) {
    Nubra::ParameterProperty* gain = effect.getParameter(FakeEffect::kGain);
    const int32_t listeners = gain->listenerCount();
    auto* target = new CInsertFXModTarget(&effect, FakeEffect::kGain, gain);
    EXPECT_EQ(effect.getRefCount(), 2);
    EXPECT_EQ(gain->listenerCount(), listeners + 1);
    // This drops the creator's reference, the last one, so the target is deleted and gives back
    // both its reference on the effect and its listener entry on the parameter.
    target->release();
    EXPECT_EQ(effect.getRefCount(), 1);
    EXPECT_EQ(gain->listenerCount(), listeners);
}

} // namespace
