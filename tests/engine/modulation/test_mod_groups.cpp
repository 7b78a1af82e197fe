// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/modulation/mod_test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace modtest;

namespace {

// The hidden group -1 is not counted by getNumTargetGroups(), so it does not appear in the result.
std::vector<std::string> targetGroupNames(CModHandler& handler) {
    std::vector<std::string> names;
    for (int g = 0; g < handler.getNumTargetGroups(); ++g) {
        names.push_back(handler.getTargetGroupName(g));
    }
    return names;
}

// Groups are matched by name, so a caller need not know where sorting put them. An unknown name
// gives an empty list, and the ids come in the group's own item order.
std::vector<std::string> targetIdsInGroup(CModHandler& handler, const char* group) {
    std::vector<std::string> ids;
    for (int g = 0; g < handler.getNumTargetGroups(); ++g) {
        if (std::string(handler.getTargetGroupName(g)) == group) {
            for (int i = 0; i < handler.getNumTargetsInGroup(g); ++i) {
                ids.push_back(handler.getTargetIdInGroup(g, i));
            }
        }
    }
    return ids;
}

// The empty source occupies list position 0 in hidden group -1, so the eight visible "Math"
// sources sit at positions 1 to 8. Item 7 of the group is therefore list position 8.
TEST(ModGroups, NewHandlerShowsTheMathSourcesAndHidesTheEmptyEntries) {
    HandlerFixture fixture;
    CModHandler& h = *fixture.handler;
    EXPECT_EQ(h.getNumSourceGroups(), 1);
    EXPECT_STREQ(h.getSourceGroupName(0), "Math");
    EXPECT_EQ(h.getNumSourcesInGroup(0), 8);
    EXPECT_STREQ(h.getSourceNameInGroup(0, 0), "Static 100");
    EXPECT_STREQ(h.getSourceIdInGroup(0, 7), "gRandom");
    EXPECT_EQ(h.getSourceIndexInGroup(0, 7), 8);
    EXPECT_EQ(h.getNumSourcesInGroup(-1), 1);
    EXPECT_STREQ(h.getSourceNameInGroup(-1, 0), "---");
    EXPECT_STREQ(h.getSourceGroupName(-1), "_WRONG_GROUP_ID_");
    EXPECT_STREQ(h.getSourceGroupName(1), "_WRONG_GROUP_ID_");
    EXPECT_EQ(h.getNumSourcesInGroup(1), 0);
    EXPECT_EQ(h.getNumSourcesInGroup(-2), 0);
    // A bad item or group index gives a marker string from the text getters and -1 from the index
    // getter. The position 0 cannot serve as the error value, as it is the valid empty entry.
    EXPECT_STREQ(h.getSourceNameInGroup(0, 8), "_ERROR_ITEMINDEX_");
    EXPECT_STREQ(h.getSourceIdInGroup(0, -1), "_ERROR_ITEMINDEX_");
    EXPECT_EQ(h.getSourceIndexInGroup(0, 8), -1);
    EXPECT_EQ(h.getSourceIndexInGroup(5, 0), -1);

    EXPECT_EQ(h.getNumTargetGroups(), 0);
    EXPECT_EQ(h.getNumTargetsInGroup(-1), 1);
    EXPECT_STREQ(h.getTargetGroupName(-1), "_WRONG_GROUP_ID_");
    EXPECT_STREQ(h.getTargetIdInGroup(-1, 0), "NOID");
}

TEST(ModGroups, EntriesOfOneNameShareOneGroup) {
    HandlerFixture fixture;
    FakeTarget a("a"), b("b"), c("c");
    fixture.handler->addTarget(&a, "Filter");
    fixture.handler->addTarget(&b, "Loop");
    fixture.handler->addTarget(&c, "Filter");
    EXPECT_EQ(targetGroupNames(*fixture.handler), (std::vector<std::string>{"Filter", "Loop"}));
    EXPECT_EQ(targetIdsInGroup(*fixture.handler, "Filter"), (std::vector<std::string>{"a", "c"}));
    // The empty target holds position 0, so the third target added gets position 3. An unknown id
    // maps to 0, the empty entry, and not to -1.
    EXPECT_EQ(fixture.handler->getTargetIndexById("c"), 3);
    EXPECT_EQ(fixture.handler->getTargetIndexById("none"), 0);
    EXPECT_EQ(fixture.handler->getSourceIndexById("none"), 0);
    EXPECT_EQ(fixture.handler->getSourceIndexById("gStatic50"), 2);
}

// Targets t1 to t8 at positions 1 to 8, in three groups; t5 alone in "Solo".
class RemoveTargetTest : public ::testing::Test {
protected:
    RemoveTargetTest() {
        const char* groups[] = {"G1", "G2", "G1", "G2", "Solo", "G1", "G2", "G1"};
        for (int i = 0; i < 8; ++i) {
            // Targets are allocated with new because removeTarget() deletes the one it removes.
            // They share one log, so a test can see a call made on any of them.
            auto* target = new FakeTarget("t" + std::to_string(i + 1), &log);
            h().addTarget(target, groups[i]);
        }
        h().addSource(&source, "Fake");
    }
    // The handler deletes only what it removes; the owner deletes the rest after shutting it down.
    ~RemoveTargetTest() override {
        // The pointers are collected before releaseAll(), while the handler's list can still be
        // read, and deleted after it. The loop starts at 1 because position 0 is the shared
        // CNoTarget instance, which this class does not own.
        std::vector<IModTarget*> remaining;
        for (int i = 1; i < h().getNumTargets(); ++i) {
            remaining.push_back(h().getTarget(i));
        }
        h().releaseAll();
        for (IModTarget* target : remaining) {
            delete target;
        }
    }
    CModHandler& h() { return *fixture.handler; }
    std::vector<int> positions(int group) {
        std::vector<int> items;
        for (int i = 0; i < h().getNumTargetsInGroup(group); ++i) {
            items.push_back(h().getTargetIndexInGroup(group, i));
        }
        return items;
    }
    // Members are destroyed in reverse order, so the fixture goes last, after the source and the
    // log. The destructor body shuts the handler down while both still exist.
    HandlerFixture fixture;
    CallLog log;
    FakeSource source{"src"};
};

TEST_F(RemoveTargetTest, RenumbersLaterEntriesAndDropsEmptiedGroups) {
    // Slots name their target by list position. Slots 0 and 3 point at the target about to go and
    // must fall back to the empty one. Slot 1 points at position 6, and must still mean t6 once t6
    // has moved to position 5.
    h().setSlotTarget(0, 5);
    h().setSlotTarget(3, 5);
    h().setSlotTarget(1, 6);
    h().removeTarget("t5"); // position 5 of 9
    EXPECT_EQ(h().getNumTargets(), 8);
    EXPECT_EQ(targetGroupNames(h()), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_EQ(positions(0), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(positions(1), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(positions(-1), (std::vector<int>{0}));
    // Item 2 of G1 is now position 5, which t6 took over from the removed t5.
    EXPECT_STREQ(h().getTargetIdInGroup(0, 2), "t6");
    EXPECT_STREQ(h().getSlotTargetName(0), "---");
    EXPECT_STREQ(h().getSlotTargetName(3), "---");
    EXPECT_STREQ(h().getSlotTargetId(1), "t6");
    EXPECT_EQ(h().getCurrentMatrix(), nullptr) << "callers recompile after their removals";
}

// "NOID" is the id of the empty target itself, so a plain lookup would find it at position 0. It
// has to stay there, since position 0 is what an emptied slot refers to. Even a removal that finds
// nothing leaves no current matrix, although recompile() ran just before.
TEST_F(RemoveTargetTest, NeverRemovesTheEmptyTargetAndIgnoresUnknownIds) {
    h().recompile();
    h().removeTarget("NOID");
    h().removeTarget("no such id");
    h().removeTarget(nullptr);
    EXPECT_EQ(h().getNumTargets(), 9);
    EXPECT_EQ(h().getTarget(0), CNoTarget::instance());
    EXPECT_EQ(positions(-1), (std::vector<int>{0}));
    EXPECT_EQ(h().getCurrentMatrix(), nullptr);
}

TEST_F(RemoveTargetTest, KeepsTheBypassAsItWas) {
    h().removeTarget("t1");
    EXPECT_FALSE(h().isBypassed());
    h().setBypass(true);
    h().removeTarget("t2");
    EXPECT_TRUE(h().isBypassed()) << "a bypassed matrix stays bypassed";
    h().setBypass(false);
}

TEST_F(RemoveTargetTest, TheDroppedMatrixLeavesTheRemovedTargetAlone) {
    h().setSlotSource(0, h().getSourceIndexById("src"));
    h().setSlotTarget(0, 3);
    // One block runs with t3 in use, so the compiled matrix really refers to it. The log is then
    // cleared, and whatever it holds afterwards was called during the removal.
    h().process(16);
    log.clear();
    h().removeTarget("t3"); // deleted; ASan reports any later touch
    EXPECT_TRUE(log.empty());
    // Slot 0 lost its target, so the rebuilt matrix must process a block without reaching the
    // deleted object.
    h().recompile();
    h().process(16);
}

TEST(ModGroups, RemovingASlotAmountTargetDeletesItOnce) {
    HandlerFixture fixture;
    fixture.handler->addSlotTargets();
    // Ten slot targets follow the empty one, which makes 11. Their ids count from 0 and their
    // names from 1, so position 1 has the id MMSLOT0 while position 10 is named "Slot 10 Amount".
    EXPECT_EQ(fixture.handler->getNumTargets(), 11);
    EXPECT_STREQ(fixture.handler->getTarget(1)->getId(), "MMSLOT0");
    EXPECT_STREQ(fixture.handler->getTarget(10)->getName(), "Slot 10 Amount");
    fixture.handler->removeTarget("MMSLOT4");
    EXPECT_EQ(fixture.handler->getNumTargets(), 10);
    EXPECT_EQ(fixture.handler->getTargetIndexById("MMSLOT4"), 0);
    // The handler's destruction deletes the nine others; ASan reports a second delete.
}

// Names compare by character code: capitals come before lower case, which puts "filter" behind
// "Pitch Bend", and a prefix such as "Pi" comes before "Pitch". The hidden group keeps its place
// at -1 through the sort.
TEST(ModGroups, TargetGroupsSortByNameWithTheHiddenGroupFirst) {
    HandlerFixture fixture;
    std::vector<std::unique_ptr<FakeTarget>> owned;
    for (const char* group : {"Pitch", "Loop", "Modmatrix", "Filter", "Arpeggiator / Trance Gate", "FX Settings",
                              "filter", "Pitch Bend", "Pi"}) {
        owned.push_back(std::make_unique<FakeTarget>(group));
        fixture.handler->addTarget(owned.back().get(), group);
    }
    fixture.handler->sortTargetGroups();
    EXPECT_EQ(targetGroupNames(*fixture.handler),
              (std::vector<std::string>{"Arpeggiator / Trance Gate", "FX Settings", "Filter", "Loop", "Modmatrix", "Pi",
                                        "Pitch", "Pitch Bend", "filter"}));
    EXPECT_EQ(fixture.handler->getNumTargetsInGroup(-1), 1);
    EXPECT_STREQ(fixture.handler->getTargetIdInGroup(-1, 0), "NOID");
}

// The effect number is compared as a number, so FX10 follows FX2, where a text comparison would
// put it first. Equal numbers keep the order of adding: id1 and id5 (FX1), id0 and id3 (FX2), id2
// (FX10). Names without an effect number, id4 and id6, come last.
TEST(ModGroups, EffectParametersSortByEffectNumberThenCreation) {
    HandlerFixture fixture;
    std::vector<std::unique_ptr<FakeTarget>> owned;
    const char* names[] = {"FX2 Mix", "FX1 Gain", "FX10 Rate", "FX2 Feedback", "EQ Low", "FX1 Attack", "Other"};
    for (int i = 0; i < 7; ++i) {
        owned.push_back(std::make_unique<FakeTarget>("id" + std::to_string(i), nullptr, names[i]));
        fixture.handler->addTarget(owned.back().get(), "FX Settings");
    }
    fixture.handler->sortTargetGroups();
    EXPECT_EQ(targetIdsInGroup(*fixture.handler, "FX Settings"),
              (std::vector<std::string>{"id1", "id5", "id0", "id3", "id2", "id4", "id6"}));
    fixture.handler->sortTargetGroups();
    EXPECT_EQ(targetIdsInGroup(*fixture.handler, "FX Settings"),
              (std::vector<std::string>{"id1", "id5", "id0", "id3", "id2", "id4", "id6"}))
        << "sorting again keeps the order";
}

// Only the "Pitch" and "Arpeggiator / Trance Gate" items are reordered here. "XPitch" leads its
// group because a capital X has a lower character code than k, and the two targets with the same
// id both stay. "Filter" keeps Cutoff before Alpha, the order in which they were added.
TEST(ModGroups, PadTargetGroupsSortTheirItemsById) {
    HandlerFixture fixture;
    std::vector<std::unique_ptr<FakeTarget>> owned;
    const std::pair<const char*, const char*> entries[] = {
        {"Pitch", "kPad1Tune"},
        {"Filter", "kPad1Cutoff"},
        {"Pitch", "kPad1Fine"},
        {"Arpeggiator / Trance Gate", "kPad1TGMix"},
        {"Filter", "kPad1Alpha"},
        {"Pitch", "kPad1Fine"},
        {"Arpeggiator / Trance Gate", "kPad1ArpGate"},
        {"Pitch", "XPitch"},
    };
    for (const auto& [group, id] : entries) {
        owned.push_back(std::make_unique<FakeTarget>(id));
        fixture.handler->addTarget(owned.back().get(), group);
    }
    fixture.handler->sortPadTargetGroups();
    EXPECT_EQ(targetGroupNames(*fixture.handler),
              (std::vector<std::string>{"Arpeggiator / Trance Gate", "Filter", "Pitch"}));
    EXPECT_EQ(targetIdsInGroup(*fixture.handler, "Pitch"),
              (std::vector<std::string>{"XPitch", "kPad1Fine", "kPad1Fine", "kPad1Tune"}));
    EXPECT_EQ(targetIdsInGroup(*fixture.handler, "Arpeggiator / Trance Gate"),
              (std::vector<std::string>{"kPad1ArpGate", "kPad1TGMix"}));
    EXPECT_EQ(targetIdsInGroup(*fixture.handler, "Filter"), (std::vector<std::string>{"kPad1Cutoff", "kPad1Alpha"}))
        << "other groups keep their order";
}

} // namespace
