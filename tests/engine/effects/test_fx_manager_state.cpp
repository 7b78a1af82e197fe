// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/fx_manager.h"

#include "framework/settings/settings_group_store.h"
#include "tests/engine/effects/fx_chain_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::ChainFixture;
using testing_support::FakeEffect;
using testing_support::RecordingUndo;

// A stored state read back from its bytes, as undo steps and presets hold it.
std::unique_ptr<CSettingsGroupStore> fromBytes(const std::vector<uint8_t>& bytes) {
    // Returned by an owning pointer so that loadState(fromBytes(bytes).get()) works: the temporary
    // owner lives until that call ends.
    auto store = std::make_unique<CSettingsGroupStore>();
    store->deserialize(bytes.data(), static_cast<int32_t>(bytes.size()));
    return store;
}

// Copies the bytes out, so the vector stays valid when the store changes or is destroyed, and two
// stores can be compared as plain vectors.
std::vector<uint8_t> toBytes(CSettingsGroupStore& store) {
    const void* data = nullptr;
    int32_t size = 0;
    store.serialize(&data, &size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

class ChainStateTest : public ChainFixture {};

TEST_F(ChainStateTest, DefaultChainState) {
    CSettingsGroupStore state;
    chain.saveState(&state);
    EXPECT_EQ(state.getInt("CURRENT_EDITOR_OPEN"), -1);
    EXPECT_EQ(state.getInt("MAX_NUM_SLOTS"), 8);
    EXPECT_EQ(state.getInt("ALL_BYPASSED"), 0);
    // Presence is checked on its own, because 0 is also the gate position that a load without this
    // key ends up with.
    EXPECT_TRUE(state.hasValue("TG_INDEX"));
    EXPECT_EQ(state.getInt("TG_INDEX"), 0);
    // Empty slots write no group: of the eight, only slot 0 with the equaliser appears.
    ASSERT_EQ(state.getGroupCount(), 1);
    EXPECT_STREQ(state.getGroupName(0), "FX_SLOT_0");
    CSettingsGroupStore* slot = state.findGroup("FX_SLOT_0");
    EXPECT_EQ(slot->getInt("FX_ID"), 16555);
    EXPECT_EQ(slot->getInt("BYPASSED"), 0);
    EXPECT_TRUE(slot->hasValue("FX_DATA"));
    EXPECT_STREQ(slot->getString("PRESET_NAME"), "Default Preset");
}

class SecondPad : public ChainFixture {
public:
    // Pad index 3 shows in parameter ids as kPad4. Loading a state saved on another pad therefore
    // tells whether the ids are built for the pad that loads.
    SecondPad() : ChainFixture(3) {}
    void TestBody() override {}
};

TEST_F(ChainStateTest, RoundTripOfAChainWithSeveralEffects) {
    chain.getEqualizer()->getParameter(1)->setValue(-4.5f);
    chain.getEqualizer()->getParameter(14)->setValue(0.0f);
    put(2, 1, 2.5f, 0.0f)->setPresetName("Wide");
    chain.setSlotBypass(2, true);
    put(5, 12, 1.0f, 0.3f)->getParameter(FakeEffect::kSync)->setValue(1.0f);
    // Moving the equaliser from slot 0 to 6 shifts slots 1 to 6 down by one: the effect of slot 2
    // lands in 1 together with its bypass, and that of slot 5 lands in 4.
    chain.moveSlot(0, 6);
    chain.setTranceGatePosition(3);
    // Done after the move, because fake(4) is now the effect that was put into slot 5.
    fake(4)->editor = editors.make();
    chain.openEditor(4, nullptr);
    CSettingsGroupStore written;
    chain.saveState(&written);
    EXPECT_EQ(written.getInt("CURRENT_EDITOR_OPEN"), 4);
    const std::vector<int32_t> savedOrder = order();
    ASSERT_EQ(savedOrder, (std::vector<int32_t>{0, 1, 0, 0, 12, 0, 16555, 0}));
    // The state goes through its bytes, so only what is serialised can reach the second chain.
    const auto stored = fromBytes(toBytes(written));

    SecondPad other;
    other.chain.loadState(stored.get());
    EXPECT_EQ(other.order(), savedOrder);
    EXPECT_EQ(other.chain.getTranceGatePosition(), 3);
    EXPECT_EQ(other.chain.getCurrentEditorSlot(), 4);
    EXPECT_EQ(other.chain.getOpenEditorSlot(), -1) << "editors open only when the page is shown";
    EXPECT_TRUE(other.chain.isSlotBypassed(1));
    EXPECT_FALSE(other.chain.isSlotBypassed(4));
    EXPECT_STREQ(other.fake(1)->getPresetName(), "Wide");
    EXPECT_FLOAT_EQ(other.fake(1)->getParameter(FakeEffect::kGain)->getValue(), 2.5f);
    EXPECT_FLOAT_EQ(other.fake(4)->getParameter(FakeEffect::kOffset)->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(other.fake(4)->getParameter(FakeEffect::kSync)->getValue(), 1.0f);
    EXPECT_STREQ(other.fake(4)->getParameter(FakeEffect::kSync)->getId(), "#FX#kPad4FX4Sync");
    CFXEqualizer* eq = other.chain.getEqualizer();
    EXPECT_FLOAT_EQ(eq->getParameter(1)->getValue(), -4.5f);
    EXPECT_FALSE(eq->getParameter(14)->getValueBool()) << "a band the user switched off stays off";
    EXPECT_TRUE(eq->getParameter(4)->getValueBool());
    EXPECT_STREQ(eq->getParameter(0)->getId(), "#FX#kPad4FX6EQ1_Freq");
}

TEST_F(ChainStateTest, MissingEntriesAndOutOfRangeCounts) {
    put(3, 2);
    chain.setTranceGatePosition(5);
    // This state has no TG_INDEX, no group for slot 0, and in slot 1 no BYPASSED, FX_DATA or
    // PRESET_NAME; each gap must lead to a defined result.
    CSettingsGroupStore state;
    state.setInt("MAX_NUM_SLOTS", 8);
    state.setInt("CURRENT_EDITOR_OPEN", 12);
    CSettingsGroupStore* slot = state.getOrCreateGroup("FX_SLOT_1");
    slot->setInt("FX_ID", 4);
    // Slot 3 has no group and is emptied, and the gate position falls from 5 to 0. The stored
    // editor slot 12 is brought down to 7, the last slot.
    chain.loadState(&state);
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 4, 0, 0, 0, 0, 0, 0})) << "the equaliser keeps its slot";
    EXPECT_EQ(chain.getTranceGatePosition(), 0);
    EXPECT_EQ(chain.getCurrentEditorSlot(), 7) << "the stored editor slot is kept inside the chain";
    EXPECT_STREQ(fake(1)->getPresetName(), "unnamed");

    state.replaceInt("CURRENT_EDITOR_OPEN", -9);
    // With a count of 0 no slot group is read, so the effect named for slot 1 is dropped though
    // its group is still in the store. The editor slot of -9 becomes -1, which means none.
    state.replaceInt("MAX_NUM_SLOTS", 0);
    chain.loadState(&state);
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chain.getCurrentEditorSlot(), -1);

    // A count of 40 is held to the chain's 8 slots, so the group for slot 9 is passed over.
    state.replaceInt("MAX_NUM_SLOTS", 40);
    state.getOrCreateGroup("FX_SLOT_9")->setInt("FX_ID", 2);
    // A group with an unknown id still claims its slot: slot 0 reads 0 and the equaliser goes out,
    // whereas a missing group left it in place above.
    state.getOrCreateGroup("FX_SLOT_0")->setInt("FX_ID", 77); // no such effect: kept as stored
    chain.loadState(&state);
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 4, 0, 0, 0, 0, 0, 0}));
}

