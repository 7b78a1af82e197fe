// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_type_table.h"

#include "engine/effects/insert_fx_mod_target.h"

#include "tests/engine/effects/fx_chain_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

using testing_support::ChainFixture;

TEST(EffectTypeTable, RowsIdsAndNames) {
    // The rows whose effect lives in a sibling's library; a new one is a decision to add here.
    const std::set<std::string> siblingCodes{"SIDE", "VLXL", "SBLE", "SBLS", "SBLM"};
    const FXTypeRow* rows = effectTypeRows();
    std::set<int32_t> ids;
    std::set<std::string> codes;
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        ids.insert(rows[row].id);
        codes.insert(rows[row].code);
        EXPECT_EQ(std::strlen(rows[row].code), 4u) << row;
        // The lookup must lead back to the same row, which a duplicated id would prevent for one
        // of the two.
        EXPECT_EQ(findEffectTypeRow(rows[row].id), row);
        // The comparison works both ways: a row with a host kind must be listed above, and a
        // listed code must have a host kind.
        EXPECT_EQ(rows[row].hostKind != 0, siblingCodes.count(rows[row].code) == 1) << rows[row].code;
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(kNumEffectTypes)) << "ids are unique";
    EXPECT_EQ(codes.size(), static_cast<size_t>(kNumEffectTypes));
    // Saved chains name their effects by these ids.
    EXPECT_STREQ(getEffectTypeName(17), "Multi Mod");
    EXPECT_STREQ(getEffectTypeName(0), "Delete FX");
    EXPECT_STREQ(getEffectTypeName(21), "Ostrel Stereo Bundle - Splitter");
    // The equaliser's id, which slot 0 reports in a later test, has no row: its name comes back
    // empty and its row as -1.
    EXPECT_STREQ(getEffectTypeName(16555), "");
    EXPECT_EQ(findEffectTypeRow(16555), -1);
}

TEST(EffectTypeTable, FactoryRefusesRowsWhoseEffectIsNotBuilt) {
    // Declared before the chain and so destroyed after it, which keeps the handle valid for the
    // chain's whole life.
    testing_support::AudioLock lock;
    CFXManager chain(0, nullptr, nullptr, &lock.handle);
    const FXTypeRow* rows = effectTypeRows();
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        const bool makeable = CFXTypeTableFactory::instance()->canCreate(rows[row].id);
        const bool made = chain.setSlotEffect(2, rows[row].id, nullptr);
        // Deleting succeeds although the factory makes nothing for it, hence the separate
        // condition.
        EXPECT_EQ(made, makeable || rows[row].id == kDeleteEffectId) << rows[row].name;
        if (!made) {
            // The slot is reused from row to row, so a refused type must also leave it empty when
            // the row before had filled it.
            EXPECT_FALSE(chain.hasEffect(2)) << rows[row].name;
            EXPECT_STREQ(chain.getSlotName(2), "---");
        }
        EXPECT_EQ(chain.getEffectTypeList()[static_cast<size_t>(row)].available,
                  rows[row].id == kDeleteEffectId || CFXTypeTableFactory::instance()->canCreate(rows[row].id));
    }
    EXPECT_FALSE(chain.setSlotEffect(2, 999, nullptr));
    EXPECT_FALSE(chain.hasEffect(2));
}

class EffectFactoryTest : public ChainFixture {};

TEST_F(EffectFactoryTest, EveryRowOfTheTable) {
    const FXTypeRow* rows = effectTypeRows();
    const std::vector<FXTypeListEntry>& list = chain.buildEffectTypeList();
    ASSERT_EQ(list.size(), static_cast<size_t>(kNumEffectTypes));
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        const FXTypeRow& type = rows[row];
        EXPECT_STREQ(list[static_cast<size_t>(row)].name, type.name);
        EXPECT_EQ(list[static_cast<size_t>(row)].id, type.id);
        // The delete row is listed as available like the other rows without a host kind, yet it
        // puts no effect in the slot, so the two expectations differ for that row.
        const bool builtIn = type.hostKind == 0 && type.id != kDeleteEffectId;
        EXPECT_EQ(list[static_cast<size_t>(row)].available, type.hostKind == 0) << type.name;

        chain.setSlotEffect(3, type.id, nullptr);
        EXPECT_EQ(chain.hasEffect(3), builtIn) << type.name;
        EXPECT_EQ(chain.getSlotEffectId(3), builtIn ? type.id : 0) << type.name;
        EXPECT_STREQ(chain.getSlotName(3), builtIn ? type.name : "---");
        if (builtIn) {
            CInsertFX* effect = chain.getSlotEffect(3);
            EXPECT_EQ(effect->getPadIndex(), 0);
            EXPECT_EQ(effect->getSlotIndex(), 3);
            EXPECT_FALSE(effect->isBypassed());
            // A new effect must arrive with the chain's sample rate and block size already
            // applied.
            EXPECT_FLOAT_EQ(effect->getSampleRate(), 1000.0f);
            EXPECT_EQ(effect->getBlockSize(), 64);
        }
    }
    chain.setSlotEffect(3, kDeleteEffectId, nullptr);
    // Slot 3 held one effect after another, so a count of 0 shows that the replaced ones ended
    // too, not just the last.
    EXPECT_EQ(testing_support::FakeEffect::alive, 0);
}