// A chain stored where more effect types exist: a type this build does not make (99) and a
// sibling effect whose library is not installed (13), each with data only its own effect reads.
class KeptSlotTest : public ChainFixture {
protected:
    KeptSlotTest() {
        stored.setInt("CURRENT_EDITOR_OPEN", -1);
        stored.setInt("MAX_NUM_SLOTS", 8);
        stored.setInt("ALL_BYPASSED", 0);
        stored.setInt("TG_INDEX", 0);
        // Slot 1 gets an effect the fixture can make, so one load covers both a working slot and
        // kept ones.
        CSettingsGroupStore* delay = stored.getOrCreateGroup("FX_SLOT_1");
        delay->setInt("BYPASSED", 0);
        delay->setInt("FX_ID", 1);
        addGroup(2, 99, {9, 8, 7, 6, 5}, "Later Type");
        addGroup(4, 13, {1, 2, 3, 4, 5, 6, 7, 8}, "Sidechain Pump");
        // A key this program does not know travels with the group too.
        stored.findGroup("FX_SLOT_4")->setString("HOST_NOTE", "from a newer version");
    }
    // Each group is stored as bypassed, with data and a preset name, so a save that rebuilt it
    // from an empty slot would give other bytes.
    void addGroup(int32_t slot, int32_t id, std::vector<uint8_t> data, const char* preset) {
        CSettingsGroupStore* group = stored.getOrCreateGroup(("FX_SLOT_" + std::to_string(slot)).c_str());
        group->setInt("BYPASSED", 1);
        group->setInt("FX_ID", id);
        group->setBlob("FX_DATA", data.data(), static_cast<int32_t>(data.size()));
        group->setString("PRESET_NAME", preset);
    }
    // A missing group gives an empty vector, which differs from the bytes of a stored group, so a
    // lost slot fails the comparison without a null pointer being followed.
    static std::vector<uint8_t> slotBytes(CSettingsGroupStore& state, int32_t slot) {
        CSettingsGroupStore* group = state.findGroup(("FX_SLOT_" + std::to_string(slot)).c_str());
        return group != nullptr ? toBytes(*group) : std::vector<uint8_t>{};
    }

    CSettingsGroupStore stored;
};

TEST_F(KeptSlotTest, AnEffectThatCannotBeMadeHereKeepsItsStoredGroupAndPassesAudio) {
    // Taken before the load, as the reference for the saves that follow.
    const std::vector<uint8_t> later = slotBytes(stored, 2);
    const std::vector<uint8_t> sibling = slotBytes(stored, 4);
    chain.loadState(&stored);
    ASSERT_NE(fake(1), nullptr);
    // The one working effect doubles the signal, 0.25 * 2 = 0.5, so the result shows both that
    // audio runs through the chain and that the kept slots change nothing.
    fake(1)->getParameter(FakeEffect::kGain)->setValue(2.0f);
    for (int32_t slot : {2, 4}) {
        EXPECT_EQ(chain.getSlotEffect(slot), nullptr) << slot;
        EXPECT_FALSE(chain.hasEffect(slot)) << slot;
    }
    EXPECT_FLOAT_EQ(run(0.25f), 0.5f) << "the kept slots leave the signal alone";

    CSettingsGroupStore saved;
    chain.saveState(&saved);
    EXPECT_EQ(slotBytes(saved, 2), later);
    EXPECT_EQ(slotBytes(saved, 4), sibling);

    // The group travels with its slot, and a second generation is the same.
    chain.moveSlot(4, 6);
    CSettingsGroupStore moved;
    chain.saveState(&moved);
    EXPECT_EQ(moved.findGroup("FX_SLOT_4"), nullptr);
    EXPECT_EQ(slotBytes(moved, 6), sibling);
    // This chain belongs to another pad, yet the kept bytes must stay the same, the HOST_NOTE key
    // included.
    SecondPad other;
    other.chain.loadState(fromBytes(toBytes(moved)).get());
    CSettingsGroupStore again;
    other.chain.saveState(&again);
    EXPECT_EQ(slotBytes(again, 2), later);
    EXPECT_EQ(slotBytes(again, 6), sibling);
}

TEST_F(KeptSlotTest, AssigningOverAKeptSlotReplacesItAndUndoBringsItBack) {
    RecordingUndo undo;
    chain.setEditor(&undo);
    const std::vector<uint8_t> later = slotBytes(stored, 2);
    chain.loadState(&stored);
    // Armed after the load, because loadState would otherwise use up the flag and record a step of
    // its own.
    chain.setRecordUndo(true);
    put(2, 3);
    CSettingsGroupStore saved;
    chain.saveState(&saved);
    EXPECT_EQ(saved.findGroup("FX_SLOT_2")->getInt("FX_ID"), 3);
    ASSERT_EQ(undo.records.size(), 1u);
    // The step holds slot 2 as it was before the assignment, so the kept group has to be in the
    // snapshot although no effect object stood for it.
    const auto snapshot = fromBytes(undo.records[0].data);
    EXPECT_EQ(slotBytes(*snapshot, 2), later);

    // Restoring swaps the working effect for the kept group again: the slot has no effect object
    // but saves its old bytes.
    chain.restoreSlot(2, snapshot.get());
    EXPECT_EQ(chain.getSlotEffect(2), nullptr);
    CSettingsGroupStore restored;
    chain.saveState(&restored);
    EXPECT_EQ(slotBytes(restored, 2), later);

    // Emptying the chain forgets it.
    chain.resetChain();
    CSettingsGroupStore reset;
    chain.saveState(&reset);
    EXPECT_EQ(reset.findGroup("FX_SLOT_2"), nullptr);
}