TEST_F(EffectFactoryTest, EqualizerSitsInOneSlotAtMost) {
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(chain.getSlotName(0), "Equalizer");
    chain.setSlotEffect(3, CFXManager::kEqualizerId, nullptr);
    // Placing the equaliser in slot 3 also empties slot 0: the one instance moves instead of being
    // copied.
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 0, 0, 16555, 0, 0, 0, 0}));
    EXPECT_EQ(chain.getSlotEffect(3), chain.getEqualizer());
    // The parameter id follows the move. Pads count from 1 in it and slots from 0, so pad index 0
    // and slot 3 read as Pad1FX3.
    EXPECT_STREQ(chain.getEqualizer()->getParameter(0)->getId(), "#FX#kPad1FX3EQ1_Freq");

    // "Delete FX" leaves it; any other effect replaces it without deleting it.
    chain.setSlotEffect(3, kDeleteEffectId, nullptr);
    EXPECT_TRUE(chain.isEqualizerSlot(3));
    put(3, 2);
    EXPECT_EQ(chain.getSlotEffectId(3), 2);
    // The equaliser is still usable through the chain after another effect has taken its slot.
    EXPECT_EQ(chain.getEqualizer()->getNumParameters(), 20);
}

TEST_F(EffectFactoryTest, ReplacingAnEffectSwapsItsModulationTargets) {
    put(2, 3);
    EXPECT_GT(handler.getTargetIndexById("#FX#kPad1FX2Gain"), 0);
    EXPECT_GT(handler.getTargetIndexById("#FX#kPad1FX2Offset"), 0);
    // Index 0 means that no target has this id, which is why the lookups that should succeed
    // expect more than 0.
    EXPECT_EQ(handler.getTargetIndexById("#FX#kPad1FX2Sync"), 0) << "a switch is not a target";
    const int targets = handler.getNumTargets();

    put(2, 1);
    EXPECT_EQ(testing_support::FakeEffect::alive, 1) << "the chorus ended with its targets";
    // Both effects bring the same number of targets, so a larger count would mean that some of the
    // old ones had stayed.
    EXPECT_EQ(handler.getNumTargets(), targets);
    const int k = handler.getTargetIndexById("#FX#kPad1FX2Gain");
    ASSERT_GT(k, 0);
    EXPECT_STREQ(handler.getTarget(k)->getName(), "FX2 Gain");
    // Both effects have a target with this same id, so finding it proves little; the target must
    // point at the effect now in the slot.
    EXPECT_EQ(dynamic_cast<CInsertFXModTarget*>(handler.getTarget(k))->getEffect(), chain.getSlotEffect(2));
}

TEST_F(EffectFactoryTest, EqualizerTargetsUseTheSquaredResponseForFrequencies) {
    int found = 0;
    for (int i = 0; i < handler.getNumTargets(); ++i) {
        auto* target = dynamic_cast<CInsertFXModTarget*>(handler.getTarget(i));
        if (target == nullptr || target->getEffect() != chain.getEqualizer()) {
            continue;
        }
        ++found;
        // Parameters come in groups of five with the frequency first, so among the 20 the indices
        // 0, 5, 10 and 15 are frequencies.
        const bool frequency = target->getParameterIndex() % 5 == 0;
        EXPECT_EQ(dynamic_cast<CInsertFXModTarget_log*>(target) != nullptr, frequency) << target->getId();
    }
    // Only 12 of the 20 parameters are targets. The count also keeps the test from passing when
    // the loop matches nothing.
    EXPECT_EQ(found, 12);
}

} // namespace