TEST_F(ChainStateTest, LoadingAnEffectIntoTheEqualizersSlotTakesItOut) {
    chain.getEqualizer()->getParameter(6)->setValue(9.0f);
    CSettingsGroupStore state;
    state.setInt("MAX_NUM_SLOTS", 8);
    state.getOrCreateGroup("FX_SLOT_0")->setInt("FX_ID", 1);
    chain.loadState(&state);
    EXPECT_EQ(order(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    // The equaliser object outlives its removal from the slot and can still be asked; being taken
    // out has set this parameter back from 9 to 0.
    EXPECT_FLOAT_EQ(chain.getEqualizer()->getParameter(6)->getValue(), 0.0f);
}

TEST_F(ChainStateTest, MovesShiftTheSlotsBetween) {
    struct Case {
        int32_t from, to;
        std::vector<int32_t> expected;
    };
    // A move takes the slot out and puts it in at the target. From 1 to 4, ids 2, 3 and 4 move
    // down and id 1 arrives at 4. A target of -1 is taken as slot 0, while a source of 9 or a
    // target of 8 leaves the chain alone.
    const Case cases[] = {
        {1, 4, {16555, 2, 3, 4, 1, 5, 6, 7}},  {4, 1, {16555, 1, 4, 2, 3, 5, 6, 7}},
        {4, 3, {16555, 1, 2, 3, 4, 5, 6, 7}},  {4, 4, {16555, 1, 2, 3, 4, 5, 6, 7}},
        {3, -1, {3, 16555, 1, 2, 4, 5, 6, 7}}, {0, 7, {1, 2, 3, 4, 5, 6, 7, 16555}},
        {9, 2, {16555, 1, 2, 3, 4, 5, 6, 7}},  {2, 8, {16555, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        // The case before has left another order, so each one starts again with the equaliser in
        // slot 0 and ids 1 to 7 in the slots of the same number.
        chain.resetChain();
        chain.setSlotEffect(0, CFXManager::kEqualizerId, nullptr);
        for (int32_t id = 1; id <= 7; ++id) {
            put(id, id);
        }
        chain.moveSlot(c.from, c.to);
        EXPECT_EQ(order(), c.expected) << c.from << " -> " << c.to;
        for (int32_t slot = 0; slot < 8; ++slot) {
            // An effect holds its own slot number as well, and it must follow the new order.
            EXPECT_EQ(chain.getSlotEffect(slot)->getSlotIndex(), slot);
        }
    }
}

TEST_F(ChainStateTest, SwapRenamesTheEffectsAndTheirTargets) {
    put(1, 1);
    put(3, 2);
    chain.swapSlots(1, 3);
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 2, 0, 1, 0, 0, 0, 0}));
    EXPECT_STREQ(fake(3)->getParameter(FakeEffect::kGain)->getId(), "#FX#kPad1FX3Gain");
    const int k = handler.getTargetIndexById("#FX#kPad1FX3Gain");
    // Index 0 is the answer for an id that is not found, so the renamed target must lie above it.
    ASSERT_GT(k, 0);
    EXPECT_STREQ(handler.getTarget(k)->getName(), "FX3 Gain");
    // One slot outside the range is enough to refuse the swap, even when the other is valid.
    chain.swapSlots(1, 8);
    chain.swapSlots(-1, 3);
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 2, 0, 1, 0, 0, 0, 0}));
}

TEST_F(ChainStateTest, SlotArgumentsOutsideTheChainAreRefused) {
    put(2, 1);
    EXPECT_FALSE(chain.setSlotEffect(8, 1, nullptr));
    EXPECT_FALSE(chain.setSlotEffect(-1, 1, nullptr));
    chain.setSlotBypass(9, true);
    chain.openEditor(11, nullptr);
    chain.closeEditor(12);
    CSettingsGroupStore group;
    // The group does exist in the store, so it is the slot number that makes restoreSlot refuse.
    group.getOrCreateGroup("FX_SLOT_12")->setInt("FX_ID", 1);
    chain.restoreSlot(12, &group);
    chain.restoreSlot(-3, &group);
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 0, 1, 0, 0, 0, 0, 0}));
    // Just the effect in slot 2 is alive: the refused calls have left no other behind.
    EXPECT_EQ(testing_support::FakeEffect::alive, 1);
}

TEST_F(ChainStateTest, EditorsOpenCloseAndFollowTheirSlot) {
    testing_support::FakeEditor& first = *editors.make();
    testing_support::FakeEditor& second = *editors.make();
    testing_support::FakeContainer container;
    put(2, 1)->editor = &first;
    put(5, 2)->editor = &second;

    chain.openEditor(2, &container);
    EXPECT_EQ(chain.getOpenEditorSlot(), 2);
    EXPECT_EQ(first.attaches, 1);
    EXPECT_FALSE(container.releasedChildren);
    chain.openEditor(5, &container);
    EXPECT_FALSE(first.visible);
    EXPECT_EQ(first.detaches, 1) << "the hidden editor keeps its area and the overlay";
    EXPECT_EQ(chain.getOpenEditorSlot(), 5);

    chain.moveSlot(5, 0);
    EXPECT_EQ(chain.getOpenEditorSlot(), 1);
    EXPECT_EQ(chain.getCurrentEditorSlot(), 1);

    const int detachesBefore = second.detaches;
    // Closing with -1 shuts the open editor but remembers its slot, so reopenCurrentEditor
    // attaches the same editor again. Closing by slot number forgets it, and the last reopen
    // attaches nothing.
    chain.closeEditor(-1);
    EXPECT_EQ(chain.getOpenEditorSlot(), -1);
    EXPECT_EQ(second.detaches, detachesBefore + 1);
    chain.reopenCurrentEditor(&container);
    EXPECT_EQ(chain.getOpenEditorSlot(), 1);
    EXPECT_EQ(second.attaches, 2);
    EXPECT_EQ(second.container, &container);

    chain.closeEditor(1);
    EXPECT_EQ(chain.getCurrentEditorSlot(), -1);
    chain.reopenCurrentEditor(&container);
    EXPECT_EQ(second.attaches, 2);
}

TEST_F(ChainStateTest, RemovedEffectsLeaveTheOverlayAndTheMatrix) {
    testing_support::FakeOverlay overlay;
    chain.setCustomisationOverlay(&overlay);
    put(4, 1);
    const int targets = handler.getNumTargets();
    chain.setSlotEffect(4, 0, nullptr);
    // Three ids leave the overlay while the matrix loses two targets, so the two do not hold the
    // same set of parameters.
    EXPECT_EQ(overlay.removed,
              (std::vector<std::string>{"#FX#kPad1FX4Gain", "#FX#kPad1FX4Offset", "#FX#kPad1FX4Sync"}));
    EXPECT_EQ(handler.getNumTargets(), targets - 2);
    EXPECT_EQ(handler.getTargetIndexById("#FX#kPad1FX4Gain"), 0);
    EXPECT_EQ(testing_support::FakeEffect::alive, 0);
}

TEST_F(ChainStateTest, ShutDownAfterTheMatrixLetItsTargetsGo) {
    put(1, 1);
    put(2, 2);
    // The matrix goes first here, so removing the effects afterwards must cope with targets that
    // are already gone.
    handler.releaseAll();
    chain.removeAllEffects();
    EXPECT_EQ(testing_support::FakeEffect::alive, 0);
    EXPECT_EQ(chain.getEqualizer()->getRefCount(), 1) << "no target holds the equaliser any more";
}

class ChainUndoTest : public ChainFixture {
protected:
    // The chain reports its undo steps to the editor it was given, so the recorder takes that
    // place before each test of this fixture.
    ChainUndoTest() { chain.setEditor(&undo); }
    testing_support::RecordingUndo undo;
};

TEST_F(ChainUndoTest, AssignmentRecordsTheSlotBeforeIt) {
    chain.setRecordUndo(true);
    put(2, 1, 3.0f);
    ASSERT_EQ(undo.records.size(), 1u);
    EXPECT_EQ(undo.records[0].kind, "assign");
    // The step names the slot first and the new effect's id second; its data holds the slot as it
    // was before.
    EXPECT_EQ(undo.records[0].first, 2);
    EXPECT_EQ(undo.records[0].second, 1);
    EXPECT_TRUE(undo.records[0].data.empty()) << "the slot was empty";
    // Arming covers one change, so each step that is to be recorded needs its own
    // setRecordUndo(true).
    EXPECT_FALSE(chain.isRecordUndoSet());

    put(2, 3); // not armed: nothing recorded
    EXPECT_EQ(undo.records.size(), 1u);

    chain.setRecordUndo(true);
    chain.setSlotEffect(2, 4, nullptr);
    ASSERT_EQ(undo.records.size(), 2u);
    const auto snapshot = fromBytes(undo.records[1].data);
    ASSERT_NE(snapshot->findGroup("FX_SLOT_2"), nullptr);
    EXPECT_EQ(snapshot->findGroup("FX_SLOT_2")->getInt("FX_ID"), 3);

    // Undoing it puts the chorus back with its values.
    fake(2)->getParameter(FakeEffect::kOffset)->setValue(0.5f);
    chain.restoreSlot(2, snapshot.get());
    EXPECT_EQ(chain.getSlotEffectId(2), 3);
    EXPECT_FLOAT_EQ(fake(2)->getParameter(FakeEffect::kOffset)->getValue(), 0.0f);
    // Restoring adds no step; otherwise an undo would lengthen the history it is going back
    // through.
    EXPECT_EQ(undo.records.size(), 2u);
}

TEST_F(ChainUndoTest, NoEditorNoStepButTheFlagIsSpent) {
    chain.setEditor(nullptr);
    chain.setRecordUndo(true);
    put(1, 1);
    // The flag is used up even with nobody to take the step; if it stayed set, the next assignment
    // would be recorded without having been armed.
    EXPECT_FALSE(chain.isRecordUndoSet());
    chain.setEditor(&undo);
    put(1, 2);
    EXPECT_TRUE(undo.records.empty());
}

TEST_F(ChainUndoTest, ChainLoadRecordsTheChainBefore) {
    put(1, 1);
    chain.setTranceGatePosition(6);
    CSettingsGroupStore incoming;
    incoming.setInt("MAX_NUM_SLOTS", 8);
    incoming.getOrCreateGroup("FX_SLOT_4")->setInt("FX_ID", 2);
    chain.setRecordUndo(true);
    chain.loadState(&incoming);
    // For a chain load the step keeps both sides: data has the incoming chain and otherData the
    // one before it.
    ASSERT_EQ(undo.records.size(), 1u);
    EXPECT_EQ(undo.records[0].kind, "chain");
    EXPECT_EQ(chain.getTranceGatePosition(), 0);
    EXPECT_EQ(fromBytes(undo.records[0].data)->findGroup("FX_SLOT_4")->getInt("FX_ID"), 2);

    // Undo: the chain as it was, gate position included.
    chain.loadState(fromBytes(undo.records[0].otherData).get());
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chain.getTranceGatePosition(), 6);
}

TEST_F(ChainUndoTest, SwapAndMoveRecordTheirKind) {
    put(1, 1);
    put(2, 2);
    chain.setRecordUndo(true);
    chain.swapSlots(1, 2);
    chain.setRecordUndo(true);
    chain.moveSlot(1, 5);
    chain.setRecordUndo(true);
    chain.moveSlot(12, 1); // refused, but the flag is spent
    EXPECT_FALSE(chain.isRecordUndoSet());
    ASSERT_EQ(undo.records.size(), 2u);
    EXPECT_EQ(undo.records[0].kind, "swap");
    EXPECT_EQ(undo.records[1].kind, "move");
    EXPECT_EQ(undo.records[1].first, 1);
    EXPECT_EQ(undo.records[1].second, 5);
    // The swap had already put id 2 into slot 1, so the snapshot taken for the move must show the
    // chain between the two steps.
    const auto before = fromBytes(undo.records[1].data);
    EXPECT_EQ(before->findGroup("FX_SLOT_1")->getInt("FX_ID"), 2);
    // Loading it takes back the move alone; the swap stays, with ids 2 and 1 in slots 1 and 2.
    chain.loadState(before.get());
    EXPECT_EQ(order(), (std::vector<int32_t>{16555, 2, 1, 0, 0, 0, 0, 0}));
}

} // namespace
